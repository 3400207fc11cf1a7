#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The colours that stand for the four agitation generators, and the 20 × 20
// swatches that menus show beside their names. Drawn at run time.
namespace AgitationSwatch
{
// Generator 1 to 4: red, yellow, green, cornflower blue; transparent otherwise.
juce::Colour colourOf (int agitationNumber);
// A 20 × 20 RGB square filled with colourOf(agitationNumber).
juce::Image make (int agitationNumber);
} // namespace AgitationSwatch
} // namespace olv
