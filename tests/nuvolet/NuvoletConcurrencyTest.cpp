// Whole-value-set work asked for inside processBlock: it never waits there, and
// what cannot run at once is applied by the next step in the order asked.
#include "NuvoletTestRig.h"

#include "tests/support/WholeValueSetHolder.h"
#include "tests/support/WholeValueSetRace.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<Nuvolet> MakeNuvolet()
{
    NuvoletRig rig (2, 2);
    return std::move (rig.effect);
}

juce::MemoryBlock StateWith (float grains, float density)
{
    auto fx = MakeNuvolet();
    fx->setIndexedParameter (Nuvolet::pNumberOfGrains, grains);
    fx->setIndexedParameter (Nuvolet::pDensity, density);
    juce::MemoryBlock block;
    fx->getStateInformation (block);
    return block;
}

juce::MemoryBlock Written (Nuvolet& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return block;
}
} // namespace

TEST (NuvoletConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    const juce::MemoryBlock saved = StateWith (0.42f, 0.37f);
    auto fx = MakeNuvolet();
    const juce::MemoryBlock initial = Written (*fx);

    {
        WholeValueSetHolder holder (*fx);
        juce::MemoryBlock kept;
        EXPECT_TRUE (holder.returnsInsideBlock ([&] {
            fx->setStateInformation (saved.getData(), (int) saved.getSize());
            fx->setCurrentProgram (3);
            fx->SetPreset (5, 1);  // stores the sound of program 3 into it
            fx->initPreset();      // then every preset back to the factory
            fx->SetPreset (7, 1);
            fx->getStateInformation (kept);
            EXPECT_FALSE (fx->compareStateInformation (const_cast<void*> (saved.getData()), (int) saved.getSize()));
        }));
        EXPECT_EQ (fx->getCurrentProgram(), 0);
        EXPECT_NE (fx->getProgram (0).numGrains, 0.42f);
        EXPECT_TRUE (kept == initial) << "inside the block: the state written last";
    }

    fx->interpolTask();  // the agitator's next step
    EXPECT_EQ (fx->getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (fx->getProgram (0).numGrains, 0.42f);
    EXPECT_EQ (fx->getProgram (3).presets[5].state, 2) << "reset after it was stored";
    EXPECT_EQ (fx->getProgram (3).presets[7].state, 1);

    auto direct = MakeNuvolet();
    direct->setStateInformation (saved.getData(), (int) saved.getSize());
    direct->setCurrentProgram (3);
    direct->SetPreset (5, 1);
    direct->initPreset();
    direct->SetPreset (7, 1);
    EXPECT_TRUE (Written (*fx) == Written (*direct));
}

TEST (NuvoletConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.2f, 0.9f), StateWith (0.6f, 0.1f) };
    RaceRestoresAgainstABlock (MakeNuvolet, states, { 2, 0, 4 }, 24);
}
