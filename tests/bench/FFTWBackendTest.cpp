#include "bench/FFTWBackend.h"
#include "quillane/effect/RealFFT.h"
#include "quillane/effect/SpectralProcessor.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Both transforms are float; their differences are measured against the
// signal: a spectrum element of a random row has an rms of sqrt(E), a sample
// of the inverse one of sqrt(E / N).
constexpr double kSpectrumTolerance = 4e-6;
constexpr double kSampleTolerance = 6e-6;

constexpr long kMaxTestedOrder = 17;

std::vector<float> randomRow (long n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> row (static_cast<std::size_t> (n));
    for (float& v : row)
        v = dist (rng);
    return row;
}

double energy (const float* row, long n)
{
    double e = 0.0;
    for (long i = 0; i < n; ++i)
        e += double (row[i]) * double (row[i]);
    return e;
}

double worstDifference (const float* a, const float* b, long n)
{
    double worst = 0.0;
    for (long i = 0; i < n; ++i)
        worst = std::max (worst, double (std::fabs (a[i] - b[i])));
    return worst;
}

// One backend for every test, with the default planning; each order is planned
// when a test first needs it (planning all of them with measurements takes
// seconds).
FFTWBackend& sharedBackend()
{
    static FFTWBackend backend;
    return backend;
}

// The row sits at float offset `offset` of its buffer: 0 keeps the buffer's
// SIMD alignment (FFTW runs on the caller's row), 1 breaks it (the backend
// goes through its scratch row).
struct Case
{
    long order;
    long offset;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << "M " << c.order << ", offset " << c.offset;
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (long M = 1; M <= kMaxTestedOrder; ++M)
        for (long offset : { 0L, 1L })
            cases.push_back ({ M, offset });
    return cases;
}

class FFTWBackendAgreement : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        M = GetParam().order;
        n = 1L << M;
        ASSERT_EQ (fftInit (M), 0);
        ASSERT_TRUE (sharedBackend().prepare (M));
        // 64-byte aligned storage with room for the offset.
        storage.assign (static_cast<std::size_t> (n + 32), 0.0f);
        auto* base = storage.data();
        while (reinterpret_cast<std::uintptr_t> (base) % 64 != 0)
            ++base;
        row = base + GetParam().offset;
    }

    long M = 0, n = 0;
    std::vector<float> storage;
    float* row = nullptr;
};

TEST_P (FFTWBackendAgreement, ForwardGivesOurPackedSpectrum)
{
    const std::vector<float> x = randomRow (n, static_cast<unsigned> (M));
    std::vector<float> ours = x;
    rffts (ours.data(), M, 1);

    std::copy (x.begin(), x.end(), row);
    ASSERT_TRUE (sharedBackend().forward (row, M, 1));
    EXPECT_LT (worstDifference (row, ours.data(), n) / std::sqrt (energy (x.data(), n)), kSpectrumTolerance)
        << "N = " << n;
}

TEST_P (FFTWBackendAgreement, InverseReadsOurPackedSpectrum)
{
    const std::vector<float> x = randomRow (n, 500u + static_cast<unsigned> (M));
    // A spectrum with every element in use (the imaginary parts of bins 0 and
    // N/2 are not stored, so any row of floats is one).
    const std::vector<float> spectrum = randomRow (n, 900u + static_cast<unsigned> (M));
    std::vector<float> ours = spectrum;
    riffts (ours.data(), M, 1);

    std::copy (spectrum.begin(), spectrum.end(), row);
    ASSERT_TRUE (sharedBackend().inverse (row, M, 1));
    const double rms = std::sqrt (energy (ours.data(), n) / double (n));
    EXPECT_LT (worstDifference (row, ours.data(), n) / rms, kSampleTolerance) << "N = " << n;

    // And its own round trip gives the row back.
    std::copy (x.begin(), x.end(), row);
    ASSERT_TRUE (sharedBackend().forward (row, M, 1));
    ASSERT_TRUE (sharedBackend().inverse (row, M, 1));
    EXPECT_LT (worstDifference (row, x.data(), n), kSampleTolerance) << "N = " << n;
}

INSTANTIATE_TEST_SUITE_P (Orders, FFTWBackendAgreement, ::testing::ValuesIn (allCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) {
                              return "M" + std::to_string (info.param.order) +
                                  (info.param.offset == 0 ? "Aligned" : "Unaligned");
                          });

// Rows are transformed one by one exactly as alone (at N = 2 every other row is
// unaligned), nothing past the last row is touched, and zero rows do nothing.
TEST (FFTWBackend, RowsAreIndependentAndBounded)
{
    FFTWBackend& backend = sharedBackend();
    for (long M : { 1L, 5L, 12L })
    {
        ASSERT_TRUE (backend.prepare (M));
        const long n = 1L << M;
        const long rows = 3;
        std::vector<float> data = randomRow (rows * n + 8, 3u);
        const std::vector<float> original = data;

        std::vector<float> expected = original;
        for (long r = 0; r < rows; ++r)
            ASSERT_TRUE (backend.forward (expected.data() + r * n, M, 1));

        ASSERT_TRUE (backend.forward (data.data(), M, rows));
        EXPECT_EQ (worstDifference (data.data(), expected.data(), rows * n), 0.0) << "M " << M;
        ASSERT_TRUE (backend.inverse (data.data(), M, rows));
        EXPECT_LT (worstDifference (data.data(), original.data(), rows * n), kSampleTolerance) << "M " << M;
        EXPECT_EQ (worstDifference (data.data() + rows * n, original.data() + rows * n, 8), 0.0);

        std::vector<float> untouched = original;
        EXPECT_TRUE (backend.forward (untouched.data(), M, 0));
        EXPECT_TRUE (backend.inverse (untouched.data(), M, -1));
        EXPECT_EQ (untouched, original);
    }
}

TEST (FFTWBackend, UnpreparedOrdersAreRefusedAndLeaveTheData)
{
    FFTWBackend backend (FFTWBackend::Planning::estimate);
    for (long M : { 0L, -1L, FFTWBackend::kMaxOrder + 1, 64L })
    {
        EXPECT_FALSE (backend.prepare (M)) << M;
        EXPECT_FALSE (backend.isPrepared (M)) << M;
    }

    std::vector<float> row = randomRow (1L << 10, 5u);
    const std::vector<float> original = row;
    EXPECT_FALSE (backend.isPrepared (10));
    EXPECT_FALSE (backend.forward (row.data(), 10, 1));
    EXPECT_FALSE (backend.inverse (row.data(), 10, 1));
    EXPECT_FALSE (backend.forward (row.data(), 0, 1));
    EXPECT_EQ (row, original);

    EXPECT_TRUE (backend.prepare (10));
    EXPECT_TRUE (backend.prepare (10));
    EXPECT_TRUE (backend.isPrepared (10));
    EXPECT_FALSE (backend.isPrepared (9));
}

// The transforms run on the worker for every frame: no heap, on either path,
// and asking for a prepared order again allocates nothing either.
TEST (FFTWBackend, TransformsDoNotAllocate)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    FFTWBackend backend (FFTWBackend::Planning::estimate);
    for (long M = 1; M <= kMaxTestedOrder; ++M)
        ASSERT_TRUE (backend.prepare (M));
    std::vector<float> row = randomRow ((1L << 17) + 1, 11u);

    AllocationCounter::Scope scope;
    for (long M = 1; M <= kMaxTestedOrder; ++M)
    {
        EXPECT_TRUE (backend.prepare (M));
        for (float* p : { row.data(), row.data() + 1 })
        {
            backend.forward (p, M, 1);
            backend.inverse (p, M, 1);
        }
    }
    EXPECT_EQ (scope.count(), 0);
}

// Instances planning and transforming on several threads at once: the planner
// is serialised inside, and each instance's transforms stay exact.
TEST (FFTWBackend, InstancesPlanAndRunOnSeveralThreads)
{
    constexpr int kThreads = 4;
    bool ok[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back (
            [t, &ok]
            {
                FFTWBackend backend (FFTWBackend::Planning::estimate);
                bool good = true;
                for (long M = 6 + t; M <= 13; ++M)
                {
                    good = good && backend.prepare (M);
                    const long n = 1L << M;
                    std::vector<float> x = randomRow (n, unsigned (t * 100 + M));
                    std::vector<float> row = x;
                    good = good && backend.forward (row.data(), M, 1) && backend.inverse (row.data(), M, 1);
                    good = good && worstDifference (row.data(), x.data(), n) < kSampleTolerance;
                }
                ok[t] = good;
            });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE (ok[t]) << "thread " << t;
}
// The engine with FFTW behind it gives what it gives on ours: a stereo run of
// plain resynthesis compared hop by hop. An order the backend has not planned
// falls back to ours and gives exactly ours.
TEST (FFTWBackend, SpectralProcessorAgreesOnEitherBackend)
{
    constexpr long M = 12;
    constexpr long N = 1L << M;
    constexpr long H = N / 4;
    ASSERT_EQ (fftInit (M), 0);
    FFTWBackend& backend = sharedBackend();
    ASSERT_TRUE (backend.prepare (M));
    FFTWBackend unplanned (FFTWBackend::Planning::estimate);

    SpectralProcessor ours (2), viaFftw (2), fallback (2);
    for (SpectralProcessor* e : { &ours, &viaFftw, &fallback })
    {
        ASSERT_TRUE (e->isReady());
        e->setNumChannels (2);
        e->setSampleRates (48000.0, 48000.0);
        ASSERT_TRUE (e->setFrameSize (N));
        e->reset();
    }
    viaFftw.setTransformBackend (&backend);
    fallback.setTransformBackend (&unplanned);

    std::vector<float> in[2], out[3][2];
    double worst = 0.0, signal = 0.0;
    bool fallbackExact = true;
    for (int hop = 0; hop < 16; ++hop)
    {
        for (int c = 0; c < 2; ++c)
        {
            in[c] = randomRow (H, unsigned (hop * 2 + c));
            for (float& v : in[c])
                v *= 0.5f;
        }
        const float* inputs[2] = { in[0].data(), in[1].data() };
        SpectralProcessor* engines[3] = { &ours, &viaFftw, &fallback };
        for (int e = 0; e < 3; ++e)
        {
            for (auto& o : out[e])
                o.assign (static_cast<std::size_t> (H), 0.0f);
            float* outputs[2] = { out[e][0].data(), out[e][1].data() };
            engines[e]->processFrame (inputs, outputs);
        }
        for (int c = 0; c < 2; ++c)
        {
            worst = std::max (worst, worstDifference (out[0][c].data(), out[1][c].data(), H));
            signal = std::max (signal, std::sqrt (energy (out[0][c].data(), H) / double (H)));
            fallbackExact = fallbackExact && out[0][c] == out[2][c];
        }
    }
    ASSERT_GT (signal, 0.05);
    // The phase differences of quiet bins magnify float rounding (about 5e-5
    // here); a layout or sign fault gives differences of the signal's order.
    EXPECT_LT (worst / signal, 1e-3);
    EXPECT_TRUE (fallbackExact);
}
} // namespace
} // namespace olv
