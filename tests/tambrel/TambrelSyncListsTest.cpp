// Which of Tambrel's tempo-synced parameters each sync list holds, as a user
// sees it: the rows say it once, so a row put in the wrong list shows here.
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

namespace olv
{
using namespace TambrelTest;

namespace
{
constexpr int kSynced[] = { Tambrel::pInterSpeed, Tambrel::pFirst,      Tambrel::pRange,     Tambrel::pAgitSpeed1,
                            Tambrel::pAgitSpeed2, Tambrel::pAgitSpeed3, Tambrel::pAgitSpeed4 };
} // namespace

TEST (TambrelSyncLists, OnlyInterSpeedFirstRangeAndTheFourSpeedsFollowTheTempo)
{
    auto t = MakeTambrel();
    for (int i = 0; i < Tambrel::kNumParameters; ++i)
    {
        bool synced = false;
        for (int s : kSynced)
            synced = synced || s == i;
        EXPECT_EQ (t->GetSyncAble (i), synced) << i;
        EXPECT_EQ (Tambrel::parameterRows().inList (i, kTempoSynced), synced) << i;
    }
}

// With sync on every synced parameter's current text is its note value; only
// InterSpeed's text of any value is, too.
TEST (TambrelSyncLists, SyncedTextsShowTheNoteValue)
{
    auto t = MakeTambrel();
    for (int i : kSynced)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (t->SetSyncMode (i, true));
        char note[kDisplayTextSize];
        t->SyncToDelaiStr (i, note);
        EXPECT_EQ (Text (*t, i), note);
        EXPECT_EQ (TextOf (*t, i, t->getIndexedParameter (i)) == note, i == Tambrel::pInterSpeed);
    }
}

// The super slider's blend takes the dominant preset's sync records of First,
// Range and the four speeds; InterSpeed's stays as the user left it.
TEST (TambrelSyncLists, TheBlendTakesTheDominantPresetsSyncOfFirstRangeAndTheSpeeds)
{
    auto t = MakeTambrel();
    for (int i : kSynced)
        ASSERT_TRUE (t->SetSyncMode (i, true));
    t->SetPreset (0, 1); // stored with sync on
    for (int i : kSynced)
        t->SetSyncMode (i, false);
    t->SetPreset (1, 1); // and off

    // Slot 0 (preset 0) weighs 0.8.
    t->setIndexedParameter (Tambrel::pSuperSlider, (float) ((1.0 - 0.8) / 7.0));
    for (int i : kSynced)
        EXPECT_EQ (t->GetSyncMode (i), i != Tambrel::pInterSpeed) << i;
}

// A program change brings back each synced parameter's record as the program
// kept it.
TEST (TambrelSyncLists, AProgramChangeBringsBackEverySyncRecord)
{
    auto t = MakeTambrel();
    for (int i : kSynced)
        ASSERT_TRUE (t->SetSyncMode (i, i != Tambrel::pAgitSpeed3));
    t->setCurrentProgram (1);
    for (int i : kSynced)
        EXPECT_FALSE (t->GetSyncMode (i)) << "program 1 is new: " << i;
    t->setCurrentProgram (0);
    for (int i : kSynced)
        EXPECT_EQ (t->GetSyncMode (i), i != Tambrel::pAgitSpeed3) << i;
}
} // namespace olv
