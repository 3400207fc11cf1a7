/*
 * Fills a program record with defaults, repairs one from outside and turns it between host and
 * big-endian order. The float fields are found by walking the parameter table, while integers,
 * slots and sync records are handled by name. Repair judges values as numbers, so the record must
 * be in host order first. Its fallbacks come from a record made by InitProgram, so a change to the
 * defaults also changes what a damaged value becomes.
 */
#include "quillane/effect/QuillaneProgram.h"

#include "framework/PresetText.h"
#include "framework/StateByteOrder.h"
#include "framework/TempoSync.h"
#include "framework/TextHelpers.h"
#include "framework/Version102Repair.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/QuillaneFactoryPresets.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
using StateByteOrder::swapLong;

void swapInt (int32_t& v)
{
    // The casts keep the bit pattern: 1 becomes 0x01000000, and -1 is unchanged.
    v = (int32_t) swapLong ((uint32_t) v);
}

// Every row's float in a program, or in a preset: each is stored big-endian.
template <typename F>
void forEachProgramFloat (QuillaneProgram& record, F&& f)
{
    // A row without a float here gives null and is skipped. The one-byte loadSpeed is not a float,
    // so Repair treats it separately.
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (float* v = kQuillaneTable.programFloat (record, i))
            f (*v, i);
}

template <typename F>
void forEachPresetFloat (QuillanePreset& record, F&& f)
{
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (float* v = kQuillaneTable.presetFloat (record, i))
            f (*v, i);
}

// The unused index lets this serve as the callback of both walks.
void swapFloat (float& v, int)
{
    v = StateByteOrder::swapFloat (v);
}

// Each value finite and in [0, 1]; a non-finite one takes the fallback's.
float repaired (float v, float fallback)
{
    // -0.2 becomes 0 and 1.7 becomes 1. The finite test comes first because std::clamp would hand
    // a NaN back.
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : fallback;
}

void repairSync (SyncControl* sync)
{
    for (int i = 0; i < kQuillaneNumParameters; ++i)
        sync[i] = RepairSyncControl (sync[i]);
}

constexpr AgitationGenerators102 kGenerators102 { QuillaneParameterIndexes::pAgitSpeed1,
                                                  QuillaneParameterIndexes::pAgitAmpl2,
                                                  QuillaneParameterIndexes::pAgitSpeed2 };

} // namespace

//==============================================================================
// Both directions reverse the same fields; only the conditional framework swaps of
// the slots and sync records differ.
void swapProgram (QuillaneProgram& p, bool toBig)
{
    forEachProgramFloat (p, swapFloat);
    if (toBig)
        StateByteOrder::superConfigToBig (p.superSlots);
    else
        StateByteOrder::superConfigToHost (p.superSlots);

    const auto swapSync = toBig ? StateByteOrder::syncControlToBig : StateByteOrder::syncControlToHost;
    swapSync (p.sync, kQuillaneNumParameters);

    for (auto& preset : p.presets)
    {
        swapInt (preset.state);
        forEachPresetFloat (preset, swapFloat);
        swapSync (preset.sync, kQuillaneNumParameters);
    }

    // The width must be swapped with the rest, since isInHostOrder tells the byte order by it.
    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

void QuillaneProgram::SwapToBig()
{
    // There is no order test here, so a second call would turn the floats back.
    swapProgram (*this, true);
}

void QuillaneProgram::SwapToHost()
{
    // On a little-endian host a width of 900 stored big-endian reads as a negative number, so the
    // record is swapped; once it reads 900 a further call does nothing.
    if (! isInHostOrder())
        swapProgram (*this, false);
}

void QuillaneProgram::MigrateFrom102()
{
    RepairAgitationFrom102 (sync, agitAmpl, agitSpeed, kGenerators102);
    // Each preset has its own generators and sync table, so clearing the program's alone would let
    // a recall bring old values back.
    for (auto& preset : presets)
        RepairAgitationFrom102 (preset.sync, preset.agitAmpl, preset.agitSpeed, kGenerators102);
}

void QuillaneProgram::Repair()
{
    // Its presets hold the factory rows.
    static const QuillaneProgram defaults = []
    {
        // Built once, on the first call, and only read afterwards.
        QuillaneProgram p;
        InitProgram (p);
        return p;
    }();

    constant = 1;
    forEachProgramFloat (*this, [] (float& v, int i) { v = repaired (v, *kQuillaneTable.programFloat (defaults, i)); });
    loadSpeed = loadSpeed != 0 ? 1 : 0;
    for (auto& slot : superSlots)
        slot = (int32_t) RepairSuperSlot (slot);
    repairSync (sync);

    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        QuillanePreset& preset = presets[k];
        // An unknown state becomes 0, empty.
        if (preset.state < 0 || preset.state > 3)
            preset.state = 0;
        // k is captured so that each preset falls back on its own factory row, not on a common
        // default.
        forEachPresetFloat (
            preset, [k] (float& v, int i) { v = repaired (v, *kQuillaneTable.presetFloat (defaults.presets[k], i)); });
        repairSync (preset.sync);
    }

    RepairUtf8Field (name, sizeof (name));
}

//==============================================================================
void InitProgram (QuillaneProgram& program)
{
    // Clears the spare bytes as well, so no stray memory reaches a stored state.
    std::memset (&program, 0, sizeof (program));
    program.constant = 1;
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (float* field = kQuillaneTable.programFloat (program, i))
            *field = kQuillaneTable.row (i)->defaultValue;
    // Must follow the loop, which would otherwise put the row's default back.
    program.speed = ParseRowText ("  3", QuillaneParameterIndexes::pSpeed); // the Speed default, 3 s

    // Slots 0 to 7 take the first eight presets.
    for (int s = 0; s < 8; ++s)
        program.superSlots[s] = s;
    for (auto& record : program.sync)
        record = kInitialSyncControl;
    // Comes after the records are reset, since that copy would overwrite the flag.
    kQuillaneTable.forEachIn (kTempoSynced, [&program] (int i) { program.sync[i].able = 1; });

    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        program.presets[k].state = 0;
        InitPreset (program.presets[k], k);
    }

    // The last byte is left at the zero from memset, which terminates the name.
    std::strncpy (program.name, "Init Quillane", sizeof (program.name) - 1);
}
} // namespace olv
