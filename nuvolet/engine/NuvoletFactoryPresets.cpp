// Nuvolet's sixteen factory presets.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/ParameterRow.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <cstring>

namespace olv
{
using namespace NuvoletUnits;

namespace
{
// A factory text through a family's parser.
float Parse (TextToValue parser, const char* text)
{
    float v = 0.0f;
    parser (text, &v);
    return v;
}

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

// Parameter and parser of each factory field.
struct FactoryField
{
    int parameter;
    TextToValue parser;
};

const FactoryField kFactoryFields[kNumFactoryFields] = { { Nuvolet::pGain, Gain24StrToFloat },
                                                         { Nuvolet::pRandomGain, PerCentStrToFloat },
                                                         { Nuvolet::pNumberOfGrains, GrainStrToFloat },
                                                         { Nuvolet::pGrainEnvelope, PerCentStrToFloat },
                                                         { Nuvolet::pRandomPosition, PerCentStrToFloat },
                                                         { Nuvolet::pDuration, DurationStrToFloat },
                                                         { Nuvolet::pRandomDuration, PerCentStrToFloat },
                                                         { Nuvolet::pDelay, DelayStrToFloat },
                                                         { Nuvolet::pRandomDelay, PerCentStrToFloat },
                                                         { Nuvolet::pDensity, PerCentStrToFloat },
                                                         { Nuvolet::pPitch, FreqStrToFloat },
                                                         { Nuvolet::pRandomPitch, PerCentStrToFloat },
                                                         { Nuvolet::pPitchMode, ValueStrToFloat },
                                                         { Nuvolet::pRandomPitchMode, ValueStrToFloat },
                                                         { Nuvolet::pLeftRight, PositionStrToFloat },
                                                         { Nuvolet::pBackFront, PositionStrToFloat } };

// Agitation of the factory presets: agitation, generator 1 amplitude % and speed
// s, then the assignments of number of grains, left/right, back/front and gain.
constexpr int kNumAgitationFields = 7;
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
    for (int f = 0; f < kNumFactoryFields; ++f)
        *PresetFloat (*p, kFactoryFields[f].parameter) = Parse (kFactoryFields[f].parser, kFactoryPresets[k][f]);
    *PresetFloat (*p, pMix) = 1.0f;
    *PresetFloat (*p, pSpread) = 0.3f;
    *PresetFloat (*p, pSpeakersLayout) = IndexPopupToFloat (4, 32);
    *PresetFloat (*p, pSourcesLayout) = IndexPopupToFloat (1, 32);
    *PresetFloat (*p, pHold) = 0.0f;
    p->interSpeed = 0.0666667f;

    const char* const* agitation = kFactoryAgitation[k];
    p->agitation = Parse (ValueStrToFloat, agitation[0]);
    p->agitationAmpl[0] = Parse (AgitationAmplStrToFloat, agitation[1]);
    p->agitationSpeed[0] = Parse (AgitationSpeedStrToFloat, agitation[2]);
    p->agitationIds[NuvoletAgitationIdSlot (pNumberOfGrainsAgit)] = Parse (ValueStrToFloat, agitation[3]);
    p->agitationIds[NuvoletAgitationIdSlot (pLeftRightAgit)] = Parse (ValueStrToFloat, agitation[4]);
    p->agitationIds[NuvoletAgitationIdSlot (pBackFrontAgit)] = Parse (ValueStrToFloat, agitation[5]);
    p->agitationIds[NuvoletAgitationIdSlot (pGainAgit)] = Parse (ValueStrToFloat, agitation[6]);

    initSyncControl (p->sync);
    for (int i = 0; i < kNumParameters; ++i)
        if (IsNuvoletSyncParameter (i))
            enableSyncControl (i, p->sync, true);
}
} // namespace olv
