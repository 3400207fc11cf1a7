// Whole-value-set work asked for inside processBlock: it never waits there, and
// what cannot run at once is applied by the next step in the order asked.
#include "quillane/effect/QuillaneStereo.h"

#include "tests/support/WholeValueSetHolder.h"
#include "tests/support/WholeValueSetRace.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<QuillaneStereo> MakeQuillane()
{
    return std::unique_ptr<QuillaneStereo> (QuillaneStereo::create());
}

juce::MemoryBlock StateWith (float purity, float grain)
{
    auto fx = MakeQuillane();
    fx->setIndexedParameter (QuillaneStereo::pPurity, purity);
    fx->setIndexedParameter (QuillaneStereo::pGrain, grain);
    juce::MemoryBlock block;
    fx->getStateInformation (block);
    return block;
}

juce::MemoryBlock Written (QuillaneStereo& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return block;
}

const QuillanePreset& LivePreset (QuillaneStereo& fx, int k)
{
    return *static_cast<const QuillanePreset*> (fx.getPresetPointer (k));
}
} // namespace

TEST (QuillaneConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    const juce::MemoryBlock saved = StateWith (0.8f, 0.3f);
    auto fx = MakeQuillane();
    const juce::MemoryBlock initial = Written (*fx);

    {
        WholeValueSetHolder holder (*fx);
        juce::MemoryBlock kept;
        EXPECT_TRUE (holder.returnsInsideBlock ([&] {
            fx->setStateInformation (saved.getData(), (int) saved.getSize());
            fx->SetPreset (5, 1);  // stores the restored sound
            fx->setCurrentProgram (0);
            fx->SetPreset (6, 2);
            fx->initPreset();
            fx->SetPreset (7, 1);
            fx->getStateInformation (kept);
            EXPECT_FALSE (fx->compareStateInformation (const_cast<void*> (saved.getData()), (int) saved.getSize()));
        }));
        EXPECT_NE (fx->getIndexedParameter (QuillaneStereo::pPurity), 0.8f);
        EXPECT_TRUE (kept == initial) << "inside the block: the state written last";
    }

    fx->interpolTask();  // the agitator's next step
    EXPECT_FLOAT_EQ (fx->getIndexedParameter (QuillaneStereo::pPurity), 0.8f);
    EXPECT_EQ (LivePreset (*fx, 5).state, 2) << "stored, then reset with every preset";
    EXPECT_EQ (LivePreset (*fx, 7).state, 1);
    EXPECT_FLOAT_EQ (LivePreset (*fx, 7).purity, 0.8f);

    auto direct = MakeQuillane();
    direct->setStateInformation (saved.getData(), (int) saved.getSize());
    direct->SetPreset (5, 1);
    direct->setCurrentProgram (0);
    direct->SetPreset (6, 2);
    direct->initPreset();
    direct->SetPreset (7, 1);
    EXPECT_TRUE (Written (*fx) == Written (*direct));
}

TEST (QuillaneConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.1f, 0.9f), StateWith (0.7f, 0.2f) };
    RaceRestoresAgainstABlock (MakeQuillane, states, { 0 }, 40);
}
