// Whole-value-set work asked for inside processBlock: it never waits there, and
// what cannot run at once is applied by the next step in the order asked.
#include "NuvoletTestRig.h"

#include "tests/support/WholeValueSetChecks.h"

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
    return StateWithValues (MakeNuvolet, { { Nuvolet::pNumberOfGrains, grains }, { Nuvolet::pDensity, density } });
}
} // namespace

TEST (NuvoletConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    const juce::MemoryBlock saved = StateWith (0.42f, 0.37f);
    auto fx = CallsInsideABlockRunAtTheNextStep (
        MakeNuvolet,
        [&] (Nuvolet& n)
        {
            n.setStateInformation (saved.getData(), (int) saved.getSize());
            n.setCurrentProgram (3);
            n.SetPreset (5, 1); // stores the sound of program 3 into it
            n.initPreset(); // then every preset back to the factory
            n.SetPreset (7, 1);
        },
        [] (Nuvolet& n)
        {
            EXPECT_EQ (n.getCurrentProgram(), 0);
            EXPECT_NE (n.getProgram (0).numGrains, 0.42f);
        });

    EXPECT_EQ (fx->getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (fx->getProgram (0).numGrains, 0.42f);
    EXPECT_EQ (fx->getProgram (3).presets[5].state, 2) << "reset after it was stored";
    EXPECT_EQ (fx->getProgram (3).presets[7].state, 1);
}

TEST (NuvoletConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.2f, 0.9f), StateWith (0.6f, 0.1f) };
    RaceRestoresAgainstABlock (MakeNuvolet, states, { 2, 0, 4 }, 24);
}
