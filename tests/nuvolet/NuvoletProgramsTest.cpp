// Programs and presets: the records, the factory values and program switching.
#include "NuvoletTestRig.h"

#include "framework/ValueConverters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace olv
{
namespace
{
// Checks what a newly built Nuvolet holds and how its bank of programs behaves afterwards. Each
// test builds its own NuvoletRig, drives the effect through indexed parameters or program calls,
// then reads back two views: the live parameter values and the NuvoletProgram record behind them.
// The tests need both, since a switch has to move values from the record to the live side and save
// the live slots into the program being left. Raw byte comparisons back up the field checks, so
// padding and spare areas count as content too.
bool AllZero (const uint8_t* bytes, size_t n)
{
    // Stops at the first non-zero byte. With n of 0 the loop does not run and the answer is true.
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST (NuvoletPrograms, ConstructionBuildsFiveProgramsOfFactoryPresets)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;

    EXPECT_EQ (fx.getNumPrograms(), 5);
    EXPECT_EQ (fx.getCurrentProgram(), 0);
    // Any program shows the same initial name, while an index on either side of 0 to 4 gives an
    // empty string. 5 is the first index past the end.
    EXPECT_EQ (fx.getProgramName (3), "Init Nuvolet");
    EXPECT_EQ (fx.getProgramName (5), "");
    EXPECT_EQ (fx.getProgramName (-1), "");
    // These sizes are pinned because saved states hold the records as raw bytes: five programs of
    // 21896 bytes make the 109480-byte programs chunk that NuvoletStateTest expects. A field added
    // to either record changes the stored layout and fails here first.
    EXPECT_EQ (fx.getPresetSize(), 1284);
    EXPECT_EQ (fx.getProgramSize(), 21896);

    int states[16] {};
    fx.getPresetStates (states);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (states[k], 2) << k;

    // Padding and reserved areas are zero, so the same construction gives the same bytes.
    NuvoletRig other (2, 2);
    // Starts at 1 because program 0 has a different speakers layout, checked after the loop.
    for (int p = 1; p < 5; ++p)
    {
        const auto& program = fx.getProgram (p);
        EXPECT_TRUE (AllZero (program.pad, sizeof (program.pad)));
        EXPECT_TRUE (AllZero (program.spareValues, sizeof (program.spareValues)));
        EXPECT_TRUE (AllZero (program.spareAgitationIds, sizeof (program.spareAgitationIds)));
        // memcmp sees padding as well as fields, so one byte left uninitialised by the constructor
        // fails here even when each field agrees.
        EXPECT_EQ (std::memcmp (&program, &other.effect->getProgram (p), sizeof (NuvoletProgram)), 0) << p;
        // Programs 1 to 4 keep the constructor's layouts.
        EXPECT_FLOAT_EQ (program.speakersLayout, IndexPopupToFloat (4, 32));
        EXPECT_FLOAT_EQ (program.sourcesLayout, IndexPopupToFloat (1, 32));
        EXPECT_EQ (program.sync[Nuvolet::pInterpolationSpeed].able, 1);
        // Duration's flag is 0 in the program's own record but 1 in the factory presets' records,
        // as the next test shows. One cannot be derived from the other.
        EXPECT_EQ (program.sync[Nuvolet::pDuration].able, 0);
        EXPECT_EQ (program.sync[Nuvolet::pAgitation2Speed].able, 1);
        EXPECT_EQ (program.slots[7], 7);
    }
    // Program 0 carries the best layouts for the channel counts (two of each).
    EXPECT_FLOAT_EQ (fx.getProgram (0).speakersLayout, IndexPopupToFloat (1, 32));
}

// Checks a sample of six presets against expected normalised values. The table states durations
// and delays through the unit converters, so a change of a conversion law moves the expected value
// and the preset together, and only a wrong table entry fails.
TEST (NuvoletPrograms, FactoryPresetsReproduceTheirTables)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    using namespace NuvoletUnits;

    struct Case
    {
        // Index of the preset, used both for the live copy and for program 0's stored copy.
        int k;
        float gain, randomGain, grains, envelope, duration, delay, pitchMode, randomPitchMode;
        float agitation, ampl1, speed1, grainsAgit, lrAgit, bfAgit, gainAgit;
    };
    // The agitation amplitudes and speeds follow the framework's laws.
    float speed05 = 0.0f, speed2 = 0.0f, ampl30 = 0.0f, ampl100 = 0.0f;
    {
        // The agitation converters read text and write their result through a pointer, so they
        // cannot stand inside the table's initialisers. The four values are worked out here first.
        char t[64];
        std::snprintf (t, sizeof (t), "30");
        AgitationAmplStrToFloat (t, &ampl30);
        std::snprintf (t, sizeof (t), "100");
        AgitationAmplStrToFloat (t, &ampl100);
        std::snprintf (t, sizeof (t), "0.5");
        AgitationSpeedStrToFloat (t, &speed05);
        std::snprintf (t, sizeof (t), "2");
        AgitationSpeedStrToFloat (t, &speed2);
    }
    // Columns follow the order of Case's fields. Grain counts are written as steps out of 49:
    // 17/49 is about 0.347, 20/49 about 0.408, and preset 3's 1.0 is the top of the range.
    const Case cases[] = {
        { 0, 0.8f, 0.0f, 0.0f, 0.79f, DurationToFloat (2), 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 3, 0.8f, 0.86f, 1.0f, 0.79f, DurationToFloat (2), DelayToFloat (2), 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 7, 0.8f, 0.0f, 0.0f, 0.35f, DurationToFloat (1), 0.0f, 0, 1, 0, 0, 0, 0, 0, 0, 0 },
        { 8, 0.8f, 0.0f, 17.0f / 49.0f, 0.79f, DurationToFloat (3), DelayToFloat (1), 0, 0, 1, ampl100, speed2, 0, 1, 1,
          0 },
        { 11, 0.725f, 0.0f, 20.0f / 49.0f, 0.5f, DurationToFloat (0.005f), DelayToFloat (0.3f), 0, 0, 1, ampl30,
          speed05, 0, 1, 1, 1 },
        { 13, 0.8f, 0.0f, 0.0f, 1.0f, DurationToFloat (0.001f), DelayToFloat (0.01f), 0, 0, 1, ampl30, speed05, 0, 1, 1,
          0 },
    };
    for (const auto& c : cases)
    {
        // The same checks run for each row, so the trace is what tells which preset a failure
        // belongs to.
        SCOPED_TRACE (c.k);
        const NuvoletPreset& p = fx.getLivePreset (c.k);
        EXPECT_EQ (p.state, 2);
        // PresetFloat finds the float through the parameter index, while the agitation fields
        // further down are read by name. Only parameters that have a float in a preset may be
        // asked for here; Preset and the super slider have none.
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pGain), c.gain, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pRandomGain), c.randomGain, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pNumberOfGrains), c.grains, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pGrainEnvelope), c.envelope, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pDuration), c.duration, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pDelay), c.delay, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pPitchMode), c.pitchMode, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pRandomPitchMode), c.randomPitchMode, 1e-6f);
        EXPECT_NEAR (p.agitation, c.agitation, 1e-6f);
        // Index 0 is the first generator. The table says nothing of the other generators.
        EXPECT_NEAR (p.agitationAmpl[0], c.ampl1, 1e-6f);
        EXPECT_NEAR (p.agitationSpeed[0], c.speed1, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pNumberOfGrainsAgit), c.grainsAgit, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pLeftRightAgit), c.lrAgit, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pBackFrontAgit), c.bfAgit, 1e-6f);
        EXPECT_NEAR (*PresetFloat (p, Nuvolet::pGainAgit), c.gainAgit, 1e-6f);
        // Common to every factory preset.
        EXPECT_FLOAT_EQ (*PresetFloat (p, Nuvolet::pMix), 1.0f);
        EXPECT_FLOAT_EQ (*PresetFloat (p, Nuvolet::pLeftRight), 0.5f);
        EXPECT_FLOAT_EQ (*PresetFloat (p, Nuvolet::pSpread), 0.3f);
        EXPECT_FLOAT_EQ (*PresetFloat (p, Nuvolet::pSpeakersLayout), IndexPopupToFloat (4, 32));
        EXPECT_FLOAT_EQ (*PresetFloat (p, Nuvolet::pSourcesLayout), IndexPopupToFloat (1, 32));
        EXPECT_FLOAT_EQ (p.interSpeed, 0.0666667f);
        EXPECT_EQ (p.sync[Nuvolet::pDuration].able, 1);
        EXPECT_EQ (p.sync[Nuvolet::pGain].able, 0);
        // Count 1 with note 4 is also the neutral record that a version-102 conversion gives to
        // parameters the old format did not have.
        EXPECT_EQ (p.sync[Nuvolet::pPreset].count, 1u);
        EXPECT_EQ (p.sync[Nuvolet::pPreset].note, 4u);
        EXPECT_TRUE (AllZero (p.spareValues, sizeof (p.spareValues)));
        EXPECT_TRUE (AllZero (p.spareAgitationIds, sizeof (p.spareAgitationIds)));
        // Live presets equal the current program's.
        EXPECT_EQ (std::memcmp (&p, &fx.getProgram (0).presets[c.k], sizeof (p)), 0);
    }
}

// Moves between programs 0 and 1 with different values in each, so a value that is not applied, or
// is stored in the wrong program, shows up on the way back.
TEST (NuvoletPrograms, SwitchingAppliesEveryValueAndKeepsSlots)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;

    // Program 0 changes, then program 1 differs in every set value.
    fx.setSuperState (3, 12);
    // 0.9 is far from the 0.3 that program 1 holds, so reading 0.3 after the switch proves that
    // the new program's value was applied.
    fx.setIndexedParameter (Nuvolet::pSpread, 0.9f);
    fx.setCurrentProgram (1);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpread), 0.3f);
    EXPECT_EQ (fx.getProgram (0).slots[3], 12) << "slots are saved into the program left";

    // Each index gets a value of its own, so two parameters swapped while switching would be
    // noticed. Density has index 17 and gets 0.25 + 0.17 = 0.42, the figure expected from the
    // grain manager below.
    for (int i = Nuvolet::pMix; i <= Nuvolet::pRandomPitch; ++i)
        fx.setIndexedParameter (i, 0.25f + 0.01f * (float) i);
    fx.setIndexedParameter (Nuvolet::pLoadSpeed, 1.0f);
    fx.setIndexedParameter (Nuvolet::pHold, 1.0f);
    fx.setIndexedParameter (Nuvolet::pMotion, 0.4f);
    fx.setIndexedParameter (Nuvolet::pForwardBackward, 0.6f);
    // Entry 0 is a layout with one speaker, which the speaker count checks after the return to
    // program 1.
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (0, 32));

    fx.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpread), 0.9f);
    EXPECT_EQ (fx.getSuperState (3), 12);
    // Load speed is a byte in the program record and not one of its floats, so the loop over the
    // float values would not cover it.
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pLoadSpeed), 0.0f);

    fx.setCurrentProgram (1);
    for (int i = Nuvolet::pMix; i <= Nuvolet::pRandomPitch; ++i)
    {
        const float expected = 0.25f + 0.01f * (float) i;
        EXPECT_NEAR (fx.getIndexedParameter (i), expected, 1e-6f) << i;
    }
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pLoadSpeed), 1.0f);
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pHold), 1.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pMotion), 0.4f);
    // The count comes from the layout the engine reads, so this shows that the switch selected the
    // layout and did not just restore the parameter.
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 1);
    // The engine follows the applied values.
    EXPECT_NEAR (fx.getGrainManager().getDensity(), 0.25f + 0.17f, 1e-6f);
    EXPECT_FLOAT_EQ (fx.getGrainManager().getMotion(), 0.4f);

    // Out-of-range programs are ignored.
    fx.setCurrentProgram (7);
    fx.setCurrentProgram (-2);
    EXPECT_EQ (fx.getCurrentProgram(), 1);
}

// With agitation on, neither program change may replace the layout in use, so the four speakers
// chosen at the start must still be there at the end.
TEST (NuvoletPrograms, ProgramChangeKeepsLayoutsWhileAgitating)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    // Entry 2 is the layout with four speakers that the last check counts.
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (2, 32));
    fx.setIndexedParameter (Nuvolet::pAgitation, 1.0f);
    fx.setCurrentProgram (2); // its layout would be octophonic (refused anyway) ...
    // Switching applies program 2's own agitation value, so agitation has to be turned on again
    // before the second change.
    fx.setIndexedParameter (Nuvolet::pAgitation, 1.0f);
    fx.setCurrentProgram (0); // ... and program 0's is "5 Channels"
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 4);
}

TEST (NuvoletPrograms, NamesAreBoundedAndCutAtCharacterBoundaries)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    fx.changeProgramName (2, "Ambiances granulaires");
    // 21 bytes, which fit the 24-byte field whole with a terminator.
    EXPECT_EQ (fx.getProgramName (2), "Ambiances granulaires");

    // 22 ASCII bytes and a two-byte character would end on byte 24: it is dropped whole.
    const juce::String longName = juce::String ("abcdefghijklmnopqrstuv") + juce::String::charToString (0xE9) + "xyz";
    fx.changeProgramName (1, longName);
    EXPECT_EQ (fx.getProgramName (1), "abcdefghijklmnopqrstuv");
    // Looks at the raw field because reading the name as text stops at the first zero and would
    // not show a stray byte after it.
    const auto& field = fx.getProgram (1).name;
    EXPECT_EQ (field[22], 0);
    EXPECT_EQ (field[23], 0);
    // Past the last program. Nothing is expected afterwards; the call only has to return.
    fx.changeProgramName (9, "ignored");
}

TEST (NuvoletPrograms, SyncModeCopiesIntoTheProgram)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    // The flag must reach program 0's record, which is what gets saved.
    EXPECT_TRUE (fx.SetSyncMode (Nuvolet::pDuration, true));
    EXPECT_EQ (fx.getProgram (0).sync[Nuvolet::pDuration].on, 1);
    // Not tempo-syncable: the record stays and the answer is still true.
    const SyncControl before = fx.getProgram (0).sync[Nuvolet::pSpread];
    EXPECT_TRUE (fx.SetSyncMode (Nuvolet::pSpread, true));
    EXPECT_EQ (std::memcmp (&before, &fx.getProgram (0).sync[Nuvolet::pSpread], sizeof (before)), 0);
}
} // namespace
} // namespace olv
