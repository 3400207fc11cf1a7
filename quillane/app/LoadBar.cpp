#include "quillane/app/LoadBar.h"

#include <cmath>

namespace olv
{
LoadBar::LoadBar (const juce::String& t)
    : juce::ProgressBar (LoadBarValue::load)
    , text (t)
{
    setTextToDisplay (t);
}

void LoadBar::setLoad (double value)
{
    const double pixels = juce::jmax (1, getWidth());
    const double held = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    // Short of full by half a pixel: JUCE's looks draw a full bar as busy.
    const double shown = juce::jmin (std::round (held * pixels) / pixels, 1.0 - 0.5 / pixels);
    if (shown == load)
        return;
    load = shown;
    repaint();
}

void LoadBar::paint (juce::Graphics& g)
{
    getLookAndFeel().drawProgressBar (g, *this, getWidth(), getHeight(), load, text);
}
} // namespace olv
