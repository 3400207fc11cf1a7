// Whole-value-set work asked for inside processBlock: it never waits there, and
// what cannot run at once is applied by the next step in the order asked.
#include "tests/support/WholeValueSetHolder.h"
#include "tests/support/WholeValueSetRace.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

using namespace TambrelTest;

namespace
{
juce::MemoryBlock StateWith (float feedback, float nr)
{
    auto t = MakeTambrel (3);
    t->setIndexedParameter (Tambrel::pFeedback, feedback);
    t->setIndexedParameter (Tambrel::pNr, nr);
    juce::MemoryBlock block;
    t->getStateInformation (block);
    return block;
}
} // namespace

TEST (TambrelConcurrency, RequestsFromInsideABlockRunAtTheNextStepInTheirOrder)
{
    const juce::MemoryBlock saved = StateWith (0.77f, 1.0f);
    auto t = MakeTambrel (3);
    const std::vector<uint8_t> initial = Bank (*t);

    {
        WholeValueSetHolder holder (*t);
        juce::MemoryBlock kept;
        EXPECT_TRUE (holder.returnsInsideBlock ([&] {
            t->setStateInformation (saved.getData(), (int) saved.getSize());
            t->setCurrentProgram (2);
            t->SetPreset (5, 1);  // stores the sound of program 2 into it
            t->SetPreset (6, 2);
            t->getStateInformation (kept);
            EXPECT_FALSE (t->compareStateInformation (const_cast<void*> (saved.getData()), (int) saved.getSize()));
        }));
        // Nothing has run yet; the state given inside the block is the last written.
        EXPECT_EQ (t->getCurrentProgram(), 0);
        EXPECT_NE (t->getProgram (0).feedback, 0.77f);
        EXPECT_EQ (std::vector<uint8_t> ((const uint8_t*) kept.getData(), (const uint8_t*) kept.getData() + kept.getSize()),
                   initial);
    }

    Step (*t, 50.0);  // the agitator's next step
    EXPECT_EQ (t->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (t->getProgram (0).feedback, 0.77f);
    EXPECT_EQ (t->getProgram (2).presets[5].state, 1);
    EXPECT_EQ (t->getProgram (0).presets[5].state, 2);
    EXPECT_EQ (t->getNDelay(), 14) << "program 2 is the factory sound";

    // The same calls made directly give the same state.
    auto direct = MakeTambrel (3);
    direct->setStateInformation (saved.getData(), (int) saved.getSize());
    direct->setCurrentProgram (2);
    direct->SetPreset (5, 1);
    direct->SetPreset (6, 2);
    EXPECT_EQ (Bank (*t), Bank (*direct));
}

TEST (TambrelConcurrency, AGlideStepInsideABlockSkipsWhileTheLockIsBusy)
{
    auto t = MakeTambrel (3);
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
        t->interpolTask();  // an offline step with the lock free
    }
    EXPECT_EQ (t->getAlfa(), 1.0f);
    EXPECT_EQ (t->getNDelay(), 24);
}

TEST (TambrelConcurrency, RestoresAndProgramChangesRaceABlockAskingForPresets)
{
    const std::vector<juce::MemoryBlock> states { StateWith (0.3f, 0.2f), StateWith (0.9f, 0.8f), StateWith (0.0f, 0.5f) };
    RaceRestoresAgainstABlock ([] { return MakeTambrel (3); }, states, { 1, 0, 4, 2 }, 60);
}
