#pragma once

namespace olv
{
class MidiBindComponent;
class OSCConfigComponent;

// A main panel's MIDI-learn and OSC settings panels share one rectangle: opening
// one first closes the other, as that one's own Close or Cancel would.
namespace MidiOscPanels
{
// Learn mode on.
void showMidiLearn (MidiBindComponent& midi, OSCConfigComponent& osc);
// Learn mode off, if it was on.
void showOscSettings (MidiBindComponent& midi, OSCConfigComponent& osc);
} // namespace MidiOscPanels
} // namespace olv
