/*
 * Checks the clock that times an effect in ticks, 60 to the second. It starts on a millisecond
 * source, moves to a count of processed samples once a block with samples arrives, and returns to
 * milliseconds after a block of zero samples. The fixture swaps in a settable millisecond source,
 * so a test drives both by hand and compares tick values. The last two tests do without the
 * fixture, to cover the default source and a processor with no sample rate.
 */
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olv
{
namespace
{
// Outlives each test, unlike the fixture's effect, so SetUp() has to put it back to 10000.
double fakeMilliseconds = 0.0;
double fakeClock()
{
    return fakeMilliseconds;
}

class TickClock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeMilliseconds = 10000.0;
        effect.setMillisecondSource (fakeClock);
        effect.prepareToPlay (48000.0, 480);
        // In JUCE prepareToPlay() is only a callback; this call is what makes getSampleRate()
        // return 48000.
        effect.setRateAndBufferSizeDetails (48000.0, 480);
    }

    void process (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.setSize (2, numSamples, false, false, true);
        juce::MidiBuffer midi;
        effect.processBlock (buffer, midi);
    }

    TestEffect effect;
};
} // namespace

TEST_F (TickClock, StartsOnTheMillisecondClock)
{
    EXPECT_DOUBLE_EQ (effect.TickCount(), 600.0); // 10 s at 60 ticks per second
    fakeMilliseconds += 500.0;
    EXPECT_DOUBLE_EQ (effect.TickCount(), 630.0);
    EXPECT_FALSE (effect.isFollowingAudioClock());
}

TEST_F (TickClock, FollowsTheAudioOnceSamplesArriveAndRebasesTheGlides)
{
    process (480); // 10 ms at 48 kHz: 0.6 ticks
    process (480);

    const double ticks = effect.TickCount();
    EXPECT_NEAR (ticks, 1.2, 1e-9);
    EXPECT_TRUE (effect.isFollowingAudioClock());
    EXPECT_EQ (effect.getInterpolationStartTick(), 1);
    EXPECT_EQ (effect.getAgitationStartTick(), 1);

    fakeMilliseconds += 10000.0;
    EXPECT_DOUBLE_EQ (effect.TickCount(), ticks) << "no block since: time stands still";
    EXPECT_DOUBLE_EQ (effect.TickCount(), ticks);
}

TEST_F (TickClock, ZeroSampleBlockSwitchesBackAndTheNextBlockReturns)
{
    for (int b = 0; b < 100; ++b)
        process (480);
    EXPECT_NEAR (effect.TickCount(), 60.0, 1e-9);

    process (0);
    fakeMilliseconds = 20000.0;
    EXPECT_DOUBLE_EQ (effect.TickCount(), 1200.0);
    EXPECT_FALSE (effect.isFollowingAudioClock());
    EXPECT_EQ (effect.getInterpolationStartTick(), 1200);
    EXPECT_EQ (effect.getAgitationStartTick(), 1200);

    process (480);
    // The sample count is kept across the switch: 100 blocks made 60 ticks and this one adds 0.6.
    EXPECT_NEAR (effect.TickCount(), 60.6, 1e-9);
    EXPECT_TRUE (effect.isFollowingAudioClock());
    EXPECT_EQ (effect.getInterpolationStartTick(), 60);
}

TEST_F (TickClock, MillisecondCountIsTicksInMilliseconds)
{
    fakeMilliseconds = 12345.0;
    EXPECT_NEAR (effect.MillisecondCount(), 12345.0, 1e-9);

    process (4800);
    EXPECT_NEAR (effect.MillisecondCount(), 100.0, 1e-9);
}

TEST_F (TickClock, MillisecondSourceDoesNotWrapAt32Bits)
{
    // A whole multiple of 2^32, so a counter that wrapped would read 0.
    fakeMilliseconds = 4294967296.0 * 3.0; // 12884901888 ms, far past a 32-bit counter
    EXPECT_DOUBLE_EQ (effect.TickCount(), 4294967296.0 * 3.0 * 0.06);
}

TEST (TickClockSource, DefaultSourceIsMonotonic)
{
    TestEffect effect;
    double previous = effect.TickCount();
    EXPECT_GT (previous, 0.0);
    for (int k = 0; k < 1000; ++k)
    {
        const double now = effect.TickCount();
        // Equal readings are allowed, as two calls may fall within one step of the clock.
        EXPECT_GE (now, previous);
        previous = now;
    }
}

TEST (TickClockSource, UnpreparedProcessorCountsAtTheDefaultRate)
{
    TestEffect effect; // the host has not set a sample rate yet
    ASSERT_EQ (effect.getSampleRate(), 0.0);

    juce::AudioBuffer<float> buffer (2, 441);
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);

    const double ticks = effect.TickCount();
    // Dividing by the unset rate of 0 would give infinity here.
    EXPECT_TRUE (std::isfinite (ticks));
    EXPECT_NEAR (ticks, 0.6, 1e-9); // 441 samples at 44.1 kHz
}
} // namespace olv
