#pragma once

// State format 102 knew one agitation generator; Tambrel's and Quillane's
// records of that format carry stale values where generators 2 to 4 now live.

#include "framework/SyncControl.h"

namespace olv
{
// Where a product keeps the parameters format 102 lacked: generator 1's speed,
// and the first of the three consecutive amplitudes and speeds of generators 2 to 4.
struct AgitationGenerators102
{
    int speed1;
    int amplitude2;
    int speed2;
};

// Makes one record of format 102 (a program or a preset) current: the amplitudes
// and speeds of generators 2 to 4 (three each) become 0 and their tempo-sync
// records fresh, the speeds syncable and the amplitudes not; generator 1's speed
// becomes syncable.
void RepairAgitationFrom102 (SyncControl* sync, float* amplitudes, float* speeds, const AgitationGenerators102& at);
} // namespace olv
