#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/AsyncDialogs.h"
#include "widgets/ControlHighlight.h"

namespace olv
{
// One agitation-assignment parameter: a left click switches agitation on or off,
// a pop-up click opens the menu of generators. The fill shows the generator's
// colour, full while on and darkened while off, recomputed at every paint (so
// fills set from outside never show). A pick in the menu is sent to the owner as
// "ChangeAgitation <parameter index> <new value>".
class MySelectAgitButton : public juce::Button, public juce::ActionBroadcaster
{
public:
    explicit MySelectAgitButton (const juce::String& name);

    // 1 to 4; other counts are ignored.
    void setNumItems (int n);
    int getNumItems() const { return numItems; }

    void setParams (const juce::String& offText, const juce::String& onText, bool isToggle, bool triggerOnMouseDown);
    juce::String getButtonText() const;

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    // Shows an agitation-assignment value: the toggle state (silently) and the generator.
    void setValue (float value);
    // The value the button shows.
    float getAgitationID() const;
    int getAgitationNumber() const { return agitationNumber; } // 1 to 4

    // "ChangeAgitation %d %f" of the index and value, without the C locale.
    static juce::String changeAgitationMessage (int parameterIndex, float value);

    juce::String onText;
    bool toggleMode = false;
    juce::Colour textColourOn { juce::Colours::black };
    juce::Colour textColourOff { juce::Colours::black };
    float cornerSize = 2.0f;
    juce::Colour backgroundColour { juce::Colours::grey }; // every paint: backgroundColourOn darkened
    juce::Colour secondColour { juce::Colours::lightgrey }; // panels set it; no paint uses it
    juce::Colour backgroundColourOn { juce::Colours::darkgrey }; // every paint: the generator's colour
    int textIndent = 2;
    int parameterIndex = -1; // the agitation parameter it stands for; -1: none

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    virtual juce::Font getFont();

private:
    void showGeneratorMenu();
    void generatorPicked (int result);

    int numItems = 4;
    int agitationNumber = 1;
    ControlHighlight highlight;
    AsyncDialogs::Scope dialogs;
};
} // namespace olv
