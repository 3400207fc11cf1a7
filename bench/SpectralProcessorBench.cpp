#include "bench/FFTWBackend.h"
#include "quillane/effect/RealFFT.h"
#include "quillane/effect/SpectralProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace olv
{
namespace
{
constexpr double kRate = 48000.0;

// One stereo hop through the whole engine per iteration: two forward and two
// inverse transforms of N, the windows and the per-bin work. range(0): M,
// N = 2^M; range(1): 1 with the glide processing on (purity, grain, shift and
// scale in use), 0 for plain resynthesis; range(2): 1 with the transforms on
// FFTW, 0 on ours. At 48 kHz a hop must fit one device block: 10.7 ms for 512
// samples, 2.67 ms for 128.
void BM_SpectralProcessorStereoHop (benchmark::State& state)
{
    const long M = long (state.range (0));
    const bool glide = state.range (1) != 0;
    const long N = 1L << M;
    if (fftInit (M) != 0)
    {
        state.SkipWithError ("tables not built");
        return;
    }
    // Planned once per size for the whole run (measuring takes seconds at 2^17).
    static FFTWBackend fftw (FFTWBackend::Planning::measure);
    const bool onFftw = state.range (2) != 0;
    if (onFftw && ! fftw.prepare (M))
    {
        state.SkipWithError ("not planned");
        return;
    }
    auto engine = std::make_unique<SpectralProcessor> (2);
    if (onFftw)
        engine->setTransformBackend (&fftw);
    engine->setSampleRates (kRate, kRate);
    engine->setFrameSize (N);
    engine->reset();
    if (glide)
    {
        engine->setGlideProcessing (true);
        engine->setSpeedSeconds (0.5f);
        engine->setPurity (0.5f);
        engine->setGrain (0.3f);
        engine->setShiftHz (120.0f);
        engine->setScaleRatio (1.12f);
    }

    const long H = N / 4;
    std::vector<float> left (static_cast<size_t> (H)), right (static_cast<size_t> (H));
    const float* in[2] = { left.data(), right.data() };
    float* out[2] = { left.data(), right.data() };
    long position = 0;
    auto fill = [&]
    {
        for (long i = 0; i < H; ++i)
        {
            const double t = double (position + i) / kRate;
            left[size_t (i)] = float (0.3 * std::sin (2.0 * 3.14159265 * 440.0 * t) + 0.05 * std::sin (7.1 * t * 1e3));
            right[size_t (i)] = float (0.3 * std::sin (2.0 * 3.14159265 * 660.0 * t));
        }
        position += H;
    };
    // Fill the history first so every measured hop works on a full frame.
    for (int i = 0; i < 4; ++i)
    {
        fill();
        engine->processFrame (in, out);
    }

    for (auto _ : state)
    {
        engine->processFrame (in, out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * H);
    state.counters["N"] = double (N);
    // Real-time factor: audio seconds of one hop per CPU second it costs.
    state.counters["rtf"] = benchmark::Counter (double (H) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (BM_SpectralProcessorStereoHop)
    ->ArgNames ({ "M", "glide", "fftw" })
    ->Args ({ 12, 0, 0 })
    ->Args ({ 12, 1, 0 })
    ->Args ({ 15, 1, 0 })
    ->Args ({ 17, 0, 0 })
    ->Args ({ 17, 1, 0 })
    ->Args ({ 12, 1, 1 })
    ->Args ({ 17, 0, 1 })
    ->Args ({ 17, 1, 1 })
    ->Unit (benchmark::kMicrosecond);
} // namespace olv
