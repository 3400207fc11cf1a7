#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ControlHighlight.h"

#include <optional>

namespace olv
{
// The flat, drawn text button of every panel: a rounded rectangle and a text that
// follows the toggle state. A momentary button clicks at every release that
// follows a press on it, wherever the pointer is; triggered on mouse down it
// therefore reports each press twice, first while isDown(), then after it.
class MyJuceSimpleTextButton : public juce::Button
{
public:
    explicit MyJuceSimpleTextButton (const juce::String& name);

    void setParams (const juce::String& offText, const juce::String& onText, bool isToggle, bool triggerOnMouseDown);
    // The on text while the toggle state is on, else the button's text.
    juce::String getButtonText() const;

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    // The keys and buttons of the click last reported to the listeners, so an
    // owner can tell a pop-up click from a plain one in buttonClicked.
    juce::ModifierKeys getLastClickModifiers() const { return lastClickModifiers; }

    juce::String onText;
    bool toggleMode = false;
    juce::Colour textColourOn { juce::Colours::black };
    juce::Colour textColourOff { juce::Colours::black };
    float cornerSize = 2.0f;
    int textHeight = 0; // > 0: height of the text box and base of the font size
    juce::Colour backgroundColour { juce::Colours::grey }; // off, or not pressed
    juce::Colour secondColour { juce::Colours::lightgrey }; // panels set it; no paint uses it
    juce::Colour backgroundColourOn { juce::Colours::darkgrey }; // on (toggle mode) or pressed (momentary)
    int textIndent = 2;

    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    virtual juce::Font getFont();

protected:
    void internalClickCallback (const juce::ModifierKeys&) override;
    void clicked (const juce::ModifierKeys&) override;

private:
    ControlHighlight highlight;
    juce::ModifierKeys lastClickModifiers;
    // A click that toggles reaches clicked() with the live keys, whose button
    // has already gone up at a release: the event's keys are kept for it.
    std::optional<juce::ModifierKeys> eventModifiers;
};
} // namespace olv
