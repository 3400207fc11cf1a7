#pragma once

namespace juce
{
class Button;
}

namespace olv
{
class MidiBindComponent;
class MyEffect;
class MyJuceSimpleTextButton;
class OSCConfigComponent;

// The buttons every product panel has at its foot and beside its preset
// column. Save, Load and Midi are triggered on mouse down, so they report the
// press and the release: they act at the press. A plain press on Midi opens
// MIDI learn, a pop-up press the OSC settings. Undo and redo act at their one
// click, while enabled.
struct PanelFootButtons
{
    juce::Button* save = nullptr;
    juce::Button* load = nullptr;
    MyJuceSimpleTextButton* midi = nullptr;
    juce::Button* undo = nullptr;
    juce::Button* redo = nullptr;
    MidiBindComponent* midiPanel = nullptr;
    OSCConfigComponent* oscPanel = nullptr;

    // False when b is none of them.
    bool handle (juce::Button* b, MyEffect& effect) const;
};
} // namespace olv
