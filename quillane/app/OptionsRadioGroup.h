#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace olv
{
// A group box of radio toggles for one option of the Options dialog; the
// option's value is the index of the toggle that is on. The owner adds the
// children and calls place() from its resized().
class OptionsRadioGroup
{
public:
    struct Choice
    {
        juce::String text;
        juce::String tooltip;
    };

    OptionsRadioGroup (juce::Component& owner, const juce::String& title, int radioGroupId,
                       const std::vector<Choice>& choices);

    // The box, and the first toggle's bounds; the others follow 22 pixels lower.
    void place (juce::Rectangle<int> box, juce::Rectangle<int> firstToggle);

    // Turns on toggle index without notification; an index out of range turns on the first.
    void select (int index);
    // The first toggle that is on, or 0 when none is.
    int selected() const;

    juce::ToggleButton& toggle (int index) { return *toggles[(size_t) index]; }
    int size() const { return (int) toggles.size(); }

private:
    juce::GroupComponent box;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
};
} // namespace olv
