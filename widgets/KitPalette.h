#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The kit's colours, shared by every widget.
namespace KitPalette
{
// Value text on black, and pop-up menu text.
inline const juce::Colour normalColour { 0xFFFFD79D };
// Value text of a parameter in tempo-sync mode.
inline const juce::Colour synchroColour { 0xFF9DD1FF };
} // namespace KitPalette
} // namespace olv
