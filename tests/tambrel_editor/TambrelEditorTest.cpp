/*
 * Checks an open Tambrel editor from the host's side: the size it opens at and stores, its resizer
 * and limits, the highlight colours, and single steps of its parameters. Sizes make a round trip
 * through the effect, which hands the stored one to a new editor and takes the editor's size back.
 * The stepping tests read their results from the effect, and use live modifier keys or converter
 * families made here. The desktop scale and the modifier keys are global, so the tests that change
 * them also put them back.
 */
#include "tests/support/SyntheticMouse.h"
#include "tests/tambrel_editor/TambrelEditorFixture.h"

#include "framework/NumericHelpers.h"
#include "tambrel/TambrelConverters.h"

#include <cstring>
#include <thread>

namespace olv
{
using P = Tambrel::Param;

// Each case goes through a whole cycle of store, open, check and close, so the next editor is
// built from the newly stored size.
TEST_F (TambrelEditorTest, OpensAtTheStoredSizeRaisedToTheNaturalOneAndStoresItBack)
{
    struct Case
    {
        int64_t storedWidth, storedHeight;
        int width, height;
    };
    // Width and height are not treated alike. A width of 4001 brings back the natural 550 x 380
    // and drops the stored 500 too, while a height of 1000000 is cut to 4000 and its width of 600
    // stays. Values below the natural size are raised one by one: 500 x 400 opens at 550 x 400.
    const Case cases[] = {
        { 0, 0, 550, 380 },     { 4001, 500, 550, 380 },     { 600, 300, 600, 380 },
        { 500, 400, 550, 400 }, { 600, 1000000, 600, 4000 },
    };
    for (const auto& c : cases)
    {
        effect->setEditorSize (c.storedWidth, c.storedHeight);
        openEditor();
        EXPECT_EQ (editor->getWidth(), c.width) << c.storedWidth << " x " << c.storedHeight;
        EXPECT_EQ (editor->getHeight(), c.height) << c.storedWidth << " x " << c.storedHeight;
        EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        // Opening already writes the corrected size back, so 600 x 300 is stored as 600 x 380 from
        // here on.
        EXPECT_EQ (effect->getEditorSize().width, c.width);
        EXPECT_EQ (effect->getEditorSize().height, c.height);
        closeEditor();
    }
}

TEST_F (TambrelEditorTest, ResizerConstrainerAndScaledStoredSize)
{
    openEditor();
    ASSERT_NE (editor->getResizer(), nullptr);
    // A 12 pixel square in the bottom right corner: 550 - 12 = 538 and 380 - 12 = 368.
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (538, 368, 12, 12));
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 550);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 380);
    EXPECT_TRUE (editor->isResizable());
    // The qualified call reaches the JUCE base class, through which a host reads the limits; both
    // must give the same object.
    EXPECT_EQ (editor->juce::AudioProcessorEditor::getConstrainer(), editor->getConstrainer());
    editor->setSize (700, 500);
    // The resizer follows the corner: 700 - 12 = 688 and 500 - 12 = 488.
    EXPECT_EQ (editor->getResizer()->getPosition(), juce::Point<int> (688, 488));
    closeEditor();

    // The size is stored unscaled.
    juce::Desktop::getInstance().setGlobalScaleFactor (2.0f);
    openEditor();
    // At scale 2, a size of 1100 x 760 is stored as 550 x 380.
    editor->setSize (1100, 760);
    // The factor belongs to the whole desktop, so it is put back before anything else runs.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    EXPECT_EQ (effect->getEditorSize().width, 550);
    EXPECT_EQ (effect->getEditorSize().height, 380);
    closeEditor();

    // Set while no editor is open, as the choice to leave out the resizer shows in the next editor
    // opened. The panel still has to follow a size set from outside.
    effect->setAs (true);
    openEditor();
    EXPECT_EQ (editor->getResizer(), nullptr);
    editor->setSize (600, 400);
    EXPECT_EQ (panel().getWidth(), 600);
}

TEST_F (TambrelEditorTest, HostHighlightColoursMapOntoTheKitsIndexes)
{
    openEditor();
    auto& label = panel().getRowLabel (0); // gain, 4
    // The colour asked for, then the one shown. Only exact matches are mapped: 0xFF0000FE is one
    // step away from blue and falls back to red, as orange does.
    const std::pair<juce::Colour, juce::Colour> cases[] = {
        { juce::Colours::red, juce::Colours::red },          { juce::Colours::blue, juce::Colours::cornflowerblue },
        { juce::Colours::green, juce::Colours::lightgreen }, { juce::Colours::yellow, juce::Colours::yellow },
        { juce::Colours::orange, juce::Colours::red },       { juce::Colour (0xFF0000FE), juce::Colours::red },
    };
    for (const auto& [asked, shown] : cases)
    {
        editor->setControlHighlight ({ P::pGain, true, asked });
        // Start values that differ from the expected ones, so a call that writes nothing cannot
        // pass.
        short on = 0, colour = -1;
        label.GetControlHighliteInfo (&on, &colour);
        EXPECT_EQ (on, 1);
        EXPECT_EQ (ControlHighlight::colourOfIndex (colour), shown) << asked.toString();
        editor->setControlHighlight ({ P::pGain, false, asked });
        label.GetControlHighliteInfo (&on, &colour);
        EXPECT_EQ (on, 0);
    }
}

namespace
{
// One step of every converter family, up and down, small and large.
struct StepCase
{
    int index;
    // Names the case in a failure message and takes no part in the step.
    const char* unit;
};
const StepCase stepCases[] = {
    { P::pInterSpeed, "interpolation speed" },
    { P::pMix, "percent" },
    { P::pGain, "gain" },
    { P::pFirst, "delay time" },
    { P::pNr, "tap count" },
    { P::pAmpDistribution, "distribution" },
    { P::pRandom, "random depth" },
    { P::pVariationRate, "rate" },
    { P::pAgitAmpl3, "agitation amplitude" },
    { P::pAgitSpeed4, "agitation speed" },
};

// Puts the parameter at 0.5, takes one step through the editor and returns where it ended. Nothing
// carries over from one call to the next.
float afterStep (Tambrel& effect, TambrelEditor& editor, int index, bool up, bool large)
{
    effect.setParameterNotifyingHost (index, 0.5f);
    SyntheticMouse::setLiveModifiers (large ? SyntheticMouse::command : SyntheticMouse::none);
    if (up)
        editor.IncrParametre (index);
    else
        editor.DecrParametre (index);
    // Cleared here so that the key is held for this one step alone.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
    return effect.getIndexedParameter (index);
}
} // namespace

TEST_F (TambrelEditorTest, SteppingMovesEachUnitOneTextStepAndCommandMakesItLarge)
{
    openEditor();
    for (const auto& c : stepCases)
    {
        // Sets and then reads in one expression; the value read back is the reference, in case the
        // effect does not hold exactly 0.5.
        const float start = (effect->setParameterNotifyingHost (c.index, 0.5f), effect->getIndexedParameter (c.index));
        const float smallUp = afterStep (*effect, *editor, c.index, true, false);
        const float largeUp = afterStep (*effect, *editor, c.index, true, true);
        const float smallDown = afterStep (*effect, *editor, c.index, false, false);
        const float largeDown = afterStep (*effect, *editor, c.index, false, true);
        EXPECT_GT (smallUp, start) << c.unit;
        // With the checks around it this orders all five values: large down, small down, start,
        // small up, large up.
        EXPECT_GT (largeUp, smallUp) << c.unit;
        EXPECT_LT (smallDown, start) << c.unit;
        EXPECT_LT (largeDown, smallDown) << c.unit;
    }
}

TEST_F (TambrelEditorTest, SteppingTapCountWritesTheNextCount)
{
    openEditor();
    effect->setParameterNotifyingHost (P::pNr, 0.5f);
    char text[kDisplayTextSize];
    std::strncpy (text, effect->getIndexedParameterText (P::pNr).toRawUTF8(), sizeof (text) - 1);
    text[sizeof (text) - 1] = 0;
    // Applies the tap count's text step to a copy of the displayed text, which the editor's own
    // step must then match.
    IncLoop (text, false);
    editor->IncrParametre (P::pNr);
    // Trimmed on both sides, so padding in the display text does not matter.
    EXPECT_EQ (effect->getIndexedParameterText (P::pNr).trim(), juce::String (text).trim());
}

TEST_F (TambrelEditorTest, IndexesWithoutAUnitDoNotStep)
{
    openEditor();
    std::vector<int> indexes { P::pPreset, P::pSuperSlider, P::pLoadSpeed };
    for (int i = P::pAgitation; i <= P::pMixAgit; ++i)
        indexes.push_back (i);
    for (int i : indexes)
    {
        const float before = effect->getIndexedParameter (i);
        // Empties the host's record, so the check below sees only what the two steps caused.
        host.take();
        editor->IncrParametre (i);
        editor->DecrParametre (i);
        EXPECT_EQ (effect->getIndexedParameter (i), before) << i;
        // A step up and a step down could cancel out in the value, but the host would still have
        // been told of them.
        EXPECT_TRUE (host.take().empty()) << i;
    }
    // Indexes outside the parameter range: the calls just have to return.
    editor->IncrParametre (-1);
    editor->IncrParametre (99);
}

namespace
{
int textCalls = 0;
void countingStep (char*, bool)
{
    ++textCalls;
}
void countingParse (const char*, float* v)
{
    ++textCalls;
    *v = 0.0f;
}
// A converter whose text grows to the whole display buffer.
void growingStep (char* text, bool)
{
    // Uses every byte of the buffer: kDisplayTextSize - 1 characters and the terminator.
    std::memset (text, '9', kDisplayTextSize - 1);
    text[kDisplayTextSize - 1] = 0;
}
void readingParse (const char* text, float* v)
{
    *v = std::strlen (text) == (size_t) kDisplayTextSize - 1 ? 0.25f : 0.75f;
}
} // namespace

TEST_F (TambrelEditorTest, SyncedParameterStepsItsSyncValueAndNoConverter)
{
    openEditor();
    ASSERT_TRUE (effect->GetSyncAble (P::pFirst));
    ASSERT_TRUE (effect->SetSyncMode (P::pFirst, true));
    // The same function fills both step slots, so a call is counted whichever one is picked.
    const ConverterFamily counting { countingStep, countingStep, countingParse };
    for (const bool up : { true, false })
    {
        const int before = effect->GetSyncNombre (P::pFirst) * 1000 + effect->GetSyncNote (P::pFirst);
        // Zeroed in each pass, so both directions are checked on their own.
        textCalls = 0;
        ParameterStepping::step (*effect, P::pFirst, up, &counting);
        EXPECT_EQ (textCalls, 0);
        EXPECT_NE (effect->GetSyncNombre (P::pFirst) * 1000 + effect->GetSyncNote (P::pFirst), before) << up;
    }
}

TEST_F (TambrelEditorTest, TextThatGrowsWhileSteppedStaysInsideTheBuffer)
{
    openEditor();
    const ConverterFamily growing { growingStep, growingStep, readingParse };
    ParameterStepping::step (*effect, P::pMix, true, &growing);
    // 0.25 comes from readingParse only when the full-length text reached it uncut.
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pMix), 0.25f);
}
} // namespace olv
