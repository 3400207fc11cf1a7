#include "quillane/effect/RealFFT.h"

#include "framework/WideSimd.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr double kTwoPi = 6.283185307179586476925;

// Errors are measured against the signal's energy E: a bin of a random row has
// an rms of sqrt(E), and the float transform's per-bin errors stay within a few
// 1e-7 of that.
constexpr double kSpectrumTolerance = 2e-6;
constexpr double kRoundTripTolerance = 3e-6;

std::vector<float> randomRow (long n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> row (static_cast<std::size_t> (n));
    for (float& v : row)
        v = dist (rng);
    return row;
}

double energy (const std::vector<float>& row)
{
    double e = 0.0;
    for (float v : row)
        e += double (v) * double (v);
    return e;
}

// Bin k of the packed layout (k = 0 and k = N/2 are real).
std::complex<double> packedBin (const float* spectrum, long n, long k)
{
    if (k == 0)
        return { spectrum[0], 0.0 };
    if (k == n / 2)
        return { spectrum[1], 0.0 };
    return { spectrum[2 * k], spectrum[2 * k + 1] };
}

// X[k] in double precision, with exact twiddles from a full-circle table.
struct NaiveDft
{
    explicit NaiveDft (long n)
        : n (n)
        , c (static_cast<std::size_t> (n))
        , s (static_cast<std::size_t> (n))
    {
        for (long m = 0; m < n; ++m)
        {
            c[static_cast<std::size_t> (m)] = std::cos (kTwoPi * double (m) / double (n));
            s[static_cast<std::size_t> (m)] = std::sin (kTwoPi * double (m) / double (n));
        }
    }

    std::complex<double> bin (const std::vector<float>& x, long k) const
    {
        double re = 0.0, im = 0.0;
        long phase = 0;
        for (long t = 0; t < n; ++t)
        {
            re += double (x[static_cast<std::size_t> (t)]) * c[static_cast<std::size_t> (phase)];
            im -= double (x[static_cast<std::size_t> (t)]) * s[static_cast<std::size_t> (phase)];
            phase += k;
            if (phase >= n)
                phase -= n;
        }
        return { re, im };
    }

    long n;
    std::vector<double> c, s;
};

// All bins for small rows; for large ones the edges, the quarter and a spread
// of others (the naive DFT is O(N) per bin).
std::vector<long> binsToCheck (long n)
{
    std::vector<long> bins;
    if (n <= 4096)
    {
        for (long k = 0; k <= n / 2; ++k)
            bins.push_back (k);
        return bins;
    }
    bins = { 0, 1, 2, n / 4 - 1, n / 4, n / 4 + 1, n / 2 - 1, n / 2 };
    std::mt19937 rng (static_cast<unsigned> (n));
    std::uniform_int_distribution<long> dist (0, n / 2);
    for (int i = 0; i < 56; ++i)
        bins.push_back (dist (rng));
    return bins;
}

class RealFFTAllSizes : public ::testing::TestWithParam<long>
{
protected:
    void SetUp() override { ASSERT_EQ (fftInit (GetParam()), 0); }
};

TEST_P (RealFFTAllSizes, ForwardMatchesNaiveDft)
{
    const long M = GetParam();
    const long n = 1L << M;
    const std::vector<float> x = randomRow (n, static_cast<unsigned> (M));
    std::vector<float> spectrum = x;
    rffts (spectrum.data(), M, 1);

    const NaiveDft dft (n);
    const double scale = std::sqrt (energy (x));
    double worst = 0.0;
    for (long k : binsToCheck (n))
        worst = std::max (worst, std::abs (packedBin (spectrum.data(), n, k) - dft.bin (x, k)) / scale);
    EXPECT_LT (worst, kSpectrumTolerance) << "N = " << n;
}

TEST_P (RealFFTAllSizes, InverseUndoesForward)
{
    const long M = GetParam();
    const long n = 1L << M;
    const std::vector<float> x = randomRow (n, 1000u + static_cast<unsigned> (M));
    std::vector<float> row = x;
    rffts (row.data(), M, 1);
    riffts (row.data(), M, 1);
    double worst = 0.0;
    for (long i = 0; i < n; ++i)
        worst =
            std::max (worst, double (std::fabs (row[static_cast<std::size_t> (i)] - x[static_cast<std::size_t> (i)])));
    EXPECT_LT (worst, kRoundTripTolerance) << "N = " << n;
}

// The packing conventions on signals whose spectra are known exactly:
// a constant, (-1)^n, and a cosine and a sine of k cycles (element 2k = N/2,
// element 2k + 1 = -N/2 for the sine).
TEST_P (RealFFTAllSizes, PureSignalsLandOnTheirPackedElements)
{
    const long M = GetParam();
    const long n = 1L << M;
    const long half = n / 2;
    std::vector<long> cycles = { 1, half / 2, half - 1 };
    cycles.erase (std::remove_if (cycles.begin(), cycles.end(), [&] (long k) { return k < 1 || k >= half; }),
                  cycles.end());

    struct Case
    {
        const char* name;
        std::vector<float> row;
        std::vector<float> expected;
    };
    std::vector<Case> cases;
    {
        Case constant { "constant 0.75", std::vector<float> (static_cast<std::size_t> (n), 0.75f),
                        std::vector<float> (static_cast<std::size_t> (n), 0.0f) };
        constant.expected[0] = 0.75f * float (n);
        cases.push_back (constant);
        Case alternating { "(-1)^n", std::vector<float> (static_cast<std::size_t> (n)),
                           std::vector<float> (static_cast<std::size_t> (n), 0.0f) };
        for (long i = 0; i < n; ++i)
            alternating.row[static_cast<std::size_t> (i)] = (i & 1) ? -1.0f : 1.0f;
        alternating.expected[1] = float (n);
        cases.push_back (alternating);
    }
    for (long k : cycles)
    {
        Case cosine { "cosine", std::vector<float> (static_cast<std::size_t> (n)),
                      std::vector<float> (static_cast<std::size_t> (n), 0.0f) };
        Case sine { "sine", std::vector<float> (static_cast<std::size_t> (n)),
                    std::vector<float> (static_cast<std::size_t> (n), 0.0f) };
        for (long i = 0; i < n; ++i)
        {
            const double phase = kTwoPi * double ((k * i) % n) / double (n);
            cosine.row[static_cast<std::size_t> (i)] = float (std::cos (phase));
            sine.row[static_cast<std::size_t> (i)] = float (std::sin (phase));
        }
        cosine.expected[static_cast<std::size_t> (2 * k)] = float (half);
        sine.expected[static_cast<std::size_t> (2 * k + 1)] = -float (half);
        cases.push_back (cosine);
        cases.push_back (sine);
    }

    for (Case& c : cases)
    {
        // All the energy sits in one bin here: its error scales with the
        // spectrum's norm sqrt(N * E) rather than with one bin's share of it.
        const double tolerance = 1e-6 * std::sqrt (double (n) * energy (c.row)) + 1e-6;
        rffts (c.row.data(), M, 1);
        for (long i = 0; i < n; ++i)
            ASSERT_NEAR (c.row[static_cast<std::size_t> (i)], c.expected[static_cast<std::size_t> (i)], tolerance)
                << c.name << ", N = " << n << ", element " << i;
    }
}

std::vector<long> allOrders()
{
    std::vector<long> orders;
    for (long M = 1; M <= kFftMaxOrder; ++M)
        orders.push_back (M);
    return orders;
}

INSTANTIATE_TEST_SUITE_P (Orders, RealFFTAllSizes, ::testing::ValuesIn (allOrders()),
                          [] (const ::testing::TestParamInfo<long>& info)
                          { return "M" + std::to_string (info.param); });

TEST (RealFFT, OrderZeroLeavesTheRowAlone)
{
    float x = 0.5f;
    rffts (&x, 0, 1);
    EXPECT_EQ (x, 0.5f);
    riffts (&x, 0, 1);
    EXPECT_EQ (x, 0.5f);
}

// Rows are transformed one by one, each exactly as alone, and nothing past the
// last row is touched; zero rows do nothing.
TEST (RealFFT, RowsAreIndependentAndBounded)
{
    for (long M : { 3L, 4L, 9L, 14L })
    {
        ASSERT_EQ (fftInit (M), 0);
        const long n = 1L << M;
        const long rows = 3;
        std::vector<float> data = randomRow (rows * n + 8, 7u);
        const std::vector<float> original = data;
        const float sentinel = data[static_cast<std::size_t> (rows * n)];

        std::vector<float> expected = original;
        for (long r = 0; r < rows; ++r)
            rffts (expected.data() + r * n, M, 1);

        rffts (data.data(), M, rows);
        for (long i = 0; i < rows * n; ++i)
            ASSERT_EQ (data[static_cast<std::size_t> (i)], expected[static_cast<std::size_t> (i)]) << "M " << M;
        EXPECT_EQ (data[static_cast<std::size_t> (rows * n)], sentinel);

        riffts (data.data(), M, rows);
        for (long i = 0; i < rows * n; ++i)
            ASSERT_NEAR (data[static_cast<std::size_t> (i)], original[static_cast<std::size_t> (i)],
                         kRoundTripTolerance);
        for (long i = rows * n; i < rows * n + 8; ++i)
            EXPECT_EQ (data[static_cast<std::size_t> (i)], original[static_cast<std::size_t> (i)]);

        std::vector<float> untouched = original;
        rffts (untouched.data(), M, 0);
        riffts (untouched.data(), M, -1);
        EXPECT_EQ (untouched, original);
    }
}

// The worker thread transforms every frame: reading the shared tables and
// the transforms themselves must not touch the heap, nor must a repeated
// fftInit of a size that exists (the frame-size change asks again).
TEST (RealFFT, TransformsAndRepeatedInitDoNotAllocate)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    std::vector<float> row = randomRow (1L << 17, 11u);
    for (long M = 1; M <= 17; ++M)
        ASSERT_EQ (fftInit (M), 0);

    AllocationCounter::Scope scope;
    for (long M = 1; M <= 17; ++M)
    {
        EXPECT_EQ (fftInit (M), 0);
        rffts (row.data(), M, 1);
        riffts (row.data(), M, 1);
    }
    EXPECT_EQ (scope.count(), 0);
}

TEST (RealFFTTables, InitResultsAndContents)
{
    EXPECT_EQ (fftInit (64), 1);
    EXPECT_EQ (fftInit (-1), 1);
    EXPECT_EQ (fftInit (kFftMaxOrder + 1), 1);

    for (long M : { 2L, 3L, 5L, 8L, 10L, 17L })
    {
        ASSERT_EQ (fftInit (M), 0);
        const float* table = UtblArray[M].load();
        const std::int16_t* bitRev = BRLowArray[(M - 1) / 2].load();
        ASSERT_NE (table, nullptr);
        ASSERT_NE (BRLowArray[M / 2].load(), nullptr);
        if (M == 2)
            continue; // its closed form needs no bit reversal
        ASSERT_NE (bitRev, nullptr);

        const float* twiddles = PassTwiddleArray[M].load();
        ASSERT_EQ (twiddles == nullptr, M < 5);

        // Asking again rebuilds nothing.
        EXPECT_EQ (fftInit (M), 0);
        EXPECT_EQ (UtblArray[M].load(), table);
        EXPECT_EQ (BRLowArray[(M - 1) / 2].load(), bitRev);
        EXPECT_EQ (PassTwiddleArray[M].load(), twiddles);

        // Each radix-8 pass of length L holds W^d = e^(-2 pi i d k / 8L), d = 1, 2, 4.
        if (twiddles != nullptr)
            for (long L = 2L << ((M - 2) % 3); L < (1L << (M - 1)); L *= 8)
            {
                const float* pass = twiddles + fftPassTwiddleOffset (L);
                for (long k = 0; k < L; ++k)
                    for (long d = 1, row = 0; d <= 4; d *= 2, row += 2)
                    {
                        const double angle = kTwoPi * double (d * k) / double (8 * L);
                        ASSERT_NEAR (pass[row * L + k], std::cos (angle), 6e-8) << "M " << M << " L " << L;
                        ASSERT_NEAR (pass[(row + 1) * L + k], -std::sin (angle), 6e-8) << "M " << M << " L " << L;
                    }
            }

        // Order 8 adds W_128^(a b), a = 1 ... 7, b < 16, in runs of four b:
        // (c, c) per b, then (s, -s).
        if (M == 8)
            for (long a = 1; a < 8; ++a)
                for (long b = 0; b < 16; ++b)
                {
                    const float* run = twiddles + fftPassTwiddleOffset (128) + ((a - 1) * 4 + b / 4) * 16;
                    const long e = b % 4;
                    const double angle = kTwoPi * double (a * b) / 128.0;
                    ASSERT_NEAR (run[2 * e], std::cos (angle), 6e-8) << "a " << a << " b " << b;
                    ASSERT_EQ (run[2 * e + 1], run[2 * e]) << "a " << a << " b " << b;
                    ASSERT_NEAR (run[8 + 2 * e], std::sin (angle), 6e-8) << "a " << a << " b " << b;
                    ASSERT_EQ (run[8 + 2 * e + 1], -run[8 + 2 * e]) << "a " << a << " b " << b;
                }

        const long n = 1L << M;
        EXPECT_EQ (table[0], 1.0f);
        EXPECT_EQ (table[n / 4], 0.0f);
        for (long k = 1; k < n / 4; ++k)
            ASSERT_NEAR (table[k], std::cos (kTwoPi * double (k) / double (n)), 6e-8) << "M " << M << " k " << k;

        const long m = (M - 1) / 2;
        if (M - 1 >= 4)
            for (long i = 0; i < (1L << (m - 1)); ++i)
            {
                long reversed = 0;
                for (long b = 0; b < m - 1; ++b)
                    if (i & (1L << b))
                        reversed |= 1L << (m - 2 - b);
                ASSERT_EQ (bitRev[i], reversed) << "m " << m << " i " << i;
            }
        else
            EXPECT_EQ (bitRev[0], 0);
    }
}

// Missing tables make the transforms leave their data alone instead of
// reading through a null table; the closed forms (N <= 16) need none.
TEST (RealFFTTables, TransformsWithoutTablesDoNothing)
{
    fftFree();
    std::vector<float> row = randomRow (1 << 10, 3u);
    const std::vector<float> original = row;
    rffts (row.data(), 10, 1);
    EXPECT_EQ (row, original);
    riffts (row.data(), 10, 1);
    EXPECT_EQ (row, original);

    std::vector<float> small = { 1, 2, 3, 4, 5, 6, 7, 8 };
    rffts (small.data(), 3, 1);
    EXPECT_EQ (small[0], 36.0f);

    ASSERT_EQ (fftInit (10), 0);
    rffts (row.data(), 10, 1);
    EXPECT_NE (row, original);
}

TEST (RealFFTTables, LastUserFreesTheTables)
{
    ASSERT_EQ (fftUserCount(), 0);
    fftAttachUser();
    fftAttachUser();
    ASSERT_EQ (fftInit (12), 0);
    fftDetachUser();
    EXPECT_EQ (fftUserCount(), 1);
    EXPECT_NE (UtblArray[12].load(), nullptr);
    fftDetachUser();
    EXPECT_EQ (fftUserCount(), 0);
    EXPECT_EQ (UtblArray[12].load(), nullptr);
    EXPECT_EQ (BRLowArray[5].load(), nullptr);

    // An extra detach does not drive the count below zero.
    fftDetachUser();
    EXPECT_EQ (fftUserCount(), 0);
}

// Processor instances starting at once build the shared tables together,
// while others already transform with sizes that exist.
TEST (RealFFTTables, ConcurrentInitAndTransforms)
{
    fftFree();
    ASSERT_EQ (fftInit (11), 0);
    const std::vector<float> input = randomRow (1 << 11, 5u);
    std::vector<float> reference = input;
    rffts (reference.data(), 11, 1);

    std::vector<long> results (4 * 21, -1);
    std::vector<int> mismatches (2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [t, &results]
            {
                fftAttachUser();
                for (long M = 0; M <= 20; ++M)
                    results[static_cast<std::size_t> (t * 21 + M)] = fftInit ((M + 5 * t) % 21);
            });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back (
            [t, &input, &reference, &mismatches]
            {
                std::vector<float> row (input.size());
                for (int r = 0; r < 50; ++r)
                {
                    row = input;
                    rffts (row.data(), 11, 1);
                    if (row != reference)
                        ++mismatches[static_cast<std::size_t> (t)];
                }
            });
    for (std::thread& th : threads)
        th.join();

    for (long r : results)
        EXPECT_EQ (r, 0);
    EXPECT_EQ (mismatches[0] + mismatches[1], 0);
    for (long M = 0; M <= 20; ++M)
        EXPECT_NE (UtblArray[M].load(), nullptr) << M;
    EXPECT_EQ (fftUserCount(), 4);
    for (int t = 0; t < 4; ++t)
        fftDetachUser();
    EXPECT_EQ (UtblArray[11].load(), nullptr);
}
} // namespace
// These cases also run with OLV_SIMD=baseline (a CTest entry of its own), on
// the copy of the transforms that a processor without AVX2 and FMA runs.
TEST (RealFFTCopies, TheCopyInUseIsTheOneTheEnvironmentAsksFor)
{
    const char* asked = std::getenv ("OLV_SIMD");
    const bool baseline = asked != nullptr && std::strcmp (asked, "baseline") == 0;
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__)
    const bool wide = __builtin_cpu_supports ("x86-64-v3") != 0;
    const bool wideExact = __builtin_cpu_supports ("avx2") != 0;
#else
    const bool wide = false, wideExact = false;
#endif
    EXPECT_EQ (UseWideSimd(), wide && ! baseline);
    EXPECT_EQ (UseWideSimdExact(), wideExact && ! baseline);
}
} // namespace olv
