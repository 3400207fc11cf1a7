/*
 * Lays out the version-102 program and its sixteen presets byte for byte, so that stored data can
 * be read by field name. Up to the start of the tempo-sync records both structs match the current
 * ones, and static_asserts tie those offsets together: moving such a field in the current record
 * stops the build here. After that point the layouts part, and literal offsets and sizes pin the
 * old one down.
 */
#pragma once

#include "framework/SyncControl.h"
#include "nuvolet/engine/NuvoletProgram.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// The program record of state version 102, read only to be converted. Its fields
// sit at the offsets they keep in NuvoletProgram; what differs is the shorter
// tempo-sync areas (50 records) and the missing motion parameters (50 to 53),
// whose places hold nothing meaningful.

constexpr int kNuvoletOldNumSyncRecords = 50;
// These are the first 16 slots of NuvoletAgitationId, up to kIdPitch, in the same order.
constexpr int kNuvoletOldNumAgitationIds = 16; // 34..42, 49, 43..48

struct NuvoletPresetOld
{
    int32_t state;
    // The count is shared with the current record. Raising it would shift both layouts alike and
    // pass the offset comparisons, but the size check of 912 would fail.
    float values[kNuvoletNumPresetValues];
    float interSpeed;
    float agitationAmpl[4];
    float agitationSpeed[4];
    float agitation;
    uint8_t unused1[8]; // later motion and forward/backward
    // Fills bytes 136 to 183, so that the assignments start at 184.
    uint8_t reserved1[48];
    float agitationIds[kNuvoletOldNumAgitationIds];
    uint8_t unused2[8]; // later the assignments of 52 and 53
    // 184 + 64 bytes of assignments + 8 + 56 = 312, where sync starts.
    uint8_t reserved2[56];
    // 50 records of 12 bytes take 600, which ends the preset at 912.
    SyncControl sync[kNuvoletOldNumSyncRecords];
};

// The two spare areas have the same sizes as in the preset, but start 4 bytes later, so the
// assignments are at 188 and the slots at 316.
struct NuvoletProgramOld
{
    float superSlider;
    float interSpeed;
    float gain;
    float mix;
    float randomGain;
    float leftRight;
    float backFront;
    float spread;
    float numGrains;
    float envelope;
    float randomPosition;
    float randomPitch;
    float duration;
    float randomDuration;
    float delay;
    float density;
    float pitch;
    float randomDelay;
    float speakersLayout;
    float sourcesLayout;
    float hold;
    float pitchMode;
    float randomPitchMode;
    uint8_t loadSpeed;
    uint8_t pad[3];
    float agitationAmpl[4];
    float agitationSpeed[4];
    float agitation;
    uint8_t unused1[8]; // later motion and forward/backward
    uint8_t reserved1[48];
    float agitationIds[kNuvoletOldNumAgitationIds];
    uint8_t unused2[8]; // later the assignments of 52 and 53
    uint8_t reserved2[56];
    int32_t slots[8];
    // Ends at 348 + 600 = 948, where the current record's longer array runs to 1320; everything
    // from here on sits at another offset.
    SyncControl sync[kNuvoletOldNumSyncRecords];
    // Each preset takes 912 bytes here against 1284 now, so the array can't be copied across as
    // one block.
    NuvoletPresetOld presets[kNuvoletNumPresets];
    uint8_t unused3[24]; // not carried over: the program keeps its own name
    int32_t editorWidth;
    int32_t editorHeight;
};

static_assert (sizeof (NuvoletPresetOld) == 912, "version-102 preset record");
static_assert (offsetof (NuvoletPresetOld, values) == offsetof (NuvoletPreset, values), "layout");
static_assert (offsetof (NuvoletPresetOld, interSpeed) == offsetof (NuvoletPreset, interSpeed), "layout");
static_assert (offsetof (NuvoletPresetOld, agitationAmpl) == offsetof (NuvoletPreset, agitationAmpl), "layout");
static_assert (offsetof (NuvoletPresetOld, agitationSpeed) == offsetof (NuvoletPreset, agitationSpeed), "layout");
static_assert (offsetof (NuvoletPresetOld, agitation) == offsetof (NuvoletPreset, agitation), "layout");
static_assert (offsetof (NuvoletPresetOld, agitationIds) == offsetof (NuvoletPreset, agitationIds), "layout");
static_assert (offsetof (NuvoletPresetOld, sync) == offsetof (NuvoletPreset, sync), "layout");
static_assert (std::is_trivially_copyable<NuvoletPresetOld>::value, "copied as bytes");

// 948 + 16 * 912 = 15540, then 24 unused bytes and two 4-byte editor sizes make 15572.
static_assert (sizeof (NuvoletProgramOld) == 15572, "version-102 program record");
static_assert (offsetof (NuvoletProgramOld, interSpeed) == offsetof (NuvoletProgram, interSpeed), "layout");
static_assert (offsetof (NuvoletProgramOld, gain) == offsetof (NuvoletProgram, gain), "layout");
static_assert (offsetof (NuvoletProgramOld, randomPitchMode) == offsetof (NuvoletProgram, randomPitchMode), "layout");
static_assert (offsetof (NuvoletProgramOld, loadSpeed) == offsetof (NuvoletProgram, loadSpeed), "layout");
static_assert (offsetof (NuvoletProgramOld, agitationAmpl) == offsetof (NuvoletProgram, agitationAmpl), "layout");
static_assert (offsetof (NuvoletProgramOld, agitation) == offsetof (NuvoletProgram, agitation), "layout");
// Only the place is the same: these 8 bytes are not motion values in an old record.
static_assert (offsetof (NuvoletProgramOld, unused1) == offsetof (NuvoletProgram, motion), "layout");
static_assert (offsetof (NuvoletProgramOld, agitationIds) == offsetof (NuvoletProgram, agitationIds), "layout");
static_assert (offsetof (NuvoletProgramOld, slots) == offsetof (NuvoletProgram, slots), "layout");
static_assert (offsetof (NuvoletProgramOld, sync) == offsetof (NuvoletProgram, sync), "layout");
// From here on, literals replace the comparisons, because the current record has these fields
// elsewhere.
static_assert (offsetof (NuvoletProgramOld, presets) == 948, "layout");
static_assert (offsetof (NuvoletProgramOld, unused3) == 15540, "layout");
static_assert (offsetof (NuvoletProgramOld, editorWidth) == 15564, "layout");
static_assert (offsetof (NuvoletProgramOld, editorHeight) == 15568, "layout");
static_assert (std::is_trivially_copyable<NuvoletProgramOld>::value, "copied as bytes");
} // namespace olv
