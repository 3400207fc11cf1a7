#include "quillane/effect/RealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_dsp/juce_dsp.h>

#include <time.h>

#include <algorithm>
#include <map>
#include <vector>

namespace olv
{
// One real forward and one inverse transform of N = 2^M floats per iteration,
// the cost of one channel of a spectral frame, for our FFT, FFTW's own r2c and
// c2r plans (FFTW_MEASURE, planned once per size for the whole run) and JUCE's
// dsp::FFT. range(0): M. BM_FFTAgainstFFTW times ours and FFTW's in five
// adjacent pairs; "times_fftw" is the median of ours ÷ FFTW's time (below 1:
// ours is faster). Measure on one pinned core (taskset -c N).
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

// FFTW's plans of one size, on its own aligned rows: r2c from `in` to `spectrum`,
// c2r from there to `out` (c2r overwrites its input, so each iteration starts
// from the same row and the values stay put).
struct DirectPlans
{
    explicit DirectPlans (long n)
        : in (fftwf_alloc_real (size_t (n)))
        , out (fftwf_alloc_real (size_t (n)))
        , spectrum (fftwf_alloc_complex (size_t (n / 2 + 1)))
    {
        forward = fftwf_plan_dft_r2c_1d (int (n), in, spectrum, FFTW_MEASURE);
        inverse = fftwf_plan_dft_c2r_1d (int (n), spectrum, out, FFTW_MEASURE);
        const std::vector<float> row = testRow (n, n);
        std::copy (row.begin(), row.end(), in);
    }
    void run()
    {
        fftwf_execute (forward);
        fftwf_execute (inverse);
    }
    float* in;
    float* out;
    fftwf_complex* spectrum;
    fftwf_plan forward = nullptr, inverse = nullptr;
};

DirectPlans& PlansFor (long M)
{
    // Leaked on purpose: planning with FFTW_MEASURE takes seconds at 2^17.
    static std::map<long, DirectPlans*> plans;
    auto& p = plans[M];
    if (p == nullptr)
        p = new DirectPlans (1L << M);
    return *p;
}

void BM_FFTCompare_FFTW (benchmark::State& state)
{
    const long M = long (state.range (0));
    DirectPlans& plans = PlansFor (M);
    if (plans.forward == nullptr || plans.inverse == nullptr)
    {
        state.SkipWithError ("not planned");
        return;
    }
    for (auto _ : state)
    {
        plans.run();
        benchmark::ClobberMemory();
    }
    finish (state, 1L << M);
}

double ThreadSecondsNow()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

void BM_FFTAgainstFFTW (benchmark::State& state)
{
    const long M = long (state.range (0));
    const long n = 1L << M;
    DirectPlans& plans = PlansFor (M);
    if (fftInit (M) != 0 || plans.forward == nullptr || plans.inverse == nullptr)
    {
        state.SkipWithError ("tables or plans not built");
        return;
    }
    std::vector<float> row = testRow (n, n);
    // About 50 ms of each per run.
    const long repeats = std::max (20L, (1L << 24) / (n * M));
    auto time = [&] (auto&& transform)
    {
        const double start = ThreadSecondsNow();
        for (long r = 0; r < repeats; ++r)
        {
            transform();
            benchmark::ClobberMemory();
        }
        return ThreadSecondsNow() - start;
    };
    auto ours = [&]
    {
        rffts (row.data(), M, 1);
        riffts (row.data(), M, 1);
    };
    auto theirs = [&] { plans.run(); };
    time (ours);
    time (theirs);
    std::vector<double> ratios, oursUs, theirsUs;
    for (auto _ : state)
        for (int p = 0; p < 5; ++p)
        {
            const double a = time (ours), b = time (theirs);
            ratios.push_back (a / b);
            oursUs.push_back (1e6 * a / double (repeats));
            theirsUs.push_back (1e6 * b / double (repeats));
        }
    auto median = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["times_fftw"] = median (ratios);
    state.counters["ours_us"] = median (oursUs);
    state.counters["fftw_us"] = median (theirsUs);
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

BENCHMARK (BM_FFTCompare_Ours)->DenseRange (8, 14, 2)->Arg (17)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FFTCompare_FFTW)->DenseRange (8, 14, 2)->Arg (17)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FFTCompare_JuceDsp)->DenseRange (8, 14, 2)->Arg (17)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FFTAgainstFFTW)->DenseRange (8, 14, 2)->Arg (17)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace olv
