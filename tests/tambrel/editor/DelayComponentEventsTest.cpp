/*
 * Checks the traffic between the editor panel and the effect in both directions. Some tests change
 * the effect and refresh the panel, then read its children; others click, drag or send messages to
 * the panel, then read the effect. Two recorders stand beside them: host collects the parameter
 * events the host would see, and spy() collects calls made on the effect. Both keep what came
 * before, so a test empties them just before the step it judges. Each test has to call
 * openEditor() before it touches panel() or editor.
 */
#include "tests/support/PanelChecks.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"
#include "tests/widgets/DecimalCommaLocale.h"

#include "framework/AgitationID.h"

#include <algorithm>

namespace olv
{
using P = Tambrel::Param;

using namespace PanelChecks;

class DelayComponentEventsTest : public TambrelEditorTest
{
};

TEST_F (DelayComponentEventsTest, RefreshShowsEveryParameterInItsChildAndSendsNothingBack)
{
    openEditor();
    auto& p = panel();
    auto& e = *effect;
    for (int index = 0; index < Tambrel::kNumParameters; ++index)
    {
        SCOPED_TRACE (index);
        // A depth or speed of another generator shows once its generator is chosen.
        const int generator = index == P::pAgitAmpl2 || index == P::pAgitSpeed2 ? 1
            : index == P::pAgitAmpl3 || index == P::pAgitSpeed3                 ? 2
            : index == P::pAgitAmpl4 || index == P::pAgitSpeed4                 ? 3
                                                                                : 0;
        // The depth and speed knobs are shared by the four generators, so the matching one must be
        // chosen before the refresh. For pAgitSpeed3 that is generator 2, counted from zero.
        e.setSelectedAgitation (generator);
        const bool agitationCode = Tambrel::parameterRows().isAssignment (index);
        // Each value is picked to differ from what the control already shows, so a child that was
        // not refreshed fails its check. An ordinary parameter jumps across 0.5: from 0.7 it goes
        // to 0.2, from 0.5 to 0.8, a move of at least 0.3.
        const float value = index == P::pPreset    ? 4.0f / 15.0f
            : agitationCode                        ? AgitationIDValueFromStateAndID (true, 2)
            : e.getIndexedParameter (index) > 0.5f ? 0.2f
                                                   : 0.8f;
        // JUCE's setValue changes the parameter without telling the host, so the change reaches
        // the panel only through the refresh.
        e.getParameters()[index]->setValue (value);
        tick();

        // The refresh ran with another parameter current and the host listening.
        e.setParameterNotifyingHost (P::pGain, e.getIndexedParameter (P::pGain));
        host.take();
        // Raises the flags by hand, so that the refresh below has this parameter to show even if
        // tick() has already used them up.
        e.setParameterChanged (index, true);
        e.setAgitationControlsChanged (true);
        p.updateParametersFromFilter();
        // Writing a value into a child must not come back as a user's edit. Such an echo would
        // make index the current parameter in place of Gain. When index is Gain itself this line
        // cannot tell the difference, and the gesture check below does the work.
        EXPECT_EQ (e.getCurrentParameter(), P::pGain);
        EXPECT_FALSE (hasGesture (host.take()));

        // The value is read back from the effect and not taken from `value`, so the comparison
        // also holds for a parameter that rounds what it is given.
        const float now = e.getIndexedParameter (index);
        const auto text = e.getIndexedParameterText (index);
        switch (index)
        {
            case P::pPreset:
                // The text counts presets from one: 4/15 is step 4 of 0 to 15, shown as 5.
                EXPECT_EQ (p.getPresets().getTextLine().trim(), "Load 5");
                break;
            case P::pSuperSlider:
                EXPECT_NEAR (p.getSuperSlider().getValue(), now, 1e-6);
                break;
            case P::pInterSpeed:
                EXPECT_NEAR (p.getInterSlider().getValue(), now, 1e-6);
                EXPECT_EQ (p.getInterLabel().getText(), text);
                break;
            case P::pFirst:
                EXPECT_EQ (p.getFirstLabel().getText(), text);
                break;
            case P::pRange:
                EXPECT_EQ (p.getRangeLabel().getText(), text);
                break;
            case P::pCenter:
                EXPECT_NEAR (p.getPad().xValue, now, 1e-6);
                break;
            case P::pWidth:
                EXPECT_NEAR (p.getPad().yValue, now, 1e-6);
                break;
            case P::pLoadSpeed:
                EXPECT_EQ (p.getLoadSpeedButton().getToggleState(), now != 0.0f);
                break;
            case P::pAgitation:
                EXPECT_EQ (p.getAgitationButton().getToggleState(), now > 0.5f);
                break;
            case P::pAgitAmpl1:
            case P::pAgitAmpl2:
            case P::pAgitAmpl3:
            case P::pAgitAmpl4:
                EXPECT_NEAR (p.getDepthKnob().getValue(), now, 1e-6);
                EXPECT_EQ (p.getDepthLabel().getText(), text);
                break;
            case P::pAgitSpeed1:
            case P::pAgitSpeed2:
            case P::pAgitSpeed3:
            case P::pAgitSpeed4:
                EXPECT_NEAR (p.getSpeedKnob().getValue(), now, 1e-6);
                EXPECT_EQ (p.getSpeedLabel().getText(), text);
                break;
            default:
                // Parameters without a case of their own are either agitation codes, each held by
                // a button, or values in the row column.
                if (Tambrel::parameterRows().isAssignment (index))
                {
                    int k = 0;
                    while (k < DelayComponent::numAgitationButtons && p.getAgitButton (k).parameterIndex != index)
                        ++k;
                    // If no button carries this index, k ends at numAgitationButtons, which is no
                    // valid button number. The ASSERT leaves the test before getAgitButton (k) is
                    // called with it.
                    ASSERT_LT (k, DelayComponent::numAgitationButtons);
                    EXPECT_FLOAT_EQ (p.getAgitButton (k).getAgitationID(), now);
                }
                else
                {
                    const int k = DelayComponent::rowOf (index);
                    ASSERT_GE (k, 0);
                    EXPECT_NEAR (p.getRowSlider (k).getValue(), now, 1e-6);
                    EXPECT_EQ (p.getRowLabel (k).getText(), text);
                }
        }
    }
}

// Only First and Center are written, yet the flags of all four are checked after a single refresh.
// A flag left up on Range or Width would show here.
TEST_F (DelayComponentEventsTest, RefreshClearsTheFlagsOfFirstRangeCentreAndWidthTogether)
{
    openEditor();
    effect->setParameterNotifyingHost (P::pFirst, 0.3f);
    effect->setParameterNotifyingHost (P::pCenter, 0.6f);
    panel().updateParametersFromFilter();
    for (int index : { (int) P::pFirst, (int) P::pRange, (int) P::pCenter, (int) P::pWidth })
        EXPECT_FALSE (effect->isParameterChanged (index)) << index;
}

TEST_F (DelayComponentEventsTest, UndoAndRedoActOnceAndAreEnabledAsTheHistorySays)
{
    openEditor();
    auto& p = panel();
    refresh();
    p.updateParametersFromFilter();
    // Compared with the effect's own answer and not with a fixed value, so the check does not
    // depend on whether opening the editor left something in the history.
    EXPECT_EQ (p.getUndoButton().isEnabled(), effect->canUndo());
    EXPECT_EQ (p.getRedoButton().isEnabled(), effect->canRedo());

    // Each value has its own begin and end, which makes two undo steps. Undo then has to land on
    // 0.2 and redo on 0.4.
    for (const float v : { 0.2f, 0.4f })
    {
        effect->beginParameterChangeGesture (P::pMix);
        effect->setParameterNotifyingHost (P::pMix, v);
        effect->endParameterChangeGesture (P::pMix);
    }
    p.updateParametersFromFilter();
    ASSERT_TRUE (effect->canUndo());
    EXPECT_TRUE (p.getUndoButton().isEnabled());
    EXPECT_FALSE (p.getRedoButton().isEnabled());

    // Emptied first, because the exact comparison after the click is what shows that one click
    // calls undo once and not twice.
    spy().calls.clear();
    SyntheticMouse::click (p.getUndoButton(), 5.0f, 5.0f);
    EXPECT_EQ (spy().calls, (std::vector<std::string> { "undo" }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pMix), 0.2f, 1e-3);
    p.updateParametersFromFilter();
    EXPECT_EQ (p.getUndoButton().isEnabled(), effect->canUndo());
    EXPECT_TRUE (p.getRedoButton().isEnabled());

    spy().calls.clear();
    SyntheticMouse::click (p.getRedoButton(), 5.0f, 5.0f);
    EXPECT_EQ (spy().calls, (std::vector<std::string> { "redo" }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pMix), 0.4f, 1e-3);

    // A disabled button does nothing.
    p.updateParametersFromFilter();
    // A precondition for the last click: with the redo button still enabled, an empty call list
    // would say nothing about disabled buttons.
    ASSERT_FALSE (p.getRedoButton().isEnabled());
    spy().calls.clear();
    SyntheticMouse::click (p.getRedoButton(), 5.0f, 5.0f);
    EXPECT_TRUE (spy().calls.empty());
}

TEST_F (DelayComponentEventsTest, PresetStripAndSuperPresetReachTheEffect)
{
    openEditor();
    auto& strip = panel().getPresets();
    // Plays the part of a click on the strip: it fills in the two fields that describe the action,
    // then announces the change. JUCE delivers change messages later, from the message loop, so
    // they are dispatched here; otherwise the checks would run before the panel had heard
    // anything.
    auto send = [&] (int action, int cell)
    {
        strip.lastAction = action;
        strip.lastCell = cell;
        strip.sendChangeMessage();
        strip.dispatchPendingMessages();
    };

    host.take();
    // Cell 15 is the last of 0 to 15, so the parameter becomes 15/15 = 1.0.
    send (MyJucePresets::recall, 15);
    EXPECT_EQ (effect->getIndexedParameter (P::pPreset), 1.0f);
    const auto events = host.takeOf (P::pPreset);
    // front() and back() on an empty vector are undefined, so the count is asserted first. What
    // lies between begin and end is left open.
    ASSERT_GE (events.size(), 2u);
    EXPECT_EQ (events.front(), "begin 0");
    EXPECT_EQ (events.back(), "end 0");

    spy().calls.clear();
    // The second number in each recorded SetPreset is the mode: 1 for store, 2 for reset, 3 for
    // recallAndMark. stopGlide is sent with cell 6, but the recorded call carries no cell.
    send (MyJucePresets::store, 3);
    send (MyJucePresets::reset, 4);
    send (MyJucePresets::recallAndMark, 5);
    send (MyJucePresets::stopGlide, 6);
    EXPECT_EQ (spy().calls,
               (std::vector<std::string> { "SetPreset 3 1", "SetPreset 4 2", "SetPreset 5 3", "StopInterpolation" }));

    auto& selector = panel().getSuperPreset();
    // Eight different slots in no sorted order, so a state written to the wrong position, or
    // copied from its neighbour, is caught.
    const long slots[] = { 15, 14, 3, 2, 9, 8, 0, 1 };
    for (int k = 0; k < 8; ++k)
        selector.SetState (k, slots[k]);
    selector.sendChangeMessage();
    selector.dispatchPendingMessages();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (effect->getSuperState (k), slots[k]) << k;
}

TEST_F (DelayComponentEventsTest, ChangeAgitationMessagesAreReadWithoutTheLocale)
{
    openEditor();
    struct Case
    {
        const char* message;
        bool applies;
    };
    // Only a complete message with a usable index and a number for the value may change anything.
    // The refused ones cover a missing index, a missing value, an index too large or negative, and
    // text where a digit belongs.
    const Case cases[] = {
        { "ChangeAgitation 25 0.75", true },  { "ChangeAgitation", false },
        { "ChangeAgitation 99 0.75", false }, { "ChangeAgitation 25", false },
        { "ChangeAgitation 2x 0.75", false }, { "ChangeAgitation 25 x", false },
        { "ChangeAgitation -1 0.75", false },
    };
    // The second pass runs under a locale whose decimal sign is a comma. A parser that followed
    // the locale would stop at the point in "0.75" and read 0.
    for (const bool comma : { false, true })
    {
        std::unique_ptr<DecimalCommaLocale> locale;
        if (comma)
            locale = std::make_unique<DecimalCommaLocale>();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.message + std::string (comma ? " (comma)" : ""));
            // Back to zero before each message, or the 0.75 from the accepted case would still be
            // there when a refused one is checked.
            effect->setParameterNotifyingHost (P::pRandomAgit, 0.0f);
            host.take();
            panel().actionListenerCallback (c.message);
            EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pRandomAgit), c.applies ? 0.75f : 0.0f);
            EXPECT_FALSE (hasGesture (host.take()));
        }
    }
}

// The three ticks build on each other: the zero step proves something only because the view
// already holds four taps from the step before.
TEST_F (DelayComponentEventsTest, TickFeedsTheTapViewAndKeepsItsTapsWhenThereAreNone)
{
    openEditor();
    spy().fakeTaps = 4;
    editor->timerCallback();
    EXPECT_EQ (panel().getDelayView().getCount(), 4);
    spy().fakeTaps = 0;
    editor->timerCallback();
    EXPECT_EQ (panel().getDelayView().getCount(), 4);
    // With -1 the view ends up with the effect's own getNDelay() and no faked number.
    spy().fakeTaps = -1;
    editor->timerCallback();
    EXPECT_EQ (panel().getDelayView().getCount(), effect->getNDelay());
}

TEST_F (DelayComponentEventsTest, AValueLabelGestureIsBegunAndEndedOnceAndAClickRecordsNothing)
{
    openEditor();
    auto& gain = panel().getRowLabel (0);
    const auto gainIndex = std::to_string (P::pGain);
    const std::vector<std::string> oneGesture { "begin " + gainIndex, "end " + gainIndex };

    // One undoable change of Mix, undone: redo can bring it back.
    effect->setParameterNotifyingHost (P::pMix, 0.2f);
    effect->beginParameterChangeGesture (P::pMix);
    effect->setParameterNotifyingHost (P::pMix, 0.6f);
    effect->endParameterChangeGesture (P::pMix);
    ASSERT_TRUE (effect->undo());
    // Counted after the undo, while a redo is waiting. That is the most sensitive moment, since a
    // stray record from a click would cost the user that redo.
    const auto records = effect->getUndoHistory().getRecords().size();
    host.take();

    struct Click
    {
        const char* name;
        juce::ModifierKeys mods;
    };
    const Click clicks[] = { { "a quick click", SyntheticMouse::none },
                             { "a Shift-click on a label that cannot sync", SyntheticMouse::shift } };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE (c.name);
        const float before = effect->getIndexedParameter (P::pGain);
        // Press and release before the message loop turns, as a quick click comes.
        SyntheticMouse::click (gain, 5.0f, 5.0f, c.mods);
        // Delivers whatever the press and release left queued, so that a second begin or end
        // arriving late is also counted.
        gain.dispatchPendingMessages();
        EXPECT_EQ (host.takeOf (P::pGain), oneGesture);
        EXPECT_EQ (effect->getIndexedParameter (P::pGain), before);
        EXPECT_EQ (effect->getUndoHistory().getRecords().size(), records) << "a click records nothing";
        // The record count could stay the same if a click's record took the place of the undone
        // one, so the waiting redo is checked as well.
        EXPECT_TRUE (effect->canRedo());
    }

    ASSERT_TRUE (effect->redo());
    EXPECT_NEAR (effect->getIndexedParameter (P::pMix), 0.6f, 1e-6) << "redo replays the undone change";
    host.take();

    // A drag that steps the value is one gesture, and one undo step.
    effect->setParameterNotifyingHost (P::pGain, 0.5f);
    refresh();
    host.take();
    const float before = effect->getIndexedParameter (P::pGain);
    // The pointer moves up from y = 10 to y = 2, and upward raises the value.
    SyntheticMouse::press (gain, 5.0f, 10.0f);
    SyntheticMouse::drag (gain, 5.0f, 2.0f);
    SyntheticMouse::release (gain, 5.0f, 2.0f);
    gain.dispatchPendingMessages();
    // The host hears the value the gesture left before its end.
    EXPECT_EQ (host.takeOf (P::pGain),
               (std::vector<std::string> { "begin " + gainIndex, "set " + gainIndex, "end " + gainIndex }));
    EXPECT_GT (effect->getIndexedParameter (P::pGain), before);
    EXPECT_FALSE (effect->canRedo());
    ASSERT_TRUE (effect->undo());
    // An exact comparison: one undo must take back the whole drag, not just its last step.
    EXPECT_EQ (effect->getIndexedParameter (P::pGain), before);
}
} // namespace olv
