/*
 * Drives the space view with synthetic mouse events and checks what comes out: the action messages
 * it sends, its cursor and gesture state, its menu and its pictures. Most tests use a bare view on
 * a small rig, with a manual clock, so that glides and wheel timeouts advance only when a test
 * says so. Messages are posted, so a test has to deliver them before it compares them. One test
 * goes through the whole editor instead, and the last one paints while a second thread renders
 * audio.
 */
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/KitClock.h"

#include <atomic>
#include <thread>

namespace olv
{
class NuvoletSpaceControlTest : public NuvoletEditorTest
{
};

namespace
{
struct ActionLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& m) override { messages.add (m); }
    // The view's messages are posted; this delivers them and hands them over.
    juce::StringArray take()
    {
        // Delivery comes first, or messages still in the queue would turn up in the next take.
        // Clearing afterwards makes each call return only what was sent since the one before.
        deliverMessagesPostedSoFar();
        auto out = messages;
        messages.clear();
        return out;
    }
    juce::StringArray messages;
};

// A view of 469 by 316 pixels on a rig with two inputs and four outputs. The tests turn pixels
// into positions with these two numbers, so a change of size here changes their expected values.
class SpaceViewTest : public testing::Test
{
protected:
    SpaceViewTest()
    {
        view.setEffect (rig.effect.get());
        view.setDialogScope (&scope);
        view.setSize (469, 316);
        view.setSpeakersManager (&rig.effect->getSpeakersManager());
        view.setGrainManager (&rig.effect->getGrainManager());
        view.addActionListener (&actions);
        KitClock::setManual (1000);
    }
    ~SpaceViewTest() override
    {
        // The manual clock and the live modifiers are not members of the fixture and would carry
        // over into later tests, so both are put back.
        KitClock::useSystemClock();
        SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
    }

    ScriptedDialogs dialogs;
    // Declared before the view, so the effect and its managers outlive the view that was given
    // pointers to them.
    NuvoletRig rig { 2, 4 };
    AsyncDialogs::Scope scope;
    NuvoletSpaceControl view;
    ActionLog actions;
};
} // namespace

TEST_F (SpaceViewTest, PressDragAndReleaseSendOneGestureOfPositions)
{
    // Positions are fractions of the view with y pointing up: 117.25 / 469 = 0.25 and 1 - 79 / 316
    // = 0.75.
    SyntheticMouse::press (view, 117.25f, 79.0f);
    EXPECT_EQ (actions.take(), juce::StringArray ({ "beginChange", "NuvoletSpace 0.250000 0.750000" }));
    // A press does not move the cursor itself.
    EXPECT_EQ (view.getCursor(), juce::Point<float> (0.0f, 0.0f));
    SyntheticMouse::drag (view, 234.5f, 237.0f);
    EXPECT_EQ (actions.take(), juce::StringArray ({ "NuvoletSpace 0.500000 0.250000" }));
    SyntheticMouse::drag (view, 600.0f, -50.0f); // limited to the view
    EXPECT_EQ (actions.take(), juce::StringArray ({ "NuvoletSpace 1.000000 1.000000" }));
    // The release sends no further position, even though it lies outside the view.
    SyntheticMouse::release (view, 600.0f, -50.0f);
    EXPECT_EQ (actions.take(), juce::StringArray ({ "endChange" }));
    EXPECT_FALSE (view.isGestureOpen());
}

TEST_F (SpaceViewTest, ShiftLocksTheFirstClearAxisUntilReleased)
{
    SyntheticMouse::press (view, 100.0f, 100.0f, SyntheticMouse::shift);
    // The movement is 10 pixels across and 3 down, so the horizontal axis wins: x follows the
    // pointer and y stays at 100.
    SyntheticMouse::drag (view, 110.0f, 103.0f, SyntheticMouse::shift);
    EXPECT_EQ (view.getAxisLock(), 1);
    EXPECT_FLOAT_EQ (view.getCursor().y, 100.0f);
    // Now 80 pixels down against 12 across, yet y stays at 100: the axis is chosen once and not
    // weighed again while shift is held.
    SyntheticMouse::drag (view, 112.0f, 180.0f, SyntheticMouse::shift);
    EXPECT_FLOAT_EQ (view.getCursor().x, 112.0f);
    EXPECT_FLOAT_EQ (view.getCursor().y, 100.0f);
    // Shift goes up; the next movement is free.
    SyntheticMouse::drag (view, 112.0f, 190.0f);
    EXPECT_EQ (view.getAxisLock(), 0);
    EXPECT_FLOAT_EQ (view.getCursor().y, 190.0f);
    SyntheticMouse::release (view, 112.0f, 190.0f);
}

TEST_F (SpaceViewTest, ACommandDragGlidesOnTheKitClock)
{
    // Puts the cursor at pixel (100, 100), so the press at (200, 100) leaves it 100 pixels to
    // glide, along x alone.
    view.setCurrentPosition (100.0f / 469.0f, 1.0f - 100.0f / 316.0f);
    SyntheticMouse::press (view, 200.0f, 100.0f, SyntheticMouse::command);
    EXPECT_TRUE (view.isElastic());
    // The press sends the press point like any press.
    EXPECT_EQ (actions.take()[1],
               "NuvoletSpace " + juce::String (200.0 / 469.0, 6) + " " + juce::String (1.0 - 100.0 / 316.0, 6));
    KitClock::advance (50);
    SyntheticMouse::drag (view, 201.0f, 100.0f, SyntheticMouse::command);
    // k = 16 / 15000, factor 1 - (1 - k)^50: about 5.2 pixels of the 100 that
    // lay before the pointer when the step began.
    EXPECT_NEAR (view.getCursor().x - 100.0f, 5.2f, 0.05f);
    // The mouse rests: the tick keeps gliding.
    const float before = view.getCursor().x;
    KitClock::advance (50);
    // A tick brings no mouse event with modifiers of its own, so the command key is set in the
    // live state before the timer callback is called by hand.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::command);
    view.timerCallback();
    EXPECT_GT (view.getCursor().x, before);
    SyntheticMouse::release (view, 201.0f, 100.0f);
    EXPECT_FALSE (view.isElastic());
}

TEST_F (SpaceViewTest, AWheelRunIsOneGestureEndingAtTheFirstTickAfter501Ms)
{
    SyntheticMouse::wheel (view, 1.0f / 8.0f);
    // From the top-left corner the position cannot leave the view.
    EXPECT_EQ (actions.take(), juce::StringArray ({ "beginChange", "NuvoletSpace 0.000000 1.000000" }));
    // An eighth of wheel travel moves y by a sixteenth, from 1 to 0.9375. No second beginChange
    // comes, as the run is still open.
    SyntheticMouse::wheel (view, -1.0f / 8.0f);
    EXPECT_EQ (actions.take(), juce::StringArray ({ "NuvoletSpace 0.000000 0.937500" }));
    // The clock stood still during both wheel turns, so this is 500 ms after the last one: not yet
    // enough. One more millisecond ends the gesture at the next tick.
    KitClock::advance (500);
    view.timerCallback();
    EXPECT_TRUE (actions.take().isEmpty());
    KitClock::advance (1);
    view.timerCallback();
    EXPECT_EQ (actions.take(), juce::StringArray ({ "endChange" }));
    EXPECT_FALSE (view.isWheelGestureOpen());
}

TEST_F (SpaceViewTest, TheMenuTogglesItsOptionsThroughTheDialogSeam)
{
    struct Case
    {
        const char* item;
        bool gains, levels;
        int grid;
    };
    // The view keeps its state from case to case. Choosing Polar twice turns the grid off again,
    // and gains and levels exclude each other: switching one on switches the other off.
    const Case cases[] = {
        { "Rectangulat Grid", false, true, 1 }, { "Polar Grid", false, true, 2 },     { "Polar Grid", false, true, 0 },
        { "Display Gains", true, false, 0 },    { "Display Levels", false, true, 0 },
    };
    for (const auto& c : cases)
    {
        SyntheticMouse::press (view, 10.0f, 10.0f, SyntheticMouse::rightButton);
        SyntheticMouse::release (view, 10.0f, 10.0f, SyntheticMouse::rightButton);
        auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
        ASSERT_NE (menu, nullptr);
        ASSERT_EQ (menu->items.size(), 8u);
        EXPECT_EQ (menu->menu.itemThatMustBeVisible, 1);
        EXPECT_EQ (menu->menu.standardItemHeight, 15);
        ASSERT_TRUE (dialogs.answerMenuItem (c.item)) << c.item;
        EXPECT_EQ (view.displayGains, c.gains) << c.item;
        EXPECT_EQ (view.displayLevels, c.levels) << c.item;
        EXPECT_EQ (view.getCurrentGrid(), c.grid) << c.item;
    }
    // A pop-up click opens no gesture.
    EXPECT_TRUE (actions.take().isEmpty());
    SyntheticMouse::press (view, 10.0f, 10.0f, SyntheticMouse::rightButton);
    ASSERT_TRUE (dialogs.answerMenuItem ("Display Infos"));
    EXPECT_TRUE (view.displayInfos);
}

TEST_F (SpaceViewTest, TheGainImageKeepsTheViewsRatioWithin512)
{
    // The longer side gets 512 pixels and the other follows the ratio, rounded down: 512 * 316 /
    // 469 = 344.97 gives 344. At 300 by 600 the height is the longer side, and the width is 512 *
    // 300 / 600 = 256.
    EXPECT_EQ (view.getGainImage().getWidth(), 512);
    EXPECT_EQ (view.getGainImage().getHeight(), 344);
    view.setSize (300, 600);
    EXPECT_EQ (view.getGainImage().getWidth(), 256);
    EXPECT_EQ (view.getGainImage().getHeight(), 512);
}

TEST_F (SpaceViewTest, ALayoutOfFortySpeakersStaysWithinTheLevels)
{
    auto& speakers = rig.effect->getSpeakersManager();
    // Set 20 gets forty speakers, ten times the rig's four outputs, and is then made the current
    // one.
    speakers.initSetToDefault (20, 40);
    speakers.setCurrentSpeakersSet (20);
    view.update (true, true);
    // An ASSERT, because the loop below reads a level for each of the forty indices.
    ASSERT_EQ (view.getLayout().count, 40);
    for (int k = 0; k < 40; ++k)
        EXPECT_FLOAT_EQ (view.getSpeakerLevelDb (k), -120.0f) << k; // only four outputs carry sound
    auto image = view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_TRUE (hasInk (image));
}

TEST_F (SpaceViewTest, HoveringASpeakerShowsItsInfluenceUntilTheMouseLeaves)
{
    // Brings the layout up to date before a speaker's place is read from it.
    view.update (true, true);
    const auto& s = view.getLayout().speakers[1];
    const float x = 469.0f * s.x, y = 316.0f * (1.0f - s.y);
    // Two pixels off the centre in both directions, so the hover must work near a speaker and not
    // just exactly on it.
    SyntheticMouse::move (view, x + 2.0f, y - 2.0f);
    EXPECT_EQ (view.getHoveredSpeaker(), 1);
    EXPECT_EQ (view.getInfluenceSpeaker(), 1);
    // The picture is brightest at the speaker.
    const auto& gain = view.getGainImage();
    // Takes fractions and not pixels, because the gain image has a size of its own, 512 by 344 for
    // this view.
    const auto at = [&gain] (float fx, float fy)
    { return gain.getPixelAt ((int) (fx * (float) gain.getWidth()), (int) (fy * (float) gain.getHeight())); };
    // Compares the speaker's own spot with the point opposite it through the centre of the
    // picture.
    EXPECT_GT (at (s.x, 1.0f - s.y).getRed(), at (1.0f - s.x, s.y).getRed());
    SyntheticMouse::move (view, 1.0f, 1.0f);
    EXPECT_EQ (view.getHoveredSpeaker(), -1);
    // The hover ends with the move itself; the influence is checked after this update.
    view.update (true, true);
    EXPECT_EQ (view.getInfluenceSpeaker(), -1);
    // Back on the same speaker: computed again.
    SyntheticMouse::move (view, x, y);
    EXPECT_EQ (view.getInfluenceSpeaker(), 1);
}

TEST_F (SpaceViewTest, ASpeakersTextStandsOnTheBaselineSixPixelsAboveIt)
{
    view.displayInfos = true;
    view.update (true, true);
    const auto image = view.createComponentSnapshot (view.getLocalBounds());
    const auto& layout = view.getLayout();
    int checked = 0;
    for (int k = 0; k < layout.usedCount(); ++k)
    {
        const auto& s = layout.speakers[k];
        // Muted speakers are left out; the count at the end makes sure that at least one was
        // examined.
        if (s.mute != 0)
            continue;
        SCOPED_TRACE (k);
        const float px = 469.0f * s.x, py = 316.0f * (1.0f - s.y);
        // The text starts 10 pixels right of the speaker, or 40 left of it within 50 pixels of the
        // right edge: a speaker at x = 400 has its text at 410, one at 430 has it at 390.
        const int tx = (int) (px > 469.0f - 50.0f ? px - 40.0f : px + 10.0f);
        const int baseline = (int) (py - 6.0f);
        // The first line's letters rise above the baseline; none of them reach below it.
        int whiteAbove = 0;
        // Looks at the 8 rows above the baseline and 30 columns from the text's start, cut to the
        // view so that no pixel outside the image is read.
        for (int y = juce::jmax (0, baseline - 8); y < baseline; ++y)
            for (int x = juce::jmax (0, tx); x < juce::jmin (469, tx + 30); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230)
                    ++whiteAbove;
            }
        EXPECT_GT (whiteAbove, 0);
        ++checked;
    }
    EXPECT_GT (checked, 0);
}

TEST_F (NuvoletSpaceControlTest, TheSpaceViewMenuOpensTheLayoutEditorThroughTheEffect)
{
    ClickProbe probe;
    panel().getEditLayoutButton().addListener (&probe);
    auto& view = panel().getSpaceView();
    SyntheticMouse::press (view, 10.0f, 10.0f, SyntheticMouse::rightButton);
    ASSERT_TRUE (dialogs.answerMenuItem ("Open Layout Editor"));
    // The click on the layout button arrives through the message loop, so the test pumps until the
    // probe has heard it.
    pumpMessagesUntil ([&] { return probe.clicks > 0; });
    EXPECT_GE (probe.clicks, 1);
    EXPECT_TRUE (probe.downAtClick);
    // The probe is a local, while the button belongs to the fixture's editor, so the listener must
    // go before the probe does.
    panel().getEditLayoutButton().removeListener (&probe);
}

// The view updates and paints on the message thread while the audio thread plays
// grains and the grain-manager thread starts and stops voices.
TEST (NuvoletSpaceViewConcurrency, UpdatesAndPaintsWhileGrainsPlay)
{
    Nuvolet effect (2, 4, true);
    // Done before the audio thread starts, as processBlock needs a prepared effect.
    effect.prepareToPlay (48000.0, 256);
    effect.setParameterNotifyingHost (Nuvolet::pNumberOfGrains, 1.0f);
    NuvoletSpaceControl view;
    view.setEffect (&effect);
    view.setSize (469, 316);
    view.setSpeakersManager (&effect.getSpeakersManager());
    view.setGrainManager (&effect.getGrainManager());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            // Four channels, because processBlock works in place: noise goes into the first two as
            // input and the output has room for four.
            juce::AudioBuffer<float> buffer (4, 256);
            juce::MidiBuffer midi;
            juce::Random random (7);
            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int t = 0; t < 256; ++t)
                        buffer.setSample (c, t, random.nextFloat() - 0.5f);
                effect.processBlock (buffer, midi);
                blocks.fetch_add (1);
            }
        });
    // Alternates between gains and levels, so both kinds of picture are updated and painted while
    // blocks are being rendered.
    for (int i = 0; i < 60; ++i)
    {
        view.displayGains = (i % 2) == 0;
        view.displayLevels = ! view.displayGains;
        view.update (true, true);
        auto image = view.createComponentSnapshot (view.getLocalBounds());
        EXPECT_TRUE (hasInk (image));
    }
    // Waits up to ten seconds for more than 50 blocks, so the test cannot pass with an audio
    // thread that hardly ran. It must stay an EXPECT: an ASSERT would return before the join, and
    // destroying a joinable std::thread ends the program.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return blocks.load() > 50; }, 10000));
    // The flag is set before the join, or the loop would never end.
    stop.store (true);
    audio.join();
}
} // namespace olv
