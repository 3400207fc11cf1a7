// Nuvolet beside a peer granular encoder in one process and one run: Debian's
// iem-plugin-suite-vst, its GranularEncoder, hosted as a VST 2 host does
// (HostedVst2.h), and our processor as the plug-in wraps it. The same work on
// both sides: a stereo input, 200 grain starts a second of 0.25 s each, so
// some 50 grains sound at any time, with rectangular envelopes on our side.
// Ours: 50 voices, Duration 0.25 s, Random Duration 0, Grain Envelope 0, four
// speakers. The peer: first order (four channels), Grain Length 0.25 s, Delta
// Time 5 ms, Mix 100 %; it takes buffers for all its 64 channels.
//
// Five adjacent pairs: each times a run of blocks of ours, then the same run of
// the peer's, in thread CPU time. "ratio" is the median of the five peer ÷ ours
// times, that is ours ÷ peer in audio seconds per CPU second (above 1: ours is
// faster); "ours_us" and "peer_us" are the medians per block. Measure on one
// pinned core (taskset -c N). Skipped, with a message, when the peer is not
// installed.
#include "bench/AdjacentPairs.h"
#include "bench/HostedVst2.h"

#include "framework/NumericHelpers.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace olv
{
namespace
{
using bench::HostedVst2;
using bench::ThreadSeconds;

constexpr const char* kPeerPath = "/usr/lib/x86_64-linux-gnu/iem-plugin-suite/vst/libGranularEncoder.so";
constexpr int kBlock = bench::kPairBlock;
constexpr int kPairs = 5;
constexpr int kBlocksPerRun = 3000; // 32 s of audio, some 0.2 s of our CPU
constexpr int kSpeakers = 4;

bool ShowsNumber (const std::string& s, double value)
{
    return std::fabs (std::atof (s.c_str()) - value) < 1e-6;
}

std::unique_ptr<Nuvolet> MakeNuvolet()
{
    auto fx = std::make_unique<Nuvolet> (2, kSpeakers, false);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (kSpeakers));
    fx->setBusesLayout (layout);
    fx->prepareToPlay (bench::kPairRate, kBlock);
    // Four speakers in a free slot, so every output is mixed.
    fx->getSpeakersManager().initSetToDefault (7, kSpeakers);
    fx->setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (7, 32));
    fx->setIndexedParameter (Nuvolet::pNumberOfGrains, 1.0f); // 50 voices
    fx->setIndexedParameter (Nuvolet::pDuration, NuvoletUnits::DurationToFloat (0.25f));
    fx->setIndexedParameter (Nuvolet::pRandomDuration, 0.0f);
    fx->setIndexedParameter (Nuvolet::pGrainEnvelope, 0.0f);
    fx->setIndexedParameter (Nuvolet::pMix, 1.0f);
    fx->getGrainManager().checkVoices();
    return fx;
}

std::string SetUpPeer (HostedVst2& peer)
{
    struct Setting
    {
        const char* name;
        std::function<bool (const std::string&)> shows;
    };
    const Setting settings[] = {
        { "Ambisonics Order", [] (const std::string& s) { return s.rfind ("1st", 0) == 0; } },
        { "Grain Length", [] (const std::string& s) { return ShowsNumber (s, 0.25); } },
        { "Delta Time", [] (const std::string& s) { return ShowsNumber (s, 0.005); } },
        { "Mix", [] (const std::string& s) { return ShowsNumber (s, 100.0); } },
    };
    for (const Setting& s : settings)
        if (! peer.setShowing (peer.parameter (s.name), s.shows))
            return std::string ("peer: no setting of ") + s.name + " shows the value wanted";
    return {};
}
} // namespace

static void BM_NuvoletAgainstPeer (benchmark::State& state)
{
    if (access (kPeerPath, R_OK) != 0)
    {
        state.SkipWithError (
            "the peer is not installed (Debian package iem-plugin-suite-vst): nothing to compare with");
        return;
    }
    HostedVst2 peer;
    std::string problem = peer.load (kPeerPath);
    if (problem.empty())
        problem = SetUpPeer (peer);
    if (! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    peer.start();
    auto fx = MakeNuvolet();

    // The same stereo noise into both.
    std::vector<float> noise (2 * kBlock);
    uint32_t seed = 1;
    for (float& x : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float (seed >> 8) / float (1 << 24) - 0.5f;
    }
    const int peerIn = std::max (2, peer.numInputs());
    const int peerOut = std::max (kSpeakers, peer.numOutputs());
    std::vector<std::vector<float>> peerBuffers (size_t (peerIn + peerOut), std::vector<float> (kBlock, 0.0f));
    std::copy_n (noise.data(), kBlock, peerBuffers[0].data());
    std::copy_n (noise.data() + kBlock, kBlock, peerBuffers[1].data());
    std::vector<float*> in, out;
    for (int c = 0; c < peerIn; ++c)
        in.push_back (peerBuffers[size_t (c)].data());
    for (int c = 0; c < peerOut; ++c)
        out.push_back (peerBuffers[size_t (peerIn + c)].data());

    juce::AudioBuffer<float> buffer (kSpeakers, kBlock);
    juce::MidiBuffer midi;
    auto runOurs = [&] (int blocks)
    {
        const double start = ThreadSeconds();
        for (int b = 0; b < blocks; ++b)
        {
            // Our outputs share the input channels, as in a host.
            buffer.copyFrom (0, 0, noise.data(), kBlock);
            buffer.copyFrom (1, 0, noise.data() + kBlock, kBlock);
            fx->processBlock (buffer, midi);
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
    // A few seconds each first: every voice sounding, the peer's grains running.
    runOurs (400);
    runPeer (400);

    bench::TimeAdjacentPairs (state, kPairs, kBlocksPerRun, runOurs, runPeer);
    // What our side really ran: the grain length drawn, the grains sounding at
    // the end, and the output's level.
    GrainManager& grains = fx->getGrainManager();
    float xs[GrainManager::kNumGrainSlots], ys[GrainManager::kNumGrainSlots], amps[GrainManager::kNumGrainSlots];
    const unsigned points = grains.getParam (xs, ys, amps);
    state.counters["voices"] = (double) grains.getNumActiveGrains();
    state.counters["sounding"] = (double) std::count_if (amps, amps + points, [] (float a) { return a > 0.0f; });
    state.counters["duration_s"] = grains.getDuration();
    state.counters["ours_rms"] = (double) buffer.getRMSLevel (0, 0, kBlock);
    double peerSquares = 0.0;
    for (int t = 0; t < kBlock; ++t)
        peerSquares += double (out[0][t]) * double (out[0][t]);
    state.counters["peer_rms"] = std::sqrt (peerSquares / kBlock);
}
BENCHMARK (BM_NuvoletAgainstPeer)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace olv
