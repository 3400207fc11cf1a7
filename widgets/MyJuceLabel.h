#pragma once

#include "widgets/ControlHighlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The text field that shows a parameter's value next to its slider, and a
// control in its own right: a vertical drag steps the value, a double-click
// edits it, and a Shift-click on a sync-able label switches tempo sync. It only
// reports: a change message, after which the owner reads stepCode. Each message
// is synchronous, so the owner sees every code in order. A disabled label reports
// nothing. Typed text reaches the owner through the JUCE label listener. Message
// thread only.
class MyJuceLabel : public juce::Label, public juce::ChangeBroadcaster
{
public:
    // What the last mouse action means to the owner.
    static constexpr float beginGesture = 2.0f;
    static constexpr float stepUp = 1.0f;
    static constexpr float stepDown = -1.0f;
    static constexpr float endGesture = -2.0f;
    static constexpr float syncToggled = 0.0f;

    MyJuceLabel (const juce::String& componentName, const juce::String& initialText);
    ~MyJuceLabel() override;

    void init();

    // Changes the text only when it differs, so an unchanged value repaints nothing.
    void setText (const juce::String& text, bool notification);
    // No repaint: the next paint picks the colour.
    void setSyncMode (bool on) { syncMode = on; }

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    float stepCode = 0.0f;
    bool numericOnly = true; // the editor then takes only "-0123456789."
    bool syncMode = false;
    bool syncAble = false; // only then does Shift-click toggle syncMode

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    void tellOwner (float code);
    // Between a press that began a gesture and its release.
    bool pressed() const { return stepCode == beginGesture || stepCode == stepUp || stepCode == stepDown; }

    float lastDragY = 0.0f;
    float stepDistance = 5.0f; // pixels per step
    ControlHighlight highlight;
    juce::LookAndFeel_V2 editorLook;
};
} // namespace olv
