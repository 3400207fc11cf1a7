#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The control highlight a widget carries for the host's or OSC's pointing at a
// parameter: transparent black when off, else one of four colours by index.
class ControlHighlight
{
public:
    // Off: transparent black. On with an index up to 3 (read as unsigned 16-bit):
    // that colour. On with a larger index: unchanged.
    void set (bool on, short colour);
    // (1, index) for a highlight colour, (0, 4) when off; false, writing
    // nothing, for any other colour.
    bool get (short* on, short* colour) const;

    bool isOn() const { return colour != juce::Colours::transparentBlack; }
    juce::Colour getColour() const { return colour; }
    void setColour (juce::Colour c) { colour = c; }

    // The last step of a paint: a 1-pixel outline along the widget's bounds.
    void paintOutline (juce::Graphics&, int width, int height) const;

    static juce::Colour colourOfIndex (int index);

private:
    juce::Colour colour { juce::Colours::transparentBlack };
};
} // namespace olv
