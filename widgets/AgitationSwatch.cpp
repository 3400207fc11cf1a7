/*
 * Turns a generator number, counted from 1, into its colour and into a solid square image of that
 * colour.
 */
#include "widgets/AgitationSwatch.h"

namespace olv
{
juce::Colour AgitationSwatch::colourOf (int agitationNumber)
{
    switch (agitationNumber)
    {
        case 1:
            return juce::Colours::red;
        case 2:
            return juce::Colours::yellow;
        case 3:
            return juce::Colours::green;
        case 4:
            return juce::Colours::cornflowerblue;
        default:
            return juce::Colours::transparentBlack;
    }
}

juce::Image AgitationSwatch::make (int agitationNumber)
{
    // Created without clearing (false), because the fill below writes all 400 pixels.
    juce::Image swatch (juce::Image::RGB, 20, 20, false);
    swatch.clear (swatch.getBounds(), colourOf (agitationNumber));
    return swatch;
}
} // namespace olv
