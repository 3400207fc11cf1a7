#pragma once

// Quillane's parameter rows, in index order: each says its name, steps, default,
// unit (texts, reading, the editor's steps), switch texts, the lists it is in and
// where it lives in the program and preset records. The effect, the programs,
// the presets and the factory rows all read them here.

#include "framework/ParameterRow.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/QuillaneProgram.h"

#include <cstddef>
#include <iterator>

namespace olv
{
// The parameter indices by name. Hosts keep them: a new parameter comes last.
struct QuillaneParameterIndexes
{
    enum Param
    {
        pPreset = 0,
        pSuperSlider = 1,
        pInterSpeed = 2,
        pLoadSpeed = 3,
        pMode = 4,
        pBands = 5,
        pSpeed = 6,
        pPurity = 7,
        pGrain = 8,
        pGain = 9,
        pMix = 10,
        pQuillane = 11,
        pSample = 12,
        pThreshold = 13,
        pFreqShift = 14,
        pFreqScale = 15,
        pLockShift = 16,
        pLockScale = 17,
        pMusicScale = 18,
        pAgitAmpl1 = 19,
        pAgitSpeed1 = 20,
        pAgitation = 21,
        pScaleAgit = 22,
        pShiftAgit = 23,
        pSpeedAgit = 24,
        pPurityAgit = 25,
        pGrainAgit = 26,
        pThresholdAgit = 27,
        pGainAgit = 28,
        pMixAgit = 29,
        pAgitAmpl2 = 30,
        pAgitAmpl3 = 31,
        pAgitAmpl4 = 32,
        pAgitSpeed2 = 33,
        pAgitSpeed3 = 34,
        pAgitSpeed4 = 35,
        pFreeze = 36,
        pSilence = 37,
        pNumParameters // after the last
    };
    enum Mode
    {
        periodic = 0,
        oneShot = 1,
        random = 2,
        automatic = 3
    };
    static constexpr int kNumModes = 4;
    static constexpr int kNumBandSizes = 10;
};

// The units and texts the rows name (QuillaneParameters.cpp); the ones that read
// the effect's state are its friends.
struct QuillaneTexts
{
    // Preset number 1 to 16; a text without a number reads as preset 1.
    static void presetNumber (float v, char* text);
    static void presetNumberFromText (const char* text, float* v);
    // The band count of the Bands pop-up ("8192").
    static void bands (float v, char* text);
    // The transposition with the music-scale switch off and on.
    static void scaleContinuous (float v, char* text);
    static void scaleMusic (float v, char* text);
    static void incScaleContinuous (char* text, bool large);
    static void decScaleContinuous (char* text, bool large);
    static void incScaleMusic (char* text, bool large);
    static void decScaleMusic (char* text, bool large);

    // The current texts that say a state the effect holds.
    static void superSlider (MyEffect& effect, int i, float v, char* text);
    static void loadSpeedNow (MyEffect& effect, int i, float v, char* text);
    static void agitationNow (MyEffect& effect, int i, float v, char* text);
    // The lock and music-scale switches: "on" above one half for the current value.
    static void aboveHalfNow (MyEffect& effect, int i, float v, char* text);

    // In random mode the threshold is the longest time between two samples.
    static const ParameterUnit* thresholdNow (const MyEffect& effect, int i);
    // Whole semitones while the music-scale switch is on.
    static const ParameterUnit* scaleNow (const MyEffect& effect, int i);
};

constexpr ParameterUnit kQuillanePresetUnit { QuillaneTexts::presetNumber, QuillaneTexts::presetNumberFromText };
constexpr ParameterUnit kQuillaneBandsUnit { QuillaneTexts::bands, nullptr };
constexpr ParameterUnit kQuillaneSEchUnit { FloatToSEchStr, SEchStrToFloat, IncSEch, DecSEch };
constexpr ParameterUnit kQuillaneGainUnit { FloatToGainACStr, GainACStrToFloat, IncGainAC, DecGainAC };
constexpr ParameterUnit kQuillaneShiftUnit { FloatToShiftStr, ShiftStrToFloat, IncShift, DecShift };
constexpr ParameterUnit kQuillaneThresholdUnit { FloatToThresholdStr, ThresholdStrToFloat, IncThreshold, DecThreshold };
constexpr ParameterUnit kQuillaneScaleUnit { QuillaneTexts::scaleContinuous, ScaleTStrToFloat,
                                             QuillaneTexts::incScaleContinuous, QuillaneTexts::decScaleContinuous };
constexpr ParameterUnit kQuillaneMusicScaleUnit { QuillaneTexts::scaleMusic, ScaleTStrToFloat,
                                                  QuillaneTexts::incScaleMusic, QuillaneTexts::decScaleMusic };

namespace QuillaneSwitchTexts
{
constexpr const char* kOnOff[] = { "off", "on" };
constexpr const char* kModes[] = { "periodic", "one shot", "random", "auto" };
constexpr const char* kQuillane[] = { "bypass", "quillane" };
constexpr const char* kSample[] = { "sample" };
constexpr const char* kLock[] = { "U", "L" };
constexpr const char* kMusicScale[] = { "C", "D" };
constexpr const char* kFreeze[] = { "freeze off", "freeze on" };
constexpr const char* kSilence[] = { "silence" };
} // namespace QuillaneSwitchTexts

namespace QuillaneRows
{
using Q = QuillaneParameterIndexes;

// What the sound is made of: it glides and is compared.
constexpr unsigned kSoundValue = kGlides | kCompared;

// The glided, tempo-synced speeds of the four generators.
constexpr unsigned kGeneratorSpeedLists = kTempoSynced | kSyncText | kProgramSync | kBlendSync | kGlides;

// Generator 1's depth and speed have fields of their own, generators 2 to 4 an array each.
constexpr ParameterRow AmplitudeRow (const char* name, int g, unsigned flags = 0)
{
    const size_t k = sizeof (float) * (size_t) (g - 1);
    return AgitationAmplitudeRow (name, g, flags)
        .inLists (kGlides)
        .storedAt (g == 0 ? offsetof (QuillaneProgram, agitAmpl1) : offsetof (QuillaneProgram, agitAmpl) + k,
                   g == 0 ? offsetof (QuillanePreset, agitAmpl1) : offsetof (QuillanePreset, agitAmpl) + k);
}

constexpr ParameterRow SpeedRow (const char* name, int g, unsigned flags = 0)
{
    const size_t k = sizeof (float) * (size_t) (g - 1);
    return AgitationSpeedRow (name, g, flags)
        .inLists (kGeneratorSpeedLists)
        .storedAt (g == 0 ? offsetof (QuillaneProgram, agitSpeed1) : offsetof (QuillaneProgram, agitSpeed) + k,
                   g == 0 ? offsetof (QuillanePreset, agitSpeed1) : offsetof (QuillanePreset, agitSpeed) + k);
}

constexpr ParameterRow AssignmentRow (const char* name, int n)
{
    return AgitationAssignmentRow (name).storedAt (
        (int) (offsetof (QuillaneProgram, agitTargets) + sizeof (float) * (size_t) n),
        (int) (offsetof (QuillanePreset, agitTargets) + sizeof (float) * (size_t) n));
}

constexpr ParameterRow WithUnit (ParameterRow r, ParameterUnit u)
{
    r.unit = u;
    return r;
}

namespace T = QuillaneSwitchTexts;

// The Speed default is the value of "3" s (getIndexedDefaultValue). Each file
// that includes the rows has its own copy (no inline variable): GCC folds the
// static_asserts on it also under the sanitizers.
constexpr ParameterRow kRows[] = {
    WithUnit (SteppedRow ("Preset    ", kQuillaneNumPresets, kMeta), kQuillanePresetUnit),
    ContinuousRow ("Super Slider", 0.0f, {}, kMeta)
        .withCurrentText (QuillaneTexts::superSlider)
        .storedAt (offsetof (QuillaneProgram, superSlider)),
    ContinuousRow ("InterSpeed", kDefaultInterSpeed, kInterSpeedUnit)
        .inLists (kTempoSynced | kSyncText | kProgramSync)
        .storedAt (offsetof (QuillaneProgram, interSpeed), offsetof (QuillanePreset, interSpeed)),
    SteppedRow ("Load Speed", 2)
        .withTexts (Texts (T::kOnOff, SwitchPick::fromHalf))
        .withCurrentText (QuillaneTexts::loadSpeedNow),
    SteppedRow ("Mode      ", QuillaneParameterIndexes::kNumModes)
        .withTexts (Texts (T::kModes))
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, mode), offsetof (QuillanePreset, mode)),
    WithUnit (SteppedRow ("Bands     ", QuillaneParameterIndexes::kNumBandSizes, 0, 6.0f / 9.0f), kQuillaneBandsUnit)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, bands), offsetof (QuillanePreset, bands)),
    ContinuousRow ("Speed     ", 0.0f, kQuillaneSEchUnit, kStat, Q::pSpeedAgit)
        .inLists (kTempoSynced | kSyncText | kBlendSync | kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, speed), offsetof (QuillanePreset, speed)),
    ContinuousRow ("Purity    ", 0.0f, kPerCentUnit, kStat, Q::pPurityAgit)
        .inLists (kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, purity), offsetof (QuillanePreset, purity)),
    ContinuousRow ("Grain     ", 0.0f, kPerCentUnit, kStat, Q::pGrainAgit)
        .inLists (kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, grain), offsetof (QuillanePreset, grain)),
    ContinuousRow ("Gain      ", 0.8f, kQuillaneGainUnit, 0, Q::pGainAgit)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, gain), offsetof (QuillanePreset, gain)),
    ContinuousRow ("Mix       ", 1.0f, kPerCentUnit, 0, Q::pMixAgit)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, mix), offsetof (QuillanePreset, mix)),
    SteppedRow ("Quillane ", 2)
        .withTexts (Texts (T::kQuillane, SwitchPick::aboveHalf))
        .storedAt (offsetof (QuillaneProgram, quillane)),
    SteppedRow ("Sample    ", 2).withTexts (Texts (T::kSample)),
    ContinuousRow ("Threshold ", 1.0f / 3.0f, kQuillaneThresholdUnit, 0, Q::pThresholdAgit)
        .withUnitNow (QuillaneTexts::thresholdNow)
        .inLists (kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, threshold), offsetof (QuillanePreset, threshold)),
    ContinuousRow ("Freq Shift", 0.5f, kQuillaneShiftUnit, kStat, Q::pShiftAgit)
        .inLists (kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, freqShift), offsetof (QuillanePreset, freqShift)),
    ContinuousRow ("Freq Scale", 0.5f, kQuillaneScaleUnit, kStat, Q::pScaleAgit)
        .withUnitNow (QuillaneTexts::scaleNow)
        .inLists (kRandomised | kSoundValue)
        .storedAt (offsetof (QuillaneProgram, freqScale), offsetof (QuillanePreset, freqScale)),
    SteppedRow ("Lock Shift", 2)
        .withTexts (Texts (T::kLock, SwitchPick::fromHalf))
        .withCurrentText (QuillaneTexts::aboveHalfNow)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, lockShift), offsetof (QuillanePreset, lockShift)),
    SteppedRow ("Lock Scale", 2)
        .withTexts (Texts (T::kLock, SwitchPick::fromHalf))
        .withCurrentText (QuillaneTexts::aboveHalfNow)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, lockScale), offsetof (QuillanePreset, lockScale)),
    SteppedRow ("Music Scale", 2)
        .withTexts (Texts (T::kMusicScale, SwitchPick::fromHalf))
        .withCurrentText (QuillaneTexts::aboveHalfNow)
        .inLists (kSoundValue)
        .storedAt (offsetof (QuillaneProgram, musicScale), offsetof (QuillanePreset, musicScale)),
    AmplitudeRow ("Agitation 1 Ampl", 0, kAgitatorParam),
    SpeedRow ("Agitation 1 Speed", 0, kAgitatorParam),
    AgitationSwitchRow ("Agitation")
        .withTexts (Texts (T::kOnOff, SwitchPick::nonZero))
        .withCurrentText (QuillaneTexts::agitationNow)
        .inLists (kGlides)
        .storedAt (offsetof (QuillaneProgram, agitation), offsetof (QuillanePreset, agitation)),
    AssignmentRow ("Scale Agit", 0),
    AssignmentRow ("Shift Agit", 1),
    AssignmentRow ("Speed Agit", 2),
    AssignmentRow ("Purity Agit", 3),
    AssignmentRow ("Grain Agit", 4),
    AssignmentRow ("Threshold Agit", 5),
    AssignmentRow ("Gain Agit", 6),
    AssignmentRow ("Mix Agit", 7),
    AmplitudeRow ("Agitation 2 Ampl", 1),
    AmplitudeRow ("Agitation 3 Ampl", 2),
    AmplitudeRow ("Agitation 4 Ampl", 3),
    SpeedRow ("Agitation 2 Speed", 1),
    SpeedRow ("Agitation 3 Speed", 2),
    SpeedRow ("Agitation 4 Speed", 3),
    SteppedRow ("Freeze    ", 2).withTexts (Texts (T::kFreeze, SwitchPick::aboveHalf)),
    SteppedRow ("Silence   ", 2).withTexts (Texts (T::kSilence)),
};
} // namespace QuillaneRows

constexpr ParameterTable kQuillaneTable { QuillaneRows::kRows };

static_assert (kQuillaneTable.size() == kQuillaneNumParameters, "one row per parameter");
static_assert (kQuillaneNumParameters == QuillaneParameterIndexes::pNumParameters, "the enum names every row");
static_assert (kQuillaneTable.countAssignments() == kQuillaneNumAgitTargets, "one assignment per target");
static_assert (kQuillaneTable.agitationTarget (QuillaneParameterIndexes::pScaleAgit) ==
                   QuillaneParameterIndexes::pFreqScale,
               "assignments");
static_assert (kQuillaneTable.agitationTarget (QuillaneParameterIndexes::pMixAgit) == QuillaneParameterIndexes::pMix,
               "assignments");
static_assert (kQuillaneTable.speedGenerator (QuillaneParameterIndexes::pAgitSpeed2) == 1, "generator rows");
static_assert (kQuillaneTable.row (QuillaneParameterIndexes::pPreset)->steps == kQuillaneNumPresets, "presets");
static_assert (kQuillaneTable.row (QuillaneParameterIndexes::pMode)->steps ==
                   (int) std::size (QuillaneSwitchTexts::kModes),
               "one text per mode");
static_assert (kQuillaneTable.row (QuillaneParameterIndexes::pMode)->steps == QuillaneParameterIndexes::kNumModes,
               "modes");

// The values setAllParameter applies: the gliding ones, then the assignments.
constexpr int kQuillaneNumGlideValues = kQuillaneTable.countIn (kGlides) + kQuillaneTable.countAssignments();

namespace QuillaneRows
{
// A recall applies the sound values in their preset order, then agitation's
// depths, its speeds and its switch, then the assignments: a later value reads
// what an earlier one set (the locks and the music scale the scale and the
// shift, the mode the threshold, the switch the generators).
constexpr int glideRank (int i)
{
    return (int) kQuillaneTable.agitationControl (i) * (int) sizeof (QuillanePreset) +
        kQuillaneTable.row (i)->presetOffset;
}

struct GlideOrder
{
    int at[kQuillaneNumGlideValues] {};

    constexpr GlideOrder()
    {
        int n = 0;
        for (int i = 0; i < kQuillaneTable.size(); ++i)
            if (kQuillaneTable.inList (i, kGlides) || kQuillaneTable.isAssignment (i))
                at[n++] = i;
        for (int a = 1; a < n; ++a)
            for (int b = a; b > 0 && glideRank (at[b - 1]) > glideRank (at[b]); --b)
            {
                const int t = at[b];
                at[b] = at[b - 1];
                at[b - 1] = t;
            }
    }
};
inline constexpr GlideOrder kGlideOrder {};

// Every applied value has a field in the program and in a preset, the gliding
// ones come first, and the compared ones glide.
constexpr bool glideOrderHolds()
{
    const int gliding = kQuillaneTable.countIn (kGlides);
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
    {
        const int i = kGlideOrder.at[n];
        if (kQuillaneTable.row (i)->presetOffset < 0 || kQuillaneTable.row (i)->programOffset < 0)
            return false;
        if (kQuillaneTable.inList (i, kGlides) != (n < gliding))
            return false;
    }
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (kQuillaneTable.inList (i, kCompared) &&
            (! kQuillaneTable.inList (i, kGlides) || kQuillaneTable.agitationControl (i) != AgitationControl::none))
            return false;
    return true;
}
} // namespace QuillaneRows

// The preset's fields in the order that setAllParameter applies them.
inline constexpr const int (&kQuillaneGlideOrder)[kQuillaneNumGlideValues] = QuillaneRows::kGlideOrder.at;

static_assert (QuillaneRows::glideOrderHolds(), "the glide order");

// A preset's gliding values, the first of kQuillaneGlideOrder; the assignments follow.
constexpr bool IsQuillaneGlidingValue (int n)
{
    return n >= 0 && n < kQuillaneTable.countIn (kGlides);
}

} // namespace olv
