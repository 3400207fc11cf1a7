#pragma once

#include "framework/SyncControl.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// Tambrel's program and preset records. They are copied whole into state chunks
// (big-endian there, host order in memory) and into the preset text, so their
// layouts are fixed: the static_asserts below make a change fail the build.

constexpr int kTambrelNumParameters = 37; // one sync record per parameter in each record
constexpr int kTambrelNumPresets = 16;
constexpr int kTambrelNumPrograms = 5;
constexpr int kTambrelNumAgitationIds = 11; // one per assignment row (Tambrel::parameterRows)

// The elements of a preset's sound array: the values that were there first, in
// the order of the first values of a glide. A value added later has a field of
// its own in a reserved area: the array's place is fixed.
enum TambrelSound
{
    kSoundFirst,
    kSoundLast,
    kSoundNr,
    kSoundAmpDist,
    kSoundDelDist,
    kSoundRandom,
    kSoundRate,
    kSoundFeedback,
    kSoundStereo,
    kSoundGain,
    kSoundMix,
    kTambrelNumSoundValues
};

// The byte offset of every field of the records. The fields after the sound
// values and before the assignments fill from the front of their reserved area;
// each reserved area takes the bytes left up to the next fixed place, so a new
// value there is its field, its offset and the area's new start.
namespace TambrelPresetAt
{
constexpr size_t state = 0, sound = 4, interSpeed = 48, agitationAmpl1 = 52, agitationSpeed1 = 56, agitation = 60,
                 agitationAmpl = 64, agitationSpeed = 76;
constexpr size_t reserved1 = agitationSpeed + 3 * sizeof (float);
constexpr size_t agitationIds = 128;
constexpr size_t reserved2 = agitationIds + kTambrelNumAgitationIds * sizeof (float);
constexpr size_t sync = 236;
constexpr size_t reserved3 = sync + kTambrelNumParameters * sizeof (SyncControl);
constexpr size_t end = 1004;
} // namespace TambrelPresetAt

namespace TambrelProgramAt
{
constexpr size_t marker = 0, center = 4, gain = 48, superSlider = 52, interSpeed = 56, loadSpeed = 60, mix = 64,
                 agitationAmpl1 = 68, agitation = 76, agitationAmpl = 80, agitationSpeed = 92;
constexpr size_t reserved1 = agitationSpeed + 3 * sizeof (float);
constexpr size_t agitationIds = 144;
constexpr size_t reserved2 = agitationIds + kTambrelNumAgitationIds * sizeof (float);
constexpr size_t slots = 252, sync = 284;
constexpr size_t reserved3 = sync + kTambrelNumParameters * sizeof (SyncControl);
constexpr size_t presets = 1052, name = 17116, editorWidth = 17140, editorHeight = 17144, end = 17148;
} // namespace TambrelProgramAt

struct TambrelPreset
{
    int32_t state; // 2 factory, 1 user, 3 continuous random, 0 stopped
    float sound[kTambrelNumSoundValues];
    float interSpeed;
    float agitationAmpl1;
    float agitationSpeed1;
    float agitation; // master agitation value
    float agitationAmpl[3]; // generators 2 to 4
    float agitationSpeed[3];
    uint8_t reserved1[TambrelPresetAt::agitationIds - TambrelPresetAt::reserved1];
    float agitationIds[kTambrelNumAgitationIds];
    uint8_t reserved2[TambrelPresetAt::sync - TambrelPresetAt::reserved2];
    SyncControl sync[kTambrelNumParameters];
    uint8_t reserved3[TambrelPresetAt::end - TambrelPresetAt::reserved3];
};

struct TambrelProgram
{
    // Marker 1, the sound values of factory row 0 at 44.1 kHz, empty agitation,
    // slots 0 to 7, sync enabled for the parameters that follow the tempo, "Init
    // Delay", no editor size; every padding and reserved byte zero. Presets all zero: the
    // processor fills them.
    TambrelProgram();

    int32_t marker;
    float center, width, first, last, nr, ampDist, delDist, random, rate, feedback, stereo, gain;
    float superSlider;
    float interSpeed;
    uint8_t loadSpeed;
    uint8_t pad[3];
    float mix;
    float agitationAmpl1;
    float agitationSpeed1;
    float agitation;
    float agitationAmpl[3];
    float agitationSpeed[3];
    uint8_t reserved1[TambrelProgramAt::agitationIds - TambrelProgramAt::reserved1];
    float agitationIds[kTambrelNumAgitationIds];
    uint8_t reserved2[TambrelProgramAt::slots - TambrelProgramAt::reserved2];
    int32_t slots[8];
    SyncControl sync[kTambrelNumParameters];
    uint8_t reserved3[TambrelProgramAt::presets - TambrelProgramAt::reserved3];
    TambrelPreset presets[kTambrelNumPresets];
    char name[24];
    int32_t editorWidth;
    int32_t editorHeight;

    // Byte-swaps every multi-byte numeric field, here and in the presets: the
    // floats where the parameter rows place them (Tambrel::parameterRows).
    void SwapToBig();
    // The same back, unless the editor width reads 1 to 9999 (host order already).
    void SwapToHost();
    // A record from outside: every normalised value finite and within 0..1 (a
    // non-finite one takes a new program's value), slots outside -1..15 become -1,
    // state words outside 0..3 become 1 (user values), the name is terminated.
    void Sanitise();
    // A version-102 record knows no agitation generators 2 to 4.
    void MigrateFrom102();
};

// The records sit at the offsets above; the sizes are the stored ones.
static_assert (sizeof (TambrelPreset) == TambrelPresetAt::end && TambrelPresetAt::end == 1004,
               "TambrelPreset is stored in state chunks");
static_assert (offsetof (TambrelPreset, state) == TambrelPresetAt::state, "layout");
static_assert (offsetof (TambrelPreset, sound) == TambrelPresetAt::sound, "layout");
static_assert (offsetof (TambrelPreset, interSpeed) == TambrelPresetAt::interSpeed, "layout");
static_assert (offsetof (TambrelPreset, agitationAmpl1) == TambrelPresetAt::agitationAmpl1, "layout");
static_assert (offsetof (TambrelPreset, agitationSpeed1) == TambrelPresetAt::agitationSpeed1, "layout");
static_assert (offsetof (TambrelPreset, agitation) == TambrelPresetAt::agitation, "layout");
static_assert (offsetof (TambrelPreset, agitationAmpl) == TambrelPresetAt::agitationAmpl, "layout");
static_assert (offsetof (TambrelPreset, agitationSpeed) == TambrelPresetAt::agitationSpeed, "layout");
static_assert (offsetof (TambrelPreset, reserved1) == TambrelPresetAt::reserved1, "layout");
static_assert (offsetof (TambrelPreset, agitationIds) == TambrelPresetAt::agitationIds, "layout");
static_assert (offsetof (TambrelPreset, reserved2) == TambrelPresetAt::reserved2, "layout");
static_assert (offsetof (TambrelPreset, sync) == TambrelPresetAt::sync, "layout");
static_assert (offsetof (TambrelPreset, reserved3) == TambrelPresetAt::reserved3, "layout");
static_assert (std::is_trivially_copyable<TambrelPreset>::value, "copied as bytes");

static_assert (sizeof (TambrelProgram) == TambrelProgramAt::end && TambrelProgramAt::end == 17148,
               "TambrelProgram is stored in state chunks");
static_assert (offsetof (TambrelProgram, marker) == TambrelProgramAt::marker, "layout");
static_assert (offsetof (TambrelProgram, center) == TambrelProgramAt::center, "layout");
static_assert (offsetof (TambrelProgram, gain) == TambrelProgramAt::gain, "layout");
static_assert (offsetof (TambrelProgram, superSlider) == TambrelProgramAt::superSlider, "layout");
static_assert (offsetof (TambrelProgram, interSpeed) == TambrelProgramAt::interSpeed, "layout");
static_assert (offsetof (TambrelProgram, loadSpeed) == TambrelProgramAt::loadSpeed, "layout");
static_assert (offsetof (TambrelProgram, mix) == TambrelProgramAt::mix, "layout");
static_assert (offsetof (TambrelProgram, agitationAmpl1) == TambrelProgramAt::agitationAmpl1, "layout");
static_assert (offsetof (TambrelProgram, agitation) == TambrelProgramAt::agitation, "layout");
static_assert (offsetof (TambrelProgram, agitationAmpl) == TambrelProgramAt::agitationAmpl, "layout");
static_assert (offsetof (TambrelProgram, agitationSpeed) == TambrelProgramAt::agitationSpeed, "layout");
static_assert (offsetof (TambrelProgram, reserved1) == TambrelProgramAt::reserved1, "layout");
static_assert (offsetof (TambrelProgram, agitationIds) == TambrelProgramAt::agitationIds, "layout");
static_assert (offsetof (TambrelProgram, reserved2) == TambrelProgramAt::reserved2, "layout");
static_assert (offsetof (TambrelProgram, slots) == TambrelProgramAt::slots, "layout");
static_assert (offsetof (TambrelProgram, sync) == TambrelProgramAt::sync, "layout");
static_assert (offsetof (TambrelProgram, reserved3) == TambrelProgramAt::reserved3, "layout");
static_assert (offsetof (TambrelProgram, presets) == TambrelProgramAt::presets, "layout");
static_assert (offsetof (TambrelProgram, name) == TambrelProgramAt::name, "layout");
static_assert (offsetof (TambrelProgram, editorWidth) == TambrelProgramAt::editorWidth, "layout");
static_assert (offsetof (TambrelProgram, editorHeight) == TambrelProgramAt::editorHeight, "layout");
static_assert (std::is_trivially_copyable<TambrelProgram>::value, "copied as bytes");

// Every record of table {not enabled, off, count 1, note 4}, then enabled for the
// parameters that follow the tempo (the rows in kTempoSynced: InterSpeed, First,
// Range and the four agitation speeds).
void InitTambrelSyncTable (SyncControl* table);
} // namespace olv
