#pragma once

// Nuvolet's parameter table: one row per parameter, in index order. A row says
// all the host, the editor and the records ask of a parameter: name, steps,
// flags, default, unit (texts, reading, the editor's steps), switch texts, the
// lists it is in and where it lives in the program and preset records.

#include "framework/ParameterRow.h"
#include "framework/PresetCore.h"
#include "framework/RowsInList.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <cstddef>

namespace olv
{
namespace NuvoletRows
{
// Nuvolet's own lists, beside the framework's.
enum NuvoletList : unsigned
{
    kStoresCentre = kFirstProductList << 0, // a state stores its agitation centre, not the agitated value
    kSyncAbleInNewProgram = kFirstProductList << 1, // a new program's sync record starts able
    kInValueSet = kFirstProductList << 2, // programs, presets, glides and the blend apply it with the others
};

// The units only Nuvolet's rows have. Left/Right, Back/Front and Motion have no
// steps: dragging their value labels changes nothing.
constexpr ParameterUnit kGain24Unit { FloatToGain24Str, Gain24StrToFloat, IncGain24, DecGain24 };
constexpr ParameterUnit kPositionUnit { NuvoletUnits::FloatToPositionStr, NuvoletUnits::PositionStrToFloat };
constexpr ParameterUnit kGrainUnit { NuvoletUnits::FloatToGrainStr, NuvoletUnits::GrainStrToFloat,
                                     NuvoletUnits::IncGrain, NuvoletUnits::DecGrain };
constexpr ParameterUnit kDurationUnit { NuvoletUnits::FloatToDurationStr, NuvoletUnits::DurationStrToFloat,
                                        NuvoletUnits::IncDuration, NuvoletUnits::DecDuration };
constexpr ParameterUnit kDelayUnit { NuvoletUnits::FloatToDelayStr, NuvoletUnits::DelayStrToFloat,
                                     NuvoletUnits::IncDelay, NuvoletUnits::DecDelay };
constexpr ParameterUnit kFreqUnit { NuvoletUnits::FloatToFreqStr, NuvoletUnits::FreqStrToFloat, NuvoletUnits::IncFreq,
                                    NuvoletUnits::DecFreq };
constexpr ParameterUnit kUnsteppedPerCentUnit { FloatToPerCentStr, PerCentStrToFloat };

// The current texts that say more than the value (NuvoletParameters.cpp): the
// note value of a synced parameter, and the agitation switch as it runs.
void SyncedText (MyEffect& effect, int i, float v, char* text);
void AgitationText (MyEffect& effect, int i, float v, char* text);

constexpr const char* kOffOn[] = { "off", "on" };
constexpr const char* kPitchModes[] = { "continuous pitch", "chromatic pitch" };
constexpr const char* kRandomPitchModes[] = { "continuous random pitch", "chromatic random pitch" };

// Byte offsets of a float in the records: field, and element k of an array field.
constexpr int FloatAt (size_t field, int k = 0)
{
    return (int) (field + sizeof (float) * (size_t) k);
}
constexpr int PresetValueAt (NuvoletPresetValue slot)
{
    return FloatAt (offsetof (NuvoletPreset, values), slot);
}

// A sound parameter: its program field, its preset value slot, its agitation
// assignment, and the lists every sound parameter is in.
constexpr ParameterRow SoundRow (const char* name, float defaultValue, ParameterUnit unit, unsigned flags,
                                 int agitatedBy, size_t programField, NuvoletPresetValue presetSlot, unsigned lists = 0)
{
    return ContinuousRow (name, defaultValue, unit, flags, agitatedBy)
        .inLists (kGlides | kStoresCentre | kInValueSet | lists)
        .storedAt (FloatAt (programField), PresetValueAt (presetSlot));
}

// A switch or a layout, stored in both records; it switches half-way in a glide.
constexpr ParameterRow StoredSwitchRow (const char* name, int steps, unsigned flags, size_t programField,
                                        NuvoletPresetValue presetSlot)
{
    return SteppedRow (name, steps, flags)
        .inLists (kInValueSet)
        .storedAt (FloatAt (programField), PresetValueAt (presetSlot));
}

constexpr ParameterRow AmplitudeRow (const char* name, int g)
{
    return AgitationAmplitudeRow (name, g)
        .inLists (kGlides | kInValueSet)
        .storedAt (FloatAt (offsetof (NuvoletProgram, agitationAmpl), g),
                   FloatAt (offsetof (NuvoletPreset, agitationAmpl), g));
}

constexpr ParameterRow SpeedRow (const char* name, int g)
{
    return AgitationSpeedRow (name, g)
        .inLists (kTempoSynced | kSyncText | kProgramSync | kBlendSync | kGlides | kSyncAbleInNewProgram | kInValueSet)
        .withCurrentText (SyncedText)
        .storedAt (FloatAt (offsetof (NuvoletProgram, agitationSpeed), g),
                   FloatAt (offsetof (NuvoletPreset, agitationSpeed), g));
}

constexpr ParameterRow AssignmentRow (const char* name, NuvoletAgitationId slot)
{
    return AgitationAssignmentRow (name)
        .inLists (kInValueSet)
        .storedAt (FloatAt (offsetof (NuvoletProgram, agitationIds), slot),
                   FloatAt (offsetof (NuvoletPreset, agitationIds), slot));
}

using P = Nuvolet;
using Program = NuvoletProgram;

// A row's default is what a reset gives (a slider's Option-click, the reset of
// the whole state); the layouts' is the best layout for the channels
// (Nuvolet::getIndexedDefaultValue). A new program (NuvoletProgram()) and the
// factory presets start from these defaults too, but for the values they name
// themselves. Both are kept as they are: stored programs repair a value that is
// not a number to the new program's, so a change of either would change what a
// stored project loads or what a reset sounds like.
// Plain namespace-scope constants, one copy per unit: under GCC's UBSan the
// address of an inline variable is no constant, and the compile-time checks of
// the table below would not build.
constexpr ParameterRow kRows[] = {
    SteppedRow ("Preset", kNuvoletNumPresets, kMeta),
    ContinuousRow ("Super slider", 0.0f, {}, kMeta).storedAt (FloatAt (offsetof (Program, superSlider))),
    ContinuousRow ("Interpolation speed", 0.0f, kInterSpeedUnit)
        .inLists (kTempoSynced | kSyncText | kProgramSync | kSyncAbleInNewProgram)
        .withCurrentText (SyncedText)
        .storedAt (FloatAt (offsetof (Program, interSpeed)), FloatAt (offsetof (NuvoletPreset, interSpeed))),
    SteppedRow ("Load speed", 2).withTexts (Texts (kOffOn, SwitchPick::fromHalf)),
    SoundRow ("Mix", 1.0f, kPerCentUnit, 0, P::pMixAgit, offsetof (Program, mix), kPresetMix),
    SoundRow ("Gain", 0.8f, kGain24Unit, 0, P::pGainAgit, offsetof (Program, gain), kPresetGain),
    SoundRow ("Random Gain", 0.0f, kPerCentUnit, kStat, P::pRandomGainAgit, offsetof (Program, randomGain),
              kPresetRandomGain, kRandomised),
    SoundRow ("Left/Right", 0.5f, kPositionUnit, kStat, P::pLeftRightAgit, offsetof (Program, leftRight),
              kPresetLeftRight, kRandomised),
    SoundRow ("Back/Front", 0.5f, kPositionUnit, kStat, P::pBackFrontAgit, offsetof (Program, backFront),
              kPresetBackFront, kRandomised),
    SoundRow ("Spread", 0.3f, kPerCentUnit, kStat, P::pSpreadAgit, offsetof (Program, spread), kPresetSpread,
              kRandomised),
    SoundRow ("Number of Grains", 0.2f, kGrainUnit, kStat, P::pNumberOfGrainsAgit, offsetof (Program, numGrains),
              kPresetNumGrains, kRandomised),
    SoundRow ("Grain Envelope", 0.8f, kPerCentUnit, kStat, P::pGrainEnvelopeAgit, offsetof (Program, envelope),
              kPresetEnvelope, kRandomised),
    SoundRow ("Random Position", 0.3f, kPerCentUnit, kStat, P::pRandomPositionAgit, offsetof (Program, randomPosition),
              kPresetRandomPosition, kRandomised),
    SoundRow ("Duration", 0.6f, kDurationUnit, kStat, P::pDurationAgit, offsetof (Program, duration), kPresetDuration,
              kRandomised | kTempoSynced | kSyncText | kSyncValueText | kProgramSync | kBlendSync)
        .withCurrentText (SyncedText),
    SoundRow ("Random Duration", 0.5f, kPerCentUnit, kStat, P::pRandomDurationAgit, offsetof (Program, randomDuration),
              kPresetRandomDuration, kRandomised),
    SoundRow ("Delay", 0.3f, kDelayUnit, kStat, P::pDelayAgit, offsetof (Program, delay), kPresetDelay,
              kRandomised | kTempoSynced | kSyncText | kSyncValueText | kProgramSync | kBlendSync)
        .withCurrentText (SyncedText),
    SoundRow ("Random Delay", 0.5f, kPerCentUnit, kStat, P::pRandomDelayAgit, offsetof (Program, randomDelay),
              kPresetRandomDelay, kRandomised),
    SoundRow ("Density", 1.0f, kPerCentUnit, kStat, P::pDensityAgit, offsetof (Program, density), kPresetDensity,
              kRandomised),
    SoundRow ("Pitch", 0.5f, kFreqUnit, kStat, P::pPitchAgit, offsetof (Program, pitch), kPresetPitch, kRandomised),
    SoundRow ("Random Pitch", 0.0f, kPerCentUnit, kStat, P::pRandomPitchAgit, offsetof (Program, randomPitch),
              kPresetRandomPitch, kRandomised),
    StoredSwitchRow ("Speakers Layout", SpeakersManager::kNumSlots, 0, offsetof (Program, speakersLayout),
                     kPresetSpeakersLayout),
    StoredSwitchRow ("Sources Layout", SpeakersManager::kNumSlots, 0, offsetof (Program, sourcesLayout),
                     kPresetSourcesLayout),
    StoredSwitchRow ("Hold", 2, 0, offsetof (Program, hold), kPresetHold)
        .withTexts (Texts (kOffOn, SwitchPick::aboveHalf)),
    StoredSwitchRow ("Pitch Mode", 2, kMeta, offsetof (Program, pitchMode), kPresetPitchMode)
        .withTexts (Texts (kPitchModes, SwitchPick::fromHalf)),
    StoredSwitchRow ("Random Pitch Mode", 2, kMeta, offsetof (Program, randomPitchMode), kPresetRandomPitchMode)
        .withTexts (Texts (kRandomPitchModes, SwitchPick::fromHalf)),
    AmplitudeRow ("Agitation 1 Ampl", 0),
    AmplitudeRow ("Agitation 2 Ampl", 1),
    AmplitudeRow ("Agitation 3 Ampl", 2),
    AmplitudeRow ("Agitation 4 Ampl", 3),
    SpeedRow ("Agitation 1 Speed", 0),
    SpeedRow ("Agitation 2 Speed", 1),
    SpeedRow ("Agitation 3 Speed", 2),
    SpeedRow ("Agitation 4 Speed", 3),
    AgitationSwitchRow ("Agitation")
        .withTexts (Texts (kOffOn, SwitchPick::nonZero))
        .withCurrentText (AgitationText)
        .inLists (kGlides | kInValueSet)
        .storedAt (FloatAt (offsetof (Program, agitation)), FloatAt (offsetof (NuvoletPreset, agitation))),
    AssignmentRow ("Mix Agit", kIdMix),
    AssignmentRow ("Gain Agit", kIdGain),
    AssignmentRow ("Random Gain Agit", kIdRandomGain),
    AssignmentRow ("Spread Agit", kIdSpread),
    AssignmentRow ("Number of grains Agit", kIdNumberOfGrains),
    AssignmentRow ("Grain Envelope Agit", kIdGrainEnvelope),
    AssignmentRow ("Left/Right Agit", kIdLeftRight),
    AssignmentRow ("Back/Front Agit", kIdBackFront),
    AssignmentRow ("Random Position Agit", kIdRandomPosition),
    AssignmentRow ("Duration Agit", kIdDuration),
    AssignmentRow ("Random Duration Agit", kIdRandomDuration),
    AssignmentRow ("Delay Agit", kIdDelay),
    AssignmentRow ("Random Delay Agit", kIdRandomDelay),
    AssignmentRow ("Density Agit", kIdDensity),
    AssignmentRow ("Pitch Agit", kIdPitch),
    AssignmentRow ("Random Pitch Agit", kIdRandomPitch),
    ContinuousRow ("Motion", 0.0f, kUnsteppedPerCentUnit, 0, P::pMotionAgit)
        .inLists (kGlides | kRandomised | kInValueSet)
        .storedAt (FloatAt (offsetof (Program, motion)), FloatAt (offsetof (NuvoletPreset, motion))),
    ContinuousRow ("Forward/Backward", 0.0f, kPerCentUnit, 0, P::pForwardAgit)
        .inLists (kGlides | kRandomised | kInValueSet)
        .storedAt (FloatAt (offsetof (Program, forwardBackward)), FloatAt (offsetof (NuvoletPreset, forwardBackward))),
    AssignmentRow ("Motion Agit", kIdMotion),
    AssignmentRow ("Forward Agit", kIdForward),
};

constexpr ParameterTable kTable { kRows };
static_assert (kTable.size() == Nuvolet::kNumParameters, "one row per parameter");
static_assert (kTable.agitationTarget (P::pMixAgit) == P::pMix, "assignment rows");
static_assert (kTable.agitationTarget (P::pForwardAgit) == P::pForwardBackward, "assignment rows");
static_assert (kTable.speedGenerator (P::pAgitation4Speed) == 3, "generator rows");

// A whole value set (a program, a preset, a glide or blend step): the sound
// values and switches first, then the agitation controls, each in index order.
// setAllParameter applies them so: the generators and assignments meet the
// values they agitate already in place.
constexpr RowsInList<kTable, kInValueSet> ValueSetOrder()
{
    RowsInList<kTable, kInValueSet> set;
    int n = 0;
    for (bool agitationControls : { false, true })
        for (int i = 0; i < kTable.size(); ++i)
            if (kTable.inList (i, kInValueSet) &&
                (kTable.agitationControl (i) != AgitationControl::none) == agitationControls)
                set.at[n++] = i;
    return set;
}
constexpr auto kValueSet = ValueSetOrder();
static_assert (kValueSet.count <= PresetCoreBase::maxValues, "the glides work on arrays of maxValues");

} // namespace NuvoletRows
} // namespace olv
