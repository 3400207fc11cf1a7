// Preset recall and its glide, random targets, store/reset and the super slider,
// on a driven tick clock.
#include "NuvoletTestRig.h"
#include "tests/nuvolet/NuvoletRecordOffsets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace olv
{
namespace
{
// Shared by every test in this file, so a test that needs a known start must set it, as the
// fixture's constructor does. It is atomic because the concurrency test advances it on one thread
// while the engine may read it on another.
std::atomic<double> clockMs { 1.0e6 };
double FakeClock()
{
    return clockMs.load();
}

// The sixteen fields that the random tests watch. pMix is deliberately absent: the walk test uses
// it as the value that must not move.
constexpr int kRandomisedParameters[] = {
    Nuvolet::pRandomGain,     Nuvolet::pLeftRight,      Nuvolet::pBackFront,      Nuvolet::pSpread,
    Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope,  Nuvolet::pRandomPosition, Nuvolet::pRandomPitch,
    Nuvolet::pDuration,       Nuvolet::pRandomDuration, Nuvolet::pDelay,          Nuvolet::pDensity,
    Nuvolet::pPitch,          Nuvolet::pRandomDelay,    Nuvolet::pMotion,         Nuvolet::pForwardBackward,
};

// Reads the field of parameter i straight from the record's bytes at its offset. The copy avoids
// reading a float through a cast pointer, and i must be a parameter that the preset holds as a
// float.
float PresetValue (const NuvoletPreset& p, int i)
{
    float v = 0.0f;
    std::memcpy (&v, reinterpret_cast<const char*> (&p) + NuvoletPresetOffset (i), sizeof (v));
    return v;
}

// True for values that blend during a glide, false for those that switch. The two ranges follow
// the order of the parameter enum, so a parameter inserted between their ends counts as moving
// without any change here.
bool IsMoving (int i)
{
    return (i >= Nuvolet::pMix && i <= Nuvolet::pRandomPitch) ||
        (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation) || i == Nuvolet::pMotion ||
        i == Nuvolet::pForwardBackward;
}

class NuvoletPresets : public ::testing::Test
{
protected:
    NuvoletPresets()
    {
        // The clock outlives each test, so it goes back to its start before the engine is given
        // the fake source.
        clockMs.store (1.0e6);
        fx.setMillisecondSource (FakeClock);
    }

    // One tick is 1/60 s.
    static void advanceTicks (double ticks) { clockMs.store (clockMs.load() + ticks * 1000.0 / 60.0); }

    // Moves the clock first and then runs one interpolation pass on the test's own thread, so no
    // real time passes. step (3.0) is 50 ms.
    void step (double ticks)
    {
        advanceTicks (ticks);
        fx.interpolTask();
    }

    // The normalised interpolation-speed value whose glide lasts about seconds.
    float speedValueFor (double seconds)
    {
        // Going through the engine's own text conversion keeps the tests free of the parameter's
        // curve. The result need not be exact, so tests that depend on the length read
        // glideSeconds() back.
        return fx.getIndexedParameterValueFromText (Nuvolet::pInterpolationSpeed, juce::String (seconds));
    }

    // interpolationSpeed is the progress made per tick, at 60 ticks a second: a speed of 1/120
    // gives 2 s. Call it after the speed parameter has been set.
    double glideSeconds() const { return 1.0 / (60.0 * (double) fx.interpolationSpeed.load()); }

    // Must stay declared before fx, because members are built in this order and fx refers to the
    // effect that the rig owns.
    NuvoletRig rig { 2, 2 };
    Nuvolet& fx = *rig.effect;
};

TEST_F (NuvoletPresets, SpeedZeroReachesThePresetAtTheFirstStepAfterThreeTicks)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    fx.SetPreset (7, 0);
    EXPECT_EQ (fx.interpolationProgress.load(), 0.0f);

    step (2.0); // two ticks: too early for a step
    EXPECT_EQ (fx.interpolationProgress.load(), 0.0f);
    // Also shows that the start differs from preset 7, without which the match after the next step
    // would prove nothing.
    EXPECT_NE (fx.getIndexedParameter (Nuvolet::pRandomPosition),
               PresetValue (fx.getLivePreset (7), Nuvolet::pRandomPosition));

    // The clock now stands three ticks after the recall. The early call must not have used up its
    // two ticks, or this one would again be too early.
    step (1.0);
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);
    const NuvoletPreset& target = fx.getLivePreset (7);
    for (int i : NuvoletRows::kValueSet)
    {
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (i), PresetValue (target, i)) << "parameter " << i;
    }
}

TEST_F (NuvoletPresets, MovingValuesGlideAndSwitchingValuesSwitchHalfWay)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, speedValueFor (2.0));
    const double seconds = glideSeconds();
    // The text conversion may round, so the test accepts a length near 2 s and compares with the
    // real one below.
    ASSERT_GT (seconds, 1.5);
    ASSERT_LT (seconds, 2.5);

    const float startPosition = fx.getIndexedParameter (Nuvolet::pRandomPosition);
    const float targetPosition = PresetValue (fx.getLivePreset (7), Nuvolet::pRandomPosition);
    // Start 0 and target 1 are needed for the switch to be visible in the loop.
    ASSERT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPitchMode), 0.0f);
    ASSERT_EQ (PresetValue (fx.getLivePreset (7), Nuvolet::pRandomPitchMode), 1.0f); // random pitch mode switches

    fx.SetPreset (7, 0);
    // For a glide of 2 s this is 1/120 per tick, so each step of three ticks adds 0.025 and the
    // loop takes 40 steps.
    const double perTick = (double) fx.interpolationSpeed.load();
    double ticks = 0.0;
    while (fx.interpolationProgress.load() < 1.0f)
    {
        step (3.0);
        ticks += 3.0;
        // Progress is linear in time. The last step can pass the end, hence the limit at 1.
        const double p = std::min (1.0, ticks * perTick);
        EXPECT_NEAR (fx.interpolationProgress.load(), p, 1e-4);
        EXPECT_NEAR (fx.getIndexedParameter (Nuvolet::pRandomPosition), targetPosition * p + startPosition * (1.0 - p),
                     1e-4);
        // A switching value keeps the old setting below the middle and has the new one from p =
        // 0.5 on.
        EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPitchMode), p < 0.5 ? 0.0f : 1.0f) << "at p = " << p;
        // Ends the loop if progress stalls: 1,000 ticks are more than 16 s, far beyond the glide.
        ASSERT_LT (ticks, 1000.0);
    }
    // It lasted the displayed time, to one step.
    EXPECT_NEAR (ticks / 60.0, seconds, 0.06);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition), targetPosition);
}

TEST_F (NuvoletPresets, ParametersTheUserMovesDuringTheGlideStayPut)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, speedValueFor (1.0));
    fx.SetPreset (9, 0);
    // Six of about 60 ticks, so the change below lands roughly a tenth of the way into the glide.
    step (6.0);
    fx.setIndexedParameter (Nuvolet::pRandomPosition, 0.123f); // the user's change
    while (fx.interpolationProgress.load() < 1.0f)
        step (3.0);

    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition), 0.123f);
    // The rest of the glide must go on: only the parameter that was touched drops out of it.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pNumberOfGrains),
                     PresetValue (fx.getLivePreset (9), Nuvolet::pNumberOfGrains));

    // The next recall glides every value again.
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    // The same preset again, so the only difference from the first recall is that the user's
    // change no longer holds its parameter back.
    fx.SetPreset (9, 0);
    step (3.0);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition),
                     PresetValue (fx.getLivePreset (9), Nuvolet::pRandomPosition));
}

TEST_F (NuvoletPresets, MovingTheSuperSliderStopsTheGlide)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, speedValueFor (2.0));
    fx.SetPreset (9, 0);
    // One step takes the glide to about 0.025, so it is clearly still running when the slider
    // moves.
    step (3.0);
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 0.3f);
    step (3.0);
    // A progress of 1 also stands for no glide running. About 0.05 would be read here if the glide
    // had gone on.
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);
}

TEST_F (NuvoletPresets, ReachingATargetInASlotMovesTheSuperSliderOntoIt)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    fx.SetPreset (2, 0); // default slots hold presets 0 to 7
    step (3.0);
    // The eight slots lie evenly over the slider's range, slot s at s / 7, so slot 2 is at about
    // 0.286.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSuperSlider), 2.0f / 7.0f);
    // Only the slider moved: the values are preset 2's, not a blend.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition),
                     PresetValue (fx.getLivePreset (2), Nuvolet::pRandomPosition));
}

TEST_F (NuvoletPresets, AfterAGlideToAPresetNoSlotHoldsTheFirstSuperSliderMoveOnlyArmsIt)
{
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    fx.SetPreset (9, 0); // default slots hold presets 0 to 7
    step (3.0);
    ASSERT_EQ (fx.interpolationProgress.load(), 1.0f);
    EXPECT_FALSE (fx.superSliderRebuild.load());

    const float reached = PresetValue (fx.getLivePreset (9), Nuvolet::pRandomPosition);
    // Presets 9 and 1 must differ here, or the ignored move and the effective one would look the
    // same.
    ASSERT_NE (reached, PresetValue (fx.getLivePreset (1), Nuvolet::pRandomPosition));
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 1.0f / 7.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition), reached);
    // The very same value is sent again and now takes effect, so the engine must not drop a slider
    // call just because the position is unchanged. 1/7 is slot 1 exactly, hence preset 1 with no
    // blend.
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 1.0f / 7.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition),
                     PresetValue (fx.getLivePreset (1), Nuvolet::pRandomPosition));
}

TEST_F (NuvoletPresets, RandomTargetsStayInRangeAndContinuousRandomRunsUntilStopped)
{
    // A fixed seed makes the random targets repeatable, which the checks for changed values below
    // rely on.
    SeedRand (77);
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    // Mode 3 on preset 15 starts the continuous run, and the state of that preset shows the mode
    // while it lasts.
    fx.SetPreset (15, 3);
    int states[16] {};
    fx.getPresetStates (states);
    EXPECT_EQ (states[15], 3);

    float previous[std::size (kRandomisedParameters)] {};
    for (int round = 0; round < 5; ++round)
    {
        // With speed zero, three ticks are enough to reach a target, so each round sees a new one.
        step (3.0);
        // The target was reached and the next random one started at once.
        EXPECT_EQ (fx.interpolationProgress.load(), 0.0f) << round;
        for (size_t n = 0; n < std::size (kRandomisedParameters); ++n)
        {
            const float v = fx.getIndexedParameter (kRandomisedParameters[n]);
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << kRandomisedParameters[n];
            // The first round has nothing to compare with, and the number of grains is exempt from
            // having to change.
            if (round > 0 && kRandomisedParameters[n] != Nuvolet::pNumberOfGrains)
            {
                EXPECT_NE (v, previous[n]) << kRandomisedParameters[n];
            }
            previous[n] = v;
        }
    }

    // Stopping it (here by the super slider) ends the run and clears the state.
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 0.5f);
    // The run ends in the next interpolation pass, so the state is read only after this step.
    step (3.0);
    fx.getPresetStates (states);
    EXPECT_EQ (states[15], 0);
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);

    // A program change ends it too; the live presets are then the program's.
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    fx.SetPreset (15, 3);
    step (3.0);
    ASSERT_EQ (fx.interpolationProgress.load(), 0.0f);
    // Unlike the slider, a program change must end the run within the call itself: progress is
    // checked with no step in between.
    fx.setCurrentProgram (0);
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);
    fx.getPresetStates (states);
    EXPECT_NE (states[15], 3);
    const float grains = fx.getIndexedParameter (Nuvolet::pNumberOfGrains);
    // Ten times the interval of a step. A run that was still alive would have picked new values by
    // now.
    step (30.0);
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pNumberOfGrains), grains);
}

TEST_F (NuvoletPresets, PresetFourteenWalksFromTheCurrentSound)
{
    SeedRand (5);
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    float before[std::size (kRandomisedParameters)] {};
    for (size_t n = 0; n < std::size (kRandomisedParameters); ++n)
        before[n] = fx.getIndexedParameter (kRandomisedParameters[n]);
    const float mixBefore = fx.getIndexedParameter (Nuvolet::pMix);

    fx.SetPreset (14, 0);
    step (3.0);
    // Each field may move by at most 0.05 from where it was, while a fresh random target could lie
    // anywhere from 0 to 1. The extra 1e-6 allows for float rounding.
    for (size_t n = 0; n < std::size (kRandomisedParameters); ++n)
        EXPECT_LE (std::abs (fx.getIndexedParameter (kRandomisedParameters[n]) - before[n]), 0.05f + 1e-6f)
            << kRandomisedParameters[n];
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pMix), mixBefore); // not one of the walked fields
}

TEST_F (NuvoletPresets, StoreKeepsTheSoundAndResetBringsBackTheFactoryPreset)
{
    fx.setIndexedParameter (Nuvolet::pRandomPosition, 0.42f);
    fx.setIndexedParameter (Nuvolet::pDensity, 0.37f);
    // Mode 1 stores the current values into preset 4, mode 0 recalls a preset and mode 2 brings
    // back the factory one.
    fx.SetPreset (4, 1);
    int states[16] {};
    fx.getPresetStates (states);
    EXPECT_EQ (states[4], 1);
    // The engine exposes two copies of each preset, and storing must leave them identical byte for
    // byte.
    EXPECT_EQ (std::memcmp (fx.getPresetPointer (4), fx.getPresetPointerAP (4), sizeof (NuvoletPreset)), 0);

    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.0f);
    // Moves the sound away first, so that finding 0.42 again can only come from the recall of
    // preset 4.
    fx.SetPreset (0, 0);
    step (3.0);
    ASSERT_NE (fx.getIndexedParameter (Nuvolet::pRandomPosition), 0.42f);
    fx.SetPreset (4, 0);
    step (3.0);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPosition), 0.42f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pDensity), 0.37f);

    fx.SetPreset (4, 2);
    fx.getPresetStates (states);
    EXPECT_EQ (states[4], 2);
    NuvoletPreset factory;
    fx.InitPreset (&factory, 4);
    EXPECT_EQ (std::memcmp (fx.getPresetPointer (4), &factory, sizeof (factory)), 0);
    EXPECT_EQ (std::memcmp (fx.getPresetPointerAP (4), &factory, sizeof (factory)), 0);
}

TEST_F (NuvoletPresets, RequestsOutsideTheirRangesChangeNothing)
{
    NuvoletPreset before;
    std::memcpy (&before, fx.getPresetPointer (3), sizeof (before));
    // Valid presets are 0 to 15 and valid modes 0 to 3. The values tried sit just outside those
    // limits and further away.
    for (long k : { -1L, 16L, 1000L })
        fx.SetPreset (k, 0);
    for (long mode : { -1L, 4L, 5L })
        fx.SetPreset (3, mode);
    // A recall that was accepted would have set progress back to 0.
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);
    EXPECT_EQ (std::memcmp (fx.getPresetPointer (3), &before, sizeof (before)), 0);
}

//==============================================================================
// Super slider

struct BlendCase
{
    const char* name;
    // Preset number held by each slot. A value outside 0 to 15, such as -1, marks the slot as
    // empty.
    int slots[8];
    float position;
    // The presets expected on the two sides of the position. Both are the same where a single
    // preset should sound alone.
    int lowerPreset, upperPreset;
    // Share of the lower preset; the upper one gets the rest. From 0.5 upwards the lower preset
    // also decides the switching values.
    double lowerWeight;
};

// Position times 7 gives the place among the slots: 3.25 / 7 lies a quarter of the way from slot 3
// to slot 4, so presets 9 and 11 get 0.75 and 0.25. Empty slots are skipped and the distance is
// measured between the nearest used ones: 0.5 is place 3.5, half way from slot 0 to slot 7. With
// used slots on one side only, the nearest one sounds alone: at 0.9 that is slot 1, not slot 0.
const BlendCase kBlendCases[] = {
    { "equal blend of slots 3 and 4", { 0, 1, 2, 3, 4, 5, 6, 7 }, 3.5f / 7.0f, 3, 4, 0.5 },
    { "top end is slot 7 exactly", { 0, 1, 2, 3, 4, 5, 6, 7 }, 1.0f, 7, 7, 0.0 },
    { "quarter of the way", { 0, 1, 2, 9, 11, 5, 6, 7 }, 3.25f / 7.0f, 9, 11, 0.75 },
    { "empty middle blends the ends", { 0, -1, -1, -1, -1, -1, -1, 7 }, 0.5f, 0, 7, 0.5 },
    { "one used slot below only", { 5, 9, -1, -1, -1, -1, -1, -1 }, 0.9f, 9, 9, 1.0 },
    { "one used slot above only", { -1, -1, -1, -1, -1, -1, 12, -1 }, 0.1f, 12, 12, 1.0 },
    { "out-of-range slots are empty", { 0, 99, -7, 16, 1000, -1, -1, 7 }, 0.5f, 0, 7, 0.5 },
    { "a small weight still blends", { 0, 1, 2, 3, 4, 5, 6, 7 }, 3.995f / 7.0f, 3, 4, 0.005 },
};

TEST_F (NuvoletPresets, SuperSliderBlendsThePresetsAroundItsPosition)
{
    for (const auto& c : kBlendCases)
    {
        SCOPED_TRACE (c.name);
        // The slots are filled before the slider moves because the slider call itself does the
        // blend; no interpolation step follows.
        for (int s = 0; s < 8; ++s)
            fx.superSliderSlots[s].store (c.slots[s]);
        fx.setIndexedParameter (Nuvolet::pSuperSlider, c.position);

        const NuvoletPreset& low = fx.getLivePreset (c.lowerPreset);
        const NuvoletPreset& high = fx.getLivePreset (c.upperPreset);
        const NuvoletPreset& dominant = c.lowerWeight >= 0.5 ? low : high;
        for (int i : NuvoletRows::kValueSet)
        {
            const float v = fx.getIndexedParameter (i);
            ASSERT_TRUE (std::isfinite (v)) << i;
            // Blended values get a small tolerance, while switching values must equal the dominant
            // preset exactly.
            if (IsMoving (i))
                EXPECT_NEAR (v, PresetValue (low, i) * c.lowerWeight + PresetValue (high, i) * (1.0 - c.lowerWeight),
                             1e-5)
                    << i;
            else
                EXPECT_EQ (v, PresetValue (dominant, i)) << i;
        }
    }
}

TEST_F (NuvoletPresets, SuperSliderSwitchesAtTheMiddleOfTwoSlots)
{
    // Preset 7 has random pitch mode on, preset 0 off.
    fx.superSliderSlots[3].store (7);
    // The higher preset number sits in the lower slot on purpose: which preset rules depends on
    // the order of the slots, not of the presets.
    fx.superSliderSlots[4].store (0);
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 3.5f / 7.0f); // t = 0.5: the lower preset rules
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPitchMode), 1.0f);
    // Place 3.6 is past the middle, so slot 4 and its preset 0 take over.
    fx.setIndexedParameter (Nuvolet::pSuperSlider, 3.6f / 7.0f);
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pRandomPitchMode), 0.0f);
}

TEST_F (NuvoletPresets, SuperSliderWithEverySlotEmptyChangesNothing)
{
    for (int s = 0; s < 8; ++s)
        fx.superSliderSlots[s].store (-1);
    float before[Nuvolet::kNumParameters];
    // Parameters below pInterpolationSpeed are left out, so their entries in before stay unset.
    // The comparison loop must start at the same index.
    for (int i = Nuvolet::pInterpolationSpeed; i < Nuvolet::kNumParameters; ++i)
        before[i] = fx.getIndexedParameter (i);
    for (float s : { 0.0f, 0.5f, 1.0f })
        fx.setIndexedParameter (Nuvolet::pSuperSlider, s);
    for (int i = Nuvolet::pInterpolationSpeed; i < Nuvolet::kNumParameters; ++i)
        EXPECT_EQ (fx.getIndexedParameter (i), before[i]) << i;

    char text[kDisplayTextSize] {};
    // With no preset to show, the text falls back to a plain 1.00 with a leading space.
    fx.getSuperText (0.5f, text);
    EXPECT_STREQ (text, " 1.00");
}

TEST_F (NuvoletPresets, SlotsFromAProgramRecordAreRepaired)
{
    // 99 is no preset number. It travels into program 0's record with the switch away and comes
    // back with the return.
    fx.superSliderSlots[2].store (99);
    fx.setCurrentProgram (1);
    fx.setCurrentProgram (0); // program 0 kept what it was given, the live slots are repaired
    EXPECT_EQ (fx.getSuperState (2), -1);
    char text[kDisplayTextSize] {};
    fx.getSuperText (2.0f / 7.0f, text);
    // atof reads the words for infinity and not-a-number as such, so a display made from a
    // non-finite number fails here.
    EXPECT_TRUE (std::isfinite (std::atof (text)));
}

//==============================================================================
// A program change or a state restore must not be undone by a glide step that
// was running on the agitator thread at the same time.
TEST (NuvoletPresetsConcurrency, ProgramChangeIsNotOverwrittenByARunningGlide)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    fx.setMillisecondSource (FakeClock);
    // At 5 s a glide needs about 100 passes of the thread below, so it is usually still under way
    // when the program changes.
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed,
                            fx.getIndexedParameterValueFromText (Nuvolet::pInterpolationSpeed, "5"));

    std::atomic<bool> stop { false };
    std::thread agitator (
        [&]
        {
            while (! stop.load())
            {
                // 50 ms are three ticks, so each pass has a step due. Loading and then storing
                // loses nothing, since no other thread writes the clock while this one runs.
                clockMs.store (clockMs.load() + 50.0);
                fx.interpolTask();
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 400; ++round)
    {
        const int program = round % 5;
        // Presets 0 to 13 only; 14 and 15 have random targets.
        fx.SetPreset (round % 14, 0);
        std::this_thread::sleep_for (std::chrono::microseconds (50));

        if (program == fx.getCurrentProgram())
            continue; // its record follows the glide until the change
        NuvoletProgram expected;
        // The copy is taken before the change because the record may follow live values once its
        // program is current.
        std::memcpy (static_cast<void*> (&expected), &fx.getProgram (program), sizeof (expected));
        fx.setCurrentProgram (program);

        // Read while the agitator keeps running, so a step that began before the change and wrote
        // late would show up as a mismatch.
        for (int i : { Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope, Nuvolet::pRandomPosition,
                       Nuvolet::pRandomDuration, Nuvolet::pRandomDelay, Nuvolet::pDensity, Nuvolet::pRandomPitch })
        {
            float stored = 0.0f;
            std::memcpy (&stored, reinterpret_cast<const char*> (&expected) + NuvoletProgramOffset (i),
                         sizeof (stored));
            // Must stay an EXPECT: an ASSERT would return with the thread still joinable, and the
            // destructor of std::thread would then end the whole test program.
            EXPECT_EQ (fx.getIndexedParameter (i), stored) << "round " << round << " parameter " << i;
        }
    }
    // The flag has to be set before the join or the loop never ends, and the join has to come
    // before the rig and the flag go out of scope.
    stop.store (true);
    agitator.join();
}
} // namespace
} // namespace olv
