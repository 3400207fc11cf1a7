/*
 * The stored colour is the whole state: set() picks it from the table by index, and get() recovers
 * the index by searching the table for it.
 */
#include "widgets/ControlHighlight.h"

namespace olv
{
namespace
{
// The position in this table is the index, so reordering it changes what set(), get() and
// colourOfIndex() mean by a number.
const juce::Colour highlightColours[] = { juce::Colours::red, juce::Colours::cornflowerblue, juce::Colours::lightgreen,
                                          juce::Colours::yellow };
}

juce::Colour ControlHighlight::colourOfIndex (int index)
{
    return index >= 0 && index <= 3 ? highlightColours[index] : juce::Colours::transparentBlack;
}

void ControlHighlight::set (bool on, short index)
{
    if (! on)
        colour = juce::Colours::transparentBlack;
    else if ((unsigned short) index <= 3)
        colour = highlightColours[(unsigned short) index];
}

bool ControlHighlight::get (short* on, short* index) const
{
    if (colour == juce::Colours::transparentBlack)
    {
        *on = 0;
        *index = 4;
        return true;
    }
    for (short i = 0; i < 4; ++i)
        if (colour == highlightColours[i])
        {
            *on = 1;
            *index = i;
            return true;
        }
    // Reached when setColour() stored a colour that is neither transparent black nor in the table.
    return false;
}

void ControlHighlight::paintOutline (juce::Graphics& g, int width, int height) const
{
    if (! isOn())
        return;
    g.setColour (colour);
    g.drawRect (0, 0, width, height, 1);
}
} // namespace olv
