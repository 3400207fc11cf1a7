#include "tests/quillane/QuillaneTestRig.h"
#include "tests/support/JackClientThread.h"
#include "tests/support/LockCounter.h"
#include "tests/support/SilentBlockCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace olv
{
using namespace QuillaneTest;

namespace
{
struct AudioPath
{
    const char* name;
    bool offline, bypassed, stopped;
    int channels;
};

std::string audioPathName (const ::testing::TestParamInfo<AudioPath>& info)
{
    return info.param.name;
}

class QuillaneAudioThreadLocks : public ::testing::TestWithParam<AudioPath>
{
};
} // namespace

// The audio thread never takes a lock or waits, in any of its paths, while the
// worker runs beside it: a block that woke the worker through a mutex could sleep
// behind the worker holding it.
TEST_P (QuillaneAudioThreadLocks, ProcessBlockTakesNoLockWhileTheWorkerRuns)
{
    if (! LockCounter::isAvailable())
        GTEST_SKIP() << "lock counting needs the interposed pthread calls";

    const auto& p = GetParam();
    constexpr int block = 64;
    Rig rig (4, block, p.offline, p.channels); // hops of 1024: a wake every 16th block has work
    juce::AudioBuffer<float> buffer (p.channels, block);
    juce::MidiBuffer midi;
    if (p.stopped)
        rig.fx->StopProcess();

    int64_t locks = 0;
    for (int b = 0; b < 2000; ++b)
    {
        for (int c = 0; c < p.channels; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, testSignal (c, (long) b * block + i));
        {
            LockCounter::Scope scope;
            if (p.bypassed)
                rig.fx->processBlockBypassed (buffer, midi);
            else
                rig.fx->processBlock (buffer, midi);
            locks += scope.count();
        }
        // Now and then the worker is caught up with, so that wakes find it asleep
        // in its wait as well as busy with a hop.
        if (! p.offline && ! p.stopped && b % 7 == 0)
            rig.waitForWorker();
    }
    EXPECT_EQ (locks, 0);
    if (p.stopped)
        rig.fx->StartProcess();
}

INSTANTIATE_TEST_SUITE_P (Paths, QuillaneAudioThreadLocks,
                          ::testing::Values (AudioPath { "RealTimeStereo", false, false, false, 2 },
                                             AudioPath { "RealTimeMono", false, false, false, 1 },
                                             AudioPath { "Bypassed", false, true, false, 2 },
                                             AudioPath { "Stopped", false, false, true, 2 },
                                             AudioPath { "Offline", true, false, false, 2 }),
                          audioPathName);

namespace
{
// A block's samples either all silent, or all the input delayed by the latency
// (the dry path), but for a lead-in part that is silent.
struct StepCheck
{
    long latency;
    int wrongBlocks = 0;
    int silentBlocks = 0;
    float inputPeak = 0.0f, outputPeak = 0.0f;

    void check (const juce::AudioBuffer<float>& out, long start, int n, Rig::Signal signal)
    {
        bool silent = true;
        for (int c = 0; c < out.getNumChannels() && silent; ++c)
            for (int i = 0; i < n && silent; ++i)
                silent = out.getSample (c, i) == 0.0f;
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                inputPeak = std::max (inputPeak, std::abs (signal (c, start + i)));
                outputPeak = std::max (outputPeak, std::abs (out.getSample (c, i)));
            }
        if (silent)
        {
            if (start >= latency)
                ++silentBlocks;
            return;
        }
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const long t = start + i - latency;
                const double expected = t < 0 ? 0.0 : kDryGain * (double) signal (c, t);
                // The engine's first frames round a little; a block out of step is off by far more.
                if (std::abs ((double) out.getSample (c, i) - expected) > 2e-3)
                {
                    if (wrongBlocks < 5)
                        ADD_FAILURE() << "block at " << start << " sample " << i << " channel " << c << ": "
                                      << out.getSample (c, i) << " for " << expected;
                    ++wrongBlocks;
                    return;
                }
            }
    }
};

} // namespace

// The worker held back for 300 ms at a time while blocks run in real time: blocks
// whose output was not ready are silent, the output comes back in step with the
// input once the worker is let go, and no sample exceeds the input's peak times
// the path's gain. Which blocks go silent follows from the holds, not from timing:
// a hold is set and lifted at fixed blocks, and the end waits for the worker.
TEST (QuillaneWorkerThread, AHeldWorkerCostsSilentBlocksThenTheOutputComesBackInStep)
{
    constexpr int block = 64;
    Rig rig (4, block, false);
    const long latency = rig.fx->getLatencySamples();
    StepCheck step { latency };
    const int holdBlocks = (int) std::lround (0.3 * kRate / block);
    const int blocks = 3 * holdBlocks + (int) (latency / block) + 200;
    // Each hold starts past the lead-in, and the worker is let go between holds.
    const int firstHold = (int) (latency / block) + 50, secondHold = firstHold + holdBlocks + 100;

    std::thread audio (
        [&]
        {
            becomeJackClientThread(); // as a device's audio thread would be
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (block / kRate);
            auto next = std::chrono::steady_clock::now();
            for (int b = 0; b < blocks; ++b)
            {
                if (b == firstHold || b == secondHold)
                    rig.fx->holdWorkerForTesting (true);
                if (b == firstHold + holdBlocks || b == secondHold + holdBlocks)
                    rig.fx->holdWorkerForTesting (false);
                // The last blocks: the worker caught up first, whatever the machine's load.
                if (b >= blocks - 20)
                    rig.waitForWorker();

                const long start = (long) b * block;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (c, i, testSignal (c, start + i));
                rig.fx->processBlock (buffer, midi);
                step.check (buffer, start, block, testSignal);
                if (b >= blocks - 20)
                {
                    EXPECT_NE (buffer.getMagnitude (0, block), 0.0f) << "block " << b << " after the worker caught up";
                }

                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        });
    audio.join();

    EXPECT_EQ (step.wrongBlocks, 0) << "every block is silent or in step";
    // Each hold outlasts what was ready when it began (a hop and the worker's room)
    // many times over.
    const int readyBlocks = (int) ((1024 + QuillaneStereo::workerRoom (4096, block)) / block) + 1;
    EXPECT_GE (step.silentBlocks, 2 * (holdBlocks - readyBlocks));
    EXPECT_LE (step.outputPeak, step.inputPeak * (float) kDryGain * 1.0001f);
}

namespace
{
struct SlowWorkerCase
{
    int bandsIndex, block, lateBlocks;
};

std::string slowWorkerName (const ::testing::TestParamInfo<SlowWorkerCase>& info)
{
    const auto& c = info.param;
    return "N" + std::to_string (256 << c.bandsIndex) + "_block" + std::to_string (c.block) + "_late" +
        std::to_string (c.lateBlocks);
}

class QuillaneWorkerThreadSilentBlocks : public ::testing::TestWithParam<SlowWorkerCase>
{
};
} // namespace

// The count of silent blocks beyond the lead-in, with a worker slowed to finish
// each hop exactly lateBlocks blocks after the block that completed it (held, and
// let go then): a hop finished within the latency's room costs nothing; one
// finished later costs each block that comes due before it, at every hop.
TEST_P (QuillaneWorkerThreadSilentBlocks, CountFollowsHowLateTheWorkerIs)
{
    const auto& p = GetParam();
    Rig rig (p.bandsIndex, p.block, false);
    const long N = rig.frameSize();
    const long hop = N / 4;
    ASSERT_EQ (hop % p.block, 0) << "blocks divide the hop here";
    const long latency = rig.fx->getLatencySamples();
    const long room = latency - (N - 1);
    ASSERT_EQ (room % p.block, 0);

    SilentBlockCount count (latency);
    const int blocks = (int) ((latency + 12 * hop) / p.block);
    juce::AudioBuffer<float> buffer (2, p.block);
    juce::MidiBuffer midi;
    rig.fx->holdWorkerForTesting (true);
    long dueAt = -1; // the block after which the worker finishes the pending hop
    for (int b = 0; b < blocks; ++b)
    {
        const long start = (long) b * p.block;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < p.block; ++i)
                buffer.setSample (c, i, testSignal (c, start + i));
        rig.fx->processBlock (buffer, midi);
        count.add (buffer, p.block);

        if ((start + p.block) % hop == 0)
            dueAt = b + p.lateBlocks;
        if (b == dueAt)
        {
            rig.fx->holdWorkerForTesting (false);
            rig.waitForWorker();
            rig.fx->holdWorkerForTesting (true);
        }
    }
    rig.fx->holdWorkerForTesting (false);

    // Block j is silent when the hop that completed at block k = j - i is not done
    // by then (i <= lateBlocks) and block j needs it (i >= room / block).
    int expected = 0;
    const long blocksPerHop = hop / p.block, roomBlocks = room / p.block;
    for (long j = 0; j < blocks; ++j)
        for (long i = roomBlocks; i <= p.lateBlocks; ++i)
            if ((j - i + 1) % blocksPerHop == 0 && j - i >= 0 && j * p.block >= latency)
                ++expected;
    EXPECT_EQ (count.silentBlocks, expected);
    // The worker's time does not hang on the host's block: a sixteenth of the frame.
    if (p.lateBlocks * p.block < N / 16 || p.lateBlocks < roomBlocks)
    {
        EXPECT_EQ (count.silentBlocks, 0);
    }
    else
    {
        EXPECT_GE (count.silentBlocks, 10);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, QuillaneWorkerThreadSilentBlocks,
                          ::testing::Values (SlowWorkerCase { 4, 64, 0 }, SlowWorkerCase { 4, 64, 3 },
                                             SlowWorkerCase { 4, 64, 4 }, SlowWorkerCase { 4, 64, 6 },
                                             SlowWorkerCase { 2, 128, 0 }, SlowWorkerCase { 2, 128, 1 },
                                             SlowWorkerCase { 2, 128, 2 }),
                          slowWorkerName);
} // namespace olv
