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
constexpr int kSyncParameters[] = { Tambrel::pInterSpeed, Tambrel::pFirst,      Tambrel::pRange,
                                    Tambrel::pAgitSpeed1, Tambrel::pAgitSpeed2, Tambrel::pAgitSpeed3,
                                    Tambrel::pAgitSpeed4 };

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

// The preset's numeric fields: state to the last speed (22 words) and the
// agitation assignments.
void SwapPresetNumbers (TambrelPreset& p)
{
    SwapWords (&p.state, 22);
    SwapWords (p.agitationIds, kTambrelNumAgitationIds);
}

// n consecutive normalised values at p, in host order: finite and within 0..1;
// a non-finite one takes the value at the same place in fallback.
void RepairValues (void* p, const void* fallback, int n)
{
    auto* bytes = static_cast<uint8_t*> (p);
    const auto* spare = static_cast<const uint8_t*> (fallback);
    for (int k = 0; k < n; ++k)
    {
        float v, d;
        std::memcpy (&v, bytes + 4 * k, 4);
        std::memcpy (&d, spare + 4 * k, 4);
        v = std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : d;
        std::memcpy (bytes + 4 * k, &v, 4);
    }
}

constexpr AgitationGenerators102 kGenerators102 { Tambrel::pAgitSpeed1, Tambrel::pAgitAmpl2, Tambrel::pAgitSpeed2 };
} // namespace

bool IsTambrelSyncParameter (int index)
{
    for (int i : kSyncParameters)
        if (i == index)
            return true;
    return false;
}

void InitTambrelSyncTable (SyncControl* table)
{
    for (int i = 0; i < kTambrelNumParameters; ++i)
        table[i] = SyncControl { 0, 0, 0, 1, 4 };
    for (int i : kSyncParameters)
        table[i].able = 1;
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
    interSpeed = 0.06666667f;
    for (int k = 0; k < 8; ++k)
        slots[k] = k;
    InitTambrelSyncTable (sync);
    std::strncpy (name, "Init Delay", sizeof (name) - 1);
}

void TambrelProgram::SwapToBig()
{
    // center .. interSpeed, then mix .. the last speed.
    SwapWords (&center, 14);
    SwapWords (&mix, 10);
    SwapWords (agitationIds, kTambrelNumAgitationIds);
    StateByteOrder::superConfigToBig (slots);
    StateByteOrder::syncControlToBig (sync, kTambrelNumParameters);
    SwapWords (&editorWidth, 2);
    for (auto& p : presets)
    {
        SwapPresetNumbers (p);
        StateByteOrder::syncControlToBig (p.sync, kTambrelNumParameters);
    }
}

void TambrelProgram::SwapToHost()
{
    if (editorWidth >= 1 && editorWidth <= 9999)
        return;

    SwapWords (&center, 14);
    SwapWords (&mix, 10);
    SwapWords (agitationIds, kTambrelNumAgitationIds);
    StateByteOrder::superConfigToHost (slots);
    StateByteOrder::syncControlToHost (sync, kTambrelNumParameters);
    SwapWords (&editorWidth, 2);
    for (auto& p : presets)
    {
        SwapPresetNumbers (p);
        StateByteOrder::syncControlToHost (p.sync, kTambrelNumParameters);
    }
}

namespace
{
// Built at start-up, so that a reader on any thread finds it ready.
const TambrelProgram kNewProgram;
} // namespace

void TambrelProgram::Sanitise()
{
    // A new program holds the values a non-finite one falls back to; a preset's
    // sound values (First to Gain, then Mix) and agitation take the program's.
    const TambrelProgram& fresh = kNewProgram;
    RepairValues (&center, &fresh.center, 14); // center .. interSpeed
    RepairValues (&mix, &fresh.mix, 10); // mix .. the last agitation speed
    RepairValues (agitationIds, fresh.agitationIds, kTambrelNumAgitationIds);
    for (auto& p : presets)
    {
        RepairValues (p.sound, &fresh.first, kSoundMix);
        RepairValues (&p.sound[kSoundMix], &fresh.mix, 1);
        RepairValues (&p.interSpeed, &fresh.interSpeed, 1);
        RepairValues (&p.agitationAmpl1, &fresh.agitationAmpl1, 9);
        RepairValues (p.agitationIds, fresh.agitationIds, kTambrelNumAgitationIds);
    }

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
