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

constexpr int kTambrelNumParameters = 37;
constexpr int kTambrelNumPresets = 16;
constexpr int kTambrelNumPrograms = 5;
constexpr int kTambrelNumSoundValues = 11; // First, Last, Nr, Amp, Del, Random, Rate, Feedback, Stereo, Gain, Mix
constexpr int kTambrelNumAgitationIds = 11; // parameters 20 to 30

// Order of the sound values in a preset (and of the first values of a glide).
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
    kSoundMix
};
static_assert (kSoundMix + 1 == kTambrelNumSoundValues, "one name per sound value");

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
    uint8_t reserved1[40];
    float agitationIds[kTambrelNumAgitationIds];
    uint8_t reserved2[64];
    SyncControl sync[kTambrelNumParameters];
    uint8_t reserved3[324];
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
    uint8_t reserved1[40];
    float agitationIds[kTambrelNumAgitationIds];
    uint8_t reserved2[64];
    int32_t slots[8];
    SyncControl sync[kTambrelNumParameters];
    uint8_t reserved3[324];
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

static_assert (sizeof (TambrelPreset) == 1004, "TambrelPreset is stored in state chunks");
static_assert (offsetof (TambrelPreset, sound) == 4 && offsetof (TambrelPreset, interSpeed) == 48, "layout");
static_assert (offsetof (TambrelPreset, agitationAmpl1) == 52 && offsetof (TambrelPreset, agitation) == 60, "layout");
static_assert (offsetof (TambrelPreset, agitationAmpl) == 64 && offsetof (TambrelPreset, agitationSpeed) == 76,
               "layout");
static_assert (offsetof (TambrelPreset, reserved1) == 88 && offsetof (TambrelPreset, agitationIds) == 128, "layout");
static_assert (offsetof (TambrelPreset, reserved2) == 172 && offsetof (TambrelPreset, sync) == 236, "layout");
static_assert (offsetof (TambrelPreset, reserved3) == 680, "layout");
static_assert (std::is_trivially_copyable<TambrelPreset>::value, "copied as bytes");

static_assert (sizeof (TambrelProgram) == 17148, "TambrelProgram is stored in state chunks");
static_assert (offsetof (TambrelProgram, center) == 4 && offsetof (TambrelProgram, gain) == 48, "layout");
static_assert (offsetof (TambrelProgram, superSlider) == 52 && offsetof (TambrelProgram, interSpeed) == 56, "layout");
static_assert (offsetof (TambrelProgram, loadSpeed) == 60 && offsetof (TambrelProgram, mix) == 64, "layout");
static_assert (offsetof (TambrelProgram, agitationAmpl1) == 68 && offsetof (TambrelProgram, agitation) == 76, "layout");
static_assert (offsetof (TambrelProgram, agitationAmpl) == 80 && offsetof (TambrelProgram, agitationSpeed) == 92,
               "layout");
static_assert (offsetof (TambrelProgram, reserved1) == 104 && offsetof (TambrelProgram, agitationIds) == 144, "layout");
static_assert (offsetof (TambrelProgram, reserved2) == 188 && offsetof (TambrelProgram, slots) == 252, "layout");
static_assert (offsetof (TambrelProgram, sync) == 284 && offsetof (TambrelProgram, reserved3) == 728, "layout");
static_assert (offsetof (TambrelProgram, presets) == 1052 && offsetof (TambrelProgram, name) == 17116, "layout");
static_assert (offsetof (TambrelProgram, editorWidth) == 17140 && offsetof (TambrelProgram, editorHeight) == 17144,
               "layout");
static_assert (std::is_trivially_copyable<TambrelProgram>::value, "copied as bytes");

// Every record of table {not enabled, off, count 1, note 4}, then enabled for the
// parameters that follow the tempo (the rows in kTempoSynced: InterSpeed, First,
// Range and the four agitation speeds).
void InitTambrelSyncTable (SyncControl* table);
bool IsTambrelSyncParameter (int index);
} // namespace olv
