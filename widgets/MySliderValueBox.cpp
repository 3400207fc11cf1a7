/*
 * Gives a slider a text box in the kit's font and editing colours, through a look-and-feel object
 * that the slider itself owns.
 */
#include "widgets/MySliderValueBox.h"

#include "framework/MyArialFont.h"

namespace olv
{
juce::Label* MySliderValueBoxLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V2::createSliderTextBox (slider);
    box->setFont (MyArialFont::sShared.getArialFont (11.0f, true));
    box->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::lightgrey);
    box->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    return box;
}

MySliderValueBox::MySliderValueBox (const juce::String& name)
    : juce::Slider (name)
{
    setLookAndFeel (&look);
}

MySliderValueBox::~MySliderValueBox()
{
    // The look is a member and is destroyed before the juce::Slider base, so the base must let go
    // of it here.
    setLookAndFeel (nullptr);
}
} // namespace olv
