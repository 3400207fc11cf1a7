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
    { "Mix", Unit::percent, 1.0f, 1024, false, false, false, 34 },
    { "Gain", Unit::gain24, 0.8f, 1024, false, false, false, 35 },
    { "Random Gain", Unit::percent, 0.0f, 1024, false, false, true, 36 },
    { "Left/Right", Unit::position, 0.5f, 1024, false, false, true, 40 },
    { "Back/Front", Unit::position, 0.5f, 1024, false, false, true, 41 },
    { "Spread", Unit::percent, 0.3f, 1024, false, false, true, 37 },
    { "Number of Grains", Unit::grain, 0.2f, 1024, false, false, true, 38 },
    { "Grain Envelope", Unit::percent, 0.8f, 1024, false, false, true, 39 },
    { "Random Position", Unit::percent, 0.3f, 1024, false, false, true, 42 },
    { "Duration", Unit::duration, 0.6f, 1024, false, false, true, 43 },
    { "Random Duration", Unit::percent, 0.5f, 1024, false, false, true, 44 },
    { "Delay", Unit::delay, 0.3f, 1024, false, false, true, 45 },
    { "Random Delay", Unit::percent, 0.5f, 1024, false, false, true, 46 },
    { "Density", Unit::percent, 1.0f, 1024, false, false, true, 47 },
    { "Pitch", Unit::freq, 0.5f, 1024, false, false, true, 48 },
    { "Random Pitch", Unit::percent, 0.0f, 1024, false, false, true, 49 },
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
    { "Motion", Unit::percent, 0.0f, 1024, false, false, false, 52 },
    { "Forward/Backward", Unit::percent, 0.0f, 1024, false, false, false, 53 },
    { "Motion Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
    { "Forward Agit", Unit::agitationId, 0.0f, 8, true, false, false, -1 },
};

bool IsValid (int i)
{
    return i >= 0 && i < Nuvolet::kNumParameters;
}

// The parameter an assignment (34 to 49, 52, 53) agitates.
int AgitationTarget (int assignment)
{
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        if (kTable[i].agitatedBy == assignment)
            return i;
    return -1;
}

int AmplitudeGenerator (int i) { return i >= 25 && i <= 28 ? i - 25 : -1; }
int SpeedGenerator (int i) { return i >= 29 && i <= 32 ? i - 29 : -1; }

bool HasSyncText (int i)
{
    return i == 2 || i == 13 || i == 15 || SpeedGenerator (i) >= 0;
}

void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}

// Layout names in texts: at most 79 bytes of UTF-8.
void CopyName (char* text, int size, const juce::String& name)
{
    if (text != nullptr && size > 0)
        CopyUtf8Field (text, (size_t) std::min (size, 80), name.toRawUTF8());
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
    if (i == 20)
        return bestLayoutValue (numOutputs.load (relaxed));
    if (i == 21)
        return bestLayoutValue (numInputs.load (relaxed));
    return i >= 1 && i <= 51 ? kTable[i].defaultValue : 0.0f;
}

//==============================================================================
// Texts

void Nuvolet::getTextOfValue (int i, float v, char* text, int size, bool syncTexts)
{
    char t[kDisplayTextSize] = " ";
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
            case Unit::loadSpeed: CopyText (t, kDisplayTextSize, v < 0.5f ? "off" : "on"); break;
            case Unit::percent: FloatToPerCentStr (v, t); break;
            case Unit::gain24: FloatToGain24Str (v, t); break;
            case Unit::position: FloatToPositionStr (v, t); break;
            case Unit::grain: FloatToGrainStr (v, t); break;
            case Unit::duration: FloatToDurationStr (v, t); break;
            case Unit::delay: FloatToDelayStr (v, t); break;
            case Unit::freq: FloatToFreqStr (v, t); break;
            case Unit::speakersLayout:
            case Unit::sourcesLayout:
                CopyName (t, kDisplayTextSize, speakers.getSpeakersSetName (FloatToIndexPopup (v, SpeakersManager::kNumSlots)));
                break;
            case Unit::hold: CopyText (t, kDisplayTextSize, v > 0.5f ? "on" : "off"); break;
            case Unit::pitchMode: CopyText (t, kDisplayTextSize, v < 0.5f ? "continuous pitch" : "chromatic pitch"); break;
            case Unit::randomPitchMode:
                CopyText (t, kDisplayTextSize, v < 0.5f ? "continuous random pitch" : "chromatic random pitch");
                break;
            case Unit::agitationAmpl: FloatToAgitationAmplStr (v, t); break;
            case Unit::agitationSpeed: FloatToAgitationSpeedStr (v, t); break;
            case Unit::agitation: CopyText (t, kDisplayTextSize, v == 0.0f ? "off" : "on"); break;
            case Unit::agitationId: FloatToAgitationIDStr (v, t, kDisplayTextSize - 1); break;
        }
    }
    CopyText (text, size, t);
}

void Nuvolet::getTextOfCurrentValue (int i, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    if (IsValid (i))
    {
        switch (i)
        {
            case 20: CopyName (t, kDisplayTextSize, speakers.getSpeakersSetName (speakers.getCurrentIndex())); break;
            case 21: CopyName (t, kDisplayTextSize, sources.getCurrentSourcesSetName()); break;
            case 33: CopyText (t, kDisplayTextSize, agitationOn.load (relaxed) ? "on" : "off"); break;
            default: getTextOfValue (i, getIndexedParameter (i), t, kDisplayTextSize, true); break;
        }
    }
    CopyText (text, size, t);
}

juce::String Nuvolet::getIndexedParameterText (int i)
{
    char text[kDisplayTextSize];
    getTextOfCurrentValue (i, text, kDisplayTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String Nuvolet::getIndexedParameterTextFromValue (int i, float v, int)
{
    char text[kDisplayTextSize];
    if (! std::isfinite (v))
        v = 0.0f;
    v = Clip (0.0f, 1.0f, v);
    // Only Duration and Delay follow their sync mode here.
    if ((i == 13 || i == 15) && GetSyncMode (i))
        SyncToDelaiStr (i, text);
    else
        getTextOfValue (i, v, text, kDisplayTextSize, false);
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
        case 2: InterSpeedStrToFloat (t, &v); break;
        case 13: DurationStrToFloat (t, &v); break;
        case 15: DelayStrToFloat (t, &v); break;
        case 29: case 30: case 31: case 32: AgitationSpeedStrToFloat (t, &v); break;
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
    if (i == 33)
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
        case 0:
            live[0].store (v, relaxed);
            SetPreset (std::min ((long) (v * 15.0f), 15L), 0);
            break;
        case 1:
            writeStraight (1, v);
            if (superSliderRebuild.load (relaxed))
                MakeSuperSlider();
            superSliderRebuild.store (true, relaxed);
            break;
        case 2:
        {
            const float snapped = SearchSyncValue (2, v);
            writeStraight (2, snapped);
            float perTick = 1.0f;
            if (snapped != 0.0f)
                FloatToInterSpeed (snapped, &perTick);
            interpolationSpeed.store (perTick, relaxed);
            break;
        }
        case 3:
            live[3].store (v < 0.5f ? 0.0f : 1.0f, relaxed);
            program.loadSpeed = v < 0.5f ? 0 : 1;
            break;
        case 20:
            writeStraight (20, v);
            // The layout bank takes a lock: from the audio thread, later.
            if (isAudioThread())
                pendingSpeakersLayout.store (v, relaxed);
            else
                applySpeakersLayout (v);
            break;
        case 21:
            writeStraight (21, v);
            if (isAudioThread())
                pendingSourcesLayout.store (v, relaxed);
            else
                applySourcesLayout (v);
            break;
        case 22:
        case 23:
        case 24:
            writeStraight (i, v);
            if (i == 23)
                setIndexedParameter (18, live[18].load (relaxed)); // quantised or not
            if (i == 24)
                grains.randomPitchMode.store (v, relaxed);
            break;
        case 33:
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
                // 4 to 19, 50, 51: sound parameters, each re-centring its agitation.
                if (i == 13 || i == 15)
                    v = SearchSyncValue (i, v);
                if (i == 18 && live[23].load (relaxed) > 0.5f)
                    v = std::floor (v * 24.0f) / 24.0f;
                writeStraight (i, v);
                if (agitationOn.load (relaxed) && ! agitating.load (relaxed))
                    resetAgitation (i);
                switch (i)
                {
                    case 5: { float gain = 1.0f; FloatToGain24 (v, &gain); targetGain.store (gain, relaxed); break; }
                    case 6: grains.gainRandom.store (v, relaxed); break;
                    case 10: grains.setNumGrains ((unsigned) FloatToGrain (v)); break;
                    case 11: grains.setProportionalFade (v); break;
                    case 12: grains.setRandomPosition (v); break;
                    case 13: grains.setDuration (FloatToDuration (v)); break;
                    case 14: grains.durationRandom.store (v, relaxed); break;
                    case 15: grains.setDelay ((float) FloatToDelay (v)); break;
                    case 16: grains.delayRandom.store (v, relaxed); break;
                    case 17: grains.density.store (v, relaxed); break;
                    case 18: grains.pitch.store (v, relaxed); break;
                    case 19: grains.pitchRandom.store (v, relaxed); break;
                    case 50: grains.motion.store (v, relaxed); break;
                    case 51: grains.backward.store (v, relaxed); break;
                    default: break; // 4, 7, 8, 9 are read by the audio path itself
                }
            }
            break;
    }

    updateEditor();
}
