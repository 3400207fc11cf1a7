#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"

#include "framework/AgitationID.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{

constexpr ParameterUnit kInterSpeed { FloatToInterSpeedStr, InterSpeedStrToFloat };
constexpr ParameterUnit kSEch { FloatToSEchStr, SEchStrToFloat };
constexpr ParameterUnit kPercent { FloatToPerCentStr, PerCentStrToFloat };
constexpr ParameterUnit kGainAC { FloatToGainACStr, GainACStrToFloat };
constexpr ParameterUnit kShift { FloatToShiftStr, ShiftStrToFloat };
// The scale text depends on the Music Scale switch: written by the processor.
constexpr ParameterUnit kScaleT { nullptr, ScaleTStrToFloat };

// The assignment parameters, in index order.
enum AssignmentParameter
{
    kScaleAgit = QuillaneStereo::pFirstAgitTarget,
    kShiftAgit,
    kSpeedAgit,
    kPurityAgit,
    kGrainAgit,
    kThresholdAgit,
    kGainAgit,
    kMixAgit,
};
static_assert ((int) kMixAgit == (int) QuillaneStereo::pLastAgitTarget, "eight assignments");

// The Speed default is the value of "3" s (getIndexedDefaultValue); the
// Threshold texts follow the mode, the processor writes them.
constexpr ParameterRow kRows[kQuillaneNumParameters] = {
    SteppedRow ("Preset    ", 16, kMeta),
    ContinuousRow ("Super Slider", 0.0f, {}, kMeta),
    ContinuousRow ("InterSpeed", 1.0f / 15.0f, kInterSpeed),
    SteppedRow ("Load Speed", 2),
    SteppedRow ("Mode      ", 4),
    SteppedRow ("Bands     ", 10, 0, 6.0f / 9.0f),
    ContinuousRow ("Speed     ", 0.0f, kSEch, kStat, kSpeedAgit),
    ContinuousRow ("Purity    ", 0.0f, kPercent, kStat, kPurityAgit),
    ContinuousRow ("Grain     ", 0.0f, kPercent, kStat, kGrainAgit),
    ContinuousRow ("Gain      ", 0.8f, kGainAC, 0, kGainAgit),
    ContinuousRow ("Mix       ", 1.0f, kPercent, 0, kMixAgit),
    SteppedRow ("Quillane ", 2),
    SteppedRow ("Sample    ", 2),
    ContinuousRow ("Threshold ", 1.0f / 3.0f, {}, 0, kThresholdAgit),
    ContinuousRow ("Freq Shift", 0.5f, kShift, kStat, kShiftAgit),
    ContinuousRow ("Freq Scale", 0.5f, kScaleT, kStat, kScaleAgit),
    SteppedRow ("Lock Shift", 2),
    SteppedRow ("Lock Scale", 2),
    SteppedRow ("Music Scale", 2),
    AgitationAmplitudeRow ("Agitation 1 Ampl", 0, kAgitatorParam),
    AgitationSpeedRow ("Agitation 1 Speed", 0, kAgitatorParam),
    AgitationSwitchRow ("Agitation"),
    AgitationAssignmentRow ("Scale Agit"),
    AgitationAssignmentRow ("Shift Agit"),
    AgitationAssignmentRow ("Speed Agit"),
    AgitationAssignmentRow ("Purity Agit"),
    AgitationAssignmentRow ("Grain Agit"),
    AgitationAssignmentRow ("Threshold Agit"),
    AgitationAssignmentRow ("Gain Agit"),
    AgitationAssignmentRow ("Mix Agit"),
    AgitationAmplitudeRow ("Agitation 2 Ampl", 1),
    AgitationAmplitudeRow ("Agitation 3 Ampl", 2),
    AgitationAmplitudeRow ("Agitation 4 Ampl", 3),
    AgitationSpeedRow ("Agitation 2 Speed", 1),
    AgitationSpeedRow ("Agitation 3 Speed", 2),
    AgitationSpeedRow ("Agitation 4 Speed", 3),
    SteppedRow ("Freeze    ", 2),
    SteppedRow ("Silence   ", 2),
};

constexpr ParameterTable kTable { kRows };
static_assert (kTable.agitationTarget (QuillaneStereo::pFirstAgitTarget) == QuillaneStereo::pFreqScale, "assignments");
static_assert (kTable.agitationTarget (QuillaneStereo::pLastAgitTarget) == QuillaneStereo::pMix, "assignments");
static_assert (kTable.speedGenerator (QuillaneStereo::pAgitSpeed2) == 1, "generator rows");

const char* const kModeNames[4] = { "periodic", "one shot", "random", "auto" };

bool inTable (int i)
{
    return kTable.row (i) != nullptr;
}

bool hasSyncText (int i)
{
    return i == QuillaneStereo::pInterSpeed || i == QuillaneStereo::pSpeed || kTable.speedGenerator (i) >= 0;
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
ParameterTable QuillaneStereo::parameterRows()
{
    return kTable;
}

float QuillaneStereo::getIndexedDefaultValue (int i)
{
    return i == pSpeed ? speedDefault() : MyEffect::getIndexedDefaultValue (i);
}

float QuillaneStereo::getIndexedParameter (int i)
{
    if (! inTable (i))
        return 0.0f;

    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;

    switch (i)
    {
        case pLoadSpeed:
            return loadSpeedOn.load (relaxed) ? 1.0f : 0.0f;
        case pQuillane:
        case pSample:
        case pFreeze:
        case pSilence:
            return values[i].load (relaxed) > 0.5f ? 1.0f : 0.0f;
        default:
            return values[i].load (relaxed);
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

    // Every writer of the program record holds the whole-value-set lock; a host's
    // thread or a block that finds it busy leaves the change to its next holder.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::parameter (i, v));
    if (! lock.runs())
        return;

    NonInterpolateParameter (i, true);
    QuillaneProgram& p = *program;

    if (const int g = kTable.amplitudeGenerator (i); g >= 0)
    {
        storeField (*programAmplitudeField (p, g), v);
        agitationAmplitudes[g].store (v, relaxed);
        updateEditor();
        return;
    }

    if (const int g = kTable.speedGenerator (i); g >= 0)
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
        const float assigned = setAgitationForParam (kTable.agitationTarget (i), i, v);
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

    if (current && hasSyncText (i) && GetSyncMode (i))
        SyncToDelaiStr (i, t);
    else if (! kTable.writeUnitText (i, v, t))
        switch (i)
        {
            case pPreset:
                FormatDisplayText (t, "%2.0f", (double) (v * 15.0f + 1.0f));
                break;
            case pSuperSlider:
                getSuperText (v, t);
                break;
            case pLoadSpeed:
                writeText (t, sizeof (t), (current ? loadSpeedOn.load (relaxed) : v >= 0.5f) ? "on" : "off");
                break;
            case pMode:
                writeText (t, sizeof (t), kModeNames[FloatToIndexPopup (v, 4)]);
                break;
            case pBands:
                std::snprintf (t, sizeof (t), "%ld", 128L << FloatToIndexPopup (v, kNumBandSizes));
                break;
            case pQuillane:
                writeText (t, sizeof (t), v > 0.5f ? "quillane" : "bypass");
                break;
            case pSample:
                writeText (t, sizeof (t), "sample");
                break;
            case pThreshold:
                if (modeIndex() == random)
                    FloatToSEchStr (v, t);
                else
                    FloatToThresholdStr (v, t);
                break;
            case pFreqScale:
                FloatToScaleTStr (v, t, musicScale.load (relaxed));
                break;
            case pLockShift:
            case pLockScale:
                writeText (t, sizeof (t), on ? "L" : "U");
                break;
            case pMusicScale:
                writeText (t, sizeof (t), on ? "D" : "C");
                break;
            case pAgitation:
                writeText (t, sizeof (t), (current ? agitationOn.load (relaxed) : v != 0.0f) ? "on" : "off");
                break;
            case pFreeze:
                writeText (t, sizeof (t), v > 0.5f ? "freeze on" : "freeze off");
                break;
            case pSilence:
                writeText (t, sizeof (t), "silence");
                break;
            default:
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

float QuillaneStereo::getIndexedParameterValueFromText (int i, juce::String source)
{
    char text[kDisplayTextSize] {};
    std::strncpy (text, source.toRawUTF8(), sizeof (text) - 1);

    // A text without a number leaves the value where it is.
    float v = getIndexedParameter (i);
    switch (i)
    {
        case pPreset:
        {
            double n = 0.0;
            v = ReadLeadingNumber (text, &n) && std::isfinite (n) ? Clip (0.0f, 1.0f, (float) ((n - 1.0) / 15.0))
                                                                  : 0.0f;
            break;
        }
        case pThreshold:
            if (modeIndex() == random)
                SEchStrToFloat (text, &v);
            else
                ThresholdStrToFloat (text, &v);
            break;
        default:
            if (! kTable.readUnitText (i, text, &v))
                v = 0.0f;
            break;
    }
    return v;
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
} // namespace olv
