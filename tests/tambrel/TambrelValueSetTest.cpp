// The whole value set and the loops over the sound values, made from the
// parameter rows: the order stays the one presets, glides and the program
// switch always used, and every row in a list is walked by each loop that
// reads the list.
#include "tambrel/TambrelFactoryPresets.h"
#include "tambrel/TambrelValueSet.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace olv
{
using namespace TambrelTest;

namespace
{
using P = Tambrel::Param;
using TambrelRows::kSoundValue;
using TambrelRows::kTable;

std::vector<int> RowsIn (unsigned list)
{
    std::vector<int> rows;
    kTable.forEachIn (list, [&rows] (int i) { rows.push_back (i); });
    return rows;
}
} // namespace

// setAllParameter applies the values in this order, and the glide and the blend
// index their arrays by it: a row that moved in it would change how a preset
// recall sets the agitation lists.
TEST (TambrelValueSet, TheSetKeepsTheOrderItAlwaysHad)
{
    const std::vector<int> expected = {
        P::pFirst,      P::pRange,         P::pNr,           P::pAmpDistribution, P::pDelDistribution,
        P::pRandom,     P::pVariationRate, P::pFeedback,     P::pStereo,          P::pGain,
        P::pMix,        P::pAgitAmpl1,     P::pAgitAmpl2,    P::pAgitAmpl3,       P::pAgitAmpl4,
        P::pAgitSpeed1, P::pAgitSpeed2,    P::pAgitSpeed3,   P::pAgitSpeed4,      P::pAgitation,
        P::pFirstAgit,  P::pRangeAgit,     P::pNrAgit,       P::pAmpAgit,         P::pDelAgit,
        P::pRandomAgit, P::pRateAgit,      P::pFeedbackAgit, P::pStereoAgit,      P::pGainAgit,
        P::pMixAgit,
    };
    EXPECT_EQ (std::vector<int> (std::begin (kSetOrder), std::end (kSetOrder)), expected);
    EXPECT_EQ (RowsIn (kSoundValue).size(), (size_t) kTambrelNumSoundValues) << "every element of the sound array";
    EXPECT_EQ (RowsIn (kRandomised),
               (std::vector<int> { P::pNr, P::pAmpDistribution, P::pDelDistribution, P::pRandom, P::pVariationRate,
                                   P::pFeedback, P::pStereo }));
}

// The factory values reach every sound value: the live values of a new
// effect, every program, the defaults the host shows, and a preset made from a
// factory row, which also clears the rest of the set.
TEST (TambrelValueSet, FactoryValuesReachEverySoundValue)
{
    auto t = MakeTambrel();
    float factory[kTambrelNumParameters];
    FactoryValues (0, factory);
    for (const int i : RowsIn (kSoundValue))
    {
        SCOPED_TRACE (kTable.row (i)->name);
        const float shown = i == P::pRange ? factory[P::pRange] - factory[P::pFirst] : factory[i];
        EXPECT_FLOAT_EQ (t->getIndexedParameter (i), shown);
        EXPECT_FLOAT_EQ (t->getIndexedDefaultValue (i), shown);
        for (int p = 0; p < Tambrel::kNumPrograms; ++p)
            EXPECT_FLOAT_EQ (*kTable.programFloat (t->getProgram (p), i), factory[i]) << "program " << p;
    }

    FactoryValues (7, factory);
    TambrelPreset preset;
    std::memset (&preset, 0x55, sizeof (preset));
    InitPreset (&preset, 7);
    for (const int i : kSetOrder)
        EXPECT_EQ (*kTable.presetFloat (preset, i), kTable.inList (i, kSoundValue) ? factory[i] : 0.0f)
            << kTable.row (i)->name;
}

// A stored preset holds every value of the set as it is live, and a recall
// brings each back.
TEST (TambrelValueSet, APresetStoresAndRecallsEveryValueOfTheSet)
{
    auto t = MakeTambrel();
    t->setIndexedParameter (P::pLoadSpeed, 0.0f);
    // Distinct values that each row takes as they are: the assignments are
    // generator sets (1 to 7 of 8 steps); the master is off, so that nothing
    // moves the values but the glide.
    auto wanted = [] (int k, int i)
    {
        if (kTable.isAssignment (i))
            return (float) (1 + k % 7) / 7.0f;
        if (i == P::pAgitation)
            return 0.0f;
        return 0.02f + 0.01f * (float) k;
    };
    for (int k = 0; k < kNumSetValues; ++k)
        t->setIndexedParameter (kSetOrder[k], wanted (k, kSetOrder[k]));
    std::vector<float> live;
    for (const int i : kSetOrder)
        live.push_back (t->getIndexedParameter (i));

    t->SetPreset (3, 1);
    const TambrelPreset stored = t->getLivePreset (3);
    for (int k = 0; k < kNumSetValues; ++k)
    {
        const int i = kSetOrder[k];
        const float expected = i == P::pRange ? LastOf (*t) : live[(size_t) k];
        EXPECT_FLOAT_EQ (*kTable.presetFloat (stored, i), expected) << kTable.row (i)->name;
    }

    t->SetPreset (0, 0);
    for (int s = 0; s < 200; ++s)
        Step (*t, 50.0);
    t->SetPreset (3, 0);
    for (int s = 0; s < 200; ++s)
        Step (*t, 50.0);
    for (int k = 0; k < kNumSetValues; ++k)
        EXPECT_NEAR (t->getIndexedParameter (kSetOrder[k]), live[(size_t) k], 1e-5f) << kTable.row (kSetOrder[k])->name;
}

// A host's program comparison sees a change of every compared sound value and
// of none other (Mix, as it always was).
TEST (TambrelValueSet, TheProgramComparisonComparesTheComparedRows)
{
    auto a = MakeTambrel();
    juce::MemoryBlock chunk;
    a->getCurrentProgramStateInformation (chunk);
    for (const int i : RowsIn (kSoundValue))
    {
        SCOPED_TRACE (kTable.row (i)->name);
        auto b = MakeTambrel();
        ASSERT_TRUE (b->compareStateInformation (chunk.getData(), (int) chunk.getSize()));
        b->setIndexedParameter (i, b->getIndexedParameter (i) < 0.5f ? 0.75f : 0.25f);
        EXPECT_EQ (b->compareStateInformation (chunk.getData(), (int) chunk.getSize()), ! kTable.inList (i, kCompared));
    }
    EXPECT_FALSE (kTable.inList (P::pMix, kCompared));
}
} // namespace olv
