// Tambrel's parameter table: names, flags, defaults, texts, parsing, and what
// setting each parameter does.

#include "tambrel/Tambrel.h"

#include "framework/AgitationID.h"
#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelPresetTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

enum class Unit
{
    presetNumber, superSlider, interSpeed, percent, gain, delay, loop, dist, random, rate,
    onOff, agitationAmpl, agitationSpeed, agitation, agitationId
};

struct ParameterInfo
{
    const char* name;
    Unit unit;
    int steps;   // 1024 for the continuous ones
    bool discrete;
    bool stat;
    bool meta;
};

constexpr ParameterInfo kTable[Tambrel::kNumParameters] = {
    { "Preset", Unit::presetNumber, 16, true, false, true },
    { "SuperSlider", Unit::superSlider, 1024, false, false, true },
    { "InterSpeed", Unit::interSpeed, 1024, false, false, false },
    { "Mix", Unit::percent, 1024, false, false, false },
    { "Gain", Unit::gain, 1024, false, false, false },
    { "First", Unit::delay, 1024, false, true, true },
    { "Range", Unit::delay, 1024, false, true, true },
    { "Center", Unit::delay, 1024, false, true, false },
    { "Width", Unit::delay, 1024, false, true, false },
    { "Nr of Tambrel", Unit::loop, 1024, false, true, false },
    { "Amp Distribution", Unit::dist, 1024, false, true, false },
    { "Del Distribution", Unit::dist, 1024, false, true, false },
    { "Random Tambrel", Unit::random, 1024, false, true, false },
    { "Variation Rate", Unit::rate, 1024, false, true, false },
    { "Feedback", Unit::percent, 1024, false, true, false },
    { "Stereo", Unit::percent, 1024, false, true, false },
    { "LoadSpeed", Unit::onOff, 2, true, false, false },
    { "Agitation 1 Ampl", Unit::agitationAmpl, 1024, false, false, false },
    { "Agitation 1 Speed", Unit::agitationSpeed, 1024, false, false, false },
    { "Agitation", Unit::agitation, 2, true, false, false },
    { "First Agit", Unit::agitationId, 8, true, false, false },
    { "Range Agit", Unit::agitationId, 8, true, false, false },
    { "Nr Agit", Unit::agitationId, 8, true, false, false },
    { "Amp Agit", Unit::agitationId, 8, true, false, false },
    { "Del Agit", Unit::agitationId, 8, true, false, false },
    { "Random Agit", Unit::agitationId, 8, true, false, false },
    { "Rate Agit", Unit::agitationId, 8, true, false, false },
    { "Feedback Agit", Unit::agitationId, 8, true, false, false },
    { "Sterero Agit", Unit::agitationId, 8, true, false, false },
    { "Gain Agit", Unit::agitationId, 8, true, false, false },
    { "Mix Agit", Unit::agitationId, 8, true, false, false },
    { "Agitation 2 Ampl", Unit::agitationAmpl, 1024, false, false, false },
    { "Agitation 3 Ampl", Unit::agitationAmpl, 1024, false, false, false },
    { "Agitation 4 Ampl", Unit::agitationAmpl, 1024, false, false, false },
    { "Agitation 2 Speed", Unit::agitationSpeed, 1024, false, false, false },
    { "Agitation 3 Speed", Unit::agitationSpeed, 1024, false, false, false },
    { "Agitation 4 Speed", Unit::agitationSpeed, 1024, false, false, false },
};

// The parameter each agitation assignment (pFirstAgit to pMixAgit) agitates.
constexpr int kAgitationTargets[kTambrelNumAgitationIds] = {
    Tambrel::pFirst, Tambrel::pRange, Tambrel::pNr, Tambrel::pAmpDistribution, Tambrel::pDelDistribution,
    Tambrel::pRandom, Tambrel::pVariationRate, Tambrel::pFeedback, Tambrel::pStereo, Tambrel::pGain, Tambrel::pMix
};

bool IsValid (int i)
{
    return i >= 0 && i < Tambrel::kNumParameters;
}

// Agitation generator (0 to 3) of an amplitude or speed parameter, -1 for others.
int AmplitudeGenerator (int i)
{
    if (i == Tambrel::pAgitAmpl1)
        return 0;
    return i >= Tambrel::pAgitAmpl2 && i <= Tambrel::pAgitAmpl4 ? i - Tambrel::pAgitAmpl2 + 1 : -1;
}

int SpeedGenerator (int i)
{
    if (i == Tambrel::pAgitSpeed1)
        return 0;
    return i >= Tambrel::pAgitSpeed2 && i <= Tambrel::pAgitSpeed4 ? i - Tambrel::pAgitSpeed2 + 1 : -1;
}

void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}
} // namespace

//==============================================================================
bool Tambrel::getIndexedParameterDiscrete (int i)
{
    return IsValid (i) && kTable[i].discrete;
}

int Tambrel::getIndexedParameterNumSteps (int i)
{
    return IsValid (i) ? kTable[i].steps : 1024;
}

juce::String Tambrel::getIndexedParameterName (int i)
{
    return IsValid (i) ? juce::String (kTable[i].name) : juce::String();
}

bool Tambrel::getIndexedParameterStat (int i)
{
    return IsValid (i) && kTable[i].stat;
}

bool Tambrel::isMetaIndexedParameter (int i) const
{
    return IsValid (i) && kTable[i].meta;
}

float Tambrel::getIndexedDefaultValue (int i)
{
    // Computed from factory row 0 at every question: the delay texts are in ms,
    // so they depend on the sample rate of the moment.
    float sound[kTambrelNumSoundValues];
    FactorySoundValues (0, sound);
    const float first = sound[kSoundFirst];
    const float range = sound[kSoundLast] - sound[kSoundFirst];

    switch (i)
    {
        case pInterSpeed: return 0.06666667f;
        case pMix: return sound[kSoundMix];
        case pGain: return sound[kSoundGain];
        case pFirst: return first;
        case pRange: return range;
        case pCenter: return (first + range) / 2.0f;
        case pWidth: return range - first;
        case pNr: return sound[kSoundNr];
        case pAmpDistribution: return sound[kSoundAmpDist];
        case pDelDistribution: return sound[kSoundDelDist];
        case pRandom: return sound[kSoundRandom];
        case pVariationRate: return sound[kSoundRate];
        case pFeedback: return sound[kSoundFeedback];
        case pStereo: return sound[kSoundStereo];
        default: return 0.0f;
    }
}

//==============================================================================
// Texts

// The text of any value v, sync aside: the "text of a value" column.
void Tambrel::writeValueText (int i, float v, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    if (IsValid (i))
    {
        switch (kTable[i].unit)
        {
            case Unit::presetNumber: FormatDisplayText (t, "%2.0f", (double) v * 15.0 + 1.0); break;
            case Unit::superSlider: getSuperText (v, t); break;
            case Unit::interSpeed: FloatToInterSpeedStr (v, t); break;
            case Unit::percent: FormatDisplayText (t, "%3.0f", (double) v * 100.0); break;
            case Unit::gain:
                if (v == 0.0f)
                    CopyText (t, kDisplayTextSize, "-INF");
                else
                    FloatToGainStr (v, t);
                break;
            case Unit::delay: FloatToDelayStr (v, t); break;
            case Unit::loop: FloatToLoopStr (v, t); break;
            case Unit::dist: FloatToDistStr (v, t); break;
            case Unit::random: FloatToRandomStr (v, t); break;
            case Unit::rate: FloatToRateStr (v, t); break;
            case Unit::onOff: CopyText (t, kDisplayTextSize, v < 0.5f ? "off" : "on"); break;
            case Unit::agitationAmpl: FloatToAgitationAmplStr (v, t); break;
            case Unit::agitationSpeed: FloatToAgitationSpeedStr (v, t); break;
            case Unit::agitation: CopyText (t, kDisplayTextSize, v == 0.0f ? "Off" : "On"); break;
            case Unit::agitationId: FloatToAgitationIDStr (v, t, juce::jmin (size, kDisplayTextSize) - 1); break;
        }
    }
    CopyText (text, size, t);
}

void Tambrel::getTextOfCurrentValue (int i, char* text, int size)
{
    if (! IsValid (i))
    {
        CopyText (text, size, " ");
        return;
    }

    char t[kDisplayTextSize] {};
    const bool syncable = i == pInterSpeed || i == pFirst || i == pRange || SpeedGenerator (i) >= 0;
    const bool syncText = syncable && GetSyncMode (i);
    if (syncText)
    {
        SyncToDelaiStr (i, t);
        CopyText (text, size, t);
        return;
    }

    const float v = getIndexedParameter (i);
    switch (i)
    {
        case pMix: case pFeedback: case pStereo: FormatDisplayText (t, "%3.0f %%", (double) v * 100.0); break;
        case pGain: FloatToGainStr (v, t); break;
        case pLoadSpeed: CopyText (t, kDisplayTextSize, v >= 0.5f ? "on" : "off"); break;
        case pAgitation: CopyText (t, kDisplayTextSize, agitationOn.load (relaxed) ? "on" : "off"); break;
        default: writeValueText (i, v, t, kDisplayTextSize); break;
    }
    CopyText (text, size, t);
}

juce::String Tambrel::getIndexedParameterText (int i)
{
    char text[kDisplayTextSize];
    getTextOfCurrentValue (i, text, kDisplayTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String Tambrel::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    char text[kDisplayTextSize];
    if (i == pInterSpeed && GetSyncMode (i))
        SyncToDelaiStr (i, text);
    else
        writeValueText (i, v, text, kDisplayTextSize);
    auto result = juce::String::fromUTF8 (text);
    return maxLength >= 0 ? result.substring (0, maxLength) : result;
}

// The value of a text; current when the text holds no number.
float Tambrel::parseValueText (int i, const char* text, float current)
{
    if (! IsValid (i) || text == nullptr)
        return current;

    float v = current;
    double d = 0.0;
    switch (kTable[i].unit)
    {
        case Unit::presetNumber:
            if (ReadFiniteNumber (text, &d))
                v = (float) ((d - 1.0) / 15.0);
            break;
        case Unit::superSlider: InterStrToFloat (text, &v); break;
        case Unit::interSpeed: InterSpeedStrToFloat (const_cast<char*> (text), &v); break;
        case Unit::percent:
            if (ReadFiniteNumber (text, &d))
                v = (float) (d / 100.0);
            break;
        case Unit::gain: GainStrToFloat (text, &v); break;
        case Unit::delay: DelayStrToFloat (text, &v); break;
        case Unit::loop: LoopStrToFloat (text, &v); break;
        case Unit::dist: DistStrToFloat (text, &v); break;
        case Unit::random: RandomStrToFloat (text, &v); break;
        case Unit::rate: RateStrToFloat (text, &v); break;
        case Unit::agitationAmpl: AgitationAmplStrToFloat (const_cast<char*> (text), &v); break;
        case Unit::agitationSpeed: AgitationSpeedStrToFloat (const_cast<char*> (text), &v); break;
        case Unit::onOff:
        case Unit::agitation:
        case Unit::agitationId: return 0.0f;
    }
    return Clip (0.0f, 1.0f, v);
}

float Tambrel::getIndexedParameterValueFromText (int i, juce::String text)
{
    return parseValueText (i, text.toRawUTF8(), getIndexedParameter (i));
}

// The tempo snap works on these plain texts (on any thread: fixed buffers only).
void Tambrel::getPlainTextFromValue (int i, float v, char* text, int size)
{
    writeValueText (i, v, text, size);
}

float Tambrel::getValueFromPlainText (int i, const char* text)
{
    return parseValueText (i, text, 0.0f);
}

float Tambrel::getSyncMsFromValue (int i, float v)
{
    return i == pFirst || i == pRange ? v : v * 1000.0f;
}

float Tambrel::getSyncValueFromMs (int i, float ms)
{
    return i == pFirst || i == pRange ? ms : ms / 1000.0f;
}

//==============================================================================
float Tambrel::getIndexedParameter (int i)
{
    if (! IsValid (i))
        return 0.0f;
    if (const int g = AmplitudeGenerator (i); g >= 0)
        return agitationAmplitudes[g].load (relaxed);
    if (const int g = SpeedGenerator (i); g >= 0)
        return agitationSpeedValues[g].load (relaxed);
    if (i == pAgitation)
        return agitationMasterValue.load (relaxed);
    if (i == pRange)
        return live[pRange].load (relaxed) - live[pFirst].load (relaxed);
    return live[i].load (relaxed);
}

void Tambrel::applyDelayRange()
{
    engine.setDelayRange (live[pFirst].load (relaxed), live[pRange].load (relaxed));
}

void Tambrel::setIndexedParameter (int i, float v)
{
    // Values from anywhere: a non-finite one changes nothing, the rest is clamped.
    if (! IsValid (i) || ! std::isfinite (v))
        return;
    v = Clip (0.0f, 1.0f, v);

    NonInterpolateParameter (i, true);
    TambrelProgram& program = programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    auto setFirstLast = [&] (float first, float last) {
        live[pFirst].store (first, relaxed);
        live[pRange].store (last, relaxed);
        live[pCenter].store ((first + last) / 2.0f, relaxed);
        live[pWidth].store (last - first, relaxed);
        program.first = first;
        program.last = last;
        program.center = (first + last) / 2.0f;
        program.width = last - first;
    };

    switch (i)
    {
        case pPreset:
            live[pPreset].store (v, relaxed);
            updatePresetStatus.store (true, relaxed);
            SetPreset ((long) (v * 15.0f), 0);
            break;
        case pSuperSlider:
            live[pSuperSlider].store (v, relaxed);
            program.superSlider = v;
            presets.superSliderMoved();
            break;
        case pInterSpeed:
        {
            const float snapped = SearchSyncValue (pInterSpeed, v);
            live[pInterSpeed].store (snapped, relaxed);
            program.interSpeed = snapped;
            float perTick = 1.0f;
            if (snapped != 0.0f)
                FloatToInterSpeed (snapped, &perTick);
            interpolationSpeed.store (perTick, relaxed);
            break;
        }
        case pMix:
            live[pMix].store (v, relaxed);
            program.mix = v;
            resetAgitation (pMix);
            engine.setMix (v);
            break;
        case pGain:
            live[pGain].store (v, relaxed);
            program.gain = v;
            resetAgitation (pGain);
            engine.setGain (FloatToGain (v));
            break;
        case pFirst:
        {
            const float range = live[pRange].load (relaxed) - live[pFirst].load (relaxed);
            live[pFirst].store (v, relaxed);
            program.first = v;
            resetAgitation (pFirst);
            const float first = SearchSyncValue (pFirst, v);
            setFirstLast (first, std::min (first + range, 1.0f));
            applyDelayRange();
            break;
        }
        case pRange:
        {
            const float first = live[pFirst].load (relaxed);
            live[pRange].store (std::min (first + v, 1.0f), relaxed);
            resetAgitation (pRange);
            const float range = live[pRange].load (relaxed) - first;
            setFirstLast (first, std::min (first + SearchSyncValue (pRange, range), 1.0f));
            applyDelayRange();
            break;
        }
        case pCenter:
        case pWidth:
        {
            if (i == pCenter)
            {
                live[pCenter].store (v, relaxed);
                program.center = v;
            }
            else
            {
                live[pWidth].store (v, relaxed);
                program.width = v;
            }
            const double centre = live[pCenter].load (relaxed);
            const double width = live[pWidth].load (relaxed);
            const float first = Clip (0.0f, 1.0f, (float) (centre - width / 2.0));
            const float last = Clip (0.0f, 1.0f, (float) (centre + width / 2.0));
            // The new ends first: the agitation of First and Range re-centres on them.
            live[pFirst].store (first, relaxed);
            live[pRange].store (last, relaxed);
            resetAgitation (pFirst);
            resetAgitation (pRange);
            const float snappedFirst = SearchSyncValue (pFirst, first);
            const float snappedLast = std::min (snappedFirst + SearchSyncValue (pRange, last - first), 1.0f);
            live[pFirst].store (snappedFirst, relaxed);
            live[pRange].store (snappedLast, relaxed);
            program.first = snappedFirst;
            program.last = snappedLast;
            applyDelayRange();
            break;
        }
        case pNr:
            live[pNr].store (v, relaxed);
            program.nr = v;
            resetAgitation (pNr);
            engine.setTapCount (FloatToLoop (v));
            setIndexedParameter (pDelDistribution, live[pDelDistribution].load (relaxed));
            setIndexedParameter (pAmpDistribution, live[pAmpDistribution].load (relaxed));
            break;
        case pAmpDistribution:
            live[pAmpDistribution].store (v, relaxed);
            program.ampDist = v;
            resetAgitation (pAmpDistribution);
            engine.setAmplitudeDistribution (FloatToDist (v));
            break;
        case pDelDistribution:
            live[pDelDistribution].store (v, relaxed);
            program.delDist = v;
            resetAgitation (pDelDistribution);
            engine.setDelayDistribution (FloatToDist (v));
            break;
        case pRandom:
        {
            const float random = v < 0.001f ? 0.0f : v;
            live[pRandom].store (random, relaxed);
            program.random = random;
            resetAgitation (pRandom);
            engine.setRandomSpread (FloatToRandom (random));
            break;
        }
        case pVariationRate:
            live[pVariationRate].store (v, relaxed);
            program.rate = v;
            resetAgitation (pVariationRate);
            engine.setRedrawPeriod (FloatToRate (v));
            break;
        case pFeedback:
            live[pFeedback].store (v, relaxed);
            program.feedback = v;
            resetAgitation (pFeedback);
            engine.setFeedback (v);
            break;
        case pStereo:
            live[pStereo].store (v, relaxed);
            program.stereo = v;
            resetAgitation (pStereo);
            engine.setStereo (v);
            break;
        case pLoadSpeed:
            live[pLoadSpeed].store (v >= 0.5f ? 1.0f : 0.0f, relaxed);
            program.loadSpeed = v >= 0.5f ? 1 : 0;
            break;
        case pAgitation:
            program.agitation = v;
            agitationMasterValue.store (v, relaxed);
            agitationOn.store (v > 0.5f, relaxed);
            if (v > 0.5f && ! isAgitationWrite())
                SetAgitation();
            break;
        default:
            if (const int g = AmplitudeGenerator (i); g >= 0)
            {
                (g == 0 ? program.agitationAmpl1 : program.agitationAmpl[g - 1]) = v;
                agitationAmplitudes[g].store (v, relaxed);
            }
            else if (const int s = SpeedGenerator (i); s >= 0)
            {
                const float snapped = SearchSyncValue (i, v);
                (s == 0 ? program.agitationSpeed1 : program.agitationSpeed[s - 1]) = snapped;
                agitationSpeedValues[s].store (snapped, relaxed);
                float perTick = 1.0f;
                if (snapped != 0.0f)
                    FloatToAgitationSpeed (snapped, &perTick);
                agitationSpeeds[s].store (perTick, relaxed);
            }
            else if (i >= pFirstAgit && i <= pMixAgit)
            {
                const float r = setAgitationForParam (kAgitationTargets[i - pFirstAgit], i, v);
                live[i].store (r, relaxed);
                program.agitationIds[i - pFirstAgit] = r;
            }
            break;
    }

    updateEditor();
}
