// The layout editor's canvas: picking by hovering, moving by press, drag and
// release, and the grid's snapping.
#include "nuvolet/editor/EditLayoutControl.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/KitClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace olv
{
namespace
{
struct Messages : juce::ActionListener
{
    void actionListenerCallback (const juce::String& m) override { texts.add (m); }
    juce::StringArray texts;
};

class EditLayoutControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KitClock::setManual (1000);
        layout.count = 3;
        place (0, 0.5f, 0.5f);
        place (1, 0.51f, 0.5f); // 2 pixels right of speaker 0 on a 200-pixel canvas
        place (2, 0.1f, 0.9f);
        canvas.setSize (200, 200);
        canvas.setLayout (&layout);
        canvas.addActionListener (&messages);
    }
    void TearDown() override
    {
        SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
        KitClock::useSystemClock();
    }

    void place (int i, float x, float y)
    {
        layout.speakers[i].x = x;
        layout.speakers[i].y = y;
        layout.speakers[i].weight = 1.0f;
    }
    juce::StringArray flush()
    {
        // However long the window's painting keeps the loop busy.
        deliverMessagesPostedSoFar();
        auto out = messages.texts;
        messages.texts.clear();
        return out;
    }
    // JUCE repeats a move over a component that repainted under the pointer, and
    // each move over a speaker picks it again: a hover may say so more than once.
    juce::StringArray hovered()
    {
        auto out = flush();
        out.removeDuplicates (false);
        return out;
    }

    SpeakerSets layout {};
    EditLayoutControl canvas;
    Messages messages;
};
} // namespace

TEST_F (EditLayoutControlTest, HoveringPicksWithinFourPixelsAndTheLowerIndexWins)
{
    struct Case
    {
        float x, y;
        int picked; // -1: nothing changes
    };
    // Speaker 2 sits at (20, 20); speakers 0 and 1 at (100, 100) and (102, 100).
    const std::vector<Case> cases = {
        { 24.0f, 24.0f, 2 },  { 16.0f, 16.0f, 2 },   { 25.0f, 20.0f, -1 },
        { 20.0f, 15.0f, -1 }, { 101.0f, 100.0f, 0 }, { 105.0f, 100.0f, 1 }, // 5 from speaker 0, 3 from speaker 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        canvas.selectedSpeaker = -1;
        SyntheticMouse::move (canvas, c.x, c.y);
        EXPECT_EQ (canvas.selectedSpeaker, c.picked);
        const auto sent = hovered();
        if (c.picked < 0)
            EXPECT_TRUE (sent.isEmpty());
        else
            EXPECT_EQ (sent, juce::StringArray ("Selected " + juce::String (c.picked)));
    }
}

TEST_F (EditLayoutControlTest, APressMovesTheSelectedSpeakerAndSendsNothing)
{
    canvas.selectedSpeaker = 2;
    SyntheticMouse::press (canvas, 150.0f, 50.0f);
    EXPECT_FLOAT_EQ (layout.speakers[2].x, 0.75f);
    EXPECT_FLOAT_EQ (layout.speakers[2].y, 0.75f);
    EXPECT_TRUE (flush().isEmpty());
    // The button is the whole display's: left down, its release would reach the next test's canvas.
    SyntheticMouse::release (canvas, 150.0f, 50.0f);
}

TEST_F (EditLayoutControlTest, DragAndReleaseBeyondTheEdgeStayOnTheEdge)
{
    canvas.selectedSpeaker = 0;
    // The pointer comes to the speaker first, and hovering picks it.
    SyntheticMouse::move (canvas, 100.0f, 100.0f);
    const auto hover = hovered();
    EXPECT_EQ (hover, juce::StringArray ("Selected 0")) << hover.joinIntoString (" | ");
    SyntheticMouse::press (canvas, 100.0f, 100.0f);
    KitClock::advance (51);
    SyntheticMouse::drag (canvas, -30.0f, 250.0f);
    EXPECT_FLOAT_EQ (layout.speakers[0].x, 0.0f);
    EXPECT_FLOAT_EQ (layout.speakers[0].y, 0.0f);
    EXPECT_EQ (flush(), juce::StringArray ("Selected 0"));
    // Within 50 ms the position follows without a message.
    SyntheticMouse::drag (canvas, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ (layout.speakers[0].x, 0.25f);
    EXPECT_TRUE (flush().isEmpty());
    SyntheticMouse::release (canvas, 300.0f, -10.0f);
    EXPECT_FLOAT_EQ (layout.speakers[0].x, 1.0f);
    EXPECT_FLOAT_EQ (layout.speakers[0].y, 1.0f);
    EXPECT_EQ (flush(), juce::StringArray ("Speakers update"));
}

TEST_F (EditLayoutControlTest, WithoutSelectionTheMouseMovesNothing)
{
    canvas.selectedSpeaker = -1;
    const auto before = layout;
    SyntheticMouse::press (canvas, 10.0f, 10.0f);
    SyntheticMouse::release (canvas, 10.0f, 10.0f);
    EXPECT_EQ (std::memcmp (&before, &layout, sizeof (layout)), 0);
    EXPECT_TRUE (flush().isEmpty());
}

TEST_F (EditLayoutControlTest, TheGridsSnapAndCommandKeepsThePointer)
{
    struct Case
    {
        int grid;
        bool command;
        float u, v, expectedU, expectedV;
    };
    const std::vector<Case> cases = {
        { 1, false, 0.0475f, 0.07f, 0.05f, 0.07f },
        { 1, false, 0.057f, 0.0475f, 0.05f, 0.05f },
        { 1, false, 0.07f, 0.5f, 0.07f, 0.5f },
        { 1, true, 0.0475f, 0.057f, 0.0475f, 0.057f },
        { 2, false, 0.5f, 0.79f, 0.5f, 0.8f }, // 0.29 below the centre: onto the ring at 0.3
        { 2, false, 0.5f, 0.82f, 0.5f, 0.82f },
        { 2, false, 0.505f, 0.505f, 0.5f, 0.5f }, // near the centre: onto it
        { 2, true, 0.5f, 0.79f, 0.5f, 0.79f },
        { 0, false, 0.0475f, 0.79f, 0.0475f, 0.79f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.grid) + (c.command ? " command " : " ") + juce::String (c.u) + ", " +
                      juce::String (c.v));
        EditLayoutControl grid;
        grid.setGrid (c.grid);
        SyntheticMouse::setLiveModifiers (c.command ? SyntheticMouse::command : SyntheticMouse::none);
        float u = c.u, v = c.v;
        grid.magneticGrid (u, v);
        EXPECT_NEAR (u, c.expectedU, 1e-6);
        EXPECT_NEAR (v, c.expectedV, 1e-6);
    }

    // And through a drag, in the canvas' own pixels.
    canvas.setGrid (1);
    canvas.selectedSpeaker = 0;
    SyntheticMouse::press (canvas, 100.0f, 100.0f);
    SyntheticMouse::release (canvas, 9.0f, 191.0f); // u 0.045, v 0.955
    EXPECT_NEAR (layout.speakers[0].x, 0.05f, 1e-6);
    EXPECT_NEAR (layout.speakers[0].y, 0.05f, 1e-6);
}

TEST_F (EditLayoutControlTest, ChoosingAGridTogglesItAndReplacesTheOther)
{
    struct Step
    {
        int choice, grid;
    };
    const std::vector<Step> steps = { { 1, 1 }, { 1, 0 }, { 1, 1 }, { 2, 2 }, { 0, 2 }, { 2, 0 }, { 7, 0 } };
    for (const auto& s : steps)
    {
        canvas.setGrid (s.choice);
        EXPECT_EQ (canvas.getCurrentGrid(), s.grid) << s.choice;
    }
}

TEST_F (EditLayoutControlTest, TheInfluencePictureFollowsTheSelectedSpeaker)
{
    canvas.selectedSpeaker = 2;
    canvas.update();
    EXPECT_EQ (canvas.getShownSpeaker(), 2);
    // With no selection the last speaker shown stays, within the layout.
    layout.count = 2;
    canvas.selectedSpeaker = -1;
    canvas.update();
    EXPECT_EQ (canvas.getShownSpeaker(), 1);
}
} // namespace olv
