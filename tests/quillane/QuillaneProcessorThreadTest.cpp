#include "tests/quillane/QuillaneTestRig.h"
#include "tests/support/AllocationCounter.h"

#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace olv
{
using namespace QuillaneTest;

namespace
{
struct DelayCase
{
    int bandsIndex;
    int block;
    bool offline;
    int channels;
};

std::string delayCaseName (const ::testing::TestParamInfo<DelayCase>& info)
{
    const auto& c = info.param;
    return "N" + std::to_string (256 << c.bandsIndex) + "_block" + std::to_string (c.block) +
        (c.offline ? "_offline" : "_realtime") + (c.channels == 1 ? "_mono" : "_stereo");
}

class QuillaneProcessorThread : public ::testing::TestWithParam<DelayCase>
{
};
} // namespace

// The rings and the engine together delay the dry path by exactly the reported
// latency, offline as in real time, also for blocks that do not divide the hop.
TEST_P (QuillaneProcessorThread, NeutralSettingsGiveTheInputDelayedByTheLatency)
{
    const auto& p = GetParam();
    Rig rig (p.bandsIndex, p.block, p.offline, p.channels);
    const long N = rig.frameSize();
    ASSERT_EQ (N, 256L << p.bandsIndex);
    EXPECT_EQ (rig.fx->getLatencySamples(), (int) (N - 1 + std::max<long> (p.block, N / 16)));

    rig.run (1);
    if (N / 4 > p.block)
    {
        // It jumps to 1 for want of output, then takes one smoothing step.
        EXPECT_GT (rig.fx->loadMeter.load(), 0.9f) << "nothing to output yet";
    }

    rig.run ((int) (8 * N / p.block));
    for (int c = 0; c < p.channels; ++c)
    {
        double error = 0.0;
        const long delay = rig.findDelay (c, 2 * N, 2 * N, kDryGain, &error);
        EXPECT_LT (error, 1e-3) << "channel " << c;
        EXPECT_EQ (delay, rig.fx->getLatencySamples()) << "channel " << c;
    }
    // The meter's level depends on how fast this machine runs the worker; what
    // must hold anywhere is a finite reading within its scale.
    const float load = rig.fx->loadMeter.load();
    EXPECT_TRUE (std::isfinite (load));
    EXPECT_GE (load, 0.0f);
    EXPECT_LE (load, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Cases, QuillaneProcessorThread,
                          ::testing::Values (DelayCase { 2, 256, true, 2 }, DelayCase { 2, 256, false, 2 },
                                             DelayCase { 4, 512, true, 1 }, DelayCase { 4, 512, false, 2 },
                                             DelayCase { 0, 64, false, 2 }, DelayCase { 3, 100, true, 2 }),
                          delayCaseName);

namespace
{
struct LatencyCase
{
    long frame;
    int block;
    bool offline;
};

std::string latencyCaseName (const ::testing::TestParamInfo<LatencyCase>& info)
{
    const auto& c = info.param;
    return "N" + std::to_string (c.frame) + "_block" + std::to_string (c.block) +
        (c.offline ? "_offline" : "_realtime");
}

std::vector<LatencyCase> latencyCases()
{
    std::vector<LatencyCase> cases;
    for (long N : { 256L, 1024L, 131072L })
        for (int block : { 64, 128, 512, 2048, (int) N + 1 })
            cases.push_back ({ N, block, true });
    // The worker's hand-over: blocks shorter than, longer than and not dividing the hop.
    for (const auto& c : { LatencyCase { 256, 64, false }, LatencyCase { 1024, 512, false },
                           LatencyCase { 256, 2048, false }, LatencyCase { 1024, 1025, false } })
        cases.push_back (c);
    return cases;
}

constexpr long kImpulseAt = 1000;

// An impulse on channel 0; on channel 1 a constant, which the frames that reach back
// before the input began would smear into the warm-up.
float impulseAndConstant (int channel, long t)
{
    if (channel == 1)
        return 0.5f;
    return t == kImpulseAt ? 1.0f : 0.0f;
}

int bandsIndexOf (long N)
{
    int index = 0;
    while ((256L << index) < N)
        ++index;
    return index;
}

class QuillaneProcessorThreadLatency : public ::testing::TestWithParam<LatencyCase>
{
};
} // namespace

TEST_P (QuillaneProcessorThreadLatency, AnImpulseComesOutExactlyTheReportedLatencyLaterAfterSilence)
{
    const auto& p = GetParam();
    Rig rig (bandsIndexOf (p.frame), p.block, p.offline);
    ASSERT_EQ (rig.frameSize(), p.frame);
    rig.signal = impulseAndConstant;

    const long latency = rig.fx->getLatencySamples();
    // The worker's room: a block, or a sixteenth of the frame where that is more.
    EXPECT_EQ (latency, p.frame - 1 + std::max<long> (p.block, p.frame / 16));
    rig.run ((int) ((kImpulseAt + latency + p.frame) / p.block + 2));

    for (int c = 0; c < 2; ++c)
    {
        const auto& y = rig.out[c];
        long firstSound = 0;
        while (firstSound < (long) y.size() && y[(size_t) firstSound] == 0.0f)
            ++firstSound;
        EXPECT_GE (firstSound, latency) << "channel " << c << ": the warm-up is silent";
    }

    const auto& y = rig.out[0];
    long peak = 0;
    for (long t = 1; t < (long) y.size(); ++t)
        if (std::abs (y[(size_t) t]) > std::abs (y[(size_t) peak]))
            peak = t;
    EXPECT_EQ (peak - kImpulseAt, latency);
    EXPECT_NEAR (y[(size_t) peak], kDryGain, 0.02);
}

INSTANTIATE_TEST_SUITE_P (Cases, QuillaneProcessorThreadLatency, ::testing::ValuesIn (latencyCases()), latencyCaseName);

// A host may send any block up to the size it prepared (split blocks at loop points,
// hosts that vary them): no sample goes missing and the delay stays the latency.
TEST (QuillaneProcessorThreadLatencyBlocks, BlocksOfVaryingSizeKeepTheLatency)
{
    for (bool offline : { true, false })
    {
        Rig rig (4, 512, offline); // blocks up to half a hop
        rig.sizes = { 512, 100, 1, 511, 256, 37, 512, 300 };
        rig.run (120);
        const long latency = rig.fx->getLatencySamples();
        EXPECT_EQ (latency, 4096 - 1 + 512);
        for (int c = 0; c < 2; ++c)
        {
            double error = 0.0;
            const long window = (long) rig.out[c].size() - latency - 1024;
            EXPECT_EQ (rig.findDelay (c, 2 * latency, window, kDryGain, &error), latency);
            EXPECT_LT (error, 1e-3) << (offline ? "offline" : "real time") << ", channel " << c;
        }
    }
}

// A pass the worker began before the switch to offline can still be running when
// the offline blocks come, stalled on a loaded machine: every offline block is
// still processed whole instead of played silent for want of the worker.
TEST (QuillaneProcessorThreadRendering, OfflineBlocksWaitForAPassTheWorkerHadBegun)
{
    constexpr int block = 256;
    constexpr int offlineBlocks = 40;
    Rig rig (2, block, false);
    rig.run (64); // real time, each block waiting for the worker: the output flows

    // One more real-time block wakes the worker, whose pass stalls and stays busy.
    rig.fx->stallWorkerInPassForTesting (true);
    rig.offline = true; // run no longer waits for the worker
    rig.run (1);
    for (int k = 0; k < 10000 && ! rig.fx->isWorkerBusy(); ++k)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    ASSERT_TRUE (rig.fx->isWorkerBusy());

    rig.fx->setNonRealtime (true);
    // The stall ends once the offline stretch is done, or after two seconds for a
    // block that waits for it.
    std::atomic<bool> stretchDone { false };
    std::thread release (
        [&]
        {
            for (int k = 0; k < 2000 && ! stretchDone.load(); ++k)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            rig.fx->stallWorkerInPassForTesting (false);
        });
    rig.run (offlineBlocks);
    stretchDone = true;
    release.join();

    for (int c = 0; c < 2; ++c)
    {
        double error = 0.0;
        const long delay = rig.findDelay (c, 8 * 1024, offlineBlocks * block, kDryGain, &error);
        EXPECT_EQ (delay, rig.fx->getLatencySamples()) << "channel " << c;
        EXPECT_LT (error, 1e-3) << "channel " << c;
    }
}

TEST (QuillaneProcessorThreadRendering, OfflineRenderingEqualsRealTime)
{
    constexpr int block = 256;
    Rig offline (2, block, true);
    Rig realtime (2, block, false);
    for (auto* rig : { &offline, &realtime })
    {
        rig->fx->setIndexedParameter (QuillaneStereo::pMix, 1.0f);
        rig->fx->setIndexedParameter (QuillaneStereo::pQuillane, 1.0f);
        rig->fx->setIndexedParameter (QuillaneStereo::pSpeed, 0.1f);
        rig->fx->setIndexedParameter (QuillaneStereo::pFreqShift, 0.6f);
        rig->fx->setIndexedParameter (QuillaneStereo::pPurity, 0.3f);
        rig->run (120);
    }

    // Both play the same stream at the same distance from the input: the outputs are
    // the same sample for sample, warm-up included.
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_EQ (offline.out[c].size(), realtime.out[c].size());
        double difference = 0.0;
        for (size_t t = 0; t < offline.out[c].size(); ++t)
            difference = std::max (difference, (double) std::abs (offline.out[c][t] - realtime.out[c][t]));
        EXPECT_LT (difference, 1e-6) << "channel " << c;

        const auto a = offline.producedStream (c);
        const auto b = realtime.producedStream (c);
        ASSERT_GT (a.size(), 20u * block);
        const size_t n = std::min (a.size(), b.size());
        EXPECT_GE (n + 2 * block, a.size());
        double error = 0.0, level = 0.0;
        for (size_t t = 0; t < n; ++t)
        {
            error = std::max (error, (double) std::abs (a[t] - b[t]));
            level = std::max (level, (double) std::abs (a[t]));
        }
        EXPECT_GT (level, 0.05);
        EXPECT_LT (error, 1e-6) << "channel " << c;
    }
}

// Blocks keep coming from an audio thread while the message thread changes the frame
// size and prepares the processor again: no crash, no non-finite or wild sample, and
// the output settles back on the delayed input.
TEST (QuillaneProcessorThreadConcurrency, FrameSizeChangesAndPrepareWhileAudioRuns)
{
    constexpr int block = 256;
    Rig rig (2, block, false);

    std::atomic<bool> stop { false };
    std::atomic<bool> offlineTail { false };
    std::atomic<bool> wild { false };
    std::atomic<long> blocks { 0 };
    std::vector<float> in, out;
    in.reserve (1 << 22);
    out.reserve (1 << 22);

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            long t = 0;
            while (! stop.load() && in.size() + block < in.capacity())
            {
                for (int i = 0; i < block; ++i)
                {
                    buffer.setSample (0, i, testSignal (0, t + i));
                    buffer.setSample (1, i, testSignal (1, t + i));
                    in.push_back (buffer.getSample (0, i));
                }
                // The last stretch renders offline, so the check below does not
                // depend on the worker keeping up with this thread.
                if (offlineTail.load())
                    rig.fx->setNonRealtime (true);
                rig.fx->processBlock (buffer, midi);
                for (int i = 0; i < block; ++i)
                {
                    const float y = buffer.getSample (0, i);
                    out.push_back (y);
                    if (! std::isfinite (y) || std::abs (y) > 2.0f)
                        wild = true;
                }
                t += block;
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::microseconds (1500));
            }
        });

    const int sizes[] = { 0, 3, 1, 4, 2, 5, 2 };
    for (int k = 0; k < (int) std::size (sizes); ++k)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
        rig.fx->setIndexedParameter (QuillaneStereo::pBands, bandsValue (sizes[k]));
        if (k == 3)
            rig.fx->prepareToPlay (kRate, block);
    }
    offlineTail = true;
    const long settled = blocks.load();
    while (blocks.load() < settled + 200)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    stop = true;
    audio.join();

    EXPECT_FALSE (wild.load());
    ASSERT_EQ (rig.frameSize(), 1024);

    Rig check (2, block, false); // borrow its delay search over this run's samples
    check.in[0] = in;
    check.out[0] = out;
    double error = 0.0;
    const long delay = check.findDelay (0, 8 * 1024, 2048, kDryGain, &error);
    EXPECT_GE (delay, 0);
    EXPECT_LT (error, 1e-3);
}

TEST (QuillaneProcessorThreadAllocation, ProcessBlockUnderAutomationAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting needs the interposed allocator";

    for (bool offline : { true, false })
    {
        Rig rig (6, 512, offline);
        rig.fx->setIndexedParameter (QuillaneStereo::pQuillane, 1.0f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        auto& parameters = rig.fx->getParameters();

        for (int b = 0; b < 40; ++b)
            rig.fx->processBlock (buffer, midi);

        int64_t count = 0;
        {
            AllocationCounter::Scope scope;
            for (int b = 0; b < 200; ++b)
            {
                buffer.clear();
                buffer.setSample (0, 3, 0.5f);
                const float x = (float) (b % 10) / 10.0f;
                for (int p : { 6, 7, 8, 9, 10, 13, 14, 15, 36, 12, 37, 4 })
                    parameters[p]->setValue (x);
                if (b % 50 == 0)
                    parameters[QuillaneStereo::pPreset]->setValue ((float) ((b / 50) % 2) / 15.0f);
                rig.fx->processBlock (buffer, midi);
            }
            count = scope.count();
        }
        EXPECT_EQ (count, 0) << (offline ? "offline" : "real time");
    }
}

// Random mode: the 50 ms tick takes a snapshot when the drawn time has passed, and
// a much lower Threshold (the longest interval) draws again at once.
TEST (QuillaneProcessorThreadRandomMode, TimerTriggersSnapshotsAtDrawnTimes)
{
    SeedRand (99u);
    Rig rig (2, 256, true);
    rig.fx->setIndexedParameter (QuillaneStereo::pQuillane, 1.0f);
    rig.fx->setIndexedParameter (QuillaneStereo::pThreshold, 0.9f); // up to 26 s
    rig.fx->setIndexedParameter (QuillaneStereo::pMode, 2.0f / 3.0f);
    rig.run (8);
    const uint32_t settled = rig.fx->getSnapshotCount();

    rig.fx->timerCallback(); // entering random mode: a trigger at the first tick
    rig.run (2);
    const uint32_t first = rig.fx->getSnapshotCount();
    EXPECT_GT (first, settled);

    rig.fx->timerCallback();
    rig.run (2);
    EXPECT_EQ (rig.fx->getSnapshotCount(), first) << "the next time lies seconds ahead";

    rig.fx->setIndexedParameter (QuillaneStereo::pThreshold, 0.1f);
    rig.fx->timerCallback();
    rig.run (2);
    EXPECT_GT (rig.fx->getSnapshotCount(), first);
}

// The stop handshake: once StopProcess returns, the worker is out of its pass and
// takes no further hop, even with a long backlog; StartProcess resumes it.
TEST (QuillaneProcessorThreadConcurrency, StopProcessHaltsTheWorkerBetweenHops)
{
    Rig rig (0, 65536, false);
    juce::AudioBuffer<float> buffer (2, 65536);
    juce::MidiBuffer midi;
    for (int round = 0; round < 5; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, testSignal (c, i));
        rig.fx->processBlock (buffer, midi); // wakes the worker on 256 hops of backlog
        std::this_thread::sleep_for (std::chrono::microseconds (200 * round));

        rig.fx->StopProcess();
        EXPECT_FALSE (rig.fx->isWorkerBusy());
        const unsigned pending = rig.fx->getPendingInput();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_EQ (rig.fx->getPendingInput(), pending) << "no hop after the stop";

        rig.fx->StartProcess();
        rig.waitForWorker();
        EXPECT_LT (rig.fx->getPendingInput(), 64u);
    }
}
} // namespace olv
