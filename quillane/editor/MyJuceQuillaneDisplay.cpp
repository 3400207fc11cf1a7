#include "quillane/editor/MyJuceQuillaneDisplay.h"

#include "OlvImages.h"
#include "widgets/KitOpenGL.h"

#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
constexpr int firstTickMs = 40;
constexpr int repaintMs = 80;
// A repaint moves the picture this far, so older spectra drift down and right.
constexpr int shiftX = 1, shiftY = 4;
// Black at 0.04: what each repaint darkens the picture by.
const juce::Colour fadeColour (0x0A000000);
// The picture spans 60 dB over its height.
constexpr float spanDb = 60.0f;
constexpr float bottom = (float) MyJuceQuillaneDisplay::kTrailSize;
// The ball fades in over about 10 repaints and out over about 25.
constexpr float fadeInStep = 0.1f, fadeOutStep = -0.04f;

juce::Image makePicture()
{
    return juce::Image (juce::Image::ARGB, MyJuceQuillaneDisplay::kTrailSize, MyJuceQuillaneDisplay::kTrailSize, true,
                        juce::SoftwareImageType());
}
} // namespace

MyJuceQuillaneDisplay::MyJuceQuillaneDisplay()
    : MyJuceSlider2D ("noname")
    , trail (makePicture())
    , curveImage (makePicture())
    , trailGraphics (trail)
    , curveGraphics (curveImage)
    , previousTrail (makePicture())
{
    externalTimer = true;
    noBackgroundFill = true;
    SetImage (juce::ImageCache::getFromMemory (OlvImages::cursorquillane_png, OlvImages::cursorquillane_pngSize));

    // Low frequencies get the most room: column 1 lands at x 42, 256 at 388.
    for (int i = 0; i < kNumColumns; ++i)
        columns[(size_t) i] = (int) (kTrailSize * std::pow ((double) i / kNumColumns, 0.4));
    // Room for the outline's 514 points, so a new spectrum does not grow it.
    curve.preallocateSpace (3 * (kNumColumns + 4));
    resetTables();

    // The base attached its context without a renderer; attach it again with this
    // one, multisampled (a context takes that setting only while detached).
    auto& context = getOpenGLContext();
    context.detach();
    context.setMultisamplingEnabled (true);
    KitOpenGL::attachContext (context, *this, this);
    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine (0);

    trailGraphics.setColour (juce::Colours::black);
    trailGraphics.fillAll();
}

MyJuceQuillaneDisplay::~MyJuceQuillaneDisplay()
{
    // A render pass still under way stops at the empty trail.
    trail = juce::Image();
    getOpenGLContext().detach();
}

void MyJuceQuillaneDisplay::setBounds (int x, int y, int w, int h)
{
    MyJuceSlider2D::setBounds (x, y, w, h);
}

void MyJuceQuillaneDisplay::resized()
{
    MyJuceSlider2D::resized();
    resetTables();
    if (externalTimer)
        startTimer (firstTickMs);
    getOpenGLContext().triggerRepaint();
}

void MyJuceQuillaneDisplay::resetTables()
{
    // Every point at the bottom: the curve is empty until the next spectrum.
    levels.fill (bottom);
    rebuildCurve();
    curveImage.clear (curveImage.getBounds());
    curveDrawn = false;
    trailSettled = false;
}

void MyJuceQuillaneDisplay::SetSpectrum (const float* spectrum, long count)
{
    if (spectrum == nullptr || count < 1)
        return;

    const float scale = 12.0f / std::pow ((float) count, 1.85f);
    const auto before = levels;
    for (int i = 0; i < kNumColumns - 1; ++i)
    {
        // Neighbouring columns share their border bin; below 512 bins several
        // columns read the same one.
        const long first = (long) ((long long) i * count / kNumColumns);
        const long last = (long) ((long long) (i + 1) * count / kNumColumns);
        float v = 0.0f;
        for (long k = first; k <= last && k < count; ++k)
            if (spectrum[2 * k] > v) // NaN and negative powers never win
                v = spectrum[2 * k];
        v *= scale;
        levels[(size_t) i] =
            v > 0.0f ? juce::jlimit (0.0f, bottom, 10.0f * std::log10 (1.0f / v) * bottom / spanDb) : bottom;
    }
    // The filled area always closes along the bottom edge.
    levels[kNumColumns - 1] = bottom;

    // The tick hands over the same spectrum while the processor has nothing new
    // (a stopped player): the same curve is neither drawn nor stamped again.
    if (curveDrawn && levels == before)
        return;
    rebuildCurve();
    drawCurve();
}

void MyJuceQuillaneDisplay::rebuildCurve()
{
    curve.clear();
    curve.startNewSubPath (0.0f, levels[0]);
    for (int i = 1; i < kNumColumns; ++i)
        curve.lineTo ((float) columns[(size_t) i], levels[(size_t) i]);
    curve.lineTo (bottom, bottom);
    curve.lineTo (0.0f, bottom);
    curve.closeSubPath();
}

void MyJuceQuillaneDisplay::drawCurve()
{
    curveImage.clear (curveImage.getBounds());
    curveGraphics.setColour (getStrokeColour (kFillColour));
    curveGraphics.fillPath (curve);
    curveGraphics.setColour (getCurrentStrokeColour());
    curveGraphics.strokePath (curve, juce::PathStrokeType (1.0f));
    strokeColour = getCurrentStrokeColour();
    curveDrawn = true;
    trailSettled = false;
    wake();
}

void MyJuceQuillaneDisplay::incColorIndice()
{
    colourIndex = (colourIndex + 1) % kNumStrokeColours;
    redrawInNewColour();
}

void MyJuceQuillaneDisplay::setFrozen (bool isFrozen)
{
    frozen = isFrozen;
    redrawInNewColour();
}

void MyJuceQuillaneDisplay::redrawInNewColour()
{
    // The curve stays as it is until a stroke colour the stamp does not have yet.
    if (curveDrawn && getCurrentStrokeColour() != strokeColour)
        drawCurve();
}

juce::Colour MyJuceQuillaneDisplay::getStrokeColour (int index)
{
    // Alpha 0.2 each: a curve is a faint veil until the trail stacks it.
    static const juce::Colour colours[] = {
        juce::Colour::fromRGBA (128, 128, 253, 51),
        juce::Colour::fromRGBA (64, 179, 64, 51),
        juce::Colour::fromRGBA (179, 102, 64, 51),
        juce::Colour::fromRGBA (89, 166, 243, 51),
    };
    return colours[juce::jlimit (0, kFillColour, index)];
}

juce::Colour MyJuceQuillaneDisplay::getCurrentStrokeColour() const
{
    return getStrokeColour (frozen ? colourIndex : kFillColour);
}

void MyJuceQuillaneDisplay::mouseDown (const juce::MouseEvent& e)
{
    // A Command-press glides the ball on the ticks; a listener may delete this.
    juce::Component::SafePointer<MyJuceQuillaneDisplay> alive (this);
    MyJuceSlider2D::mouseDown (e);
    if (alive != nullptr)
        wake();
}

void MyJuceQuillaneDisplay::mouseEnter (const juce::MouseEvent& e)
{
    MyJuceSlider2D::mouseEnter (e);
    opacityStep = fadeInStep;
    wake();
}

void MyJuceQuillaneDisplay::mouseExit (const juce::MouseEvent& e)
{
    MyJuceSlider2D::mouseExit (e);
    opacityStep = fadeOutStep;
    wake();
}

void MyJuceQuillaneDisplay::wake()
{
    if (! isTimerRunning())
        startTimer (repaintMs);
}

void MyJuceQuillaneDisplay::shiftTrail()
{
    // In place, bottom row first, so every row is read before it is overwritten:
    // no second picture and no allocation per repaint. The trail is opaque, so
    // moving pixels is what drawing it onto itself would give.
    juce::Image::BitmapData pixels (trail, juce::Image::BitmapData::readWrite);
    const size_t rowBytes = (size_t) (pixels.width - shiftX) * (size_t) pixels.pixelStride;
    for (int y = pixels.height - 1; y >= shiftY; --y)
        std::memcpy (pixels.getPixelPointer (shiftX, y), pixels.getPixelPointer (0, y - shiftY), rowBytes);
}

void MyJuceQuillaneDisplay::stepTrail()
{
    // A settled trail is where the fading and the stamping of the same curve
    // meet: another step would give the same pixels.
    if (trailSettled)
        return;
    {
        const juce::Image::BitmapData from (trail, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (previousTrail, juce::Image::BitmapData::writeOnly);
        std::memcpy (to.data, from.data, (size_t) from.lineStride * (size_t) from.height);
    }
    shiftTrail(); // the uncovered strips keep their pixels
    trailGraphics.setColour (fadeColour);
    trailGraphics.fillAll();
    trailGraphics.setOpacity (1.0f);
    trailGraphics.drawImageAt (curveImage, 0, 0);

    const juce::Image::BitmapData now (trail, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData was (previousTrail, juce::Image::BitmapData::readOnly);
    trailSettled = std::memcmp (now.data, was.data, (size_t) now.lineStride * (size_t) now.height) == 0;
}

bool MyJuceQuillaneDisplay::isChanging() const
{
    return ! trailSettled || juce::jlimit (0.0f, 1.0f, handleOpacity + opacityStep) != handleOpacity;
}

void MyJuceQuillaneDisplay::paint (juce::Graphics& g)
{
    if (! trail.isValid())
        return;
    g.setOpacity (1.0f);

    // The same steps with or without a context: without one this is the
    // ordinary software paint.
    stepTrail();
    g.drawImage (trail, 0, 0, getWidth(), getHeight(), 0, 0, kTrailSize, kTrailSize);

    handleOpacity = juce::jlimit (0.0f, 1.0f, handleOpacity + opacityStep);
    g.setOpacity (handleOpacity);
    MyJuceSlider2D::paint (g);
    g.setOpacity (1.0f);
}

void MyJuceQuillaneDisplay::timerCallback()
{
    stopTimer();
    juce::Component::SafePointer<MyJuceQuillaneDisplay> alive (this);
    MyJuceSlider2D::timerCallback();
    if (alive == nullptr)
        return;
    const bool changing = isChanging();
    if (changing)
        repaint();
    // Nothing to move: no tick until something changes (a stopped player's
    // display sits idle).
    if (changing || needsTicks())
        startTimer (repaintMs);
}

void MyJuceQuillaneDisplay::renderOpenGL()
{
    if (juce::OpenGLContext::getCurrentContext() != nullptr)
        juce::OpenGLHelpers::clear (juce::Colours::black);
}
} // namespace olv
