// Nuvolet's rows as a whole: every parameter's float in the records is its own.
#include "tests/nuvolet/NuvoletRecordOffsets.h"

#include <gtest/gtest.h>

#include <set>

namespace olv
{
namespace
{
using NuvoletRows::kTable;

// The offsets one record kind takes from the rows: each inside the record,
// float-aligned and nobody else's.
template <typename Record>
void ExpectOwnFloats (int (*offsetOf) (int), const char* record)
{
    std::set<int> taken;
    for (int i = 0; i < kTable.size(); ++i)
    {
        const int offset = offsetOf (i);
        if (offset < 0)
            continue;
        EXPECT_EQ (offset % (int) sizeof (float), 0) << record << " parameter " << i;
        EXPECT_LE (offset + (int) sizeof (float), (int) sizeof (Record)) << record << " parameter " << i;
        EXPECT_TRUE (taken.insert (offset).second) << record << " parameter " << i << " shares offset " << offset;
    }
}

TEST (NuvoletRows, EachParameterHasAFloatOfItsOwnInTheRecords)
{
    ExpectOwnFloats<NuvoletProgram> (NuvoletProgramOffset, "program");
    ExpectOwnFloats<NuvoletPreset> (NuvoletPresetOffset, "preset");

    // What holds no float: Preset everywhere, Load speed (a byte of the program)
    // and the super slider in a preset.
    EXPECT_EQ (NuvoletProgramOffset (Nuvolet::pPreset), -1);
    EXPECT_EQ (NuvoletPresetOffset (Nuvolet::pPreset), -1);
    EXPECT_EQ (NuvoletProgramOffset (Nuvolet::pLoadSpeed), -1);
    EXPECT_EQ (NuvoletPresetOffset (Nuvolet::pSuperSlider), -1);
    EXPECT_EQ (NuvoletProgramOffset (Nuvolet::kNumParameters), -1);
    EXPECT_EQ (NuvoletPresetOffset (-1), -1);
}

TEST (NuvoletRows, EveryPresetValueSlotAndAgitationSlotBelongsToOneParameter)
{
    std::set<int> values, ids;
    for (int i = 0; i < kTable.size(); ++i)
    {
        const int offset = NuvoletPresetOffset (i);
        const int first = (int) offsetof (NuvoletPreset, values);
        if (offset >= first && offset < first + (int) sizeof (NuvoletPreset::values))
            values.insert ((offset - first) / (int) sizeof (float));
        if (const int slot = NuvoletAgitationIdSlot (i); slot >= 0)
        {
            EXPECT_TRUE (ids.insert (slot).second) << "parameter " << i;
            EXPECT_EQ (NuvoletPresetOffset (i),
                       (int) offsetof (NuvoletPreset, agitationIds) + slot * (int) sizeof (float));
        }
    }
    EXPECT_EQ ((int) values.size(), kNuvoletNumPresetValues);
    EXPECT_EQ ((int) ids.size(), kNuvoletNumAgitationIds);
    EXPECT_EQ (NuvoletAgitationIdSlot (Nuvolet::pMix), -1);
}

// The whole value set that programs, presets, glides and the blend walk: every
// float a preset holds but the glide speed (a preset's own), each once, the
// sound values and switches before the agitation controls.
TEST (NuvoletRows, TheValueSetHoldsEveryPresetFloatButTheSpeedOnceWithTheAgitationControlsLast)
{
    std::set<int> set;
    bool agitationSeen = false;
    for (int i : NuvoletRows::kValueSet)
    {
        EXPECT_TRUE (set.insert (i).second) << "parameter " << i << " twice";
        EXPECT_GE (NuvoletProgramOffset (i), 0) << "parameter " << i;
        const bool agitation = kTable.agitationControl (i) != AgitationControl::none;
        EXPECT_FALSE (agitationSeen && ! agitation) << "parameter " << i << " after an agitation control";
        agitationSeen = agitationSeen || agitation;
    }
    for (int i = 0; i < kTable.size(); ++i)
    {
        const bool inPresets = NuvoletPresetOffset (i) >= 0 && i != Nuvolet::pInterpolationSpeed;
        EXPECT_EQ (set.count (i), inPresets ? 1u : 0u) << "parameter " << i;
    }
}
} // namespace
} // namespace olv
