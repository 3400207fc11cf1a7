#pragma once

// Tambrel's parameter table: one row per parameter, in index order. A row says
// all the host, the editor and the records ask of a parameter: name, steps,
// flags, default, unit, texts, the lists it is in (tempo sync, the whole value
// set, the random presets, the program comparison) and where its float lies in
// the program and preset records. Every loop over the values walks these rows.

#include "framework/ParameterRow.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelProgram.h"

#include <cstddef>

namespace olv
{
class MyEffect;

// Parameter indices. They are the host's parameter IDs and the order of every
// stored per-parameter table, so the numbers never change. Tambrel takes them
// as its own (Tambrel::pFirst).
struct TambrelParameterIndexes
{
    enum Param
    {
        pPreset = 0,
        pSuperSlider = 1,
        pInterSpeed = 2,
        pMix = 3,
        pGain = 4,
        pFirst = 5,
        pRange = 6,
        pCenter = 7,
        pWidth = 8,
        pNr = 9,
        pAmpDistribution = 10,
        pDelDistribution = 11,
        pRandom = 12,
        pVariationRate = 13,
        pFeedback = 14,
        pStereo = 15,
        pLoadSpeed = 16,
        pAgitAmpl1 = 17,
        pAgitSpeed1 = 18,
        pAgitation = 19,
        // The agitation assignments, each of the sound value its row names.
        pFirstAgit = 20,
        pRangeAgit = 21,
        pNrAgit = 22,
        pAmpAgit = 23,
        pDelAgit = 24,
        pRandomAgit = 25,
        pRateAgit = 26,
        pFeedbackAgit = 27,
        pStereoAgit = 28,
        pGainAgit = 29,
        pMixAgit = 30,
        pAgitAmpl2 = 31,
        pAgitAmpl3 = 32,
        pAgitAmpl4 = 33,
        pAgitSpeed2 = 34,
        pAgitSpeed3 = 35,
        pAgitSpeed4 = 36,
        kEndOfParameters // one past the last: a new parameter takes the number above
    };
};
static_assert (TambrelParameterIndexes::kEndOfParameters == kTambrelNumParameters, "one name per parameter");

namespace TambrelRows
{
// Tambrel's own lists, beside the framework's (kRandomised: presets 14 and 15
// draw it, in preset order).
enum TambrelList : unsigned
{
    // In the whole value set and in both records; it glides, takes its factory
    // value from the factory table (or its default without a column) and a
    // plain one goes to the engine through applySoundValue.
    kSoundValue = kFirstProductList << 0,
};

// The texts only Tambrel's rows have (TambrelParameters.cpp).
void PercentNumberStr (float v, char* text); // Mix, Feedback and Stereo as a bare number
void PercentWithUnit (MyEffect&, int, float v, char* text); // the current value adds the unit
void GainValueStr (float v, char* text); // the silent end as "-INF"
void GainWithUnit (MyEffect&, int, float v, char* text); // the current value "-96 dB"
void PresetNumberStr (float v, char* text); // presets 1 to 16
void PresetStrToFloat (const char* text, float* v);
void AgitationState (MyEffect& effect, int, float, char* text); // whether agitation runs, in lower case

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

// Byte offsets of a float in the records: field, and element k of an array field.
constexpr size_t FloatAt (size_t field, int k = 0)
{
    return field + (size_t) k * sizeof (float);
}
constexpr size_t SoundAt (TambrelSound s)
{
    return FloatAt (offsetof (TambrelPreset, sound), s);
}

// Where a row's value lives in the records: a program field alone, or a field
// in each.
constexpr ParameterRow InProgram (ParameterRow r, size_t program)
{
    return r.storedAt ((int) program);
}
constexpr ParameterRow InBoth (ParameterRow r, size_t program, size_t preset)
{
    return r.storedAt ((int) program, (int) preset);
}
// A sound value: its program field and its preset float.
constexpr ParameterRow SoundValue (ParameterRow r, size_t program, size_t preset)
{
    return InBoth (r.inLists (kSoundValue), program, preset);
}

// The agitation values lie alike in both records: generator 1's depth and
// speed, the master value, generators 2 to 4, then the assignments.
constexpr ParameterRow Depth (const char* name, int g, unsigned flags = 0)
{
    return g == 0
        ? InBoth (AgitationAmplitudeRow (name, g, flags), offsetof (TambrelProgram, agitationAmpl1),
                  offsetof (TambrelPreset, agitationAmpl1))
        : InBoth (AgitationAmplitudeRow (name, g, flags), FloatAt (offsetof (TambrelProgram, agitationAmpl), g - 1),
                  FloatAt (offsetof (TambrelPreset, agitationAmpl), g - 1));
}
constexpr ParameterRow Speed (const char* name, int g, unsigned flags = 0)
{
    const ParameterRow r = AgitationSpeedRow (name, g, flags).inLists (kFollowsTempo | kBlendSync);
    return g == 0 ? InBoth (r, offsetof (TambrelProgram, agitationSpeed1), offsetof (TambrelPreset, agitationSpeed1))
                  : InBoth (r, FloatAt (offsetof (TambrelProgram, agitationSpeed), g - 1),
                            FloatAt (offsetof (TambrelPreset, agitationSpeed), g - 1));
}
// An assignment: element k of both records' agitationIds.
constexpr ParameterRow Assignment (const char* name, int k)
{
    return InBoth (AgitationAssignmentRow (name), FloatAt (offsetof (TambrelProgram, agitationIds), k),
                   FloatAt (offsetof (TambrelPreset, agitationIds), k));
}

constexpr ParameterRow WithUnit (ParameterRow r, ParameterUnit unit)
{
    r.unit = unit;
    return r;
}

using T = TambrelParameterIndexes;

// The defaults of the sound values come from factory row 0 (getIndexedDefaultValue).
constexpr ParameterRow kRows[] = {
    WithUnit (SteppedRow ("Preset", 16, kMeta), kPreset),
    InProgram (ContinuousRow ("SuperSlider", 0.0f, kSuperSlider, kMeta), offsetof (TambrelProgram, superSlider)),
    InBoth (ContinuousRow ("InterSpeed", kDefaultInterSpeed, kInterSpeedUnit).inLists (kFollowsTempo | kSyncValueText),
            offsetof (TambrelProgram, interSpeed), offsetof (TambrelPreset, interSpeed)),
    SoundValue (ContinuousRow ("Mix", 0.0f, kPercent, 0, T::pMixAgit).withCurrentText (PercentWithUnit),
                offsetof (TambrelProgram, mix), SoundAt (kSoundMix)),
    SoundValue (ContinuousRow ("Gain", 0.0f, kGain, 0, T::pGainAgit).withCurrentText (GainWithUnit).inLists (kCompared),
                offsetof (TambrelProgram, gain), SoundAt (kSoundGain)),
    SoundValue (ContinuousRow ("First", 0.0f, kDelay, kStat | kMeta, T::pFirstAgit)
                    .inLists (kFollowsTempo | kBlendSync | kCompared),
                offsetof (TambrelProgram, first), SoundAt (kSoundFirst)),
    // Range's fields hold Last, First plus Range.
    SoundValue (ContinuousRow ("Range", 0.0f, kDelay, kStat | kMeta, T::pRangeAgit)
                    .inLists (kFollowsTempo | kBlendSync | kCompared),
                offsetof (TambrelProgram, last), SoundAt (kSoundLast)),
    InProgram (ContinuousRow ("Center", 0.0f, kDelay, kStat), offsetof (TambrelProgram, center)),
    InProgram (ContinuousRow ("Width", 0.0f, kDelay, kStat), offsetof (TambrelProgram, width)),
    SoundValue (ContinuousRow ("Nr of Tambrel", 0.0f, kLoop, kStat, T::pNrAgit).inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, nr), SoundAt (kSoundNr)),
    SoundValue (ContinuousRow ("Amp Distribution", 0.0f, kDist, kStat, T::pAmpAgit).inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, ampDist), SoundAt (kSoundAmpDist)),
    SoundValue (ContinuousRow ("Del Distribution", 0.0f, kDist, kStat, T::pDelAgit).inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, delDist), SoundAt (kSoundDelDist)),
    SoundValue (
        ContinuousRow ("Random Tambrel", 0.0f, kRandom, kStat, T::pRandomAgit).inLists (kRandomised | kCompared),
        offsetof (TambrelProgram, random), SoundAt (kSoundRandom)),
    SoundValue (ContinuousRow ("Variation Rate", 0.0f, kRate, kStat, T::pRateAgit).inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, rate), SoundAt (kSoundRate)),
    SoundValue (ContinuousRow ("Feedback", 0.0f, kPercent, kStat, T::pFeedbackAgit)
                    .withCurrentText (PercentWithUnit)
                    .inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, feedback), SoundAt (kSoundFeedback)),
    SoundValue (ContinuousRow ("Stereo", 0.0f, kPercent, kStat, T::pStereoAgit)
                    .withCurrentText (PercentWithUnit)
                    .inLists (kRandomised | kCompared),
                offsetof (TambrelProgram, stereo), SoundAt (kSoundStereo)),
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
static_assert (kTable.size() == kTambrelNumParameters, "one row per parameter");
static_assert (kTable.agitationTarget (T::pFirstAgit) == T::pFirst, "assignment rows");
static_assert (kTable.agitationTarget (T::pMixAgit) == T::pMix, "assignment rows");
static_assert (kTable.amplitudeGenerator (T::pAgitAmpl4) == 3, "generator rows");
static_assert (kTable.countAssignments() == kTambrelNumAgitationIds, "one agitationIds element per assignment row");
} // namespace TambrelRows
} // namespace olv
