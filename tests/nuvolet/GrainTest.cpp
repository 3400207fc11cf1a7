/*
 * Drives a single grain by hand, one clock tick at a time, and checks its envelope, its state
 * changes, its read offset and its motion against values worked out in advance. A test sets
 * duration and fade first, then calls start with a clock value, then processSample with each
 * following value; the call updates the grain's public fields and returns true on the step where a
 * successor is due. Stop requests go in through the stop flag between two steps. The remaining
 * tests call the setters and read back the derived fields, to pin how out-of-range lengths, fades
 * and position spreads are limited.
 */
#include "nuvolet/engine/Grain.h"

#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
// What one processSample call left behind: the envelope and state after the step, and the call's
// own return value.
struct Step
{
    float envelope;
    uint32_t state;
    bool successor;
};

// Starts g at clock 0 and steps it at 1, 2, ... for n steps.
std::vector<Step> Trace (Grain& g, int n)
{
    g.start (0);
    std::vector<Step> steps;
    for (int t = 1; t <= n; ++t)
    {
        // The call moves envelope and state on, so it has to run before they are recorded.
        const bool successor = g.processSample (static_cast<uint64_t> (t));
        steps.push_back ({ g.envelope, g.state, successor });
    }
    return steps;
}
} // namespace

TEST (Grain, EnvelopeTraces)
{
    // No trace ends in kIdle: without a stop request a grain that has played out stays in
    // kFinished.
    constexpr uint32_t A = Grain::kAttack, S = Grain::kSustain, R = Grain::kRelease, F = Grain::kFinished;
    struct Case
    {
        const char* name;
        uint64_t duration;
        uint64_t fade;
        std::vector<Step> expected;
    };
    // With a duration of 10 and a fade of 2 started at 0, the release time is 10 - 2 = 8. Step 8
    // is still sustain and step 9, the first past it, gives 0.5 and reports the successor. That
    // report comes once per grain, on the first release step, even when the fade is so short that
    // this step already ends in kFinished.
    const Case cases[] = {
        { "fade of 2 in 10 samples",
          10,
          2,
          { { 0.5f, A, false },
            { 1, S, false },
            { 1, S, false },
            { 1, S, false },
            { 1, S, false },
            { 1, S, false },
            { 1, S, false },
            { 1, S, false },
            { 0.5f, R, true },
            { 0, F, false },
            { 0, F, false } } },
        { "triangle from a proportional fade of 1",
          8,
          4,
          { { 0.25f, A, false },
            { 0.5f, A, false },
            { 0.75f, A, false },
            { 1, S, false },
            { 0.75f, R, true },
            { 0.5f, R, false },
            { 0.25f, R, false },
            { 0, F, false } } },
        // A fade of 0 or 1 sample: full from the first step, silent on the first
        // release step.
        { "rectangular, fade 0",
          4,
          0,
          { { 1, S, false }, { 1, S, false }, { 1, S, false }, { 1, S, false }, { 0, F, true }, { 0, F, false } } },
        { "rectangular, fade 1",
          4,
          1,
          { { 1, S, false }, { 1, S, false }, { 1, S, false }, { 0, F, true }, { 0, F, false } } },
        { "empty grain still chains", 0, 0, { { 0, F, true }, { 0, F, false } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        Grain g;
        g.setDuration (static_cast<double> (c.duration));
        g.setFade (c.fade);
        // The number of expected rows sets how many steps are run, so a case can go on past the
        // end of the grain to show that it stays silent and reports no second successor.
        const std::vector<Step> got = Trace (g, static_cast<int> (c.expected.size()));
        for (size_t i = 0; i < got.size(); ++i)
        {
            SCOPED_TRACE ("step " + std::to_string (i + 1));
            EXPECT_FLOAT_EQ (got[i].envelope, c.expected[i].envelope);
            EXPECT_EQ (got[i].state, c.expected[i].state);
            EXPECT_EQ (got[i].successor, c.expected[i].successor);
        }
    }
}

TEST (Grain, ProportionalFadeNeverPassesHalfTheGrain)
{
    // Odd and tiny lengths matter here because their half is not whole: for 441 samples the fade
    // may be 220 at most, as 221 would give 442.
    const uint64_t durations[] = { 0, 1, 2, 3, 7, 441, 44100, 480000, 1764000 };
    const float shares[] = { 0.0f, 0.1f, 0.5f, 0.999f, 1.0f };
    for (uint64_t d : durations)
        for (float p : shares)
        {
            Grain g;
            g.setDuration (static_cast<double> (d));
            g.setProportionalFade (p);
            EXPECT_LE (2 * g.fade, d) << d << " " << p;
            // A fade of 0 shares the increment of a fade of 1, which also keeps the division away
            // from zero.
            EXPECT_FLOAT_EQ (g.fadeIncrement, g.fade < 2 ? 1.0f : 1.0f / static_cast<float> (g.fade));
            // The attack therefore always ends before the release time.
            g.start (1000);
            // releaseTime + 1 is the first release step and 1000 + fade the step on which the
            // attack reaches full level.
            EXPECT_GE (g.releaseTime + 1, 1000 + g.fade);
        }
}

TEST (Grain, LengthsNeverWrap)
{
    Grain g;
    // Converting a negative or NaN double to an unsigned integer is undefined in C++, so these
    // have to become 0 before any conversion.
    const double bad[] = { -1.0, -1e30, std::numeric_limits<double>::quiet_NaN() };
    for (double samples : bad)
    {
        g.setDuration (samples);
        EXPECT_EQ (g.duration, 0u) << samples;
    }
    // A fade longer than the grain releases at once instead of wrapping past
    // the end of the clock.
    g.setDuration (4);
    g.setFade (10);
    g.start (100);
    EXPECT_EQ (g.releaseTime, 100u);
}

TEST (Grain, StopRequests)
{
    // The stop request arrives after `stopAfter` steps of an 8-sample grain
    // with a fade of 2 (attack 1..2, sustain 2..6, release 7..8).
    struct Case
    {
        const char* name;
        int stopAfter; // -1: never
        int steps;
        uint32_t finalState;
        bool anySuccessor;
    };
    const Case cases[] = {
        { "no stop ends finished", -1, 10, Grain::kFinished, true },
        { "in attack plays to the end", 1, 8, Grain::kIdle, false },
        { "in sustain plays to the end", 4, 8, Grain::kIdle, false },
        { "in release keeps its successor", 7, 8, Grain::kIdle, true },
        { "finished goes idle at the next step", 8, 9, Grain::kIdle, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        Grain g;
        g.setDuration (8);
        g.setFade (2);
        g.start (0);
        bool anySuccessor = false;
        int lastSounding = 0;
        for (int t = 1; t <= c.steps; ++t)
        {
            // The successor is due on step 7, the first after the release time of 8 - 2 = 6. A
            // stop set after step 1 or 4 suppresses it; one set after step 7 comes too late to do
            // so.
            anySuccessor |= g.processSample (static_cast<uint64_t> (t));
            if (g.envelope > 0.0f)
                lastSounding = t;
            // Set after the step has run, so the grain first sees the request at step t + 1. Since
            // t starts at 1, a stopAfter of -1 never matches.
            if (t == c.stopAfter)
                g.stop = true;
        }
        EXPECT_EQ (g.state, c.finalState);
        EXPECT_EQ (anySuccessor, c.anySuccessor);
        // A stop never shortens the grain: it sounds until its release ends.
        EXPECT_EQ (lastSounding, 7);
        if (g.state == Grain::kIdle)
        {
            // Going idle consumes the request, so it does not linger in the flag for a later
            // start.
            EXPECT_FALSE (g.stop.load());
        }
    }
}

TEST (Grain, ReadOffsetAndMotionPerStep)
{
    struct Case
    {
        bool forward;
        float frequency;
        double step;
    };
    // Forward adds the rate offset, backward subtracts offset + 2: at the
    // recorded speed a backward read head moves away from the write position
    // by 2 samples per sample.
    const Case cases[] = {
        { true, 0.0f, 0.0 },   { true, 1.0f, 1.0 },    { true, -0.5f, -0.5 },    { false, 0.0f, -2.0 },
        { false, 1.0f, -3.0 }, { false, -0.5f, -1.5 }, { false, -0.75f, -1.25 }, { true, 3.0f, 3.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.forward << " " << c.frequency);
        Grain g;
        g.forward = c.forward;
        g.setFrequence (c.frequency);
        g.setXYPosition (0.25f, 0.75f);
        g.setXYIncrement (0.01f, -0.02f);
        g.setDuration (100);
        g.setFade (8);
        g.start (0);
        for (int t = 1; t <= 100; ++t)
        {
            g.processSample (static_cast<uint64_t> (t));
            // The offset moves from the first step on. Every rate here is a multiple of 0.25,
            // which binary floating point adds exactly: backward at -0.75 gives -1.25 a step and
            // -125 after 100.
            ASSERT_DOUBLE_EQ (g.phase, c.step * t);
        }
        EXPECT_EQ (g.state, Grain::kFinished);
        // x ends near 1.25 and y near -1.25, both outside the 0 to 1 range, and the finishing step
        // still moves them.
        EXPECT_NEAR (g.x, 0.25f + 100 * 0.01f, 1e-4f); // motion is not clamped
        EXPECT_NEAR (g.y, 0.75f - 100 * 0.02f, 1e-4f);

        // Finished and idle grains keep their offset and position.
        const double phase = g.phase;
        float x = 0, y = 0;
        g.getXYPosition (&x, &y);
        for (int t = 101; t <= 103; ++t)
        {
            g.processSample (static_cast<uint64_t> (t));
            float nx = 0, ny = 0;
            g.getXYPosition (&nx, &ny);
            EXPECT_EQ (g.phase, phase);
            EXPECT_EQ (nx, x);
            EXPECT_EQ (ny, y);
        }
    }
}

TEST (Grain, LongBackwardGrainKeepsItsRate)
{
    // 10 s backwards at 48 kHz: the offset reaches about -960000, where float
    // steps of 2 would already be off by a few percent.
    Grain g;
    g.forward = false;
    g.setFrequence (0.0f);
    g.setDuration (480000);
    g.setFade (100);
    g.start (0);
    for (uint64_t t = 1; t <= 480000; ++t)
        g.processSample (t);
    // 480000 steps of -2, the finishing one included.
    EXPECT_DOUBLE_EQ (g.phase, -960000.0);
}

TEST (Grain, RandomPositionStaysNearAndInside)
{
    // A fixed seed makes the random positions repeatable.
    SeedRand (1234);
    struct Case
    {
        float amount;
        float centreX;
        float centreY;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f }, { 0.4f, 0.5f, 0.5f }, { 1.0f, 0.02f, 0.98f }, { 7.0f, 0.5f, 0.5f }, { -3.0f, 0.3f, 0.6f }
    };
    for (const Case& c : cases)
    {
        // The amount is limited to 0..1 and doubled: 0.4 gives 0.8, 7 gives 2 and -3 gives 0.
        const float spread = 2.0f * std::fmin (1.0f, std::fmax (0.0f, c.amount));
        for (int i = 0; i < 2000; ++i)
        {
            Grain g;
            g.setXYPosition (c.centreX, c.centreY);
            g.setRandomPosition (c.amount);
            ASSERT_FLOAT_EQ (g.positionSpread, spread);
            ASSERT_GE (g.x, 0.0f);
            ASSERT_LE (g.x, 1.0f);
            ASSERT_GE (g.y, 0.0f);
            ASSERT_LE (g.y, 1.0f);
            // A quarter of the spread is half the limited amount, so 0.4 allows 0.2 either way.
            // The small margin covers float rounding.
            ASSERT_LE (std::fabs (g.x - c.centreX), spread / 4 + 1e-6f);
            ASSERT_LE (std::fabs (g.y - c.centreY), spread / 4 + 1e-6f);
        }
    }
}

TEST (Grain, IncrementCorrectionOnlyRaises)
{
    Grain g;
    g.setFade (100);
    // A fade of 100 already steps by 0.01, so 0.001 changes nothing while 0.5 replaces it.
    g.incrementCorrection (0.001f);
    EXPECT_FLOAT_EQ (g.fadeIncrement, 0.01f);
    g.incrementCorrection (0.5f);
    EXPECT_FLOAT_EQ (g.fadeIncrement, 0.5f);
}
} // namespace olv
