// Nuvolet's parameter table: names, flags, defaults, texts, parsing, and what
// setting each parameter does to the engine.

#include "nuvolet/engine/Nuvolet.h"
#include "framework/RelaxedOrder.h"

#include "framework/TextHelpers.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
using namespace NuvoletUnits;

namespace
{

constexpr ParameterUnit kInterSpeed { FloatToInterSpeedStr, InterSpeedStrToFloat };
constexpr ParameterUnit kPercent { FloatToPerCentStr, PerCentStrToFloat };
constexpr ParameterUnit kGain24 { FloatToGain24Str, Gain24StrToFloat };
constexpr ParameterUnit kPosition { FloatToPositionStr, PositionStrToFloat };
constexpr ParameterUnit kGrain { FloatToGrainStr, GrainStrToFloat };
constexpr ParameterUnit kDuration { FloatToDurationStr, DurationStrToFloat };
constexpr ParameterUnit kDelay { FloatToDelayStr, DelayStrToFloat };
constexpr ParameterUnit kFreq { FloatToFreqStr, FreqStrToFloat };

// The rows without a unit (preset number, super slider, switches and layouts) are
// written and read below; the layouts' default is the best layout for the channels.
// A row's default is what a reset gives (a slider's Option-click, the reset of
// the whole state). A new program (NuvoletProgram()) starts elsewhere in six
// values: interpolation speed 1/15, grains 0.1, duration 0.5, random duration
// 0.3, delay 0.5 and random delay 0.3. Both are kept as they are: stored
// programs repair a value that is not a number to the new program's, so a
// change of either would change what a stored project loads or what a reset sounds like.
constexpr ParameterRow kRows[Nuvolet::kNumParameters] = {
    SteppedRow ("Preset", 16, kMeta),
    ContinuousRow ("Super slider", 0.0f, {}, kMeta),
    ContinuousRow ("Interpolation speed", 0.0f, kInterSpeed),
    SteppedRow ("Load speed", 2),
    ContinuousRow ("Mix", 1.0f, kPercent, 0, Nuvolet::pMixAgit),
    ContinuousRow ("Gain", 0.8f, kGain24, 0, Nuvolet::pGainAgit),
    ContinuousRow ("Random Gain", 0.0f, kPercent, kStat, Nuvolet::pRandomGainAgit),
    ContinuousRow ("Left/Right", 0.5f, kPosition, kStat, Nuvolet::pLeftRightAgit),
    ContinuousRow ("Back/Front", 0.5f, kPosition, kStat, Nuvolet::pBackFrontAgit),
    ContinuousRow ("Spread", 0.3f, kPercent, kStat, Nuvolet::pSpreadAgit),
    ContinuousRow ("Number of Grains", 0.2f, kGrain, kStat, Nuvolet::pNumberOfGrainsAgit),
    ContinuousRow ("Grain Envelope", 0.8f, kPercent, kStat, Nuvolet::pGrainEnvelopeAgit),
    ContinuousRow ("Random Position", 0.3f, kPercent, kStat, Nuvolet::pRandomPositionAgit),
    ContinuousRow ("Duration", 0.6f, kDuration, kStat, Nuvolet::pDurationAgit),
    ContinuousRow ("Random Duration", 0.5f, kPercent, kStat, Nuvolet::pRandomDurationAgit),
    ContinuousRow ("Delay", 0.3f, kDelay, kStat, Nuvolet::pDelayAgit),
    ContinuousRow ("Random Delay", 0.5f, kPercent, kStat, Nuvolet::pRandomDelayAgit),
    ContinuousRow ("Density", 1.0f, kPercent, kStat, Nuvolet::pDensityAgit),
    ContinuousRow ("Pitch", 0.5f, kFreq, kStat, Nuvolet::pPitchAgit),
    ContinuousRow ("Random Pitch", 0.0f, kPercent, kStat, Nuvolet::pRandomPitchAgit),
    SteppedRow ("Speakers Layout", SpeakersManager::kNumSlots),
    SteppedRow ("Sources Layout", SpeakersManager::kNumSlots),
    SteppedRow ("Hold", 2),
    SteppedRow ("Pitch Mode", 2, kMeta),
    SteppedRow ("Random Pitch Mode", 2, kMeta),
    AgitationAmplitudeRow ("Agitation 1 Ampl", 0),
    AgitationAmplitudeRow ("Agitation 2 Ampl", 1),
    AgitationAmplitudeRow ("Agitation 3 Ampl", 2),
    AgitationAmplitudeRow ("Agitation 4 Ampl", 3),
    AgitationSpeedRow ("Agitation 1 Speed", 0),
    AgitationSpeedRow ("Agitation 2 Speed", 1),
    AgitationSpeedRow ("Agitation 3 Speed", 2),
    AgitationSpeedRow ("Agitation 4 Speed", 3),
    AgitationSwitchRow ("Agitation"),
    AgitationAssignmentRow ("Mix Agit"),
    AgitationAssignmentRow ("Gain Agit"),
    AgitationAssignmentRow ("Random Gain Agit"),
    AgitationAssignmentRow ("Spread Agit"),
    AgitationAssignmentRow ("Number of grains Agit"),
    AgitationAssignmentRow ("Grain Envelope Agit"),
    AgitationAssignmentRow ("Left/Right Agit"),
    AgitationAssignmentRow ("Back/Front Agit"),
    AgitationAssignmentRow ("Random Position Agit"),
    AgitationAssignmentRow ("Duration Agit"),
    AgitationAssignmentRow ("Random Duration Agit"),
    AgitationAssignmentRow ("Delay Agit"),
    AgitationAssignmentRow ("Random Delay Agit"),
    AgitationAssignmentRow ("Density Agit"),
    AgitationAssignmentRow ("Pitch Agit"),
    AgitationAssignmentRow ("Random Pitch Agit"),
    ContinuousRow ("Motion", 0.0f, kPercent, 0, Nuvolet::pMotionAgit),
    ContinuousRow ("Forward/Backward", 0.0f, kPercent, 0, Nuvolet::pForwardAgit),
    AgitationAssignmentRow ("Motion Agit"),
    AgitationAssignmentRow ("Forward Agit"),
};

constexpr ParameterTable kTable { kRows };
static_assert (kTable.agitationTarget (Nuvolet::pMixAgit) == Nuvolet::pMix, "assignment rows");
static_assert (kTable.agitationTarget (Nuvolet::pForwardAgit) == Nuvolet::pForwardBackward, "assignment rows");
static_assert (kTable.speedGenerator (Nuvolet::pAgitation4Speed) == 3, "generator rows");

bool IsValid (int i)
{
    return kTable.row (i) != nullptr;
}

bool HasSyncText (int i)
{
    return i == Nuvolet::pInterpolationSpeed || i == Nuvolet::pDuration || i == Nuvolet::pDelay ||
        kTable.speedGenerator (i) >= 0;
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
ParameterTable Nuvolet::parameterRows()
{
    return kTable;
}

float Nuvolet::getIndexedDefaultValue (int i)
{
    if (i == pSpeakersLayout)
        return bestLayoutValue (numOutputs.load (relaxed));
    if (i == pSourcesLayout)
        return bestLayoutValue (numInputs.load (relaxed));
    return MyEffect::getIndexedDefaultValue (i);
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
        if (! kTable.writeUnitText (i, v, t))
            switch (i)
            {
                case pPreset:
                    FormatDisplayText (t, "%2.0f", (double) v * 15.0 + 1.0);
                    break;
                case pSuperSlider:
                    getSuperText (v, t);
                    break;
                case pLoadSpeed:
                    CopyText (t, kTextSize, v < 0.5f ? "off" : "on");
                    break;
                case pSpeakersLayout:
                case pSourcesLayout:
                    CopyName (t, kTextSize,
                              speakers.getSpeakersSetName (FloatToIndexPopup (v, SpeakersManager::kNumSlots)));
                    break;
                case pHold:
                    CopyText (t, kTextSize, v > 0.5f ? "on" : "off");
                    break;
                case pPitchMode:
                    CopyText (t, kTextSize, v < 0.5f ? "continuous pitch" : "chromatic pitch");
                    break;
                case pRandomPitchMode:
                    CopyText (t, kTextSize, v < 0.5f ? "continuous random pitch" : "chromatic random pitch");
                    break;
                case pAgitation:
                    CopyText (t, kTextSize, v == 0.0f ? "off" : "on");
                    break;
                default:
                    break;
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
            case pSpeakersLayout:
                CopyName (t, kTextSize, speakers.getSpeakersSetName (speakers.getCurrentIndex()));
                break;
            case pSourcesLayout:
                CopyName (t, kTextSize, sources.getCurrentSourcesSetName());
                break;
            case pAgitation:
                CopyText (t, kTextSize, agitationOn.load (relaxed) ? "on" : "off");
                break;
            default:
                getTextOfValue (i, getIndexedParameter (i), t, kTextSize, true);
                break;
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
    switch (i)
    {
        case pPreset:
            v = (text.getFloatValue() - 1.0f) / 15.0f;
            break;
        case pSuperSlider:
            v = text.getFloatValue();
            break;
        default:
            // Switches, layouts and assignments are not typed.
            if (! kTable.readUnitText (i, t, &v))
                return current;
            break;
    }
    return std::isfinite (v) ? Clip (0.0f, 1.0f, v) : current;
}

//==============================================================================
float Nuvolet::getIndexedParameter (int i)
{
    if (! IsValid (i))
        return 0.0f;
    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;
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

    // Every writer of the program record holds the whole-value-set lock; a host's
    // thread or a block that finds it busy leaves the change to its next holder.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::parameter (i, v));
    if (! lock.runs())
        return;

    NonInterpolateParameter (i, true);
    NuvoletProgram& program = programs[juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    switch (i)
    {
        case pPreset:
            live[pPreset].store (v, relaxed);
            presetReadingShown.store (true, relaxed);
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
            // The layout bank takes a lock: from a thread that may not wait, later.
            // Applied now, the value replaces one still waiting, which is older: a
            // state restored right after construction would otherwise give way to
            // the default layout the constructor asked for.
            if (! mayWait())
                pendingSpeakersLayout.store (v, relaxed);
            else
            {
                pendingSpeakersLayout.store (-1.0f, relaxed);
                applySpeakersLayout (v);
            }
            break;
        case pSourcesLayout:
            writeStraight (pSourcesLayout, v);
            if (! mayWait())
                pendingSourcesLayout.store (v, relaxed);
            else
            {
                pendingSourcesLayout.store (-1.0f, relaxed);
                applySourcesLayout (v);
            }
            break;
        case pHold:
        case pPitchMode:
        case pRandomPitchMode:
            writeStraight (i, v);
            if (i == pPitchMode)
                setIndexedParameter (pPitch, live[pPitch].load (relaxed)); // quantised or not
            if (i == pRandomPitchMode)
                grains.setRandomPitchMode (v);
            break;
        case pAgitation:
            program.agitation = v;
            agitationMasterValue.store (v, relaxed);
            agitationOn.store (v > 0.5f, relaxed);
            if (v > 0.5f && ! agitating.load (relaxed))
                SetAgitation();
            break;
        default:
            if (const int g = kTable.amplitudeGenerator (i); g >= 0)
            {
                program.agitationAmpl[g] = v;
                agitationAmplitudes[g].store (v, relaxed);
            }
            else if (const int s = kTable.speedGenerator (i); s >= 0)
            {
                const float snapped = SearchSyncValue (i, v);
                program.agitationSpeed[s] = snapped;
                agitationSpeedValues[s].store (snapped, relaxed);
                float perTick = 1.0f;
                if (snapped != 0.0f)
                    FloatToAgitationSpeed (snapped, &perTick);
                agitationSpeeds[s].store (perTick, relaxed);
            }
            else if (kTable.agitationControl (i) == AgitationControl::assignment)
            {
                const float r = setAgitationForParam (kTable.agitationTarget (i), i, v);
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
                    case pGain:
                    {
                        float gain = 1.0f;
                        FloatToGain24 (v, &gain);
                        targetGain.store (gain, relaxed);
                        break;
                    }
                    case pRandomGain:
                        grains.setGainRandom (v);
                        break;
                    case pNumberOfGrains:
                        grains.setNumGrains ((unsigned) FloatToGrain (v));
                        break;
                    case pGrainEnvelope:
                        grains.setProportionalFade (v);
                        break;
                    case pRandomPosition:
                        grains.setRandomPosition (v);
                        break;
                    case pDuration:
                        grains.setDuration (FloatToDuration (v));
                        break;
                    case pRandomDuration:
                        grains.setDurationRandom (v);
                        break;
                    case pDelay:
                        grains.setDelay ((float) FloatToDelay (v));
                        break;
                    case pRandomDelay:
                        grains.setDelayRandom (v);
                        break;
                    case pDensity:
                        grains.setDensity (v);
                        break;
                    case pPitch:
                        grains.setPitch (v);
                        break;
                    case pRandomPitch:
                        grains.setPitchRandom (v);
                        break;
                    case pMotion:
                        grains.setMotion (v);
                        break;
                    case pForwardBackward:
                        grains.setBackward (v);
                        break;
                    default:
                        break; // Mix, Left/Right, Back/Front and Spread are read by the audio path itself
                }
            }
            break;
    }

    updateEditor();
}
} // namespace olv
