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

constexpr int kNuvoletNumParameters = 54;
constexpr int kNuvoletNumPresets = 16;
constexpr int kNuvoletNumPrograms = 5;
constexpr int kNuvoletNumPresetValues = 21;
constexpr int kNuvoletNumAgitationIds = 18;
constexpr int kNuvoletNumSyncRecords = 81; // records 54 to 80 are unused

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
};
static_assert (kPresetRandomPitchMode + 1 == kNuvoletNumPresetValues, "one slot per preset value");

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
};
static_assert (kIdForward + 1 == kNuvoletNumAgitationIds, "one slot per agitation assignment");

struct NuvoletPreset
{
    int32_t state; // 0 plain, 1 stored by the user, 2 factory, 3 continuous random
    float values[kNuvoletNumPresetValues]; // by NuvoletPresetValue
    float interSpeed;
    float agitationAmpl[4];
    float agitationSpeed[4];
    float agitation;
    float motion;
    float forwardBackward;
    uint8_t reserved1[48];
    float agitationIds[kNuvoletNumAgitationIds]; // by NuvoletAgitationId
    uint8_t reserved2[56];
    SyncControl sync[kNuvoletNumSyncRecords];
};

struct NuvoletProgram
{
    // The program defaults: every byte zero first, so padding and reserved areas
    // are deterministic; the presets are left zero for the processor to fill.
    NuvoletProgram();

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
    uint8_t reserved1[48];
    float agitationIds[kNuvoletNumAgitationIds];
    uint8_t reserved2[56];
    int32_t slots[8]; // preset 0..15, or -1 for an empty slot
    SyncControl sync[kNuvoletNumSyncRecords];
    NuvoletPreset presets[kNuvoletNumPresets];
    char name[24]; // UTF-8, NUL-terminated
    int32_t editorWidth;
    int32_t editorHeight;

    // Host order in memory and in states: nothing to swap.
    void SwapToHost() {}
    void SwapToBig() {}
};

static_assert (sizeof (NuvoletPreset) == 1284, "NuvoletPreset is stored in state chunks");
static_assert (offsetof (NuvoletPreset, values) == 4 && offsetof (NuvoletPreset, interSpeed) == 88, "layout");
static_assert (offsetof (NuvoletPreset, agitationAmpl) == 92 && offsetof (NuvoletPreset, agitationSpeed) == 108,
               "layout");
static_assert (offsetof (NuvoletPreset, agitation) == 124 && offsetof (NuvoletPreset, motion) == 128, "layout");
static_assert (offsetof (NuvoletPreset, forwardBackward) == 132 && offsetof (NuvoletPreset, reserved1) == 136,
               "layout");
static_assert (offsetof (NuvoletPreset, agitationIds) == 184 && offsetof (NuvoletPreset, reserved2) == 256, "layout");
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
static_assert (offsetof (NuvoletProgram, reserved1) == 140 && offsetof (NuvoletProgram, agitationIds) == 188, "layout");
static_assert (offsetof (NuvoletProgram, reserved2) == 260 && offsetof (NuvoletProgram, slots) == 316, "layout");
static_assert (offsetof (NuvoletProgram, sync) == 348 && offsetof (NuvoletProgram, presets) == 1320, "layout");
static_assert (offsetof (NuvoletProgram, name) == 21864 && offsetof (NuvoletProgram, editorWidth) == 21888, "layout");
static_assert (offsetof (NuvoletProgram, editorHeight) == 21892, "layout");
static_assert (std::is_trivially_copyable<NuvoletProgram>::value, "copied as bytes");

// Where each parameter lives in the records, from its row (NuvoletRows.h): byte
// offsets of its float, -1 where the record holds none (Preset everywhere;
// Load speed, a byte of its own in a program; Super slider in a preset).
int NuvoletProgramOffset (int parameter);
int NuvoletPresetOffset (int parameter);
// The float of parameter i in a record, null where the record holds none.
float* ProgramFloat (NuvoletProgram& p, int i);
const float* ProgramFloat (const NuvoletProgram& p, int i);
float* PresetFloat (NuvoletPreset& p, int i);
const float* PresetFloat (const NuvoletPreset& p, int i);
// Index in agitationIds (NuvoletAgitationId) of an agitation assignment
// parameter (Mix Agit to Random Pitch Agit, Motion Agit, Forward Agit), else -1.
int NuvoletAgitationIdSlot (int parameter);
} // namespace olv
