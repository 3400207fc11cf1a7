#pragma once

#include "tambrel/TambrelProgram.h"

namespace olv
{
// The older program format (5848 bytes, every field big-endian) and its
// conversion into a TambrelProgram.

// The old records carry the tempo-sync records of the first 16 parameters only.
constexpr int kTambrelOldSyncRecords = 16;

struct TambrelOldPreset
{
    int32_t state;
    float sound[kTambrelNumSoundValues];
    float interSpeed;
    SyncControl sync[kTambrelOldSyncRecords];
    uint8_t notRead[96];
};

struct TambrelProgramOld
{
    float values[12]; // Center, Width, First, Last, Nr, Amp, Del, Random, Rate, Feedback, Stereo, Gain
    float superSlider;
    float interSpeed;
    uint8_t loadSpeed;
    uint8_t pad[3];
    float mix;
    int32_t slots[8];
    SyncControl sync[kTambrelOldSyncRecords];
    uint8_t notRead[96];
    TambrelOldPreset presets[kTambrelNumPresets];
    uint8_t tail[24];
};

static_assert (sizeof (TambrelOldPreset) == 340, "old presets are read from state chunks");
static_assert (offsetof (TambrelOldPreset, interSpeed) == 48 && offsetof (TambrelOldPreset, sync) == 52, "layout");
static_assert (sizeof (TambrelProgramOld) == 5848, "old programs are read from state chunks");
static_assert (offsetof (TambrelProgramOld, superSlider) == 48 && offsetof (TambrelProgramOld, loadSpeed) == 56,
               "layout");
static_assert (offsetof (TambrelProgramOld, mix) == 60 && offsetof (TambrelProgramOld, slots) == 64, "layout");
static_assert (offsetof (TambrelProgramOld, sync) == 96 && offsetof (TambrelProgramOld, presets) == 384, "layout");
static_assert (std::is_trivially_copyable<TambrelProgramOld>::value, "copied as bytes");

// Converts old into dest. dest should hold the destination program beforehand:
// the name and everything the old format lacks come from it, except that the
// agitation values (which the old format predates) become 0 and the reserved
// areas zero. The editor size becomes editorWidth by editorHeight.
void ConvertAndSwapProgram (TambrelProgram* dest, const TambrelProgramOld* old, int editorWidth, int editorHeight);
} // namespace olv
