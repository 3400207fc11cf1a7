/*
 * Stores the chosen index purely as toggle states: select() turns one toggle on, JUCE's radio
 * grouping turns its siblings off, and selected() scans for the one left on.
 */
#include "quillane/app/OptionsRadioGroup.h"

namespace olv
{
OptionsRadioGroup::OptionsRadioGroup (juce::Component& owner, const juce::String& title, int radioGroupId,
                                      const std::vector<Choice>& choices)
    : box ({}, title)
{
    owner.addAndMakeVisible (box);
    for (const auto& choice : choices)
    {
        auto toggle = std::make_unique<juce::ToggleButton> (choice.text);
        // Grouping works among the children of one parent, so two groups with the same owner need
        // different ids.
        toggle->setRadioGroupId (radioGroupId, juce::dontSendNotification);
        toggle->setTooltip (choice.tooltip);
        owner.addAndMakeVisible (*toggle);
        toggles.push_back (std::move (toggle));
    }
    // Needs at least one choice: select() always indexes a toggle, the first if nothing else.
    select (0);
}

void OptionsRadioGroup::place (juce::Rectangle<int> boxBounds, juce::Rectangle<int> firstToggle)
{
    box.setBounds (boxBounds);
    for (auto& toggle : toggles)
    {
        toggle->setBounds (firstToggle);
        firstToggle.translate (0, 22);
    }
}

void OptionsRadioGroup::select (int index)
{
    if (index < 0 || index >= size())
        index = 0;
    toggles[(size_t) index]->setToggleState (true, juce::dontSendNotification);
}

int OptionsRadioGroup::selected() const
{
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]->getToggleState())
            return (int) i;
    return 0;
}
} // namespace olv
