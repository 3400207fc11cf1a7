/*
 * Builds labels and text buttons already styled but attached to nothing. makeField() starts from
 * makeCaption() and adds its colours, so a change to the caption's font or justification reaches
 * the fields too. The caller owns each part and has to add it to a component, place it and, for a
 * button, listen to it.
 */
#include "widgets/KitPanelParts.h"

#include "framework/MyArialFont.h"

namespace olv
{
std::unique_ptr<juce::Label> KitPanelParts::makeCaption (const juce::String& text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setEditable (false);
    label->setJustificationType (juce::Justification::centredLeft);
    label->setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    // Editing is off, so these three colours show only if an owner opens the label's editor.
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

std::unique_ptr<MyJuceSimpleTextButton> KitPanelParts::makeButton (const juce::String& offText,
                                                                   const juce::String& onText, bool toggles,
                                                                   bool triggeredOnMouseDown)
{
    auto button = std::make_unique<MyJuceSimpleTextButton> (offText);
    button->setParams (offText, onText, toggles, triggeredOnMouseDown);
    button->textColourOff = juce::Colours::black;
    button->textColourOn = juce::Colours::white;
    return button;
}
} // namespace olv
