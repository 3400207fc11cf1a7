#pragma once

// What the tests ask of Nuvolet's rows about the records: byte offsets of a
// parameter's float, -1 where the record holds none, and the slot of an
// assignment in agitationIds.
#include "nuvolet/engine/NuvoletRows.h"

#include <cstddef>

namespace olv
{
inline int NuvoletProgramOffset (int i)
{
    return NuvoletRows::kTable.row (i) != nullptr ? NuvoletRows::kTable.row (i)->programOffset : -1;
}

inline int NuvoletPresetOffset (int i)
{
    return NuvoletRows::kTable.row (i) != nullptr ? NuvoletRows::kTable.row (i)->presetOffset : -1;
}

// The slot (NuvoletAgitationId) of an assignment parameter, else -1.
inline int NuvoletAgitationIdSlot (int i)
{
    if (! NuvoletRows::kTable.isAssignment (i))
        return -1;
    return (NuvoletProgramOffset (i) - (int) offsetof (NuvoletProgram, agitationIds)) / (int) sizeof (float);
}
} // namespace olv
