/*
 * Checks the editor as a whole: its size and corner, the highlights a host asks for, the steps of
 * its value labels and what its timer tick brings to the panel. Most tests drive the effect or the
 * editor directly and then read the other side, since a size or a parameter has to agree on both.
 * Timer callbacks are called by hand, so that the tests need not wait for a tick. What reaches the
 * host is read from the fixture's log, which has to be emptied just before the action under test.
 */
#include "framework/ValueConverters.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/SyntheticMouse.h"

#include <cstring>

namespace olv
{
TEST_F (NuvoletEditorTest, StoredSizesAreCheckedAndWrittenBack)
{
    struct Case
    {
        int storedW, storedH, w, h;
    };
    // A side below the base size of 561 x 600 is raised on its own: 900 x 500 opens as 900 x 600.
    // A width of 4001 drops the whole stored size, its valid height of 700 included.
    const Case cases[] = {
        { 0, 0, 561, 600 },     { 4001, 700, 561, 600 },    { 300, 300, 561, 600 }, { 900, 500, 900, 600 },
        { 800, 700, 800, 700 }, { 1000, 5000, 1000, 4000 }, // the height is capped like the width
    };
    for (const auto& c : cases)
    {
        // JUCE hands back an editor that is still active, so the old one has to be gone before
        // open() asks for a new one that reads the stored size.
        editor.reset();
        effect().setEditorSize (c.storedW, c.storedH);
        open();
        EXPECT_EQ (editor->getWidth(), c.w) << c.storedW << " x " << c.storedH;
        EXPECT_EQ (editor->getHeight(), c.h) << c.storedW << " x " << c.storedH;
        EXPECT_EQ (effect().getEditorSize().width, c.w);
        EXPECT_EQ (effect().getEditorSize().height, c.h);
    }
}

TEST_F (NuvoletEditorTest, TheCornerResizesUnderTheConstrainerAndEveryResizeIsStored)
{
    ASSERT_NE (editor->getResizer(), nullptr);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->juce::AudioProcessorEditor::getConstrainer(), editor->getConstrainer());
    // The resizer is a square of 12 in the bottom right corner: 561 - 12 = 549 and 600 - 12 = 588.
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (549, 588, 12, 12));

    juce::Rectangle<int> asked (0, 0, 300, 300), old = editor->getBounds(), limits (0, 0, 5000, 5000);
    // The last two flags say that the bottom and the right edge are being dragged, as the corner
    // does. The 300 x 300 asked for is raised to the smallest size.
    editor->getConstrainer()->checkBounds (asked, old, limits, false, false, true, true);
    EXPECT_EQ (asked.getWidth(), 561);
    EXPECT_EQ (asked.getHeight(), 600);

    editor->setSize (800, 700);
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (788, 688, 12, 12));
    EXPECT_EQ (effect().getEditorSize().width, 800);
    EXPECT_EQ (effect().getEditorSize().height, 700);
}

TEST_F (NuvoletEditorTest, AStateRestoredLaterReachesTheEditorAtItsNextTick)
{
    effect().restoreEditorSize (700, 650);
    // The effect's tick hands the restored size to the open editor, not restoreEditorSize itself.
    effect().timerCallback();
    EXPECT_EQ (editor->getWidth(), 700);
    EXPECT_EQ (editor->getHeight(), 650);
}

TEST_F (NuvoletEditorTest, HostColoursMapToHighlightIndices)
{
    EXPECT_EQ (NuvoletEditor::highlightIndexOf (juce::Colours::red), 0);
    EXPECT_EQ (NuvoletEditor::highlightIndexOf (juce::Colours::blue), 1);
    EXPECT_EQ (NuvoletEditor::highlightIndexOf (juce::Colours::green), 2);
    EXPECT_EQ (NuvoletEditor::highlightIndexOf (juce::Colours::yellow), 3);
    // A colour without an index of its own falls back to 0, the index of red.
    EXPECT_EQ (NuvoletEditor::highlightIndexOf (juce::Colours::orange), 0);

    // One call has to reach both controls of the parameter, the slider and the value label.
    editor->setControlHighlight ({ Nuvolet::pGain, true, juce::Colours::green });
    short on = 0, colour = 0;
    panel().getSlider (Nuvolet::pGain)->GetControlHighliteInfo (&on, &colour);
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 2);
    panel().getValueLabel (Nuvolet::pGain)->GetControlHighliteInfo (&on, &colour);
    EXPECT_EQ (colour, 2);
}

TEST_F (NuvoletEditorTest, StepsGoThroughEachParametersConverter)
{
    // Gain with the large step: the converter's own result.
    effect().setParameterNotifyingHost (Nuvolet::pGain, 0.5f);
    // A step works on the displayed text: print the value, step the text, parse it back. The
    // buffer starts out zeroed and the copy leaves its last byte alone, so the text is always
    // terminated.
    char text[kDisplayTextSize] {};
    std::strncpy (text, effect().getIndexedParameterText (Nuvolet::pGain).toRawUTF8(), sizeof (text) - 1);
    IncGain24 (text, true);
    float expected = 0.0f;
    Gain24StrToFloat (text, &expected);
    // The command key selects the large step, the true given to IncGain24 above. The modifiers are
    // shared by whatever reads them, so they are put back right after the step.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::command);
    editor->IncrParametre (Nuvolet::pGain);
    SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (Nuvolet::pGain), expected);
    // Guards the comparison above, which would also hold if neither side had moved.
    EXPECT_GT (expected, 0.5f);

    // No converter: nothing changes, nobody is told.
    const float before = effect().getIndexedParameter (Nuvolet::pLeftRight);
    log.take();
    editor->IncrParametre (Nuvolet::pLeftRight);
    editor->DecrParametre (Nuvolet::pSpeakersLayout);
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (Nuvolet::pLeftRight), before);
    EXPECT_TRUE (log.take().empty());

    // Down then up comes back for a percent parameter.
    effect().setParameterNotifyingHost (Nuvolet::pMix, 0.5f);
    editor->DecrParametre (Nuvolet::pMix);
    EXPECT_LT (effect().getIndexedParameter (Nuvolet::pMix), 0.5f);
    editor->IncrParametre (Nuvolet::pMix);
    // A tolerance, because the value went through its rounded text twice.
    EXPECT_NEAR (effect().getIndexedParameter (Nuvolet::pMix), 0.5f, 1.0e-4f);
}

TEST_F (NuvoletEditorTest, ASyncedParameterStepsItsSyncValue)
{
    ASSERT_TRUE (effect().SetSyncMode (Nuvolet::pDuration, true));
    const auto textBefore = effect().getIndexedParameterText (Nuvolet::pDuration);
    const int noteBefore = effect().GetSyncNote (Nuvolet::pDuration),
              countBefore = effect().GetSyncNombre (Nuvolet::pDuration);
    editor->IncrParametre (Nuvolet::pDuration);
    // A step may change the note, the count or both, so a change in either is enough.
    EXPECT_TRUE (effect().GetSyncNote (Nuvolet::pDuration) != noteBefore ||
                 effect().GetSyncNombre (Nuvolet::pDuration) != countBefore);
}

TEST_F (NuvoletEditorTest, TheTickMovesTheSpaceViewCursorToParametersSevenAndEight)
{
    effect().setParameterNotifyingHost (Nuvolet::pLeftRight, 0.25f);
    effect().setParameterNotifyingHost (Nuvolet::pBackFront, 0.75f);
    editor->timerCallback();
    const auto cursor = panel().getSpaceView().getCursor();
    // At the opening size the view measures 469 x 316. Its y runs downwards, so 0.75 becomes 316 *
    // (1 - 0.75) = 79.
    EXPECT_FLOAT_EQ (cursor.x, 469.0f * 0.25f);
    EXPECT_FLOAT_EQ (cursor.y, 316.0f * 0.25f);
}

TEST_F (NuvoletEditorTest, OpenLayoutEditorClicksEditLayoutWhilePressed)
{
    ClickProbe probe;
    panel().getEditLayoutButton().addListener (&probe);
    effect().openLayoutEditor();
    // The click comes through the message loop. If the wait runs out, the count below fails.
    pumpMessagesUntil ([&] { return probe.clicks > 0; });
    EXPECT_EQ (probe.clicks, 1);
    EXPECT_TRUE (probe.downAtClick);
    // The probe lives on this test's stack and the button outlives it, so it has to be taken off
    // the list.
    panel().getEditLayoutButton().removeListener (&probe);
}
} // namespace olv
