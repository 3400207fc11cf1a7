/*
 * Checks the speaker gains of AlgoDBAP against a second evaluation of the same law and against
 * known exact values. DirectAudioLaw turns spread and focus into the law's constants and calls
 * DirectGain per speaker, while AudioGains sets the speaker count and runs the panner; ExpectNear
 * compares the two. The display law, asked for one speaker at a time, is checked to ignore mutes.
 * Further tests cover coincident positions, underflow, overflow, non-finite input, count limits
 * and heap use.
 */
#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace olv
{
namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Weight 1, no mute and z 0.5 are the neutral defaults: Point uses the same z, so the height term
// is zero unless a test sets it.
speakerPoint Speaker (float x, float y, float weight = 1.0f, float mute = 0.0f, float z = 0.5f)
{
    speakerPoint sp {};
    sp.x = x;
    sp.y = y;
    sp.z = z;
    sp.weight = weight;
    sp.mute = mute;
    return sp;
}

sourcePoint Point (float x, float y, float mute = 0.0f, float z = 0.5f)
{
    sourcePoint p {};
    p.x = x;
    p.y = y;
    p.z = z;
    p.mute = mute;
    return p;
}

// The law as first written: D_j = (d_j + o)^(2·a·w_j), gain_i = 1 / sqrt(sum_j D_i / D_j),
// evaluated in long double, whose range holds the powers that overflow a double.
long double DirectGain (float a, int i, const std::vector<speakerPoint>& sp, const sourcePoint& p, float s,
                        float zWeight, bool threeD)
{
    // The offset fades out with the spread. At spread 0 a speaker lying on the point has D = 0,
    // which this formula can take for one speaker but not for two, where the ratio would be 0/0;
    // ExactGainsOnDegenerateLayouts lists those gains by hand.
    const float o = 0.02f * s;
    std::vector<long double> D (sp.size());
    for (size_t j = 0; j < sp.size(); ++j)
    {
        const float dx = p.x - sp[j].x, dy = p.y - sp[j].y, dz = p.z - sp[j].z;
        float d2 = dx * dx + dy * dy;
        if (threeD)
            d2 += zWeight * dz * dz;
        const float d = std::sqrt (d2);
        D[j] = std::pow ((long double) d + (long double) o, 2.0L * a * sp[j].weight);
    }
    long double sum = 0.0L;
    // The speaker's own term is written as 1, since D_i / D_i is undefined at D_i = 0. With one
    // speaker of positive weight on the point, its other terms are 0 and its gain is 1, while the
    // others see an infinite ratio and get 0.
    for (size_t j = 0; j < sp.size(); ++j)
        sum += (j == size_t (i)) ? 1.0L : D[size_t (i)] / D[j];
    return std::isinf (sum) ? 0.0L : 1.0L / std::sqrt (sum);
}

std::vector<long double> DirectAudioLaw (const std::vector<speakerPoint>& sp, const sourcePoint& p, float spread,
                                         float focus, bool threeD)
{
    const float s = threeD ? spread : float (std::pow (double (spread), 0.25));
    // At focus 1 and spread 0 this is 5·1·8 + 0.1 = 40.1 in 2D and 75.1 in 3D; at spread 1 only
    // 0.1 is left, which nearly levels the gains.
    const float a = (4.0f * focus + 1.0f) * (1.0f - s) * (threeD ? 15.0f : 8.0f) + 0.1f;
    // Height counts more with focus: the factor is 1 at focus 0, about 1.2 at 0.5 and 51 at 1. It
    // has an effect in 3D alone.
    const float zWeight = float (std::pow (double (focus), 8.0)) * 50.0f + 1.0f;
    std::vector<long double> g (sp.size());
    // A mute zeroes the speaker's own gain, yet the speaker stays in the sum of the others, so
    // they do not take over its energy.
    for (size_t i = 0; i < sp.size(); ++i)
        g[i] = (sp[i].mute != 0.0f || p.mute != 0.0f) ? 0.0L : DirectGain (a, int (i), sp, p, s, zWeight, threeD);
    return g;
}

std::vector<float> AudioGains (AlgoDBAP& panner, const std::vector<speakerPoint>& sp, const sourcePoint& p,
                               float spread, float focus = 1.0f)
{
    panner.setNumSpeakers (int (sp.size()));
    // Gains lie between 0 and 1, so the -1 fill shows an element the panner left unwritten.
    std::vector<float> g (sp.size(), -1.0f);
    panner.getSpeakersAmplitude (g.data(), sp.data(), p, spread, focus);
    return g;
}

double SumOfSquares (const std::vector<float>& g)
{
    double sum = 0.0;
    for (float v : g)
        sum += double (v) * v;
    return sum;
}

void ExpectNear (const std::vector<float>& got, const std::vector<long double>& want)
{
    // The size check keeps the loop in range; as an ASSERT in a helper it leaves this function,
    // not the calling test. The tolerance below is relative, so a gain of 1e-20 is still held to
    // 1e-5 of itself, and the 1e-37 covers gains that vanish in float.
    ASSERT_EQ (got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR (double (got[i]), double (want[i]), 1e-5 * double (want[i]) + 1e-37) << "speaker " << i;
}

std::vector<speakerPoint> Ring (int n, float radius = 0.4f)
{
    std::vector<speakerPoint> sp;
    for (int i = 0; i < n; ++i)
    {
        // Speaker 0 sits at -90 degrees, and since the sine is subtracted it lands on (0.5, 0.9)
        // for the default radius. Several tests put their point there to hit it exactly.
        const double t = i * 2.0 * M_PI / n - M_PI / 2.0;
        sp.push_back (Speaker (float (0.5 + radius * std::cos (t)), float (0.5 - radius * std::sin (t))));
    }
    return sp;
}
} // namespace

TEST (AlgoDBAPTest, AudioLawMatchesDirectFormulaOverRandomLayouts)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_real_distribution<float> weight (0.25f, 3.0f);
    for (bool threeD : { false, true })
    {
        AlgoDBAP panner;
        panner.set3DMode (threeD);
        for (int trial = 0; trial < 300; ++trial)
        {
            const int n = 1 + int (unit (rng) * 12.0f);
            std::vector<speakerPoint> sp;
            for (int j = 0; j < n; ++j)
                sp.push_back (
                    Speaker (unit (rng), unit (rng), weight (rng), unit (rng) < 0.15f ? 1.0f : 0.0f, unit (rng)));
            const sourcePoint p = Point (unit (rng), unit (rng), 0.0f, unit (rng));
            // A random draw would hardly ever hit the ends, so every fifth trial has spread
            // exactly 0, where the offset vanishes and the exponent is largest, and every third
            // has focus 1.
            const float spread = (trial % 5 == 0) ? 0.0f : unit (rng);
            const float focus = (trial % 3 == 0) ? 1.0f : unit (rng);
            SCOPED_TRACE (testing::Message() << "3D " << threeD << " trial " << trial);
            ExpectNear (AudioGains (panner, sp, p, spread, focus), DirectAudioLaw (sp, p, spread, focus, threeD));
        }
    }
}

TEST (AlgoDBAPTest, DisplayLawMatchesDirectFormulaAndIgnoresMutes)
{
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    AlgoDBAP panner;
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<speakerPoint> sp = Ring (6);
        sp[2].mute = 1.0f;
        const sourcePoint p = Point (unit (rng), unit (rng), trial % 2 ? 1.0f : 0.0f);
        const float spread = unit (rng);
        panner.setNumSpeakers (6);
        const float s = float (std::pow (double (spread), 0.25));
        // The audio law's 2D constant at focus 0, as the display call takes no focus.
        const float a = (1.0f - s) * 8.0f + 0.1f;
        for (int i = 0; i < 6; ++i)
        {
            // DirectGain does not look at mute, so agreement here shows that neither the muted
            // speaker 2 nor the muted point of odd trials changes the display gain.
            const long double want = DirectGain (a, i, sp, p, s, 1.0f, false);
            EXPECT_NEAR (panner.getSpeakerAmplitude (i, sp.data(), p, spread), double (want),
                         1e-5 * double (want) + 1e-37);
        }
    }
    // Outside the counted speakers there is no gain.
    const std::vector<speakerPoint> sp = Ring (4);
    panner.setNumSpeakers (4);
    EXPECT_EQ (panner.getSpeakerAmplitude (4, sp.data(), Point (0.5f, 0.5f), 0.5f), 0.0f);
    EXPECT_EQ (panner.getSpeakerAmplitude (-1, sp.data(), Point (0.5f, 0.5f), 0.5f), 0.0f);
}

TEST (AlgoDBAPTest, SquaresAddUpToOneWithoutMutesAndLessWithMutes)
{
    AlgoDBAP panner;
    for (float spread : { 0.0f, 0.3f, 1.0f })
        for (const sourcePoint& p : { Point (0.5f, 0.5f), Point (0.1f, 0.95f), Point (0.7f, 0.2f) })
        {
            std::vector<speakerPoint> sp = Ring (8);
            const std::vector<float> all = AudioGains (panner, sp, p, spread);
            EXPECT_NEAR (SumOfSquares (all), 1.0, 1e-6);
            // Muting the loudest speaker takes its share away from the sum.
            const size_t loudest = size_t (std::max_element (all.begin(), all.end()) - all.begin());
            sp[loudest].mute = 1.0f;
            const std::vector<float> muted = AudioGains (panner, sp, p, spread);
            EXPECT_EQ (muted[loudest], 0.0f);
            // The other speakers keep their gains, so the sum falls by just the muted square. The
            // loudest of eight holds at least 1/8 of the sum, well above the 1e-3 asked for next.
            EXPECT_NEAR (SumOfSquares (muted), 1.0 - double (all[loudest]) * all[loudest], 1e-6);
            EXPECT_LT (SumOfSquares (muted), 1.0 - 1e-3);
        }
}

TEST (AlgoDBAPTest, SpreadFlattensTheLaw)
{
    AlgoDBAP panner;
    // Spread 0: distances 0.1 and 0.2, a = 40.1: gains in the ratio 2^40.1.
    const std::vector<speakerPoint> pair = { Speaker (0.4f, 0.5f), Speaker (0.7f, 0.5f) };
    const std::vector<float> sharp = AudioGains (panner, pair, Point (0.5f, 0.5f), 0.0f);
    // The square root halves the exponent 2·a, so the gain ratio is (0.2 / 0.1)^40.1.
    EXPECT_NEAR (std::log2 (double (sharp[0]) / sharp[1]), 40.1, 1e-3);
    EXPECT_NEAR (sharp[0], 1.0f, 1e-6f);

    // Spread 1: a = 0.1, o = 0.02; every speaker sounds nearly alike.
    const std::vector<float> flat = AudioGains (panner, Ring (8), Point (0.2f, 0.7f), 1.0f);
    for (float g : flat)
        EXPECT_NEAR (g, 1.0f / std::sqrt (8.0f), 0.06f);

    // The display law (exponent 8·(1 − s) + 0.1) is flatter than the audio law.
    panner.setNumSpeakers (2);
    const float display = panner.getSpeakerAmplitude (1, pair.data(), Point (0.5f, 0.5f), 0.0f);
    // With exponent 8.1 the far speaker gets about 2^-8.1 = 0.0036, against 2^-40.1, about
    // 8.5e-13, in the audio law.
    EXPECT_GT (display, sharp[1] * 1000.0f);
}

TEST (AlgoDBAPTest, MutedPointOrSpeakerGetsNoAudioGain)
{
    AlgoDBAP panner;
    std::vector<speakerPoint> sp = Ring (4);
    for (bool threeD : { false, true })
    {
        panner.set3DMode (threeD);
        for (float g : AudioGains (panner, sp, Point (0.3f, 0.3f, 1.0f), 0.5f))
            EXPECT_EQ (g, 0.0f);
    }
    panner.set3DMode (false);
    sp[0].mute = 1.0f;
    // The point lies on speaker 0, where the gain would be largest; the audio call gives 0, and
    // the display call below stays above 0.5 though both point and speaker are muted.
    EXPECT_EQ (AudioGains (panner, sp, Point (0.5f, 0.9f), 0.5f)[0], 0.0f);
    EXPECT_GT (panner.getSpeakerAmplitude (0, sp.data(), Point (0.5f, 0.9f, 1.0f), 0.5f), 0.5f);
}

TEST (AlgoDBAPTest, ExactGainsOnDegenerateLayouts)
{
    struct Case
    {
        const char* what;
        std::vector<speakerPoint> speakers;
        sourcePoint point;
        float spread;
        std::vector<float> gains;
    };
    // Half the power, not half the gain: two such gains have squares adding up to 1.
    const float half = 1.0f / std::sqrt (2.0f);
    // A weight of 0 makes each D equal 1 whatever the distance, hence equal gains even with the
    // point on a speaker. The muted speaker under the point still takes the whole sum, which
    // leaves its neighbour 0.
    const Case cases[] = {
        { "point on a speaker at spread 0", Ring (6), Point (0.5f, 0.9f), 0.0f, { 1, 0, 0, 0, 0, 0 } },
        { "point on a muted speaker",
          { Speaker (0.5f, 0.5f, 1, 1), Speaker (0.9f, 0.5f) },
          Point (0.5f, 0.5f),
          0.0f,
          { 0, 0 } },
        { "two speakers on the point share it",
          { Speaker (0.2f, 0.2f), Speaker (0.2f, 0.2f), Speaker (0.8f, 0.8f) },
          Point (0.2f, 0.2f),
          0.0f,
          { half, half, 0 } },
        { "coincident speakers away from the point split evenly",
          { Speaker (0.2f, 0.2f), Speaker (0.2f, 0.2f) },
          Point (0.6f, 0.9f),
          0.0f,
          { half, half } },
        { "weight 0 everywhere: equal gains",
          { Speaker (0.1f, 0.1f, 0), Speaker (0.9f, 0.9f, 0) },
          Point (0.1f, 0.1f),
          0.0f,
          { half, half } },
        { "one speaker", { Speaker (0.9f, 0.1f) }, Point (0.1f, 0.9f), 0.0f, { 1 } },
    };
    AlgoDBAP panner;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::vector<float> got = AudioGains (panner, c.speakers, c.point, c.spread);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ (got[i], c.gains[i]) << "speaker " << i;
    }
    // Exactly 1 and 0: the one case the first formula also gets right.
    const std::vector<float> on = AudioGains (panner, Ring (6), Point (0.5f, 0.9f), 0.0f);
    EXPECT_EQ (on[0], 1.0f);
    EXPECT_EQ (on[1], 0.0f);
}

TEST (AlgoDBAPTest, UnderflowingTermsKeepTheirRatio)
{
    // (1e-4)^80 underflows a double: the first formula gives 0/0 here.
    AlgoDBAP panner;
    // Distances are about 1e-4, 3e-4 and 0.57, so the gains come to about 1, 3^-40.1 (7e-20) and a
    // value below the float range.
    const std::vector<speakerPoint> sp = { Speaker (0.5001f, 0.5f), Speaker (0.5f, 0.5003f), Speaker (0.9f, 0.9f) };
    const sourcePoint p = Point (0.5f, 0.5f);
    const std::vector<float> got = AudioGains (panner, sp, p, 0.0f);
    ExpectNear (got, DirectAudioLaw (sp, p, 0.0f, 1.0f, false));
    EXPECT_NEAR (SumOfSquares (got), 1.0, 1e-6);
}

TEST (AlgoDBAPTest, NoNonFiniteGainEver)
{
    const float specials[] = { kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, 1e-30f, 3.4e38f };
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // One value in five is replaced by a special one. The factor 7.99 keeps the index at 7 or
    // below, the last of the eight entries.
    const auto pick = [&] (float usual) { return unit (rng) < 0.2f ? specials[int (unit (rng) * 7.99f)] : usual; };
    for (bool threeD : { false, true })
    {
        AlgoDBAP panner;
        panner.set3DMode (threeD);
        for (int trial = 0; trial < 3000; ++trial)
        {
            std::vector<speakerPoint> sp;
            const int n = 1 + int (unit (rng) * 8.0f);
            for (int j = 0; j < n; ++j)
                sp.push_back (Speaker (pick (unit (rng)), pick (unit (rng)), pick (1.0f), 0.0f, pick (0.5f)));
            const sourcePoint p = Point (pick (unit (rng)), pick (unit (rng)), 0.0f, pick (0.5f));
            const float spread = pick (unit (rng));
            const float focus = pick (1.0f);
            const std::vector<float> g = AudioGains (panner, sp, p, spread, focus);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_TRUE (std::isfinite (g[size_t (i)])) << "trial " << trial;
                ASSERT_GE (g[size_t (i)], 0.0f);
                ASSERT_LE (g[size_t (i)], 1.0f);
                const float d = panner.getSpeakerAmplitude (i, sp.data(), p, spread);
                ASSERT_TRUE (std::isfinite (d) && d >= 0.0f && d <= 1.0f) << "trial " << trial;
            }
            ASSERT_LE (SumOfSquares (g), 1.0 + 1e-5);
        }
    }
}

TEST (AlgoDBAPTest, HugeWeightsGoToTheNearestSpeaker)
{
    AlgoDBAP panner;
    for (float w : { 1e6f, 1e30f, 3.4e38f })
    {
        // The point is 0.05 from the first speaker and over 0.4 from the others, so the huge
        // exponent leaves those nothing. At 3.4e38 the product 2·a·w is itself beyond the float
        // range.
        const std::vector<speakerPoint> sp = { Speaker (0.3f, 0.5f, w), Speaker (0.8f, 0.5f, w),
                                               Speaker (0.5f, 0.1f, w) };
        const std::vector<float> g = AudioGains (panner, sp, Point (0.35f, 0.5f), 0.2f);
        EXPECT_FLOAT_EQ (g[0], 1.0f) << w;
        EXPECT_EQ (g[1], 0.0f);
        EXPECT_EQ (g[2], 0.0f);
    }
}

TEST (AlgoDBAPTest, SpeakerCountAndLayoutBounds)
{
    AlgoDBAP panner;
    EXPECT_EQ (panner.getNumSpeakers(), 0);
    EXPECT_EQ (panner.getExponentFactor(), 8.0f);
    panner.set3DMode (true);
    EXPECT_EQ (panner.getExponentFactor(), 15.0f);
    panner.set3DMode (false);
    EXPECT_EQ (panner.getExponentFactor(), 8.0f);

    panner.setNumSpeakers (100);
    EXPECT_EQ (panner.getNumSpeakers(), 64);
    panner.setNumSpeakers (-4);
    EXPECT_EQ (panner.getNumSpeakers(), 0);

    // No speakers: nothing is written.
    const std::vector<speakerPoint> sp = Ring (2);
    float gains[2] = { -1.0f, -1.0f };
    panner.getSpeakersAmplitude (gains, sp.data(), Point (0.5f, 0.5f), 0.5f, 1.0f);
    EXPECT_EQ (gains[0], -1.0f);

    // Over a whole layout: speakers the layout does not hold take no energy.
    SpeakerSets layout {};
    layout.count = 2;
    layout.speakers[0] = Speaker (0.2f, 0.5f);
    layout.speakers[1] = Speaker (0.8f, 0.5f);
    panner.setNumSpeakers (6);
    std::vector<float> g (6, -1.0f);
    panner.getSpeakersAmplitude (g.data(), layout, Point (0.4f, 0.5f), 0.5f, 1.0f);
    EXPECT_NEAR (double (g[0]) * g[0] + double (g[1]) * g[1], 1.0, 1e-6);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ (g[size_t (i)], 0.0f);
    // g has room for six gains, so the panner's count of 6 must bound the writes whatever the
    // layout claims.
    layout.count = 1000;
    panner.getSpeakersAmplitude (g.data(), layout, Point (0.4f, 0.5f), 0.5f, 1.0f);
    EXPECT_TRUE (std::isfinite (g[5]));
}

TEST (AlgoDBAPTest, GainsAllocateNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    AlgoDBAP panner;
    const std::vector<speakerPoint> sp = Ring (64);
    panner.setNumSpeakers (64);
    float gains[64];
    float sum = 0.0f;
    // Counting starts here, after the ring is built, so just the gain calls in the loop can add to
    // it.
    AllocationCounter::Scope scope;
    for (int k = 0; k < 100; ++k)
    {
        panner.getSpeakersAmplitude (gains, sp.data(), Point (k / 100.0f, 0.3f), 0.4f, 1.0f);
        sum += panner.getSpeakerAmplitude (k % 64, sp.data(), Point (0.3f, k / 100.0f), 0.4f);
    }
    EXPECT_EQ (scope.count(), 0);
    EXPECT_GT (sum, 0.0f);
}
} // namespace olv
