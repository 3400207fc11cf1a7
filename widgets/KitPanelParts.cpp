#include "widgets/KitPanelParts.h"

#include "framework/MyArialFont.h"

std::unique_ptr<juce::Label> KitPanelParts::makeCaption (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setEditable (false);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    label->setWantsKeyboardFocus (false);
    return label;
}

std::unique_ptr<juce::Label> KitPanelParts::makeField (const juce::String& text)
{
    auto field = makeCaption (text);
    field->setColour (juce::Label::backgroundColourId, fieldBackground);
    field->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return field;
}

std::unique_ptr<juce::TextButton> KitPanelParts::makeButton (const juce::String& text, bool toggles,
                                                             bool triggeredOnMouseDown)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setClickingTogglesState (toggles);
    button->setTriggeredOnMouseDown (triggeredOnMouseDown);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button->setWantsKeyboardFocus (false);
    return button;
}
