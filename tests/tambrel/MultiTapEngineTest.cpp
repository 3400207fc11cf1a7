/*
 * Tests a multi-tap delay engine by comparing its output with closed-form predictions of each
 * tap's delay and level, and by checking properties such as finite output, small sample steps and
 * decaying echoes. Most tests describe a setting in a Layout, hand it to a Rig that owns the
 * engine, and push vectors of samples through it block by block. The engine keeps its delay lines
 * and glides between runs, so tests that compare exact echoes first run silence to let those
 * glides end. Pans and tap offsets come from a seeded random stream, which makes the order of
 * seeding, construction and noise generation part of a test. The last two tests drive an engine
 * directly, to check allocations and access from several threads.
 */
#include "tambrel/MultiTapEngine.h"

#include "framework/RandomGenerator.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr int kLine = MultiTapEngine::kLineLength;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The gain and mix glides run in single precision and stop short of their
// targets by up to about 1e-4 (the step falls below one ulp).
constexpr double kGlideRest = 2e-4;

// The engine's settings in one aggregate. The test tables fill it by position, usually as taps,
// delayFactor, ampFactor, first, last, so reordering the fields would silently change those cases.
// The defaults give two equal, centred taps with only the wet signal, no feedback and no random
// movement.
struct Layout
{
    int taps = 2;
    float delayFactor = 1.0f;
    float ampFactor = 1.0f;
    // Start of the delay range as a fraction of the line length: 0.01 puts tap 0 at 0.01 * kLine
    // samples. The field last is the same for the final tap.
    float first = 0.0f;
    float last = 0.1f;
    float stereo = 0.0f;
    float feedback = 0.0f;
    // Linear, not in decibels: 1 is 0 dB, and the 15.85 used further down is 10^(24/20), or +24
    // dB.
    float gain = 1.0f;
    float mix = 1.0f;
    // Largest random offset from a tap's base delay, in samples and not as a fraction of the line.
    // At 0 the taps stay on their base.
    float spread = 0.0f;
    int64_t period = 265;
};

// An engine with its channel buffers; processes in place, as a host would.
struct Rig
{
    // Held on the heap and kept for the life of the rig, so a second run() goes on with the lines,
    // glides and tap positions the first one left.
    std::unique_ptr<MultiTapEngine> engine = std::make_unique<MultiTapEngine>();
    int inputs;
    int outputs;
    std::vector<std::vector<float>> channels;

    Rig (int in, int out, const Layout& layout)
        : inputs (in)
        , outputs (out)
    {
        engine->setChannelCounts (in, out);
        apply (layout);
    }

    // Sends every field, so no test depends on the engine's own defaults. The pans are drawn from
    // the random stream when stereo is set, so a test that needs repeatable pans has to seed
    // before it constructs the rig.
    void apply (const Layout& l)
    {
        engine->setTapCount (l.taps);
        engine->setDelayDistribution (l.delayFactor);
        engine->setAmplitudeDistribution (l.ampFactor);
        engine->setDelayRange (l.first, l.last);
        engine->setStereo (l.stereo);
        engine->setFeedback (l.feedback);
        engine->setGain (l.gain);
        engine->setMix (l.mix);
        engine->setRandomSpread (l.spread);
        engine->setRedrawPeriod (l.period);
    }

    // Runs the inputs (one vector per input; missing ones are silent) through the
    // engine in blocks; returns one vector per output channel.
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& in, size_t length, int block,
                                         bool bypassed = false)
    {
        std::vector<std::vector<float>> out (static_cast<size_t> (outputs), std::vector<float> (length));
        const int width = std::max (inputs, outputs);
        // One buffer serves as input and output of a channel, so there must be as many as the
        // larger of the two counts. One input and eight outputs need eight buffers, two inputs and
        // one output would need two.
        channels.assign (static_cast<size_t> (width), std::vector<float> (static_cast<size_t> (block)));
        std::vector<float*> ptrs (static_cast<size_t> (width));
        for (size_t start = 0; start < length; start += size_t (block))
        {
            // The last block is cut to what is left: 3000 samples in blocks of 512 give five full
            // blocks and one of 440.
            const int n = int (std::min (size_t (block), length - start));
            for (int c = 0; c < width; ++c)
            {
                // The buffers still hold the output of the previous block, so each one is refilled
                // or zeroed before the call. Vectors beyond the rig's input count are ignored,
                // which lets tests pass two inputs to a mono rig.
                for (int i = 0; i < n; ++i)
                    channels[c][i] = c < int (in.size()) && c < inputs ? in[c][start + i] : 0.0f;
                ptrs[c] = channels[c].data();
            }
            // The same pointers go in and out, so the engine must have read an input sample before
            // it writes over it.
            engine->process (ptrs.data(), inputs, ptrs.data(), outputs, n, bypassed);
            for (int c = 0; c < outputs; ++c)
                std::copy (channels[c].begin(), channels[c].begin() + n, out[c].begin() + long (start));
        }
        return out;
    }

    // Silence long enough for gain, mix and pans to reach their targets and for
    // every tap to reach its base delay.
    void settle() { run ({}, 40000, 32); }

    // After settling: an impulse on the first input, followed up to the last tap.
    std::vector<std::vector<float>> impulseResponse (int block)
    {
        // Settling comes first so that the impulse meets constant gains and taps that stand still.
        // Sample 0 of the result is the impulse itself, which puts the echo of tap k at index
        // getBaseDelay (k).
        settle();
        // The last tap has the longest base delay as long as last is not below first. The 64 extra
        // samples leave room behind its echo.
        const size_t length = size_t (engine->getBaseDelay (engine->getNDelay() - 1)) + 64;
        std::vector<float> impulse (length, 0.0f);
        impulse[0] = 1.0f;
        return run ({ impulse }, length, block);
    }
};

// Takes one draw per sample from the shared random stream, so calling it between seeding and
// building a rig would change the rig's pans.
std::vector<float> Noise (size_t length, float amplitude)
{
    std::vector<float> v (length);
    for (float& x : v)
        x = 2.0f * amplitude * RandC();
    return v;
}

// The explicit finiteness test is needed because a NaN compares false with any bound. With the
// default infinite bound only finiteness is checked; a smaller bound also catches a signal that
// runs away while still finite.
bool AllFinite (const std::vector<std::vector<float>>& channels, float bound = kInf)
{
    for (const auto& ch : channels)
        for (float x : ch)
            if (! std::isfinite (x) || std::fabs (x) >= bound)
                return false;
    return true;
}

// The spacing curve in closed form: position k = (X^k - 1) / (X^(T-1) - 1).
double ExpectedPosition (int k, int taps, double x)
{
    // At x = 1 the closed form is 0 / 0, and its limit is even spacing. Otherwise the gaps grow by
    // the factor x: four taps at x = 2 lie at 0, 1/7, 3/7 and 1. At least two taps are required,
    // or the divisor is zero.
    if (std::fabs (x - 1.0) < 1e-12)
        return double (k) / double (taps - 1);
    return (std::pow (x, k) - 1.0) / (std::pow (x, taps - 1) - 1.0);
}

double ExpectedBase (int k, const Layout& l)
{
    // Maps the position from 0..1 onto first..last and then onto samples. With first equal to last
    // the position drops out and all taps share one delay.
    return (ExpectedPosition (k, l.taps, l.delayFactor) * (l.last - l.first) + l.first) * kLine;
}

double ExpectedAmplitude (int k, int taps, double x)
{
    // The loudest tap is scaled to 1: the last one for x above 1, tap 0 otherwise. Four taps at x
    // = 2 give 1/8, 1/4, 1/2 and 1. The floor of 1e-7 is applied both before and after the
    // division, since dividing can push a value below it again.
    const double loudest = x > 1.0 ? std::pow (x, taps - 1) : 1.0;
    return std::max (1e-7, std::max (1e-7, std::pow (x, k)) / loudest);
}

// Level correction for the number of taps: 1 for two taps, about 0.81 for four and about 0.54 for
// sixteen. It falls more slowly than 1 / taps.
double Scale (int taps)
{
    return std::pow (2.0 / taps, 0.3);
}

// Reseeds before each test, so the pans and offsets a test sees do not depend on which tests ran
// earlier. The aliases below give each group its own suite name over this one fixture; the plain
// TEST cases at the end do not get this seed.
class MultiTap : public ::testing::Test
{
protected:
    void SetUp() override { SeedRand (1234); }
};

using MultiTapLayout = MultiTap;
using MultiTapImpulse = MultiTap;
using MultiTapRouting = MultiTap;
using MultiTapFeedback = MultiTap;
using MultiTapRedraw = MultiTap;
using MultiTapBlocks = MultiTap;
} // namespace

// ---------------------------------------------------------------------------
// Layout

TEST_F (MultiTapLayout, BaseDelaysFollowTheSpacingCurve)
{
    const Layout cases[] = {
        { 2, 1.0f, 1.0f, 0.0f, 0.3f },   { 14, 1.0f, 1.0f, 0.0f, 0.2f },
        { 14, 2.0f, 1.0f, 0.05f, 0.5f }, { 14, 0.5f, 1.0f, 0.1f, 0.9f },
        { 128, 1.5f, 1.0f, 0.0f, 1.0f }, { 128, 2.0f, 1.0f, 0.0f, 1.0f }, // 2^127 summed: no overflow
        { 64, 0.7f, 1.0f, 0.3f, 0.3f }, // collapsed range: every tap at First
    };
    for (const Layout& l : cases)
    {
        Rig rig (1, 2, l);
        ASSERT_EQ (rig.engine->getNDelay(), l.taps);
        // The engine reports whole samples while the formula gives fractions, so the tolerance of
        // 1.5 allows for the rounding and for the error of the engine's own curve.
        for (int k = 0; k < l.taps; ++k)
            EXPECT_NEAR (double (rig.engine->getBaseDelay (k)), ExpectedBase (k, l), 1.5)
                << "taps " << l.taps << " factor " << l.delayFactor << " tap " << k;
        // Tap 0 needs no tolerance: its curve position is exactly 0, which leaves first times the
        // line length, cut to a whole sample.
        EXPECT_EQ (rig.engine->getBaseDelay (0), int64_t (l.first * kLine));
    }
}

TEST_F (MultiTapLayout, AmplitudesFollowTheAmplitudeCurve)
{
    struct Case
    {
        int taps;
        float factor;
    };
    const Case cases[] = { { 2, 1.0f }, { 14, 0.5f }, { 14, 2.0f }, { 128, 0.5f }, { 128, 1.9897f }, { 32, 0.8f } };
    for (const Case& c : cases)
    {
        Layout l;
        l.taps = c.taps;
        l.ampFactor = c.factor;
        Rig rig (1, 2, l);
        // The tolerance is relative because the amplitudes span seven decades; a fixed one would
        // hide errors in the quiet taps.
        for (int k = 0; k < c.taps; ++k)
            EXPECT_NEAR (rig.engine->getAmplitude (k), ExpectedAmplitude (k, c.taps, c.factor),
                         1e-5 * ExpectedAmplitude (k, c.taps, c.factor))
                << "taps " << c.taps << " factor " << c.factor << " tap " << k;
    }

    // Factor 0.5 over 128 taps: halves down to the floor of 1e-7 from tap 24 on.
    Layout l;
    l.taps = 128;
    l.ampFactor = 0.5f;
    Rig rig (1, 2, l);
    // 2^-23 is about 1.19e-7 and still above the floor, while 2^-24 is about 6.0e-8 and below it.
    // Taps 23 and 24 therefore lie on either side of the floor.
    EXPECT_FLOAT_EQ (rig.engine->getAmplitude (23), std::ldexp (1.0f, -23));
    for (int k = 24; k < 128; ++k)
        EXPECT_FLOAT_EQ (rig.engine->getAmplitude (k), 1e-7f) << k;
}

TEST_F (MultiTapLayout, TapCountIsEvenAndBounded)
{
    struct Case
    {
        int requested;
        int taps;
    };
    // Requests are rounded down to an even number and held within 2 to 128: 15 becomes 14, 129
    // becomes 128, and zero or negative counts become 2.
    const Case cases[] = { { -4, 2 },  { 0, 2 },     { 3, 2 },     { 14, 14 },
                           { 15, 14 }, { 128, 128 }, { 129, 128 }, { 100000, 128 } };
    MultiTapEngine engine;
    float positions[MultiTapEngine::kMaxTaps], amplitudes[MultiTapEngine::kMaxTaps];
    for (const Case& c : cases)
    {
        engine.setTapCount (c.requested);
        EXPECT_EQ (engine.getNDelay(), c.taps) << c.requested;
        // The count returned is the number of entries filled in the caller's arrays. No process()
        // call comes between, so the tap view must follow the setter at once.
        EXPECT_EQ (engine.getFrequencesDelay (positions, amplitudes), c.taps);
    }
}

TEST_F (MultiTapLayout, ReportsCurrentDelaysAndScaledAmplitudes)
{
    Layout l;
    l.taps = 14;
    l.ampFactor = 0.8f;
    l.first = 0.01f;
    l.last = 0.2f;
    Rig rig (1, 2, l);
    // The view reports where the taps are now, and they reach their base only while audio is
    // processed. Without this run the comparison with the base delays would not hold.
    rig.settle();

    float positions[MultiTapEngine::kMaxTaps], amplitudes[MultiTapEngine::kMaxTaps];
    ASSERT_EQ (rig.engine->getFrequencesDelay (positions, amplitudes), 14);
    for (int k = 0; k < 14; ++k)
    {
        EXPECT_FLOAT_EQ (positions[k], float (double (rig.engine->getBaseDelay (k)) / kLine)) << k;
        // The view shows 0.8 of the tap's amplitude: tap 0, with amplitude 1, reads 0.8, and tap
        // 1, with amplitude 0.8, reads 0.64.
        EXPECT_FLOAT_EQ (amplitudes[k], float (double (rig.engine->getAmplitude (k)) * 0.8)) << k;
    }
}

// ---------------------------------------------------------------------------
// Impulse response: one echo per tap, at its base delay, with its amplitude.

TEST_F (MultiTapImpulse, ResponseMatchesLayout)
{
    struct Case
    {
        int inputs;
        Layout layout;
    };
    const Case cases[] = {
        { 1, { 2, 1.0f, 1.0f, 0.0f, 0.05f } },
        { 1, { 8, 2.0f, 0.5f, 0.01f, 0.1f } },
        { 1, { 14, 0.5f, 2.0f, 0.02f, 0.12f } },
        { 2, { 6, 1.0f, 0.7f, 0.0f, 0.08f } },
    };
    for (const Case& c : cases)
    {
        Rig rig (c.inputs, 2, c.layout);
        const int taps = c.layout.taps;
        const auto out = rig.impulseResponse (256);
        const size_t length = out[0].size();

        // Centred taps: half on each side; a stereo input's sources are each divided by 1.414.
        const double pan = c.inputs == 2 ? 0.5 / 1.414 : 0.5;
        // Samples that no tap reaches stay at 0, so a stray echo fails the test as well as a
        // missing one. The sum allows two taps on the same sample. In the first case Scale (2) is
        // 1 and both amplitudes are 1, so each channel expects 0.5 at each of the two delays.
        std::vector<double> expected (length, 0.0);
        for (int k = 0; k < taps; ++k)
            expected[size_t (rig.engine->getBaseDelay (k))] += rig.engine->getAmplitude (k) * Scale (taps) * pan;
        for (size_t i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_NEAR (out[ch][i], expected[i],
                             1e-6 + kGlideRest * (expected[i] + (i == 0 ? 1.0 : 0.0))) // i == 0: the dry rest
                    << "inputs " << c.inputs << " taps " << taps << " sample " << i << " channel " << ch;
    }
}

// A settled engine keeps its tap tables and pans between pieces while nothing
// changes them; a change made then must still reach the output, one at a time.
TEST_F (MultiTapImpulse, ChangesAfterSettlingReachTheResponse)
{
    struct Case
    {
        const char* what;
        float stereo; // before the change
        // A plain function pointer is enough because the lambdas capture nothing; each calls
        // exactly one setter, so no other change can hide one that gets lost.
        void (*change) (MultiTapEngine&);
    };
    const Case cases[] = {
        { "amplitudes", 0.0f, [] (MultiTapEngine& e) { e.setAmplitudeDistribution (0.6f); } },
        { "delays", 0.0f, [] (MultiTapEngine& e) { e.setDelayRange (0.02f, 0.08f); } },
        { "pans", 1.0f, [] (MultiTapEngine& e) { e.setStereo (0.0f); } },
    };
    for (const Case& c : cases)
    {
        Layout l;
        l.taps = 8;
        l.first = 0.01f;
        l.last = 0.1f;
        // Only the pan case starts with spread taps. After its change they must all be back in the
        // centre, which is why one expectation, half of each tap per side, serves all three cases.
        l.stereo = c.stereo;
        Rig rig (1, 2, l);
        rig.settle();
        // The change has to follow settle(), when the engine is at rest. impulseResponse() then
        // settles again, so the moved taps and pans arrive before the impulse does.
        c.change (*rig.engine);
        const auto out = rig.impulseResponse (32);
        const size_t length = out[0].size();

        std::vector<double> expected (length, 0.0);
        for (int k = 0; k < l.taps; ++k)
            expected[size_t (rig.engine->getBaseDelay (k))] += rig.engine->getAmplitude (k) * Scale (l.taps) * 0.5;
        for (size_t i = 0; i < length; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_NEAR (out[ch][i], expected[i], 1e-6 + kGlideRest * (expected[i] + (i == 0 ? 1.0 : 0.0)))
                    << c.what << ": sample " << i << " channel " << ch;
    }
}

// ---------------------------------------------------------------------------
// Routing over one to eight outputs

namespace
{
// One routing from inputs to outputs with the channels expected to carry signal; dry and centre
// hold one entry per output.
struct RouteCase
{
    int inputs;
    int outputs;
    // Which input's dry signal each channel carries at mix 0 (0 none, 1 or 2).
    std::vector<int> dry;
    // Share of a centred tap per channel (Stereo 0, mono source).
    std::vector<double> centre;
};

const std::vector<RouteCase>& RouteCases()
{
    // With one input and five or six outputs, both the dry signal and the centred taps go to
    // channel 2. With two inputs the dry signal stays on channels 0 and 1 while centred taps still
    // go to channel 2, so the two columns cannot be derived from each other.
    static const std::vector<RouteCase> cases = {
        { 1, 1, { 1 }, { 0.5 } },
        { 1, 2, { 1, 1 }, { 0.5, 0.5 } },
        { 1, 3, { 1, 0, 0 }, { 0.5, 0, 0 } },
        { 1, 4, { 1, 1, 0, 0 }, { 0.5, 0.5, 0, 0 } },
        { 1, 5, { 0, 0, 1, 0, 0 }, { 0, 0, 1, 0, 0 } },
        { 1, 6, { 0, 0, 1, 0, 0, 0 }, { 0, 0, 1, 0, 0, 0 } },
        { 1, 8, { 1, 1, 0, 0, 0, 0, 0, 0 }, { 0.5, 0.5, 0, 0, 0, 0, 0, 0 } },
        { 2, 2, { 1, 2 }, { 0.5, 0.5 } },
        { 2, 4, { 1, 2, 0, 0 }, { 0.5, 0.5, 0, 0 } },
        { 2, 5, { 1, 2, 0, 0, 0 }, { 0, 0, 1, 0, 0 } },
        { 2, 6, { 1, 2, 0, 0, 0, 0 }, { 0, 0, 1, 0, 0, 0 } },
        { 2, 8, { 1, 2, 0, 0, 0, 0, 0, 0 }, { 0.5, 0.5, 0, 0, 0, 0, 0, 0 } },
    };
    return cases;
}

// A sawtooth that repeats every 97 samples, so that a delayed or swapped signal differs from the
// expected one.
std::vector<float> Ramp (size_t length, float from, float step)
{
    std::vector<float> v (length);
    for (size_t i = 0; i < length; ++i)
        v[i] = from + step * float (i % 97);
    return v;
}
} // namespace

TEST_F (MultiTapRouting, DryGoesToTheDesignatedChannels)
{
    for (const RouteCase& c : RouteCases())
    {
        Layout l;
        l.mix = 0.0f;
        Rig rig (c.inputs, c.outputs, l);
        const size_t length = 3000;
        // The two ranges do not meet: the first input runs from 0.1 to 1.06, the second from -0.7
        // to about -0.41. Swapped inputs or a silent channel therefore cannot pass the exact
        // comparison.
        const std::vector<std::vector<float>> in = { Ramp (length, 0.1f, 0.01f), Ramp (length, -0.7f, 0.003f) };
        const auto out = rig.run (in, length, 512);
        for (int ch = 0; ch < c.outputs; ++ch)
            for (size_t i = 0; i < length; ++i)
            {
                // The table counts inputs from 1 so that 0 can mean silence, hence the
                // subtraction. The rig is not settled: with mix 0 set before the first block, the
                // dry signal must come out unchanged from the first sample.
                const float expected = c.dry[ch] == 0 ? 0.0f : in[c.dry[ch] - 1][i];
                ASSERT_EQ (out[ch][i], expected)
                    << c.inputs << " in, " << c.outputs << " out, channel " << ch << " sample " << i;
            }
    }
}

TEST_F (MultiTapRouting, CentredTapsGoToTheFrontPairOrTheCentre)
{
    for (const RouteCase& c : RouteCases())
    {
        Layout l;
        l.taps = 4;
        l.first = 0.001f;
        l.last = 0.01f;
        Rig rig (c.inputs, c.outputs, l);
        const auto out = rig.impulseResponse (128);
        const double source = c.inputs == 2 ? 1.0 / 1.414 : 1.0;
        for (int k = 0; k < 4; ++k)
        {
            const size_t d = size_t (rig.engine->getBaseDelay (k));
            // The level before panning. With four taps of amplitude 1 it is about 0.81 for a mono
            // source, so each front channel gets about 0.41; with two inputs and the impulse on
            // one of them, about 0.57 and 0.29.
            const double tap = rig.engine->getAmplitude (k) * Scale (4) * source;
            for (int ch = 0; ch < c.outputs; ++ch)
                EXPECT_NEAR (out[ch][d], tap * c.centre[ch], 1e-6 + kGlideRest * tap)
                    << c.inputs << " in, " << c.outputs << " out, channel " << ch << " tap " << k;
        }
    }
}

TEST_F (MultiTapRouting, PannedTapsKeepTheirLevelOverAllOutputs)
{
    for (const RouteCase& c : RouteCases())
    {
        Layout l;
        l.taps = 16;
        l.stereo = 1.0f;
        l.first = 0.001f;
        l.last = 0.05f;
        Rig rig (c.inputs, c.outputs, l);
        const auto out = rig.impulseResponse (128);
        // The laws' gains sum to 1 over the slots an output count uses; one or
        // three outputs take half the left and right sums; the LFE gets nothing.
        const double share = (c.outputs == 1 || c.outputs == 3 ? 0.5 : 1.0) * (c.inputs == 2 ? 1.0 / 1.414 : 1.0);
        // Collects the taps whose level is shared between channels, so the test also notices pans
        // that all end up on a single output.
        std::set<int> panned;
        for (int k = 0; k < 16; ++k)
        {
            const size_t d = size_t (rig.engine->getBaseDelay (k));
            double total = 0.0, largest = 0.0;
            for (int ch = 0; ch < c.outputs; ++ch)
            {
                total += out[ch][d];
                largest = std::max (largest, double (out[ch][d]));
            }
            const double tap = rig.engine->getAmplitude (k) * Scale (16);
            EXPECT_NEAR (total, tap * share, 1e-6 + kGlideRest * tap)
                << c.inputs << " in, " << c.outputs << " out, tap " << k;
            // If one channel holds at least 99.9 percent of the tap's level, the tap does not
            // count as panned.
            if (largest < 0.999 * tap * share)
                panned.insert (k);
            if (c.outputs == 6)
            {
                EXPECT_EQ (out[3][d], 0.0f);
            }
        }
        // With one or three outputs all of the wet signal lands in channel 0, so no tap can be
        // shared there and the count would be 0.
        if (c.outputs > 1 && c.outputs != 3)
        {
            EXPECT_GT (panned.size(), 4u) << "taps are spread over several outputs";
        }
    }
}

TEST_F (MultiTapRouting, UnsupportedLayoutsClearTheOutputs)
{
    struct Case
    {
        int inputs;
        int outputs;
    };
    const Case cases[] = { { 1, 7 }, { 1, 9 }, { 2, 1 }, { 2, 3 }, { 2, 7 }, { 0, 2 }, { 3, 2 } };
    for (const Case& c : cases)
    {
        EXPECT_FALSE (MultiTapEngine::isLayoutSupported (c.inputs, c.outputs));
        MultiTapEngine engine;
        // Nine buffers cover the widest case. They are filled with 0.75 so that an output the
        // engine leaves untouched shows up as non-zero.
        std::vector<std::vector<float>> buffers (9, std::vector<float> (64, 0.75f));
        std::vector<float*> ptrs;
        for (auto& b : buffers)
            ptrs.push_back (b.data());
        engine.process (ptrs.data(), c.inputs, ptrs.data(), c.outputs, 64);
        for (int ch = 0; ch < c.outputs; ++ch)
            for (float x : buffers[size_t (ch)])
                ASSERT_EQ (x, 0.0f) << c.inputs << " in, " << c.outputs << " out";
    }
}

// ---------------------------------------------------------------------------
// Feedback and its limiter

TEST_F (MultiTapFeedback, CollapsedLayoutsStayFiniteForTenSeconds)
{
    Layout allAtZero; // 128 taps reading the sample just written, 0 dB, full feedback
    allAtZero.taps = 128;
    allAtZero.first = 0.0f;
    allAtZero.last = 0.0f;
    allAtZero.feedback = 1.0f;
    Layout loud = allAtZero; // 14 taps at +24 dB
    loud.taps = 14;
    loud.last = 0.001f;
    loud.gain = 15.85f;
    Layout loudStereo = loud;
    loudStereo.stereo = 1.0f;

    struct Case
    {
        int inputs;
        int outputs;
        Layout layout;
    };
    const Case cases[] = { { 1, 2, allAtZero }, { 1, 2, loud }, { 2, 8, loudStereo }, { 1, 1, allAtZero } };
    for (const Case& c : cases)
    {
        Rig rig (c.inputs, c.outputs, c.layout);
        // At 48 kHz these 480000 samples are ten seconds. The rig is not settled, so the loop is
        // loaded from the first block on.
        const std::vector<float> noise = Noise (480000, 1.0f);
        const auto out = rig.run ({ noise, noise }, noise.size(), 512);
        EXPECT_TRUE (AllFinite (out, 1000.0f)) << "taps " << c.layout.taps << ", " << c.outputs << " outputs";
        // Shows that the limiter really worked: without a strong reduction, a bounded output could
        // just mean that little was fed back.
        EXPECT_LE (rig.engine->getLimiterGain(), 0.25f);
    }
}

TEST_F (MultiTapFeedback, EchoesDecayOnceTheInputStops)
{
    Layout l;
    l.taps = 4;
    l.first = 0.005f;
    l.last = 0.02f;
    l.feedback = 1.0f; // with 0 dB the loop gain stays below 1 under the limiter
    Rig rig (1, 2, l);
    rig.settle();
    const size_t length = 48000 * 8;
    std::vector<float> burst (length, 0.0f);
    // A tenth of a second of sine; the remaining samples stay at zero, so everything after index
    // 4800 comes from the delay lines.
    for (size_t i = 0; i < 4800; ++i)
        burst[i] = 0.8f * std::sin (0.05f * float (i));
    const auto out = rig.run ({ burst }, length, 512);

    auto rms = [&] (size_t from, size_t to)
    {
        double s = 0.0;
        for (size_t i = from; i < to; ++i)
            s += double (out[0][i]) * out[0][i];
        return std::sqrt (s / double (to - from));
    };
    // The early window opens right where the burst ends and the late one covers the last second.
    // The required ratio of 1e-3 is a fall of 60 dB.
    const double early = rms (4800, 48000);
    const double late = rms (length - 48000, length);
    EXPECT_GT (early, 1e-3) << "the feedback produces echoes";
    EXPECT_LT (late, early * 1e-3) << "and they die away";
}

TEST_F (MultiTapFeedback, TheFedBackSumIsScaledByTheTapCount)
{
    // An impulse comes back through the loop: first at each tap's delay, then,
    // fed back once, at twice the first tap's delay, where no other pair of taps
    // lands. The loop scales the wet sum by (2/T)^0.3 before it feeds it back.
    for (int taps : { 2, 4, 16 })
    {
        Layout l;
        l.taps = taps;
        l.first = 0.01f;
        // Twice first is 0.02, beyond the last tap at 0.015, so no direct echo can fall on the
        // sample tested. Any other pair of taps adds up to more than twice first, and a third pass
        // comes later still.
        l.last = 0.015f;
        l.feedback = 0.5f;
        Rig rig (1, 2, l);
        rig.settle();
        const int64_t first = rig.engine->getBaseDelay (0);
        std::vector<float> impulse (size_t (2 * first + 64), 0.0f);
        impulse[0] = 1.0f;
        const auto out = rig.run ({ impulse }, impulse.size(), 256);
        const double wet = rig.engine->getAmplitude (0) * Scale (taps); // the tap sum of L plus R
        // For four taps the wet sum is about 0.81. Half of it, scaled again, is about 0.33 going
        // back into the line, and the second pass leaves about 0.13 per side, both times the
        // limiter gain.
        const double fedBack = wet * l.feedback * rig.engine->getLimiterGain() * Scale (taps);
        const double expected = fedBack * rig.engine->getAmplitude (0) * Scale (taps) * 0.5;
        // The fed-back sample enters the line one sample after the sum it comes from.
        EXPECT_NEAR (out[0][size_t (2 * first + 1)], expected, 2e-3 * expected + 1e-7) << taps << " taps";
    }
}

TEST_F (MultiTapFeedback, NonFiniteInputDoesNotPoisonTheLines)
{
    // The last value is finite, but twice 3e38 is beyond the float limit of about 3.4e38, so sums
    // of it can overflow to infinity inside the engine.
    const float bad[] = { kNaN, kInf, -kInf, 3e38f };
    for (float value : bad)
    {
        Layout l;
        l.taps = 4;
        l.first = 0.0f; // tap 0 reads the sample just written
        l.last = 0.01f;
        l.feedback = 0.8f;
        // Half dry and half wet, so the bad samples must be kept out of the direct path as well as
        // out of the delay lines.
        l.mix = 0.5f;
        Rig rig (2, 2, l);
        rig.settle();

        const size_t length = 20000;
        std::vector<float> in (length, 0.0f);
        for (size_t i = 100; i < 110; ++i)
            in[i] = value;
        in[12000] = 1.0f; // an impulse well after the bad samples still echoes
        const auto out = rig.run ({ in, in }, length, 256);
        EXPECT_TRUE (AllFinite (out)) << value;
        // Tap 1 is used because tap 0 has no delay, and its echo would fall on the same sample as
        // the dry impulse.
        const size_t echo = 12000 + size_t (rig.engine->getBaseDelay (1));
        EXPECT_GT (std::fabs (out[0][echo]), 1e-3f) << value;
    }
}

// ---------------------------------------------------------------------------
// Re-draw

TEST_F (MultiTapRedraw, MovingTapsMakesNoClicks)
{
    // A slow sine: a tap jumping to another delay without its fade would step by
    // up to twice its gain; the fades and the pan glide keep every step small.
    struct Case
    {
        const char* what;
        float spread;
        int64_t period;
        float newLast;
        int block;
    };
    const Case cases[] = {
        { "random re-draw", 20000.0f, 0, 0.2f, 64 },
        { "random re-draw, short blocks", 20000.0f, 10, 0.2f, 21 },
        { "layout change", 0.0f, 265, 0.05f, 64 },
    };
    for (const Case& c : cases)
    {
        Layout l;
        l.taps = 2;
        l.first = 0.01f;
        l.last = 0.2f;
        l.stereo = 1.0f;
        Rig rig (1, 2, l);
        rig.settle();
        rig.engine->setRandomSpread (c.spread);
        rig.engine->setRedrawPeriod (c.period);
        rig.engine->setDelayRange (0.01f, c.newLast);

        // 96000 samples hold exactly 40 periods of the 20 Hz sine, so the second run continues the
        // first without a step at the join.
        const size_t length = 96000;
        std::vector<float> sine (length);
        for (size_t i = 0; i < length; ++i)
            sine[i] = std::sin (2.0f * 3.14159265f * 20.0f * float (i) / 48000.0f);
        rig.run ({ sine }, length, c.block); // fills the lines
        float positions[128], amplitudes[128], before[128];
        rig.engine->getFrequencesDelay (before, amplitudes);
        const auto out = rig.run ({ sine }, length, c.block);
        rig.engine->getFrequencesDelay (positions, amplitudes);

        float largestStep = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 1; i < length; ++i)
                largestStep = std::max (largestStep, std::fabs (out[ch][i] - out[ch][i - 1]));
        // The sine itself moves by at most 2 * pi * 20 / 48000, about 0.0026, per sample, so a
        // step near the limit would come from the taps and not from the signal.
        EXPECT_LT (largestStep, 0.12f) << c.what;

        if (c.spread > 0.0f)
        {
            EXPECT_TRUE (positions[0] != before[0] || positions[1] != before[1]) << c.what << ": taps moved";
        }
        else
        {
            EXPECT_FLOAT_EQ (positions[1], float (rig.engine->getBaseDelay (1)) / kLine) << c.what;
        }
    }
}

// Random offsets must not stay behind when the spread is set to 0. The test first makes sure that
// taps are off their base, then that all of them come back and remain there.
TEST_F (MultiTapRedraw, TapsReturnToTheirBaseWhenRandomIsOff)
{
    Layout l;
    l.taps = 8;
    l.first = 0.01f;
    l.last = 0.1f;
    l.spread = 10000.0f;
    l.period = 0;
    Rig rig (1, 2, l);
    rig.settle();

    float positions[128], amplitudes[128];
    rig.engine->getFrequencesDelay (positions, amplitudes);
    int offset = 0;
    for (int k = 0; k < 8; ++k)
        offset += positions[k] != float (rig.engine->getBaseDelay (k)) / kLine;
    // An offset may happen to be zero or a tap may not have been drawn yet, so more than half of
    // the eight taps is enough.
    EXPECT_GT (offset, 4) << "random offsets are drawn";

    rig.engine->setRandomSpread (0.0f);
    rig.run ({}, 20000, 64);
    rig.engine->getFrequencesDelay (positions, amplitudes);
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ (positions[k], float (rig.engine->getBaseDelay (k)) / kLine) << k;

    // Settled with Random off: nothing moves any more.
    const auto quiet = rig.run ({ std::vector<float> (20000, 0.5f) }, 20000, 64);
    float after[128];
    rig.engine->getFrequencesDelay (after, amplitudes);
    // An exact comparison: with the spread at 0 and all taps on their base, another 20000 samples
    // must not move any of them.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (after[k], positions[k]) << k;
}

// ---------------------------------------------------------------------------
// Block lengths and bypass

TEST_F (MultiTapBlocks, LongBlocksAreProcessedInPiecesOf2048)
{
    Layout l;
    l.taps = 32;
    l.first = 0.0f;
    l.last = 0.02f;
    l.stereo = 1.0f;
    l.spread = 3000.0f;
    l.period = 20;
    l.feedback = 0.5f;
    // Blocks of 4096 split into pieces of 2048 plus a rest of 100, the same sequence that blocks
    // of 2048 give. That is why the two renders can be compared bit for bit.
    const size_t length = 3 * 4096 + 100;
    const std::vector<float> noise = Noise (length, 0.5f);

    // Both rigs are seeded just before construction so that they draw the same pans and offsets.
    // The noise is made before that and shared, which keeps its draws out of the comparison.
    SeedRand (77);
    Rig whole (1, 8, l);
    const auto a = whole.run ({ noise }, length, 4096);
    SeedRand (77);
    Rig pieces (1, 8, l);
    const auto b = pieces.run ({ noise }, length, 2048);
    for (int ch = 0; ch < 8; ++ch)
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ (a[ch][i], b[ch][i]) << "channel " << ch << " sample " << i;
}

TEST_F (MultiTapBlocks, AnyBlockLengthGivesFiniteOutput)
{
    // Covers single samples, lengths that do not divide the signal evenly and, with 5000, blocks
    // longer than the 2048 samples the engine handles in one piece.
    for (int block : { 1, 2, 5, 20, 21, 777, 5000 })
    {
        Layout l;
        l.taps = 16;
        l.stereo = 1.0f;
        l.spread = 500.0f;
        l.period = 0;
        l.feedback = 0.9f;
        Rig rig (2, 6, l);
        const std::vector<float> noise = Noise (12000, 0.5f);
        EXPECT_TRUE (AllFinite (rig.run ({ noise, noise }, noise.size(), block))) << "block " << block;
    }
}

TEST_F (MultiTapBlocks, BypassGlidesToTheDryInput)
{
    for (int outputs : { 1, 2, 5, 8 })
    {
        Layout l;
        l.taps = 8;
        l.stereo = 1.0f;
        l.feedback = 0.5f;
        Rig rig (1, outputs, l);
        rig.settle();
        const size_t length = 48000;
        const std::vector<float> noise = Noise (length, 0.5f);
        // The rig has settled with mix 1, all wet, so the bypass has to cross the whole way to the
        // dry signal while the engine keeps running.
        const auto out = rig.run ({ noise }, length, 512, true);
        // 0.9995^40000 is about 2e-9: by the end only the dry signal is left.
        const int dryChannel = outputs == 5 ? 2 : 0;
        for (size_t i = length - 100; i < length; ++i)
            ASSERT_NEAR (out[dryChannel][i], noise[i], 1e-5) << outputs << " outputs";
        // The wet part fades out; it does not stop at once.
        double wetEarly = 0.0;
        // Around sample 1000 the glide still stands at 0.9995^1000, about 0.61, so a clear
        // difference from the dry input must remain.
        for (size_t i = 900; i < 1100; ++i)
            wetEarly = std::max (wetEarly, std::fabs (double (out[dryChannel][i]) - noise[i]));
        EXPECT_GT (wetEarly, 1e-3) << outputs << " outputs";
    }
}

// ---------------------------------------------------------------------------
// Real-time safety

TEST (MultiTapRealtime, NoAllocationWhileProcessingOrSettingParameters)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under sanitizers";
    SeedRand (5);
    MultiTapEngine engine;
    engine.setChannelCounts (2, 8);
    std::vector<std::vector<float>> buffers (8, std::vector<float> (4096, 0.1f));
    std::vector<float*> ptrs;
    for (auto& b : buffers)
        ptrs.push_back (b.data());

    // Opened after the engine and all buffers exist, so that their allocations are not counted.
    AllocationCounter::Scope scope;
    for (int block = 0; block < 50; ++block)
    {
        // Parameters set on the audio thread itself (agitation step, automation).
        const float v = float (block) / 49.0f;
        // Grows from 2 to 100 taps over the 50 blocks while v runs from 0 to 1, so tap count and
        // curves change before every block.
        engine.setTapCount (2 + block * 2);
        engine.setDelayDistribution (0.5f + 1.5f * v);
        engine.setAmplitudeDistribution (2.0f - 1.5f * v);
        engine.setDelayRange (0.0f, v);
        engine.setStereo (v);
        engine.setRandomSpread (1000.0f * v);
        engine.setRedrawPeriod (block);
        engine.setFeedback (v);
        engine.setGain (4.0f * v);
        engine.setMix (1.0f - v);
        // Alternates between 4096 samples, which the engine splits, and 300, with bypass on in
        // every seventh block. The buffers are not refilled, so each block's output is the next
        // one's input.
        engine.process (ptrs.data(), 2, ptrs.data(), 8, block % 2 ? 4096 : 300, block % 7 == 0);
    }
    EXPECT_EQ (scope.count(), 0);
}

// Three threads share one engine: one sets parameters, one reads the tap view and this one
// processes audio. They are not synchronised with each other, so the engine itself has to cope
// with any interleaving.
TEST (MultiTapEngineConcurrency, SettersAndTapViewWhileProcessing)
{
    MultiTapEngine engine;
    engine.setChannelCounts (1, 2);
    std::atomic<bool> done { false };

    std::thread editor (
        [&]
        {
            // The random stream belongs to the calling thread, so a seed set in the main thread
            // would not reach this one.
            SeedRand (9);
            int step = 0;
            while (! done.load())
            {
                const float v = float (step++ % 100) / 99.0f;
                engine.setTapCount (2 + (step % 64) * 2);
                engine.setDelayDistribution (0.5f + 1.5f * v);
                engine.setAmplitudeDistribution (0.5f + v);
                engine.setDelayRange (0.1f * v, 0.1f + 0.5f * v);
                engine.setStereo (v);
                engine.setRandomSpread (2000.0f * v);
                engine.setRedrawPeriod (step % 300);
                engine.setFeedback (v);
                engine.setMix (v);
            }
        });
    std::thread view (
        [&]
        {
            float positions[128], amplitudes[128];
            while (! done.load())
            {
                const int n = engine.getFrequencesDelay (positions, amplitudes);
                // A failed ASSERT returns only from this lambda. It ends the view thread, and the
                // main thread can still join it.
                ASSERT_TRUE (n >= 2 && n <= 128);
            }
        });

    std::vector<float> left (512), right (512);
    float* ptrs[] = { left.data(), right.data() };
    // Failures are gathered here and checked after the joins. An ASSERT inside the loop would
    // return while both threads are still joinable, and destroying such a std::thread ends the
    // program.
    bool finite = true;
    for (int block = 0; block < 400; ++block)
    {
        for (int i = 0; i < 512; ++i)
            left[size_t (i)] = RandC();
        engine.process (ptrs, 1, ptrs, 2, 512);
        for (float x : left)
            finite = finite && std::isfinite (x);
        for (float x : right)
            finite = finite && std::isfinite (x);
    }
    // Has to come before the joins, because both loops run until they see this flag.
    done = true;
    editor.join();
    view.join();
    EXPECT_TRUE (finite);
}
} // namespace olv
