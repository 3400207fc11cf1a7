// Tambrel's parameter table: names, flags, defaults, units, texts, the lists
// that follow the tempo, where each value lives in the records, and what setting
// each parameter does.

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelFactoryPresets.h"
#include "tambrel/TambrelValueSet.h"

#include <cmath>
#include <cstddef>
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

void PercentWithUnit (MyEffect&, int, float v, char* text)
{
    FormatDisplayText (text, "%3.0f %%", (double) v * 100.0);
}

// A value's gain text shows the silent end as "-INF"; the current value "-96 dB".
void GainValueStr (float v, char* text)
{
    if (v == 0.0f)
        std::snprintf (text, (size_t) kDisplayTextSize, "%s", "-INF");
    else
        FloatToGainStr (v, text);
}

void GainWithUnit (MyEffect&, int, float v, char* text)
{
    FloatToGainStr (v, text);
}

// Presets 1 to 16.
void PresetNumberStr (float v, char* text)
{
    FormatDisplayText (text, "%2.0f", (double) v * 15.0 + 1.0);
}

void PresetStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        *v = (float) ((d - 1.0) / 15.0);
}

// The current agitation switch says whether agitation runs, in lower case.
void AgitationState (MyEffect& effect, int, float, char* text)
{
    std::snprintf (text, (size_t) kDisplayTextSize, "%s", effect.agitationOn.load (relaxed) ? "on" : "off");
}

constexpr const char* kLowerOnOff[] = { "off", "on" };
constexpr const char* kOnOff[] = { "Off", "On" };

constexpr ParameterUnit kPreset { PresetNumberStr, PresetStrToFloat };
constexpr ParameterUnit kSuperSlider { nullptr, InterStrToFloat };
constexpr ParameterUnit kPercent { PercentNumberStr, StereoStrToFloat, IncStereo, DecStereo };
constexpr ParameterUnit kGain { GainValueStr, GainStrToFloat, IncGain, DecGain };
constexpr ParameterUnit kDelay { FloatToDelayStr, DelayStrToFloat, IncDelay, DecDelay };
constexpr ParameterUnit kLoop { FloatToLoopStr, LoopStrToFloat, IncLoop, DecLoop };
constexpr ParameterUnit kDist { FloatToDistStr, DistStrToFloat, IncDist, DecDist };
constexpr ParameterUnit kRandom { FloatToRandomStr, RandomStrToFloat, IncRandom, DecRandom };
constexpr ParameterUnit kRate { FloatToRateStr, RateStrToFloat, IncRate, DecRate };

// A parameter that follows the tempo: its record can be switched on, its text is
// then the note value, and a program change re-applies it.
constexpr unsigned kFollowsTempo = kTempoSynced | kSyncText | kProgramSync;

// Where a row's value lives in the records: a program field alone, a field alike
// in a program and a preset (element k of an array field), or a sound value,
// whose preset place is its set slot.
constexpr ParameterRow InProgram (ParameterRow r, size_t program)
{
    return r.storedAt ((int) program);
}
constexpr ParameterRow InBoth (ParameterRow r, size_t program, size_t preset, int k = 0)
{
    return r.storedAt ((int) (program + (size_t) k * sizeof (float)), (int) (preset + (size_t) k * sizeof (float)));
}
constexpr ParameterRow SoundValue (int i, ParameterRow r, size_t program)
{
    return r.storedAt ((int) program,
                       (int) (offsetof (TambrelPreset, sound) + (size_t) SoundSlotOf (i) * sizeof (float)));
}

// The agitation values lie alike in both records: generator 1's depth and
// speed, the master value, generators 2 to 4, then the assignments.
constexpr ParameterRow Depth (const char* name, int g, unsigned flags = 0)
{
    return g == 0 ? InBoth (AgitationAmplitudeRow (name, g, flags), offsetof (TambrelProgram, agitationAmpl1),
                            offsetof (TambrelPreset, agitationAmpl1))
                  : InBoth (AgitationAmplitudeRow (name, g, flags), offsetof (TambrelProgram, agitationAmpl),
                            offsetof (TambrelPreset, agitationAmpl), g - 1);
}
constexpr ParameterRow Speed (const char* name, int g, unsigned flags = 0)
{
    const ParameterRow r = AgitationSpeedRow (name, g, flags).inLists (kFollowsTempo | kBlendSync);
    return g == 0
        ? InBoth (r, offsetof (TambrelProgram, agitationSpeed1), offsetof (TambrelPreset, agitationSpeed1))
        : InBoth (r, offsetof (TambrelProgram, agitationSpeed), offsetof (TambrelPreset, agitationSpeed), g - 1);
}
// The assignment of sound value s (TambrelSound order).
constexpr ParameterRow Assignment (const char* name, int s)
{
    return InBoth (AgitationAssignmentRow (name), offsetof (TambrelProgram, agitationIds),
                   offsetof (TambrelPreset, agitationIds), s);
}

constexpr ParameterRow WithUnit (ParameterRow r, ParameterUnit unit)
{
    r.unit = unit;
    return r;
}

using T = Tambrel;

// The defaults of Mix to Stereo come from factory row 0 (getIndexedDefaultValue).
constexpr ParameterRow kRows[] = {
    WithUnit (SteppedRow ("Preset", 16, kMeta), kPreset),
    InProgram (ContinuousRow ("SuperSlider", 0.0f, kSuperSlider, kMeta), offsetof (TambrelProgram, superSlider)),
    InBoth (ContinuousRow ("InterSpeed", kDefaultInterSpeed, kInterSpeedUnit).inLists (kFollowsTempo | kSyncValueText),
            offsetof (TambrelProgram, interSpeed), offsetof (TambrelPreset, interSpeed)),
    SoundValue (T::pMix, ContinuousRow ("Mix", 0.0f, kPercent, 0, T::pMixAgit).withCurrentText (PercentWithUnit),
                offsetof (TambrelProgram, mix)),
    SoundValue (T::pGain, ContinuousRow ("Gain", 0.0f, kGain, 0, T::pGainAgit).withCurrentText (GainWithUnit),
                offsetof (TambrelProgram, gain)),
    SoundValue (
        T::pFirst,
        ContinuousRow ("First", 0.0f, kDelay, kStat | kMeta, T::pFirstAgit).inLists (kFollowsTempo | kBlendSync),
        offsetof (TambrelProgram, first)),
    // Range's fields hold Last, First plus Range.
    SoundValue (
        T::pRange,
        ContinuousRow ("Range", 0.0f, kDelay, kStat | kMeta, T::pRangeAgit).inLists (kFollowsTempo | kBlendSync),
        offsetof (TambrelProgram, last)),
    InProgram (ContinuousRow ("Center", 0.0f, kDelay, kStat), offsetof (TambrelProgram, center)),
    InProgram (ContinuousRow ("Width", 0.0f, kDelay, kStat), offsetof (TambrelProgram, width)),
    SoundValue (T::pNr, ContinuousRow ("Nr of Tambrel", 0.0f, kLoop, kStat, T::pNrAgit), offsetof (TambrelProgram, nr)),
    SoundValue (T::pAmpDistribution, ContinuousRow ("Amp Distribution", 0.0f, kDist, kStat, T::pAmpAgit),
                offsetof (TambrelProgram, ampDist)),
    SoundValue (T::pDelDistribution, ContinuousRow ("Del Distribution", 0.0f, kDist, kStat, T::pDelAgit),
                offsetof (TambrelProgram, delDist)),
    SoundValue (T::pRandom, ContinuousRow ("Random Tambrel", 0.0f, kRandom, kStat, T::pRandomAgit),
                offsetof (TambrelProgram, random)),
    SoundValue (T::pVariationRate, ContinuousRow ("Variation Rate", 0.0f, kRate, kStat, T::pRateAgit),
                offsetof (TambrelProgram, rate)),
    SoundValue (T::pFeedback,
                ContinuousRow ("Feedback", 0.0f, kPercent, kStat, T::pFeedbackAgit).withCurrentText (PercentWithUnit),
                offsetof (TambrelProgram, feedback)),
    SoundValue (T::pStereo,
                ContinuousRow ("Stereo", 0.0f, kPercent, kStat, T::pStereoAgit).withCurrentText (PercentWithUnit),
                offsetof (TambrelProgram, stereo)),
    // A byte in the program, not a float.
    SteppedRow ("LoadSpeed", 2).withTexts (Texts (kLowerOnOff, SwitchPick::fromHalf)),
    Depth ("Agitation 1 Ampl", 0, kAgitatorParam),
    Speed ("Agitation 1 Speed", 0, kAgitatorParam),
    InBoth (AgitationSwitchRow ("Agitation")
                .withTexts (Texts (kOnOff, SwitchPick::nonZero))
                .withCurrentText (AgitationState),
            offsetof (TambrelProgram, agitation), offsetof (TambrelPreset, agitation)),
    Assignment ("First Agit", kSoundFirst),
    Assignment ("Range Agit", kSoundLast),
    Assignment ("Nr Agit", kSoundNr),
    Assignment ("Amp Agit", kSoundAmpDist),
    Assignment ("Del Agit", kSoundDelDist),
    Assignment ("Random Agit", kSoundRandom),
    Assignment ("Rate Agit", kSoundRate),
    Assignment ("Feedback Agit", kSoundFeedback),
    Assignment ("Sterero Agit", kSoundStereo),
    Assignment ("Gain Agit", kSoundGain),
    Assignment ("Mix Agit", kSoundMix),
    Depth ("Agitation 2 Ampl", 1),
    Depth ("Agitation 3 Ampl", 2),
    Depth ("Agitation 4 Ampl", 3),
    Speed ("Agitation 2 Speed", 1),
    Speed ("Agitation 3 Speed", 2),
    Speed ("Agitation 4 Speed", 3),
};

constexpr ParameterTable kTable { kRows };
static_assert (kTable.size() == Tambrel::kNumParameters, "one row per parameter");
static_assert (kTable.agitationTarget (Tambrel::pFirstAgit) == Tambrel::pFirst, "assignment rows");
static_assert (kTable.agitationTarget (Tambrel::pMixAgit) == Tambrel::pMix, "assignment rows");
static_assert (kTable.amplitudeGenerator (Tambrel::pAgitAmpl4) == 3, "generator rows");
static_assert (kTable.countIn (kTempoSynced) == 7 && kTable.countIn (kBlendSync) == 6,
               "the lists that follow the tempo");

// Every value of the whole set lives in both records, no two rows share a float,
// and each lies inside its record: the record code walks the rows.
constexpr bool SetValuesAreStored()
{
    for (int k = 0; k < kNumSetValues; ++k)
        if (kRows[kSetOrder[k]].programOffset < 0 || kRows[kSetOrder[k]].presetOffset < 0)
            return false;
    return true;
}
// The k-th assignment row is stored at k, moves sound value k and follows the
// sound values in the whole set.
constexpr bool AssignmentsAreInSoundOrder()
{
    int k = 0;
    bool holds = true;
    kTable.forEachAssignment (
        [&k, &holds] (int a)
        {
            holds = holds && k < kTambrelNumAgitationIds &&
                kRows[a].programOffset ==
                    (int) (offsetof (TambrelProgram, agitationIds) + (size_t) k * sizeof (float)) &&
                SoundSlotOf (kTable.agitationTarget (a)) == k && kSetOrder[kSetFirstAgit + k] == a;
            ++k;
        });
    return holds && k == kTambrelNumAgitationIds;
}
constexpr int CountStored (bool preset)
{
    int n = 0;
    for (const auto& r : kRows)
        n += (preset ? r.presetOffset : r.programOffset) >= 0 ? 1 : 0;
    return n;
}
constexpr bool PresetFloatsAreProgramFloats()
{
    for (const auto& r : kRows)
        if (r.presetOffset >= 0 && r.programOffset < 0)
            return false;
    return true;
}
constexpr bool FloatsAreDistinct (bool preset, int size)
{
    for (int i = 0; i < Tambrel::kNumParameters; ++i)
    {
        const int a = preset ? kRows[i].presetOffset : kRows[i].programOffset;
        if (a < 0)
            continue;
        if (a % 4 != 0 || a + 4 > size)
            return false;
        for (int j = i + 1; j < Tambrel::kNumParameters; ++j)
            if (a == (preset ? kRows[j].presetOffset : kRows[j].programOffset))
                return false;
    }
    return true;
}
static_assert (SetValuesAreStored(), "the set's values are in both records");
static_assert (AssignmentsAreInSoundOrder(), "assignment rows");
static_assert (PresetFloatsAreProgramFloats(), "a preset's value falls back to the program's");
// Every float of the records is a row's: the swaps and the repairs walk the rows.
static_assert (CountStored (false) ==
                   (int) ((offsetof (TambrelProgram, loadSpeed) - offsetof (TambrelProgram, center)) / 4 +
                          (offsetof (TambrelProgram, reserved1) - offsetof (TambrelProgram, mix)) / 4) +
                       kTambrelNumAgitationIds,
               "center to interSpeed, mix to the last speed, the assignments");
static_assert (CountStored (true) ==
                   (int) ((offsetof (TambrelPreset, reserved1) - offsetof (TambrelPreset, sound)) / 4) +
                       kTambrelNumAgitationIds,
               "the sound values to the last speed, the assignments");
static_assert (FloatsAreDistinct (false, (int) offsetof (TambrelProgram, slots)), "one program float per row");
static_assert (FloatsAreDistinct (true, (int) offsetof (TambrelPreset, reserved2)), "one preset float per row");

// The synced delay texts count in ms already, the other synced texts in s.
bool InMs (int i)
{
    return kTable.inList (i, kTempoSynced) && kTable.unitOf (i)->toText == kDelay.toText;
}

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
        case pRange:
            return range;
        case pCenter:
            return (first + range) / 2.0f;
        case pWidth:
            return range - first;
        default:
            if (const int s = SoundSlotOf (i); s >= 0)
                return sound[s];
            return MyEffect::getIndexedDefaultValue (i);
    }
}

//==============================================================================
// Texts

// The text of any value v, sync aside: the "text of a value" column.
void Tambrel::writeValueText (int i, float v, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    // The super slider's text names the presets it blends: the effect's state.
    if (i == pSuperSlider)
        getSuperText (v, t);
    else
        kTable.writeValueText (i, v, t);
    CopyText (text, size, t);
}

void Tambrel::getTextOfCurrentValue (int i, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    if (const ParameterRow* row = kTable.row (i); row != nullptr && row->in (kSyncText) && GetSyncMode (i))
        SyncToDelaiStr (i, t);
    else if (row != nullptr && row->currentText != nullptr)
        kTable.writeCurrentText (*this, i, getIndexedParameter (i), t);
    else
        writeValueText (i, getIndexedParameter (i), t, kDisplayTextSize);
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
    if (kTable.inList (i, kSyncValueText) && GetSyncMode (i))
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
    if (! kTable.readUnitText (i, text, &v))
        return 0.0f; // switches and assignments are not typed
    return Clip (0.0f, 1.0f, v);
}

float Tambrel::getIndexedParameterValueFromText (int i, juce::String text)
{
    return parseValueText (i, text.toRawUTF8(), getIndexedParameter (i));
}

float Tambrel::getSyncMsFromValue (int i, float v)
{
    return InMs (i) ? v : v * 1000.0f;
}

float Tambrel::getSyncValueFromMs (int i, float ms)
{
    return InMs (i) ? ms : ms / 1000.0f;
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

void Tambrel::applySoundValue (int i, float v)
{
    switch (i)
    {
        case pMix:
            engine.setMix (v);
            break;
        case pGain:
            engine.setGain (FloatToGain (v));
            break;
        case pNr:
            engine.setTapCount (FloatToLoop (v));
            // The distributions are spread over the new count.
            setIndexedParameter (pDelDistribution, live[pDelDistribution].load (relaxed));
            setIndexedParameter (pAmpDistribution, live[pAmpDistribution].load (relaxed));
            break;
        case pAmpDistribution:
            engine.setAmplitudeDistribution (FloatToDist (v));
            break;
        case pDelDistribution:
            engine.setDelayDistribution (FloatToDist (v));
            break;
        case pRandom:
            engine.setRandomSpread (FloatToRandom (v));
            break;
        case pVariationRate:
            engine.setRedrawPeriod (FloatToRate (v));
            break;
        case pFeedback:
            engine.setFeedback (v);
            break;
        case pStereo:
            engine.setStereo (v);
            break;
        default:
            break;
    }
}

void Tambrel::applyParameter (int i, float v)
{
    TambrelProgram& program = playingProgram();
    // The program's float of i, null for the Preset and LoadSpeed switches.
    float* const field = kTable.programFloat (program, i);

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

    // A plain sound value: live, in the program, agitated around, in the engine.
    auto setSoundValue = [&] (float x)
    {
        live[i].store (x, relaxed);
        *field = x;
        resetAgitation (i);
        applySoundValue (i, x);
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
            *field = v;
            presets.superSliderMoved();
            break;
        case pInterSpeed:
        {
            const float snapped = SearchSyncValue (pInterSpeed, v);
            live[pInterSpeed].store (snapped, relaxed);
            *field = snapped;
            float perTick = 1.0f;
            if (snapped != 0.0f)
                FloatToInterSpeed (snapped, &perTick);
            interpolationSpeed.store (perTick, relaxed);
            break;
        }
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
            live[i].store (v, relaxed);
            *field = v;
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
        case pRandom:
            // A spread below a thousandth is none.
            setSoundValue (v < 0.001f ? 0.0f : v);
            break;
        case pLoadSpeed:
            live[pLoadSpeed].store (v >= 0.5f ? 1.0f : 0.0f, relaxed);
            program.loadSpeed = v >= 0.5f ? 1 : 0;
            break;
        case pAgitation:
            *field = v;
            agitationMasterValue.store (v, relaxed);
            agitationOn.store (v > 0.5f, relaxed);
            if (v > 0.5f && ! isAgitationWrite())
                SetAgitation();
            break;
        default:
            if (const int g = kTable.amplitudeGenerator (i); g >= 0)
            {
                *field = v;
                agitationAmplitudes[g].store (v, relaxed);
            }
            else if (const int s = kTable.speedGenerator (i); s >= 0)
            {
                const float snapped = SearchSyncValue (i, v);
                *field = snapped;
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
                *field = r;
            }
            else if (field != nullptr)
            {
                setSoundValue (kTable.inList (i, kTempoSynced) ? SearchSyncValue (i, v) : v);
            }
            break;
    }

    updateEditor();
}
} // namespace olv
