#pragma once

#include "bench/HostedVst2.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace olv
{
namespace bench
{
// Our run and the peer's side by side, pairs times per iteration, so that a
// change in the machine's speed reaches both alike. Each run takes blocks
// blocks and returns its thread's CPU seconds. Reports the median ratio (the
// peer's time over ours), each side's time per block and the ratio's spread.
template <typename Ours, typename Peer>
void TimeAdjacentPairs (benchmark::State& state, int pairs, int blocks, Ours&& runOurs, Peer&& runPeer)
{
    std::vector<double> ratios, ours, theirs;
    for (auto _ : state)
        for (int p = 0; p < pairs; ++p)
        {
            const double a = runOurs (blocks);
            const double b = runPeer (blocks);
            ratios.push_back (b / a);
            ours.push_back (a / blocks);
            theirs.push_back (b / blocks);
        }
    state.counters["ratio"] = Median (ratios);
    state.counters["ours_us"] = 1e6 * Median (ours);
    state.counters["peer_us"] = 1e6 * Median (theirs);
    state.counters["ratio_min"] = *std::min_element (ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element (ratios.begin(), ratios.end());
}
} // namespace bench
} // namespace olv
