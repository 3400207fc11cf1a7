/*
 * Resets in place what one old record holds for generators 2 to 4.
 */
#include "framework/Version102Repair.h"

namespace olv
{
void RepairAgitationFrom102 (SyncControl* sync, float* amplitudes, float* speeds, const AgitationGenerators102& at)
{
    for (int g = 0; g < 3; ++g)
    {
        amplitudes[g] = 0.0f;
        speeds[g] = 0.0f;
        sync[at.amplitude2 + g] = kInitialSyncControl;
        sync[at.speed2 + g] = kInitialSyncControl;
        // Set after the assignment above, which would overwrite it.
        sync[at.speed2 + g].able = 1;
    }
    sync[at.speed1].able = 1;
}
} // namespace olv
