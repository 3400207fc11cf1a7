/*
 * Checks how the Tambrel editor moves a parameter by one step. The first tests go through the open
 * editor's IncrParametre and DecrParametre, with the modifier key set as live mouse state just
 * before the call. The later ones call ParameterStepping::step directly with converter families
 * made here, whose functions count their calls or fill the text buffer. In those, the result is
 * read back from the effect or from the shared counter, so the counter has to be zeroed before
 * each step.
 */
#include "tests/support/SyntheticMouse.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

#include "framework/NumericHelpers.h"
#include "tambrel/TambrelConverters.h"

#include <cstring>
#include <thread>

namespace olv
{
using P = Tambrel::Param;

namespace
{
// One step of every converter family, up and down, small and large.
struct StepCase
{
    int index;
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

// Starts each step from 0.5 again, so the four results of a case can be compared with each other
// and have room on both sides.
float afterStep (Tambrel& effect, TambrelEditor& editor, int index, bool up, bool large)
{
    effect.setParameterNotifyingHost (index, 0.5f);
    // The step methods take no modifier argument, so the key has to be live before the call.
    SyntheticMouse::setLiveModifiers (large ? SyntheticMouse::command : SyntheticMouse::none);
    if (up)
        editor.IncrParametre (index);
    else
        editor.DecrParametre (index);
    // Released before returning, or a later small step would run with command held.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
    return effect.getIndexedParameter (index);
}
} // namespace

TEST_F (TambrelEditorTest, SteppingMovesEachUnitOneTextStepAndCommandMakesItLarge)
{
    openEditor();
    for (const auto& c : stepCases)
    {
        // The comma expression sets 0.5 first and then reads back what the effect really holds,
        // which is the value the steps are measured from.
        const float start = (effect->setParameterNotifyingHost (c.index, 0.5f), effect->getIndexedParameter (c.index));
        const float smallUp = afterStep (*effect, *editor, c.index, true, false);
        const float largeUp = afterStep (*effect, *editor, c.index, true, true);
        const float smallDown = afterStep (*effect, *editor, c.index, false, false);
        const float largeDown = afterStep (*effect, *editor, c.index, false, true);
        EXPECT_GT (smallUp, start) << c.unit;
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
    // strncpy writes no terminator when the source fills the count, so the last byte is set by
    // hand.
    text[sizeof (text) - 1] = 0;
    // The expected text comes from the text shown before the step, so no tap count is fixed here.
    IncLoop (text, false);
    editor->IncrParametre (P::pNr);
    EXPECT_EQ (effect->getIndexedParameterText (P::pNr).trim(), juce::String (text).trim());
}

namespace
{
// Shared by the step and the parse function: zero means that neither ran.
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
    std::memset (text, '9', kDisplayTextSize - 1);
    text[kDisplayTextSize - 1] = 0;
}
// Turns the length it was given into a value: 0.25 for a full buffer, 0.75 for anything shorter.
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
    const ConverterFamily counting { countingStep, countingStep, countingParse };
    for (const bool up : { true, false })
    {
        // Packs both sync values into one number, so 3 and 2 give 3002 and a change in either
        // shows.
        const int before = effect->GetSyncNombre (P::pFirst) * 1000 + effect->GetSyncNote (P::pFirst);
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
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pMix), 0.25f);
}
} // namespace olv
