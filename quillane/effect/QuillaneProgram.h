#pragma once

#include "framework/SyncControl.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
constexpr int kQuillaneNumParameters = 38;
constexpr int kQuillaneNumPresets = 16;
constexpr int kQuillaneNumAgitTargets = 8; // the assignment parameters

// One preset: the values a recall glides to. Stored in state chunks and preset
// texts, so the layout is fixed; all floats are normalised parameter values.
struct QuillanePreset
{
    int32_t state; // 0 empty, 1 stored, 2 factory, 3 random walk pending
    float bands, gain, mix, speed, freqScale, freqShift;
    float lockScale, lockShift, musicScale;
    float purity, grain, threshold;
    uint8_t reserved52[4];
    float mode, interSpeed;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3]; // generators 2 to 4
    float agitSpeed[3]; // generators 2 to 4
    uint8_t reserved100[40];
    float agitTargets[kQuillaneNumAgitTargets];
    uint8_t reserved172[64];
    SyncControl sync[kQuillaneNumParameters];
    uint8_t reserved692[312];
};

static_assert (sizeof (QuillanePreset) == 1004, "QuillanePreset is stored in state chunks");
static_assert (std::is_trivially_copyable<QuillanePreset>::value, "copied as bytes");
static_assert (offsetof (QuillanePreset, bands) == 4 && offsetof (QuillanePreset, threshold) == 48, "layout");
static_assert (offsetof (QuillanePreset, mode) == 56 && offsetof (QuillanePreset, interSpeed) == 60, "layout");
static_assert (offsetof (QuillanePreset, agitation) == 72 && offsetof (QuillanePreset, agitAmpl) == 76, "layout");
static_assert (offsetof (QuillanePreset, agitSpeed) == 88 && offsetof (QuillanePreset, agitTargets) == 140, "layout");
static_assert (offsetof (QuillanePreset, sync) == 236 && offsetof (QuillanePreset, reserved692) == 692, "layout");

// The one program: every parameter value, the tempo-sync table, the super-slider
// slots, sixteen presets, the name and the editor size.
struct QuillaneProgram
{
    int32_t constant; // always 1; never byte-swapped
    float superSlider, interSpeed, bands, mix, gain, speed;
    uint8_t loadSpeed;
    uint8_t reserved29[3];
    float quillane, freqScale, freqShift, lockScale, lockShift, musicScale;
    float purity, grain, threshold;
    uint8_t reserved68[4];
    float mode;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3]; // generators 2 to 4
    float agitSpeed[3]; // generators 2 to 4
    uint8_t reserved112[40];
    float agitTargets[kQuillaneNumAgitTargets];
    uint8_t reserved184[64];
    int32_t superSlots[8]; // preset per slot, -1 empty
    SyncControl sync[kQuillaneNumParameters];
    uint8_t reserved736[312];
    QuillanePreset presets[kQuillaneNumPresets];
    char name[24]; // UTF-8, NUL-terminated
    int32_t editorWidth, editorHeight;

    // Every multi-byte numeric field from host order to big-endian.
    void SwapToBig();
    // The reverse, unless the editor width already reads 1 to 9999 (host order).
    void SwapToHost();
    bool isInHostOrder() const { return editorWidth >= 1 && editorWidth <= 9999; }
    // Format 102 had one agitation generator: clears generators 2 to 4.
    void MigrateFrom102();
    // Makes a record from outside safe to use: every value finite and in [0, 1] (a
    // non-finite one takes the default, in a preset its factory row's), every preset
    // state, slot and sync record in range, the name valid UTF-8 and terminated.
    void Repair();
};

static_assert (sizeof (QuillaneProgram) == 17144, "QuillaneProgram is stored in state chunks");
static_assert (std::is_trivially_copyable<QuillaneProgram>::value, "copied as bytes");
static_assert (offsetof (QuillaneProgram, superSlider) == 4 && offsetof (QuillaneProgram, speed) == 24, "layout");
static_assert (offsetof (QuillaneProgram, loadSpeed) == 28 && offsetof (QuillaneProgram, quillane) == 32, "layout");
static_assert (offsetof (QuillaneProgram, threshold) == 64 && offsetof (QuillaneProgram, mode) == 72, "layout");
static_assert (offsetof (QuillaneProgram, agitation) == 84 && offsetof (QuillaneProgram, agitAmpl) == 88, "layout");
static_assert (offsetof (QuillaneProgram, agitSpeed) == 100 && offsetof (QuillaneProgram, agitTargets) == 152,
               "layout");
static_assert (offsetof (QuillaneProgram, superSlots) == 248 && offsetof (QuillaneProgram, sync) == 280, "layout");
static_assert (offsetof (QuillaneProgram, presets) == 1048 && offsetof (QuillaneProgram, name) == 17112, "layout");
static_assert (offsetof (QuillaneProgram, editorWidth) == 17136 && offsetof (QuillaneProgram, editorHeight) == 17140,
               "layout");

// The continuous values setAllParameter applies (kQuillaneGlideOrder), before
// the assignments.
constexpr int kQuillaneNumContinuousGlideValues = 22;

// A whole program at its defaults: factory presets with state 0, "Init Quillane".
void InitProgram (QuillaneProgram& program);
} // namespace olv
