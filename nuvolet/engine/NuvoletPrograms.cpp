// Nuvolet's programs and presets: the records' defaults, the factory presets,
// program switching and the application of a whole value set.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/PresetText.h"
#include "framework/TextHelpers.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace NuvoletUnits;

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Parameters that are tempo-syncable, in the order a program change re-applies them.
constexpr int kSyncParameters[] = {
    Nuvolet::pInterpolationSpeed, Nuvolet::pAgitation1Speed, Nuvolet::pAgitation2Speed,
    Nuvolet::pAgitation3Speed, Nuvolet::pAgitation4Speed, Nuvolet::pDuration, Nuvolet::pDelay,
};

// A factory text through a family's parser (they take writable buffers).
float Parse (void (*parser) (char*, float*), const char* text)
{
    char t[kDisplayTextSize];
    std::snprintf (t, sizeof (t), "%s", text);
    float v = 0.0f;
    parser (t, &v);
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
    void (*parser) (char*, float*);
};

const FactoryField kFactoryFields[kNumFactoryFields] = {
    { Nuvolet::pGain, Gain24StrToFloat }, { Nuvolet::pRandomGain, PerCentStrToFloat },
    { Nuvolet::pNumberOfGrains, GrainStrToFloat }, { Nuvolet::pGrainEnvelope, PerCentStrToFloat },
    { Nuvolet::pRandomPosition, PerCentStrToFloat }, { Nuvolet::pDuration, DurationStrToFloat },
    { Nuvolet::pRandomDuration, PerCentStrToFloat }, { Nuvolet::pDelay, DelayStrToFloat },
    { Nuvolet::pRandomDelay, PerCentStrToFloat }, { Nuvolet::pDensity, PerCentStrToFloat },
    { Nuvolet::pPitch, FreqStrToFloat }, { Nuvolet::pRandomPitch, PerCentStrToFloat },
    { Nuvolet::pPitchMode, ValueStrToFloat }, { Nuvolet::pRandomPitchMode, ValueStrToFloat },
    { Nuvolet::pLeftRight, PositionStrToFloat }, { Nuvolet::pBackFront, PositionStrToFloat }
};

// Agitation of the factory presets: agitation, generator 1 amplitude % and speed
// s, then the assignments of number of grains, left/right, back/front and gain.
constexpr int kNumAgitationFields = 7;
const char* const kFactoryAgitation[kNuvoletNumPresets][kNumAgitationFields] = {
    { "0", "0", "0", "0", "0", "0", "0" }, { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" }, { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" }, { "0", "0", "0", "0", "0", "0", "0" },
    { "0", "0", "0", "0", "0", "0", "0" }, { "0", "0", "0", "0", "0", "0", "0" },
    { "1", "100", "2", "0", "1", "1", "0" }, { "1", "30", "0.5", "1", "0", "0", "0" },
    { "1", "30", "0.5", "1", "0", "0", "0" }, { "1", "30", "0.5", "0", "1", "1", "1" },
    { "1", "30", "0.5", "0", "1", "1", "0" }, { "1", "30", "0.5", "0", "1", "1", "0" },
    { "0", "0", "0", "0", "0", "0", "0" }, { "0", "0", "0", "0", "0", "0", "0" },
};

// The preset value slot of each parameter, -1 for none.
int PresetValueSlot (int i)
{
    static constexpr int kSlots[] = {
        Nuvolet::pGain, Nuvolet::pMix, Nuvolet::pRandomGain, Nuvolet::pLeftRight, Nuvolet::pBackFront,
        Nuvolet::pSpread, Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope, Nuvolet::pRandomPosition,
        Nuvolet::pRandomPitch, Nuvolet::pDuration, Nuvolet::pRandomDuration, Nuvolet::pDelay,
        Nuvolet::pDensity, Nuvolet::pPitch, Nuvolet::pRandomDelay, Nuvolet::pSpeakersLayout,
        Nuvolet::pSourcesLayout, Nuvolet::pHold, Nuvolet::pPitchMode, Nuvolet::pRandomPitchMode
    };
    for (int k = 0; k < kNuvoletNumPresetValues; ++k)
        if (kSlots[k] == i)
            return k;
    return -1;
}
} // namespace

//==============================================================================
// Record layout helpers

int NuvoletAgitationIdSlot (int i)
{
    // Stored in the order Mix Agit .. Random Position Agit, Random Pitch Agit,
    // Duration Agit .. Pitch Agit, Motion Agit, Forward Agit.
    if (i >= Nuvolet::pMixAgit && i <= Nuvolet::pRandomPositionAgit)
        return i - Nuvolet::pMixAgit;
    if (i == Nuvolet::pRandomPitchAgit)
        return 9;
    if (i >= Nuvolet::pDurationAgit && i <= Nuvolet::pPitchAgit)
        return i - Nuvolet::pDurationAgit + 10;
    if (i == Nuvolet::pMotionAgit || i == Nuvolet::pForwardAgit)
        return i - Nuvolet::pMotionAgit + 16;
    return -1;
}

bool IsNuvoletSyncParameter (int i)
{
    return i == Nuvolet::pInterpolationSpeed || i == Nuvolet::pDuration || i == Nuvolet::pDelay
        || (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed);
}

int NuvoletProgramOffset (int i)
{
    switch (i)
    {
        case Nuvolet::pSuperSlider: return (int) offsetof (NuvoletProgram, superSlider);
        case Nuvolet::pInterpolationSpeed: return (int) offsetof (NuvoletProgram, interSpeed);
        case Nuvolet::pMix: return (int) offsetof (NuvoletProgram, mix);
        case Nuvolet::pGain: return (int) offsetof (NuvoletProgram, gain);
        case Nuvolet::pRandomGain: return (int) offsetof (NuvoletProgram, randomGain);
        case Nuvolet::pLeftRight: return (int) offsetof (NuvoletProgram, leftRight);
        case Nuvolet::pBackFront: return (int) offsetof (NuvoletProgram, backFront);
        case Nuvolet::pSpread: return (int) offsetof (NuvoletProgram, spread);
        case Nuvolet::pNumberOfGrains: return (int) offsetof (NuvoletProgram, numGrains);
        case Nuvolet::pGrainEnvelope: return (int) offsetof (NuvoletProgram, envelope);
        case Nuvolet::pRandomPosition: return (int) offsetof (NuvoletProgram, randomPosition);
        case Nuvolet::pDuration: return (int) offsetof (NuvoletProgram, duration);
        case Nuvolet::pRandomDuration: return (int) offsetof (NuvoletProgram, randomDuration);
        case Nuvolet::pDelay: return (int) offsetof (NuvoletProgram, delay);
        case Nuvolet::pRandomDelay: return (int) offsetof (NuvoletProgram, randomDelay);
        case Nuvolet::pDensity: return (int) offsetof (NuvoletProgram, density);
        case Nuvolet::pPitch: return (int) offsetof (NuvoletProgram, pitch);
        case Nuvolet::pRandomPitch: return (int) offsetof (NuvoletProgram, randomPitch);
        case Nuvolet::pSpeakersLayout: return (int) offsetof (NuvoletProgram, speakersLayout);
        case Nuvolet::pSourcesLayout: return (int) offsetof (NuvoletProgram, sourcesLayout);
        case Nuvolet::pHold: return (int) offsetof (NuvoletProgram, hold);
        case Nuvolet::pPitchMode: return (int) offsetof (NuvoletProgram, pitchMode);
        case Nuvolet::pRandomPitchMode: return (int) offsetof (NuvoletProgram, randomPitchMode);
        case Nuvolet::pAgitation: return (int) offsetof (NuvoletProgram, agitation);
        case Nuvolet::pMotion: return (int) offsetof (NuvoletProgram, motion);
        case Nuvolet::pForwardBackward: return (int) offsetof (NuvoletProgram, forwardBackward);
        default: break;
    }
    if (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation4Ampl)
        return (int) (offsetof (NuvoletProgram, agitationAmpl)
                      + sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Ampl));
    if (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed)
        return (int) (offsetof (NuvoletProgram, agitationSpeed)
                      + sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Speed));
    if (const int slot = NuvoletAgitationIdSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletProgram, agitationIds) + sizeof (float) * (size_t) slot);
    return -1;
}

int NuvoletPresetOffset (int i)
{
    if (const int slot = PresetValueSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletPreset, values) + sizeof (float) * (size_t) slot);
    switch (i)
    {
        case Nuvolet::pInterpolationSpeed: return (int) offsetof (NuvoletPreset, interSpeed);
        case Nuvolet::pAgitation: return (int) offsetof (NuvoletPreset, agitation);
        case Nuvolet::pMotion: return (int) offsetof (NuvoletPreset, motion);
        case Nuvolet::pForwardBackward: return (int) offsetof (NuvoletPreset, forwardBackward);
        default: break;
    }
    if (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation4Ampl)
        return (int) (offsetof (NuvoletPreset, agitationAmpl)
                      + sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Ampl));
    if (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed)
        return (int) (offsetof (NuvoletPreset, agitationSpeed)
                      + sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Speed));
    if (const int slot = NuvoletAgitationIdSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletPreset, agitationIds) + sizeof (float) * (size_t) slot);
    return -1;
}

NuvoletProgram::NuvoletProgram()
{
    std::memset (static_cast<void*> (this), 0, sizeof (*this));
    interSpeed = 1.0f / 15.0f;
    gain = 0.8f;
    mix = 1.0f;
    leftRight = 0.5f;
    backFront = 0.5f;
    spread = 0.3f;
    numGrains = 0.1f;
    envelope = 0.8f;
    randomPosition = 0.3f;
    duration = 0.5f;
    randomDuration = 0.3f;
    delay = 0.5f;
    density = 1.0f;
    pitch = 0.5f;
    randomDelay = 0.3f;
    speakersLayout = IndexPopupToFloat (4, 32);
    sourcesLayout = IndexPopupToFloat (1, 32);
    for (int k = 0; k < 8; ++k)
        slots[k] = k;
    for (int i = 0; i < kNuvoletNumSyncRecords; ++i)
    {
        sync[i].count = 1;
        sync[i].note = 4;
        sync[i].able = (i == Nuvolet::pInterpolationSpeed
                        || (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed)) ? 1 : 0;
    }
    std::snprintf (name, sizeof (name), "%s", "Init Nuvolet");
}

//==============================================================================
const int Nuvolet::kSetOrder[Nuvolet::kNumSetValues] = {
    pGain, pMix, pRandomGain, pLeftRight, pBackFront, pSpeakersLayout, pSourcesLayout, pHold, pSpread,
    pNumberOfGrains, pGrainEnvelope, pRandomPosition, pRandomPitch, pDuration, pRandomDuration, pDelay,
    pRandomDelay, pDensity, pPitch, pPitchMode, pRandomPitchMode, pForwardBackward, pMotion, pAgitation1Ampl,
    pAgitation2Ampl, pAgitation3Ampl, pAgitation4Ampl, pAgitation1Speed, pAgitation2Speed, pAgitation3Speed,
    pAgitation4Speed, pAgitation, pMixAgit, pGainAgit, pRandomGainAgit, pSpreadAgit, pNumberOfGrainsAgit,
    pGrainEnvelopeAgit, pLeftRightAgit, pBackFrontAgit, pRandomPositionAgit, pRandomPitchAgit, pDurationAgit,
    pRandomDurationAgit, pDelayAgit, pRandomDelayAgit, pDensityAgit, pPitchAgit, pMotionAgit, pForwardAgit
};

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
    for (int i : kSyncParameters)
        enableSyncControl (i, p->sync, true);
}

void Nuvolet::initPreset()
{
    presets.initPresets();
}

void Nuvolet::getPresetStates (int* states)
{
    presets.getPresetStates (states);
}

void* Nuvolet::getPresetPointer (int k)
{
    return presets.getPresetPointer (k);
}

void* Nuvolet::getPresetPointerAP (int k)
{
    return presets.getPresetPointerAP (k);
}

//==============================================================================
const juce::String Nuvolet::getProgramName (int i)
{
    if (i < 0 || i >= kNumPrograms)
        return {};
    const char* name = programs[(size_t) i].name;
    return juce::String::fromUTF8 (name, (int) strnlen (name, sizeof (NuvoletProgram::name)));
}

void Nuvolet::changeProgramName (int i, const juce::String& newName)
{
    if (i < 0 || i >= kNumPrograms)
        return;

    char name[sizeof (NuvoletProgram::name)];
    CopyUtf8Field (name, sizeof (name), newName.toRawUTF8());
    std::memcpy (programs[(size_t) i].name, name, sizeof (name));
}

void Nuvolet::gatherProgramValues (const NuvoletProgram& p, float* values) const
{
    for (int k = 0; k < kNumSetValues; ++k)
        values[k] = *ProgramFloat (p, kSetOrder[k]);
}

void Nuvolet::setCurrentProgram (int i)
{
    if (i < 0 || i >= kNumPrograms)
        return;
    // Inside processBlock the change is left for the next timer tick or agitator step.
    const PresetCoreBase::ProgramChange change (presets, i);
    if (! change.runs())
        return;

    if (i != currentProgram)
        storeSuperSlots (programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].slots);

    currentProgram = i;
    NuvoletProgram& program = programs[(size_t) i];

    presets.loadLivePresets();
    loadSuperSlots (program.slots);
    copySyncControlFrom (program.sync);
    for (int p : kSyncParameters)
        enableSyncControl (p, nullptr, true);

    float values[kNumSetValues];
    gatherProgramValues (program, values);
    setAllParameter (values);

    setIndexedParameter (pInterpolationSpeed, program.interSpeed);
    setParameterNotifyingHost (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, program.agitation);
    SetAgitation();

    for (int p : kSyncParameters)
        SetSyncMode (p, GetSyncMode (p));
}

void Nuvolet::setAllParameter (const float* values)
{
    if (values == nullptr)
        return;
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::glideStep());
    // Busy on the audio thread: the glide's next step brings newer values anyway.
    if (! lock.runs())
        return;

    float byIndex[kNumParameters];
    std::fill_n (byIndex, kNumParameters, std::nanf (""));
    for (int k = 0; k < kNumSetValues; ++k)
        byIndex[kSetOrder[k]] = values[k];

    settingAllParameters.store (true, relaxed);
    const int savedParameter = currentParameter.load (relaxed);

    // Straight writes skip the per-parameter side effects; the engine is
    // refreshed from the live values below.
    auto straight = [&] (int i) {
        if (std::isfinite (byIndex[i]))
            writeStraight (i, Clip (0.0f, 1.0f, byIndex[i]));
    };
    auto indexed = [&] (int i) { setIndexedParameter (i, byIndex[i]); };

    for (int i : { pGain, pMix, pRandomGain, pLeftRight, pBackFront })
        straight (i);
    if (! agitationOn.load (relaxed))
    {
        indexed (pSpeakersLayout);
        indexed (pSourcesLayout);
    }
    for (int i : { pHold, pSpread, pNumberOfGrains, pGrainEnvelope, pRandomPosition, pRandomPitch })
        straight (i);
    indexed (pDuration);
    straight (pRandomDuration);
    indexed (pDelay);
    for (int i : { pRandomDelay, pDensity, pPitch, pPitchMode, pRandomPitchMode })
        straight (i);
    // From Forward/Backward on, every value through its own row.
    for (int k = 21; k < kNumSetValues; ++k)
        indexed (kSetOrder[k]);

    float gain = 1.0f;
    FloatToGain24 (live[pGain].load (relaxed), &gain);
    targetGain.store (gain, relaxed);
    grains.setProportionalFade (live[pGrainEnvelope].load (relaxed));
    grains.setRandomPosition (live[pRandomPosition].load (relaxed));
    grains.pitchRandom.store (live[pRandomPitch].load (relaxed), relaxed);
    grains.setDuration (FloatToDuration (live[pDuration].load (relaxed)));
    grains.durationRandom.store (live[pRandomDuration].load (relaxed), relaxed);
    grains.delayRandom.store (live[pRandomDelay].load (relaxed), relaxed);
    grains.density.store (live[pDensity].load (relaxed), relaxed);
    grains.pitch.store (live[pPitch].load (relaxed), relaxed);
    grains.randomPitchMode.store (live[pRandomPitchMode].load (relaxed), relaxed);
    grains.gainRandom.store (live[pRandomGain].load (relaxed), relaxed);
    grains.setNumGrains ((unsigned) FloatToGrain (live[pNumberOfGrains].load (relaxed)));

    settingAllParameters.store (false, relaxed);
    currentParameter.store (savedParameter, relaxed);
    setAgitationControlsChanged (true);
    updateEditor();
    initAllParameterChanged (true);
    updateEditor();
}

//==============================================================================
bool Nuvolet::SetSyncMode (int i, bool on)
{
    if (MyEffect::SetSyncMode (i, on) && i >= 0 && i < kNumParameters)
    {
        StoreSyncSetting (syncControls.get (i), programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].sync[i]);
    }
    return true;
}

float Nuvolet::SearchSyncValue (int i, float v)
{
    const float snapped = MyEffect::SearchSyncValue (i, v);
    if (syncControls.contains (i) && i < kNumParameters)
    {
        StoreSyncSetting (syncControls.get (i), programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].sync[i]);
    }
    return snapped;
}
