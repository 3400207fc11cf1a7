/*
 * Compares the VectorOps array routines with scalar references, over random inputs from fixed
 * seeds plus hand-picked edge values. The arithmetic and trigonometric routines go through
 * parameterised fixtures: a table entry pairs a callable for the routine with its reference, and
 * the same test bodies run for each entry. Square roots, arc tangents and the joint sine and
 * cosine pass have tests of their own. Where a routine writes over its input, the expected values
 * come from an untouched copy or from an earlier run into a separate array, so that run has to
 * come first. One further test counts allocations across the routines.
 */
#include "quillane/effect/VectorOps.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace olv
{
namespace
{
// The same seed gives the same values on every run with a given standard library, so a failing
// index can be reproduced. Callers pass different seeds for arrays that must not be equal to each
// other.
std::vector<float> randomValues (std::size_t n, float lo, float hi, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (lo, hi);
    std::vector<float> v (n);
    for (float& x : v)
        x = dist (rng);
    return v;
}

// ---------------------------------------------------------------- arithmetic

// Every arithmetic routine seen as c = f(a, b) with strides (b unused by the
// unary ones, the scalar fixed per routine).
using Strided = std::function<void (const float* a, long sa, const float* b, long sb, float* c, long sc, long n)>;

// One row of the arithmetic table: run calls the routine over whole strided arrays, reference
// gives the expected result for a single pair of elements.
struct ArithmeticCase
{
    // Becomes part of the generated test name, for which GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    Strided run;
    std::function<float (float, float)> reference;
    // False for the unary routines, whose adapters ignore b; the layout that writes over b is then
    // skipped.
    bool usesB;
};

// Shared by the adapters and the references of scale and scaleAdd, so the two sides cannot drift
// apart. Being a namespace constant, it needs no capture in the lambdas.
constexpr float kScalar = -0.6f;

std::vector<ArithmeticCase> arithmeticCases()
{
    return {
        { "squares",
          [] (const float* a, long sa, const float*, long, float* c, long sc, long n)
          { VectorOps::squares (a, sa, c, sc, n); },
          [] (float a, float) { return a * a; }, false },
        { "add",
          [] (const float* a, long sa, const float* b, long sb, float* c, long sc, long n)
          { VectorOps::add (a, sa, b, sb, c, sc, n); },
          [] (float a, float b) { return a + b; }, true },
        { "multiply",
          [] (const float* a, long sa, const float* b, long sb, float* c, long sc, long n)
          { VectorOps::multiply (a, sa, b, sb, c, sc, n); },
          [] (float a, float b) { return a * b; }, true },
        { "scale",
          [] (const float* a, long sa, const float*, long, float* c, long sc, long n)
          { VectorOps::scale (a, sa, kScalar, c, sc, n); },
          [] (float a, float) { return a * kScalar; }, false },
        { "scaleAdd",
          [] (const float* a, long sa, const float* b, long sb, float* c, long sc, long n)
          { VectorOps::scaleAdd (a, sa, kScalar, b, sb, c, sc, n); },
          [] (float a, float b) { return a * kScalar + b; }, true },
    };
}

// Adds no state of its own; it ties the tests below to the table's row type, which GetParam
// returns.
class VectorOpsArithmetic : public ::testing::TestWithParam<ArithmeticCase>
{
};

// Contiguous, in place on either input, and strided (positive and negative)
// layouts, with an odd count so the vector loops' tails run; elements between
// strided outputs are left alone.
TEST_P (VectorOpsArithmetic, MatchesElementwiseReference)
{
    const ArithmeticCase& op = GetParam();
    constexpr long n = 1037;
    // Three times n leaves room for the widest stride: at stride 3 the last element read is 3 *
    // 1036 = 3108, inside the 3111 values.
    const std::vector<float> a0 = randomValues (3 * n, -4.0f, 4.0f, 1u);
    const std::vector<float> b0 = randomValues (3 * n, -4.0f, 4.0f, 2u);

    struct Layout
    {
        const char* name;
        long sa, sb, sc;
        int output; // 0: separate array, 1: over a, 2: over b
    };
    const Layout layouts[] = {
        { "contiguous", 1, 1, 1, 0 }, { "in place over a", 1, 1, 1, 1 },  { "in place over b", 1, 1, 1, 2 },
        { "strided", 2, 3, 2, 0 },    { "negative stride", -1, 1, 1, 0 },
    };

    for (const Layout& layout : layouts)
    {
        // A unary routine never reads b, so writing over b would be no in-place case for it.
        if (layout.output == 2 && ! op.usesB)
            continue;
        // Fresh copies for each layout, because the in-place ones overwrite them; the expected
        // values are worked out from a0 and b0, which stay as they were. The 123 in c marks
        // elements that have not been written.
        std::vector<float> a = a0, b = b0, c (3 * n, 123.0f);
        // A negative stride starts at the last element it reads.
        float* aStart = a.data() + (layout.sa < 0 ? n - 1 : 0);
        float* out = layout.output == 1 ? a.data() : layout.output == 2 ? b.data() : c.data();
        op.run (aStart, layout.sa, b.data(), layout.sb, out, layout.sc, n);

        for (long i = 0; i < n; ++i)
        {
            // Retraces the routine's reading order. At stride -1 the start is index 1036 and step
            // i reads 1036 - i; at stride 2 the start is 0 and step i reads 2i.
            const float ai = a0[static_cast<std::size_t> ((layout.sa < 0 ? n - 1 : 0) + i * layout.sa)];
            const float bi = b0[static_cast<std::size_t> (i * layout.sb)];
            // Equal to within four float ulps, not bit for bit.
            ASSERT_FLOAT_EQ (out[i * layout.sc], op.reference (ai, bi)) << op.name << ", " << layout.name << ", " << i;
        }
        if (layout.output == 0 && layout.sc > 1)
        {
            // At output stride 2 the results go to 0, 2, 4 and so on, so the odd indices 1 to 2073
            // must still hold the marker.
            for (long i = 0; i < n; ++i)
                ASSERT_EQ (c[static_cast<std::size_t> (i * layout.sc + 1)], 123.0f) << op.name << " gap " << i;
        }
    }
}

// Zero and a negative count must both return without writing: one stray store would change c,
// which is compared exactly.
TEST_P (VectorOpsArithmetic, CountBelowOneDoesNothing)
{
    const ArithmeticCase& op = GetParam();
    std::vector<float> a = { 1, 2, 3 }, b = { 4, 5, 6 }, c = { 7, 8, 9 };
    op.run (a.data(), 1, b.data(), 1, c.data(), 1, 0);
    op.run (a.data(), 1, b.data(), 1, c.data(), 1, -2);
    EXPECT_EQ (c, (std::vector<float> { 7, 8, 9 }));
}

INSTANTIATE_TEST_SUITE_P (Routines, VectorOpsArithmetic, ::testing::ValuesIn (arithmeticCases()),
                          [] (const ::testing::TestParamInfo<ArithmeticCase>& info)
                          { return std::string (info.param.name); });

// Compares for exact equality, with no tolerance. The input ends with 0 and then -1, whose root is
// NaN; as NaN equals nothing, itself included, the loop stops one short and the last result is
// tested by isnan.
TEST (VectorOps, SquareRootsAreTheLibrarys)
{
    std::vector<float> x = randomValues (1001, 0.0f, 1e6f, 3u);
    x.push_back (0.0f);
    x.push_back (-1.0f);
    std::vector<float> y (x.size());
    VectorOps::squareRoots (x.data(), y.data(), static_cast<long> (x.size()));
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        ASSERT_EQ (y[i], std::sqrt (x[i])) << i;
    EXPECT_TRUE (std::isnan (y.back()));

    // In place this time, over the count without the trailing -1. y still holds the results of the
    // separate run to compare with.
    VectorOps::squareRoots (x.data(), x.data(), static_cast<long> (x.size()) - 1);
    EXPECT_EQ (x[0], y[0]);
}

// ---------------------------------------------------------------- trigonometry

// Arguments of the synthesis phases: a dense sweep, every multiple of pi/2 up
// to the polynomial range and its neighbours, tiny values, and values beyond
// the range that the C library handles.
std::vector<float> trigArguments()
{
    std::vector<float> x = randomValues (200000, -8192.0f, 8192.0f, 4u);
    const std::vector<float> near = randomValues (200000, -7.0f, 7.0f, 5u);
    x.insert (x.end(), near.begin(), near.end());
    // 5215 * pi/2 is about 8191.7, the last multiple below 8192. Close to these points either the
    // sine or the cosine is nearly zero, where a small error in reducing the argument weighs most
    // in the result.
    for (int k = -5215; k <= 5215; ++k)
    {
        // The product is formed in double and rounded to float once, so m is the float nearest the
        // multiple; the two nextafter calls add the floats on either side of it.
        const float m = static_cast<float> (k * 1.57079632679489661923);
        x.push_back (m);
        x.push_back (std::nextafter (m, 1e30f));
        x.push_back (std::nextafter (m, -1e30f));
    }
    // Both zeros, a tiny normal and a subnormal value (-3e-39), then 8192 itself and values past
    // it up to near the largest float.
    for (float v : { 0.0f, -0.0f, 1e-30f, -3e-39f, 8192.0f, 8192.5f, -1e5f, 3e7f, 1e30f, -3e38f })
        x.push_back (v);
    return x;
}

// Plain function pointers suffice here: the routines share one signature, and the reference
// lambdas capture nothing, so they convert.
struct TrigCase
{
    const char* name;
    void (*run) (const float*, float*, long);
    double (*reference) (double);
};

class VectorOpsTrig : public ::testing::TestWithParam<TrigCase>
{
};

// Within 1e-7 absolute (under two float ulps of 1) everywhere; within about
// 1e-6 relative up to |x| = 64, the range of wrapped phases.
TEST_P (VectorOpsTrig, MatchesDoublePrecision)
{
    const TrigCase& op = GetParam();
    const std::vector<float> x = trigArguments();
    std::vector<float> y (x.size());
    op.run (x.data(), y.data(), static_cast<long> (x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // The reference takes the exact value of the float argument, so the rounding that made the
        // argument does not count as an error of the routine.
        const double expected = op.reference (double (x[i]));
        const double error = std::fabs (double (y[i]) - expected);
        // An assertion, not an expectation, so the first miss ends the test instead of reporting
        // up to 431303 of them.
        ASSERT_LE (error, 1e-7) << op.name << "(" << x[i] << ")";
        if (std::fabs (x[i]) <= 64.0f)
        {
            // The relative bound is the stricter one near a zero crossing: at the float nearest pi
            // the sine is about -8.7e-8, which leaves an error of some 1.7e-13, where the absolute
            // bound would accept a plain zero. The added 1e-37 lets a subnormal result such as the
            // sine of -3e-39 come out as zero.
            ASSERT_LE (error, 2e-6 * std::fabs (expected) + 1e-37) << op.name << "(" << x[i] << ")";
        }
    }
}

// The separate run must come first, as the second call destroys the arguments. The vectors can be
// compared with == because the sweep holds finite arguments only. The infinities and the NaN then
// share a call of four with 1.0, whose result must not suffer from its neighbours.
TEST_P (VectorOpsTrig, InPlaceAndNonFinite)
{
    const TrigCase& op = GetParam();
    std::vector<float> x = trigArguments();
    std::vector<float> separate (x.size());
    op.run (x.data(), separate.data(), static_cast<long> (x.size()));
    op.run (x.data(), x.data(), static_cast<long> (x.size()));
    EXPECT_EQ (x, separate);

    const float odd[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 1.0f };
    float out[4];
    op.run (odd, out, 4);
    EXPECT_TRUE (std::isnan (out[0]));
    EXPECT_TRUE (std::isnan (out[1]));
    EXPECT_TRUE (std::isnan (out[2]));
    EXPECT_NEAR (out[3], op.reference (1.0), 1e-7);
}

INSTANTIATE_TEST_SUITE_P (
    Routines, VectorOpsTrig,
    ::testing::Values (TrigCase { "sines", VectorOps::sines, [] (double v) { return std::sin (v); } },
                       TrigCase { "cosines", VectorOps::cosines, [] (double v) { return std::cos (v); } }),
    [] (const ::testing::TestParamInfo<TrigCase>& info) { return std::string (info.param.name); });

// The synthesis takes both from one pass: its results must be those of the two
// routines bit for bit (the engine's sound depends on every last bit), in
// place too, beyond the polynomial range and for non-finite arguments.
TEST (VectorOps, SinesCosinesAreSinesAndCosines)
{
    std::vector<float> x = trigArguments();
    for (float v : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN() })
        x.push_back (v);
    const long n = static_cast<long> (x.size());
    std::vector<float> sines (x.size()), cosines (x.size());
    VectorOps::sines (x.data(), sines.data(), n);
    VectorOps::cosines (x.data(), cosines.data(), n);
    // Compares bytes because == would not do: it calls two NaNs different and 0.0 and -0.0 equal.
    auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b)
    { return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0; };

    // Counts that leave a part chunk, and every offset within the first chunk.
    for (long count : { n, 1L, 255L, 257L, 1000L })
    {
        std::vector<float> s (x.size(), 7.0f), c (x.size(), 7.0f);
        VectorOps::sinesCosines (x.data(), s.data(), c.data(), count);
        // Cuts the outputs to the part that was asked for, since sameBits also compares the sizes.
        s.resize (size_t (count));
        c.resize (size_t (count));
        EXPECT_TRUE (sameBits (s, std::vector<float> (sines.begin(), sines.begin() + count))) << count;
        EXPECT_TRUE (sameBits (c, std::vector<float> (cosines.begin(), cosines.begin() + count))) << count;
    }

    // Each output takes a turn at overwriting the input. The arguments are restored in between,
    // since the first call left sines in their place.
    std::vector<float> inPlace = x, c (x.size());
    VectorOps::sinesCosines (inPlace.data(), inPlace.data(), c.data(), n);
    EXPECT_TRUE (sameBits (inPlace, sines));
    EXPECT_TRUE (sameBits (c, cosines));
    std::vector<float> s (x.size());
    inPlace = x;
    VectorOps::sinesCosines (inPlace.data(), s.data(), inPlace.data(), n);
    EXPECT_TRUE (sameBits (s, sines));
    EXPECT_TRUE (sameBits (inPlace, cosines));
}

// Over magnitudes from 1e-30 to 1e30 in all four quadrants, with the axes,
// signed zeros and infinities as the C library defines them.
TEST (VectorOps, ArcTangentsMatchDoublePrecision)
{
    std::mt19937 rng (6);
    std::uniform_real_distribution<float> mantissa (-1.0f, 1.0f), exponent (-30.0f, 30.0f);
    std::vector<float> ys, xs;
    for (int i = 0; i < 300000; ++i)
    {
        // Drawing the exponent evenly spreads the magnitudes over all the decades; a plain uniform
        // draw up to 1e30 would hardly ever give a small number. The ratios of y to x therefore
        // range from tiny to huge.
        ys.push_back (mantissa (rng) * std::pow (10.0f, exponent (rng)));
        xs.push_back (mantissa (rng) * std::pow (10.0f, exponent (rng)));
    }
    const std::vector<float> unitY = randomValues (100000, -1.0f, 1.0f, 7u);
    const std::vector<float> unitX = randomValues (100000, -1.0f, 1.0f, 8u);
    ys.insert (ys.end(), unitY.begin(), unitY.end());
    xs.insert (xs.end(), unitX.begin(), unitX.end());
    const float inf = std::numeric_limits<float>::infinity();
    const float special[] = { 0.0f, -0.0f, 1.0f, -1.0f, 3e-39f, inf, -inf };
    // All 49 pairs of the special values: atan2(-0, -1) is -pi, for example, and atan2(inf, inf)
    // is pi/4.
    for (float y : special)
        for (float x : special)
        {
            ys.push_back (y);
            xs.push_back (x);
        }

    std::vector<float> z (ys.size());
    VectorOps::arcTangents (ys.data(), xs.data(), z.data(), static_cast<long> (z.size()));
    for (std::size_t i = 0; i < z.size(); ++i)
    {
        const double expected = std::atan2 (double (ys[i]), double (xs[i]));
        // The floor covers results below the smallest normal float.
        ASSERT_LE (std::fabs (double (z[i]) - expected), 1e-6 * std::fabs (expected) + 1.2e-38)
            << "atan2(" << ys[i] << ", " << xs[i] << ") = " << z[i];
        // The tolerance cannot tell 0.0 from -0.0, so the sign is checked by itself: atan2(-0, 1)
        // must give -0.
        ASSERT_EQ (std::signbit (z[i]), std::signbit (expected)) << "atan2(" << ys[i] << ", " << xs[i] << ")";
    }

    // A NaN in either argument alone must carry through to the result.
    const float nanY[] = { std::numeric_limits<float>::quiet_NaN(), 1.0f };
    const float nanX[] = { 1.0f, std::numeric_limits<float>::quiet_NaN() };
    float out[2];
    VectorOps::arcTangents (nanY, nanX, out, 2);
    EXPECT_TRUE (std::isnan (out[0]));
    EXPECT_TRUE (std::isnan (out[1]));
}

// Every routine runs per frame on the worker thread.
TEST (VectorOps, NothingAllocates)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    std::vector<float> a = randomValues (5000, -3e4f, 3e4f, 11u), b = randomValues (5000, -3.0f, 3.0f, 12u);
    std::vector<float> c (5000);
    const long n = 5000;
    // Counting starts here, so the vectors have to be built before this line.
    AllocationCounter::Scope scope;
    VectorOps::squares (a.data(), 1, c.data(), 1, n);
    VectorOps::add (a.data(), 1, b.data(), 1, c.data(), 1, n);
    VectorOps::multiply (a.data(), 1, b.data(), 1, c.data(), 1, n);
    VectorOps::scale (a.data(), 1, 2.0f, c.data(), 1, n);
    VectorOps::scaleAdd (a.data(), 1, 2.0f, b.data(), 1, c.data(), 1, n);
    VectorOps::squareRoots (b.data(), c.data(), n);
    VectorOps::arcTangents (a.data(), b.data(), c.data(), n);
    VectorOps::cosines (a.data(), c.data(), n); // includes arguments beyond the polynomial range
    VectorOps::sines (a.data(), c.data(), n);
    // Writes the sines over b, so it comes after the calls that read b.
    VectorOps::sinesCosines (a.data(), b.data(), c.data(), n);
    EXPECT_EQ (scope.count(), 0);
}

// The phases of a frame go in as the inputs and come out in place.
TEST (VectorOps, ArcTangentsInPlace)
{
    // y and x come from different seeds; with equal arrays every angle would lie on the diagonal.
    std::vector<float> y = randomValues (999, -2.0f, 2.0f, 9u), x = randomValues (999, -2.0f, 2.0f, 10u);
    std::vector<float> separate (y.size());
    VectorOps::arcTangents (y.data(), x.data(), separate.data(), 999);
    VectorOps::arcTangents (y.data(), x.data(), y.data(), 999);
    EXPECT_EQ (y, separate);
}
} // namespace
} // namespace olv
