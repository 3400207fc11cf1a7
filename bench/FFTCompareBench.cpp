#include "quillane/effect/FFTWBackend.h"
#include "quillane/effect/RealFFT.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace olv
{
// One real forward and one inverse transform of N = 2^M floats per iteration,
// the cost of one channel of a spectral frame, for our FFT, FFTW behind the
// same interface, and JUCE's dsp::FFT. range(0): M.
namespace
{
std::vector<float> testRow (long n, long capacity)
{
    std::vector<float> row (static_cast<std::size_t> (capacity), 0.0f);
    for (long i = 0; i < n; ++i)
        row[static_cast<std::size_t> (i)] = float ((i * 7919) % 2001) / 1000.0f - 1.0f;
    return row;
}

void finish (benchmark::State& state, long n)
{
    state.SetItemsProcessed (int64_t (state.iterations()) * n);
    state.counters["N"] = double (n);
}

void BM_FFTCompare_Ours (benchmark::State& state)
{
    const long M = long (state.range (0));
    const long n = 1L << M;
    if (fftInit (M) != 0)
    {
        state.SkipWithError ("tables not built");
        return;
    }
    std::vector<float> row = testRow (n, n);
    for (auto _ : state)
    {
        rffts (row.data(), M, 1);
        riffts (row.data(), M, 1);
        benchmark::ClobberMemory();
    }
    finish (state, n);
}

void BM_FFTCompare_FFTW (benchmark::State& state)
{
    // Planned once per size for the whole run (measuring takes seconds at 2^17).
    static FFTWBackend backend (FFTWBackend::Planning::measure);
    const long M = long (state.range (0));
    const long n = 1L << M;
    if (! backend.prepare (M))
    {
        state.SkipWithError ("not planned");
        return;
    }
    std::vector<float> row = testRow (n, n);
    for (auto _ : state)
    {
        backend.forward (row.data(), M, 1);
        backend.inverse (row.data(), M, 1);
        benchmark::ClobberMemory();
    }
    finish (state, n);
}

void BM_FFTCompare_JuceDsp (benchmark::State& state)
{
    const int M = int (state.range (0));
    const long n = 1L << M;
    juce::dsp::FFT fft (M);
    // The real-only transforms work on 2N floats.
    std::vector<float> row = testRow (n, 2 * n);
    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (row.data(), true);
        fft.performRealOnlyInverseTransform (row.data());
        benchmark::ClobberMemory();
    }
    finish (state, n);
}
} // namespace

BENCHMARK (BM_FFTCompare_Ours)->Arg (8)->Arg (12)->Arg (17)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FFTCompare_FFTW)->Arg (8)->Arg (12)->Arg (17)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FFTCompare_JuceDsp)->Arg (8)->Arg (12)->Arg (17)->Unit (benchmark::kMicrosecond);
} // namespace olv
