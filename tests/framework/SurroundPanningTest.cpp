/*
 * Checks the laws that turn a position p on a circle, from -1 through the front at 0 to 1, into
 * loudspeaker gains for an output count, and the calls that draw such a position at random.
 * Records start out filled with a marker value, go through a law and are compared slot by slot, so
 * a stray write shows up as well as a wrong gain. The random calls are checked by replay: the same
 * seed feeds the expected formula and then the call under test, which makes the number and order
 * of draws part of the check.
 */
#include "framework/SurroundPanning.h"

#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
// Gains lie in [0, 1], so 7 can't be mistaken for a value that a law has written.
constexpr float U = 7.0f; // a slot the law must leave untouched
constexpr float Z = kSilentGain; // a loudspeaker away from the source
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

AmplSurround Untouched()
{
    AmplSurround r;
    for (float& g : r.gains)
        g = U;
    return r;
}

// Slots the law for this output count writes.
std::vector<int> SlotsOf (int outputs)
{
    // These thresholds must stay in step with the law's own: 6 and 7 outputs fall to the five
    // slots, and whatever is below 4 falls to the stereo pair.
    if (outputs >= 8)
        return { 0, 1, 2, 3, 4, 5, 6, 7 };
    if (outputs >= 5)
        return { 0, 1, 2, 3, 4 };
    if (outputs == 4)
        return { 0, 2, 3, 4 };
    return { 0, 2 };
}

// The reference to an array of eight accepts a case's literals and another record's gains alike. A
// literal 0 is the computed far end of a cross-fade and is compared within 1e-6, while Z marks a
// slot outside the active pair.
void ExpectGains (const AmplSurround& r, const float (&expected)[8])
{
    // Untouched slots and the silent gain must match exactly: 1e-13 is not 0.
    for (int s = 0; s < 8; ++s)
    {
        if (expected[s] == U || expected[s] == Z)
        {
            EXPECT_EQ (r.gains[s], expected[s]) << "slot " << s;
        }
        else
        {
            EXPECT_NEAR (r.gains[s], expected[s], 1e-6f) << "slot " << s;
        }
    }
}
} // namespace

TEST (SurroundPanning, GainsPerOutputCountAndPosition)
{
    struct Case
    {
        int outputs;
        float p;
        float expected[8];
    };
    // Where p lies exactly on a loudspeaker, the segment that begins there is the active one. Quad
    // at 0.25 gives 1 on slot 2 and 0 on slot 4, while slot 0, on the other side, holds Z. A law
    // that picked the neighbouring segment would compute a 0 for slot 0 and fail the exact match.
    const Case cases[] = {
        // stereo: left on slot 0, right on slot 2
        { 2, 0.0f, { 0.5f, U, 0.5f, U, U, U, U, U } },
        { 2, -1.0f, { 1, U, 0, U, U, U, U, U } },
        { 2, 1.0f, { 0, U, 1, U, U, U, U, U } },
        { 2, 0.5f, { 0.25f, U, 0.75f, U, U, U, U, U } },
        { 1, 0.0f, { 0.5f, U, 0.5f, U, U, U, U, U } },
        { 0, -0.5f, { 0.75f, U, 0.25f, U, U, U, U, U } },
        { -3, 0.0f, { 0.5f, U, 0.5f, U, U, U, U, U } },
        // quad: -45 slot 0, +45 slot 2, -135 slot 3, +135 slot 4
        { 4, 0.0f, { 0.5f, U, 0.5f, Z, Z, U, U, U } },
        { 4, -0.25f, { 1, U, 0, Z, Z, U, U, U } },
        { 4, 0.25f, { Z, U, 1, Z, 0, U, U, U } },
        { 4, 0.75f, { Z, U, Z, 0, 1, U, U, U } },
        { 4, -0.75f, { 0, U, Z, 1, Z, U, U, U } },
        { 4, -0.5f, { 0.5f, U, Z, 0.5f, Z, U, U, U } },
        { 4, 1.0f, { Z, U, Z, 0.5f, 0.5f, U, U, U } },
        { 4, -1.0f, { Z, U, Z, 0.5f, 0.5f, U, U, U } },
        // five: L, C, R, Ls, Rs on slots 0..4 (6 and 7 outputs take the same law)
        { 5, 0.0f, { Z, 1, 0, Z, Z, U, U, U } },
        { 5, 1.0f, { Z, Z, Z, 0.5f, 0.5f, U, U, U } },
        { 5, -1.0f, { Z, Z, Z, 0.5f, 0.5f, U, U, U } },
        { 5, 0.125f, { Z, 0.5f, 0.5f, Z, Z, U, U, U } },
        { 5, -0.125f, { 0.5f, 0.5f, Z, Z, Z, U, U, U } },
        { 5, -0.25f, { 1, 0, Z, Z, Z, U, U, U } },
        { 6, 0.5f, { Z, Z, 0.5f, Z, 0.5f, U, U, U } },
        { 7, -0.5f, { 0.5f, Z, Z, 0.5f, Z, U, U, U } },
        // octo: a..h on slots 0..7
        { 8, -0.125f, { 1, Z, 0, Z, Z, Z, Z, Z } },
        { 8, 0.0f, { 0.5f, Z, 0.5f, Z, Z, Z, Z, Z } },
        { 8, 0.125f, { Z, Z, 1, Z, Z, Z, Z, 0 } },
        { 8, 0.375f, { Z, Z, Z, Z, Z, 0, Z, 1 } },
        { 8, 0.625f, { Z, Z, Z, Z, 0, 1, Z, Z } },
        { 8, 0.875f, { Z, Z, Z, 0, 1, Z, Z, Z } },
        { 8, 1.0f, { Z, Z, Z, 0.5f, 0.5f, Z, Z, Z } },
        { 8, -1.0f, { Z, Z, Z, 0.5f, 0.5f, Z, Z, Z } },
        { 8, -0.875f, { Z, 0, Z, 1, Z, Z, Z, Z } },
        { 8, -0.625f, { Z, 1, Z, Z, Z, Z, 0, Z } },
        { 8, -0.375f, { 0, Z, Z, Z, Z, Z, 1, Z } },
        { 16, 0.0f, { 0.5f, Z, 0.5f, Z, Z, Z, Z, Z } },
        // positions outside the circle are taken as its ends, non-finite as the front
        { 8, 2.0f, { Z, Z, Z, 0.5f, 0.5f, Z, Z, Z } },
        { 4, 5.0f, { Z, U, Z, 0.5f, 0.5f, U, U, U } },
        { 5, -9.0f, { Z, Z, Z, 0.5f, 0.5f, U, U, U } },
        { 2, 3.0f, { 0, U, 1, U, U, U, U, U } },
        { 8, kNaN, { 0.5f, Z, 0.5f, Z, Z, Z, Z, Z } },
        { 5, kNaN, { Z, 1, 0, Z, Z, U, U, U } },
        { 2, std::numeric_limits<float>::infinity(), { 0.5f, U, 0.5f, U, U, U, U, U } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.outputs << " outputs, p = " << c.p);
        // A fresh record per case keeps the previous case's gains from passing for this one's.
        AmplSurround r = Untouched();
        ApplySurroundLaw (c.p, c.outputs, &r);
        ExpectGains (r, c.expected);
    }
}

// Over the whole circle the active pair sums to 1, every gain stays in [0, 1]
// and the gains move continuously: a wrong formula at a segment boundary jumps.
TEST (SurroundPanning, LawsAreBoundedNormalisedAndContinuous)
{
    constexpr int kSteps = 4096;
    for (int outputs : { 2, 4, 5, 8 })
    {
        SCOPED_TRACE (testing::Message() << outputs << " outputs");
        const std::vector<int> slots = SlotsOf (outputs);
        AmplSurround previous = Untouched();
        for (int i = 0; i <= kSteps; ++i)
        {
            // 4096 is a power of two, so p is exact in float and the segment boundaries fall on
            // steps: i = 2304 gives 0.125 and i = 2560 gives 0.25.
            const float p = -1.0f + 2.0f * float (i) / kSteps;
            AmplSurround r = Untouched();
            ApplySurroundLaw (p, outputs, &r);
            float sum = 0.0f;
            for (int s : slots)
            {
                ASSERT_GE (r.gains[s], 0.0f) << "p " << p;
                ASSERT_LE (r.gains[s], 1.0f) << "p " << p;
                sum += r.gains[s];
                // The steepest cross-fade is the five law's front: gain 1 per 1/4 of p.
                if (i > 0)
                {
                    // One step moves p by 2/4096, so a slope of 4 changes a gain by about 0.00195
                    // at most; the extra 1e-5 allows for rounding.
                    ASSERT_LE (std::fabs (r.gains[s] - previous.gains[s]), 4.0f * 2.0f / kSteps + 1e-5f)
                        << "jump at p " << p << " slot " << s;
                }
            }
            // The silent slots are part of this sum, so kSilentGain has to stay well below the
            // tolerance.
            ASSERT_NEAR (sum, 1.0f, 1e-5f) << "p " << p;
            for (int s = 0; s < 8; ++s)
            {
                if (std::find (slots.begin(), slots.end(), s) == slots.end())
                {
                    ASSERT_EQ (r.gains[s], U);
                }
            }
            // At i = 0 this record still held the marker 7, which is why the first step skips the
            // jump check.
            previous = r;
        }
    }
}

// A null pointer leaves an output out, and the remaining ones must still get the gain of their own
// place in the argument list. At p = 0 quad gives 0.5 to its first output and the silent gain to
// its third.
TEST (SurroundPanning, ElementaryLawsSkipMissingOutputs)
{
    float a = U, c = U;
    GetAmplQuad (0.0f, &a, nullptr, &c, nullptr);
    EXPECT_EQ (a, 0.5f);
    EXPECT_EQ (c, Z);
    GetAmplStereo (0.5f, nullptr, &c);
    EXPECT_EQ (c, 0.75f);
    GetAmpl50 (0.0f, nullptr, &a, nullptr, nullptr, nullptr);
    EXPECT_EQ (a, 1.0f);
    // No expectation follows these two calls: with nothing to write to, they only have to return.
    GetAmplOcto (0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ApplySurroundLaw (0.0f, 8, nullptr);
}

TEST (SurroundPanning, RandomPositionFollowsTheSeededDraw)
{
    for (int outputs : { 2, 4, 5, 8 })
        for (float spread : { 0.0f, 0.3f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << outputs << " outputs, spread " << spread);
            SeedRand (31);
            std::vector<AmplSurround> expected;
            for (int i = 0; i < 20; ++i)
            {
                AmplSurround r = Untouched();
                // The reference takes one draw per call: Rand() = 0.25 with spread 0.3 gives p =
                // 0.3 * 0.5 = 0.15. With a spread above 0, an extra draw inside GetAmplSurround
                // would shift the sequence and break the later records.
                ApplySurroundLaw (spread * (1.0f - 2.0f * Rand()), outputs, &r);
                expected.push_back (r);
            }
            SeedRand (31);
            for (const AmplSurround& e : expected)
            {
                AmplSurround r = Untouched();
                GetAmplSurround (spread, outputs, &r);
                ExpectGains (r, e.gains);
            }
        }
}

TEST (SurroundPanning, SpreadLimitsThePosition)
{
    SeedRand (3);
    // A spread of 0 is always the front.
    for (int i = 0; i < 50; ++i)
    {
        AmplSurround r = Untouched();
        GetAmplSurround (0.0f, 2, &r);
        ASSERT_EQ (r.gains[AmplSurround::L], 0.5f);
        ASSERT_EQ (r.gains[AmplSurround::R], 0.5f);
    }

    // With stereo the right gain is (p + 1) / 2, so it shows where p fell.
    struct Case
    {
        float spread, lo, hi;
    };
    // A spread of 0.5 keeps p in [-0.5, 0.5], which puts the right gain between 0.25 and 0.75.
    const Case cases[] = {
        { 0.5f, 0.25f, 0.75f }, { 1.0f, 0.0f, 1.0f },
        { 3.0f, 0.0f, 1.0f }, // a spread past the whole circle is the whole circle
        { -1.0f, 0.5f, 0.5f }, // negative and non-finite spreads are no spread
        { kNaN, 0.5f, 0.5f },   { std::numeric_limits<float>::infinity(), 0.5f, 0.5f },
    };
    for (const Case& c : cases)
    {
        // Each starts at the opposite end of the range, so the first draw replaces both.
        float lo = 1.0f, hi = 0.0f;
        for (int i = 0; i < 4000; ++i)
        {
            AmplSurround r = Untouched();
            GetAmplSurround (c.spread, 2, &r);
            lo = std::min (lo, r.gains[AmplSurround::R]);
            hi = std::max (hi, r.gains[AmplSurround::R]);
        }
        EXPECT_GE (lo, c.lo) << "spread " << c.spread;
        EXPECT_LE (hi, c.hi) << "spread " << c.spread;
        // The two checks above are hard limits. These two ask that 4000 draws come close to both
        // ends, so a spread applied too narrowly fails as well.
        EXPECT_NEAR (lo, c.lo, 0.01f) << "spread " << c.spread;
        EXPECT_NEAR (hi, c.hi, 0.01f) << "spread " << c.spread;
    }
}

TEST (SurroundPanning, TwoSourcesDrawApartAndFillOnlyTheirOwnRecord)
{
    for (int outputs : { 2, 4, 5, 8 })
    {
        SCOPED_TRACE (testing::Message() << outputs << " outputs");
        SeedRand (8);
        AmplSurround e1 = Untouched(), e2 = Untouched();
        // The first draw belongs to the first record and the second draw to the second, so swapped
        // outputs or one shared draw would fail below.
        ApplySurroundLaw (1.0f * (1.0f - 2.0f * Rand()), outputs, &e1);
        ApplySurroundLaw (1.0f * (1.0f - 2.0f * Rand()), outputs, &e2);

        SeedRand (8);
        AmplSurround r1 = Untouched(), r2 = Untouched();
        GetAmplSSurround (1.0f, outputs, &r1, &r2);
        ExpectGains (r1, e1.gains);
        ExpectGains (r2, e2.gains);
    }

    // Independent draws: over many calls the two sources rarely coincide.
    SeedRand (9);
    int same = 0;
    for (int i = 0; i < 1000; ++i)
    {
        AmplSurround r1 = Untouched(), r2 = Untouched();
        GetAmplSSurround (1.0f, 8, &r1, &r2);
        // std::equal gives a bool that adds 0 or 1; one position used for both sources would bring
        // the count to 1000.
        same += std::equal (std::begin (r1.gains), std::end (r1.gains), std::begin (r2.gains));
    }
    EXPECT_LT (same, 5);
}

TEST (SurroundPanning, CorrectDividesAllSixteenGains)
{
    AmplSurround r1, r2;
    for (int s = 0; s < 8; ++s)
    {
        r1.gains[s] = 1.0f;
        r2.gains[s] = float (s);
    }
    CorrectAmplSurround (&r1, &r2);
    for (int s = 0; s < 8; ++s)
    {
        // The divisor is 1.414, not the square root of 2: 1 / 1.414 is 0.707214 against 0.707107,
        // a gap of about 1e-4 that this tolerance can tell apart.
        EXPECT_NEAR (r1.gains[s], 0.70721f, 1e-5f);
        EXPECT_FLOAT_EQ (r2.gains[s], float (s) / 1.414f);
    }
    // A null on one side must not stop the other record from being divided: r1 goes through a
    // second time and ends near 0.50015.
    CorrectAmplSurround (nullptr, &r1);
    EXPECT_NEAR (r1.gains[0], 0.70721f / 1.414f, 1e-5f);
    CorrectAmplSurround (&r1, nullptr);
    CorrectAmplSurround (nullptr, nullptr);
}
} // namespace olv
