// The shared repair of records written by format 102, which knew one agitation generator.
#include "framework/Version102Repair.h"

#include <gtest/gtest.h>

namespace olv
{
TEST (Version102Repair, LaterGeneratorsStartClearAndOnlyTheirRecordsChange)
{
    const SyncControl stale { 1, 1, 7, 9, 3 };
    SyncControl sync[12];
    for (auto& r : sync)
        r = stale;
    sync[1].able = 0;
    float amplitudes[3] = { 0.3f, 0.6f, 0.9f };
    float speeds[3] = { 0.2f, 0.4f, 0.8f };

    RepairAgitationFrom102 (sync, amplitudes, speeds, AgitationGenerators102 { 1, 4, 8 });

    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ (amplitudes[g], 0.0f);
        EXPECT_EQ (speeds[g], 0.0f);
    }
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        const SyncControl& r = sync[i];
        if (i >= 4 && i <= 6) // amplitudes: not syncable
            EXPECT_TRUE (r.able == 0 && r.on == 0 && r.pad == 0 && r.count == 1 && r.note == 4);
        else if (i >= 8 && i <= 10) // speeds: syncable, off
            EXPECT_TRUE (r.able == 1 && r.on == 0 && r.pad == 0 && r.count == 1 && r.note == 4);
        else if (i == 1) // generator 1's speed: syncable, its setting kept
            EXPECT_TRUE (r.able == 1 && r.on == 1 && r.count == 9 && r.note == 3);
        else
            EXPECT_TRUE (r.able == stale.able && r.on == stale.on && r.count == stale.count && r.note == stale.note);
    }
}
} // namespace olv
