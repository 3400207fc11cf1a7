#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace olv
{
// The eight slots that choose the presets the super slider moves between. Each
// shows a preset number (1 to 16) or "off"; a vertical drag on a slot steps its
// number by one for every move of more than 4 pixels (up raises, down lowers to
// "off"; the first and the last slot never go off). Every drag event is reported
// by a change message; the owner then reads all eight slots.
class MyJuceSuperPreset : public juce::Component, public juce::SettableTooltipClient, public juce::ChangeBroadcaster
{
public:
    static constexpr int numSlots = 8;

    explicit MyJuceSuperPreset (const juce::String& name);

    // The layout is made in resized(); this only moves the selector.
    void setBounds (int x, int y, int width, int height);

    // state: a preset index 0 to 15, or -1 for off; kept as a 16-bit number and
    // not checked. A slot outside 0 to 7 is ignored, and reads as off.
    void SetState (long slot, long state);
    long GetState (long slot) const;

    juce::Rectangle<float> getSlotBounds (int slot) const { return slots[(size_t) slot]; }
    int getSelectedSlot() const { return selected; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

private:
    std::array<juce::Rectangle<float>, numSlots> slots;
    std::array<short, numSlots> states { { 0, 1, 2, 3, 4, 5, 6, 7 } };
    short selected = -1;
    int pressX = 0, pressY = 0; // pressY follows the drag steps
    juce::Colour slotColour { juce::Colours::grey };
    juce::Colour selectedColour { juce::Colours::darkgrey };
};
} // namespace olv
