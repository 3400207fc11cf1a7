/*
 * Runs audio blocks through a Tambrel and checks the result: channel layouts, split blocks,
 * bypass, routing, allocations, agitation and taps that join late. A test builds its own effect
 * with MakeTambrel, sets parameters, fills a buffer with FillSine and hands it to processBlock.
 * That call overwrites the buffer in place, so a test that needs the dry input reads or copies it
 * beforehand. Longer signals are fed as consecutive blocks with a running start position, which
 * keeps the sine continuous from one block to the next.
 */
#include "tests/tambrel/TambrelTestSupport.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace olv
{
using namespace TambrelTest;

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout Layout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// The signal goes to channel 0 only, as the effect takes mono, and the other channels are cleared
// so that the output of the block before is not left in them. The phase depends on start + i
// alone: sample 2048 of a block started at 0 equals sample 0 of one started at 2048, bit for bit.
void FillSine (juce::AudioBuffer<float>& buffer, int start)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.03f * (float) (start + i)));
    for (int c = 1; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

bool Finite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}
} // namespace

// The input must be mono and the output mono or stereo. A disabled bus on either side is refused,
// and so is a 5.1 output.
TEST (TambrelProcess, LayoutCheckAcceptsMonoInOnly)
{
    auto t = MakeTambrel();
    struct Case
    {
        Set in, out;
        bool ok;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },           { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), false },      { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },    { Set::mono(), Set::disabled(), false },
        { Set::mono(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (t->checkBusesLayoutSupported (Layout (c.in, c.out)), c.ok)
            << c.in.getDescription() << " / " << c.out.getDescription();
}

TEST (TambrelProcess, PrepareSetsTheFrameworkRate)
{
    auto t = MakeTambrel();
    // 16000 and 22000 end up as 44100, while 48000 and 96000 pass unchanged. With 48000 between
    // the two low rates, a fallback that merely kept the rate of the call before would fail.
    for (const auto& [rate, expected] :
         { std::pair { 16000.0, 44100.0f }, { 48000.0, 48000.0f }, { 22000.0, 44100.0f }, { 96000.0, 96000.0f } })
    {
        t->prepareToPlay (rate, 256);
        EXPECT_EQ (GetUtilSampleRate(), expected) << rate;
    }
    t->prepareToPlay (44100.0, 512);
    EXPECT_EQ (t->numInputs.load(), 1);
    EXPECT_EQ (t->numOutputs.load(), 2);
}

// Both effects get the same seed and parameters, and 4096 samples in one call must equal two calls
// of 2048. The comparison is exact, so state carried over a block edge, or random draws made in
// another order, show up at once.
TEST (TambrelProcess, ALongBlockIsTheSameAsItsPieces)
{
    auto whole = MakeTambrel (11);
    auto pieces = MakeTambrel (11);
    juce::MidiBuffer midi;
    for (auto* t : { whole.get(), pieces.get() })
    {
        t->setIndexedParameter (Tambrel::pRandom, 0.4f); // random re-draws
        t->setIndexedParameter (Tambrel::pFeedback, 0.5f);
    }

    juce::AudioBuffer<float> big (2, 4096), a (2, 2048), b (2, 2048);
    for (int round = 0; round < 4; ++round)
    {
        SeedRand (100 + (uint32_t) round);
        FillSine (big, round * 4096);
        whole->processBlock (big, midi);

        // SeedRand is a free function that both effects depend on, so the sequence is restarted
        // before the pieces. Otherwise they would continue with the numbers that follow the whole
        // block's draws.
        SeedRand (100 + (uint32_t) round);
        FillSine (a, round * 4096);
        FillSine (b, round * 4096 + 2048);
        pieces->processBlock (a, midi);
        pieces->processBlock (b, midi);

        ASSERT_TRUE (Finite (big));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 2048; ++i)
            {
                // A fatal assertion, because after the first differing sample the feedback would
                // make thousands more differ.
                ASSERT_EQ (big.getSample (c, i), a.getSample (c, i)) << round << " " << c << " " << i;
                ASSERT_EQ (big.getSample (c, 2048 + i), b.getSample (c, i)) << round << " " << c << " " << i;
            }
    }
}

TEST (TambrelProcess, BypassFadesToTheDryInput)
{
    auto t = MakeTambrel();
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 40; ++block)
    {
        FillSine (buffer, block * 512);
        t->processBlock (buffer, midi);
    }
    // Fully wet by now: the output is not the input.
    FillSine (buffer, 40 * 512);
    // Taken before the call, since processBlock replaces the input with the output.
    const float dry = buffer.getSample (0, 100);
    t->processBlock (buffer, midi);
    EXPECT_GT (std::fabs (buffer.getSample (0, 100) - dry), 0.01f);

    double error = 0.0;
    // A hundred bypassed blocks, 51200 samples, leave time for the fade, and only the last one is
    // measured. Both output channels are compared with input channel 0, because the mono input
    // feeds both sides.
    for (int block = 41; block < 141; ++block)
    {
        FillSine (buffer, block * 512);
        juce::AudioBuffer<float> input (buffer);
        t->processBlockBypassed (buffer, midi);
        if (block == 140)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    error = std::max (error, (double) std::fabs (buffer.getSample (c, i) - input.getSample (0, i)));
    }
    EXPECT_LT (error, 1e-3);
    // Running processBlockBypassed must not switch the effect's own bypass state.
    EXPECT_FALSE (t->isBypassed());
}

TEST (TambrelProcess, UnsupportedChannelCountsGiveSilence)
{
    auto t = MakeTambrel();
    t->numInputs = 2;
    t->numOutputs = 3; // stereo in, three out: not routed
    juce::AudioBuffer<float> buffer (3, 256);
    juce::MidiBuffer midi;
    FillSine (buffer, 0);
    // A sample in the second channel as well, so that silence has to mean every channel and not
    // just the one with the sine.
    buffer.setSample (1, 10, 1.0f);
    t->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);

    // Counts larger than the buffer are cut to it: mono in, stereo out.
    t->numInputs = 1;
    t->numOutputs = 8;
    juce::AudioBuffer<float> two (2, 256);
    FillSine (two, 0);
    t->processBlock (two, midi);
    EXPECT_TRUE (Finite (two));
}

TEST (TambrelProcess, NoAllocationWhileProcessingUnderAutomationOfEveryParameter)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";

    auto t = MakeTambrel (5);
    t->setIndexedParameter (Tambrel::pAgitation, 1.0f);
    t->setIndexedParameter (Tambrel::pAgitAmpl1, 0.5f);
    t->setIndexedParameter (Tambrel::pNrAgit, 1.0f); // Nr of taps agitated
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto& parameters = t->getParameters();

    // A first block outside the count.
    t->processBlock (buffer, midi);

    int64_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        for (int block = 0; block < 200; ++block)
        {
            FillSine (buffer, block * 512);
            {
                // As a host's automation from inside the block.
                const MyEffect::AudioThreadScope audioThread (*t);
                // 0.5 plus or minus 0.49 keeps the values between 0.01 and 0.99, and 3 * i gives
                // each parameter its own phase, so they do not all move together.
                for (int i = 0; i < parameters.size(); ++i)
                    parameters[i]->setValue (0.5f + 0.49f * std::sin (0.37f * (float) (block + 3 * i)));
            }
            t->processBlock (buffer, midi);
            t->processBlockBypassed (buffer, midi);
        }
        // Read while the scope is open but compared after it, so that the test macros stay outside
        // the count.
        allocations = scope.count();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (Finite (buffer));
}

TEST (TambrelProcess, AgitationStepsOncePerBlockOnTheAudioThread)
{
    auto t = MakeTambrel (9);
    t->setIndexedParameter (Tambrel::pAgitation, 1.0f);
    t->setIndexedParameter (Tambrel::pAgitAmpl1, 1.0f);
    t->setIndexedParameter (Tambrel::pAgitSpeed1, 0.5f); // a glide over many steps: each step moves Gain
    t->setIndexedParameter (Tambrel::pGainAgit, 1.0f); // Gain agitated by the first generator

    // 4096 samples are more than two ticks: every block has its step. The first
    // block starts the sample clock, the second step only draws the first target.
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        FillSine (buffer, block * 4096);
        t->processBlock (buffer, midi);
    }
    for (int block = 2; block < 22; ++block)
    {
        const float before = t->getIndexedParameter (Tambrel::pGain);
        FillSine (buffer, block * 4096);
        t->processBlock (buffer, midi);
        EXPECT_NE (t->getIndexedParameter (Tambrel::pGain), before) << "block " << block;
        // The start tick catches up with the clock in each block, so a step that was skipped or
        // put off would leave it behind.
        EXPECT_EQ (t->getAgitationStartTick(), (int64_t) t->TickCount()) << "block " << block;
    }
}

TEST (TambrelProcess, TapsThatJoinTheCountStaySilentUntilTheyHaveADelay)
{
    // With silent lines and the first tap 150 ms in, nothing may come out for
    // 150 ms. A tap that joins without a delay of its own would play the input.
    auto t = MakeTambrel (3);
    t->setIndexedParameter (Tambrel::pFirst, 0.025f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    // 51200 silent samples replace whatever the lines held, so that later output can only come
    // from the sine.
    for (int block = 0; block < 100; ++block)
    {
        buffer.clear();
        t->processBlock (buffer, midi);
    }
    ASSERT_EQ (t->getNDelay(), 14);

    // The count goes from 14 to 24 while the effect runs, so ten taps join without having been set
    // up before the first block.
    t->setIndexedParameter (Tambrel::pNr, 22.0f / 126.0f);
    ASSERT_EQ (t->getNDelay(), 24);
    float peak = 0.0f;
    for (int block = 0; block < 3; ++block) // 1536 samples, well before the first tap
    {
        FillSine (buffer, block * 512);
        t->processBlock (buffer, midi);
        peak = std::max ({ peak, buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512) });
    }
    EXPECT_LT (peak, 1e-4f);
}
} // namespace olv
