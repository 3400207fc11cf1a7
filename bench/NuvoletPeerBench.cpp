// Nuvolet beside a peer granular encoder in one process and one run, both
// through their plug-in interfaces: the built Nuvolet VST3 bundle through
// JUCE's VST3 hosting, as a JUCE host loads it (the plug-in's own copy of JUCE,
// its wrapper and its grain-manager thread), and Debian's iem-plugin-suite-vst
// GranularEncoder as a VST 2 host does (HostedVst2.h). The same work on both
// sides: a stereo input, 200 grain starts a second of 0.25 s each, so some 50
// grains sound at any time. Ours: 50 voices, Duration 0.25 s, Random Duration
// 0, rectangular envelopes, five speakers on a 5.0 output. The peer: first
// order, Delta Time 5 ms, Grain Length 0.25 s, wet only
// (GranularEncoderSettings.h); it takes buffers for all its 64 channels. Each
// side's settings are checked against their texts before anything is timed.
//
// Five adjacent pairs: each times a run of blocks of ours, then the same run of
// the peer's, in thread CPU time. "ratio" is the median of the five peer ÷ ours
// times, that is ours ÷ peer in audio seconds per CPU second (above 1: ours is
// faster); "ours_us" and "peer_us" are the medians per block. Measure on one
// pinned core (taskset -c N). OLV_NUVOLET_VST3 in the environment names
// another bundle to host (another build's, to compare). Skipped, with a
// message, when the peer is not installed or the bundle not built.
#include "bench/AdjacentPairs.h"
#include "bench/GranularEncoderSettings.h"
#include "bench/HostedVst2.h"

#include "framework/NumericHelpers.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifndef OLV_NUVOLET_VST3
#define OLV_NUVOLET_VST3 ""
#endif

namespace olv
{
namespace
{
using bench::HostedVst2;
using bench::ThreadSeconds;

constexpr int kBlock = bench::kPairBlock;
constexpr int kPairs = 5;
constexpr int kBlocksPerRun = 3000; // 32 s of audio
constexpr int kSpeakers = 5;

struct OurSetting
{
    int index;
    float value;
    const char* text;
};

// What our side is set to, through the host's parameters, and the texts the
// plug-in shows for them. The five-speaker layout is the one the plug-in picks
// for a 5.0 output.
std::vector<OurSetting> OurSettings()
{
    return {
        { Nuvolet::pNumberOfGrains, 1.0f, " 50" },
        { Nuvolet::pDuration, NuvoletUnits::DurationToFloat (0.25f), " 0.250" },
        { Nuvolet::pRandomDuration, 0.0f, "  0 %" },
        { Nuvolet::pGrainEnvelope, 0.0f, "  0 %" },
        { Nuvolet::pPitch, 0.5f, " 0.0" },
        { Nuvolet::pRandomPitch, 0.0f, "  0 %" },
        { Nuvolet::pDensity, 1.0f, "100 %" },
        { Nuvolet::pHold, 0.0f, "off" },
        { Nuvolet::pMix, 1.0f, "100 %" },
        { Nuvolet::pSpeakersLayout, IndexPopupToFloat (3, 32), "5 Channels" },
    };
}

// The built bundle, prepared for a stereo input and a 5.0 output.
std::string LoadOurs (std::unique_ptr<juce::AudioPluginInstance>& instance)
{
    const char* other = std::getenv ("OLV_NUVOLET_VST3");
    const juce::String bundle = other != nullptr ? other : OLV_NUVOLET_VST3;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.size() != 1)
        return "no Nuvolet bundle at " + bundle.toStdString() + ": build Nuvolet_VST3";
    juce::String error;
    instance = format.createInstanceFromDescription (*types[0], bench::kPairRate, kBlock, error);
    if (instance == nullptr)
        return "Nuvolet: " + error.toStdString();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (kSpeakers));
    if (! instance->setBusesLayout (layout))
        return "Nuvolet refuses a stereo input with a 5.0 output";
    instance->prepareToPlay (bench::kPairRate, kBlock);
    return {};
}

std::string SetUpOurs (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();
    for (const OurSetting& s : OurSettings())
    {
        if (s.index >= parameters.size())
            return "Nuvolet has no parameter " + std::to_string (s.index);
        auto* parameter = parameters[s.index];
        parameter->setValue (s.value);
        const std::string shown = parameter->getCurrentValueAsText().toStdString();
        if (shown != s.text)
            return "Nuvolet's " + parameter->getName (64).toStdString() + " reads \"" + shown + "\", not \"" + s.text +
                "\"";
    }
    return {};
}
} // namespace

static void BM_NuvoletAgainstPeer (benchmark::State& state)
{
    if (access (bench::kGranularEncoderPath, R_OK) != 0)
    {
        state.SkipWithError (
            "the peer is not installed (Debian package iem-plugin-suite-vst): nothing to compare with");
        return;
    }
    HostedVst2 peer;
    std::unique_ptr<juce::AudioPluginInstance> ours;
    std::string problem = peer.load (bench::kGranularEncoderPath);
    if (problem.empty())
        problem = ApplyPeerSettings (peer, bench::kGranularEncoderSettings);
    if (problem.empty())
        problem = LoadOurs (ours);
    if (problem.empty())
        problem = SetUpOurs (*ours);
    if (! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    peer.start();

    // The same stereo noise into both.
    std::vector<float> noise (2 * kBlock);
    uint32_t seed = 1;
    for (float& x : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float (seed >> 8) / float (1 << 24) - 0.5f;
    }
    const int peerIn = std::max (2, peer.numInputs());
    const int peerOut = std::max (4, peer.numOutputs());
    std::vector<std::vector<float>> peerBuffers (size_t (peerIn + peerOut), std::vector<float> (kBlock, 0.0f));
    std::copy_n (noise.data(), kBlock, peerBuffers[0].data());
    std::copy_n (noise.data() + kBlock, kBlock, peerBuffers[1].data());
    std::vector<float*> in, out;
    for (int c = 0; c < peerIn; ++c)
        in.push_back (peerBuffers[size_t (c)].data());
    for (int c = 0; c < peerOut; ++c)
        out.push_back (peerBuffers[size_t (peerIn + c)].data());

    // Our outputs share the input channels, as in a host.
    juce::AudioBuffer<float> buffer (kSpeakers, kBlock);
    juce::MidiBuffer midi;
    auto runOurs = [&] (int blocks)
    {
        const double start = ThreadSeconds();
        for (int b = 0; b < blocks; ++b)
        {
            buffer.copyFrom (0, 0, noise.data(), kBlock);
            buffer.copyFrom (1, 0, noise.data() + kBlock, kBlock);
            for (int c = 2; c < kSpeakers; ++c)
                buffer.clear (c, 0, kBlock);
            ours->processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        return ThreadSeconds() - start;
    };
    auto runPeer = [&] (int blocks)
    {
        const double start = ThreadSeconds();
        for (int b = 0; b < blocks; ++b)
            peer.process (in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize (out[0][0]);
        return ThreadSeconds() - start;
    };
    // The first block hands our settings to the plug-in; its grain-manager
    // thread then starts the voices within 50 ms. A few seconds each after
    // that: every voice sounding, the peer's grains running.
    runOurs (1);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    runOurs (400);
    runPeer (400);

    bench::TimeAdjacentPairs (state, kPairs, kBlocksPerRun, runOurs, runPeer);

    // Every speaker sounds on our side, and the peer's first channel.
    for (int c = 0; c < kSpeakers; ++c)
    {
        const double rms = (double) buffer.getRMSLevel (c, 0, kBlock);
        state.counters["ours_rms" + std::to_string (c)] = rms;
        if (! (rms > 1e-3))
            state.SkipWithError (("Nuvolet's output " + std::to_string (c) + " is silent").c_str());
    }
    double peerSquares = 0.0;
    for (int t = 0; t < kBlock; ++t)
        peerSquares += double (out[0][t]) * double (out[0][t]);
    state.counters["peer_rms"] = std::sqrt (peerSquares / kBlock);
    ours->releaseResources();
}
BENCHMARK (BM_NuvoletAgainstPeer)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace olv
