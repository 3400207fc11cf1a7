#include "quillane/effect/RealFFT.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace olv
{
namespace
{
// One forward and one inverse transform of a row, in place, per iteration: what
// one channel of a spectral frame costs. range(0): M, N = 2^M.
void BM_RealFFTForwardInverse (benchmark::State& state)
{
    const long M = long (state.range (0));
    const long n = 1L << M;
    if (fftInit (M) != 0)
    {
        state.SkipWithError ("tables not built");
        return;
    }
    std::vector<float> row (static_cast<std::size_t> (n));
    for (long i = 0; i < n; ++i)
        row[static_cast<std::size_t> (i)] = float ((i * 7919) % 2001) / 1000.0f - 1.0f;

    for (auto _ : state)
    {
        rffts (row.data(), M, 1);
        riffts (row.data(), M, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * n);
    state.counters["N"] = double (n);
}
} // namespace

BENCHMARK (BM_RealFFTForwardInverse)->Arg (8)->Arg (12)->Arg (15)->Arg (17)->Unit (benchmark::kMicrosecond);
} // namespace olv
