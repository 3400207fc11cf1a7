#include "tambrel/TambrelProgram.h"

#include "framework/StateByteOrder.h"
#include "framework/TempoSync.h"
#include "framework/TextHelpers.h"
#include "framework/Version102Repair.h"
#include "tambrel/Tambrel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace olv
{
namespace
{
// Byte-swaps n consecutive 32-bit fields starting at p.
void SwapWords (void* p, int n)
{
    auto* bytes = static_cast<uint8_t*> (p);
    for (int k = 0; k < n; ++k)
    {
        uint32_t w;
        std::memcpy (&w, bytes + 4 * k, 4);
        w = StateByteOrder::swapLong (w);
        std::memcpy (bytes + 4 * k, &w, 4);
    }
}

// The records' numbers apart from the sync tables and the slots: every float a
// parameter's row places in them, the preset's state word and the editor size.
void SwapNumbers (TambrelProgram& program)
{
    const ParameterTable table = Tambrel::parameterRows();
    for (int i = 0; i < table.size(); ++i)
        if (float* f = table.programFloat (program, i))
            SwapWords (f, 1);
    SwapWords (&program.editorWidth, 2);
    for (auto& p : program.presets)
    {
        SwapWords (&p.state, 1);
        for (int i = 0; i < table.size(); ++i)
            if (float* f = table.presetFloat (p, i))
                SwapWords (f, 1);
    }
}

// A normalised value in host order: finite and within 0..1; a non-finite one
// takes fallback.
void RepairValue (float& v, float fallback)
{
    v = std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : fallback;
}

constexpr AgitationGenerators102 kGenerators102 { Tambrel::pAgitSpeed1, Tambrel::pAgitAmpl2, Tambrel::pAgitSpeed2 };
} // namespace

void InitTambrelSyncTable (SyncControl* table)
{
    for (int i = 0; i < kTambrelNumParameters; ++i)
        table[i] = kInitialSyncControl;
    Tambrel::parameterRows().forEachIn (kTempoSynced, [table] (int i) { table[i].able = 1; });
}

TambrelProgram::TambrelProgram()
{
    std::memset (static_cast<void*> (this), 0, sizeof (*this));
    marker = 1;

    // Factory row 0 at 44.1 kHz: 0 to 200 ms, 14 taps, even spacing and level,
    // no random or feedback, full stereo, 0 dB, fully wet.
    first = 0.0f;
    last = (float) (200.0 / (262144.0 * 1000.0 / 44100.0));
    center = (first + last) / 2.0f;
    width = last - first;
    nr = 12.0f / 126.0f;
    ampDist = delDist = 0.5f;
    stereo = 1.0f;
    gain = 0.8f;
    mix = 1.0f;
    interSpeed = kDefaultInterSpeed;
    for (int k = 0; k < 8; ++k)
        slots[k] = k;
    InitTambrelSyncTable (sync);
    std::strncpy (name, "Init Delay", sizeof (name) - 1);
}

void TambrelProgram::SwapToBig()
{
    SwapNumbers (*this);
    StateByteOrder::superConfigToBig (slots);
    StateByteOrder::syncControlToBig (sync, kTambrelNumParameters);
    for (auto& p : presets)
        StateByteOrder::syncControlToBig (p.sync, kTambrelNumParameters);
}

void TambrelProgram::SwapToHost()
{
    if (editorWidth >= 1 && editorWidth <= 9999)
        return;

    SwapNumbers (*this);
    StateByteOrder::superConfigToHost (slots);
    StateByteOrder::syncControlToHost (sync, kTambrelNumParameters);
    for (auto& p : presets)
        StateByteOrder::syncControlToHost (p.sync, kTambrelNumParameters);
}

namespace
{
// Built at start-up, so that a reader on any thread finds it ready.
const TambrelProgram kNewProgram;
} // namespace

void TambrelProgram::Sanitise()
{
    // A new program holds the values a non-finite one falls back to; a preset's
    // values take the program's of the same parameter.
    const TambrelProgram& fresh = kNewProgram;
    const ParameterTable table = Tambrel::parameterRows();
    for (int i = 0; i < table.size(); ++i)
        if (float* f = table.programFloat (*this, i))
            RepairValue (*f, *table.programFloat (fresh, i));
    for (auto& p : presets)
        for (int i = 0; i < table.size(); ++i)
            if (float* f = table.presetFloat (p, i))
                RepairValue (*f, *table.programFloat (fresh, i));

    for (auto& s : slots)
        if (s < -1 || s > 15)
            s = -1;
    for (auto& p : presets)
        if (p.state < 0 || p.state > 3)
            p.state = 1;
    for (auto& r : sync)
        r = RepairSyncControl (r);
    for (auto& p : presets)
        for (auto& r : p.sync)
            r = RepairSyncControl (r);
    // Hosts read the name as UTF-8 text after every bank they load.
    RepairUtf8Field (name, sizeof (name));
    loadSpeed = loadSpeed != 0 ? 1 : 0;
    // Padding and reserved bytes carry no meaning; zero keeps stored states deterministic.
    std::memset (pad, 0, sizeof (pad));
    std::memset (reserved1, 0, sizeof (reserved1));
    std::memset (reserved2, 0, sizeof (reserved2));
    std::memset (reserved3, 0, sizeof (reserved3));
    for (auto& p : presets)
    {
        std::memset (p.reserved1, 0, sizeof (p.reserved1));
        std::memset (p.reserved2, 0, sizeof (p.reserved2));
        std::memset (p.reserved3, 0, sizeof (p.reserved3));
    }
}

void TambrelProgram::MigrateFrom102()
{
    RepairAgitationFrom102 (sync, agitationAmpl, agitationSpeed, kGenerators102);
    for (auto& p : presets)
        RepairAgitationFrom102 (p.sync, p.agitationAmpl, p.agitationSpeed, kGenerators102);
}
} // namespace olv
