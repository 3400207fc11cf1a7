/*
 * Checks recalls, stores, random presets and the super slider on a clock that the test moves by
 * hand. SetPreset starts a glide, Step advances the clock, and getAlfa tells how far the glide is,
 * from 0 at its start to 1 when none is running. The glide time comes from InterSpeed, so tests
 * set that before a recall: 0 for a glide that ends in one step, 0.1 for one with values in
 * between. Presets and slots are also kept in the current program, and some tests look there as
 * well as at the live values.
 */
#include "framework/AgitationID.h"
#include "tambrel/TambrelFactoryPresets.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olv
{
using namespace TambrelTest;

namespace
{
class TambrelPresets : public ::testing::Test
{
protected:
    void SetUp() override { t = MakeTambrel (7); }

    // Glide steps until the glide ends (at most n of them, 50 ms apart).
    void Glide (int n = 200)
    {
        // Does nothing when no glide is running. The limit of n steps, 10 seconds by default, ends
        // the loop for a random preset, which starts a new glide whenever one ends.
        for (int k = 0; k < n && t->getAlfa() < 1.0f; ++k)
            Step (*t, 50.0);
    }

    std::unique_ptr<Tambrel> t;
};

struct FactoryCase
{
    int row;
    int taps;
    const char* first;
    const char* range;
    const char* ampDist;
    const char* random;
};
} // namespace

TEST_F (TambrelPresets, FactoryRowsReadThroughTheConverters)
{
    const FactoryCase cases[] = {
        { 0, 14, "   0 ms", " 200 ms", "1.000 ", "  0.0 ms" },  { 1, 24, "   0 ms", "3329 ms", "0.829 ", "  0.0 ms" },
        { 5, 24, " 583 ms", "4838 ms", "0.835 ", " 96.1 ms" },  { 10, 68, "   0 ms", "1000 ms", "1.000 ", "  0.0 ms" },
        { 13, 68, "   0 ms", "1000 ms", "0.888 ", "  0.0 ms" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        // The second argument picks the action: 0 recalls, 1 stores the current sound, 2 puts the
        // factory sound back, 3 starts the random mode and 5 selects.
        t->SetPreset (c.row, 0);
        Glide();
        // Read from the live parameters after the glide, so a row goes through the recall and the
        // converters as well as the table.
        EXPECT_EQ (t->getNDelay(), c.taps);
        EXPECT_EQ (Text (*t, Tambrel::pFirst), c.first);
        EXPECT_EQ (Text (*t, Tambrel::pRange), c.range);
        EXPECT_EQ (Text (*t, Tambrel::pAmpDistribution), c.ampDist);
        EXPECT_EQ (Text (*t, Tambrel::pRandom), c.random);
        EXPECT_EQ (Text (*t, Tambrel::pMix), "100 %");
    }
}

TEST_F (TambrelPresets, RecallGlidesAndPresetsOutOfRangeDoNothing)
{
    // 16 and -1 lie just outside the presets 0 to 15; a progress still at 1 shows that no glide
    // began.
    t->SetPreset (16, 0);
    t->SetPreset (-1, 0);
    EXPECT_EQ (t->getAlfa(), 1.0f);

    // Glide time 0: one step more than two ticks later reaches the preset.
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (3, 0);
    EXPECT_EQ (t->getAlfa(), 0.0f);
    Step (*t, 20.0); // 1.2 ticks: too soon
    EXPECT_EQ (t->getAlfa(), 0.0f);
    // Together with the 20 ms before, 60 ms have passed, about 3.6 ticks.
    Step (*t, 40.0);
    EXPECT_EQ (t->getAlfa(), 1.0f);
    EXPECT_EQ (t->getNDelay(), 24);
    EXPECT_EQ (Text (*t, Tambrel::pDelDistribution), "0.888 ");
    // Slot 3 holds preset 3: the super slider lands on its position.
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pSuperSlider), 3.0f / 7.0f, 1e-6f);

    // A timed glide passes through values between.
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.1f);
    t->SetPreset (0, 0);
    Step (*t, 100.0);
    EXPECT_GT (t->getAlfa(), 0.0f);
    EXPECT_LT (t->getAlfa(), 1.0f);
    // 100 ms into the glide the count lies strictly between the 24 of preset 3 and the 14 of
    // preset 0.
    const int between = t->getNDelay();
    EXPECT_GT (between, 14);
    EXPECT_LT (between, 24);
    Glide();
    EXPECT_EQ (t->getNDelay(), 14);
}

TEST_F (TambrelPresets, AParameterTouchedDuringAGlideKeepsItsValue)
{
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.1f);
    t->SetPreset (5, 0);
    Step (*t, 100.0);
    // Set in mid-glide: the glide gives up this one parameter and carries the others to the end,
    // as the 24 taps show.
    t->setIndexedParameter (Tambrel::pFeedback, 0.9f);
    Glide();
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pFeedback), 0.9f);
    EXPECT_EQ (t->getNDelay(), 24);
}

TEST_F (TambrelPresets, StoreResetAndSelect)
{
    t->setIndexedParameter (Tambrel::pNr, 1.0f);
    t->setIndexedParameter (Tambrel::pFeedback, 0.5f);
    t->SetPreset (6, 1);
    // A store marks the preset with state 1 and writes both the live table and the copy in the
    // current program.
    EXPECT_EQ (t->getLivePreset (6).state, 1);
    EXPECT_FLOAT_EQ (t->getLivePreset (6).sound[kSoundFeedback], 0.5f);
    EXPECT_FLOAT_EQ (t->getProgram (0).presets[6].sound[kSoundNr], 1.0f);

    // Moves the count away from the stored 1.0, so that the 128 taps after the recall can come
    // from the preset alone.
    t->setIndexedParameter (Tambrel::pNr, 0.0f);
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (6, 0);
    Glide();
    EXPECT_EQ (t->getNDelay(), 128);

    t->SetPreset (6, 2);
    EXPECT_EQ (t->getLivePreset (6).state, 2);
    EXPECT_EQ (t->getProgram (0).presets[6].state, 2);
    float factory[kTambrelNumParameters];
    // FactoryValues fills an array indexed by parameter, while a preset's sound has indices of its
    // own, hence the two names for the feedback.
    FactoryValues (6, factory);
    EXPECT_FLOAT_EQ (t->getLivePreset (6).sound[kSoundFeedback], factory[Tambrel::pFeedback]);

    int states[16];
    t->getPresetStates (states);
    EXPECT_EQ (states[6], 2);

    // Select (after a paste): user state and a recall.
    t->SetPreset (8, 5);
    EXPECT_EQ (t->getLivePreset (8).state, 1);
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pPreset), 8.0f / 15.0f, 1e-6f);
    EXPECT_LT (t->getAlfa(), 1.0f);
}

TEST_F (TambrelPresets, LoadSpeedDecidesWhetherAPresetBringsItsGlideTime)
{
    t->SetPreset (4, 1); // stores the current glide time 0.0667
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.3f);
    t->SetPreset (4, 0);
    // LoadSpeed is off at the start, so the recall leaves the glide time at 0.3.
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pInterSpeed), 0.3f);
    t->StopInterpolation();

    t->setIndexedParameter (Tambrel::pLoadSpeed, 1.0f);
    t->SetPreset (4, 0);
    // The stored glide time is in place straight after the call, without a Step; it doesn't glide
    // itself.
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pInterSpeed), 0.06666667f, 1e-6f);
}

TEST_F (TambrelPresets, RandomPresetsKeepDrawingUntilStopped)
{
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (15, 3);
    EXPECT_EQ (t->getLivePreset (15).state, 3);
    float lastFirst = -1.0f;
    int changes = 0;
    for (int k = 0; k < 10; ++k)
    {
        // 60 ms is more than the two ticks a glide of time 0 waits, so one step ends a glide and
        // the next begins.
        Step (*t, 60.0);
        // lastFirst starts at -1, which no parameter value reaches, so the first pass counts as a
        // change.
        if (t->getIndexedParameter (Tambrel::pFirst) != lastFirst)
            ++changes;
        lastFirst = t->getIndexedParameter (Tambrel::pFirst);
        EXPECT_LT (t->getAlfa(), 1.0f); // a new glide starts whenever one ends
    }
    EXPECT_GT (changes, 3);
    // Stopping ends the random mode too: the preset's state goes from 3 to 0, and no new glide
    // begins.
    t->StopInterpolation();
    EXPECT_EQ (t->getLivePreset (15).state, 0);
    EXPECT_EQ (t->getAlfa(), 1.0f);

    // Preset 14 jitters around the current values.
    t->setIndexedParameter (Tambrel::pNr, 0.5f);
    t->SetPreset (14, 0);
    Glide();
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pNr), 0.5f, 0.051f);
}

TEST_F (TambrelPresets, SuperSliderBlendsTheSlotPresets)
{
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (1, 0);
    Glide();
    t->SetPreset (1, 1); // slot 1 now holds a stored preset 1 (24 taps)

    // A slot position applies that slot's preset exactly.
    t->setIndexedParameter (Tambrel::pSuperSlider, 1.0f / 7.0f);
    EXPECT_EQ (t->getNDelay(), 24);
    // a = 1: the preset of slot 7.
    t->setIndexedParameter (Tambrel::pSuperSlider, 1.0f);
    EXPECT_EQ (t->getNDelay(), 24); // preset 7 has 24 taps as well
    EXPECT_EQ (Text (*t, Tambrel::pFirst), "1137 ms");

    // Halfway between slots 0 (14 taps) and 1 (24 taps).
    t->setIndexedParameter (Tambrel::pSuperSlider, 0.5f / 7.0f);
    // 14 taps are 12/126 and 24 taps 22/126, so halfway is 17/126, about 0.135.
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pNr), 0.5f * (12.0f + 22.0f) / 126.0f, 1e-4f);

    // Empty slots (preset 10 has 68 taps): the search stays within them and falls back to the other side.
    for (int s = 0; s < 8; ++s)
        t->setSuperState (s, s == 2 ? 10 : -1);
    // 0.9 lies at 6.3, between the empty slots 6 and 7, and 0.0 on the empty slot 0, so slot 2 has
    // to be found once from above and once from below.
    t->setIndexedParameter (Tambrel::pSuperSlider, 0.9f);
    EXPECT_EQ (t->getNDelay(), 68);
    t->setIndexedParameter (Tambrel::pSuperSlider, 0.0f);
    EXPECT_EQ (t->getNDelay(), 68);

    // All empty: nothing moves.
    for (int s = 0; s < 8; ++s)
        t->setSuperState (s, -1);
    // Nr goes to 0 first, so the 2 taps still there afterwards show that the slider changed
    // nothing.
    t->setIndexedParameter (Tambrel::pNr, 0.0f);
    t->setIndexedParameter (Tambrel::pSuperSlider, 0.6f);
    EXPECT_EQ (t->getNDelay(), 2);
}

TEST_F (TambrelPresets, ProgramSwitchKeepsEachProgramsSlots)
{
    t->setSuperState (0, 9);
    // Leaving program 0 writes its live slots into it, and program 1 brings its own, with preset 0
    // in slot 0.
    t->setCurrentProgram (1);
    EXPECT_EQ (t->getSuperState (0), 0);
    EXPECT_EQ (t->getProgram (0).slots[0], 9);
    t->setSuperState (0, 11);
    t->setCurrentProgram (1); // the same program: slots are not stored
    // The 11 existed just in the live slots, so selecting program 1 again loads its stored 0 over
    // it.
    EXPECT_EQ (t->getSuperState (0), 0);
    t->setCurrentProgram (0);
    EXPECT_EQ (t->getSuperState (0), 9);
    EXPECT_EQ (t->getCurrentProgram(), 0);
    // An index without a program is ignored, and program 0 stays current.
    t->setCurrentProgram (9);
    EXPECT_EQ (t->getCurrentProgram(), 0);
}

TEST_F (TambrelPresets, TheFirstSuperSliderMoveAfterAGlideToAPresetNoSlotHoldsBlends)
{
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    t->SetPreset (10, 0); // default slots hold presets 0 to 7
    Glide();
    ASSERT_EQ (t->getNDelay(), 68);
    // The glide had no slot position to put the slider on. This first move must still act and
    // bring the 24 taps of preset 1, in slot 1.
    t->setIndexedParameter (Tambrel::pSuperSlider, 1.0f / 7.0f);
    EXPECT_EQ (t->getNDelay(), 24);
}

TEST_F (TambrelPresets, AgitationAssignmentsSwitchHalfWayWhileTheSoundGlides)
{
    const float assignment = AgitationIDValueFromStateAndID (true, 2);
    t->setIndexedParameter (Tambrel::pNr, 1.0f);
    t->setIndexedParameter (Tambrel::pNrAgit, assignment);
    // Preset 6 now holds Nr at 1 and an assignment. The live values then go to 0 without one, so
    // the glide has both a sound value and a switching value to carry.
    t->SetPreset (6, 1);
    t->setIndexedParameter (Tambrel::pNr, 0.0f);
    t->setIndexedParameter (Tambrel::pNrAgit, 0.0f);

    t->setIndexedParameter (Tambrel::pInterSpeed, 0.1f);
    t->SetPreset (6, 0);
    bool before = false, after = false;
    for (int k = 0; k < 200 && t->getAlfa() < 1.0f; ++k)
    {
        Step (*t, 50.0);
        const float e = t->getAlfa();
        before = before || e < 0.5f;
        after = after || (e >= 0.5f && e < 1.0f);
        // Nr runs from 0 to 1, so its value equals the progress e.
        EXPECT_NEAR (t->getIndexedParameter (Tambrel::pNr), e, 1e-5f) << e;
        EXPECT_EQ (t->getIndexedParameter (Tambrel::pNrAgit), e < 0.5f ? 0.0f : assignment) << e;
    }
    EXPECT_TRUE (before && after) << "steps on both sides of the middle";
}

// First and Last keep what the user gave them: First when First, Center or Width
// was touched, Last when Range, Center or Width was.
TEST_F (TambrelPresets, TouchingFirstRangeCenterOrWidthKeepsFirstOrLastDuringAGlide)
{
    const struct
    {
        int parameter;
        float value;
        bool keepsFirst, keepsLast;
    } cases[] = {
        { Tambrel::pFirst, 0.05f, true, false },
        { Tambrel::pRange, 0.2f, false, true },
        { Tambrel::pCenter, 0.3f, true, true },
        { Tambrel::pWidth, 0.1f, true, true },
    };
    // Refers to the live table; nothing in the loop stores to preset 5, so its values hold for all
    // the rows.
    const TambrelPreset& target = t->getLivePreset (5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        // A glide of time 0 back to preset 0 gives each row the same start.
        t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
        t->SetPreset (0, 0);
        Glide();

        t->setIndexedParameter (Tambrel::pInterSpeed, 0.1f);
        t->SetPreset (5, 0);
        Step (*t, 100.0);
        ASSERT_LT (t->getAlfa(), 1.0f);
        t->setIndexedParameter (c.parameter, c.value);
        // Read after the touch, because one setter can move both ends, as Center and Width do.
        const float first = t->getIndexedParameter (Tambrel::pFirst);
        const float last = LastOf (*t);
        Glide();

        EXPECT_NEAR (t->getIndexedParameter (Tambrel::pFirst), c.keepsFirst ? first : target.sound[kSoundFirst], 1e-6f);
        EXPECT_NEAR (LastOf (*t), c.keepsLast ? last : target.sound[kSoundLast], 1e-6f);
        EXPECT_EQ (t->getNDelay(), 24) << "the other values glided";
    }
}

// The nearer of the two slot presets gives the switching values and the tempo-sync
// records: the upper one while the lower one's weight e is below 0.5.
TEST_F (TambrelPresets, TheNearerSlotPresetGivesTheSwitchingValuesAndTheSync)
{
    const float lowerAssignment = AgitationIDValueFromStateAndID (true, 1);
    const float upperAssignment = AgitationIDValueFromStateAndID (true, 3);
    t->setIndexedParameter (Tambrel::pMixAgit, lowerAssignment);
    t->SetPreset (0, 1);
    // Sync goes on after preset 0 is stored and off after preset 1 is, so of the two preset 1 is
    // the one that holds it on.
    t->SetSyncMode (Tambrel::pFirst, true);
    t->setIndexedParameter (Tambrel::pMixAgit, upperAssignment);
    t->setIndexedParameter (Tambrel::pNr, 1.0f);
    t->SetPreset (1, 1);
    t->SetSyncMode (Tambrel::pFirst, false);

    const struct
    {
        double e; // weight of slot 0's preset
        bool upperRules;
    } cases[] = { { 0.2, true }, { 0.45, true }, { 0.5, false }, { 0.8, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.e);
        // Slot 0 is at 0 and slot 1 at 1/7, so e = 0.2 puts the slider at 0.8/7, about 0.114.
        t->setIndexedParameter (Tambrel::pSuperSlider, (float) ((1.0 - c.e) / 7.0));
        EXPECT_EQ (t->getIndexedParameter (Tambrel::pMixAgit), c.upperRules ? upperAssignment : lowerAssignment);
        EXPECT_EQ (t->GetSyncMode (Tambrel::pFirst), c.upperRules);
        // Nr still blends while the other two switch: with 14 taps in preset 0, e = 0.2 gives
        // 12/126 x 0.2 + 0.8 = 0.819.
        EXPECT_NEAR (t->getIndexedParameter (Tambrel::pNr),
                     (float) (t->getLivePreset (0).sound[kSoundNr] * c.e + 1.0 - c.e), 1e-5f);
    }
}

TEST_F (TambrelPresets, MovingTheSuperSliderStopsTheGlide)
{
    t->setIndexedParameter (Tambrel::pInterSpeed, 0.1f);
    t->SetPreset (5, 0);
    Step (*t, 100.0);
    ASSERT_LT (t->getAlfa(), 1.0f);
    t->setIndexedParameter (Tambrel::pSuperSlider, 0.3f);
    Step (*t, 100.0);
    EXPECT_EQ (t->getAlfa(), 1.0f);
    const int taps = t->getNDelay();
    // One more step shows that the count stands still; a glide left running would carry it on
    // towards the 24 taps of preset 5.
    Step (*t, 100.0);
    EXPECT_EQ (t->getNDelay(), taps);
}
} // namespace olv
