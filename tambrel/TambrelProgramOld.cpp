/*
 * Turns a big-endian record of the older format into a current TambrelProgram in host byte order.
 * The fields both formats share are copied raw over dest and then swapped in one call, and only
 * afterwards do the parts the old format lacks get their host-order values. Sanitise sees the
 * finished values, before the caller's editor size goes in.
 */
#include "tambrel/TambrelProgramOld.h"

#include "framework/SyncControl.h"

#include <cstring>

namespace olv
{
namespace
{
void ClearAgitation (float& ampl1, float& speed1, float& master, float* ampl, float* speed, float* ids)
{
    ampl1 = speed1 = master = 0.0f;
    for (int g = 0; g < 3; ++g)
        ampl[g] = speed[g] = 0.0f;
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        ids[k] = 0.0f;
}
} // namespace

void ConvertAndSwapProgram (TambrelProgram* dest, const TambrelProgramOld* old, int editorWidth, int editorHeight)
{
    if (dest == nullptr || old == nullptr)
        return;

    // One copy fills twelve floats, 48 bytes, so dest must keep them contiguous from center on, in
    // the old order.
    std::memcpy (&dest->center, old->values, sizeof (old->values));
    dest->superSlider = old->superSlider;
    dest->interSpeed = old->interSpeed;
    dest->loadSpeed = old->loadSpeed;
    dest->mix = old->mix;
    std::memcpy (dest->slots, old->slots, sizeof (old->slots));
    // Sized by the old array: 16 records, as dest's array is longer.
    std::memcpy (dest->sync, old->sync, sizeof (old->sync));

    for (int k = 0; k < kTambrelNumPresets; ++k)
    {
        auto& p = dest->presets[k];
        const auto& o = old->presets[k];
        p.state = o.state;
        std::memcpy (p.sound, o.sound, sizeof (o.sound));
        p.interSpeed = o.interSpeed;
        std::memcpy (p.sync, o.sync, sizeof (o.sync));
    }

    // The old data is big-endian: width 0 makes the swap unconditional.
    dest->editorWidth = dest->editorHeight = 0;
    dest->SwapToHost();

    // Records 16 to 36 have no old counterpart; set after the swap, they stay in host order.
    for (int i = kTambrelOldSyncRecords; i < kTambrelNumParameters; ++i)
        dest->sync[i] = kInitialSyncControl;
    ClearAgitation (dest->agitationAmpl1, dest->agitationSpeed1, dest->agitation, dest->agitationAmpl,
                    dest->agitationSpeed, dest->agitationIds);
    for (auto& p : dest->presets)
    {
        for (int i = kTambrelOldSyncRecords; i < kTambrelNumParameters; ++i)
            p.sync[i] = kInitialSyncControl;
        ClearAgitation (p.agitationAmpl1, p.agitationSpeed1, p.agitation, p.agitationAmpl, p.agitationSpeed,
                        p.agitationIds);
    }

    dest->Sanitise();
    // Replaces the zeros that served the swap.
    dest->editorWidth = editorWidth;
    dest->editorHeight = editorHeight;
}
} // namespace olv
