#pragma once

#include "widgets/AsyncDialogs.h"
#include "widgets/MyJuceSimpleTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olv
{
class MyEditor;
class MyEffect;
class MidiView;

// The MIDI-learn strip: the parameter last touched and the message bound to it,
// with UnBind, Reset All, View (the binding window) and Close. Its owner panel
// keeps it hidden until the user asks for MIDI learn (openIn) and refreshes it
// with its own controls.
class MidiBindComponent : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Label::Listener,
                          public juce::Button::Listener
{
public:
    explicit MidiBindComponent (MyEditor* owner);
    ~MidiBindComponent() override;

    // Only in learn mode: the current parameter's name and its binding's text.
    void updateParametersFromFilter();
    void clearDisplay();

    // What the owner panel's "Midi" button does: shows the strip in area with
    // learn mode on. close() is the "Close" button.
    void openIn (juce::Rectangle<int> area);
    void close();

    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // The binding window while it is open, else null.
    MidiView* getMidiView() const { return midiView.get(); }

    juce::Label& getParameterLabel() { return *parameterLabel; }
    juce::Label& getMessageLabel() { return *messageLabel; }
    MyJuceSimpleTextButton& getCloseButton() { return *closeButton; }
    MyJuceSimpleTextButton& getUnBindButton() { return *unBindButton; }
    MyJuceSimpleTextButton& getResetAllButton() { return *resetAllButton; }
    MyJuceSimpleTextButton& getViewButton() { return *viewButton; }

    static constexpr int defaultWidth = 274;
    static constexpr int defaultHeight = 50;

private:
    void openMidiView();
    void askResetAll();

    MyEditor* owner;
    MyEffect* effect;

    std::unique_ptr<juce::Label> parameterCaption, messageCaption, parameterLabel, messageLabel;
    std::unique_ptr<MyJuceSimpleTextButton> closeButton, unBindButton, resetAllButton, viewButton;

    std::unique_ptr<MidiView> midiView;
    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiBindComponent)
};
} // namespace olv
