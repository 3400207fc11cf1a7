// Tambrel's VST 2 beside a peer multi-tap delay in one process and one run:
// Debian's lsp-plugins-vst, its mono slap-back delay with all 16 of its taps on
// at distinct times, 1 input to 2 outputs, 48 kHz, blocks of 512. Both are
// hosted as a VST 2 host does (dlopen, VSTPluginMain, the dispatcher and
// processReplacing), through the fst header.
//
// Five adjacent pairs: each times a run of blocks of ours, then the same run of
// the peer's, in thread CPU time. "ratio" is the median of the five peer ÷ ours
// times, that is ours ÷ peer in audio seconds per CPU second (above 1: ours is
// faster); "ours_us" and "peer_us" are the medians per block. range(0) is
// Tambrel's tap count; the peer always runs its 16. Measure on one pinned core
// (taskset -c N). Skipped, with a message, when the peer is not installed.
#include "bench/AdjacentPairs.h"
#include "bench/HostedVst2.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#ifndef OLV_TAMBREL_VST
#define OLV_TAMBREL_VST ""
#endif

namespace olv
{
namespace
{
constexpr const char* kPeerPath = "/usr/lib/vst/lsp-plugins/slap-delay-mono.so";
using bench::HostedVst2;
using bench::ThreadSeconds;
constexpr int kBlock = bench::kPairBlock;
constexpr int kPairs = 5;
constexpr int kBlocksPerRun = 16000; // about 171 s of audio, some 0.1 s of CPU
constexpr int kPeerTaps = 16;

bool StartsWithNumber (const std::string& s, double value)
{
    return std::fabs (std::atof (s.c_str()) - value) < 1e-6;
}

// 16 or 128 taps between 20 and 400 ms, spread over the stereo field, no random
// re-draw, no feedback, no agitation, wet and dry at 0 dB: the peer's work.
std::string SetUpTambrel (HostedVst2& tambrel, int taps)
{
    struct Setting
    {
        const char* name;
        float value;
    };
    if (! tambrel.setShowing (tambrel.parameter ("Nr of Tambrel"),
                              [&] (const std::string& s) { return StartsWithNumber (s, taps); }))
        return "Tambrel: no tap count of " + std::to_string (taps);
    for (const Setting& s : { Setting { "Agitation", 0.0f }, Setting { "Random Tambrel", 0.0f },
                              Setting { "Feedback", 0.0f }, Setting { "Stereo", 1.0f }, Setting { "Mix", 0.5f },
                              Setting { "Gain", 0.8f }, Setting { "First", 0.004f }, Setting { "Range", 0.07f } })
    {
        const int index = tambrel.parameter (s.name);
        if (index < 0)
            return std::string ("Tambrel: no parameter ") + s.name;
        tambrel.set (index, s.value);
    }
    return {};
}

std::string SetUpPeer (HostedVst2& peer)
{
    for (int i = 0; i < kPeerTaps; ++i)
    {
        const std::string n = std::to_string (i);
        if (! peer.setShowing (peer.parameter (("dm" + n).c_str()),
                               [] (const std::string& s) { return s.rfind ("Time", 0) == 0; }))
            return "peer: tap " + n + " has no time mode";
        // Distinct times from about 20 ms up, pans from left to right.
        peer.set (peer.parameter (("dt" + n).c_str()), 0.02f + 0.01f * float (i));
        peer.set (peer.parameter (("p" + n).c_str()), float (i) / float (kPeerTaps - 1));
    }
    return {};
}
} // namespace

static void BM_TambrelAgainstPeer (benchmark::State& state)
{
    const int taps = int (state.range (0));
    if (access (kPeerPath, R_OK) != 0)
    {
        state.SkipWithError ("the peer is not installed (Debian package lsp-plugins-vst): nothing to compare with");
        return;
    }
    HostedVst2 tambrel, peer;
    std::string problem = tambrel.load (OLV_TAMBREL_VST);
    if (problem.empty())
        problem = peer.load (kPeerPath);
    if (problem.empty())
        problem = SetUpTambrel (tambrel, taps);
    if (problem.empty())
        problem = SetUpPeer (peer);
    if (! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    tambrel.start();
    peer.start();

    std::vector<float> input (kBlock), left (kBlock), right (kBlock);
    uint32_t seed = 1;
    for (float& x : input)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float (seed >> 8) / float (1 << 24) - 0.5f;
    }
    float* in[1] = { input.data() };
    float* out[2] = { left.data(), right.data() };
    auto run = [&] (HostedVst2& plugin, int blocks)
    {
        const double start = ThreadSeconds();
        for (int b = 0; b < blocks; ++b)
            plugin.process (in, out, kBlock);
        benchmark::DoNotOptimize (left[0]);
        return ThreadSeconds() - start;
    };
    // Two seconds each first: glides at rest, every tap on its delay.
    run (tambrel, 200);
    run (peer, 200);

    bench::TimeAdjacentPairs (
        state, kPairs, kBlocksPerRun, [&] (int blocks) { return run (tambrel, blocks); },
        [&] (int blocks) { return run (peer, blocks); });
}
BENCHMARK (BM_TambrelAgainstPeer)
    ->ArgName ("taps")
    ->Arg (16)
    ->Arg (128)
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace olv
