#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ControlHighlight.h"

namespace olv
{
// An image button with a text over its images that follows the toggle state
// (the player strip's transport buttons). The owner gives it its images with
// setImages; while on, the down image and overlay are drawn.
class MyJuceTextButton : public juce::ImageButton
{
public:
    explicit MyJuceTextButton (const juce::String& name);

    void setParams (const juce::String& offText, const juce::String& onText, bool isToggle, bool triggerOnMouseDown);
    // The on text while the toggle state is on, else the button's text.
    juce::String getButtonText() const;

    // This button's own highlight table: red, blue, green, yellow.
    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    juce::String onText;
    bool toggleMode = false;
    juce::Colour textColourOn { juce::Colours::black };
    juce::Colour textColourOff { juce::Colours::black };

    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    virtual juce::Font getFont();
    // In toggle mode the down image while on and the normal image while off;
    // outside toggle mode no image.
    virtual juce::Image getCurrentImage() const;

private:
    ControlHighlight highlight; // holds the colour and draws the outline
};
} // namespace olv
