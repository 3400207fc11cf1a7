// Nuvolet's whole audio path: processBlock with 2 inputs, 2 or 6 outputs, 50
// grain voices, 48 kHz, 512-sample blocks. "rtf" is audio seconds per CPU
// second. BM_NuvoletPeerWork runs the peer benchmark's work on the processor
// itself (5 outputs, 50 voices of 0.25 s rectangular grains), for profiling
// the engine without a host around it. A last benchmark reports how much
// resident memory one instance adds over 60 s of stereo input ("rss_MB").

#include "framework/NumericHelpers.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace olv
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// The processor's base starts a timer and acquires the shared font: JUCE is
// initialised for the whole run by the benchmark main (BenchMain.cpp).
std::unique_ptr<Nuvolet> MakeProcessor (int outputs)
{
    auto fx = std::make_unique<Nuvolet> (2, 2, false);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    fx->setBusesLayout (layout);
    fx->prepareToPlay (kRate, kBlock);
    if (outputs == 6)
    {
        // A six-speaker layout in a free slot, so every output is mixed.
        fx->getSpeakersManager().initSetToDefault (7, 6);
        fx->setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (7, 32));
    }
    fx->setIndexedParameter (Nuvolet::pNumberOfGrains, 1.0f); // 50 voices
    fx->getGrainManager().checkVoices();
    return fx;
}

void FillInput (juce::AudioBuffer<float>& buffer, int64_t clock)
{
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < kBlock; ++t)
            buffer.setSample (c, t, 0.5f * std::sin (0.01f * (float) (clock + t) * (1.0f + (float) c)));
}

void BM_NuvoletProcessBlock (benchmark::State& state)
{
    const int outputs = (int) state.range (0);
    auto fx = MakeProcessor (outputs);
    juce::AudioBuffer<float> buffer (outputs, kBlock);
    juce::MidiBuffer midi;
    int64_t clock = 0;
    // Past the first grains, so every voice sounds.
    for (int i = 0; i < 200; ++i, clock += kBlock)
    {
        FillInput (buffer, clock);
        fx->processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        FillInput (buffer, clock);
        fx->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        clock += kBlock;
    }
    const double iterations = (double) state.iterations();
    state.counters["rtf"] = benchmark::Counter (iterations * kBlock / kRate, benchmark::Counter::kIsRate);
    state.counters["voices"] = (double) fx->getGrainManager().getNumActiveGrains();
}
BENCHMARK (BM_NuvoletProcessBlock)->ArgName ("outputs")->Arg (2)->Arg (6)->Unit (benchmark::kMicrosecond);

void BM_NuvoletPeerWork (benchmark::State& state)
{
    constexpr int outputs = 5;
    auto fx = std::make_unique<Nuvolet> (2, 2, false);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    fx->setBusesLayout (layout);
    fx->prepareToPlay (kRate, kBlock); // the five-speaker layout fits best
    fx->setIndexedParameter (Nuvolet::pNumberOfGrains, 1.0f);
    fx->setIndexedParameter (Nuvolet::pDuration, NuvoletUnits::DurationToFloat (0.25f));
    fx->setIndexedParameter (Nuvolet::pRandomDuration, 0.0f);
    fx->setIndexedParameter (Nuvolet::pGrainEnvelope, 0.0f);
    fx->setIndexedParameter (Nuvolet::pMix, 1.0f);
    fx->getGrainManager().checkVoices();
    // One block of input made once: the loop times the processor alone.
    juce::AudioBuffer<float> input (2, kBlock), buffer (outputs, kBlock);
    FillInput (input, 0);
    juce::MidiBuffer midi;
    auto block = [&]
    {
        buffer.copyFrom (0, 0, input, 0, 0, kBlock);
        buffer.copyFrom (1, 0, input, 1, 0, kBlock);
        for (int c = 2; c < outputs; ++c)
            buffer.clear (c, 0, kBlock);
        fx->processBlock (buffer, midi);
    };
    for (int i = 0; i < 400; ++i)
        block();
    for (auto _ : state)
    {
        block();
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.counters["speakers"] = (double) fx->getSpeakersManager().readCurrent()->count;
    state.counters["voices"] = (double) fx->getGrainManager().getNumActiveGrains();
}
BENCHMARK (BM_NuvoletPeerWork)->Unit (benchmark::kMicrosecond);

double ResidentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void BM_NuvoletResidentMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        const double before = ResidentMegabytes();
        auto fx = MakeProcessor (2);
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        const int blocks = (int) (60.0 * kRate / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            FillInput (buffer, (int64_t) b * kBlock);
            fx->processBlock (buffer, midi);
        }
        state.counters["rss_MB"] = ResidentMegabytes() - before;
    }
}
BENCHMARK (BM_NuvoletResidentMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
