#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// Tempo-sync record of one parameter; stored whole in programs and state chunks,
// so its layout is fixed.
struct SyncControl
{
    uint8_t able; // the product marked the parameter syncable
    uint8_t on; // sync switched on
    uint16_t pad; // zeroed when a table is initialised
    uint32_t count; // bars (note 0) or note values, 0..101
    uint32_t note; // index into the note-value tables, 0..21; 0 means bars
};

static_assert (sizeof (SyncControl) == 12, "SyncControl is stored in state chunks");
static_assert (offsetof (SyncControl, able) == 0 && offsetof (SyncControl, on) == 1, "layout");
static_assert (offsetof (SyncControl, count) == 4 && offsetof (SyncControl, note) == 8, "layout");
static_assert (std::is_trivially_copyable<SyncControl>::value, "copied as bytes");

// A record as a fresh table holds it: not syncable, off, one bar.
constexpr SyncControl kInitialSyncControl { 0, 0, 0, 1, 4 };

// Mirrors the user's choice (on, count, note) of a live record into a program's
// record; the program keeps its own able byte and padding.
inline void StoreSyncSetting (const SyncControl& live, SyncControl& stored)
{
    stored.on = live.on;
    stored.count = live.count;
    stored.note = live.note;
}
} // namespace olv
