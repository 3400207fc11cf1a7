#pragma once

#include "widgets/MyJuceSlider2D.h"

#include <juce_opengl/juce_opengl.h>

#include <array>

namespace olv
{
// The spectral effect's large black field. As a 2-D pad its ball sets the
// frequency shift (X) and scale (Y); behind the ball it scrolls a picture of the
// processor's spectra: each repaint shifts the accumulated picture one pixel
// right and four down and darkens it a little, then stamps the latest curve on
// top, so older spectra drift away and fade.
//
// The picture is a fixed 512 × 512 whatever the display's size, stretched once
// per repaint. Repaints come from the tick only while something still moves: a
// picture whose last repaint changed none of its pixels, with no new curve and
// the ball fully faded in or out, is left as it is (a stopped player sits idle). It paints the same with or without an OpenGL context; the
// context's own renderer only clears the surface.
//
// Threads: message thread only. With a context, JUCE paints it on the render
// thread while holding the message-thread lock, so paint never overlaps the
// other members. The panel's tick is the only caller of SetSpectrum,
// incColorIndice and setFrozen.
class MyJuceQuillaneDisplay : public MyJuceSlider2D, public juce::OpenGLRenderer
{
public:
    static constexpr int kTrailSize = 512;
    static constexpr int kNumColumns = 512;
    static constexpr int kNumStrokeColours = 3;
    // Colour 3 (after the stroke cycle 0 to 2) fills every curve.
    static constexpr int kFillColour = 3;

    MyJuceQuillaneDisplay();
    ~MyJuceQuillaneDisplay() override;

    // A thin wrapper: the tables are reset in resized(), which JUCE also calls when
    // the display is sized through a Component pointer.
    void setBounds (int x, int y, int w, int h);
    using MyJuceSlider2D::setBounds; // the other forms

    // A new curve from count bins, bin k's power at spectrum[2k] (the processor's
    // display layout). Negative and NaN powers count as silence; a count below 1
    // or a null array changes nothing.
    void SetSpectrum (const float* spectrum, long count);
    // The stroke colour steps through the cycle at each snapshot of the processor.
    void incColorIndice();
    // While frozen the stroke takes the cycle's current colour.
    void setFrozen (bool frozen);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // First tick 40 ms after a resize, then every 80 ms: the trail keeps drifting
    // and fading between spectra, until it stands still. A still picture, with
    // no glide of the ball, stops the timer; a change starts it again.
    void timerCallback() override;
    // The next repaint would change what is shown: the trail still drifts or
    // fades, a new curve waits to be stamped, or the ball fades.
    bool isChanging() const;

    void renderOpenGL() override;
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    // What the display holds, for its owner's checks and tests.
    int getColorIndice() const { return colourIndex; }
    bool isFrozen() const { return frozen; }
    float getHandleOpacity() const { return handleOpacity; }
    float getOpacityStep() const { return opacityStep; }
    // y of the curve in column i, 0 (top) to 512 (bottom) of the picture.
    float getLevel (int i) const { return levels[(size_t) i]; }
    // x of column i on the picture's 512 pixels.
    int getColumn (int i) const { return columns[(size_t) i]; }
    const juce::Image& getTrailImage() const { return trail; }
    const juce::Image& getCurveImage() const { return curveImage; }
    static juce::Colour getStrokeColour (int index);
    // The stroke colour the next curve takes.
    juce::Colour getCurrentStrokeColour() const;

private:
    juce::Image trail;
    juce::Image curveImage;
    juce::Graphics trailGraphics;
    juce::Graphics curveGraphics;

    std::array<float, kNumColumns> levels {};
    std::array<int, kNumColumns> columns {};
    juce::Path curve;
    // The trail before the last repaint's step, to tell a picture that stands still.
    juce::Image previousTrail;
    bool trailSettled = false; // the last step changed no pixel, and no new curve came since

    int colourIndex = 0;
    bool curveDrawn = false; // the curve image holds the levels (none since the last reset)
    juce::Colour strokeColour; // the stroke of the curve image as it was last drawn
    bool frozen = false;
    float handleOpacity = 0.0f;
    float opacityStep = -0.04f;

    void resetTables();
    void shiftTrail();
    void rebuildCurve();
    void drawCurve();
    void stepTrail();
    void redrawInNewColour();
    void wake();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceQuillaneDisplay)
};
} // namespace olv
