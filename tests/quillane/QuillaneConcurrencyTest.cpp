// Whole-value-set work asked for inside processBlock, or delivered by a host
// on its audio thread between blocks: it never waits there, and what cannot
// run at once is applied by the next step in the order asked.
#include "quillane/effect/QuillaneStereo.h"

#include "tests/support/WholeValueSetChecks.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// Asks for preset, program and state changes at moments when the effect cannot run them at once,
// then checks that the next step applied them in the order asked. The shared helpers of
// WholeValueSetChecks.h build the effect with MakeQuillane, issue the requests and hand the effect
// back for the final checks. The lambda given last to a helper looks at the effect while the
// requests are still waiting.
std::unique_ptr<QuillaneStereo> MakeQuillane()
{
    return std::unique_ptr<QuillaneStereo> (QuillaneStereo::create());
}

juce::MemoryBlock StateWith (float purity, float grain)
{
    return StateWithValues (MakeQuillane, { { QuillaneStereo::pPurity, purity }, { QuillaneStereo::pGrain, grain } });
}

const QuillanePreset& LivePreset (QuillaneStereo& fx, int k)
{
    return *static_cast<const QuillanePreset*> (fx.getPresetPointer (k));
}
} // namespace

TEST (QuillaneConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    // Prepared beforehand by a separate effect, so the block under test has just the restore
    // itself to ask for.
    const juce::MemoryBlock saved = StateWith (0.8f, 0.3f);
    auto fx = CallsInsideABlockRunAtTheNextStep (
        MakeQuillane,
        [&] (QuillaneStereo& q)
        {
            q.setStateInformation (saved.getData(), (int) saved.getSize());
            q.SetPreset (5, 1); // stores the restored sound
            q.setCurrentProgram (0);
            q.SetPreset (6, 2);
            q.initPreset();
            q.SetPreset (7, 1);
        },
        [] (QuillaneStereo& q) { EXPECT_NE (q.getIndexedParameter (QuillaneStereo::pPurity), 0.8f); });

    EXPECT_FLOAT_EQ (fx->getIndexedParameter (QuillaneStereo::pPurity), 0.8f);
    // The order shows in the states: preset 5 was stored before initPreset and ends at 2, while
    // preset 7 was stored after it and keeps its 1 along with the restored purity of 0.8.
    EXPECT_EQ (LivePreset (*fx, 5).state, 2) << "stored, then reset with every preset";
    EXPECT_EQ (LivePreset (*fx, 7).state, 1);
    EXPECT_FLOAT_EQ (LivePreset (*fx, 7).purity, 0.8f);
}

TEST (QuillaneConcurrency, ChangesTheHostDeliversBetweenBlocksNeverWaitAndRunAtTheNextStep)
{
    auto fx = HostDeliveriesRunAtTheNextStep (
        MakeQuillane,
        [] (QuillaneStereo& q)
        {
            q.setCurrentProgram (0);
            HostSetsValue (q, QuillaneStereo::pSuperSlider, 0.6f);
            // Sixteen presets spread over 0 to 1 put preset index 2 at 2/15, which is the
            // interpolation target expected after the step.
            HostSetsValue (q, QuillaneStereo::pPreset, 2.0f / 15.0f);
        },
        [] (QuillaneStereo& q) { EXPECT_NE (q.interpolationTarget.load(), 2); });

    EXPECT_EQ (fx->interpolationTarget.load(), 2);
}

TEST (QuillaneConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    // The two states differ clearly in purity and grain, so restoring one after the other is a
    // real change of values.
    const std::vector<juce::MemoryBlock> states { StateWith (0.1f, 0.9f), StateWith (0.7f, 0.2f) };
    RaceRestoresAgainstABlock (MakeQuillane, states, { 0 }, 40);
}
} // namespace olv
