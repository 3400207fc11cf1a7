#pragma once

namespace olv
{
class MyEffect;
class MyJucePresets;

// What a main panel does with the preset strip's last action: a recall is a
// bracketed change of the preset parameter to cell / 15; store, reset and
// recall-and-mark go to the effect's SetPreset; a click on the text line stops
// the glide.
namespace PresetStripActions
{
void apply (MyEffect& effect, const MyJucePresets& strip, int presetParameter);
} // namespace PresetStripActions
} // namespace olv
