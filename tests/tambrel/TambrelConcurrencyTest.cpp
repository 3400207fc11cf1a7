// Whole-value-set work asked for inside processBlock, or delivered by a host
// on its audio thread between blocks: it never waits there, and what cannot
// run at once is applied by the next step in the order asked.
#include "tests/support/WholeValueSetChecks.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

namespace olv
{
using namespace TambrelTest;

namespace
{
std::unique_ptr<Tambrel> MakeTambrel3()
{
    return MakeTambrel (3);
}

juce::MemoryBlock StateWith (float feedback, float nr)
{
    return StateWithValues (MakeTambrel3, { { Tambrel::pFeedback, feedback }, { Tambrel::pNr, nr } });
}
} // namespace

TEST (TambrelConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    const juce::MemoryBlock saved = StateWith (0.77f, 1.0f);
    auto t = CallsInsideABlockRunAtTheNextStep (
        MakeTambrel3,
        [&] (Tambrel& fx)
        {
            fx.setStateInformation (saved.getData(), (int) saved.getSize());
            fx.setCurrentProgram (2);
            fx.SetPreset (5, 1); // stores the sound of program 2 into it
            fx.SetPreset (6, 2);
        },
        [] (Tambrel& fx)
        {
            EXPECT_EQ (fx.getCurrentProgram(), 0);
            EXPECT_NE (fx.getProgram (0).feedback, 0.77f);
        });

    EXPECT_EQ (t->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (t->getProgram (0).feedback, 0.77f);
    EXPECT_EQ (t->getProgram (2).presets[5].state, 1);
    EXPECT_EQ (t->getProgram (0).presets[5].state, 2);
    EXPECT_EQ (t->getNDelay(), 14) << "program 2 is the factory sound";
}

TEST (TambrelConcurrency, ChangesTheHostDeliversBetweenBlocksNeverWaitAndRunAtTheNextStep)
{
    auto t = HostDeliveriesRunAtTheNextStep (
        MakeTambrel3,
        [] (Tambrel& fx)
        {
            // A value lands at once, in the program of the moment: the program
            // change comes last so that both processors store it in the same one.
            HostSetsValue (fx, Tambrel::pSuperSlider, 0.6f);
            HostSetsValue (fx, Tambrel::pPreset, 3.0f / 15.0f);
            fx.setCurrentProgram (2);
        },
        [] (Tambrel& fx)
        {
            EXPECT_EQ (fx.getCurrentProgram(), 0);
            EXPECT_NE (fx.interpolationTarget.load(), 3);
        });

    EXPECT_EQ (t->getCurrentProgram(), 2);
    EXPECT_EQ (t->interpolationTarget.load(), 3);
}

TEST (TambrelConcurrency, AGlideStepInsideABlockSkipsWhileTheLockIsBusy)
{
    auto t = MakeTambrel3();
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (1, 0);
    fakeMilliseconds.store (fakeMilliseconds.load() + 100.0);
    {
        WholeValueSetHolder holder (*t);
        EXPECT_TRUE (holder.returnsInsideBlock ([&] { t->interpolTask(); }));
        EXPECT_EQ (t->getAlfa(), 0.0f);
    }
    {
        const MyEffect::AudioThreadScope block (*t);
        t->interpolTask(); // an offline step with the lock free
    }
    EXPECT_EQ (t->getAlfa(), 1.0f);
    EXPECT_EQ (t->getNDelay(), 24);
}

TEST (TambrelConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.3f, 0.2f), StateWith (0.9f, 0.8f),
                                                  StateWith (0.0f, 0.5f) };
    RaceRestoresAgainstABlock (MakeTambrel3, states, { 1, 0, 4, 2 }, 60);
}
} // namespace olv
