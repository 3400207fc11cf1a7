/*
 * Drives a QuillaneStereo through its editor with typed text, parameter steps, command keys and a
 * click, then compares the effect's state with what the converters or the fixed limits give. Tests
 * open the editor first, put the parameter at a known value, act, and read the result back from
 * the effect, the host record or the spy's call list. That list and the host record are emptied
 * just before an action whose calls matter. The desktop scale and the live modifier keys belong to
 * the whole process, so tests that change them put them back.
 */
#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/SyntheticMouse.h"

#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"

#include <cmath>
#include <cstring>

namespace olv
{
using P = QuillaneStereo::Param;

// Command + then Command - on an editor that is itself the window: the new
// desktop scale lays the window out again before the step sets its size, and
// the step still starts from the size the effect kept.
TEST_F (QuillaneEditorTest, ScaleStepsOnTheDesktopGrowFromAndComeBackToTheStoredSize)
{
    // Puts the scale back from a destructor, so it also happens when a failed ASSERT returns early
    // from the test. The desktop is one object for the whole process, and a scale left at 1.1
    // would change the sizes later tests see.
    struct ScaleBack
    {
        ~ScaleBack() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    } scaleBack;
    openEditor();
    editor->addToDesktop (0);
    editor->setVisible (true);
    const juce::KeyPress plus ('+', juce::ModifierKeys::commandModifier, 0),
        minus ('-', juce::ModifierKeys::commandModifier, 0);

    // Asserted, not expected: if the key were not taken, the sizes below would say nothing about
    // scaling.
    ASSERT_TRUE (panel().keyPressed (plus));
    EXPECT_EQ (editor->getBounds().getWidth(), 616); // 560 x 1.1f
    EXPECT_EQ (editor->getBounds().getHeight(), 462);
    // The effect keeps the unscaled size. The window is that size times the scale, 420 x 1.1 = 462
    // for the height, so stepping up and down again cannot drift.
    EXPECT_EQ (effect->getEditorSize().width, 560);
    EXPECT_EQ (effect->getEditorSize().height, 420);

    ASSERT_TRUE (panel().keyPressed (minus));
    EXPECT_EQ (editor->getBounds().getWidth(), 560);
    EXPECT_EQ (editor->getBounds().getHeight(), 420);
    EXPECT_EQ (effect->getEditorSize().width, 560);
    EXPECT_EQ (effect->getEditorSize().height, 420);
    // The native window goes while the fixture still holds the editor.
    editor->removeFromDesktop();
}

// Types into the Mix label and follows the text to the parameter, the host record and the spy.
// Accepted text must give the value the effect's own conversion gives; refused text must leave the
// parameter at 0.5 and the old text in the label.
TEST_F (QuillaneEditorTest, TypedTextAppliesAValueInRangeAndOtherwiseRestoresTheLabel)
{
    openEditor();
    auto& label = panel().getLabel (QuillaneStereo::pMix);
    struct Case
    {
        const char* typed;
        bool applies;
    };
    // The accepted texts must not convert to 0.5, the starting value, or the check that the
    // parameter moved would fail.
    const Case cases[] = {
        { "25", true }, { "100", true }, { "abc", false }, { "", false }, { "%", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Set again for each case, so a value applied by "100" is not the starting point for
        // "abc".
        effect->setParameterNotifyingHost (P::pMix, 0.5f);
        tick();
        const auto shownBefore = label.getText();
        // Drops what the setup above caused, so that the checks below see the typed text's effects
        // alone.
        host.take();
        spy().calls.clear();
        const float expected = effect->getIndexedParameterValueFromText (P::pMix, c.typed);
        // The qualified name calls the base class's setText whatever the label's own class
        // defines. The synchronous notification runs the listeners before the call returns, so the
        // checks can follow at once.
        label.juce::Label::setText (c.typed, juce::sendNotificationSync);
        if (c.applies)
        {
            EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pMix), expected);
            EXPECT_NE (effect->getIndexedParameter (P::pMix), 0.5f);
        }
        else
        {
            EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pMix), 0.5f);
            EXPECT_TRUE (host.take().empty());
            // Comparing the whole list shows both that one refresh was asked for and that no other
            // recorded call, such as an undo or a preset change, came with it.
            EXPECT_EQ (spy().calls, std::vector<std::string> { "updateEditor" });
            tick();
            EXPECT_EQ (label.getText(), shownBefore);
        }
    }
}

namespace
{
// A value that no unit of Quillane gives: the editor's range check alone keeps it out.
class OutOfRangeQuillane : public SpyQuillane
{
public:
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~OutOfRangeQuillane() override { stopFrameworkServices(); }

    // Gives 1.5 for "7" and -0.25 for "-7", one value past each end of the 0 to 1 range; other
    // text converts as usual.
    float getIndexedParameterValueFromText (int i, juce::String text) override
    {
        if (text == "7")
            return 1.5f;
        if (text == "-7")
            return -0.25f;
        return SpyQuillane::getIndexedParameterValueFromText (i, text);
    }
};
} // namespace

TEST_F (QuillaneEditorTest, TypedTextWhoseValueFallsOutsideTheRangeChangesNothing)
{
    // The fixture has already built a plain spy. It is replaced before the editor opens, because
    // the editor works on the effect it was opened with.
    replaceEffect (std::make_unique<OutOfRangeQuillane>(), 2, true);
    openEditor();
    for (const char* typed : { "7", "-7" })
    {
        SCOPED_TRACE (typed);
        effect->setParameterNotifyingHost (P::pGain, 0.3f);
        tick();
        const auto shown = panel().getLabel (QuillaneStereo::pGain).getText();
        host.take();
        spy().calls.clear();
        // Goes straight to the editor's entry point with the text, without passing through the
        // label.
        editor->setParameter (P::pGain, typed);
        EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pGain), 0.3f);
        EXPECT_TRUE (host.take().empty());
        EXPECT_EQ (spy().calls, std::vector<std::string> { "updateEditor" });
        tick();
        EXPECT_EQ (panel().getLabel (QuillaneStereo::pGain).getText(), shown);
    }
}

namespace
{
using Step = void (*) (char*, bool);
using Parse = void (*) (const char*, float*);

// Takes the music flag as a third argument, so it does not fit Step and has no row in the StepCase
// table. The FreqScale test calls it directly.
void incScale (char* t, bool large, bool music)
{
    IncScaleT (t, large, music);
}
void decScale (char* t, bool large, bool music)
{
    DecScaleT (t, large, music);
}

// The value the Part's converters give for one step of the current text.
float expectedStep (QuillaneStereo& e, int index, Step step, Parse parse, bool large)
{
    // Zero-filled and copied one byte short, so the text stays terminated even when strncpy cuts
    // it.
    char text[kDisplayTextSize] = {};
    std::strncpy (text, e.getIndexedParameterText (index).toRawUTF8(), sizeof (text) - 1);
    step (text, large);
    // Starts outside the 0 to 1 range: a parser that writes nothing gives -1, which cannot pass
    // for a stepped value.
    float v = -1.0f;
    parse (text, &v);
    return v;
}

// One parameter with the converters expected to step it. Threshold has two rows, because its
// converters depend on the mode.
struct StepCase
{
    const char* what;
    int index;
    Step up, down;
    Parse parse;
    float start;
    int mode = -1; // the mode to set first; -1: as it is
    // Counts from 0: the rows for Agitation 2 select generator 1.
    int generator = 0;
};
} // namespace

// Runs 17 rows, small and large, up and down: 68 steps. The expected value is worked out by
// stepping the parameter's displayed text and parsing it back, then compared with what the editor
// did.
TEST_F (QuillaneEditorTest, SteppingUsesEachParametersConvertersAndCommandMakesItLarge)
{
    openEditor();
    const StepCase cases[] = {
        { "InterSpeed", P::pInterSpeed, IncInterSpeed, DecInterSpeed, InterSpeedStrToFloat, 0.5f },
        { "Speed", P::pSpeed, IncSEch, DecSEch, SEchStrToFloat, 0.5f },
        { "Purity", P::pPurity, IncPerCent, DecPerCent, PerCentStrToFloat, 0.5f },
        { "Grain", P::pGrain, IncPerCent, DecPerCent, PerCentStrToFloat, 0.5f },
        { "Mix", P::pMix, IncPerCent, DecPerCent, PerCentStrToFloat, 0.5f },
        { "Gain", P::pGain, IncGainAC, DecGainAC, GainACStrToFloat, 0.5f },
        { "Freq Shift", P::pFreqShift, IncShift, DecShift, ShiftStrToFloat, 0.6f },
        { "Threshold, random", P::pThreshold, IncSEch, DecSEch, SEchStrToFloat, 0.5f, QuillaneStereo::random },
        { "Threshold, auto", P::pThreshold, IncThreshold, DecThreshold, ThresholdStrToFloat, 0.5f,
          QuillaneStereo::automatic },
        { "Agitation 1 Ampl", P::pAgitAmpl1, IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat, 0.5f },
        { "Agitation 2 Ampl", P::pAgitAmpl2, IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat, 0.5f, -1, 1 },
        { "Agitation 3 Ampl", P::pAgitAmpl3, IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat, 0.5f, -1, 2 },
        { "Agitation 4 Ampl", P::pAgitAmpl4, IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat, 0.5f, -1, 3 },
        { "Agitation 1 Speed", P::pAgitSpeed1, IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat, 0.5f },
        { "Agitation 2 Speed", P::pAgitSpeed2, IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat, 0.5f, -1,
          1 },
        { "Agitation 3 Speed", P::pAgitSpeed3, IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat, 0.5f, -1,
          2 },
        { "Agitation 4 Speed", P::pAgitSpeed4, IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat, 0.5f, -1,
          3 },
    };
    for (const auto& c : cases)
        for (const bool large : { false, true })
            for (const bool up : { true, false })
            {
                SCOPED_TRACE (std::string (c.what) + (large ? " large" : " small") + (up ? " up" : " down"));
                // Maps the mode's index to the 0 to 1 range, index 3 giving 1.0. A row with -1
                // sets nothing, so the rows after the automatic Threshold run in that mode.
                if (c.mode >= 0)
                    effect->setParameterNotifyingHost (P::pMode, (float) c.mode / 3.0f);
                effect->setSelectedAgitation (c.generator);
                // Each step starts from the same value, so a down step does not begin where the up
                // step ended.
                effect->setParameterNotifyingHost (c.index, c.start);
                const float before = effect->getIndexedParameter (c.index);
                // Must come before the editor's step, since it reads the effect's current text.
                const float expected = expectedStep (*effect, c.index, up ? c.up : c.down, c.parse, large);
                // IncrParametre and DecrParametre get the index alone, so the size of the step has
                // to come from the live modifier keys. They are released again before the checks.
                SyntheticMouse::setLiveModifiers (large ? SyntheticMouse::command : SyntheticMouse::none);
                if (up)
                    editor->IncrParametre (c.index);
                else
                    editor->DecrParametre (c.index);
                SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
                EXPECT_FLOAT_EQ (effect->getIndexedParameter (c.index), expected);
                // Without this, a converter that left the text as it was would agree with an
                // editor that did nothing.
                EXPECT_NE (effect->getIndexedParameter (c.index), before);
            }
}

// The same parameter, start and direction give two different results, so the mode alone makes the
// difference. Slot 0 holds the random mode's result, slot 1 the automatic one's.
TEST_F (QuillaneEditorTest, ThresholdStepsAsATimeInRandomModeAndAsARatioOtherwise)
{
    openEditor();
    float stepped[2] = {};
    for (const int mode : { (int) QuillaneStereo::random, (int) QuillaneStereo::automatic })
    {
        effect->setParameterNotifyingHost (P::pMode, (float) mode / 3.0f);
        effect->setParameterNotifyingHost (P::pThreshold, 0.5f);
        editor->IncrParametre (P::pThreshold);
        stepped[mode == QuillaneStereo::random ? 0 : 1] = effect->getIndexedParameter (P::pThreshold);
    }
    EXPECT_NE (stepped[0], stepped[1]);
}

TEST_F (QuillaneEditorTest, FreqScaleStepsBySemitonesWhileTheMusicScaleIsOn)
{
    openEditor();
    for (const bool music : { false, true })
        for (const bool large : { false, true })
            for (const bool up : { true, false })
            {
                SCOPED_TRACE (std::string (music ? "music" : "continuous") + (large ? " large" : " small") +
                              (up ? " up" : " down"));
                effect->setParameterNotifyingHost (P::pMusicScale, music ? 1.0f : 0.0f);
                // About 0.527, set again for each of the eight combinations so that steps do not
                // build on one another.
                effect->setParameterNotifyingHost (P::pFreqScale, 0.5f + 1.3f / 48.0f);
                char text[kDisplayTextSize] = {};
                std::strncpy (text, effect->getIndexedParameterText (P::pFreqScale).toRawUTF8(), sizeof (text) - 1);
                (up ? incScale : decScale) (text, large, music);
                // As in expectedStep, -1 shows up a parser that wrote nothing.
                float expected = -1.0f;
                ScaleTStrToFloat (text, &expected);
                SyntheticMouse::setLiveModifiers (large ? SyntheticMouse::command : SyntheticMouse::none);
                if (up)
                    editor->IncrParametre (P::pFreqScale);
                else
                    editor->DecrParametre (P::pFreqScale);
                SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
                EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pFreqScale), expected);
            }
}

TEST_F (QuillaneEditorTest, SyncedParameterStepsItsSyncValueAndLeavesTheTextAlone)
{
    openEditor();
    for (const int index : { (int) P::pSpeed, (int) P::pInterSpeed })
    {
        SCOPED_TRACE (index);
        // Both calls are asserted: on a parameter that is not synced, the step would not be the
        // one under test.
        ASSERT_TRUE (effect->GetSyncAble (index));
        ASSERT_TRUE (effect->SetSyncMode (index, true));
        for (const bool up : { true, false })
        {
            // Packs the pair into one number, 3 and 5 giving 3005, so a change in either part
            // shows. It is read again for each direction, because the down step starts from where
            // the up step ended.
            const int before = effect->GetSyncNombre (index) * 1000 + effect->GetSyncNote (index);
            if (up)
                editor->IncrParametre (index);
            else
                editor->DecrParametre (index);
            EXPECT_NE (effect->GetSyncNombre (index) * 1000 + effect->GetSyncNote (index), before) << up;
        }
    }
}

namespace
{
// The character stays 0 for keys told apart by their code alone, such as those of the number pad.
juce::KeyPress command (int code, juce::juce_wchar character = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys::commandModifier, character);
}
} // namespace

// Sends keys straight to the panel, so no window or focus is needed. The return value says whether
// the key was taken: scale keys are taken even at a limit, while undo and redo report whether the
// history had something to do.
TEST_F (QuillaneEditorTest, KeysStepTheScaleWithinItsLimitsAndUndoAndRedo)
{
    openEditor();
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_FLOAT_EQ (desktop.getGlobalScaleFactor(), 1.0f);

    // At 1.0 a step down changes nothing and the key is still taken.
    EXPECT_TRUE (panel().keyPressed (command ('-', '-')));
    EXPECT_FLOAT_EQ (desktop.getGlobalScaleFactor(), 1.0f);
    EXPECT_TRUE (panel().keyPressed (command ('+', '+')));
    EXPECT_NEAR (desktop.getGlobalScaleFactor(), 1.1f, 1e-5);
    EXPECT_TRUE (panel().keyPressed (command (juce::KeyPress::numberPadSubtract)));
    EXPECT_NEAR (desktop.getGlobalScaleFactor(), 1.0f, 1e-5);
    EXPECT_TRUE (panel().keyPressed (command (juce::KeyPress::numberPadAdd)));
    EXPECT_NEAR (desktop.getGlobalScaleFactor(), 1.1f, 1e-5);
    // The editor base's limits: its single-precision steps stop just past 4 and 1.
    for (int k = 0; k < 40; ++k)
        EXPECT_TRUE (panel().keyPressed (command ('+', '+')));
    // From 1.1 it takes 30 steps of 0.1 to get here, so the last ten of the 40 presses change
    // nothing. Going down from 4.1 to 0.9 takes 32.
    EXPECT_NEAR (desktop.getGlobalScaleFactor(), 4.1f, 1e-4);
    for (int k = 0; k < 40; ++k)
        EXPECT_TRUE (panel().keyPressed (command ('-', '-')));
    EXPECT_NEAR (desktop.getGlobalScaleFactor(), 0.9f, 1e-4);
    desktop.setGlobalScaleFactor (1.0f);

    // Command-Z and Command-Y answer what the history answers.
    EXPECT_FALSE (panel().keyPressed (command ('z', 'z')));
    // The begin and end calls make the change one gesture, which gives the history an entry to
    // undo.
    effect->beginParameterChangeGesture (P::pMix);
    effect->setParameterNotifyingHost (P::pMix, 0.2f);
    effect->endParameterChangeGesture (P::pMix);
    ASSERT_TRUE (effect->canUndo());
    spy().calls.clear();
    EXPECT_TRUE (panel().keyPressed (command ('Z', 'z')));
    EXPECT_TRUE (panel().keyPressed (command ('Y', 'y')));
    // Nothing is left to redo, so the key answers false. The spy records a call before passing it
    // on, which is why the list below still holds a second redo.
    EXPECT_FALSE (panel().keyPressed (command ('Y', 'y')));
    EXPECT_EQ (historyCalls(), (std::vector<std::string> { "undo", "redo", "redo" }));

    // Z and + without Command are left for others to handle, and so is Command with a letter that
    // has no use here.
    for (const auto& key : { juce::KeyPress ('z'), juce::KeyPress ('+'), command ('A', 'a'), juce::KeyPress ('q') })
        EXPECT_FALSE (panel().keyPressed (key)) << key.getTextDescription();
    EXPECT_TRUE (historyCalls().empty());
}

// The keyboard focus belongs to the X server that every test process shares.
class QuillaneEditorOnTheDesktop : public QuillaneEditorTest
{
};

// The suite has its own name, taken from the empty fixture class, so a test filter can pick it out
// and run it apart from others that want the focus.
TEST_F (QuillaneEditorOnTheDesktop, ThePanelTakesTheFocusWhenShownAndAfterAClickOnAChild)
{
    openEditor();
    EXPECT_TRUE (panel().getWantsKeyboardFocus());
    // No child takes the focus from the panel.
    for (auto* child : panel().getChildren())
    {
        // These two panels may want the focus; the text field added to one of them below relies on
        // taking it.
        if (child != &panel().getMidiPanel() && child != &panel().getOscPanel())
        {
            EXPECT_FALSE (child->getWantsKeyboardFocus()) << child->getName();
        }
    }

    editor->addToDesktop (0);
    editor->setVisible (true);
    // Focus arrives as a message from the window system, so the loop has to run before it can be
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    if (! editor->getPeer()->isFocused())
        GTEST_SKIP() << "the display gives the window no focus";
    // False means that focus held by a child does not count: the panel itself must have it.
    EXPECT_TRUE (panel().hasKeyboardFocus (false));

    juce::TextEditor other;
    panel().getMidiPanel().addAndMakeVisible (other);
    other.setBounds (0, 0, 20, 10);
    panel().getMidiPanel().setVisible (true);
    other.grabKeyboardFocus();
    // The panel must really have lost the focus here, or the last check would pass without the
    // click doing anything.
    ASSERT_FALSE (panel().hasKeyboardFocus (false));
    panel().getMidiPanel().removeChildComponent (&other);
    // The slider does not want the focus itself, so a click on it has to end with the focus on the
    // panel.
    SyntheticMouse::click (panel().getSlider (QuillaneStereo::pMix), 10.0f, 6.0f);
    EXPECT_TRUE (panel().hasKeyboardFocus (false));
}
} // namespace olv
