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
using StateByteOrder::swapFloat;
using StateByteOrder::swapLong;

void swapFloats (float* values, int n)
{
    for (int k = 0; k < n; ++k)
        values[k] = swapFloat (values[k]);
}

void swapInt (int32_t& v)
{
    v = (int32_t) swapLong ((uint32_t) v);
}

// Runs of normalised floats in a record: every one is stored big-endian.
struct FloatRun
{
    size_t offset;
    int count;
};

// 4 to 48, 56 to 96, 140 to 171.
constexpr FloatRun kPresetFloats[] = {
    { offsetof (QuillanePreset, bands), 12 },
    { offsetof (QuillanePreset, mode), 11 },
    { offsetof (QuillanePreset, agitTargets), kQuillaneNumAgitTargets },
};

// 4 to 24, 32 to 64, 72 to 108 and 152 to 183.
constexpr FloatRun kProgramFloats[] = {
    { offsetof (QuillaneProgram, superSlider), 6 },
    { offsetof (QuillaneProgram, quillane), 9 },
    { offsetof (QuillaneProgram, mode), 10 },
    { offsetof (QuillaneProgram, agitTargets), kQuillaneNumAgitTargets },
};

template <typename Record>
float* floatsAt (Record& record, size_t offset)
{
    return reinterpret_cast<float*> (reinterpret_cast<uint8_t*> (&record) + offset);
}

template <typename Record, size_t n>
void swapFloatRuns (Record& record, const FloatRun (&runs)[n])
{
    for (const auto& run : runs)
        swapFloats (floatsAt (record, run.offset), run.count);
}

// Each value finite and in [0, 1]; a non-finite one takes the fallback record's.
template <typename Record, size_t n>
void repairFloatRuns (Record& record, const Record& fallback, const FloatRun (&runs)[n])
{
    for (const auto& run : runs)
    {
        float* v = floatsAt (record, run.offset);
        const float* f = floatsAt (const_cast<Record&> (fallback), run.offset);
        for (int k = 0; k < run.count; ++k)
            v[k] = std::isfinite (v[k]) ? std::clamp (v[k], 0.0f, 1.0f) : f[k];
    }
}

void repairSync (SyncControl* sync)
{
    for (int i = 0; i < kQuillaneNumParameters; ++i)
        sync[i] = RepairSyncControl (sync[i]);
}

constexpr AgitationGenerators102 kGenerators102 { QuillaneStereo::pAgitSpeed1, QuillaneStereo::pAgitAmpl2,
                                                  QuillaneStereo::pAgitSpeed2 };

} // namespace

//==============================================================================
// Both directions reverse the same fields; only the conditional framework swaps of
// the slots and sync records differ.
void swapProgram (QuillaneProgram& p, bool toBig)
{
    swapFloatRuns (p, kProgramFloats);
    if (toBig)
        StateByteOrder::superConfigToBig (p.superSlots);
    else
        StateByteOrder::superConfigToHost (p.superSlots);

    const auto swapSync = toBig ? StateByteOrder::syncControlToBig : StateByteOrder::syncControlToHost;
    swapSync (p.sync, kQuillaneNumParameters);

    for (auto& preset : p.presets)
    {
        swapInt (preset.state);
        swapFloatRuns (preset, kPresetFloats);
        swapSync (preset.sync, kQuillaneNumParameters);
    }

    swapInt (p.editorWidth);
    swapInt (p.editorHeight);
}

void QuillaneProgram::SwapToBig()
{
    swapProgram (*this, true);
}

void QuillaneProgram::SwapToHost()
{
    if (! isInHostOrder())
        swapProgram (*this, false);
}

void QuillaneProgram::MigrateFrom102()
{
    RepairAgitationFrom102 (sync, agitAmpl, agitSpeed, kGenerators102);
    for (auto& preset : presets)
        RepairAgitationFrom102 (preset.sync, preset.agitAmpl, preset.agitSpeed, kGenerators102);
}

void QuillaneProgram::Repair()
{
    // Its presets hold the factory rows.
    static const QuillaneProgram defaults = []
    {
        QuillaneProgram p;
        InitProgram (p);
        return p;
    }();

    constant = 1;
    repairFloatRuns (*this, defaults, kProgramFloats);
    loadSpeed = loadSpeed != 0 ? 1 : 0;
    for (auto& slot : superSlots)
        slot = (int32_t) RepairSuperSlot (slot);
    repairSync (sync);

    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        QuillanePreset& preset = presets[k];
        if (preset.state < 0 || preset.state > 3)
            preset.state = 0;
        repairFloatRuns (preset, defaults.presets[k], kPresetFloats);
        repairSync (preset.sync);
    }

    RepairUtf8Field (name, sizeof (name));
}

//==============================================================================
void InitProgram (QuillaneProgram& program)
{
    std::memset (&program, 0, sizeof (program));
    program.constant = 1;
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (float* field = kQuillaneTable.programFloat (program, i))
            *field = kQuillaneTable.row (i)->defaultValue;
    program.speed = ParseRowText ("  3", QuillaneStereo::pSpeed); // the Speed default, 3 s

    for (int s = 0; s < 8; ++s)
        program.superSlots[s] = s;
    for (auto& record : program.sync)
        record = kInitialSyncControl;
    kQuillaneTable.forEachIn (kTempoSynced, [&program] (int i) { program.sync[i].able = 1; });

    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        program.presets[k].state = 0;
        InitPreset (program.presets[k], k);
    }

    std::strncpy (program.name, "Init Quillane", sizeof (program.name) - 1);
}
} // namespace olv
