#include "tests/tambrel/TambrelTestSupport.h"

#include "framework/OlvParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TambrelTest;

namespace
{
struct Row
{
    int index;
    const char* name;
    bool discrete;
    int steps;
    bool stat;
    bool meta;
};

const Row kRows[] = {
    { 0, "Preset", true, 16, false, true },         { 1, "SuperSlider", false, 1024, false, true },
    { 2, "InterSpeed", false, 1024, false, false },  { 3, "Mix", false, 1024, false, false },
    { 4, "Gain", false, 1024, false, false },        { 5, "First", false, 1024, true, true },
    { 6, "Range", false, 1024, true, true },         { 7, "Center", false, 1024, true, false },
    { 8, "Width", false, 1024, true, false },        { 9, "Nr of Tambrel", false, 1024, true, false },
    { 10, "Amp Distribution", false, 1024, true, false }, { 11, "Del Distribution", false, 1024, true, false },
    { 12, "Random Tambrel", false, 1024, true, false }, { 13, "Variation Rate", false, 1024, true, false },
    { 14, "Feedback", false, 1024, true, false },    { 15, "Stereo", false, 1024, true, false },
    { 16, "LoadSpeed", true, 2, false, false },      { 17, "Agitation 1 Ampl", false, 1024, false, false },
    { 18, "Agitation 1 Speed", false, 1024, false, false }, { 19, "Agitation", true, 2, false, false },
    { 20, "First Agit", true, 8, false, false },     { 25, "Random Agit", true, 8, false, false },
    { 28, "Sterero Agit", true, 8, false, false },   { 30, "Mix Agit", true, 8, false, false },
    { 31, "Agitation 2 Ampl", false, 1024, false, false }, { 36, "Agitation 4 Speed", false, 1024, false, false },
};

class TambrelParameters : public ::testing::Test
{
protected:
    void SetUp() override { t = MakeTambrel(); }
    void TearDown() override { SetUtilSampleRate (44100); }
    std::unique_ptr<Tambrel> t;
};
} // namespace

TEST_F (TambrelParameters, TableOfNamesAndFlags)
{
    ASSERT_EQ (t->getParameters().size(), 37);
    for (const auto& r : kRows)
    {
        SCOPED_TRACE (r.index);
        EXPECT_EQ (t->getIndexedParameterName (r.index), r.name);
        EXPECT_EQ (t->getIndexedParameterDiscrete (r.index), r.discrete);
        EXPECT_EQ (t->getIndexedParameterNumSteps (r.index), r.steps);
        EXPECT_EQ (t->getIndexedParameterStat (r.index), r.stat);
        EXPECT_EQ (t->isMetaIndexedParameter (r.index), r.meta);
    }
    EXPECT_TRUE (t->isPreset (0));
    EXPECT_TRUE (t->isSuperSlider (1));
    EXPECT_TRUE (t->isAgitatorParam (17) && t->isAgitatorParam (18) && ! t->isAgitatorParam (31));

    for (int i : { -1, 37, 1000 })
    {
        EXPECT_EQ (t->getIndexedParameterName (i), "");
        EXPECT_EQ (Text (*t, i), " ");
        EXPECT_EQ (t->getIndexedParameter (i), 0.0f);
        EXPECT_EQ (t->getIndexedDefaultValue (i), 0.0f);
        EXPECT_FALSE (t->getIndexedParameterDiscrete (i));
        EXPECT_EQ (t->getIndexedParameterNumSteps (i), 1024);
        t->setIndexedParameter (i, 0.5f); // nothing to do, nothing broken
    }
}

TEST_F (TambrelParameters, DefaultsComeFromFactoryRowZero)
{
    const double lineMs = 262144.0 * 1000.0 / 44100.0;
    EXPECT_FLOAT_EQ (t->getIndexedDefaultValue (2), 0.06666667f);
    EXPECT_FLOAT_EQ (t->getIndexedDefaultValue (3), 1.0f);
    EXPECT_NEAR (t->getIndexedDefaultValue (4), 0.8f, 1e-6f);
    EXPECT_EQ (t->getIndexedDefaultValue (5), 0.0f);
    EXPECT_NEAR (t->getIndexedDefaultValue (6), 200.0 / lineMs, 1e-7);
    EXPECT_NEAR (t->getIndexedDefaultValue (9), 12.0 / 126.0, 1e-7);
    EXPECT_NEAR (t->getIndexedDefaultValue (10), 0.5f, 1e-6f);
    EXPECT_EQ (t->getIndexedDefaultValue (15), 1.0f);

    SetUtilSampleRate (48000);
    EXPECT_NEAR (t->getIndexedDefaultValue (6), 200.0 / (262144.0 * 1000.0 / 48000.0), 1e-7);
}

TEST_F (TambrelParameters, TextsOfCurrentValuesAndOfAnyValue)
{
    t->setIndexedParameter (7, 0.5f);
    EXPECT_EQ (Text (*t, 7), "2972 ms");
    EXPECT_EQ (Text (*t, 3), "100 %");
    EXPECT_EQ (TextOf (*t, 3, 1.0f), "100");
    EXPECT_EQ (Text (*t, 4), "   0 dB");
    EXPECT_EQ (TextOf (*t, 4, 0.0f), "-INF");
    EXPECT_EQ (TextOf (*t, 0, 1.0f), "16");
    EXPECT_EQ (TextOf (*t, 0, 0.0f), " 1");
    EXPECT_EQ (Text (*t, 9), " 14");
    EXPECT_EQ (Text (*t, 16), "off");
    EXPECT_EQ (TextOf (*t, 16, 0.7f), "on");
    EXPECT_EQ (Text (*t, 19), "off");
    EXPECT_EQ (TextOf (*t, 19, 0.0f), "Off");
    EXPECT_EQ (TextOf (*t, 19, 0.2f), "On");
    EXPECT_EQ (TextOf (*t, 10, 1.0f), "2.000 ");
    EXPECT_EQ (TextOf (*t, 20, 0.0f), "1 off");
}

TEST_F (TambrelParameters, ValuesOfTextsAndTextsWithoutNumbers)
{
    EXPECT_NEAR (t->getIndexedParameterValueFromText (0, "4"), 3.0f / 15.0f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (3, "40"), 0.4f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (1, "8.00"), 8.0f / 30.0f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (4, "-90"), 0.05f, 1e-6f);
    EXPECT_EQ (t->getIndexedParameterValueFromText (16, "on"), 0.0f);
    EXPECT_EQ (t->getIndexedParameterValueFromText (25, "2 on"), 0.0f);

    t->setIndexedParameter (14, 0.3f);
    EXPECT_FLOAT_EQ (t->getIndexedParameterValueFromText (14, "lots"), 0.3f);
    EXPECT_FLOAT_EQ (t->getIndexedParameterValueFromText (10, "-3"), 0.0f); // no NaN

    // The host path: the parameter object answers the same.
    auto* parameter = t->getParameters()[14];
    EXPECT_FLOAT_EQ (parameter->getValueForText ("none"), 0.3f);
}

TEST_F (TambrelParameters, SettersOfTheDelayRange)
{
    t->setIndexedParameter (5, 0.3f);
    t->setIndexedParameter (6, 1.0f);
    EXPECT_FLOAT_EQ (t->getLast(), 1.0f);
    EXPECT_NEAR (t->getIndexedParameter (6), 0.7f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameter (7), 0.65f, 1e-6f);

    // Center and width move both ends, clipped to the line; width stays as set.
    t->setIndexedParameter (7, 0.9f);
    t->setIndexedParameter (8, 0.4f);
    EXPECT_NEAR (t->getIndexedParameter (5), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ (t->getLast(), 1.0f);
    EXPECT_FLOAT_EQ (t->getIndexedParameter (8), 0.4f);

    // First keeps the range, and Last stays within the line.
    t->setIndexedParameter (5, 0.1f);
    t->setIndexedParameter (6, 0.2f);
    t->setIndexedParameter (5, 0.9f);
    EXPECT_FLOAT_EQ (t->getLast(), 1.0f);
    EXPECT_EQ (t->getEngine().getBaseDelay (0), (int64_t) (0.9f * 262144.0f));
}

struct TapCase
{
    float value;
    int taps;
};

TEST_F (TambrelParameters, TapCountRandomAndClamping)
{
    EXPECT_EQ (t->getNDelay(), 14);
    float positions[128], amplitudes[128];
    EXPECT_EQ (t->getFrequencesDelay (positions, amplitudes), 14);

    for (const TapCase c : { TapCase { 0.0f, 2 }, { 1.0f, 128 }, { 0.5f, 64 }, { 3.0f, 128 }, { -2.0f, 2 } })
    {
        t->setIndexedParameter (9, c.value);
        EXPECT_EQ (t->getNDelay(), c.taps) << c.value;
    }

    t->setIndexedParameter (12, 0.0005f);
    EXPECT_EQ (t->getIndexedParameter (12), 0.0f);

    // Values from outside: clamped, non-finite ones ignored.
    t->setIndexedParameter (14, 0.4f);
    t->setIndexedParameter (14, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (t->getIndexedParameter (14), 0.4f);
    t->setIndexedParameter (14, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (t->getIndexedParameter (14), 0.4f);
    t->setIndexedParameter (15, 7.0f);
    EXPECT_EQ (t->getIndexedParameter (15), 1.0f);
    t->setIndexedParameter (0, -0.5f); // preset -1 would be out of range
    EXPECT_EQ (t->getIndexedParameter (0), 0.0f);
}

TEST_F (TambrelParameters, AgitationParametersLiveInTheFramework)
{
    t->setIndexedParameter (17, 0.4f);
    t->setIndexedParameter (33, 0.6f);
    t->setIndexedParameter (35, 0.2f);
    EXPECT_FLOAT_EQ (t->agitationAmplitudes[0].load(), 0.4f);
    EXPECT_FLOAT_EQ (t->agitationAmplitudes[3].load(), 0.6f);
    EXPECT_FLOAT_EQ (t->getIndexedParameter (35), 0.2f);
    EXPECT_FLOAT_EQ (t->getProgram (0).agitationSpeed[1], 0.2f);

    t->setIndexedParameter (18, 0.0f);
    EXPECT_EQ (t->agitationSpeeds[0].load(), 1.0f);

    t->setIndexedParameter (19, 0.8f);
    EXPECT_TRUE (t->agitationOn.load());
    EXPECT_EQ (Text (*t, 19), "on");
    t->setIndexedParameter (19, 0.3f);
    EXPECT_FALSE (t->agitationOn.load());

    t->setIndexedParameter (2, 0.0f);
    EXPECT_EQ (t->interpolationSpeed.load(), 1.0f);
}

TEST_F (TambrelParameters, ProgramNamesAreCutAtAWholeCharacter)
{
    t->changeProgramName (0, "abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ (t->getProgramName (0), "abcdefghijklmnopqrstuvw");

    // 22 ASCII bytes and a two-byte character: the character would end at byte 24.
    const auto name = juce::String ("abcdefghijklmnopqrstuv") + juce::String::fromUTF8 ("\xc3\xa9") + "x";
    t->changeProgramName (1, name);
    EXPECT_EQ (t->getProgramName (1), "abcdefghijklmnopqrstuv");
    t->changeProgramName (2, juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (t->getProgramName (2), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (t->getProgramName (7), "");
}

TEST_F (TambrelParameters, TempoSyncSnapsTheRangeWithinTheLine)
{
    // At 120 bpm in 4/4 a bar is 2000 ms; the range snaps to whole bars.
    t->setIndexedParameter (5, 0.5f);
    ASSERT_TRUE (t->SetSyncMode (6, true));
    t->setIndexedParameter (6, 0.45f);
    EXPECT_LE (t->getLast(), 1.0f);
    EXPECT_TRUE (t->getProgram (0).sync[6].on);
    EXPECT_EQ (t->getSyncMsFromValue (6, 123.0f), 123.0f);
    EXPECT_EQ (t->getSyncMsFromValue (2, 1.5f), 1500.0f);
}
