// Tambrel's VST 2 beside a peer multi-tap delay in one process and one run:
// Debian's lsp-plugins-vst, its mono slap-back delay with all 16 of its taps on
// at distinct times, 1 input to 2 outputs, 48 kHz, blocks of 512. Both are
// hosted as a VST 2 host does (dlopen, VSTPluginMain, the dispatcher and
// processReplacing), through the fst header, and set to their work by the
// tables of bench/TambrelPeerSettings.h: each parameter to a known normalised
// value, whose text is checked, so that neither side runs other work than the
// tables say.
//
// Five adjacent pairs: each times a run of blocks of ours, then the same run of
// the peer's, in thread CPU time. "ratio" is the median of the five peer ÷ ours
// times, that is ours ÷ peer in audio seconds per CPU second (above 1: ours is
// faster); "ours_us" and "peer_us" are the medians per block. range(0) is
// Tambrel's tap count; the peer always runs its 16. Measure on one pinned core
// (taskset -c N). Skipped, with a message, when the peer is not installed.
#include "bench/AdjacentPairs.h"
#include "bench/TambrelPeerSettings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#ifndef OLV_TAMBREL_VST
#define OLV_TAMBREL_VST ""
#endif

namespace olv
{
namespace
{
using bench::HostedVst2;
using bench::ThreadSeconds;
constexpr int kBlock = bench::kPairBlock;
constexpr int kPairs = 5;
constexpr int kBlocksPerRun = 16000; // about 171 s of audio, some 0.1 s of CPU

// Loads, starts (the texts are those at the pair's rate) and sets up one side,
// which must take the one input to the two outputs.
template <typename Table>
std::string Prepare (HostedVst2& plugin, const char* path, const Table& table, const char* side)
{
    std::string problem = plugin.load (path);
    if (problem.empty() && (plugin.numInputs() != 1 || plugin.numOutputs() != 2))
        problem = "not 1 input to 2 outputs";
    if (problem.empty())
    {
        plugin.start();
        problem = bench::ApplyPeerSettings (plugin, table);
    }
    return problem.empty() ? problem : std::string (side) + ": " + problem;
}
} // namespace

static void BM_TambrelAgainstPeer (benchmark::State& state)
{
    const int taps = int (state.range (0));
    if (access (bench::kSlapbackPath, R_OK) != 0)
    {
        state.SkipWithError ("the peer is not installed (Debian package lsp-plugins-vst): nothing to compare with");
        return;
    }
    HostedVst2 tambrel, peer;
    std::string problem = Prepare (tambrel, OLV_TAMBREL_VST, bench::TambrelSettings (taps), "Tambrel");
    if (problem.empty())
        problem = Prepare (peer, bench::kSlapbackPath, bench::kSlapbackSettings, "peer");
    if (! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }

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
