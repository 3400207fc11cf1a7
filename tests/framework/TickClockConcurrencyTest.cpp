#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Far above any audio tick count here, so a reading of the millisecond clock
// stands out: 10^9 ms are 6 * 10^7 ticks.
double farMilliseconds()
{
    return 1.0e9;
}
constexpr double kMillisecondTicks = 6.0e7;
} // namespace

// Blocks of 64 samples keep coming on one thread, which reads the clock after each
// block as a per-block step does; another thread reads it meanwhile as the agitator
// does. No block has zero samples, so the clock never leaves the audio.
TEST (TickClockConcurrency, ReadersNeverSeeASwitchThatDidNotHappen)
{
    TestEffect effect;
    effect.setMillisecondSource (farMilliseconds);
    effect.setRateAndBufferSizeDetails (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
    ASSERT_LT (effect.TickCount(), 1.0);
    ASSERT_TRUE (effect.isFollowingAudioClock());

    constexpr int kBlocks = 100000;
    std::atomic<bool> audioDone { false };
    std::atomic<int> readerReads { 0 };
    int spuriousOnAudio = 0, spuriousOnReader = 0;
    int64_t worstStartTick = 0;

    std::thread reader (
        [&]
        {
            while (! audioDone.load())
            {
                if (effect.TickCount() >= kMillisecondTicks)
                    ++spuriousOnReader;
                readerReads.fetch_add (1, std::memory_order_relaxed);
            }
        });
    std::thread audio (
        [&]
        {
            // Wait until the reader runs, so the two overlap.
            while (readerReads.load (std::memory_order_relaxed) == 0)
                std::this_thread::yield();
            for (int b = 0; b < kBlocks; ++b)
            {
                effect.processBlock (buffer, midi);
                if (effect.TickCount() >= kMillisecondTicks)
                    ++spuriousOnAudio;
                worstStartTick =
                    std::max ({ worstStartTick, effect.getInterpolationStartTick(), effect.getAgitationStartTick() });
            }
            audioDone.store (true);
        });
    audio.join();
    reader.join();

    EXPECT_EQ (spuriousOnAudio, 0);
    EXPECT_EQ (spuriousOnReader, 0);
    EXPECT_LT (worstStartTick, (int64_t) kMillisecondTicks) << "no glide was rebased onto the millisecond clock";
    EXPECT_TRUE (effect.isFollowingAudioClock());
    EXPECT_NEAR (effect.TickCount(), (kBlocks + 1) * 64 * 60.0 / 48000.0, 1e-6);
}
} // namespace olv
