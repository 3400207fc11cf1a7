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

// Where a preset's stored groups start. The record is in state chunks and
// preset texts, so each group keeps its place and the record its size; the
// spare bytes after a group are what a new field of the group takes (the field,
// and its group's end moved on by its size).
namespace QuillanePresetLayout
{
constexpr size_t soundEnd = 52; // after threshold
constexpr size_t mode = 56;
constexpr size_t agitationEnd = 100; // after agitSpeed
constexpr size_t agitTargets = 140;
constexpr size_t sync = 236;
constexpr size_t size = 1004;
} // namespace QuillanePresetLayout

// One preset: the values a recall glides to. All floats are normalised
// parameter values.
struct QuillanePreset
{
    int32_t state; // 0 empty, 1 stored, 2 factory, 3 random walk pending
    float bands, gain, mix, speed, freqScale, freqShift;
    float lockScale, lockShift, musicScale;
    float purity, grain, threshold;
    uint8_t soundSpare[QuillanePresetLayout::mode - QuillanePresetLayout::soundEnd];
    float mode, interSpeed;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3]; // generators 2 to 4
    float agitSpeed[3]; // generators 2 to 4
    uint8_t agitationSpare[QuillanePresetLayout::agitTargets - QuillanePresetLayout::agitationEnd];
    float agitTargets[kQuillaneNumAgitTargets];
    uint8_t assignmentSpare[QuillanePresetLayout::sync - QuillanePresetLayout::agitTargets -
                            sizeof (float) * kQuillaneNumAgitTargets];
    SyncControl sync[kQuillaneNumParameters];
    uint8_t syncSpare[QuillanePresetLayout::size - QuillanePresetLayout::sync -
                      sizeof (SyncControl) * kQuillaneNumParameters];
};

static_assert (sizeof (QuillanePreset) == QuillanePresetLayout::size, "QuillanePreset is stored in state chunks");
static_assert (std::is_trivially_copyable<QuillanePreset>::value, "copied as bytes");
static_assert (offsetof (QuillanePreset, bands) == 4 && offsetof (QuillanePreset, threshold) == 48, "layout");
static_assert (offsetof (QuillanePreset, mode) == QuillanePresetLayout::mode &&
                   offsetof (QuillanePreset, interSpeed) == 60,
               "layout");
static_assert (offsetof (QuillanePreset, agitation) == 72 && offsetof (QuillanePreset, agitAmpl) == 76, "layout");
static_assert (offsetof (QuillanePreset, agitSpeed) == 88 &&
                   offsetof (QuillanePreset, agitTargets) == QuillanePresetLayout::agitTargets,
               "layout");
static_assert (offsetof (QuillanePreset, sync) == QuillanePresetLayout::sync, "layout");

// Where the program's stored groups start, as for a preset.
namespace QuillaneProgramLayout
{
constexpr size_t loadSpeed = 28; // one byte
constexpr size_t quillane = 32;
constexpr size_t soundEnd = 68; // after threshold
constexpr size_t mode = 72;
constexpr size_t agitationEnd = 112; // after agitSpeed
constexpr size_t agitTargets = 152;
constexpr size_t superSlots = 248;
constexpr size_t sync = 280;
constexpr size_t presets = 1048;
constexpr size_t size = 17144;
} // namespace QuillaneProgramLayout

// The one program: every parameter value, the tempo-sync table, the super-slider
// slots, sixteen presets, the name and the editor size.
struct QuillaneProgram
{
    int32_t constant; // always 1; never byte-swapped
    float superSlider, interSpeed, bands, mix, gain, speed;
    uint8_t loadSpeed;
    uint8_t loadSpeedPadding[QuillaneProgramLayout::quillane - QuillaneProgramLayout::loadSpeed - 1];
    float quillane, freqScale, freqShift, lockScale, lockShift, musicScale;
    float purity, grain, threshold;
    uint8_t soundSpare[QuillaneProgramLayout::mode - QuillaneProgramLayout::soundEnd];
    float mode;
    float agitAmpl1, agitSpeed1, agitation;
    float agitAmpl[3]; // generators 2 to 4
    float agitSpeed[3]; // generators 2 to 4
    uint8_t agitationSpare[QuillaneProgramLayout::agitTargets - QuillaneProgramLayout::agitationEnd];
    float agitTargets[kQuillaneNumAgitTargets];
    uint8_t assignmentSpare[QuillaneProgramLayout::superSlots - QuillaneProgramLayout::agitTargets -
                            sizeof (float) * kQuillaneNumAgitTargets];
    int32_t superSlots[8]; // preset per slot, -1 empty
    SyncControl sync[kQuillaneNumParameters];
    uint8_t syncSpare[QuillaneProgramLayout::presets - QuillaneProgramLayout::sync -
                      sizeof (SyncControl) * kQuillaneNumParameters];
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

static_assert (sizeof (QuillaneProgram) == QuillaneProgramLayout::size, "QuillaneProgram is stored in state chunks");
static_assert (std::is_trivially_copyable<QuillaneProgram>::value, "copied as bytes");
static_assert (offsetof (QuillaneProgram, superSlider) == 4 && offsetof (QuillaneProgram, speed) == 24, "layout");
static_assert (offsetof (QuillaneProgram, loadSpeed) == QuillaneProgramLayout::loadSpeed &&
                   offsetof (QuillaneProgram, quillane) == QuillaneProgramLayout::quillane,
               "layout");
static_assert (offsetof (QuillaneProgram, threshold) == 64 &&
                   offsetof (QuillaneProgram, mode) == QuillaneProgramLayout::mode,
               "layout");
static_assert (offsetof (QuillaneProgram, agitation) == 84 && offsetof (QuillaneProgram, agitAmpl) == 88, "layout");
static_assert (offsetof (QuillaneProgram, agitSpeed) == 100 &&
                   offsetof (QuillaneProgram, agitTargets) == QuillaneProgramLayout::agitTargets,
               "layout");
static_assert (offsetof (QuillaneProgram, superSlots) == QuillaneProgramLayout::superSlots &&
                   offsetof (QuillaneProgram, sync) == QuillaneProgramLayout::sync,
               "layout");
static_assert (offsetof (QuillaneProgram, presets) == QuillaneProgramLayout::presets &&
                   offsetof (QuillaneProgram, name) == 17112,
               "layout");
static_assert (offsetof (QuillaneProgram, editorWidth) == 17136 && offsetof (QuillaneProgram, editorHeight) == 17140,
               "layout");

// A whole program at its defaults: factory presets with state 0, "Init Quillane".
void InitProgram (QuillaneProgram& program);
} // namespace olv
