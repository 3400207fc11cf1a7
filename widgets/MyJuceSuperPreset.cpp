/*
 * Lays out a row of slots, each holding a preset index, and turns vertical drags into steps of
 * that index. A press selects the slot under the pointer, drag events change its number and send a
 * change message, and the release clears the selection. Hit testing and painting share the
 * rectangles made in resized(), so the slots have no area before the first layout.
 */
#include "widgets/MyJuceSuperPreset.h"

#include "framework/MyArialFont.h"

namespace olv
{
namespace
{
constexpr int dragStep = 4; // pixels a move must exceed to step the number
constexpr short highestPreset = 15;
constexpr short off = -1;
} // namespace

MyJuceSuperPreset::MyJuceSuperPreset (const juce::String& name)
    : juce::Component (name)
{
    setTooltip ("presets selection for interpolation");
    setWantsKeyboardFocus (false);
}

void MyJuceSuperPreset::setBounds (int x, int y, int width, int height)
{
    juce::Component::setBounds (x, y, width, height);
}

void MyJuceSuperPreset::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Slots are as wide as the row is high, but at least 16. For 300 by 20, span is 280 and the
    // slots start at 0, 40, 80 and so on to 280. Multiplying before dividing by the 7 gaps keeps
    // rounding from adding up.
    const int s = juce::jmax (H, 16);
    const int span = W - s;
    // The first slot starts at 0 and the last ends at W; too narrow, they overlap.
    for (int i = 0; i < numSlots; ++i)
        slots[(size_t) i] = { (float) ((i * span) / 7), 0.0f, (float) s, (float) H };
}

void MyJuceSuperPreset::SetState (long slot, long state)
{
    if (slot < 0 || slot >= numSlots)
        return;
    states[(size_t) slot] = (short) state;
    repaint();
}

long MyJuceSuperPreset::GetState (long slot) const
{
    if (slot < 0 || slot >= numSlots)
        return off;
    return states[(size_t) slot];
}

void MyJuceSuperPreset::mouseDown (const juce::MouseEvent& e)
{
    pressX = e.x;
    pressY = e.y;
    // A press that hits no slot, or a disabled selector, leaves this at -1, and mouseDrag then
    // does nothing.
    selected = -1;
    if (! isEnabled())
    {
        repaint();
        return;
    }
    // With overlapping slots the highest-numbered one wins.
    const float x = (float) e.x, y = (float) e.y;
    for (int i = 0; i < numSlots; ++i)
    {
        const auto& r = slots[(size_t) i];
        if (x >= r.getX() && y >= r.getY() && x < r.getRight() && y < r.getBottom())
            selected = (short) i;
    }
    repaint();
}

void MyJuceSuperPreset::mouseDrag (const juce::MouseEvent& e)
{
    if (selected < 0)
        return;

    auto& state = states[(size_t) selected];
    // Each event makes at most one step, and pressY then moves to the pointer. After a press at
    // 50, 46 does nothing and 45 raises the number; from there 40 raises it again and 50 lowers
    // it. pressY also moves at the limits, so turning back takes effect after 5 pixels.
    if (e.y < pressY - dragStep)
    {
        state = (short) juce::jmin (state + 1, (int) highestPreset);
        pressY = e.y;
    }
    else if (e.y > pressY + dragStep)
    {
        state = (short) juce::jmax (state - 1, (int) off);
        // The ends of the super slider always hold a preset.
        if (state == off && (selected == 0 || selected == numSlots - 1))
            state = 0;
        pressY = e.y;
    }
    // Also when nothing changed: the owner reads all slots anyway.
    sendChangeMessage();
    repaint();
}

void MyJuceSuperPreset::mouseUp (const juce::MouseEvent&)
{
    selected = -1;
    repaint();
}

void MyJuceSuperPreset::paint (juce::Graphics& g)
{
    g.setFont (MyArialFont::sShared.getArialFont (11.5f, false, false));
    for (int i = 0; i < numSlots; ++i)
    {
        const auto& r = slots[(size_t) i];
        const bool isSelected = i == selected;
        const int state = states[(size_t) i];
        // The index is shown one higher and padded to two characters: 4 becomes " 5" and 15
        // becomes "16".
        const auto label = state == off ? juce::String ("off") : juce::String (state + 1).paddedLeft (' ', 2);

        g.setColour (isSelected ? selectedColour : slotColour);
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (isSelected ? juce::Colours::white : juce::Colours::black);
        g.drawFittedText (label, (int) r.getX(), (int) (r.getY() + 1.0f), (int) r.getWidth(),
                          (int) (r.getHeight() - 2.0f), juce::Justification::centred, 1);
    }
}
} // namespace olv
