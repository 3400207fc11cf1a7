/*
 * Drives the open editor through its effect, synthetic mouse events and timer callbacks, then
 * checks that panel and effect agree. In one direction a parameter is written to the effect, a
 * refresh or tick carries it to the children, and the host's record shows whether anything came
 * back; in the other, clicks on undo and redo reach the effect. The remaining tests cover what
 * closing the editor must take down and what a single tick must move. Effect, editor and host
 * record are held by the fixture, so a test calls openEditor before it uses the panel.
 */
#include "tests/support/PanelChecks.h"
#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SyntheticMouse.h"

#include "framework/AgitationID.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include <algorithm>

namespace olv
{
using P = QuillaneStereo::Param;
using Q = QuillaneComponent;

using namespace PanelChecks;

namespace
{

// The generator whose depth or speed index is.
int generatorOf (int index)
{
    // The result counts from zero, so pAgitSpeed3 gives 2. Generator 1's own depth and speed share
    // the default with all the parameters that belong to no generator, for which the selection
    // does not matter.
    switch (index)
    {
        case P::pAgitAmpl2:
        case P::pAgitSpeed2:
            return 1;
        case P::pAgitAmpl3:
        case P::pAgitSpeed3:
            return 2;
        case P::pAgitAmpl4:
        case P::pAgitSpeed4:
            return 3;
        default:
            return 0;
    }
}
} // namespace

class QuillaneEventsTest : public QuillaneEditorTest
{
};

// Writes one parameter at a time, refreshes the panel by hand and compares the child that stands
// for it with what the effect now reports.
TEST_F (QuillaneEventsTest, RefreshShowsEveryParameterInItsChildAndSendsNothingBack)
{
    openEditor();
    auto& p = panel();
    auto& e = *effect;
    for (int index = 0; index < e.getMyNumParameters(); ++index)
    {
        SCOPED_TRACE (index);
        // The four generators share one depth knob and one speed knob, so the right generator has
        // to be selected before the refresh or the knobs would show another one's values.
        e.setSelectedAgitation (generatorOf (index));
        const bool agitationCode = kQuillaneTable.isAssignment (index);
        // The last two branches move the value to the other side of 0.5 and by at least 0.3, so a
        // child that was not refreshed is noticed: 0.5 becomes 0.8, and 0.6 becomes 0.2. Preset
        // and mode need exact steps because their entries are checked by name.
        const float value = index == P::pPreset    ? 4.0f / 15.0f
            : agitationCode                        ? AgitationIDValueFromStateAndID (true, 2)
            : index == P::pMode                    ? 2.0f / 3.0f
            : e.getIndexedParameter (index) > 0.5f ? 0.2f
                                                   : 0.8f;
        e.getParameters()[index]->setValue (value);
        // The preset's glide runs on the agitator's thread: past its middle it
        // would set the assignments to the preset's own while this one is read.
        e.StopInterpolation();
        tick();

        // The refresh runs with another parameter current and the host listening.
        e.setParameterNotifyingHost (P::pGain, e.getIndexedParameter (P::pGain));
        // Throws away what the setup sent, the gain write above included, so that the take after
        // the refresh holds only what the refresh caused.
        host.take();
        // Both changes are flagged by hand, so the refresh has this index to show whatever the
        // earlier tick has already dealt with.
        e.setParameterChanged (index, true);
        e.setAgitationControlsChanged (true);
        p.updateParametersFromFilter();
        // A child that answered its own update by writing the parameter could make index current
        // in place of gain, or open a gesture at the host. Either would turn a mere display update
        // into an edit.
        EXPECT_EQ (e.getCurrentParameter(), P::pGain);
        EXPECT_FALSE (hasGesture (host.take()));

        // The expectation is read back from the effect instead of reusing value, so rounding done
        // by the effect is not blamed on the child.
        const float now = e.getIndexedParameter (index);
        const auto text = e.getIndexedParameterText (index);
        auto sliderShows = [&] (int row) { EXPECT_NEAR (p.getSlider (row).getValue(), now, 1e-6); };
        auto labelShows = [&] (int row) { EXPECT_EQ (p.getLabel (row).getText(), text); };
        switch (index)
        {
            // 4/15 is step 4 of 0 to 15, which is the fifth preset when counted from one.
            case P::pPreset:
                EXPECT_EQ (p.getPresets().getTextLine().trim(), "Load 5");
                break;
            case P::pSuperSlider:
                sliderShows (QuillaneStereo::pSuperSlider);
                break;
            case P::pInterSpeed:
                sliderShows (QuillaneStereo::pInterSpeed);
                labelShows (QuillaneStereo::pInterSpeed);
                break;
            case P::pLoadSpeed:
                EXPECT_EQ (p.getSpeedMemoryButton().getToggleState(), now != 0.0f);
                break;
            // Four modes lie at 0, 1/3, 2/3 and 1, so 2/3 is the third entry.
            case P::pMode:
                EXPECT_EQ (p.getModeMenu().getCurrentText(), "random");
                break;
            case P::pBands:
                // Ten entries span 0 to 1 in ninths, and adding 0.5 rounds to the nearest: 0.2
                // gives 1.8 and so entry 2, while 0.8 gives 7.2 and so entry 7.
                EXPECT_EQ (p.getBandsMenu().getIndex(), (int) (9.0f * now + 0.5f));
                break;
            case P::pSpeed:
                sliderShows (QuillaneStereo::pSpeed);
                labelShows (QuillaneStereo::pSpeed);
                break;
            case P::pPurity:
                sliderShows (QuillaneStereo::pPurity);
                labelShows (QuillaneStereo::pPurity);
                break;
            case P::pGrain:
                sliderShows (QuillaneStereo::pGrain);
                labelShows (QuillaneStereo::pGrain);
                break;
            case P::pGain:
                sliderShows (QuillaneStereo::pGain);
                labelShows (QuillaneStereo::pGain);
                break;
            case P::pMix:
                sliderShows (QuillaneStereo::pMix);
                labelShows (QuillaneStereo::pMix);
                break;
            case P::pThreshold:
                sliderShows (QuillaneStereo::pThreshold);
                labelShows (QuillaneStereo::pThreshold);
                break;
            case P::pQuillane:
                EXPECT_EQ (p.getRunButton().getToggleState(), now > 0.5f);
                break;
            case P::pSample:
                // Sample and Silence show their value as being held down, not as a toggle, so the
                // button state is compared.
                EXPECT_EQ (p.getSampleButton().getState(),
                           now > 0.5f ? juce::Button::buttonDown : juce::Button::buttonNormal);
                break;
            case P::pSilence:
                EXPECT_EQ (p.getSilenceButton().getState(),
                           now > 0.5f ? juce::Button::buttonDown : juce::Button::buttonNormal);
                break;
            // Shift and scale have no slider here: they are the x and y of one point in the
            // display, each with its own label.
            case P::pFreqShift:
                labelShows (QuillaneStereo::pFreqShift);
                EXPECT_NEAR (p.getDisplay().xValue, now, 1e-6);
                break;
            case P::pFreqScale:
                labelShows (QuillaneStereo::pFreqScale);
                EXPECT_NEAR (p.getDisplay().yValue, now, 1e-6);
                break;
            case P::pLockShift:
                EXPECT_EQ (p.getShiftLockButton().getToggleState(), now > 0.5f);
                break;
            case P::pLockScale:
                EXPECT_EQ (p.getScaleLockButton().getToggleState(), now > 0.5f);
                break;
            case P::pMusicScale:
                EXPECT_EQ (p.getMusicScaleButton().getToggleState(), now > 0.5f);
                break;
            case P::pAgitation:
                EXPECT_EQ (p.getAgitationButton().getToggleState(), now > 0.5f);
                break;
            case P::pFreeze:
                EXPECT_EQ (p.getFreezeButton().getToggleState(), now > 0.5f);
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
                EXPECT_EQ (p.getAgitSpeedLabel().getText(), text);
                break;
            default:
                // Only assignment codes may arrive here. A new parameter without a case of its own
                // stops the test at this line instead of passing unchecked.
                ASSERT_TRUE (agitationCode);
                ASSERT_NE (p.selectorOf (index), nullptr);
                EXPECT_FLOAT_EQ (p.selectorOf (index)->getAgitationID(), now);
        }
    }
}

TEST_F (QuillaneEventsTest, UndoAndRedoActOnceAtTheReleaseWhileEnabled)
{
    openEditor();
    auto& p = panel();
    tick();
    EXPECT_EQ (p.getUndoButton().isEnabled(), effect->canUndo());
    EXPECT_EQ (p.getRedoButton().isEnabled(), effect->canRedo());

    // Two separate gestures make two history steps, so a single undo lands on 0.2 and not on the
    // value from before the loop.
    for (const float v : { 0.2f, 0.4f })
    {
        effect->beginParameterChangeGesture (P::pMix);
        effect->setParameterNotifyingHost (P::pMix, v);
        effect->endParameterChangeGesture (P::pMix);
    }
    // The buttons take their enabled state from this refresh. Without it the undo button could
    // still be disabled and ignore the press.
    p.updateParametersFromFilter();
    ASSERT_TRUE (effect->canUndo());
    EXPECT_TRUE (p.getUndoButton().isEnabled());
    EXPECT_FALSE (p.getRedoButton().isEnabled());

    // Press and release are sent apart to show which of them acts. Each later look at the history
    // calls expects just those made since the previous look.
    SyntheticMouse::press (p.getUndoButton(), 5.0f, 5.0f);
    EXPECT_TRUE (historyCalls().empty()) << "not at the press";
    SyntheticMouse::release (p.getUndoButton(), 5.0f, 5.0f);
    EXPECT_EQ (historyCalls(), (std::vector<std::string> { "undo" }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pMix), 0.2f, 1e-3);
    p.updateParametersFromFilter();
    EXPECT_TRUE (p.getRedoButton().isEnabled());

    SyntheticMouse::click (p.getRedoButton(), 5.0f, 5.0f);
    EXPECT_EQ (historyCalls(), (std::vector<std::string> { "redo" }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pMix), 0.4f, 1e-3);

    // A disabled button does nothing.
    p.updateParametersFromFilter();
    // The redo used up the only undone step. This has to hold first, or the click below would not
    // be testing a disabled button.
    ASSERT_FALSE (p.getRedoButton().isEnabled());
    SyntheticMouse::click (p.getRedoButton(), 5.0f, 5.0f);
    EXPECT_TRUE (historyCalls().empty());
}

TEST_F (QuillaneEventsTest, DeletingTheEditorDismissesItsMenusAndAboutBox)
{
    openEditor();
    SyntheticMouse::click (panel().getModeMenu(), 5.0f, 5.0f);
    SyntheticMouse::click (panel().getGeneratorMenu(), 5.0f, 5.0f);
    SyntheticMouse::click (panel().getLogoButton(), 5.0f, 5.0f);
    // The two menus count as pending dialogs and the about box is counted on the desktop. Without
    // these checks the zeros after closing would prove nothing.
    ASSERT_EQ (dialogs.numPending(), 2);
    ASSERT_EQ (aboutBoxesOnDesktop(), 1);
    closeEditor();
    EXPECT_EQ (dialogs.numPending(), 0);
    EXPECT_EQ (aboutBoxesOnDesktop(), 0);
    // Lets messages still queued by the menus or the about box run now that the editor is gone, so
    // a callback that still reaches for it shows up in this test.
    pumpMessagesFor (50);
}

TEST_F (QuillaneEventsTest, TickFeedsTheDisplayTheMetersAndTheGlide)
{
    effect->setIndexedParameter (P::pBands, 0.0f); // 128 bins: a spectrum every 64 samples
    effect->setIndexedParameter (P::pMix, 1.0f);
    openEditor();
    auto& display = panel().getDisplay();
    // 512 is what the display reports without a curve, and points of a curve have smaller values.
    // The search below therefore starts at 512 and looks for anything lower.
    ASSERT_EQ (display.getLevel (100), 512.0f) << "no curve yet";

    process (8);
    // Calling the timer callback directly gives exactly one tick, independent of real time.
    editor->timerCallback();
    float low = 512.0f;
    for (int i = 0; i < 511; ++i)
        low = std::min (low, display.getLevel (i));
    EXPECT_LT (low, 512.0f) << "a curve";
    EXPECT_FLOAT_EQ (panel().getLevelMeter().getLevel(), effect->getVuMeter());
    EXPECT_FLOAT_EQ (panel().getLevelMeter().getPeak(), effect->getThreshold());
    EXPECT_FLOAT_EQ (panel().getLoadMeter().getLevel(), effect->loadMeter.load());
    // The level meter's peak carries the threshold, whereas the load meter has none to show and
    // keeps -1.
    EXPECT_FLOAT_EQ (panel().getLoadMeter().getPeak(), -1.0f);
    EXPECT_FLOAT_EQ (panel().getPresets().getValue(), effect->getAlfa());

    // No new spectrum: the curve stays.
    const float kept = display.getLevel (100);
    editor->timerCallback();
    EXPECT_EQ (display.getLevel (100), kept);
}

TEST_F (QuillaneEventsTest, TheColourFollowsTheSnapshotCountAtTheNextTickOnly)
{
    replaceEffect (std::make_unique<SpyQuillane>(), 1, true);
    effect->setIndexedParameter (P::pBands, 0.0f); // a hop of 64 samples: one snapshot per block at most
    // The glide runs, in one-shot mode: a snapshot at each Sample only.
    effect->setIndexedParameter (P::pMode, 1.0f / 3.0f);
    effect->setIndexedParameter (P::pQuillane, 1.0f);
    // Snapshots before the editor opens do not count.
    effect->setIndexedParameter (P::pSample, 1.0f);
    process (8, 64);
    effect->setIndexedParameter (P::pSample, 0.0f);
    // The remainder must not be 0: a first tick that wrongly counted the earlier snapshots would
    // then turn the colour by a full round and go unnoticed. With remainder 1 it would move by
    // one.
    ASSERT_EQ (effect->getSnapshotCount() % 3, 1u);
    openEditor();
    auto& display = panel().getDisplay();
    const int start = display.getColorIndice();
    editor->timerCallback();
    EXPECT_EQ (display.getColorIndice(), start) << "the first tick does not jump";

    // A step of 3 must bring back the same colour, and 1 and 2 must not. From colour 0 the four
    // rounds end at 1, 1, 0 and 0.
    for (const int steps : { 1, 3, 2, 3 })
    {
        SCOPED_TRACE (steps);
        const int before = display.getColorIndice();
        const uint32_t from = effect->getSnapshotCount();
        // Sample is raised and lowered around each single block, so the count grows by at most one
        // per turn and the loop can stop exactly at steps. The limit of 4000 blocks keeps it from
        // hanging if no snapshot comes.
        for (int blocks = 0; effect->getSnapshotCount() - from < (uint32_t) steps && blocks < 4000; ++blocks)
        {
            effect->setIndexedParameter (P::pSample, 1.0f);
            process (1, 64);
            effect->setIndexedParameter (P::pSample, 0.0f);
        }
        ASSERT_EQ (effect->getSnapshotCount() - from, (uint32_t) steps);
        EXPECT_EQ (display.getColorIndice(), before) << "nothing before the tick";
        editor->timerCallback();
        EXPECT_EQ (display.getColorIndice(), (before + steps) % 3);
    }
}
} // namespace olv
