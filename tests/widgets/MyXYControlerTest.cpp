/*
 * Drives the XY drag pad with synthetic mouse events and compares the action messages its listener
 * receives with exact expected texts. The drag tests go through one fixture helper, which presses
 * at the centre, applies relative steps, releases and then runs the message loop so that queued
 * messages arrive before they are returned. The rows and later tests cover the button flag, the
 * axis lock set by Shift at the press, a disabled pad and a very long name. The last test renders
 * the pad and measures the drawn pixels instead.
 */
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "widgets/MyXYControler.h"

#include <gtest/gtest.h>

namespace olv
{
namespace SM = SyntheticMouse;

namespace
{
// Keeps the messages in arrival order, so a test can compare the whole sequence of a drag.
struct Heard : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
};

// Drags the controller from (15, 15) through the given steps and releases; returns
// what its listener heard (action messages come through the message loop).
struct Controller : ::testing::Test
{
    MyXYControler pad { "SizeControl" };
    Heard heard;

    void SetUp() override
    {
        // Makes (15, 15), where each drag starts, the centre of the pad.
        pad.setSize (30, 30);
        pad.addActionListener (&heard);
    }
    void TearDown() override { SM::setLiveModifiers (SM::none); }

    // atPress goes with the press alone, during with each drag and the release, so a row can hold
    // Shift for one part only. Steps are relative: {2, 5} then {4, 1} drag to (17, 20) and (21,
    // 21).
    juce::StringArray dragThrough (std::initializer_list<juce::Point<int>> steps, juce::ModifierKeys atPress,
                                   juce::ModifierKeys during)
    {
        // Drops what an earlier call in the same test left, so index 0 is this drag's start
        // message.
        heard.messages.clear();
        juce::Point<int> at (15, 15);
        SM::press (pad, (float) at.x, (float) at.y, atPress);
        for (auto step : steps)
        {
            at += step;
            SM::drag (pad, (float) at.x, (float) at.y, during);
        }
        SM::release (pad, (float) at.x, (float) at.y, during);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return heard.messages;
    }
};
} // namespace

TEST_F (Controller, ADragReportsEachMovementWithTheNameBetweenStartAndEnd)
{
    struct Case
    {
        const char* what;
        // The list only refers to its backing array, which lives as long as the brace-initialised
        // table below; a Case built another way could outlive its steps.
        std::initializer_list<juce::Point<int>> steps;
        juce::ModifierKeys atPress, during;
        // A movement text ends in dx, dy and a flag that is 1 in the right-button rows and 0 in
        // the others; dy is negative upwards.
        juce::StringArray messages;
    };
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys shiftRight (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier);
    // Under the lock the larger part of the first step picks the axis: (2, 5) reports 0 5 and the
    // next step (4, 1) reports 0 1, while (5, 1) reports 5 0.
    const Case cases[] = {
        { "3 right, 1 up",
          { { 3, -1 } },
          SM::none,
          SM::none,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 3 -1 0", "SizeControl EndDragXYControler" } },
        { "the right button",
          { { 3, -1 } },
          right,
          right,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 3 -1 1", "SizeControl EndDragXYControler" } },
        // A step that reports nothing still moves the reference.
        { "no movement",
          { { 0, 0 }, { -2, 4 } },
          SM::none,
          SM::none,
          { "SizeControl StartDragXYControler", "SizeControl XYControler -2 4 0", "SizeControl EndDragXYControler" } },
        { "Shift, first (2, 5): vertical",
          { { 2, 5 }, { 4, 1 } },
          SM::shift,
          SM::none,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 0 5 0", "SizeControl XYControler 0 1 0",
            "SizeControl EndDragXYControler" } },
        { "Shift, a tie (3, 3): vertical",
          { { 3, 3 }, { 5, -2 } },
          SM::shift,
          SM::none,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 0 3 0", "SizeControl XYControler 0 -2 0",
            "SizeControl EndDragXYControler" } },
        // A suppressed step reports nothing, and the lock lasts the drag.
        { "Shift, first (5, 1): horizontal",
          { { 5, 1 }, { 0, 6 }, { -1, 0 } },
          shiftRight,
          right,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 5 0 1", "SizeControl XYControler -1 0 1",
            "SizeControl EndDragXYControler" } },
        // Shift after the press does not lock.
        { "Shift only while dragging",
          { { 2, 5 }, { 4, 1 } },
          SM::none,
          SM::shift,
          { "SizeControl StartDragXYControler", "SizeControl XYControler 2 5 0", "SizeControl XYControler 4 1 0",
            "SizeControl EndDragXYControler" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (dragThrough (c.steps, c.atPress, c.during), c.messages);
    }
}

TEST_F (Controller, ADisabledControllerSendsNothingAndTheLockDoesNotOutliveItsDrag)
{
    pad.setEnabled (false);
    // Empty means that even the start and end messages are held back.
    EXPECT_TRUE (dragThrough ({ { 3, -1 }, { 2, 2 } }, SM::shift, SM::none).isEmpty());

    pad.setEnabled (true);
    dragThrough ({ { 2, 5 } }, SM::shift, SM::none); // locks that drag to vertical
    // Index 1 is the movement between start and end. A vertical lock left from the drag before
    // would give 0 -1 here.
    EXPECT_EQ (dragThrough ({ { 3, -1 } }, SM::none, SM::none)[1], "SizeControl XYControler 3 -1 0");
}

TEST_F (Controller, AnyNameFitsTheMessages)
{
    // Twenty copies of a 16-letter word give a name of 320 characters, which must come back uncut.
    const juce::String longName = juce::String::repeatedString ("TranslateControl", 20);
    pad.setName (longName);
    const auto messages = dragThrough ({ { -7, 12 } }, SM::none, SM::none);
    ASSERT_EQ (messages.size(), 3);
    EXPECT_EQ (messages[1], longName + " XYControler -7 12 0");
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress ('s')));
    EXPECT_FALSE (pad.getWantsKeyboardFocus());
}

TEST_F (Controller, ItsTextIsDrawnCentredInWhiteOverTheBlackFill)
{
    TestEffect effect; // the kit's fonts live while an effect does
    for (int scale : { 1, 2 })
    {
        pad.setSize (30 * scale, 30 * scale);
        // An empty label first shows that the ink found below comes from the text and not from the
        // fill.
        pad.label = {};
        const auto blank = pad.createComponentSnapshot (pad.getLocalBounds());
        EXPECT_FALSE (hasInk (blank));
        EXPECT_EQ (blank.getPixelAt (0, 0), juce::Colours::black);

        pad.label = "S";
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
        // The ink's bounding box sits in the middle, white on black.
        juce::Rectangle<int> ink;
        int whitePixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.1f)
                {
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
                    // Antialiased edge pixels are grey: they widen the box but do not count as
                    // white.
                    whitePixels += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
                }
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GT (whitePixels, 0);
        // Two pixels of slack allow for glyph shape and rounding, so at scale 1 the centre may lie
        // from 13 to 17.
        EXPECT_NEAR (ink.getCentreX(), pad.getWidth() / 2, 2);
        EXPECT_NEAR (ink.getCentreY(), pad.getHeight() / 2, 2);
        EXPECT_LE (ink.getHeight(), 11); // Arial 11 at every size
        writeSnapshot (pad, "widgets", "MyXYControler_" + juce::String (30 * scale) + "x" + juce::String (30 * scale));

        pad.SetControlHighliteInfo (true, 2);
        writeSnapshot (pad, "widgets",
                       "MyXYControler_" + juce::String (30 * scale) + "x" + juce::String (30 * scale) + "_highlighted");
        // Turned off again so that the next scale's blank check starts from the plain pad.
        pad.SetControlHighliteInfo (false, 0);
    }
}
} // namespace olv
