// The parameter table as the host and the editor see it, and what setting a
// parameter does.
#include "NuvoletTestRig.h"
#include "tests/support/PlainTextChecks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace olv
{
namespace
{
// What the processor must answer for one parameter index; indices outside the table have rows too,
// with the neutral answers expected there.
struct Row
{
    int index;
    const char* name;
    // Negative when the default depends on the layouts chosen for the channel counts; the loop
    // skips it and the test checks those two by slot afterwards.
    float defaultValue;
    int steps;
    bool discrete, meta, stat;
    // A null text leaves the text unchecked.
    const char* text; // of the live value right after construction (stereo in, 5.1 out)
};

// Texts are those of program 0 (the program defaults with the best layouts).
const Row kRows[] = {
    { Nuvolet::pPreset, "Preset", 0.0f, 16, true, true, false, " 1" },
    { Nuvolet::pSuperSlider, "Super slider", 0.0f, 1024, false, true, false, nullptr },
    { Nuvolet::pInterpolationSpeed, "Interpolation speed", 0.0f, 1024, false, false, false, nullptr },
    { Nuvolet::pLoadSpeed, "Load speed", 0.0f, 2, true, false, false, "off" },
    { Nuvolet::pMix, "Mix", 1.0f, 1024, false, false, false, "100 %" },
    { Nuvolet::pGain, "Gain", 0.8f, 1024, false, false, false, "   0 dB" },
    { Nuvolet::pRandomGain, "Random Gain", 0.0f, 1024, false, false, true, "  0 %" },
    { Nuvolet::pLeftRight, "Left/Right", 0.5f, 1024, false, false, true, " 0.00" },
    { Nuvolet::pBackFront, "Back/Front", 0.5f, 1024, false, false, true, " 0.00" },
    { Nuvolet::pSpread, "Spread", 0.3f, 1024, false, false, true, " 30 %" },
    { Nuvolet::pNumberOfGrains, "Number of Grains", 0.2f, 1024, false, false, true, "  6" },
    { Nuvolet::pGrainEnvelope, "Grain Envelope", 0.8f, 1024, false, false, true, " 80 %" },
    { Nuvolet::pRandomPosition, "Random Position", 0.3f, 1024, false, false, true, " 30 %" },
    { Nuvolet::pDuration, "Duration", 0.6f, 1024, false, false, true, " 0.760" },
    { Nuvolet::pRandomDuration, "Random Duration", 0.5f, 1024, false, false, true, " 30 %" },
    { Nuvolet::pDelay, "Delay", 0.3f, 1024, false, false, true, " 1.192" },
    { Nuvolet::pRandomDelay, "Random Delay", 0.5f, 1024, false, false, true, " 30 %" },
    { Nuvolet::pDensity, "Density", 1.0f, 1024, false, false, true, "100 %" },
    { Nuvolet::pPitch, "Pitch", 0.5f, 1024, false, false, true, " 0.0" },
    { Nuvolet::pRandomPitch, "Random Pitch", 0.0f, 1024, false, false, true, "  0 %" },
    { Nuvolet::pSpeakersLayout, "Speakers Layout", -1.0f, 32, true, false, false, "5 Channels" },
    { Nuvolet::pSourcesLayout, "Sources Layout", -1.0f, 32, true, false, false, "Front Stereo" },
    { Nuvolet::pHold, "Hold", 0.0f, 2, true, false, false, "off" },
    { Nuvolet::pPitchMode, "Pitch Mode", 0.0f, 2, true, true, false, "continuous pitch" },
    { Nuvolet::pRandomPitchMode, "Random Pitch Mode", 0.0f, 2, true, true, false, "continuous random pitch" },
    { Nuvolet::pAgitation1Ampl, "Agitation 1 Ampl", 0.0f, 1024, false, false, false, nullptr },
    { Nuvolet::pAgitation4Ampl, "Agitation 4 Ampl", 0.0f, 1024, false, false, false, nullptr },
    { Nuvolet::pAgitation1Speed, "Agitation 1 Speed", 0.0f, 1024, false, false, false, nullptr },
    { Nuvolet::pAgitation4Speed, "Agitation 4 Speed", 0.0f, 1024, false, false, false, nullptr },
    { Nuvolet::pAgitation, "Agitation", 0.0f, 2, true, false, false, "off" },
    { Nuvolet::pMixAgit, "Mix Agit", 0.0f, 8, true, false, false, nullptr },
    { Nuvolet::pNumberOfGrainsAgit, "Number of grains Agit", 0.0f, 8, true, false, false, nullptr },
    { Nuvolet::pRandomPitchAgit, "Random Pitch Agit", 0.0f, 8, true, false, false, nullptr },
    { Nuvolet::pMotion, "Motion", 0.0f, 1024, false, false, false, "  0 %" },
    { Nuvolet::pForwardBackward, "Forward/Backward", 0.0f, 1024, false, false, false, "  0 %" },
    { Nuvolet::pMotionAgit, "Motion Agit", 0.0f, 8, true, false, false, nullptr },
    { Nuvolet::pForwardAgit, "Forward Agit", 0.0f, 8, true, false, false, nullptr },
    // Outside the table.
    { -1, "", 0.0f, 1024, false, false, false, " " },
    { 54, "", 0.0f, 1024, false, false, false, " " },
    { 60, "", 0.0f, 1024, false, false, false, " " },
};

// Each test gets a new processor with two inputs and six outputs, so values, layout names and
// programs changed in one test don't reach the next.
class NuvoletParameters : public testing::Test
{
protected:
    NuvoletRig rig { 2, 6 };
    // Bound to the rig's effect, so it must be declared after the rig: members are initialised in
    // the order of their declaration.
    Nuvolet& fx = *rig.effect;
};

TEST_F (NuvoletParameters, TableRowsForEveryIndexAndBeyond)
{
    for (const auto& row : kRows)
    {
        SCOPED_TRACE (row.index);
        const int i = row.index;
        EXPECT_EQ (fx.getIndexedParameterName (i), juce::String (row.name));
        EXPECT_EQ (fx.getIndexedParameterNumSteps (i), row.steps);
        EXPECT_EQ (fx.getIndexedParameterDiscrete (i), row.discrete);
        EXPECT_EQ (fx.isMetaIndexedParameter (i), row.meta);
        EXPECT_EQ (fx.getIndexedParameterStat (i), row.stat);
        if (row.defaultValue >= 0.0f)
        {
            EXPECT_FLOAT_EQ (fx.getIndexedDefaultValue (i), row.defaultValue);
        }
        // The live text follows program 0, not the default value. Number of Grains has the default
        // 0.2, which reads as 11 grains, yet program 0 shows 6. The loop therefore has to run
        // before anything sets a parameter.
        if (row.text != nullptr)
        {
            EXPECT_EQ (fx.getIndexedParameterText (i), juce::String (row.text));
        }
    }

    // The layout defaults are the best layouts for the channel counts: "5 Channels"
    // (slot 3) for six outputs, "Front Stereo" (slot 1) for two inputs.
    EXPECT_FLOAT_EQ (fx.getIndexedDefaultValue (Nuvolet::pSpeakersLayout), IndexPopupToFloat (3, 32));
    EXPECT_FLOAT_EQ (fx.getIndexedDefaultValue (Nuvolet::pSourcesLayout), IndexPopupToFloat (1, 32));

    // Every name of the table is unique and not empty.
    juce::StringArray names;
    // An empty or repeated name drops out of the list and leaves it shorter than the table. Names
    // that differ only in case count as different.
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        names.add (fx.getIndexedParameterName (i));
    names.removeEmptyStrings();
    names.removeDuplicates (false);
    EXPECT_EQ (names.size(), Nuvolet::kNumParameters);
}

TEST_F (NuvoletParameters, IndicesOutsideTheTableChangeNothing)
{
    for (const int i : { -1, 54, 60 })
    {
        SCOPED_TRACE (i);
        // A set outside the table is dropped, so the read gives 0 and not the 0.7 just sent; the
        // text is a single space whatever the value.
        fx.setIndexedParameter (i, 0.7f);
        EXPECT_EQ (fx.getIndexedParameter (i), 0.0f);
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (i, 0.5f, 10), " ");
        EXPECT_FALSE (fx.isPreset (i));
    }
}

TEST_F (NuvoletParameters, TextsOfValues)
{
    struct Case
    {
        int index;
        float v;
        const char* text;
    };
    // The texts are compared with their padding. Grains run from 1 to 50: 1 + 49 x 0.2 = 10.8,
    // shown as 11. Pitch is 24v - 12 semitones: 0.51 gives 0.24, shown as 0.2. The switches don't
    // share a threshold: at 0.5 Load Speed is on but Hold is still off, and Agitation is on from
    // as little as 0.01.
    const Case cases[] = {
        { Nuvolet::pPreset, 1.0f, "16" },
        { Nuvolet::pLoadSpeed, 0.5f, "on" },
        { Nuvolet::pLoadSpeed, 0.49f, "off" },
        { Nuvolet::pDuration, 0.0f, " 0.001" },
        { Nuvolet::pDuration, 1.0f, "10.000" },
        { Nuvolet::pDelay, 0.0f, " 0.000" },
        { Nuvolet::pDelay, 1.0f, "10.000" },
        { Nuvolet::pNumberOfGrains, 0.2f, " 11" },
        { Nuvolet::pNumberOfGrains, 1.0f, " 50" },
        { Nuvolet::pNumberOfGrains, 0.0f, "  1" },
        { Nuvolet::pLeftRight, 0.0f, "-1.00" },
        { Nuvolet::pBackFront, 1.0f, " 1.00" },
        { Nuvolet::pPitch, 0.0f, "-12.0" },
        { Nuvolet::pPitch, 0.51f, " 0.2" },
        { Nuvolet::pHold, 1.0f, "on" },
        { Nuvolet::pHold, 0.5f, "off" },
        { Nuvolet::pPitchMode, 0.5f, "chromatic pitch" },
        { Nuvolet::pRandomPitchMode, 1.0f, "chromatic random pitch" },
        { Nuvolet::pAgitation, 0.0f, "off" },
        { Nuvolet::pAgitation, 0.01f, "on" },
        { Nuvolet::pSpeakersLayout, IndexPopupToFloat (4, 32), "Octophonic" },
        { Nuvolet::pSourcesLayout, 0.0f, "Mono" },
        { Nuvolet::pGain, 0.725f, "  -9 dB" },
        // Values from outside are clamped first.
        { Nuvolet::pMix, 7.0f, "100 %" },
        { Nuvolet::pMix, -3.0f, "  0 %" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (c.index, c.v, 64), juce::String (c.text));
    }
}

TEST_F (NuvoletParameters, ParsingTextsBackToValues)
{
    struct Case
    {
        int index;
        const char* text;
        float v;
    };
    // The inverse of the texts: Back/Front "0.5" gives (0.5 + 1) / 2 = 0.75. Numbers below a
    // parameter's range end at 0, as with 0 grains where the least is 1, or a duration of 0.000
    // where the least is 0.001.
    const Case cases[] = {
        { Nuvolet::pPreset, "16", 1.0f },
        { Nuvolet::pPreset, "1", 0.0f },
        { Nuvolet::pMix, "50", 0.5f },
        { Nuvolet::pGain, "-9", 0.725f },
        { Nuvolet::pLeftRight, "-1", 0.0f },
        { Nuvolet::pBackFront, "0.5", 0.75f },
        { Nuvolet::pNumberOfGrains, "50", 1.0f },
        { Nuvolet::pNumberOfGrains, "0", 0.0f },
        { Nuvolet::pDuration, "10", 1.0f },
        { Nuvolet::pDuration, "0.000", 0.0f },
        { Nuvolet::pDelay, "0", 0.0f },
        { Nuvolet::pPitch, "12", 1.0f },
        { Nuvolet::pPitch, "-12", 0.0f },
        { Nuvolet::pMix, "500", 1.0f }, // clamped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_NEAR (fx.getIndexedParameterValueFromText (c.index, c.text), c.v, 1e-5f);
    }
    // Texts without a number, and switches, keep the current value.
    fx.setIndexedParameter (Nuvolet::pMix, 0.4f);
    // 0.4 is neither the default of Mix nor an end of its range, so getting it back shows that the
    // current value was kept.
    EXPECT_FLOAT_EQ (fx.getIndexedParameterValueFromText (Nuvolet::pMix, "loud"), 0.4f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameterValueFromText (Nuvolet::pHold, "on"),
                     fx.getIndexedParameter (Nuvolet::pHold));
}

TEST_F (NuvoletParameters, SettingAppliesTheRowsEffects)
{
    // Load speed is a flag.
    fx.setIndexedParameter (Nuvolet::pLoadSpeed, 0.5f);
    // The flag is stored as a full 1, not as the 0.5 that was sent.
    EXPECT_EQ (fx.getIndexedParameter (Nuvolet::pLoadSpeed), 1.0f);

    // Chromatic pitch quantises to semitones; switching the mode re-applies pitch.
    fx.setIndexedParameter (Nuvolet::pPitchMode, 1.0f);
    fx.setIndexedParameter (Nuvolet::pPitch, 0.51f);
    // 24 x 0.51 = 12.24, cut to 12 semitone steps, and 12 / 24 = 0.5.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pPitch), 0.5f);
    EXPECT_EQ (fx.getIndexedParameterText (Nuvolet::pPitch), " 0.0");
    // Pitch is quantised as it is set, so the mode has to be off before 0.51 is sent again to be
    // kept as it is.
    fx.setIndexedParameter (Nuvolet::pPitchMode, 0.0f);
    fx.setIndexedParameter (Nuvolet::pPitch, 0.51f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pPitch), 0.51f);
    EXPECT_EQ (fx.getIndexedParameterText (Nuvolet::pPitch), " 0.2");
    fx.setIndexedParameter (Nuvolet::pPitchMode, 1.0f);
    // No new pitch is sent here: the switch of mode alone moves the stored 0.51 to 0.5.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pPitch), 12.0f / 24.0f);
    // 24 x 0.53 = 12.72: the semitone below, not the nearest.
    fx.setIndexedParameter (Nuvolet::pPitch, 0.53f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pPitch), 12.0f / 24.0f);
    // The same 0.53 again, now quantised by the switch of mode instead of by the set; both ways
    // must round down.
    fx.setIndexedParameter (Nuvolet::pPitchMode, 0.0f);
    fx.setIndexedParameter (Nuvolet::pPitch, 0.53f);
    fx.setIndexedParameter (Nuvolet::pPitchMode, 1.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pPitch), 12.0f / 24.0f);

    // Grain manager values.
    auto& grains = fx.getGrainManager();
    fx.setIndexedParameter (Nuvolet::pDensity, 0.25f);
    EXPECT_FLOAT_EQ (grains.getDensity(), 0.25f);
    fx.setIndexedParameter (Nuvolet::pDuration, 1.0f);
    // The manager holds the duration in seconds, the 10.000 of the parameter's text, not the value
    // from 0 to 1.
    EXPECT_NEAR (grains.getDuration(), 10.0, 1e-6);
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 1.0f);
    // No block runs in this test, so the voices are brought up to the new number by hand before
    // they are counted.
    grains.checkVoices();
    EXPECT_EQ (grains.getNumActiveGrains(), 50u);

    // Layouts: a layout that fits the outputs is taken, one that does not is refused
    // while the stored value still follows.
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (2, 32)); // quad on 5.1
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 4);
    // The panner must follow the bank, or grains would be spread over a different number of
    // speakers than the layout has.
    EXPECT_EQ (fx.getPanner().getNumSpeakers(), 4);
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (4, 32)); // octophonic: refused
    // Eight speakers don't fit six outputs, so the quad layout stays in use. The parameter and the
    // program hold the refused choice all the same, so neither tells which layout is sounding; the
    // speakers manager does.
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 4);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpeakersLayout), IndexPopupToFloat (4, 32));
    EXPECT_EQ (fx.getProgram (0).speakersLayout, IndexPopupToFloat (4, 32));

    // Every value except Preset is also written into the current program.
    fx.setIndexedParameter (Nuvolet::pSpread, 0.9f);
    EXPECT_FLOAT_EQ (fx.getProgram (0).spread, 0.9f);
    fx.setIndexedParameter (Nuvolet::pAgitation3Ampl, 0.6f);
    EXPECT_FLOAT_EQ (*ProgramFloat (fx.getProgram (0), Nuvolet::pAgitation3Ampl), 0.6f);
    fx.setIndexedParameter (Nuvolet::pRandomPitchAgit, 1.0f);
    // Compared with the live value and not with 1.0, so the check holds even if the setter moves
    // the value to one of the parameter's 8 steps.
    EXPECT_FLOAT_EQ (*ProgramFloat (fx.getProgram (0), Nuvolet::pRandomPitchAgit),
                     fx.getIndexedParameter (Nuvolet::pRandomPitchAgit));
}

// Layout names reach the host's texts with up to 79 bytes of UTF-8, cut at a
// character boundary beyond.
TEST_F (NuvoletParameters, LayoutNamesInTextsHoldUpTo79Bytes)
{
    // The accented name is 78 + 2 = 80 bytes. A plain cut at 79 would leave half a character, so
    // the whole character goes and 78 bytes remain.
    const std::string longest (79, 'n');
    const std::string accented = std::string (78, 'a') + "\xc3\xa9"; // the second byte would be the 80th
    const struct
    {
        std::string name, shown;
    } cases[] = {
        { longest, longest },
        { longest + "xyz", longest },
        { accented, std::string (78, 'a') },
    };
    auto& bank = fx.getSpeakersManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::String shown = juce::String::fromUTF8 (c.shown.c_str());
        bank.setSpeakersSetName (bank.getCurrentIndex(), juce::String::fromUTF8 (c.name.c_str()));
        // Source layouts take their names from the same bank as speaker layouts; the sources
        // manager only holds the index into it.
        bank.setSpeakersSetName (fx.getSourcesManager().getCurrentSet(), juce::String::fromUTF8 (c.name.c_str()));
        EXPECT_EQ (fx.getIndexedParameterText (Nuvolet::pSpeakersLayout), shown);
        EXPECT_EQ (fx.getIndexedParameterText (Nuvolet::pSourcesLayout), shown);
        // The limit of 1024 asked for here is far above 79, so the cut doesn't come from the
        // caller's length.
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (Nuvolet::pSpeakersLayout,
                                                        fx.getIndexedParameter (Nuvolet::pSpeakersLayout), 1024),
                   shown);

        // Larger than the longest text with its end mark, so here too the cut is not made by the
        // buffer.
        char text[128];
        fx.getTextOfCurrentValue (Nuvolet::pSpeakersLayout, text, (int) sizeof (text));
        EXPECT_STREQ (text, c.shown.c_str());
    }
}

TEST_F (NuvoletParameters, ValuesFromOutsideAreClampedAndNonFiniteIgnored)
{
    const float hostile[] = { std::nanf (""), INFINITY, -INFINITY };
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
    {
        SCOPED_TRACE (i);
        // Read before the bad values are sent and compared exactly afterwards. A stored NaN would
        // fail as well, since it equals nothing, itself included.
        const float before = fx.getIndexedParameter (i);
        for (const float v : hostile)
            fx.setIndexedParameter (i, v);
        EXPECT_EQ (fx.getIndexedParameter (i), before);
    }
    for (const int i : { Nuvolet::pMix, Nuvolet::pSpread, Nuvolet::pNumberOfGrains, Nuvolet::pSpeakersLayout,
                         Nuvolet::pSourcesLayout })
    {
        // A finite value out of range is clamped and taken, unlike the infinities above, which
        // leave the value alone.
        fx.setIndexedParameter (i, 5.0f);
        EXPECT_LE (fx.getIndexedParameter (i), 1.0f);
        fx.setIndexedParameter (i, -5.0f);
        EXPECT_GE (fx.getIndexedParameter (i), 0.0f);
    }
    // After the layout parameter was driven to both ends, the layout in use must still fit the six
    // outputs.
    EXPECT_LE (fx.getSpeakersManager().readCurrent()->count, 6);
}

// The pitch law the grains play by: an octave each way over the parameter's
// range, and two octaves each way with a full random part.
TEST (NuvoletConverters, PitchGivesTheRateOffset)
{
    // The offset is 2^(2v - 1) - 1, to be added to a rate of 1: v = 1 gives 2 - 1 = 1, v = 0 gives
    // 0.5 - 1 = -0.5 and v = 1.5 gives 4 - 1 = 3. Values outside 0 to 1 are not clamped here, as
    // the random part may carry the pitch beyond.
    const struct
    {
        float v, offset;
    } cases[] = { { 0.0f, -0.5f }, { 0.5f, 0.0f }, { 1.0f, 1.0f }, { -0.5f, -0.75f }, { 1.5f, 3.0f } };
    for (const auto& c : cases)
    {
        // A start value that no case expects, so an offset left unwritten shows up.
        float offset = 99.0f;
        NuvoletUnits::FloatToSFreq (c.v, &offset);
        EXPECT_FLOAT_EQ (offset, c.offset) << c.v;
    }
    // A null result pointer is accepted; the call has only to return.
    NuvoletUnits::FloatToSFreq (0.5f, nullptr);
}

// Texts and parsed values must not change under a decimal-comma locale.
class NuvoletTextsUnderLocale : public testing::Test
{
protected:
    // The locale belongs to the whole process, so the order matters: save it, take the reference
    // texts, switch, then make sure that the switch took effect.
    void SetUp() override
    {
        // A null name only asks for the current locale. The answer is copied because a later
        // setlocale may overwrite the string it points to.
        saved = std::setlocale (LC_ALL, nullptr);
        // Runs once per process: looks for the German locale and tries to build it if it is not
        // there. The result is not used, as the setlocale below decides whether the test can run.
        static const int created = std::system ("locale -a 2>/dev/null | grep -qix 'de_DE.utf-\\?8' || "
                                                "localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1");
        (void) created;
        // The reference texts, in the C locale, before switching.
        for (int i = 0; i < Nuvolet::kNumParameters; ++i)
            reference.add (rig.effect->getIndexedParameterText (i));
        if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr)
            GTEST_SKIP() << "no decimal-comma locale here";
        char probe[16];
        // Without a comma in this probe the texts would match their references for the wrong
        // reason.
        std::snprintf (probe, sizeof (probe), "%4.2f", 0.5);
        ASSERT_STREQ (probe, "0,50");
    }
    // Also runs after a skip or a failed check in SetUp, so later tests get their locale back.
    void TearDown() override { std::setlocale (LC_ALL, saved.c_str()); }

    NuvoletRig rig { 2, 6 };
    juce::StringArray reference;
    std::string saved;
};

TEST_F (NuvoletTextsUnderLocale, TextsFactoryPresetsAndParsingDoNotChange)
{
    Nuvolet& fx = *rig.effect;
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        EXPECT_EQ (fx.getIndexedParameterText (i), reference[i]) << i;

    // A parser that followed the locale would stop at the point and read 0, which gives 0.5
    // instead of 0.75.
    EXPECT_NEAR (fx.getIndexedParameterValueFromText (Nuvolet::pBackFront, "0.5"), 0.75f, 1e-6f);
    EXPECT_NEAR (fx.getIndexedParameterValueFromText (Nuvolet::pDuration, "10.000"), 1.0f, 1e-6f);

    // Factory presets are parsed from texts such as "0.005" while the locale is live.
    NuvoletPreset preset {};
    // The preset starts zeroed. Read under the comma rule, "0.005" would become 0 and give the
    // shortest duration, so the values are compared with the conversions of the intended seconds.
    fx.InitPreset (&preset, 11);
    EXPECT_NEAR (*PresetFloat (preset, Nuvolet::pDuration), NuvoletUnits::DurationToFloat (0.005f), 1e-6f);
    EXPECT_NEAR (*PresetFloat (preset, Nuvolet::pDelay), NuvoletUnits::DelayToFloat (0.3f), 1e-6f);
    // 0.725 is the value of -9 dB, as in the text and parsing cases above.
    EXPECT_NEAR (*PresetFloat (preset, Nuvolet::pGain), 0.725f, 1e-6f);
}
} // namespace

TEST_F (NuvoletParameters, TempoSyncReadsUnitTextsWithoutAllocation)
{
    // The unit texts are read on a newly built processor, with its values as construction left
    // them.
    ExpectPlainTextsWithoutAllocation (fx,
                                       { Nuvolet::pInterpolationSpeed, Nuvolet::pDuration, Nuvolet::pDelay,
                                         Nuvolet::pAgitation1Speed, Nuvolet::pAgitation4Speed });
}
} // namespace olv
