// Tambrel's parameter table: names, flags, defaults, texts, parsing, and what
// setting each parameter does.

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelFactoryPresets.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{

// Mix, Feedback and Stereo as a bare number; the current value adds the unit.
void PercentNumberStr (float v, char* text)
{
    FormatDisplayText (text, "%3.0f", (double) v * 100.0);
}

// A value's gain text shows the silent end as "-INF".
void GainValueStr (float v, char* text)
{
    if (v == 0.0f)
        std::snprintf (text, (size_t) kDisplayTextSize, "%s", "-INF");
    else
        FloatToGainStr (v, text);
}

constexpr ParameterUnit kSuperSlider { nullptr, InterStrToFloat };
constexpr ParameterUnit kInterSpeed { FloatToInterSpeedStr, InterSpeedStrToFloat };
constexpr ParameterUnit kPercent { PercentNumberStr, StereoStrToFloat };
constexpr ParameterUnit kGain { GainValueStr, GainStrToFloat };
constexpr ParameterUnit kDelay { FloatToDelayStr, DelayStrToFloat };
constexpr ParameterUnit kLoop { FloatToLoopStr, LoopStrToFloat };
constexpr ParameterUnit kDist { FloatToDistStr, DistStrToFloat };
constexpr ParameterUnit kRandom { FloatToRandomStr, RandomStrToFloat };
constexpr ParameterUnit kRate { FloatToRateStr, RateStrToFloat };

// The defaults of Mix to Stereo come from factory row 0 (getIndexedDefaultValue).
constexpr ParameterRow kRows[Tambrel::kNumParameters] = {
    SteppedRow ("Preset", 16, kMeta),
    ContinuousRow ("SuperSlider", 0.0f, kSuperSlider, kMeta),
    ContinuousRow ("InterSpeed", 0.06666667f, kInterSpeed),
    ContinuousRow ("Mix", 0.0f, kPercent, 0, Tambrel::pMixAgit),
    ContinuousRow ("Gain", 0.0f, kGain, 0, Tambrel::pGainAgit),
    ContinuousRow ("First", 0.0f, kDelay, kStat | kMeta, Tambrel::pFirstAgit),
    ContinuousRow ("Range", 0.0f, kDelay, kStat | kMeta, Tambrel::pRangeAgit),
    ContinuousRow ("Center", 0.0f, kDelay, kStat),
    ContinuousRow ("Width", 0.0f, kDelay, kStat),
    ContinuousRow ("Nr of Tambrel", 0.0f, kLoop, kStat, Tambrel::pNrAgit),
    ContinuousRow ("Amp Distribution", 0.0f, kDist, kStat, Tambrel::pAmpAgit),
    ContinuousRow ("Del Distribution", 0.0f, kDist, kStat, Tambrel::pDelAgit),
    ContinuousRow ("Random Tambrel", 0.0f, kRandom, kStat, Tambrel::pRandomAgit),
    ContinuousRow ("Variation Rate", 0.0f, kRate, kStat, Tambrel::pRateAgit),
    ContinuousRow ("Feedback", 0.0f, kPercent, kStat, Tambrel::pFeedbackAgit),
    ContinuousRow ("Stereo", 0.0f, kPercent, kStat, Tambrel::pStereoAgit),
    SteppedRow ("LoadSpeed", 2),
    AgitationAmplitudeRow ("Agitation 1 Ampl", 0, kAgitatorParam),
    AgitationSpeedRow ("Agitation 1 Speed", 0, kAgitatorParam),
    AgitationSwitchRow ("Agitation"),
    AgitationAssignmentRow ("First Agit"),
    AgitationAssignmentRow ("Range Agit"),
    AgitationAssignmentRow ("Nr Agit"),
    AgitationAssignmentRow ("Amp Agit"),
    AgitationAssignmentRow ("Del Agit"),
    AgitationAssignmentRow ("Random Agit"),
    AgitationAssignmentRow ("Rate Agit"),
    AgitationAssignmentRow ("Feedback Agit"),
    AgitationAssignmentRow ("Sterero Agit"),
    AgitationAssignmentRow ("Gain Agit"),
    AgitationAssignmentRow ("Mix Agit"),
    AgitationAmplitudeRow ("Agitation 2 Ampl", 1),
    AgitationAmplitudeRow ("Agitation 3 Ampl", 2),
    AgitationAmplitudeRow ("Agitation 4 Ampl", 3),
    AgitationSpeedRow ("Agitation 2 Speed", 1),
    AgitationSpeedRow ("Agitation 3 Speed", 2),
    AgitationSpeedRow ("Agitation 4 Speed", 3),
};

constexpr ParameterTable kTable { kRows };
static_assert (kTable.agitationTarget (Tambrel::pFirstAgit) == Tambrel::pFirst, "assignment rows");
static_assert (kTable.agitationTarget (Tambrel::pMixAgit) == Tambrel::pMix, "assignment rows");
static_assert (kTable.amplitudeGenerator (Tambrel::pAgitAmpl4) == 3, "generator rows");

bool IsValid (int i)
{
    return kTable.row (i) != nullptr;
}

void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}
} // namespace

//==============================================================================
ParameterTable Tambrel::parameterRows()
{
    return kTable;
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
        case pMix:
            return sound[kSoundMix];
        case pGain:
            return sound[kSoundGain];
        case pFirst:
            return first;
        case pRange:
            return range;
        case pCenter:
            return (first + range) / 2.0f;
        case pWidth:
            return range - first;
        case pNr:
            return sound[kSoundNr];
        case pAmpDistribution:
            return sound[kSoundAmpDist];
        case pDelDistribution:
            return sound[kSoundDelDist];
        case pRandom:
            return sound[kSoundRandom];
        case pVariationRate:
            return sound[kSoundRate];
        case pFeedback:
            return sound[kSoundFeedback];
        case pStereo:
            return sound[kSoundStereo];
        default:
            return MyEffect::getIndexedDefaultValue (i);
    }
}

//==============================================================================
// Texts

// The text of any value v, sync aside: the "text of a value" column.
void Tambrel::writeValueText (int i, float v, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    if (IsValid (i) && ! kTable.writeUnitText (i, v, t))
        switch (i)
        {
            case pPreset:
                FormatDisplayText (t, "%2.0f", (double) v * 15.0 + 1.0);
                break;
            case pSuperSlider:
                getSuperText (v, t);
                break;
            case pLoadSpeed:
                CopyText (t, kDisplayTextSize, v < 0.5f ? "off" : "on");
                break;
            case pAgitation:
                CopyText (t, kDisplayTextSize, v == 0.0f ? "Off" : "On");
                break;
            default:
                break;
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
    const bool syncable = i == pInterSpeed || i == pFirst || i == pRange || kTable.speedGenerator (i) >= 0;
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
        case pMix:
        case pFeedback:
        case pStereo:
            FormatDisplayText (t, "%3.0f %%", (double) v * 100.0);
            break;
        case pGain:
            FloatToGainStr (v, t);
            break;
        case pLoadSpeed:
            CopyText (t, kDisplayTextSize, v >= 0.5f ? "on" : "off");
            break;
        case pAgitation:
            CopyText (t, kDisplayTextSize, agitationOn.load (relaxed) ? "on" : "off");
            break;
        default:
            writeValueText (i, v, t, kDisplayTextSize);
            break;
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
    if (i == pPreset)
    {
        if (ReadFiniteNumber (text, &d))
            v = (float) ((d - 1.0) / 15.0);
    }
    else if (! kTable.readUnitText (i, text, &v))
        return 0.0f; // switches and assignments are not typed
    return Clip (0.0f, 1.0f, v);
}

float Tambrel::getIndexedParameterValueFromText (int i, juce::String text)
{
    return parseValueText (i, text.toRawUTF8(), getIndexedParameter (i));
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
    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;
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

    // Every writer of the program record holds the whole-value-set lock; a host's
    // thread or a block that finds it busy leaves the change to its next holder.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::parameter (i, v));
    if (! lock.runs())
        return;

    NonInterpolateParameter (i, true);
    TambrelProgram& program = programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    auto setFirstLast = [&] (float first, float last)
    {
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
            presetReadingShown.store (true, relaxed);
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
            if (const int g = kTable.amplitudeGenerator (i); g >= 0)
            {
                (g == 0 ? program.agitationAmpl1 : program.agitationAmpl[g - 1]) = v;
                agitationAmplitudes[g].store (v, relaxed);
            }
            else if (const int s = kTable.speedGenerator (i); s >= 0)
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
                const float r = setAgitationForParam (kTable.agitationTarget (i), i, v);
                live[i].store (r, relaxed);
                program.agitationIds[i - pFirstAgit] = r;
            }
            break;
    }

    updateEditor();
}
} // namespace olv
