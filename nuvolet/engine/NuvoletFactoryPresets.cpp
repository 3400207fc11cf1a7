// Nuvolet's sixteen factory presets.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/ParameterRow.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletRows.h"

#include <cstring>

namespace olv
{
namespace
{
using NuvoletRows::kTable;

// A factory text of parameter i through its row's reader, as typed text is read;
// a plain number for the switches and assignments, which have none.
float Parse (int i, const char* text)
{
    float v = 0.0f;
    if (! kTable.readUnitText (i, text, &v))
        ValueStrToFloat (text, &v);
    return v;
}

// The factory presets' interpolation speed: a float above 1/15, not the new
// program's kDefaultInterSpeed, and stored in every factory preset as it is.
constexpr float kFactoryInterSpeed = 0.0666667f;
static_assert (kFactoryInterSpeed != kDefaultInterSpeed, "two different floats");

// Factory presets, as texts in their display units (the table is read through
// the same parsers as typed text): gain dB, random gain %, grains, envelope %,
// random position %, duration s, random duration %, delay s, random delay %,
// density %, pitch semitones, random pitch %, pitch mode, random pitch mode,
// left/right, back/front.
constexpr int kNumFactoryFields = 16;
const char* const kFactoryPresets[kNuvoletNumPresets][kNumFactoryFields] = {
    { "0", "0", "1", "79", "0", "2", "32", "0", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "1", "79", "98", "2", "32", "0", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "5", "79", "98", "2", "32", "2", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "86", "50", "79", "98", "2", "32", "2", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "86", "50", "79", "98", "2", "32", "2", "80", "100", "0", "98", "0", "0", "0", "0" },
    { "0", "0", "12", "7", "98", "0.2", "32", "2", "80", "12", "0", "0", "0", "0", "0", "0" },
    { "0", "86", "12", "7", "98", "0.1", "92", "2", "80", "15", "0", "98", "0", "0", "0", "0" },
    { "0", "0", "1", "35", "93", "1", "0", "0", "0", "100", "0", "83", "0", "1", "0", "0" },
    { "0", "0", "18", "79", "5", "3", "32", "1", "50", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "6", "79", "74", "0.7", "32", "0.3", "93", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "50", "6", "79", "74", "0.7", "32", "0.3", "93", "100", "0", "0", "0", "0", "0", "0" },
    { "-9", "0", "21", "50", "13", "0.005", "25", "0.3", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "1", "50", "13", "0.005", "25", "0.3", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "1", "100", "13", "0.001", "25", "0.01", "13", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "1", "79", "0", "2", "32", "0", "80", "100", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "1", "79", "0", "2", "32", "0", "80", "100", "0", "0", "0", "0", "0", "0" },
};

// The parameter of each factory field.
constexpr int kFactoryFields[kNumFactoryFields] = {
    Nuvolet::pGain,           Nuvolet::pRandomGain,      Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope,
    Nuvolet::pRandomPosition, Nuvolet::pDuration,        Nuvolet::pRandomDuration, Nuvolet::pDelay,
    Nuvolet::pRandomDelay,    Nuvolet::pDensity,         Nuvolet::pPitch,          Nuvolet::pRandomPitch,
    Nuvolet::pPitchMode,      Nuvolet::pRandomPitchMode, Nuvolet::pLeftRight,      Nuvolet::pBackFront,
};

// Agitation of the factory presets: agitation, generator 1 amplitude % and speed
// s, then the assignments of number of grains, left/right, back/front and gain.
constexpr int kNumAgitationFields = 7;
constexpr int kAgitationFields[kNumAgitationFields] = {
    Nuvolet::pAgitation,     Nuvolet::pAgitation1Ampl, Nuvolet::pAgitation1Speed, Nuvolet::pNumberOfGrainsAgit,
    Nuvolet::pLeftRightAgit, Nuvolet::pBackFrontAgit,  Nuvolet::pGainAgit,
};
const char* const kFactoryAgitation[kNuvoletNumPresets][kNumAgitationFields] = {
    { "0", "0", "0", "0", "0", "0", "0" },    { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" },    { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" },    { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" },    { "0", "0", "0", "0", "0", "0", "0" },
    { "1", "100", "2", "0", "1", "1", "0" },  { "1", "30", "0.5", "1", "0", "0", "0" },
    { "1", "30", "0.5", "1", "0", "0", "0" }, { "1", "30", "0.5", "0", "1", "1", "1" },
    { "1", "30", "0.5", "0", "1", "1", "0" }, { "1", "30", "0.5", "0", "1", "1", "0" },
    { "0", "0", "0", "0", "0", "0", "0" },    { "0", "0", "0", "0", "0", "0", "0" },
};

} // namespace

void Nuvolet::InitPreset (NuvoletPreset* p, int k)
{
    if (p == nullptr || k < 0 || k >= kNuvoletNumPresets)
        return;

    std::memset (static_cast<void*> (p), 0, sizeof (*p));
    p->state = 2;
    // What the tables below leave is a reset's value, but for the layouts and the speed.
    for (int i = 0; i < kTable.size(); ++i)
        if (float* v = PresetFloat (*p, i))
            *v = kTable.row (i)->defaultValue;
    *PresetFloat (*p, pSpeakersLayout) = IndexPopupToFloat (4, 32);
    *PresetFloat (*p, pSourcesLayout) = IndexPopupToFloat (1, 32);
    p->interSpeed = kFactoryInterSpeed;
    for (int f = 0; f < kNumFactoryFields; ++f)
        *PresetFloat (*p, kFactoryFields[f]) = Parse (kFactoryFields[f], kFactoryPresets[k][f]);
    for (int f = 0; f < kNumAgitationFields; ++f)
        *PresetFloat (*p, kAgitationFields[f]) = Parse (kAgitationFields[f], kFactoryAgitation[k][f]);

    initSyncControl (p->sync);
    kTable.forEachIn (kTempoSynced, [this, p] (int i) { enableSyncControl (i, p->sync, true); });
}
} // namespace olv
