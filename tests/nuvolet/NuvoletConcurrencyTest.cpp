// Whole-value-set work asked for inside processBlock, or delivered by a host
// on its audio thread between blocks: it never waits there, and what cannot
// run at once is applied by the next step in the order asked.
#include "NuvoletTestRig.h"

#include "tests/support/WholeValueSetChecks.h"

#include <gtest/gtest.h>

#include <thread>

namespace olv
{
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

TEST (NuvoletConcurrency, ChangesTheHostDeliversBetweenBlocksNeverWaitAndRunAtTheNextStep)
{
    auto fx = HostDeliveriesRunAtTheNextStep (
        MakeNuvolet,
        [] (Nuvolet& n)
        {
            // A value lands at once, in the program of the moment: the program
            // change comes last so that both processors store it in the same one.
            HostSetsValue (n, Nuvolet::pSuperSlider, 0.6f);
            HostSetsValue (n, Nuvolet::pPreset, 4.0f / 15.0f);
            n.setCurrentProgram (3);
        },
        [] (Nuvolet& n)
        {
            EXPECT_EQ (n.getCurrentProgram(), 0);
            EXPECT_NE (n.interpolationTarget.load(), 4);
        });

    EXPECT_EQ (fx->getCurrentProgram(), 3);
    EXPECT_EQ (fx->interpolationTarget.load(), 4);
}

// The layout bank takes a lock, which a host's thread never waits for: the
// layout it delivers is applied by the next step.
TEST (NuvoletConcurrency, ALayoutTheHostDeliversBetweenBlocksIsAppliedAtTheNextStep)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    ASSERT_NE (fx.getSpeakersManager().readCurrent()->count, 4);

    std::thread host ([&] { HostSetsValue (fx, Nuvolet::pSpeakersLayout, IndexPopupToFloat (2, 32)); });
    host.join();
    EXPECT_NE (fx.getSpeakersManager().readCurrent()->count, 4) << "the host's thread took the bank's lock";
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpeakersLayout), IndexPopupToFloat (2, 32));

    fx.threadCallback(); // the next agitator step
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 4);
    EXPECT_EQ (fx.getPanner().getNumSpeakers(), 4);
}

TEST (NuvoletConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.2f, 0.9f), StateWith (0.6f, 0.1f) };
    RaceRestoresAgainstABlock (MakeNuvolet, states, { 2, 0, 4 }, 24);
}
} // namespace olv
