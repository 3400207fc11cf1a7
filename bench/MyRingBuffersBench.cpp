#include "framework/MyRingBuffers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace olv
{
namespace
{
constexpr unsigned kBlock = 512;

// One Put and one Get of a 512-frame block per iteration; the ring size is not
// a multiple of the block, so the copies keep splitting at the wrap.
// range(0): channels, range(1): write overlap (the spectral effect's overlap-add).
void BM_RingPutGet (benchmark::State& state)
{
    const unsigned channels = unsigned (state.range (0));
    const unsigned overlap = unsigned (state.range (1));
    MyRingBuffers ring (16384 + 100, false);
    ring.SetNumChannels (channels);
    ring.writeOverlap = overlap;

    std::vector<std::vector<float>> in (channels, std::vector<float> (kBlock, 0.5f));
    std::vector<std::vector<float>> out (channels, std::vector<float> (kBlock));
    std::vector<float*> inPtrs, outPtrs;
    for (unsigned c = 0; c < channels; ++c)
    {
        inPtrs.push_back (in[c].data());
        outPtrs.push_back (out[c].data());
    }
    const unsigned net = kBlock - overlap;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (ring.Put (inPtrs.data(), kBlock, false));
        benchmark::DoNotOptimize (ring.Get (outPtrs.data(), net, false));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * kBlock * channels);
}
} // namespace

BENCHMARK (BM_RingPutGet)
    ->ArgNames ({ "channels", "overlap" })
    ->Args ({ 2, 0 })
    ->Args ({ 8, 0 })
    ->Args ({ 2, 256 })
    ->Args ({ 8, 256 });
} // namespace olv
