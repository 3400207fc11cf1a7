/*
 * Pins down how Quillane's normalised parameter values from 0 to 1 turn into texts, frame sizes
 * and program fields, and back again. The converter tests call the free functions directly through
 * small helpers that supply the text buffers. The fixture tests go through a complete effect,
 * which GoogleTest builds anew for each test, so locks, modes and switches set in one do not reach
 * the next. Expected numbers are written out by hand, so changing a range, a step count or a
 * parameter index shows up here.
 */
#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tests/support/PlainTextChecks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace olv
{
namespace
{
std::string text (void (*format) (float, char*), float v)
{
    char t[kDisplayTextSize];
    format (v, t);
    return t;
}

// The default initial value of -1 lies outside the range of 0 to 1, so a parser that writes
// nothing cannot pass for one that returned a valid value. Tests of refused text pass their own
// initial value and expect it back.
float parse (void (*parser) (const char*, float*), const char* s, float initial = -1.0f)
{
    char t[kDisplayTextSize] {};
    std::snprintf (t, sizeof (t), "%s", s);
    float v = initial;
    parser (t, &v);
    return v;
}

// Steppers rewrite the text in place, so the literal is first copied into a writable buffer of
// display size.
std::string stepped (std::function<void (char*)> step, const char* s)
{
    char t[kDisplayTextSize] {};
    std::snprintf (t, sizeof (t), "%s", s);
    step (t);
    return t;
}
} // namespace

TEST (QuillaneConverters, TextsOfRepresentativeValues)
{
    struct Case
    {
        void (*format) (float, char*);
        float v;
        const char* expected;
    };
    // Scale ends and centres: the gain runs from -96 to 24 dB with 0 dB at 0.8, since 0.8 * 120 -
    // 96 = 0. The threshold samples fit 0.5 + 1.5 * v, which gives 1.0 at a third.
    const Case cases[] = {
        { FloatToGainACStr, 0.0f, "-96 dB" },        { FloatToGainACStr, 0.8f, "   0 dB" },
        { FloatToGainACStr, 1.0f, "  24 dB" },       { FloatToShiftStr, 0.5f, "   0.0" },
        { FloatToShiftStr, 1.0f, "4000.0" },         { FloatToShiftStr, 0.0f, "-4000.0" },
        { FloatToSEchStr, 1.0f, "60.00" },           { FloatToSEchStr, 0.0f, "0.00" },
        { FloatToThresholdStr, 1.0f / 3.0f, "1.0" }, { FloatToThresholdStr, 1.0f, "2.0" },
        { FloatToThresholdStr, 0.0f, "0.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.format, c.v), c.expected) << c.v;

    char t[kDisplayTextSize];
    // The scale spans 48 semitones around 0.5, so v = 0.5 + semitones / 48. With the flag set, the
    // text is a whole number, and halves round away from zero on both sides: 7.5 gives 8 and -7.5
    // gives -8.
    FloatToScaleTStr (0.5f + 7.3f / 48.0f, t, false);
    EXPECT_STREQ (t, "7.30");
    FloatToScaleTStr (0.5f + 7.5f / 48.0f, t, true);
    EXPECT_STREQ (t, "  8");
    FloatToScaleTStr (0.5f - 7.5f / 48.0f, t, true);
    EXPECT_STREQ (t, " -8");
}

TEST (QuillaneConverters, ParsersInvertTheTextsAndClampOutOfRangeNumbers)
{
    for (float v : { 0.0f, 0.1f, 0.37f, 0.5f, 0.77f, 1.0f })
    {
        char t[kDisplayTextSize];
        FloatToShiftStr (v, t);
        EXPECT_NEAR (parse (ShiftStrToFloat, t), v, 2e-4) << t;
        FloatToSEchStr (v, t);
        EXPECT_NEAR (parse (SEchStrToFloat, t), v, 2e-3) << t;
        FloatToThresholdStr (v, t);
        // The text has one decimal over a span of 1.5, so rounding alone can move the value by
        // 0.05 / 1.5, about 0.033.
        EXPECT_NEAR (parse (ThresholdStrToFloat, t), v, 0.04) << t;
    }

    EXPECT_FLOAT_EQ (parse (SEchStrToFloat, "-5"), 0.0f);
    EXPECT_FLOAT_EQ (parse (SEchStrToFloat, "1000"), 1.0f);
    EXPECT_NEAR (parse (ShiftStrToFloat, "-99999"), 0.0f, 1e-6);
    // The scale ends at 24 semitones, so 30 is held at the top.
    EXPECT_FLOAT_EQ (parse (ScaleTStrToFloat, "30"), 1.0f);
    EXPECT_FLOAT_EQ (parse (ThresholdStrToFloat, "5"), 1.0f);
    EXPECT_FLOAT_EQ (parse (GainACStrToFloat, "-96 dB"), 0.0f);
    EXPECT_FLOAT_EQ (parse (SEchStrToFloat, "abc", 0.25f), 0.25f) << "no number: unchanged";
    // The C library's number parsing accepts "nan" as a number, so it needs refusing separately
    // from text such as "abc".
    EXPECT_FLOAT_EQ (parse (SEchStrToFloat, "nan", 0.25f), 0.25f);

    float v = -1.0f;
    // The ten sizes double from 128, so 32768 = 128 * 2^8 is index 8 of 0 to 9. A number outside
    // the list, such as 100000, falls back to index 6, which is 8192.
    FFTStrToFloat ("32768", &v, 10);
    EXPECT_FLOAT_EQ (v, 8.0f / 9.0f);
    FFTStrToFloat ("100000", &v, 10);
    EXPECT_FLOAT_EQ (v, 6.0f / 9.0f);
    FFTStrToFloat ("128", &v, 10);
    EXPECT_FLOAT_EQ (v, 0.0f);
    // With a single size there is no span to divide by, and the result must still be a plain 0.
    FFTStrToFloat ("8192", &v, 1);
    EXPECT_FLOAT_EQ (v, 0.0f);
}

TEST (QuillaneConverters, SteppersStayInRange)
{
    EXPECT_EQ (stepped ([] (char* t) { DecGainAC (t, false); }, "-96 dB"), "-96 dB");
    // The flag selects a 6 dB step here, from -4 to 2. Without it the step is 1 dB, and a text
    // without digits counts as the floor of -96, so one step up gives -95.
    EXPECT_EQ (stepped ([] (char* t) { IncGainAC (t, true); }, "  -4 dB"), "   2 dB");
    EXPECT_EQ (stepped ([] (char* t) { IncGainAC (t, false); }, "-\xe2\x88\x9e dB"), " -95 dB");
    // The step would pass the end of the range and stops at 4000.
    EXPECT_EQ (stepped ([] (char* t) { IncShift (t, true); }, "3995"), "4000.000000");
    EXPECT_EQ (stepped ([] (char* t) { DecShift (t, false); }, "0"), "-1.000000");
    EXPECT_EQ (stepped ([] (char* t) { IncScaleT (t, false, false); }, "1.00"), "1.010000");
    EXPECT_EQ (stepped ([] (char* t) { IncScaleT (t, false, true); }, "1"), "2.000000");
    // The plain step would go below zero and stops there. With the flag, the step for this
    // converter is the finer one, 0.1.
    EXPECT_EQ (stepped ([] (char* t) { DecSEch (t, false); }, "0.5"), "0.000000");
    EXPECT_EQ (stepped ([] (char* t) { IncSEch (t, true); }, "0.5"), "0.600000");
    EXPECT_EQ (stepped ([] (char* t) { IncThreshold (t, true); }, "1.95"), "2.000000");
}

TEST (QuillaneConverters, DecimalCommaLocaleChangesNothing)
{
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    // Copied because the string returned by setlocale may be overwritten by the next call, and it
    // is needed to restore the locale at the end.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";

    EXPECT_EQ (text (FloatToSEchStr, 1.0f), "60.00");
    // Point and comma must read alike. The next check shows that the fraction counts at all, as
    // two parsers stopping at the 1 would also agree.
    EXPECT_NEAR (parse (SEchStrToFloat, "1.5"), parse (SEchStrToFloat, "1,5"), 1e-6);
    EXPECT_GT (parse (SEchStrToFloat, "1.5"), parse (SEchStrToFloat, "1"));
    // The locale belongs to the whole process and would change later tests. The checks above are
    // EXPECTs, so a failure among them still reaches this line.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

//==============================================================================
class QuillaneParameters : public ::testing::Test
{
protected:
    QuillaneStereo fx;
};

TEST_F (QuillaneParameters, TableOfNamesStepsAndDefaults)
{
    struct Row
    {
        int index;
        const char* name;
        bool discrete;
        int steps;
        float def;
    };
    // Names are compared with their trailing spaces. Continuous parameters report 1024 steps, and
    // index 38, one past the last parameter, must answer with an empty name and neutral values.
    const Row rows[] = {
        { 0, "Preset    ", true, 16, 0.0f },
        { 1, "Super Slider", false, 1024, 0.0f },
        { 2, "InterSpeed", false, 1024, 1.0f / 15 },
        { 3, "Load Speed", true, 2, 0.0f },
        { 4, "Mode      ", true, 4, 0.0f },
        { 5, "Bands     ", true, 10, 6.0f / 9 },
        { 6, "Speed     ", false, 1024, 0.32572f },
        { 9, "Gain      ", false, 1024, 0.8f },
        { 10, "Mix       ", false, 1024, 1.0f },
        { 11, "Quillane ", true, 2, 0.0f },
        { 13, "Threshold ", false, 1024, 1.0f / 3 },
        { 14, "Freq Shift", false, 1024, 0.5f },
        { 18, "Music Scale", true, 2, 0.0f },
        { 20, "Agitation 1 Speed", false, 1024, 0.0f },
        { 27, "Threshold Agit", true, 8, 0.0f },
        { 32, "Agitation 4 Ampl", false, 1024, 0.0f },
        { 35, "Agitation 4 Speed", false, 1024, 0.0f },
        { 36, "Freeze    ", true, 2, 0.0f },
        { 37, "Silence   ", true, 2, 0.0f },
        { 38, "", false, 1024, 0.0f },
    };
    EXPECT_EQ (fx.getParameters().size(), 38);
    for (const auto& r : rows)
    {
        EXPECT_EQ (fx.getIndexedParameterName (r.index), juce::String (r.name)) << r.index;
        EXPECT_EQ (fx.getIndexedParameterDiscrete (r.index), r.discrete) << r.index;
        EXPECT_EQ (fx.getIndexedParameterNumSteps (r.index), r.steps) << r.index;
        EXPECT_NEAR (fx.getIndexedDefaultValue (r.index), r.def, 1e-5) << r.index;
    }
    EXPECT_EQ (fx.getIndexedParameterText (38), " ");
    EXPECT_TRUE (fx.isMetaIndexedParameter (0) && fx.isMetaIndexedParameter (1) && ! fx.isMetaIndexedParameter (2));
    EXPECT_TRUE (fx.isAgitatorParam (19) && fx.isAgitatorParam (20) && ! fx.isAgitatorParam (21));
    // Exactly the indices 6, 7, 8, 14 and 15 must be true, and the loop also proves the other 33
    // false.
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ (fx.getIndexedParameterStat (i), i == 6 || i == 7 || i == 8 || i == 14 || i == 15) << i;
}

TEST_F (QuillaneParameters, TextsOfGivenValues)
{
    struct Row
    {
        int index;
        float v;
        const char* expected;
    };
    // Switches differ in where they turn on: index 3 is still off at 0.4 and on from 0.5, while
    // index 21 is on at 0.01 already. Lists divide by their count less one, so 1/3 is the second
    // of four modes.
    const Row rows[] = {
        { 0, 0.0f, " 1" },          { 0, 1.0f, "16" },           { 2, 0.0f, "0.0 s" },   { 3, 0.4f, "off" },
        { 3, 0.5f, "on" },          { 4, 1.0f / 3, "one shot" }, { 4, 1.0f, "auto" },    { 5, 0.0f, "128" },
        { 5, 6.0f / 9, "8192" },    { 5, 1.0f, "65536" },        { 7, 0.5f, " 50 %" },   { 9, 0.8f, "   0 dB" },
        { 11, 1.0f, "quillane" },   { 11, 0.0f, "bypass" },      { 12, 0.0f, "sample" }, { 13, 1.0f / 3, "1.0" },
        { 14, 0.5f, "   0.0" },     { 15, 0.5f, "0.00" },        { 16, 0.5f, "L" },      { 17, 0.2f, "U" },
        { 18, 0.5f, "D" },          { 21, 0.0f, "off" },         { 21, 0.01f, "on" },    { 36, 1.0f, "freeze on" },
        { 36, 0.0f, "freeze off" }, { 37, 1.0f, "silence" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (fx.getIndexedParameterTextFromValue (r.index, r.v, 64), juce::String (r.expected))
            << r.index << " " << r.v;

    // The current text of the Bands equals the text of the same value given.
    EXPECT_EQ (fx.getIndexedParameterText (5), fx.getIndexedParameterTextFromValue (5, fx.getIndexedParameter (5), 64));
    EXPECT_EQ (fx.getIndexedParameterText (5), "8192");
}

TEST_F (QuillaneParameters, TextRoundTripsThroughTheParsers)
{
    for (int i : { 2, 6, 7, 8, 9, 10, 13, 14, 15, 19, 20, 30, 34 })
        for (float v : { 0.0f, 0.25f, 0.5f, 0.9f, 1.0f })
        {
            const auto t = fx.getIndexedParameterTextFromValue (i, v, 64);
            // The threshold text has one decimal of a factor 0.5 to 2.0.
            EXPECT_NEAR (fx.getIndexedParameterValueFromText (i, t), v, i == 13 ? 0.034 : 0.02) << i << " " << t;
        }
    // Texts count presets from 1 and values from 0, so "16" is 15/15.
    EXPECT_NEAR (fx.getIndexedParameterValueFromText (0, "16"), 1.0f, 1e-6);
    EXPECT_FLOAT_EQ (fx.getIndexedParameterValueFromText (11, "quillane"), 0.0f);
}

TEST_F (QuillaneParameters, OutsideValuesAreClampedOrIgnored)
{
    // Held at 1, which is index 9, and the frame is twice the displayed size: 2 * 65536 = 131072.
    // In the same way -3 ends at index 0 with 2 * 128 = 256.
    fx.setIndexedParameter (QuillaneStereo::pBands, 5.0f);
    EXPECT_EQ (fx.getFrameSize(), 131072);
    fx.setIndexedParameter (QuillaneStereo::pBands, -3.0f);
    EXPECT_EQ (fx.getFrameSize(), 256);
    // NaN has no nearest end of the range, so the previous size stays, whereas infinity is held at
    // 1 below.
    fx.setIndexedParameter (QuillaneStereo::pBands, std::nanf (""));
    EXPECT_EQ (fx.getFrameSize(), 256);
    fx.setIndexedParameter (QuillaneStereo::pMix, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (QuillaneStereo::pMix), 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pPreset, -1.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (QuillaneStereo::pPreset), 0.0f);
    fx.setIndexedParameter (QuillaneStereo::pMode, 9.0f);
    EXPECT_EQ (fx.getIndexedParameterText (QuillaneStereo::pMode), "auto");
}

TEST_F (QuillaneParameters, LocksKeepShiftAndScaleAndMusicScaleWaitsForTheNextChange)
{
    fx.setIndexedParameter (QuillaneStereo::pFreqShift, 0.7f);
    fx.setIndexedParameter (QuillaneStereo::pLockShift, 1.0f);
    // With the lock on, the new value must reach neither the parameter nor the program.
    fx.setIndexedParameter (QuillaneStereo::pFreqShift, 0.2f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (QuillaneStereo::pFreqShift), 0.7f);
    EXPECT_FLOAT_EQ (fx.getProgram().freqShift, 0.7f);

    fx.setIndexedParameter (QuillaneStereo::pFreqScale, 0.5f + 7.3f / 48.0f);
    fx.setIndexedParameter (QuillaneStereo::pMusicScale, 1.0f);
    EXPECT_EQ (fx.getIndexedParameterText (QuillaneStereo::pFreqScale), "  7");
    fx.setIndexedParameter (QuillaneStereo::pLockScale, 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pFreqScale, 0.0f);
    // Music scale showed 7 but left the stored 7.3 semitones alone, and the lock then kept 0 from
    // replacing them.
    EXPECT_FLOAT_EQ (fx.getProgram().freqScale, 0.5f + 7.3f / 48.0f);
}

TEST_F (QuillaneParameters, SwitchesReportZeroOrOneAndQuillaneOffReleasesFreeze)
{
    fx.setIndexedParameter (QuillaneStereo::pQuillane, 0.8f);
    EXPECT_EQ (fx.getIndexedParameter (QuillaneStereo::pQuillane), 1.0f);
    // The display counts as frozen as soon as Quillane is on, before Freeze is touched. Switching
    // Quillane off must clear both.
    EXPECT_TRUE (fx.isDisplayFrozen());
    fx.setIndexedParameter (QuillaneStereo::pFreeze, 0.9f);
    EXPECT_EQ (fx.getIndexedParameter (QuillaneStereo::pFreeze), 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pQuillane, 0.0f);
    EXPECT_EQ (fx.getIndexedParameter (QuillaneStereo::pFreeze), 0.0f);
    EXPECT_FALSE (fx.isDisplayFrozen());

    fx.setIndexedParameter (QuillaneStereo::pLoadSpeed, 0.5f);
    EXPECT_EQ (fx.getIndexedParameter (QuillaneStereo::pLoadSpeed), 1.0f);
    EXPECT_EQ (fx.getProgram().loadSpeed, 1);
}

TEST_F (QuillaneParameters, SameBandIndexDoesNotResetProcessing)
{
    // Sound is flowing: a reset would make the output silent for a whole latency.
    constexpr int block = 512;
    // Offline, processBlock waits for the worker, so the measured levels do not depend on the
    // machine's speed.
    fx.setNonRealtime (true);
    fx.prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    long t = 0;
    // Renders one block of a sine and returns its output level. The running t keeps the sine
    // continuous from block to block.
    const auto level = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.1f * (float) (t + i)));
        t += block;
        fx.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, block);
    };
    // Passes the silent warm-up of one latency. The limit of 65536 samples, or 128 blocks, ends
    // the loop if sound never comes, and the check after it then fails.
    while (level() == 0.0f && t < 65536)
        ;
    ASSERT_GT (level(), 0.1f);

    const long before = fx.getFrameSize();
    const int latency = fx.getLatencySamples();
    // Still the same band count: (6/9 + 0.01) * 9 = 6.09, which rounds to index 6, so neither
    // frame size nor latency may move.
    fx.setIndexedParameter (QuillaneStereo::pBands, 6.0f / 9.0f + 0.01f);
    EXPECT_EQ (fx.getFrameSize(), before);
    EXPECT_EQ (fx.getLatencySamples(), latency);
    EXPECT_FALSE (fx.isProcessStopped());
    EXPECT_GT (level(), 0.1f) << "the sound goes on";
}

TEST_F (QuillaneParameters, KeyboardSetsTheScaleInSemitonesFromTheReference)
{
    // Key 67 is 7 semitones above the reference 60, hence 7/48 above the centre of 0.5.
    EXPECT_NEAR (fx.convertKeyBoardValue (15, 67, 60), 7.0f / 48.0f + 0.5f, 1e-6);
    EXPECT_NEAR (fx.convertKeyBoardValue (9, 127, 60), 1.0f, 1e-6);
}

TEST_F (QuillaneParameters, ModeDrivesThresholdTextsAndMeters)
{
    // The third of four modes, 2/3, is the random one. There the same stored threshold reads as a
    // time, 60.00 instead of the factor 2.0, and getThreshold returns -1 because no level applies.
    fx.setIndexedParameter (QuillaneStereo::pMode, 2.0f / 3.0f);
    EXPECT_TRUE (fx.isThresholdRandom());
    EXPECT_EQ (fx.getIndexedParameterTextFromValue (13, 1.0f, 64), "60.00");
    EXPECT_FLOAT_EQ (fx.getThreshold(), -1.0f);
    fx.setIndexedParameter (QuillaneStereo::pMode, 1.0f);
    EXPECT_FALSE (fx.isThresholdRandom());
    EXPECT_EQ (fx.getIndexedParameterTextFromValue (13, 1.0f, 64), "2.0");
    EXPECT_GE (fx.getThreshold(), 0.0f);
}

TEST_F (QuillaneParameters, TempoSyncReadsUnitTextsWithoutAllocation)
{
    ExpectPlainTextsWithoutAllocation (fx,
                                       { QuillaneStereo::pInterSpeed, QuillaneStereo::pSpeed,
                                         QuillaneStereo::pAgitSpeed1, QuillaneStereo::pAgitSpeed2 + 2 });
}
} // namespace olv
