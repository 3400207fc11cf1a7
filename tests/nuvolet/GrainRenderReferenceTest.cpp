// The block-wise grain renderer and speaker mix against their reference: the
// sample-by-sample path (GrainManager::processSample, recording one sample and
// rendering it before the next, and a plain per-sample gain glide), over a
// seeded 10 s render with 50 voices whose position, pitch, duration, envelope
// and voice count keep moving, on a short ring so that grains wrap round it and
// read across the write head.
//
// The two renders run on two threads in lockstep (each thread has its own
// random stream, seeded alike) and are compared slice by slice: the grains'
// published points and sounding flags exactly (envelopes and motion are the
// same float sums), the buffer of every grain that sounded within 1e-6 (the
// block path reads with a fixed-point head and interpolates in float where the
// reference uses doubles: rounding only, about 6e-8 here) and every speaker
// within 1e-5.

#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/GrainManager.h"
#include "nuvolet/engine/GrainMixer.h"
#include "nuvolet/engine/SpeakersManager.h"

#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr int kSlots = GrainManager::kNumGrainSlots;
constexpr int kInputs = 2;
constexpr double kRate = 48000.0;
constexpr uint32_t kRing = 3 * 48000; // 3 s: long delays and backward grains wrap
constexpr int kLength = GrainManager::kBufferLength;
constexpr uint32_t kSeed = 1234;

// Three parties meet after every slice: the two renders, then the comparison.
class Lockstep
{
public:
    explicit Lockstep (int parties)
        : count (parties)
    {
    }
    bool meet()
    {
        std::unique_lock<std::mutex> lock (mutex);
        const uint64_t round = generation;
        if (++arrived == count)
        {
            arrived = 0;
            ++generation;
            wake.notify_all();
            return true;
        }
        return wake.wait_for (lock, std::chrono::seconds (120), [&] { return generation != round; });
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    int count;
    int arrived = 0;
    uint64_t generation = 0;
};

struct Settings
{
    float x, y;
    int length;
    int voices;
};

// What every slice i asks for: both renders follow the same script.
Settings Script (int i, GrainManager& m)
{
    const double s = i;
    m.setPitch ((float) (0.5 + 0.45 * std::sin (s * 0.021)));
    m.setPitchRandom (0.3f);
    m.setRandomPitchMode ((i / 200) % 2 == 0 ? 0.0f : 1.0f);
    m.setDuration (0.002 + 0.25 * (0.5 + 0.5 * std::sin (s * 0.013)));
    m.setDurationRandom (0.5f);
    // Long delays some of the time: with backward grains they wrap the ring.
    m.setDelay ((i / 150) % 3 == 1 ? 2.7f : (float) (0.3 * (0.5 + 0.5 * std::cos (s * 0.017))));
    m.setDelayRandom ((i / 150) % 3 == 1 ? 0.05f : 0.9f);
    m.setBackward (0.4f);
    m.setMotion (0.6f);
    m.setRandomPosition (0.5f);
    m.setGainRandom (0.5f);
    m.setDensity (0.85f);
    m.setProportionalFade ((float) (0.5 + 0.5 * std::sin (s * 0.009)));
    static const int lengths[] = { 512, 512, 300, 1024, 37, 480, 1 };
    const int voices = (i >= 300 && i < 500) ? 20 : 50;
    return { (float) (0.5 + 0.45 * std::sin (s * 0.05)), (float) (0.5 + 0.45 * std::cos (s * 0.031)), lengths[i % 7],
             voices };
}

struct Render
{
    Render (int numSpeakers, bool blockWise)
        : speakers (numSpeakers)
        , block (blockWise)
        , rings (kInputs, std::vector<float> (kRing))
        , buffers (kSlots, std::vector<float> (kLength))
        , targets ((size_t) kSlots * SpatAlgo::kMaxSpeakers)
        , smoothed ((size_t) kSlots * SpatAlgo::kMaxSpeakers)
        , mix ((size_t) numSpeakers * kLength)
        , previous (kInputs, std::vector<float> (kLength))
        , manager (false)
    {
        for (auto& r : rings)
            ringPtrs.push_back (r.data());
        for (auto& b : buffers)
            bufferPtrs.push_back (b.data());
        layout.count = numSpeakers;
        for (int s = 0; s < numSpeakers; ++s)
        {
            speakerPoint& p = layout.speakers[s];
            const double a = 2.0 * 3.14159265358979 * s / numSpeakers;
            p.x = (float) (0.5 + 0.5 * std::sin (a));
            p.y = (float) (0.5 + 0.5 * std::cos (a));
            p.z = 0.5f;
            p.weight = 1.0f;
        }
        panner.setNumSpeakers (numSpeakers);
        manager.setSampleRate ((float) kRate);
        manager.setRingLength (kRing);
        manager.setInputBuffers (ringPtrs.data(), kInputs);
        manager.setNumInputs (kInputs);
        manager.setOutputBuffers (bufferPtrs.data());
        manager.setActiveFlags (flags);
    }

    void slice (int i)
    {
        const Settings set = Script (i, manager);
        n = set.length;
        if (i % 5 == 0)
        {
            manager.setNumGrains ((unsigned) set.voices);
            manager.checkVoices();
        }
        for (int t = 0; t < n; ++t)
            for (int k = 0; k < kInputs; ++k)
                input[k][t] = 0.5f * noise (inputRng);

        manager.processBlock ((unsigned) n, set.x, set.y);
        if (block)
        {
            const uint32_t first = (writePos + 1) % kRing;
            const float* before[kInputs];
            for (int t = 0; t < n; ++t)
            {
                writePos = (writePos + 1) % kRing;
                for (int k = 0; k < kInputs; ++k)
                {
                    previous[k][t] = rings[k][writePos];
                    rings[k][writePos] = input[k][t];
                }
            }
            for (int k = 0; k < kInputs; ++k)
                before[k] = previous[k].data();
            manager.renderBlock (first, (unsigned) n, before);
        }
        else
        {
            for (int t = 0; t < n; ++t)
            {
                writePos = (writePos + 1) % kRing;
                for (int k = 0; k < kInputs; ++k)
                    rings[k][writePos] = input[k][t];
                manager.processSample (writePos);
            }
        }
        spatialise();
    }

    // The output gain glides towards a target that moves every few slices.
    void spatialise()
    {
        const float gainTarget = (sliceCount++ / 40) % 2 == 0 ? 1.0f : 0.6f;
        for (int t = 0; t < n; ++t)
        {
            gain = (float) (gain + ((double) gainTarget - gain) * 0.001);
            gainCurve[t] = (float) gain;
        }
        const int S = speakers;
        std::fill (mix.begin(), mix.end(), 0.0f);
        GrainMixer::Grain active[kSlots];
        int count = 0;
        for (int k = 0; k < kSlots; ++k)
        {
            if (! flags[k])
                continue;
            float* target = targets.data() + (size_t) count * SpatAlgo::kMaxSpeakers;
            panner.getSpeakersAmplitude (target, layout, manager.grainPoints[(size_t) k], 0.3f, 1.0f);
            active[count++] = { buffers[(size_t) k].data(), target,
                                smoothed.data() + (size_t) k * SpatAlgo::kMaxSpeakers };
        }
        if (block)
        {
            mixer.mix (active, count, gainCurve, S, mix.data(), kLength, n);
            return;
        }
        // Reference: per grain and speaker, c(t) = target + (c0 - target) 0.99^(t + 1).
        float weighted[kLength];
        for (int j = 0; j < count; ++j)
        {
            for (int t = 0; t < n; ++t)
                weighted[t] = active[j].signal[t] * gainCurve[t];
            for (int s = 0; s < S; ++s)
            {
                const float goal = active[j].target[s];
                const float start = std::isfinite (active[j].smoothed[s]) ? active[j].smoothed[s] : goal;
                const float delta = start - goal;
                float* a = mix.data() + (size_t) s * kLength;
                for (int t = 0; t < n; ++t)
                    a[t] += (goal + delta * mixer.glide (t + 1)) * weighted[t];
                active[j].smoothed[s] = goal + delta * mixer.glide (n);
            }
        }
    }

    int speakers;
    bool block;
    std::vector<std::vector<float>> rings;
    std::vector<float*> ringPtrs;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> bufferPtrs;
    std::vector<float> targets, smoothed, mix;
    std::vector<std::vector<float>> previous;
    float input[kInputs][kLength] {};
    float gainCurve[kLength] {};
    double gain = 0.0;
    int sliceCount = 0;
    uint8_t flags[kSlots] = {};
    SpeakerSets layout {};
    AlgoDBAP panner;
    GrainMixer mixer;
    GrainManager manager;
    std::mt19937 inputRng { 99 };
    std::uniform_real_distribution<float> noise { -1.0f, 1.0f };
    uint32_t writePos = 0;
    int n = 0;
};

// A little over 10 s at 48 kHz with the script's slice lengths. ThreadSanitizer
// makes the renders some thirty times slower; the lockstep it checks is the same
// over the first 3 s.
#if defined(__SANITIZE_THREAD__)
constexpr int kSlices = 354;
#else
constexpr int kSlices = 1180;
#endif

void CompareRenders (int numSpeakers)
{
    Render reference (numSpeakers, false);
    Render block (numSpeakers, true);
    Lockstep step (3);
    const int slices = kSlices;
    bool stepsMet = true;
    std::atomic<bool> abandon { false };

    auto run = [&] (Render& r)
    {
        SeedRand (kSeed);
        for (int i = 0; i < slices; ++i)
        {
            r.slice (i);
            if (! step.meet() || ! step.meet() || abandon.load())
                return;
        }
    };
    std::thread a (run, std::ref (reference));
    std::thread b (run, std::ref (block));

    double worstGrain = 0.0, worstSpeaker = 0.0;
    int failures = 0;
    long soundingSlots = 0;
    for (int i = 0; i < slices && stepsMet; ++i)
    {
        stepsMet = step.meet();
        if (! stepsMet)
            break;
        const int n = reference.n;
        for (int k = 0; k < kSlots && failures < 10; ++k)
        {
            soundingSlots += reference.flags[k];
            const sourcePoint& p = reference.manager.grainPoints[(size_t) k];
            const sourcePoint& q = block.manager.grainPoints[(size_t) k];
            if (reference.flags[k] != block.flags[k] || std::memcmp (&p, &q, sizeof p) != 0)
            {
                ADD_FAILURE() << "slice " << i << " grain " << k << ": flags " << int (reference.flags[k]) << "/"
                              << int (block.flags[k]) << " x " << p.x << "/" << q.x << " amplitude " << p.amplitude
                              << "/" << q.amplitude;
                ++failures;
            }
        }
        for (int s = 0; s < numSpeakers; ++s)
            for (int t = 0; t < n; ++t)
            {
                const double d = std::abs ((double) reference.mix[(size_t) s * kLength + (size_t) t] -
                                           (double) block.mix[(size_t) s * kLength + (size_t) t]);
                worstSpeaker = std::max (worstSpeaker, d);
            }
        // The buffers the mix reads: those of the grains that sounded.
        for (int k = 0; k < kSlots; ++k)
            for (int t = 0; t < n && reference.flags[k] != 0; ++t)
                worstGrain = std::max (worstGrain,
                                       std::abs ((double) reference.buffers[(size_t) k][(size_t) t] -
                                                 (double) block.buffers[(size_t) k][(size_t) t]));
        if (failures >= 10 || worstSpeaker > 1e-5)
        {
            ADD_FAILURE() << "slice " << i << ": worst speaker difference " << worstSpeaker;
            abandon.store (true);
        }
        stepsMet = step.meet();
        if (abandon.load())
            break;
    }
    a.join();
    b.join();
    ASSERT_TRUE (stepsMet) << "a render stopped answering";
    EXPECT_LE (worstGrain, 1e-6);
    EXPECT_LE (worstSpeaker, 1e-5);
    // The script really plays: most slots sound most of the time.
    EXPECT_GT (soundingSlots, (long) slices * 40);
}
} // namespace

// Two speakers, six (a full pass of the mix) and the most a layout holds, each
// its own case so that a sanitizer's run of one stays within a case's time.
TEST (GrainRenderReference, BlockRenderMatchesTheSampleBySamplePathOnTwoSpeakers)
{
    CompareRenders (2);
}

TEST (GrainRenderReference, BlockRenderMatchesTheSampleBySamplePathOnSixSpeakers)
{
    CompareRenders (6);
}

TEST (GrainRenderReference, BlockRenderMatchesTheSampleBySamplePathOnSixtyFourSpeakers)
{
    CompareRenders (64);
}
} // namespace olv
