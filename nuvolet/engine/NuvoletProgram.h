#pragma once

#include "framework/SyncControl.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// Nuvolet's program and preset records. They are copied whole into state chunks
// (host order) and into the preset text, so their layouts are fixed: the
// static_asserts below make a change fail the build.

constexpr int kNuvoletNumPresets = 16;
constexpr int kNuvoletNumPrograms = 5;
// One tempo-sync record per parameter index; those past the last parameter are
// room kept in the stored records.
constexpr int kNuvoletNumSyncRecords = 81;

// The fixed places of the fields after the records' spare areas: stored files
// know them. A new value takes the front of the spare area before the
// assignments, a new assignment the front of the one after them; both areas
// shrink by themselves.
constexpr size_t kPresetAgitationIdsAt = 184;
constexpr size_t kPresetSyncAt = 312;
constexpr size_t kProgramAgitationIdsAt = 188;
constexpr size_t kProgramSlotsAt = 316;

// The slots of a preset's values, in their stored order.
enum NuvoletPresetValue : int
{
    kPresetGain,
    kPresetMix,
    kPresetRandomGain,
    kPresetLeftRight,
    kPresetBackFront,
    kPresetSpread,
    kPresetNumGrains,
    kPresetEnvelope,
    kPresetRandomPosition,
    kPresetRandomPitch,
    kPresetDuration,
    kPresetRandomDuration,
    kPresetDelay,
    kPresetDensity,
    kPresetPitch,
    kPresetRandomDelay,
    kPresetSpeakersLayout,
    kPresetSourcesLayout,
    kPresetHold,
    kPresetPitchMode,
    kPresetRandomPitchMode,
    kNuvoletNumPresetValues
};

// The slots of the agitation assignments in both records, in their stored order
// (the old records' 16, then Motion's and Forward's).
enum NuvoletAgitationId : int
{
    kIdMix,
    kIdGain,
    kIdRandomGain,
    kIdSpread,
    kIdNumberOfGrains,
    kIdGrainEnvelope,
    kIdLeftRight,
    kIdBackFront,
    kIdRandomPosition,
    kIdRandomPitch,
    kIdDuration,
    kIdRandomDuration,
    kIdDelay,
    kIdRandomDelay,
    kIdDensity,
    kIdPitch,
    kIdMotion,
    kIdForward,
    kNuvoletNumAgitationIds
};

// The records are written once with spare areas of a given size (the size does
// not move a field before the area), and the areas are then sized so that the
// fields after them stay where stored files have them.
template <size_t spareForValues, size_t spareForAgitationIds>
struct NuvoletPresetFields
{
    int32_t state; // 0 plain, 1 stored by the user, 2 factory, 3 continuous random
    float values[kNuvoletNumPresetValues]; // by NuvoletPresetValue
    float interSpeed;
    float agitationAmpl[4];
    float agitationSpeed[4];
    float agitation;
    float motion;
    float forwardBackward;
    uint8_t spareValues[spareForValues];
    float agitationIds[kNuvoletNumAgitationIds]; // by NuvoletAgitationId
    uint8_t spareAgitationIds[spareForAgitationIds];
    SyncControl sync[kNuvoletNumSyncRecords];
};

// The sizes of a record's two spare areas: what lies between the end of the
// fields before each and the fixed place of the field after it.
template <template <size_t, size_t> class Fields, size_t agitationIdsAt, size_t nextAt>
struct NuvoletSpareAreas
{
    using Probe = Fields<1, 1>;
    static constexpr size_t values = agitationIdsAt - offsetof (Probe, spareValues);
    static constexpr size_t agitationIds = nextAt - agitationIdsAt - sizeof (Probe::agitationIds);
    static_assert (offsetof (Probe, spareValues) < agitationIdsAt &&
                       agitationIdsAt + sizeof (Probe::agitationIds) < nextAt,
                   "room left in the spare areas");
};

using NuvoletPresetSpares = NuvoletSpareAreas<NuvoletPresetFields, kPresetAgitationIdsAt, kPresetSyncAt>;
struct NuvoletPreset : NuvoletPresetFields<NuvoletPresetSpares::values, NuvoletPresetSpares::agitationIds>
{
};

template <size_t spareForValues, size_t spareForAgitationIds>
struct NuvoletProgramFields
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
    float motion;
    float forwardBackward;
    uint8_t spareValues[spareForValues];
    float agitationIds[kNuvoletNumAgitationIds]; // by NuvoletAgitationId
    uint8_t spareAgitationIds[spareForAgitationIds];
    int32_t slots[8]; // preset 0..15, or -1 for an empty slot
    SyncControl sync[kNuvoletNumSyncRecords];
    NuvoletPreset presets[kNuvoletNumPresets];
    char name[24]; // UTF-8, NUL-terminated
    int32_t editorWidth;
    int32_t editorHeight;
};

using NuvoletProgramSpares = NuvoletSpareAreas<NuvoletProgramFields, kProgramAgitationIdsAt, kProgramSlotsAt>;
struct NuvoletProgram : NuvoletProgramFields<NuvoletProgramSpares::values, NuvoletProgramSpares::agitationIds>
{
    // The program defaults: every byte zero first, so padding and spare areas
    // are deterministic; the presets are left zero for the processor to fill.
    NuvoletProgram();

    // Host order in memory and in states: nothing to swap.
    void SwapToHost() {}
    void SwapToBig() {}
};

static_assert (sizeof (NuvoletPreset) == 1284, "NuvoletPreset is stored in state chunks");
static_assert (offsetof (NuvoletPreset, values) == 4 && offsetof (NuvoletPreset, interSpeed) == 88, "layout");
static_assert (offsetof (NuvoletPreset, agitationAmpl) == 92 && offsetof (NuvoletPreset, agitationSpeed) == 108,
               "layout");
static_assert (offsetof (NuvoletPreset, agitation) == 124 && offsetof (NuvoletPreset, motion) == 128, "layout");
static_assert (offsetof (NuvoletPreset, forwardBackward) == 132, "layout");
static_assert (offsetof (NuvoletPreset, agitationIds) == 184, "layout");
static_assert (offsetof (NuvoletPreset, sync) == 312, "layout");
static_assert (std::is_trivially_copyable<NuvoletPreset>::value, "copied as bytes");

static_assert (sizeof (NuvoletProgram) == 21896, "NuvoletProgram is stored in state chunks");
static_assert (offsetof (NuvoletProgram, interSpeed) == 4 && offsetof (NuvoletProgram, gain) == 8, "layout");
static_assert (offsetof (NuvoletProgram, randomDelay) == 68 && offsetof (NuvoletProgram, speakersLayout) == 72,
               "layout");
static_assert (offsetof (NuvoletProgram, randomPitchMode) == 88 && offsetof (NuvoletProgram, loadSpeed) == 92,
               "layout");
static_assert (offsetof (NuvoletProgram, agitationAmpl) == 96 && offsetof (NuvoletProgram, agitationSpeed) == 112,
               "layout");
static_assert (offsetof (NuvoletProgram, agitation) == 128 && offsetof (NuvoletProgram, forwardBackward) == 136,
               "layout");
static_assert (offsetof (NuvoletProgram, agitationIds) == 188 && offsetof (NuvoletProgram, slots) == 316, "layout");
static_assert (offsetof (NuvoletProgram, sync) == 348 && offsetof (NuvoletProgram, presets) == 1320, "layout");
static_assert (offsetof (NuvoletProgram, name) == 21864 && offsetof (NuvoletProgram, editorWidth) == 21888, "layout");
static_assert (offsetof (NuvoletProgram, editorHeight) == 21892, "layout");
static_assert (std::is_trivially_copyable<NuvoletProgram>::value, "copied as bytes");

// The float of parameter i in a record (its row's place, NuvoletRows.h), null
// where the record holds none (Preset everywhere; Load speed, a byte of its own
// in a program; Super slider in a preset).
float* ProgramFloat (NuvoletProgram& p, int i);
const float* ProgramFloat (const NuvoletProgram& p, int i);
float* PresetFloat (NuvoletPreset& p, int i);
const float* PresetFloat (const NuvoletPreset& p, int i);
} // namespace olv
