#include "widgets/MyJuceVuMeter.h"

namespace olv
{
MyJuceVuMeter::MyJuceVuMeter (const juce::String& name)
    : juce::Component (name)
{
    setWantsKeyboardFocus (false);
}

void MyJuceVuMeter::setImage (const juce::Image& newImage)
{
    image = newImage;
    // Rescaled at once when the meter has a size already: a later setBounds to
    // the same bounds would not resize it.
    rescaleImage();
}

void MyJuceVuMeter::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
}

void MyJuceVuMeter::resized()
{
    vertical = getHeight() > getWidth();
    rescaleImage();
}

void MyJuceVuMeter::rescaleImage()
{
    if (! image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        scaledImage = image.createCopy();
    else
        scaledImage = image.rescaled (getWidth(), getHeight(), juce::Graphics::mediumResamplingQuality);
}

void MyJuceVuMeter::setValues (float newLevel, float newPeak)
{
    if (newLevel == level && newPeak == peak)
        return;
    level = newLevel;
    peak = newPeak;
    repaint();
}

void MyJuceVuMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (scaledImage.isValid())
        g.drawImageAt (scaledImage, 0, 0);

    g.setColour (juce::Colours::black);
    if (vertical)
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w - 1.0f, (1.0f - level) * h));
    else
        g.fillRect (juce::Rectangle<float> (level * w, 0.0f, (1.0f - level) * w, h - 1.0f));

    if (peak >= 0.0f)
    {
        // A whole row (or column) of pixels: a 1-pixel line on a pixel edge would
        // only tint two rows half red. Peak 1 sits on the top (right) edge.
        g.setColour (juce::Colours::red);
        if (vertical)
            g.fillRect (0, juce::jlimit (0, getHeight() - 1, (int) ((1.0f - peak) * h)), getWidth(), 1);
        else
            g.fillRect (juce::jlimit (0, getWidth() - 1, (int) (peak * w)), 0, 1, getHeight());
    }
    highlight.paintOutline (g, getWidth(), getHeight());
}

void MyJuceVuMeter::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}
} // namespace olv
