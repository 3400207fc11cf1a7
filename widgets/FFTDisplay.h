#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include "widgets/ControlHighlight.h"

#include <vector>

namespace olv
{
// One or two magnitude spectra drawn as curves over a frequency axis that the
// user switches between linear and logarithmic (numOctaves octaves, 10 by
// default) by clicking the "Lin"/"Log" label; 96 dB span the height. Frequencies
// are fractions of the highest one shown (0 to 1). Its painting goes through an
// OpenGL context attached to it (KitOpenGL). A spectrum that draws the same
// curves as the last one repaints nothing. Message thread only.
class FFTDisplay : public juce::Component, public juce::Timer
{
public:
    FFTDisplay();
    ~FFTDisplay() override;

    void setNumOctaves (float n);
    void setImage (const juce::Image&);

    float displayToFrequency (float px) const;
    float frequencyToDisplay (float f) const;
    float frequencyToDisplayNorm (float f) const;

    // A thin wrapper: the layout is done in resized(), which JUCE also calls
    // when the display is moved through a Component pointer.
    virtual void setBounds (int x, int y, int w, int h);
    // m holds n + 1 magnitudes, bins 0 to n; full scale is n × 200. n < 1
    // changes nothing.
    virtual void setSpectrum (const float* m, long n);
    // Two spectra of n + 1 magnitudes each, drawn as two curves.
    virtual void setSpectrum (const float* a, const float* b, long n);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    // Ends the 200 ms of resizing.
    void timerCallback() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const { return highlight.get (on, colour); }

    // What the last setSpectrum built: point i lies at column getPointX(i), its
    // level getLevel(spectrum, i) pixels below the top.
    int getMode() const { return mode; }
    int getNumPoints() const { return numPoints; }
    float getPointX (int i) const { return xPositions[(size_t) i]; }
    float getLevel (int spectrum, int i) const { return (spectrum == 0 ? firstLevels : secondLevels)[(size_t) i]; }
    size_t getPointCapacity() const { return xPositions.size(); }
    bool isLogarithmic() const { return logarithmic; }
    bool isResizing() const { return resizing; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }

    juce::Colour curveColour { 127, 175, 255 }; // of a single spectrum
    bool showAxisSwitch = true; // the "Log"/"Lin" label is drawn and clickable

private:
    void build (const float* a, const float* b, long n);
    float levelOf (float v) const;

    int mode = 1; // 1: one spectrum, 2: two
    int numColumns = 0;
    int numPoints = 0;
    std::vector<float> xPositions, firstLevels, secondLevels;
    float numOctaves = 10.0f;
    float octaveSpan = 1024.0f; // 2^numOctaves
    juce::Image background, scaledBackground;
    bool logarithmic = false;
    bool resizing = false; // for 200 ms after a bounds change: setSpectrum does not repaint
    bool heldBack = false; // curves built while resizing and not yet repainted
    ControlHighlight highlight;
    juce::OpenGLContext openGLContext;
};
} // namespace olv
