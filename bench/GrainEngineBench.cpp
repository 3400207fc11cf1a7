// The grain engine under the load of a full Nuvolet block: 50 voices at 48 kHz
// in 512-sample blocks, the rings recorded, every grain rendered, and (with a
// speaker count) every sounding grain panned by AlgoDBAP with per-sample
// smoothed gains summed into the speakers, the way the processor's audio path
// does it. Reports the real-time factor (audio seconds per CPU second) as "rtf".

#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/GrainManager.h"
#include "nuvolet/engine/GrainMixer.h"
#include "nuvolet/engine/SpeakersManager.h"

#include "framework/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace olv
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kInputs = 2;
constexpr int kSlots = GrainManager::kNumGrainSlots;

struct Engine
{
    explicit Engine (int numSpeakers)
        : speakers (numSpeakers)
        , rings (kInputs, std::vector<float> (GrainManager::kDefaultRingLength))
        , buffers (kSlots, std::vector<float> (GrainManager::kBufferLength))
        , targets (kSlots, std::vector<float> (static_cast<size_t> (std::max (1, numSpeakers))))
        , smoothed (kSlots, std::vector<float> (static_cast<size_t> (std::max (1, numSpeakers))))
        , mix (static_cast<size_t> (kBlock) * static_cast<size_t> (std::max (1, numSpeakers)))
        , input (kBlock)
    {
        SeedRand (2024);
        for (auto& r : rings)
            for (float& x : r)
                x = RandC();
        for (float& x : input)
            x = RandC();
        for (auto& r : rings)
            ringPtrs.push_back (r.data());
        for (auto& b : buffers)
            bufferPtrs.push_back (b.data());

        // Speakers on a circle around the centre of the listening square.
        layout = SpeakerSets {};
        layout.count = numSpeakers;
        for (int s = 0; s < numSpeakers; ++s)
        {
            speakerPoint& p = layout.speakers[s];
            const double a = 2.0 * 3.14159265358979 * s / numSpeakers;
            p.x = static_cast<float> (0.5 + 0.5 * std::sin (a));
            p.y = static_cast<float> (0.5 + 0.5 * std::cos (a));
            p.z = 0.5f;
            p.weight = 1.0f;
        }
        panner.setNumSpeakers (numSpeakers);

        grains = std::make_unique<GrainManager> (false);
        GrainManager& m = *grains;
        m.setSampleRate (static_cast<float> (kSampleRate));
        m.setRingLength (GrainManager::kDefaultRingLength);
        m.setInputBuffers (ringPtrs.data(), kInputs);
        m.setNumInputs (kInputs);
        m.setOutputBuffers (bufferPtrs.data());
        m.setActiveFlags (flags);
        // The factory sound: 100 ms grains 2 s back, some random pitch,
        // position and motion.
        m.setDuration (0.1);
        m.setDelay (2.0f);
        m.setPitch (0.5f);
        m.setPitchRandom (0.2f);
        m.setBackward (0.3f);
        m.setMotion (0.3f);
        m.setRandomPosition (0.4f);
        m.setNumGrains (GrainManager::kNumVoices);
        m.checkVoices();
        for (int i = 0; i < 100; ++i) // a second of warm-up: every voice chaining
            block();
    }

    // The processor's order: the block recorded first (what it overwrites kept
    // for grains reading past their sample), then every grain rendered.
    void block()
    {
        GrainManager& m = *grains;
        m.processBlock (kBlock, 0.5f, 0.5f);
        const unsigned first = writePos + 1 == GrainManager::kDefaultRingLength ? 0 : writePos + 1;
        for (int n = 0; n < kBlock; ++n)
        {
            writePos = writePos + 1 == GrainManager::kDefaultRingLength ? 0 : writePos + 1;
            for (int k = 0; k < kInputs; ++k)
            {
                previous[static_cast<size_t> (k)][static_cast<size_t> (n)] = rings[static_cast<size_t> (k)][writePos];
                rings[static_cast<size_t> (k)][writePos] = input[static_cast<size_t> (n)];
            }
        }
        const float* before[kInputs] = { previous[0].data(), previous[1].data() };
        m.renderBlock (first, kBlock, before);
        if (speakers > 0)
            spatialise();
    }

    // One gain computation per sounding grain per block, then the processor's
    // mix: per sample and speaker a glide of the gain toward it and a
    // multiply-add.
    void spatialise()
    {
        std::fill (mix.begin(), mix.end(), 0.0f);
        GrainMixer::Grain sounding[kSlots];
        int count = 0;
        for (int k = 0; k < kSlots; ++k)
        {
            if (! flags[k])
                continue;
            float* t = targets[static_cast<size_t> (k)].data();
            panner.getSpeakersAmplitude (t, layout.speakers, grains->grainPoints[static_cast<size_t> (k)], 0.3f, 1.0f);
            sounding[count++] = { buffers[static_cast<size_t> (k)].data(), t,
                                  smoothed[static_cast<size_t> (k)].data() };
        }
        mixer.mix (sounding, count, nullptr, speakers, mix.data(), kBlock, kBlock);
        benchmark::DoNotOptimize (mix.data());
    }

    GrainMixer mixer;
    std::vector<std::vector<float>> previous =
        std::vector<std::vector<float>> (kInputs, std::vector<float> (static_cast<size_t> (kBlock)));

    int speakers;
    std::vector<std::vector<float>> rings;
    std::vector<std::vector<float>> buffers;
    std::vector<std::vector<float>> targets;
    std::vector<std::vector<float>> smoothed;
    std::vector<float> mix;
    std::vector<float> input;
    std::vector<float*> ringPtrs;
    std::vector<float*> bufferPtrs;
    uint8_t flags[kSlots] = {};
    SpeakerSets layout;
    AlgoDBAP panner;
    std::unique_ptr<GrainManager> grains;
    unsigned writePos = 0;
};

void BM_GrainEngine (benchmark::State& state)
{
    Engine engine (static_cast<int> (state.range (0)));
    int sounding = 0;
    for (auto _ : state)
    {
        engine.block();
        for (uint8_t f : engine.flags)
            sounding += f;
    }
    const double iterations = static_cast<double> (state.iterations());
    state.counters["rtf"] = benchmark::Counter (iterations * kBlock / kSampleRate, benchmark::Counter::kIsRate);
    state.counters["grains"] = sounding / std::max (1.0, iterations);
}
} // namespace

// 0 speakers: the grain engine alone; then the panner over 2, 6 and 64 speakers.
BENCHMARK (BM_GrainEngine)->ArgName ("speakers")->Arg (0)->Arg (2)->Arg (6)->Arg (64)->Unit (benchmark::kMicrosecond);
} // namespace olv
