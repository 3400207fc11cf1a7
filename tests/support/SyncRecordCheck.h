#pragma once

// What the state fuzz tests ask of every loaded program record: each sync
// record, the program's own and its presets', inside the table's range.
#include "framework/SyncControl.h"
#include "framework/TempoSync.h"

#include <string>

namespace olv
{
template <typename Program>
std::string SyncRecordsProblem (const Program& p, int programIndex)
{
    const auto bad = [] (const SyncControl& r) { return r.count > kMaxSyncCount || r.note > kMaxSyncNote; };
    for (const auto& r : p.sync)
        if (bad (r))
            return "program " + std::to_string (programIndex) + " keeps a sync record out of range";
    for (const auto& preset : p.presets)
        for (const auto& r : preset.sync)
            if (bad (r))
                return "program " + std::to_string (programIndex) + " keeps a preset sync record out of range";
    return {};
}
} // namespace olv
