/*
 * Keeps its own copy of the taps and of the background, so that paint draws from members alone and
 * asks the effect for nothing; setValues replaces the taps and requests the repaint.
 */
#include "tambrel/editor/MyDelayView.h"

#include <algorithm>

namespace olv
{
MyDelayView::MyDelayView (const juce::String&)
    : lineColour (juce::Colours::lightgoldenrodyellow.withAlpha (0.8f))
{
    setWantsKeyboardFocus (false);
}

MyDelayView::~MyDelayView() = default;

void MyDelayView::setValues (const float* newPositions, const float* newAmplitudes, long n)
{
    count = std::clamp (n, 0L, (long) maxTaps);
    std::copy (newPositions, newPositions + count, positions.begin());
    std::copy (newAmplitudes, newAmplitudes + count, amplitudes.begin());
    repaint();
}

void MyDelayView::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    // Scaling starts from the untouched background each time, so repeated resizing does not wear
    // the picture down.
    if (background.isValid())
        working = background.rescaled (w + 1, h + 1, juce::Graphics::mediumResamplingQuality);
}

void MyDelayView::setImage (const juce::Image& image)
{
    background = image.createCopy();
    working = background.createCopy();
}

void MyDelayView::paint (juce::Graphics& g)
{
    if (working.isValid())
        g.drawImageAt (working, 0, 0, false);

    g.setColour (lineColour);
    const float w = (float) getWidth(), h = (float) getHeight();
    for (long i = 0; i < count; ++i)
    {
        const float x = w * positions[(size_t) i];
        // y grows downwards: at height 80 an amplitude of 0.25 draws from y 60 to the bottom edge.
        g.drawLine (x, (1.0f - amplitudes[(size_t) i]) * h, x, h, 1.0f);
    }
}
} // namespace olv
