/*
 * Checks a row of eight slots, each holding a number, through synthetic mouse events and direct
 * state calls. A press picks the slot under the pointer, vertical drags step that slot's state,
 * and a release drops the selection back to -1. The fixture shares one selector and one change
 * counter, and the tests flush the counter after each event so that its messages are counted apart
 * from the next one's. Other tests cover the slot layout, 16-bit storage, slot numbers out of
 * range and snapshots.
 */
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/KitWidgetTest.h"
#include "widgets/MyJuceSuperPreset.h"

#include <vector>

namespace olv
{
namespace
{
namespace mouse = SyntheticMouse;

class SuperPreset : public KitWidgetTest
{
protected:
    SuperPreset()
    {
        selector.setBounds (0, 0, 200, 20);
        selector.setVisible (true);
        selector.addChangeListener (&changes);
    }
    // The counter is declared after the selector and so is destroyed first; removing it here keeps
    // the selector from holding a pointer to a dead listener.
    ~SuperPreset() override { selector.removeChangeListener (&changes); }

    int flushChanges() { return changes.flush (selector); }

    MyJuceSuperPreset selector { "superpreset" };
    ChangeCounter changes;
};
} // namespace

TEST_F (SuperPreset, Layouts)
{
    struct Case
    {
        int width, height;
        std::vector<int> xs;
        int slotWidth;
    };
    // The slot width is the height, but at least 16, and the left edges divide the remaining width
    // by seven, rounded down. At 200 x 20 the step is 180 / 7 = 25.71, so slot 2 starts at 51 and
    // slot 7 at exactly 180.
    const Case cases[] = {
        { 200, 20, { 0, 25, 51, 77, 102, 128, 154, 180 }, 20 },
        { 200, 10, { 0, 26, 52, 78, 105, 131, 157, 184 }, 16 }, // never narrower than 16
        { 546, 13, { 0, 75, 151, 227, 302, 378, 454, 530 }, 16 }, // the Nuvolet panel's
        { 100, 20, { 0, 11, 22, 34, 45, 57, 68, 80 }, 20 }, // overlapping
    };
    for (const auto& c : cases)
    {
        selector.setBounds (0, 0, c.width, c.height);
        for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
            EXPECT_EQ (selector.getSlotBounds (i),
                       juce::Rectangle<float> ((float) c.xs[(size_t) i], 0.0f, (float) c.slotWidth, (float) c.height))
                << c.width << "x" << c.height << " slot " << i;
    }

    // With overlapping slots a press selects the highest-numbered one under it.
    selector.setBounds (0, 0, 100, 20);
    // x = 15 lies in both slot 0 (0..20) and slot 1 (11..31).
    mouse::press (selector, 15, 5);
    EXPECT_EQ (selector.getSelectedSlot(), 1);
    mouse::release (selector, 15, 5);
    EXPECT_EQ (selector.getSelectedSlot(), -1);
}

TEST_F (SuperPreset, VerticalDragsStepTheSlot)
{
    struct Case
    {
        const char* what;
        int slot;
        // States count from zero while the case names count from one: 0 is called 1, 15 is called
        // 16, and -1 is off.
        long start;
        std::vector<int> ys; // drag events after a press at y = 10
        std::vector<long> states; // the slot after each event
    };
    // A step needs more than 4 pixels from the press or from the last step, and one event moves
    // one step at most. In the fifth case y = 4 is 6 above the press and steps to 3; y = 0 is only
    // 4 above that, and y = -1 steps to 4. Slots 0 and 7 cannot be dragged to off.
    const Case cases[] = {
        { "down to off and no further", 3, 0, { 16, 22, 30 }, { -1, -1, -1 } },
        { "the first slot stops at 1", 0, 0, { 16, 22 }, { 0, 0 } },
        { "the last slot stops at 1", 7, 1, { 16, 22 }, { 0, 0 } },
        { "up from 16 stays 16", 5, 15, { 4, -2 }, { 15, 15 } },
        { "within 4 pixels of the last step", 2, 2, { 7, 4, 1, 0, -1 }, { 2, 3, 3, 3, 4 } },
        { "exactly 4 pixels is no step", 4, 6, { 14, 6 }, { 6, 6 } },
        { "up from off", 6, -1, { 3, -5 }, { 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        selector.SetState (c.slot, c.start);
        const float x = selector.getSlotBounds (c.slot).getCentreX();
        mouse::press (selector, x, 10);
        EXPECT_EQ (selector.getSelectedSlot(), c.slot);
        EXPECT_EQ (flushChanges(), 0) << "a press sends nothing";
        for (size_t i = 0; i < c.ys.size(); ++i)
        {
            mouse::drag (selector, x, (float) c.ys[i]);
            // Every drag event sends one change message, changed or not.
            EXPECT_EQ (flushChanges(), 1) << "event " << i;
            EXPECT_EQ (selector.GetState (c.slot), c.states[i]) << "event " << i;
        }
        mouse::release (selector, x, (float) c.ys.back());
        EXPECT_EQ (flushChanges(), 0) << "a release sends nothing";
        EXPECT_EQ (selector.getSelectedSlot(), -1);
    }
}

TEST_F (SuperPreset, APressOutsideEverySlotSelectsNothing)
{
    mouse::press (selector, 22, 10); // between slots 0 (0..20) and 1 (25..45)
    EXPECT_EQ (selector.getSelectedSlot(), -1);
    // Twenty pixels would be enough to step a selected slot. A new selector holds state i in slot
    // i, so the loop below finds any slot that moved.
    mouse::drag (selector, 22, 30);
    EXPECT_EQ (flushChanges(), 0);
    for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
        EXPECT_EQ (selector.GetState (i), i);
}

TEST_F (SuperPreset, StatesAreSixteenBitAndUnchecked)
{
    selector.SetState (2, -1);
    EXPECT_EQ (selector.GetState (2), -1);
    selector.SetState (3, 70000); // kept as a 16-bit number
    // 70000 wraps to 4464, and 40000 below to -25536, so states beyond the 0 to 15 that drags keep
    // to are stored without clamping.
    EXPECT_EQ (selector.GetState (3), 70000 - 65536);
    selector.SetState (4, 40000);
    EXPECT_EQ (selector.GetState (4), 40000 - 65536); // sign-extended
    EXPECT_FALSE (selector.getWantsKeyboardFocus());
    EXPECT_FALSE (selector.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (selector.getTooltip(), "presets selection for interpolation");
}

TEST_F (SuperPreset, Snapshots)
{
    snapshotAtPanelSizes (selector, "MyJuceSuperPreset_normal", 546, 13);
    selector.SetState (2, -1);
    selector.SetState (5, 15);
    snapshotAtPanelSizes (selector, "MyJuceSuperPreset_off_and_16", 546, 13);
    // Slot bounds follow the size, so it is set before the press position is worked out.
    selector.setSize (546, 13);
    mouse::press (selector, selector.getSlotBounds (4).getCentreX(), 6);
    snapshotAtPanelSizes (selector, "MyJuceSuperPreset_pressed", 546, 13);
    mouse::release (selector, selector.getSlotBounds (4).getCentreX(), 6);
}

TEST_F (SuperPreset, ASlotOutsideTheEightIsIgnored)
{
    // Taken before the bad calls, so that a write landing in a real slot shows up as a difference
    // afterwards.
    std::vector<long> before;
    for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
        before.push_back (selector.GetState (i));
    const auto lastBounds = selector.getSlotBounds (MyJuceSuperPreset::numSlots - 1);

    for (long slot : { -1L, 8L, 9L, 1000L })
    {
        SCOPED_TRACE (slot);
        selector.SetState (slot, 5);
        EXPECT_EQ (selector.GetState (slot), -1) << "reads as off";
    }
    for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
        EXPECT_EQ (selector.GetState (i), before[(size_t) i]) << "slot " << i;
    EXPECT_EQ (selector.getSelectedSlot(), -1);
    EXPECT_EQ (selector.getSlotBounds (MyJuceSuperPreset::numSlots - 1), lastBounds);
    EXPECT_EQ (selector.getSlotBounds (0).getX(), 0.0f);
}
} // namespace olv
