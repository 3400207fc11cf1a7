/*
 * Drives one QuillaneStereo per test through its presets, super slider, random slots, agitation
 * and program loads, and checks the live parameter values that result. Time comes from a fake
 * millisecond clock, so a glide advances only when a test moves that clock and calls interpolTask.
 * The usual path is to set parameters, call SetPreset with a slot and an action, step the glide,
 * then compare getAlfa and the parameters with the stored preset. In these tests action 0 recalls
 * a slot, 1 stores the present sound in it, 2 resets it and 3 starts a continuous random walk. The
 * later tests work on the program record itself and hold its fields against the parameter table.
 */
#include "quillane/effect/QuillaneStereo.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/AgitationID.h"
#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// The tick clock's millisecond source, moved by the tests.
double fakeMs = 1000.0;
double fakeClock()
{
    return fakeMs;
}

class QuillanePrograms : public ::testing::Test
{
protected:
    // The clock variable is shared by the tests in this file, so each fixture puts it back to 1000
    // ms. Otherwise a test would start at whatever time an earlier one had reached.
    QuillanePrograms()
    {
        fakeMs = 1000.0;
        fx.setMillisecondSource (fakeClock);
    }

    // One glide step after ticks 1/60-second ticks.
    void step (double ticks)
    {
        // The clock has to move before the task runs, as the task measures the time gone by. Three
        // ticks are 3 * 1000 / 60 = 50 ms.
        fakeMs += ticks * 1000.0 / 60.0;
        fx.interpolTask();
    }

    // Returns at the first step where alfa reaches 1. The limit of 2000 steps of 5 ticks, about
    // 167 seconds of fake time, keeps a glide that never ends from hanging the test, so reaching
    // the end is not guaranteed and a caller that depends on it has to check alfa.
    void glideToTheEnd()
    {
        for (int n = 0; n < 2000 && fx.getAlfa() < 1.0f; ++n)
            step (5);
    }

    float value (int i) { return fx.getIndexedParameter (i); }

    QuillaneStereo fx;
};
} // namespace

TEST_F (QuillanePrograms, FactoryPresetsHoldTheirRows)
{
    // The expected texts are the displayed ones, padding spaces included, so a row fails when
    // either the stored value or its formatting changes.
    struct Row
    {
        int k;
        const char* speed;
        const char* purity;
        const char* grain;
        const char* bands;
    };
    const Row rows[] = {
        { 0, "3.00", "  0 %", "  0 %", "8192" },  { 1, "15.00", "  0 %", "  0 %", "8192" },
        { 2, "3.00", " 50 %", "  0 %", "8192" },  { 3, "15.00", " 50 %", "  0 %", "8192" },
        { 4, "3.00", " 26 %", "100 %", "1024" },  { 5, "3.00", "  0 %", "100 %", "128" },
        { 6, "60.00", "  0 %", "100 %", "128" },  { 7, "3.00", "  0 %", "  0 %", "8192" },
        { 15, "3.00", "  0 %", "  0 %", "8192" },
    };
    for (const auto& r : rows)
    {
        // State 0 marks a preset that still holds its factory row; storing into a slot turns it to
        // 1, as the recall test below shows.
        const auto& preset = *static_cast<const QuillanePreset*> (fx.getPresetPointer (r.k));
        EXPECT_EQ (preset.state, 0) << r.k;
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (6, preset.speed, 64), r.speed) << r.k;
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (7, preset.purity, 64), r.purity) << r.k;
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (8, preset.grain, 64), r.grain) << r.k;
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (5, preset.bands, 64), r.bands) << r.k;
        EXPECT_FLOAT_EQ (preset.gain, 0.8f);
        EXPECT_FLOAT_EQ (preset.mix, 1.0f);
        EXPECT_NEAR (preset.threshold, 1.0f / 3.0f, 1e-6);
        EXPECT_FLOAT_EQ (preset.freqShift, 0.5f);
        EXPECT_FLOAT_EQ (preset.interSpeed, 1.0f / 15.0f);
        // The sync array is indexed by parameter number: Speed, number 6, can be synced, number 33
        // cannot in a factory preset. A length of count 1 and note 4 is the default that other
        // tests here compare against.
        EXPECT_EQ (preset.sync[6].able, 1);
        EXPECT_EQ (preset.sync[33].able, 0);
        EXPECT_EQ (preset.sync[7].count, 1u);
        EXPECT_EQ (preset.sync[7].note, 4u);
    }

    fx.initPreset();
    // getPresetStates fills one int for each of the 16 presets, so a shorter array would be
    // written past its end.
    int states[16];
    fx.getPresetStates (states);
    for (int s : states)
        EXPECT_EQ (s, 2);
    EXPECT_EQ (fx.getProgramName (0), "Init Quillane");
}

TEST_F (QuillanePrograms, RecallGlidesLinearlyToTheStoredPreset)
{
    fx.setIndexedParameter (QuillaneStereo::pPurity, 0.8f);
    fx.setIndexedParameter (QuillaneStereo::pFreqShift, 0.9f);
    // Stores the present sound, Purity 0.8 and Freq Shift 0.9, in slot 3. The live values are then
    // moved away so that the recall has a distance to cover.
    fx.SetPreset (3, 1);
    EXPECT_EQ (static_cast<QuillanePreset*> (fx.getPresetPointerAP (3))->state, 1);

    fx.setIndexedParameter (QuillaneStereo::pPurity, 0.2f);
    fx.setIndexedParameter (QuillaneStereo::pFreqShift, 0.5f);
    // The preset parameter spreads 16 presets over 0 to 1 in steps of 1/15, so 3/15 picks preset
    // 3. Setting it starts the recall at once, but the values move only with the next effective
    // glide step.
    fx.setIndexedParameter (QuillaneStereo::pPreset, 3.0f / 15.0f);
    EXPECT_FLOAT_EQ (fx.getAlfa(), 0.0f);
    EXPECT_TRUE (fx.getUpdatePresetStatus());

    step (1); // within two ticks: nothing yet
    EXPECT_FLOAT_EQ (value (QuillaneStereo::pPurity), 0.2f);

    // Stops at the first step at or past 0.45. The exact alfa depends on the glide time, so it is
    // read back rather than assumed.
    while (fx.getAlfa() < 0.45f)
        step (3);
    const float p = fx.getAlfa();
    // Both parameters must lie on a straight line between start and target. At an alfa of 0.5,
    // Purity would be 0.2 + 0.6 * 0.5 = 0.5 and Freq Shift 0.5 + 0.4 * 0.5 = 0.7.
    EXPECT_NEAR (value (QuillaneStereo::pPurity), 0.2f + 0.6f * p, 1e-5);
    EXPECT_NEAR (value (QuillaneStereo::pFreqShift), 0.5f + 0.4f * p, 1e-5);

    glideToTheEnd();
    EXPECT_FLOAT_EQ (fx.getAlfa(), 1.0f);
    EXPECT_NEAR (value (QuillaneStereo::pPurity), 0.8f, 1e-6);
    EXPECT_NEAR (value (QuillaneStereo::pFreqShift), 0.9f, 1e-6);
}

TEST_F (QuillanePrograms, ExemptedParameterKeepsTheUserValueDuringAGlide)
{
    fx.setIndexedParameter (QuillaneStereo::pGrain, 0.9f);
    // Slot 2 now holds Grain 0.9 while the live value goes to 0.1, so a glide that ignored the
    // user would end at 0.9 and not at 0.33.
    fx.SetPreset (2, 1);
    fx.setIndexedParameter (QuillaneStereo::pGrain, 0.1f);
    fx.SetPreset (2, 0);
    // Ten ticks are well past the two-tick threshold, so the glide has begun to move values before
    // the user steps in.
    step (10);
    fx.setIndexedParameter (QuillaneStereo::pGrain, 0.33f); // the user, during the glide
    glideToTheEnd();
    EXPECT_FLOAT_EQ (value (QuillaneStereo::pGrain), 0.33f);
}

TEST_F (QuillanePrograms, LoadSpeedDecidesWhetherTheRecallBringsItsInterSpeed)
{
    fx.setIndexedParameter (QuillaneStereo::pInterSpeed, 0.5f);
    fx.SetPreset (4, 1);
    for (bool loadSpeed : { false, true })
    {
        // The second pass needs a live value that differs from the stored 0.5 as well, or the two
        // outcomes could not be told apart.
        fx.setIndexedParameter (QuillaneStereo::pInterSpeed, 0.2f);
        fx.setIndexedParameter (QuillaneStereo::pLoadSpeed, loadSpeed ? 1.0f : 0.0f);
        fx.SetPreset (4, 0);
        // Read without any glide step in between: the recall sets this parameter immediately
        // instead of gliding to it.
        EXPECT_FLOAT_EQ (value (QuillaneStereo::pInterSpeed), loadSpeed ? 0.5f : 0.2f) << loadSpeed;
        // Ends the glide of this pass, so that the next one begins with no recall running.
        fx.StopInterpolation();
    }
}

TEST_F (QuillanePrograms, RandomSlotsWalkUntilStopped)
{
    // The targets are random; a fixed seed makes the walk the same on every run.
    SeedRand (7u);
    fx.SetPreset (15, 3);
    EXPECT_EQ (static_cast<QuillanePreset*> (fx.getPresetPointer (15))->state, 3);
    glideToTheEnd();
    step (5); // the finished glide starts the next one
    EXPECT_LT (fx.getAlfa(), 1.0f);
    // Taken one step into the second glide, so it is still close to the first target. The next
    // target has to differ from it, which shows that new values are drawn for each leg.
    const float purity = value (QuillaneStereo::pPurity);
    glideToTheEnd();
    step (5);
    EXPECT_NE (value (QuillaneStereo::pPurity), purity);

    // Stopping does two things: it takes the slot out of its walking state, 3 back to 0, and it
    // reports the glide as finished although its target was not reached.
    fx.StopInterpolation();
    EXPECT_EQ (static_cast<QuillanePreset*> (fx.getPresetPointer (15))->state, 0);
    EXPECT_FLOAT_EQ (fx.getAlfa(), 1.0f);

    // Slot 14 jitters around the present sound by at most 5 %.
    fx.setIndexedParameter (QuillaneStereo::pPurity, 0.5f);
    fx.SetPreset (14, 0);
    glideToTheEnd();
    // The bound of 0.05 gets 0.0001 of slack for float rounding when a draw falls at the very
    // edge.
    EXPECT_NEAR (value (QuillaneStereo::pPurity), 0.5f, 0.0501f);
}

TEST_F (QuillanePrograms, SuperSliderBlendsNeighbouringSlots)
{
    const auto& p0 = *static_cast<const QuillanePreset*> (fx.getPresetPointer (0));
    const auto& p1 = *static_cast<const QuillanePreset*> (fx.getPresetPointer (1));

    // Eight slots span the slider with seven gaps, so slot s sits at s / 7. The position 0.5 / 7
    // is halfway between slots 0 and 1 and gives each of them half the weight.
    fx.setIndexedParameter (QuillaneStereo::pSuperSlider, 0.5f / 7.0f);
    EXPECT_NEAR (value (QuillaneStereo::pSpeed), 0.5f * (p0.speed + p1.speed), 1e-5);

    fx.setIndexedParameter (QuillaneStereo::pSuperSlider, 1.0f);
    EXPECT_NEAR (value (QuillaneStereo::pSpeed), p0.speed, 1e-6) << "slot 7 holds preset 7, row 0";

    // An empty slot is skipped; an out-of-range preset empties the slot.
    fx.setSuperState (1, 99);
    // A slot state of -1 means empty; the value 99 is turned into it and not clamped to the last
    // preset.
    EXPECT_EQ (fx.getSuperState (1), -1);
    fx.setSuperState (2, 1);
    // The slider stands exactly on slot 1, which is empty. The nearest filled slots are 0 and 2,
    // each one gap away, and they hold presets 0 and 1, hence the same half-and-half blend as
    // before.
    fx.setIndexedParameter (QuillaneStereo::pSuperSlider, 1.0f / 7.0f);
    EXPECT_NEAR (value (QuillaneStereo::pSpeed), 0.5f * (p0.speed + p1.speed), 1e-5);

    for (int s = 0; s < 8; ++s)
        fx.setSuperState (s, -1);
    // An odd value that no blend is likely to hit, so any write by the slider would be seen.
    fx.setIndexedParameter (QuillaneStereo::pSpeed, 0.123f);
    fx.setIndexedParameter (QuillaneStereo::pSuperSlider, 0.6f);
    EXPECT_FLOAT_EQ (value (QuillaneStereo::pSpeed), 0.123f) << "no slot: nothing changes";
}

TEST_F (QuillanePrograms, MovingTheSuperSliderEndsAGlide)
{
    fx.SetPreset (1, 0);
    step (5);
    // Without a glide still running at this point, the final check would pass whatever the slider
    // did.
    ASSERT_LT (fx.getAlfa(), 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pSuperSlider, 0.3f);
    step (5);
    EXPECT_FLOAT_EQ (fx.getAlfa(), 1.0f);
}

TEST_F (QuillanePrograms, ResetAndPasteActions)
{
    fx.setIndexedParameter (QuillaneStereo::pGrain, 0.7f);
    // Stores Grain 0.7 first, so that the reset has something to undo. Factory row 5 has a grain
    // of 100 %, which is 1.0.
    fx.SetPreset (5, 1);
    fx.SetPreset (5, 2);
    const auto& reset = *static_cast<const QuillanePreset*> (fx.getPresetPointerAP (5));
    EXPECT_EQ (reset.state, 0);
    EXPECT_FLOAT_EQ (reset.grain, 1.0f);

    const auto text = fx.getPresetString (2);
    EXPECT_TRUE (text.startsWith ("Quillane 3 "));
    // The text taken from preset 2 goes into slot 6. A successful paste marks that slot as stored,
    // state 1, as if the user had saved it there.
    EXPECT_TRUE (fx.setPresetString (6, text));
    EXPECT_EQ (static_cast<QuillanePreset*> (fx.getPresetPointer (6))->state, 1);
    EXPECT_FLOAT_EQ (fx.getAlfa(), 0.0f) << "a paste recalls the preset";
}

TEST_F (QuillanePrograms, ProgramNameIsCutAtACharacterBoundary)
{
    // The name field has 24 bytes including the terminator, and each of these characters takes
    // two. Eleven fill bytes 0 to 21; a twelfth would leave no room for the terminator, so the cut
    // comes there and byte 22 is 0.
    fx.changeProgramName (0,
                          juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
                                                  "\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"));
    EXPECT_EQ (fx.getProgramName (0).length(), 11);
    EXPECT_EQ (fx.getProgram().name[22], 0);
    // The shorter name has to replace the longer one entirely, with no leftover characters behind
    // it.
    fx.changeProgramName (0, "Short");
    EXPECT_EQ (fx.getProgramName (0), "Short");
}

TEST_F (QuillanePrograms, ContinuousRandomKeepsWalkingWhenItsPresetSitsInASlot)
{
    SeedRand (11u);
    // Puts the walking preset itself into a super slider slot. Finishing a glide and starting the
    // next must leave its state at 3 all the same, or the walk would end after one leg; three
    // rounds check that it goes on.
    fx.setSuperState (3, 15);
    fx.SetPreset (15, 3);
    for (int round = 0; round < 3; ++round)
    {
        glideToTheEnd();
        step (5);
        EXPECT_EQ (static_cast<QuillanePreset*> (fx.getPresetPointer (15))->state, 3) << round;
        EXPECT_LT (fx.getAlfa(), 1.0f) << "a new glide after round " << round;
    }
}

TEST_F (QuillanePrograms, ARecallGlidesFromTheAgitatedSound)
{
    fx.setIndexedParameter (QuillaneStereo::pPurity, 0.5f);
    // Turns agitation of Purity on and assigns it to the first generator, whose amplitude and
    // speed are set below.
    fx.setIndexedParameter (QuillaneStereo::pPurityAgit, AgitationIDValueFromStateAndID (true, 0));
    fx.setIndexedParameter (QuillaneStereo::pAgitAmpl1, 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pAgitSpeed1, 0.0f); // one agitation step per tick
    fx.setIndexedParameter (QuillaneStereo::pAgitation, 1.0f);
    // Moves the clock without calling interpolTask, so only agitation can change Purity. The moves
    // are random and not seeded here, hence the loop runs until the value is at least 0.1 away
    // from 0.5, with 200 rounds as the limit.
    for (int n = 0; n < 200 && std::abs (value (QuillaneStereo::pPurity) - 0.5f) < 0.1f; ++n)
    {
        fakeMs += 3 * 1000.0 / 60.0;
        fx.DoAgitation();
    }
    const float agitated = value (QuillaneStereo::pPurity);
    ASSERT_GT (std::abs (agitated - 0.5f), 0.1f);

    // Preset 0 has purity 0; a long glide's first step is still next to the sound.
    fx.setIndexedParameter (QuillaneStereo::pInterSpeed, 1.0f);
    fx.SetPreset (0, 0);
    step (3);
    const float p = fx.getAlfa();
    ASSERT_GT (p, 0.0f);
    ASSERT_LT (p, 0.05f);
    // The line from the agitated value a to 0 is a * (1 - p). With a = 0.7 and p = 0.02 that is
    // 0.686, whereas a glide from the unagitated 0.5 would give 0.49, far outside the tolerance.
    EXPECT_NEAR (value (QuillaneStereo::pPurity), agitated * (1.0f - p), 1e-4);
}

TEST_F (QuillanePrograms, ARecallInsideABlockTakesNoAgitationLock)
{
    fx.setIndexedParameter (QuillaneStereo::pPurityAgit, AgitationIDValueFromStateAndID (true, 0));
    fx.setIndexedParameter (QuillaneStereo::pAgitation, 1.0f);

    // The first promise tells that the lock is taken, the second lets the holder give it up.
    // Together they fix the order of the two threads without relying on sleeps.
    std::promise<void> held, release;
    std::thread agitator (
        [&]
        {
            const AgitationLists::ScopedLock lock (fx.agitationLists, true);
            held.set_value();
            release.get_future().wait();
        });
    // The recall may start only once the lock is really held; earlier, it could get through even
    // if it did take the lock.
    held.get_future().wait();
    // Runs on a thread of its own, so a recall that blocks shows up as a timeout below and does
    // not hang the test thread.
    auto recall = std::async (std::launch::async,
                              [this]
                              {
                                  const MyEffect::AudioThreadScope block (fx);
                                  fx.SetPreset (15, 3); // a random walk, as an offline step starts it
                              });
    // This must stay an EXPECT. An ASSERT would leave the function before the release and the
    // join, and destroying a thread that can still be joined terminates the program.
    EXPECT_EQ (recall.wait_for (std::chrono::seconds (20)), std::future_status::ready);
    release.set_value();
    agitator.join();
    recall.get();
    EXPECT_EQ (fx.getAlfa(), 0.0f);
}

// The lower slot's weight w; below 0.01 it counts as 0, the upper preset exactly.
TEST_F (QuillanePrograms, ASuperSliderWeightBelowOneHundredthIsNone)
{
    const auto& lower = *static_cast<const QuillanePreset*> (fx.getPresetPointer (0));
    const auto& upper = *static_cast<const QuillanePreset*> (fx.getPresetPointer (1));
    // Equal speeds would make the blended and the unblended case look the same.
    ASSERT_NE (lower.speed, upper.speed);

    const struct
    {
        double w;
        bool blends;
    } cases[] = { { 0.005, false }, { 0.0099, false }, { 0.02, true }, { 0.5, true } };
    for (const auto& c : cases)
    {
        // The slider stands at 1 - w between slots 0 and 1. For w = 0.02 that is 0.98 / 7 = 0.14,
        // and the blend is 2 % of the lower preset and 98 % of the upper. Below the limit the
        // comparison is exact, as even a small share of the lower preset would be an error.
        fx.setIndexedParameter (QuillaneStereo::pSuperSlider, (float) ((1.0 - c.w) / 7.0));
        const float speed = value (QuillaneStereo::pSpeed);
        if (c.blends)
            EXPECT_NEAR (speed, lower.speed * c.w + upper.speed * (1.0 - c.w), 1e-5) << c.w;
        else
            EXPECT_EQ (speed, upper.speed) << c.w;
    }
}

TEST_F (QuillanePrograms, AProgramLoadResetsTheFreezeSyncRecord)
{
    // Spoils the record directly, switched on and with a length of 7 and 9, so that the defaults
    // seen after the load can only come from the load.
    fx.getProgramForTesting().sync[QuillaneStereo::pFreeze] = SyncControl { 1, 1, 0, 7, 9 };
    fx.setCurrentProgram (0);
    const SyncControl& record = fx.getProgram().sync[QuillaneStereo::pFreeze];
    EXPECT_EQ (record.able, 0);
    EXPECT_EQ (record.on, 0);
    EXPECT_EQ (record.count, 1u);
    EXPECT_EQ (record.note, 4u);
    EXPECT_FALSE (fx.GetSyncMode (QuillaneStereo::pFreeze));
}

// The program keeps the user's sync choice: switching, then the length a value snaps to.
TEST_F (QuillanePrograms, TheProgramFollowsTheSyncSwitchAndItsLength)
{
    const int i = QuillaneStereo::pSpeed;
    ASSERT_TRUE (fx.GetSyncAble (i));
    ASSERT_TRUE (fx.SetSyncMode (i, true));
    EXPECT_EQ (fx.getProgram().sync[i].on, 1);

    // With sync on, the value is moved to a sync length, and the program record has to take over
    // the count and note of that length.
    fx.setIndexedParameter (i, 0.8f);
    const SyncControl& record = fx.getProgram().sync[i];
    EXPECT_EQ ((int) record.count, fx.GetSyncNombre (i));
    EXPECT_EQ ((int) record.note, fx.GetSyncNote (i));
    // Packs count and note into one number, 104 for the default of 1 and 4, so the check fails
    // only if both are still the default.
    EXPECT_NE (record.count * 100u + record.note, 1u * 100u + 4u) << "the value snapped to a length of its own";

    ASSERT_TRUE (fx.SetSyncMode (i, false));
    EXPECT_EQ (fx.getProgram().sync[i].on, 0);

    // Not syncable: the record stays and the answer is still true.
    const SyncControl before = fx.getProgram().sync[QuillaneStereo::pPurity];
    // The return value does not tell whether sync was switched on: it is true here too, though
    // nothing changes. The record is compared as a whole to show that.
    EXPECT_TRUE (fx.SetSyncMode (QuillaneStereo::pPurity, true));
    EXPECT_EQ (std::memcmp (&before, &fx.getProgram().sync[QuillaneStereo::pPurity], sizeof (before)), 0);
}
} // namespace olv

namespace olv
{
namespace
{
using Q = QuillaneStereo;

// The order a recall has always applied these values in: a later one reads what
// an earlier one set. A new row may join the order anywhere; these keep theirs.
constexpr int kKnownGlideOrder[] = {
    Q::pBands,      Q::pGain,       Q::pMix,        Q::pSpeed,         Q::pFreqScale, Q::pFreqShift,
    Q::pLockScale,  Q::pLockShift,  Q::pMusicScale, Q::pPurity,        Q::pGrain,     Q::pThreshold,
    Q::pMode,       Q::pAgitAmpl1,  Q::pAgitAmpl2,  Q::pAgitAmpl3,     Q::pAgitAmpl4, Q::pAgitSpeed1,
    Q::pAgitSpeed2, Q::pAgitSpeed3, Q::pAgitSpeed4, Q::pAgitation,     Q::pScaleAgit, Q::pShiftAgit,
    Q::pSpeedAgit,  Q::pPurityAgit, Q::pGrainAgit,  Q::pThresholdAgit, Q::pGainAgit,  Q::pMixAgit,
};

// Checks for a subsequence: n moves on only when the next known entry turns up. With Bands, a new
// row, then Gain, n goes 1, 1, 2, so insertions pass, while a swapped or missing entry leaves n
// short of the end.
constexpr bool knownValuesKeepTheirGlideOrder()
{
    size_t n = 0;
    // The size test has to come first, since n equals the array size once all entries are matched
    // and would then index past it.
    for (int i : kQuillaneGlideOrder)
        if (n < std::size (kKnownGlideOrder) && i == kKnownGlideOrder[n])
            ++n;
    return n == std::size (kKnownGlideOrder);
}
static_assert (knownValuesKeepTheirGlideOrder(), "a recall applies its values in the order it always has");
} // namespace

// A program load reaches every parameter the program stores (the super slider
// apart: it would blend the presets), each from its own field: every field holds
// a value of its own, none its default.
TEST_F (QuillanePrograms, AProgramLoadAppliesEachStoredFieldToItsParameter)
{
    QuillaneProgram& program = fx.getProgramForTesting();
    std::vector<int> stored;
    int assignment = 0;
    for (int i = 0; i < kQuillaneTable.size(); ++i)
    {
        // A null field means that the program stores nothing for this parameter, so there is
        // nothing for a load to apply.
        float* field = kQuillaneTable.programFloat (program, i);
        if (field == nullptr || i == QuillaneStereo::pSuperSlider)
            continue;
        // The row decides which kind of value suits the field. Continuous parameters get 0.05 +
        // 0.021 * i, for example 0.26 for index 10, so two fields mixed up by the load would show.
        const ParameterRow& row = *kQuillaneTable.row (i);
        if (kQuillaneTable.isAssignment (i))
        {
            // Every generator on, then off, none both off and the first (the default).
            const int k = assignment++ % 7;
            *field = AgitationIDValueFromStateAndID (k < 4, k < 4 ? k : k - 3);
        }
        else if (row.steps <= 4)
            *field = row.defaultValue < 0.5f ? 1.0f : 0.0f; // the other end of a switch or a selector
        else
            *field = 0.05f + 0.021f * (float) i;
        stored.push_back (i);
    }
    // Makes sure the loop has covered as many agitation assignments as the table counts, none
    // dropped for lack of a field.
    ASSERT_EQ (assignment, kQuillaneTable.countAssignments());
    fx.setCurrentProgram (0);

    for (int i : stored)
    {
        // Reads the field again after the load, since the load may adjust what was written. If it
        // had fallen back to the default, agreement with the live value would prove nothing, hence
        // the first check.
        const float field = *kQuillaneTable.programFloat (fx.getProgram(), i);
        EXPECT_NE (field, kQuillaneTable.row (i)->defaultValue) << kQuillaneTable.row (i)->name;
        EXPECT_FLOAT_EQ (value (i), field) << kQuillaneTable.row (i)->name;
    }
}

// Each draw of a random slot takes the generator's next number in an order the
// seeded sequences and the stored renders hold.
TEST_F (QuillanePrograms, ARandomSlotDrawsItsValuesInTheirOrder)
{
    const int order[] = { QuillaneStereo::pPurity,    QuillaneStereo::pSpeed, QuillaneStereo::pFreqScale,
                          QuillaneStereo::pFreqShift, QuillaneStereo::pGrain, QuillaneStereo::pThreshold };
    // Draws the expected numbers straight from the generator. Seeding again with the same number
    // lets the recall draw the same six, so the n-th number must land in the n-th parameter of the
    // list.
    SeedRand (23u);
    float draws[std::size (order)];
    for (float& d : draws)
        d = Rand();

    SeedRand (23u);
    fx.SetPreset (15, 0);
    glideToTheEnd();
    for (size_t n = 0; n < std::size (order); ++n)
        EXPECT_NEAR (value (order[n]), draws[n], 1e-6) << kQuillaneTable.row (order[n])->name;
}
} // namespace olv
