/*
 * Checks the traffic between the effect and the panel's controls. Most tests set the effect's
 * parameters or flags, call refresh() and read the controls back; some put marker values into the
 * controls first, to see which ones a refresh rewrites. Others ask the editor which parameter a
 * control stands for, or send a highlight to a parameter and look for it on the controls. The
 * longer scenarios work the pop-ups through synthetic clicks and scripted menu answers, and drive
 * preset glides with a clock that moves only when the test advances it.
 */
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/SyntheticMouse.h"
#include "framework/NumericHelpers.h"
#include "widgets/MyJuceSuperPreset.h"

#include <atomic>
#include <functional>

namespace olv
{
using P = Nuvolet;

class NuvoletPanelRefreshTest : public NuvoletEditorTest
{
};

namespace
{
// Every changed flag cleared, as after a refresh.
void clearFlags (Nuvolet& fx)
{
    // The second call is made for its side effect, its result being dropped: the flag of the
    // generator controls is separate from the parameters' flags and goes down when it is read.
    fx.initAllParameterChanged (false);
    fx.isAgitationControlsChanged();
}
} // namespace

TEST_F (NuvoletPanelRefreshTest, ARefreshWithNoFlagTouchesOnlyTheStripProgressAndTheSlots)
{
    clearFlags (effect());
    auto& mixSlider = *panel().getSlider (P::pMix);
    auto& mixLabel = *panel().getValueLabel (P::pMix);
    // Marker values put into the controls alone. They survive only if the refresh leaves both
    // controls untouched.
    mixSlider.setValue (0.123, false, false);
    mixLabel.setText ("xyz", false);
    effect().setSuperState (3, 11);
    // Cleared again after the slot change, so that the new state can reach the strip only through
    // a refresh that reads the slots without waiting for a flag.
    clearFlags (effect());
    refresh();
    EXPECT_DOUBLE_EQ (mixSlider.getValue(), 0.123);
    EXPECT_EQ (mixLabel.getText(), "xyz");
    auto& slots = dynamic_cast<MyJuceSuperPreset&> (child (11));
    EXPECT_EQ (slots.GetState (3), 11);
}

TEST_F (NuvoletPanelRefreshTest, RandomPositionAloneRefreshesBothPositionRowsWithUnclampedRanges)
{
    effect().setParameterNotifyingHost (P::pLeftRight, 0.1f);
    effect().setParameterNotifyingHost (P::pBackFront, 0.6f);
    effect().setParameterNotifyingHost (P::pRandomPosition, 0.5f);
    // The three values are set before the flags are cleared, and the controls are made stale after
    // that. The random position's flag, raised next, is then the sole reason for the refresh to
    // repair both rows.
    clearFlags (effect());
    panel().getSlider (P::pLeftRight)->setValue (0.9, false, false);
    panel().getValueLabel (P::pBackFront)->setText ("stale", false);

    effect().setParameterChanged (P::pRandomPosition, true);
    refresh();
    EXPECT_FLOAT_EQ ((float) panel().getSlider (P::pLeftRight)->getValue(), 0.1f);
    EXPECT_EQ (panel().getValueLabel (P::pBackFront)->getText(), effect().getIndexedParameterText (P::pBackFront));
    // The range is the position plus and minus half the random amount: 0.1 - 0.25 = -0.15 and 0.1
    // + 0.25 = 0.35. The lower end stays below 0, which a clamp to the parameter's range would
    // have cut off.
    const auto lr = panel().getSecondaryRange (P::pLeftRight);
    EXPECT_NEAR (lr.first, -0.15f, 1.0e-6f);
    EXPECT_NEAR (lr.second, 0.35f, 1.0e-6f);
    const auto bf = panel().getSecondaryRange (P::pBackFront);
    EXPECT_NEAR (bf.first, 0.35f, 1.0e-6f);
    EXPECT_NEAR (bf.second, 0.85f, 1.0e-6f);
}

TEST_F (NuvoletPanelRefreshTest, DurationAndDelayRangesFollowTheirRandomParts)
{
    effect().setParameterNotifyingHost (P::pDuration, 0.6f);
    effect().setParameterNotifyingHost (P::pRandomDuration, 0.0f);
    effect().setParameterNotifyingHost (P::pDelay, 0.4f);
    effect().setParameterNotifyingHost (P::pRandomDelay, 1.0f);
    // No flags are cleared here, so the refresh sees the changes just made.
    refresh();
    const auto duration = panel().getSecondaryRange (P::pDuration);
    // With no random part both ends of the range meet at the duration itself.
    EXPECT_NEAR (duration.first, duration.second, 1.0e-5f);
    EXPECT_FLOAT_EQ (duration.second, effect().getIndexedParameter (P::pDuration));
    // Unlike the positions, this range reaches only downwards: its upper end is the delay, and a
    // full random part of 1 brings the lower end to 0.
    const auto delay = panel().getSecondaryRange (P::pDelay);
    EXPECT_NEAR (delay.first, 0.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (delay.second, effect().getIndexedParameter (P::pDelay));
}

TEST_F (NuvoletPanelRefreshTest, SelectingAGeneratorRetargetsTheKnobsAndTheHostMap)
{
    effect().setParameterNotifyingHost (27, 0.3f);
    effect().setParameterNotifyingHost (31, 0.7f);
    // Generators count from 0. The amplitude parameters start at 25 and the speeds at 29, so
    // generator 2 gives 25 + 2 = 27 and 29 + 2 = 31. The flag must be raised as well, to tell the
    // refresh that the shared knobs have a new target.
    effect().currentAgitation.store (2);
    effect().setAgitationControlsChanged (true);
    refresh();
    EXPECT_FLOAT_EQ ((float) panel().getAmplitudeKnob().getValue(), 0.3f);
    EXPECT_FLOAT_EQ ((float) panel().getSpeedKnob().getValue(), 0.7f);
    EXPECT_EQ (panel().getAmplitudeLabel().getText(), effect().getIndexedParameterText (27));
    // The knob and its label must move together in the host map, otherwise the host would act on
    // the previous generator's parameter.
    EXPECT_EQ (editor->getControlParameterIndex (panel().getAmplitudeKnob()), 27);
    EXPECT_EQ (editor->getControlParameterIndex (panel().getAmplitudeLabel()), 27);
    EXPECT_EQ (editor->getControlParameterIndex (panel().getSpeedKnob()), 31);
    EXPECT_EQ (editor->getControlParameterIndex (panel().getSpeedLabel()), 31);
}

TEST_F (NuvoletPanelRefreshTest, TheHostMapCoversEveryKindOfControl)
{
    struct Case
    {
        int child, parameter;
    };
    // Several controls may answer for one parameter, as children 50 and 56 do for 4, while the
    // agitation button of that row, 59, answers for its own parameter, 34. A control without a
    // parameter gives -1.
    const Case cases[] = {
        { 7, 0 },    { 19, 1 },  { 8, 2 },   { 9, -1 },   { 10, 3 },  { 50, 4 },  { 56, 4 },
        { 32, 20 },  { 78, 21 }, { 61, 22 }, { 92, 23 },  { 95, 24 }, { 15, 33 }, { 59, 34 },
        { 100, 53 }, { 11, -1 }, { 6, -1 },  { 105, -1 }, { 14, 25 }, { 18, 29 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (editor->getControlParameterIndex (child (c.child)), c.parameter) << "child #" << c.child;
    EXPECT_EQ (editor->getControlParameterIndex (panel()), -1);
}

TEST_F (NuvoletPanelRefreshTest, HighlightsGoToTheControlsOfTheirParameter)
{
    // Reads the highlight back from a control. Generic, because sliders, labels, buttons and
    // pop-ups offer the same call without being handled as one type here.
    auto lit = [] (auto& widget)
    {
        short on = 0, colour = 4;
        widget.GetControlHighliteInfo (&on, &colour);
        return on != 0;
    };
    // 26 is the amplitude of generator 1, while a newly opened panel shows generator 0 with 25.
    // The shared label lights up all the same, and 30 does likewise for the speed.
    editor->SetControlHighliteInfo (26, 1, 1);
    EXPECT_TRUE (lit (panel().getAmplitudeLabel()));
    editor->SetControlHighliteInfo (26, 0, 1);
    EXPECT_FALSE (lit (panel().getAmplitudeLabel()));

    editor->SetControlHighliteInfo (30, 1, 0);
    EXPECT_TRUE (lit (panel().getSpeedLabel()));
    editor->SetControlHighliteInfo (P::pMixAgit, 1, 3);
    EXPECT_TRUE (lit (*panel().getAgitationButton (P::pMixAgit)));
    editor->SetControlHighliteInfo (P::pDelay, 1, 2);
    EXPECT_TRUE (lit (*panel().getSlider (P::pDelay)));
    EXPECT_TRUE (lit (*panel().getValueLabel (P::pDelay)));
    // The pop-up is checked dark before its own parameter is highlighted, which shows that the
    // highlights sent so far did not spill over to it.
    EXPECT_TRUE (lit (dynamic_cast<MyJucePopup&> (child (92))) == false);
    editor->SetControlHighliteInfo (P::pPitchMode, 1, 2);
    EXPECT_TRUE (lit (dynamic_cast<MyJucePopup&> (child (92))));
    // Indices outside the parameters, on either side, are refused with 0.
    EXPECT_EQ (editor->SetControlHighliteInfo (54, 1, 0), 0);
    EXPECT_EQ (editor->SetControlHighliteInfo (-1, 1, 0), 0);
}

TEST_F (NuvoletPanelRefreshTest, AChannelChangeRebuildsBothLayoutPopups)
{
    // Opens the pop-up by a click and collects one enabled flag for each real entry, so that
    // positions match the managers' lists, which have no separators. Answer 0 closes the menu
    // without a choice. If no menu appeared the result is empty, and the size assertions stop the
    // test before anything is indexed.
    auto enabledItems = [this] (int n)
    {
        SyntheticMouse::click (child (n), 5.0f, 5.0f);
        auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
        std::vector<bool> flags;
        if (menu != nullptr)
            for (const auto& item : menu->items)
                if (! item.separator)
                    flags.push_back (item.enabled);
        dialogs.answerMenu (0);
        return flags;
    };
    const auto speakersBefore = enabledItems (32);
    ASSERT_EQ (speakersBefore.size(), 32u);
    rig->setBuses (2, 6);
    effect().prepareToPlay (48000.0, 512);
    refresh();
    const auto speakersAfter = enabledItems (32);
    const auto expected = effect().getSpeakersManager().getActiveList();
    ASSERT_EQ (speakersAfter.size(), 32u);
    for (size_t k = 0; k < 32; ++k)
        EXPECT_EQ (speakersAfter[k], expected[k]) << k;
    // Guards against a hollow pass: the lists must really differ between the two bus layouts.
    EXPECT_NE (speakersAfter, speakersBefore);
    const auto sourcesExpected = effect().getSourcesManager().getActiveList();
    const auto sourcesAfter = enabledItems (78);
    ASSERT_EQ (sourcesAfter.size(), 32u);
    for (size_t k = 0; k < 32; ++k)
        EXPECT_EQ (sourcesAfter[k], sourcesExpected[k]) << k;
}

namespace
{
// Time in milliseconds as the effect sees it. It stands still until a test adds to it, so glides
// do not depend on the machine's speed.
std::atomic<double> glideClockMs { 1.0e6 };
double GlideClock()
{
    return glideClockMs.load();
}
} // namespace

// Every factory preset asks for "Octophonic", which 6 outputs refuse: the
// layout that keeps playing is the one the output pop-up names, as the host's
// text and the saved state do.
TEST_F (NuvoletPanelRefreshTest, TheOutputPopupNamesTheLayoutThatPlays)
{
    reopenOn (2, 6);
    auto& speakers = effect().getSpeakersManager();
    // Looked up at each use: the editor is reopened on the way.
    auto popup = [this]() -> MyJucePopup& { return dynamic_cast<MyJucePopup&> (child (32)); };
    effect().setMillisecondSource (GlideClock);
    effect().setIndexedParameter (P::pInterpolationSpeed, 0.0f);
    refresh();
    ASSERT_EQ (speakers.getSpeakersSetName (speakers.getCurrentIndex()), "5 Channels");

    // Recalls a preset as a user would. Cells count from 0, so cell 10 is factory preset 11. The
    // pending messages must be dispatched before the clock moves on, so that the glide has begun
    // when its step is run; three ticks of 60 per second are 50 ms.
    auto recall = [&] (int cell)
    {
        auto& strip = dynamic_cast<MyJucePresets&> (child (7));
        const auto centre = strip.getCellBounds (cell).getCentre();
        SyntheticMouse::click (strip, centre.x, centre.y);
        strip.dispatchPendingMessages();
        // At speed 0 a glide ends at the first step, three ticks on.
        glideClockMs.store (glideClockMs.load() + 3.0 * 1000.0 / 60.0);
        effect().interpolTask();
    };
    // Menu answers start at 1, since 0 means dismissed, so entry 2 is answered with 3. A failed
    // assertion leaves only this lambda, and the step's checks still run.
    auto chooseLayout = [&] (int item)
    {
        SyntheticMouse::click (popup(), 5.0f, 5.0f);
        ASSERT_TRUE (dialogs.answerMenu (item + 1));
        popup().dispatchPendingMessages();
    };
    struct Step
    {
        const char* what;
        std::function<void()> run;
        const char* playing;
    };
    // The steps build on each other and their order matters. After Quadraphonic is chosen, the
    // refused request for entry 4 of 32 must leave Quadraphonic in place and not fall back to the
    // earlier 5 Channels.
    const Step steps[] = {
        { "factory preset 11", [&] { recall (10); }, "5 Channels" },
        { "a save",
          [&]
          {
              juce::MemoryBlock saved;
              effect().getStateInformation (saved);
          },
          "5 Channels" },
        { "factory preset 5", [&] { recall (4); }, "5 Channels" },
        { "a program change", [&] { effect().setCurrentProgram (2); }, "5 Channels" },
        { "the editor reopened",
          [&]
          {
              editor.reset();
              open();
          },
          "5 Channels" },
        { "Quadraphonic chosen", [&] { chooseLayout (2); }, "Quadraphonic" },
        { "the host asking for Octophonic",
          [&] { effect().getParameters()[P::pSpeakersLayout]->setValue (IndexPopupToFloat (4, 32)); }, "Quadraphonic" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run();
        refresh();
        EXPECT_EQ (speakers.getSpeakersSetName (speakers.getCurrentIndex()), juce::String (step.playing));
        EXPECT_EQ (popup().getCurrentText(), juce::String (step.playing));
        EXPECT_EQ (effect().getIndexedParameterText (P::pSpeakersLayout), juce::String (step.playing));
    }
}

TEST_F (NuvoletPanelRefreshTest, UndoAndRedoAreEnabledExactlyWhileTheEffectCan)
{
    refresh();
    auto& undo = *panel().getChild (108);
    auto& redo = *panel().getChild (109);
    // Compared with the effect and not with a fixed value, so the check holds whatever history the
    // opening has left.
    EXPECT_EQ (undo.isEnabled(), effect().canUndo());
    // The begin and end calls bracket the change as one gesture, which gives the undo history a
    // step. A fresh change leaves nothing to redo.
    effect().beginParameterChangeGesture (P::pMix);
    effect().setParameterNotifyingHost (P::pMix, 0.2f);
    effect().endParameterChangeGesture (P::pMix);
    refresh();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_FALSE (redo.isEnabled());
}

TEST_F (NuvoletPanelRefreshTest, OSCIdentifyHighlightsTheHiddenButtonForTwoSeconds)
{
    effect().setHighlightOSC (true);
    refresh();
    // The colour starts at 4 so that the 0 expected below must have been written by the call.
    short on = 0, colour = 4;
    panel().getOSCButton().GetControlHighliteInfo (&on, &colour);
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 0);
    // The request works once: the refresh takes it down as it passes the highlight on, even though
    // the button stays invisible.
    EXPECT_FALSE (effect().getHighlightOSC());
    EXPECT_FALSE (panel().getOSCButton().isVisible());
    // The highlight goes out by itself through the message loop, so messages must be pumped; the
    // limit of 4000 leaves room beyond the two seconds.
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            panel().getOSCButton().GetControlHighliteInfo (&on, &colour);
            return on == 0;
        },
        4000));
}

TEST_F (NuvoletPanelRefreshTest, DestroyingTheEditorWhileTheOSCHighlightIsPendingIsClean)
{
    effect().setHighlightOSC (true);
    refresh();
    // The editor goes while the end of the highlight is still due. Pumping for 2300 passes the two
    // seconds, so a late callback that still touched the panel would run here.
    editor.reset();
    pumpMessagesFor (2300);
    SUCCEED();
}
} // namespace olv
