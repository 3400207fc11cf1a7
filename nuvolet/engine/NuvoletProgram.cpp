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
// Record layout helpers: the rows' offsets

int NuvoletAgitationIdSlot (int i)
{
    if (kTable.agitationControl (i) != AgitationControl::assignment)
        return -1;
    return (kTable.row (i)->programOffset - (int) offsetof (NuvoletProgram, agitationIds)) / (int) sizeof (float);
}

int NuvoletProgramOffset (int i)
{
    return kTable.row (i) != nullptr ? kTable.row (i)->programOffset : -1;
}

int NuvoletPresetOffset (int i)
{
    return kTable.row (i) != nullptr ? kTable.row (i)->presetOffset : -1;
}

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
    interSpeed = kDefaultInterSpeed;
    gain = 0.8f;
    mix = 1.0f;
    leftRight = 0.5f;
    backFront = 0.5f;
    spread = 0.3f;
    numGrains = 0.1f;
    envelope = 0.8f;
    randomPosition = 0.3f;
    duration = 0.5f;
    randomDuration = 0.3f;
    delay = 0.5f;
    density = 1.0f;
    pitch = 0.5f;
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
