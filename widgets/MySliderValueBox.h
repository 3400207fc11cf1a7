#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The value box's look: JUCE's text box in the kit's Arial 11 bold, black on
// light grey while editing.
class MySliderValueBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    juce::Label* createSliderTextBox (juce::Slider&) override;
};

// A plain juce::Slider whose text box is drawn by the kit's look.
class MySliderValueBox : public juce::Slider
{
public:
    explicit MySliderValueBox (const juce::String& name);
    ~MySliderValueBox() override;

private:
    MySliderValueBoxLookAndFeel look;
};
} // namespace olv
