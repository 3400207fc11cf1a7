// Nuvolet's program record: where each parameter lives in it, and a new record.

#include "nuvolet/engine/NuvoletProgram.h"

#include "framework/ValueConverters.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletRows.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace olv
{
using NuvoletRows::kTable;

//==============================================================================
// A parameter's float in the records: its row's offsets

float* ProgramFloat (NuvoletProgram& p, int i)
{
    return kTable.programFloat (p, i);
}

const float* ProgramFloat (const NuvoletProgram& p, int i)
{
    return kTable.programFloat (p, i);
}

float* PresetFloat (NuvoletPreset& p, int i)
{
    return kTable.presetFloat (p, i);
}

const float* PresetFloat (const NuvoletPreset& p, int i)
{
    return kTable.presetFloat (p, i);
}

NuvoletProgram::NuvoletProgram()
{
    std::memset (static_cast<void*> (this), 0, sizeof (*this));
    for (int i = 0; i < kTable.size(); ++i)
        if (float* v = kTable.programFloat (*this, i))
            *v = kTable.row (i)->defaultValue;
    // Where a new program starts elsewhere than a reset.
    interSpeed = kDefaultInterSpeed;
    numGrains = 0.1f;
    duration = 0.5f;
    randomDuration = 0.3f;
    delay = 0.5f;
    randomDelay = 0.3f;
    speakersLayout = IndexPopupToFloat (4, 32);
    sourcesLayout = IndexPopupToFloat (1, 32);
    for (int k = 0; k < 8; ++k)
        slots[k] = k;
    for (int i = 0; i < kNuvoletNumSyncRecords; ++i)
    {
        sync[i].count = 1;
        sync[i].note = 4;
        sync[i].able = kTable.inList (i, NuvoletRows::kSyncAbleInNewProgram) ? 1 : 0;
    }
    std::snprintf (name, sizeof (name), "%s", "Init Nuvolet");
}
} // namespace olv
