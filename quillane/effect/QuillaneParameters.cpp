#include "quillane/effect/QuillaneStereo.h"

#include "framework/AgitationID.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

struct ParameterInfo
{
    const char* name;
    int steps;  // 0: continuous (1024 steps)
    float defaultValue;
};

// The Speed default is the value of "3" s; see defaultValueOf.
constexpr float kSpeedDefaultMarker = -1.0f;

constexpr ParameterInfo kParameters[kQuillaneNumParameters] = {
    { "Preset    ", 16, 0.0f },
    { "Super Slider", 0, 0.0f },
    { "InterSpeed", 0, 1.0f / 15.0f },
    { "Load Speed", 2, 0.0f },
    { "Mode      ", 4, 0.0f },
    { "Bands     ", 10, 6.0f / 9.0f },
    { "Speed     ", 0, kSpeedDefaultMarker },
    { "Purity    ", 0, 0.0f },
    { "Grain     ", 0, 0.0f },
    { "Gain      ", 0, 0.8f },
    { "Mix       ", 0, 1.0f },
    { "Quillane ", 2, 0.0f },
    { "Sample    ", 2, 0.0f },
    { "Threshold ", 0, 1.0f / 3.0f },
    { "Freq Shift", 0, 0.5f },
    { "Freq Scale", 0, 0.5f },
    { "Lock Shift", 2, 0.0f },
    { "Lock Scale", 2, 0.0f },
    { "Music Scale", 2, 0.0f },
    { "Agitation 1 Ampl", 0, 0.0f },
    { "Agitation 1 Speed", 0, 0.0f },
    { "Agitation", 2, 0.0f },
    { "Scale Agit", 8, 0.0f },
    { "Shift Agit", 8, 0.0f },
    { "Speed Agit", 8, 0.0f },
    { "Purity Agit", 8, 0.0f },
    { "Grain Agit", 8, 0.0f },
    { "Threshold Agit", 8, 0.0f },
    { "Gain Agit", 8, 0.0f },
    { "Mix Agit", 8, 0.0f },
    { "Agitation 2 Ampl", 0, 0.0f },
    { "Agitation 3 Ampl", 0, 0.0f },
    { "Agitation 4 Ampl", 0, 0.0f },
    { "Agitation 2 Speed", 0, 0.0f },
    { "Agitation 3 Speed", 0, 0.0f },
    { "Agitation 4 Speed", 0, 0.0f },
    { "Freeze    ", 2, 0.0f },
    { "Silence   ", 2, 0.0f },
};

// The agitated parameter of each assignment parameter 22 to 29.
constexpr int kAgitationTargets[kQuillaneNumAgitTargets] = { 15, 14, 6, 7, 8, 13, 9, 10 };

const char* const kModeNames[4] = { "periodic", "one shot", "random", "auto" };

bool inTable (int i)
{
    return i >= 0 && i < kQuillaneNumParameters;
}

float speedDefault()
{
    char text[kDisplayTextSize] = "3";
    float v = 0.0f;
    SEchStrToFloat (text, &v);
    return v;
}

// Program fields are written here and read whole by the state writer.
void storeField (float& field, float v)
{
    __atomic_store (&field, &v, __ATOMIC_RELAXED);
}

void writeText (char* text, int size, const char* s)
{
    std::snprintf (text, (size_t) size, "%s", s);
}

// Generator g (0 to 3) of an amplitude or speed parameter, or -1.
int amplitudeGenerator (int i)
{
    return i == 19 ? 0 : (i >= 30 && i <= 32 ? i - 29 : -1);
}

int speedGenerator (int i)
{
    return i == 20 ? 0 : (i >= 33 && i <= 35 ? i - 32 : -1);
}

float* programAmplitudeField (QuillaneProgram& p, int g)
{
    return g == 0 ? &p.agitAmpl1 : &p.agitAmpl[g - 1];
}

float* programSpeedField (QuillaneProgram& p, int g)
{
    return g == 0 ? &p.agitSpeed1 : &p.agitSpeed[g - 1];
}
} // namespace

//==============================================================================
bool QuillaneStereo::getIndexedParameterDiscrete (int i)
{
    return inTable (i) && kParameters[i].steps > 0;
}

int QuillaneStereo::getIndexedParameterNumSteps (int i)
{
    return inTable (i) && kParameters[i].steps > 0 ? kParameters[i].steps : 1024;
}

juce::String QuillaneStereo::getIndexedParameterName (int i)
{
    return inTable (i) ? juce::String (kParameters[i].name) : juce::String();
}

float QuillaneStereo::getIndexedDefaultValue (int i)
{
    if (! inTable (i))
        return 0.0f;
    return kParameters[i].defaultValue == kSpeedDefaultMarker ? speedDefault() : kParameters[i].defaultValue;
}

bool QuillaneStereo::getIndexedParameterStat (int i)
{
    return i == pSpeed || i == pPurity || i == pGrain || i == pFreqShift || i == pFreqScale;
}

bool QuillaneStereo::isMetaIndexedParameter (int i) const
{
    return i == pPreset || i == pSuperSlider;
}

bool QuillaneStereo::isAgitatorParam (int i)
{
    return i == pAgitAmpl1 || i == pAgitSpeed1;
}

float QuillaneStereo::getIndexedParameter (int i)
{
    if (! inTable (i))
        return 0.0f;

    if (const int g = amplitudeGenerator (i); g >= 0)
        return agitationAmplitudes[g].load (relaxed);
    if (const int g = speedGenerator (i); g >= 0)
        return agitationSpeedValues[g].load (relaxed);

    switch (i)
    {
        case pAgitation: return agitationMasterValue.load (relaxed);
        case pLoadSpeed: return loadSpeedOn.load (relaxed) ? 1.0f : 0.0f;
        case pQuillane:
        case pSample:
        case pFreeze:
        case pSilence:   return values[i].load (relaxed) > 0.5f ? 1.0f : 0.0f;
        default:         return values[i].load (relaxed);
    }
}

//==============================================================================
void QuillaneStereo::setIndexedParameter (int i, float v)
{
    // Values from hosts, OSC, pasted presets and states: a non-finite one changes
    // nothing, any other is brought into range before it becomes an index.
    if (! inTable (i) || ! std::isfinite (v))
        return;
    v = Clip (0.0f, 1.0f, v);

    NonInterpolateParameter (i, true);
    QuillaneProgram& p = *program;

    if (const int g = amplitudeGenerator (i); g >= 0)
    {
        storeField (*programAmplitudeField (p, g), v);
        agitationAmplitudes[g].store (v, relaxed);
        updateEditor();
        return;
    }

    if (const int g = speedGenerator (i); g >= 0)
    {
        const float s = SearchSyncValue (i, v);
        storeField (*programSpeedField (p, g), s);
        agitationSpeedValues[g].store (s, relaxed);
        float perTick = 1.0f;
        if (s != 0.0f)
            FloatToAgitationSpeed (s, &perTick);
        agitationSpeeds[g].store (perTick, relaxed);
        updateEditor();
        return;
    }

    if (i >= pFirstAgitTarget && i <= pLastAgitTarget)
    {
        const float assigned = setAgitationForParam (kAgitationTargets[i - pFirstAgitTarget], i, v);
        storeField (p.agitTargets[i - pFirstAgitTarget], assigned);
        values[i].store (assigned, relaxed);
        updateEditor();
        return;
    }

    switch (i)
    {
        case pPreset:
        {
            values[i].store (v, relaxed);
            updatePresetStatus.store (true, relaxed);
            // A hair above the exact k/15 so that float rounding never gives k - 1.
            SetPreset (juce::jlimit (0, 15, (int) (v * 15.0f + 1.0e-4f)), 0);
            break;
        }
        case pSuperSlider:
            storeField (p.superSlider, v);
            values[i].store (v, relaxed);
            presets.superSliderMoved();
            break;
        case pInterSpeed:
        {
            const float s = SearchSyncValue (i, v);
            storeField (p.interSpeed, s);
            values[i].store (s, relaxed);
            float perTick = 1.0f;
            if (s != 0.0f)
                FloatToInterSpeed (s, &perTick);
            interpolationSpeed.store (perTick, relaxed);
            break;
        }
        case pLoadSpeed:
        {
            const bool on = v >= 0.5f;
            __atomic_store_n (&p.loadSpeed, (uint8_t) (on ? 1 : 0), __ATOMIC_RELAXED);
            loadSpeedOn.store (on, relaxed);
            values[i].store (on ? 1.0f : 0.0f, relaxed);
            break;
        }
        case pMode:
        {
            storeField (p.mode, v);
            values[i].store (v, relaxed);
            const int mode = FloatToIndexPopup (v, 4);
            engine->setMode (mode);
            if (mode == random)
                nextRandomMs.store (0.0, relaxed);
            break;
        }
        case pBands:
            setFrameSizeIndex (FloatToIndexPopup (v, kNumBandSizes), v);
            break;
        case pSpeed:
        {
            const float s = SearchSyncValue (i, v);
            storeField (p.speed, s);
            values[i].store (s, relaxed);
            engine->setSpeedSeconds (FloatToSEchSec (s));
            if (s < 0.02f)
                engine->requestPhaseReset();
            resetAgitation (i);
            break;
        }
        case pPurity:
            storeField (p.purity, v);
            values[i].store (v, relaxed);
            engine->setPurity (v);
            resetAgitation (i);
            break;
        case pGrain:
            storeField (p.grain, v);
            values[i].store (v, relaxed);
            engine->setGrain (v);
            resetAgitation (i);
            break;
        case pMix:
            storeField (p.mix, v);
            values[i].store (v, relaxed);
            engine->setMix (v);
            resetAgitation (i);
            break;
        case pGain:
            storeField (p.gain, v);
            values[i].store (v, relaxed);
            resetAgitation (i);
            engine->setGain (FloatToACGain (v));
            break;
        case pQuillane:
            storeField (p.quillane, v);
            values[i].store (v, relaxed);
            engine->setGlideProcessing (v > 0.5f);
            displayFrozen.store (v > 0.5f, relaxed);
            if (v < 0.5f && values[pFreeze].load (relaxed) > 0.5f)
                setParameterNotifyingHost (pFreeze, 0.0f);
            break;
        case pSample:
            values[i].store (v, relaxed);
            if (v != 0.0f)
                engine->triggerSnapshot();
            break;
        case pThreshold:
            storeField (p.threshold, v);
            values[i].store (v, relaxed);
            if (modeIndex() == random && v < 0.75f * lastRandomThreshold.load (relaxed))
                nextRandomMs.store (0.0, relaxed);
            engine->setThresholdFactor (FloatToThreshold (v));
            resetAgitation (i);
            break;
        case pFreqShift:
            if (! lockShift.load (relaxed))
            {
                storeField (p.freqShift, v);
                values[i].store (v, relaxed);
                engine->setShiftHz (FloatToShift (v));
            }
            resetAgitation (i);
            break;
        case pFreqScale:
            if (! lockScale.load (relaxed))
            {
                storeField (p.freqScale, v);
                values[i].store (v, relaxed);
                engine->setScaleRatio (FloatToScaleT (v, musicScale.load (relaxed)));
            }
            resetAgitation (i);
            break;
        case pLockShift:
            storeField (p.lockShift, v);
            values[i].store (v, relaxed);
            lockShift.store (v > 0.5f, relaxed);
            break;
        case pLockScale:
            storeField (p.lockScale, v);
            values[i].store (v, relaxed);
            lockScale.store (v > 0.5f, relaxed);
            break;
        case pMusicScale:
            // The ratio in use is re-quantised by the next Freq Scale change only.
            storeField (p.musicScale, v);
            values[i].store (v, relaxed);
            musicScale.store (v > 0.5f, relaxed);
            break;
        case pAgitation:
            storeField (p.agitation, v);
            agitationMasterValue.store (v, relaxed);
            values[i].store (v, relaxed);
            agitationOn.store (v > 0.5f, relaxed);
            if (v > 0.5f && ! isAgitationWrite())
                SetAgitation();
            break;
        case pFreeze:
            values[i].store (v, relaxed);
            engine->setFreeze (v > 0.5f);
            break;
        case pSilence:
            values[i].store (v, relaxed);
            if (v != 0.0f)
                engine->requestSilence();
            break;
        default:
            break;
    }

    updateEditor();
}

//==============================================================================
// Texts

void QuillaneStereo::formatParameterText (int i, float v, bool current, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    char t[kDisplayTextSize] = " ";
    const bool on = current ? v > 0.5f : v >= 0.5f;

    switch (i)
    {
        case pPreset:      FormatDisplayText (t, "%2.0f", (double) (v * 15.0f + 1.0f)); break;
        case pSuperSlider: getSuperText (v, t); break;
        case pInterSpeed:
            if (current && GetSyncMode (i))
                SyncToDelaiStr (i, t);
            else
                FloatToInterSpeedStr (v, t);
            break;
        case pLoadSpeed:
            writeText (t, sizeof (t), (current ? loadSpeedOn.load (relaxed) : v >= 0.5f) ? "on" : "off");
            break;
        case pMode:  writeText (t, sizeof (t), kModeNames[FloatToIndexPopup (v, 4)]); break;
        case pBands: std::snprintf (t, sizeof (t), "%ld", 128L << FloatToIndexPopup (v, kNumBandSizes)); break;
        case pSpeed:
            if (current && GetSyncMode (i))
                SyncToDelaiStr (i, t);
            else
                FloatToSEchStr (v, t);
            break;
        case pPurity:
        case pGrain:
        case pMix:       FloatToPerCentStr (v, t); break;
        case pGain:      FloatToGainACStr (v, t); break;
        case pQuillane:  writeText (t, sizeof (t), v > 0.5f ? "quillane" : "bypass"); break;
        case pSample:    writeText (t, sizeof (t), "sample"); break;
        case pThreshold:
            if (modeIndex() == random)
                FloatToSEchStr (v, t);
            else
                FloatToThresholdStr (v, t);
            break;
        case pFreqShift:  FloatToShiftStr (v, t); break;
        case pFreqScale:  FloatToScaleTStr (v, t, musicScale.load (relaxed)); break;
        case pLockShift:
        case pLockScale:  writeText (t, sizeof (t), on ? "L" : "U"); break;
        case pMusicScale: writeText (t, sizeof (t), on ? "D" : "C"); break;
        case pAgitation:
            writeText (t, sizeof (t), (current ? agitationOn.load (relaxed) : v != 0.0f) ? "on" : "off");
            break;
        case pFreeze:  writeText (t, sizeof (t), v > 0.5f ? "freeze on" : "freeze off"); break;
        case pSilence: writeText (t, sizeof (t), "silence"); break;
        default:
            if (amplitudeGenerator (i) >= 0)
                FloatToAgitationAmplStr (v, t);
            else if (speedGenerator (i) >= 0)
            {
                if (current && GetSyncMode (i))
                    SyncToDelaiStr (i, t);
                else
                    FloatToAgitationSpeedStr (v, t);
            }
            else if (i >= pFirstAgitTarget && i <= pLastAgitTarget)
                FloatToAgitationIDStr (v, t, kDisplayTextSize - 1);
            break;
    }

    t[kDisplayTextSize - 1] = 0;
    std::snprintf (text, (size_t) size, "%s", t);
}

juce::String QuillaneStereo::getIndexedParameterText (int i)
{
    char text[kDisplayTextSize];
    formatParameterText (i, getIndexedParameter (i), true, text, kDisplayTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String QuillaneStereo::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    char text[kDisplayTextSize];
    formatParameterText (i, std::isfinite (v) ? Clip (0.0f, 1.0f, v) : 0.0f, false, text, kDisplayTextSize);
    if (i >= pFirstAgitTarget && i <= pLastAgitTarget && maxLength > 0)
        FloatToAgitationIDStr (v, text, maxLength);
    return juce::String::fromUTF8 (text);
}

void QuillaneStereo::getPlainTextFromValue (int i, float v, char* text, int size)
{
    formatParameterText (i, v, false, text, size);
}

float QuillaneStereo::getValueFromPlainText (int i, const char* source)
{
    char text[kDisplayTextSize] {};
    if (source != nullptr)
        std::strncpy (text, source, sizeof (text) - 1);

    // A text without a number leaves the value where it is.
    float v = getIndexedParameter (i);

    if (amplitudeGenerator (i) >= 0)
        AgitationAmplStrToFloat (text, &v);
    else if (speedGenerator (i) >= 0)
        AgitationSpeedStrToFloat (text, &v);
    else
        switch (i)
        {
            case pPreset:
            {
                double n = 0.0;
                v = ReadLeadingNumber (text, &n) && std::isfinite (n) ? Clip (0.0f, 1.0f, (float) ((n - 1.0) / 15.0)) : 0.0f;
                break;
            }
            case pInterSpeed: InterSpeedStrToFloat (text, &v); break;
            case pSpeed:      SEchStrToFloat (text, &v); break;
            case pPurity:
            case pGrain:
            case pMix:        PerCentStrToFloat (text, &v); break;
            case pGain:       GainACStrToFloat (text, &v); break;
            case pThreshold:
                if (modeIndex() == random)
                    SEchStrToFloat (text, &v);
                else
                    ThresholdStrToFloat (text, &v);
                break;
            case pFreqShift: ShiftStrToFloat (text, &v); break;
            case pFreqScale: ScaleTStrToFloat (text, &v); break;
            default:         v = 0.0f; break;
        }

    return v;
}

float QuillaneStereo::getIndexedParameterValueFromText (int i, juce::String text)
{
    return getValueFromPlainText (i, text.toRawUTF8());
}

float QuillaneStereo::convertKeyBoardValue (int i, int key, int referenceKey)
{
    if (i != pFreqScale)
        return juce::jlimit (0.0f, 1.0f, (float) key / 127.0f);

    // A key sets the transposition in semitones from the reference key.
    char text[kDisplayTextSize];
    FormatDisplayText (text, "%f", (double) (key - referenceKey));
    float v = 0.5f;
    ScaleTStrToFloat (text, &v);
    return v;
}
