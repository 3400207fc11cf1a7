// Nuvolet's parameter table: names, flags, defaults, texts, parsing, and what
// setting each parameter does to the engine.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/AgitationID.h"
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

enum class Unit
{
    presetNumber, superSlider, interSpeed, loadSpeed, percent, gain24, position, grain,
    duration, delay, freq, speakersLayout, sourcesLayout, hold, pitchMode, randomPitchMode,
    agitationAmpl, agitationSpeed, agitation, agitationId
};

struct ParameterInfo
{
    const char* name;
    Unit unit;
    float defaultValue; // layouts: the best layout for the channel count instead
    int steps;
    bool discrete;
    bool meta;
    bool stat;
    int agitatedBy;     // the assignment parameter that agitates this one, or -1
};

constexpr ParameterInfo kTable[Nuvolet::kNumParameters] = {
    { "Preset", Unit::presetNumber, 0.0f, 16, true, true, false, -1 },
    { "Super slider", Unit::superSlider, 0.0f, 1024, false, true, false, -1 },
    { "Interpolation speed", Unit::interSpeed, 0.0f, 1024, false, false, false, -1 },
    { "Load speed", Unit::loadSpeed, 0.0f, 2, true, false, false, -1 },
    { "Mix", Unit::percent, 1.0f, 1024, false, false, false, Nuvolet::pMixAgit },
    { "Gain", Unit::gain24, 0.8f, 1024, false, false, false, Nuvolet::pGainAgit },
    { "Random Gain", Unit::percent, 0.0f, 1024, false, false, true, Nuvolet::pRandomGainAgit },
    { "Left/Right", Unit::position, 0.5f, 1024, false, false, true, Nuvolet::pLeftRightAgit },
    { "Back/Front", Unit::position, 0.5f, 1024, false, false, true, Nuvolet::pBackFrontAgit },
    { "Spread", Unit::percent, 0.3f, 1024, false, false, true, Nuvolet::pSpreadAgit },
    { "Number of Grains", Unit::grain, 0.2f, 1024, false, false, true, Nuvolet::pNumberOfGrainsAgit },
    { "Grain Envelope", Unit::percent, 0.8f, 1024, false, false, true, Nuvolet::pGrainEnvelopeAgit },
    { "Random Position", Unit::percent, 0.3f, 1024, false, false, true, Nuvolet::pRandomPositionAgit },
    { "Duration", Unit::duration, 0.6f, 1024, false, false, true, Nuvolet::pDurationAgit },
    { "Random Duration", Unit::percent, 0.5f, 1024, false, false, true, Nuvolet::pRandomDurationAgit },
    { "Delay", Unit::delay, 0.3f, 1024, false, false, true, Nuvolet::pDelayAgit },
    { "Random Delay", Unit::percent, 0.5f, 1024, false, false, true, Nuvolet::pRandomDelayAgit },
    { "Density", Unit::percent, 1.0f, 1024, false, false, true, Nuvolet::pDensityAgit },
    { "Pitch", Unit::freq, 0.5f, 1024, false, false, true, Nuvolet::pPitchAgit },
    { "Random Pitch", Unit::percent, 0.0f, 1024, false, false, true, Nuvolet::pRandomPitchAgit },
    { "Speakers Layout", Unit::speakersLayout, 0.0f, 32, true, false, false, -1 },
    { "Sources Layout", Unit::sourcesLayout, 0.0f, 32, true, false, false, -1 },
    { "Hold", Unit::hold, 0.0f, 2, true, false, false, -1 },
    { "Pitch Mode", Unit::pitchMode, 0.0f, 2, true, true, false, -1 },
    { "Random Pitch Mode", Unit::randomPitchMode, 0.0f, 2, true, true, false, -1 },
    { "Agitation 1 Ampl", Unit::agitationAmpl, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 2 Ampl", Unit::agitationAmpl, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 3 Ampl", Unit::agitationAmpl, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 4 Ampl", Unit::agitationAmpl, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 1 Speed", Unit::agitationSpeed, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 2 Speed", Unit::agitationSpeed, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 3 Speed", Unit::agitationSpeed, 0.0f, 1024, false, false, false, -1 },
    { "Agitation 4 Speed", Unit::agitationSpeed, 0.0f, 1024, false, false, false, -1 },
    { "Agitation", Unit::agitation, 0.0f, 2, true, false, false, -1 },
    { "Mix Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Gain Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Random Gain Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Spread Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Number of grains Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Grain Envelope Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Left/Right Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Back/Front Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Random Position Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Duration Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Random Duration Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Delay Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Random Delay Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Density Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Pitch Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Random Pitch Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Motion", Unit::percent, 0.0f, 1024, false, false, false, Nuvolet::pMotionAgit },
    { "Forward/Backward", Unit::percent, 0.0f, 1024, false, false, false, Nuvolet::pForwardAgit },
    { "Motion Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Forward Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
};

bool IsValid (int i)
{
    return i >= 0 && i < Nuvolet::kNumParameters;
}

// The parameter an assignment (Mix Agit to Random Pitch Agit, Motion Agit, Forward Agit) agitates.
int AgitationTarget (int assignment)
{
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        if (kTable[i].agitatedBy == assignment)
            return i;
    return -1;
}

int AmplitudeGenerator (int i)
{
    return i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation4Ampl ? i - Nuvolet::pAgitation1Ampl : -1;
}
int SpeedGenerator (int i)
{
    return i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed ? i - Nuvolet::pAgitation1Speed : -1;
}

bool HasSyncText (int i)
{
    return i == Nuvolet::pInterpolationSpeed || i == Nuvolet::pDuration || i == Nuvolet::pDelay
        || SpeedGenerator (i) >= 0;
}

void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}

// Text buffers hold the longest layout name, 79 bytes of UTF-8, and its terminator.
constexpr int kTextSize = 80;
static_assert (kTextSize >= kDisplayTextSize, "the framework's texts fit as well");

// Layout names in texts: at most 79 bytes of UTF-8, cut at a character boundary.
void CopyName (char* text, int size, const juce::String& name)
{
    if (text != nullptr && size > 0)
        CopyUtf8Field (text, (size_t) std::min (size, kTextSize), name.toRawUTF8());
}
} // namespace

//==============================================================================
bool Nuvolet::getIndexedParameterDiscrete (int i) { return IsValid (i) && kTable[i].discrete; }
int Nuvolet::getIndexedParameterNumSteps (int i) { return IsValid (i) ? kTable[i].steps : 1024; }
bool Nuvolet::getIndexedParameterStat (int i) { return IsValid (i) && kTable[i].stat; }
bool Nuvolet::isMetaIndexedParameter (int i) const { return IsValid (i) && kTable[i].meta; }

juce::String Nuvolet::getIndexedParameterName (int i)
{
    return IsValid (i) ? juce::String (kTable[i].name) : juce::String();
}

float Nuvolet::getIndexedDefaultValue (int i)
{
    if (i == pSpeakersLayout)
        return bestLayoutValue (numOutputs.load (relaxed));
    if (i == pSourcesLayout)
        return bestLayoutValue (numInputs.load (relaxed));
    return i >= pSuperSlider && i <= pForwardBackward ? kTable[i].defaultValue : 0.0f;
}

//==============================================================================
// Texts

void Nuvolet::getTextOfValue (int i, float v, char* text, int size, bool syncTexts)
{
    char t[kTextSize] = " ";
    if (IsValid (i))
    {
        if (syncTexts && HasSyncText (i) && GetSyncMode (i))
        {
            SyncToDelaiStr (i, t);
            CopyText (text, size, t);
            return;
        }
        switch (kTable[i].unit)
        {
            case Unit::presetNumber: FormatDisplayText (t, "%2.0f", (double) v * 15.0 + 1.0); break;
            case Unit::superSlider: getSuperText (v, t); break;
            case Unit::interSpeed: FloatToInterSpeedStr (v, t); break;
            case Unit::loadSpeed: CopyText (t, kTextSize, v < 0.5f ? "off" : "on"); break;
            case Unit::percent: FloatToPerCentStr (v, t); break;
            case Unit::gain24: FloatToGain24Str (v, t); break;
            case Unit::position: FloatToPositionStr (v, t); break;
            case Unit::grain: FloatToGrainStr (v, t); break;
            case Unit::duration: FloatToDurationStr (v, t); break;
            case Unit::delay: FloatToDelayStr (v, t); break;
            case Unit::freq: FloatToFreqStr (v, t); break;
            case Unit::speakersLayout:
            case Unit::sourcesLayout:
                CopyName (t, kTextSize, speakers.getSpeakersSetName (FloatToIndexPopup (v, SpeakersManager::kNumSlots)));
                break;
            case Unit::hold: CopyText (t, kTextSize, v > 0.5f ? "on" : "off"); break;
            case Unit::pitchMode: CopyText (t, kTextSize, v < 0.5f ? "continuous pitch" : "chromatic pitch"); break;
            case Unit::randomPitchMode:
                CopyText (t, kTextSize, v < 0.5f ? "continuous random pitch" : "chromatic random pitch");
                break;
            case Unit::agitationAmpl: FloatToAgitationAmplStr (v, t); break;
            case Unit::agitationSpeed: FloatToAgitationSpeedStr (v, t); break;
            case Unit::agitation: CopyText (t, kTextSize, v == 0.0f ? "off" : "on"); break;
            case Unit::agitationId: FloatToAgitationIDStr (v, t, kDisplayTextSize - 1); break;
        }
    }
    CopyText (text, size, t);
}

void Nuvolet::getTextOfCurrentValue (int i, char* text, int size)
{
    char t[kTextSize] = " ";
    if (IsValid (i))
    {
        switch (i)
        {
            case pSpeakersLayout: CopyName (t, kTextSize, speakers.getSpeakersSetName (speakers.getCurrentIndex())); break;
            case pSourcesLayout: CopyName (t, kTextSize, sources.getCurrentSourcesSetName()); break;
            case pAgitation: CopyText (t, kTextSize, agitationOn.load (relaxed) ? "on" : "off"); break;
            default: getTextOfValue (i, getIndexedParameter (i), t, kTextSize, true); break;
        }
    }
    CopyText (text, size, t);
}

juce::String Nuvolet::getIndexedParameterText (int i)
{
    char text[kTextSize];
    getTextOfCurrentValue (i, text, kTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String Nuvolet::getIndexedParameterTextFromValue (int i, float v, int)
{
    char text[kTextSize];
    if (! std::isfinite (v))
        v = 0.0f;
    v = Clip (0.0f, 1.0f, v);
    // Only Duration and Delay follow their sync mode here.
    if ((i == pDuration || i == pDelay) && GetSyncMode (i))
        SyncToDelaiStr (i, text);
    else
        getTextOfValue (i, v, text, kTextSize, false);
    return juce::String::fromUTF8 (text);
}

float Nuvolet::getIndexedParameterValueFromText (int i, juce::String text)
{
    const float current = getIndexedParameter (i);
    if (! IsValid (i))
        return current;

    char t[kDisplayTextSize];
    CopyText (t, kDisplayTextSize, text.toRawUTF8());
    float v = current;
    switch (kTable[i].unit)
    {
        case Unit::presetNumber: v = (text.getFloatValue() - 1.0f) / 15.0f; break;
        case Unit::superSlider: v = text.getFloatValue(); break;
        case Unit::interSpeed: InterSpeedStrToFloat (t, &v); break;
        case Unit::percent: PerCentStrToFloat (t, &v); break;
        case Unit::gain24: Gain24StrToFloat (t, &v); break;
        case Unit::position: PositionStrToFloat (t, &v); break;
        case Unit::grain: GrainStrToFloat (t, &v); break;
        case Unit::duration: DurationStrToFloat (t, &v); break;
        case Unit::delay: DelayStrToFloat (t, &v); break;
        case Unit::freq: FreqStrToFloat (t, &v); break;
        case Unit::agitationAmpl: AgitationAmplStrToFloat (t, &v); break;
        case Unit::agitationSpeed: AgitationSpeedStrToFloat (t, &v); break;
        default: return current; // switches, layouts and assignments are not typed
    }
    return std::isfinite (v) ? Clip (0.0f, 1.0f, v) : current;
}

// The tempo snap reads these plain texts, maybe on the audio thread: fixed buffers.
void Nuvolet::getPlainTextFromValue (int i, float v, char* text, int size)
{
    getTextOfValue (i, v, text, size, false);
}

float Nuvolet::getValueFromPlainText (int i, const char* text)
{
    char t[kDisplayTextSize];
    CopyText (t, kDisplayTextSize, text != nullptr ? text : "");
    float v = 0.0f;
    switch (i)
    {
        case pInterpolationSpeed: InterSpeedStrToFloat (t, &v); break;
        case pDuration: DurationStrToFloat (t, &v); break;
        case pDelay: DelayStrToFloat (t, &v); break;
        case pAgitation1Speed: case pAgitation2Speed: case pAgitation3Speed: case pAgitation4Speed:
            AgitationSpeedStrToFloat (t, &v); break;
        default: break;
    }
    return v;
}

//==============================================================================
float Nuvolet::getIndexedParameter (int i)
{
    if (! IsValid (i))
        return 0.0f;
    if (const int g = AmplitudeGenerator (i); g >= 0)
        return agitationAmplitudes[g].load (relaxed);
    if (const int g = SpeedGenerator (i); g >= 0)
        return agitationSpeedValues[g].load (relaxed);
    if (i == pAgitation)
        return agitationMasterValue.load (relaxed);
    return live[i].load (relaxed);
}

// Live value and current program, nothing else.
void Nuvolet::writeStraight (int i, float v)
{
    live[i].store (v, relaxed);
    if (float* field = ProgramFloat (programs[juce::jlimit (0, kNumPrograms - 1, currentProgram)], i))
        *field = v;
}

void Nuvolet::setIndexedParameter (int i, float v)
{
    if (! IsValid (i))
    {
        updateEditor();
        return;
    }
    // Values from anywhere: a non-finite one changes nothing, the rest is clamped.
    if (! std::isfinite (v))
        return;
    v = Clip (0.0f, 1.0f, v);

    NonInterpolateParameter (i, true);
    NuvoletProgram& program = programs[juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    switch (i)
    {
        case pPreset:
            live[pPreset].store (v, relaxed);
            SetPreset (std::min ((long) (v * 15.0f), 15L), 0);
            break;
        case pSuperSlider:
            writeStraight (pSuperSlider, v);
            presets.superSliderMoved();
            break;
        case pInterpolationSpeed:
        {
            const float snapped = SearchSyncValue (pInterpolationSpeed, v);
            writeStraight (pInterpolationSpeed, snapped);
            float perTick = 1.0f;
            if (snapped != 0.0f)
                FloatToInterSpeed (snapped, &perTick);
            interpolationSpeed.store (perTick, relaxed);
            break;
        }
        case pLoadSpeed:
            live[pLoadSpeed].store (v < 0.5f ? 0.0f : 1.0f, relaxed);
            program.loadSpeed = v < 0.5f ? 0 : 1;
            break;
        case pSpeakersLayout:
            writeStraight (pSpeakersLayout, v);
            // The layout bank takes a lock: from the audio thread, later.
            if (isAudioThread())
                pendingSpeakersLayout.store (v, relaxed);
            else
                applySpeakersLayout (v);
            break;
        case pSourcesLayout:
            writeStraight (pSourcesLayout, v);
            if (isAudioThread())
                pendingSourcesLayout.store (v, relaxed);
            else
                applySourcesLayout (v);
            break;
        case pHold:
        case pPitchMode:
        case pRandomPitchMode:
            writeStraight (i, v);
            if (i == pPitchMode)
                setIndexedParameter (pPitch, live[pPitch].load (relaxed)); // quantised or not
            if (i == pRandomPitchMode)
                grains.randomPitchMode.store (v, relaxed);
            break;
        case pAgitation:
            program.agitation = v;
            agitationMasterValue.store (v, relaxed);
            agitationOn.store (v > 0.5f, relaxed);
            if (v > 0.5f && ! agitating.load (relaxed))
                SetAgitation();
            break;
        default:
            if (const int g = AmplitudeGenerator (i); g >= 0)
            {
                program.agitationAmpl[g] = v;
                agitationAmplitudes[g].store (v, relaxed);
            }
            else if (const int s = SpeedGenerator (i); s >= 0)
            {
                const float snapped = SearchSyncValue (i, v);
                program.agitationSpeed[s] = snapped;
                agitationSpeedValues[s].store (snapped, relaxed);
                float perTick = 1.0f;
                if (snapped != 0.0f)
                    FloatToAgitationSpeed (snapped, &perTick);
                agitationSpeeds[s].store (perTick, relaxed);
            }
            else if (kTable[i].unit == Unit::agitationId)
            {
                const float r = setAgitationForParam (AgitationTarget (i), i, v);
                live[i].store (r, relaxed);
                program.agitationIds[NuvoletAgitationIdSlot (i)] = r;
            }
            else
            {
                // Mix to Random Pitch, Motion, Forward/Backward: sound parameters,
                // each re-centring its agitation.
                if (i == pDuration || i == pDelay)
                    v = SearchSyncValue (i, v);
                if (i == pPitch && live[pPitchMode].load (relaxed) > 0.5f)
                    v = std::floor (v * 24.0f) / 24.0f;
                writeStraight (i, v);
                if (agitationOn.load (relaxed) && ! agitating.load (relaxed))
                    resetAgitation (i);
                switch (i)
                {
                    case pGain: { float gain = 1.0f; FloatToGain24 (v, &gain); targetGain.store (gain, relaxed); break; }
                    case pRandomGain: grains.gainRandom.store (v, relaxed); break;
                    case pNumberOfGrains: grains.setNumGrains ((unsigned) FloatToGrain (v)); break;
                    case pGrainEnvelope: grains.setProportionalFade (v); break;
                    case pRandomPosition: grains.setRandomPosition (v); break;
                    case pDuration: grains.setDuration (FloatToDuration (v)); break;
                    case pRandomDuration: grains.durationRandom.store (v, relaxed); break;
                    case pDelay: grains.setDelay ((float) FloatToDelay (v)); break;
                    case pRandomDelay: grains.delayRandom.store (v, relaxed); break;
                    case pDensity: grains.density.store (v, relaxed); break;
                    case pPitch: grains.pitch.store (v, relaxed); break;
                    case pRandomPitch: grains.pitchRandom.store (v, relaxed); break;
                    case pMotion: grains.motion.store (v, relaxed); break;
                    case pForwardBackward: grains.backward.store (v, relaxed); break;
                    default: break; // Mix, Left/Right, Back/Front and Spread are read by the audio path itself
                }
            }
            break;
    }

    updateEditor();
}
