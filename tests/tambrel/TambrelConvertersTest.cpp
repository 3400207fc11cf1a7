/*
 * Checks the conversions between a parameter value of 0 to 1, its display text and the number the
 * audio engine uses. The small helpers Write, Read and Stepped handle the text buffers, so that a
 * table row needs just a function pointer, an input and the expected result. Times depend on a
 * sample rate shared by the whole process through SetUtilSampleRate, so the tests that rely on it
 * hold a RateGuard. Tables cover the writers, readers and steppers; a round trip, the engine
 * values and a comma locale complete them.
 */
#include "tambrel/TambrelConverters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

namespace olv
{
namespace
{
// Sets the shared sample rate to 44100 on entry and again on exit, also when a skip or a failed
// ASSERT leaves the test early. Without the reset on exit, the 48000 set in EngineValues would
// carry over into later tests of the same process.
struct RateGuard
{
    RateGuard() { SetUtilSampleRate (44100); }
    ~RateGuard() { SetUtilSampleRate (44100); }
};

using Writer = void (*) (float, char*);
using Reader = void (*) (const char*, float*);
using Stepper = void (*) (char*, bool);

std::string Write (Writer w, float v)
{
    // The writer has to end its text with a null within kDisplayTextSize, since the buffer starts
    // uninitialised and is turned into a string as it is.
    char text[kDisplayTextSize];
    w (v, text);
    return text;
}

std::string Stepped (Stepper s, const char* start, bool large)
{
    // Steppers edit their text in place, so the literal from the table is first copied into a
    // writable buffer of the display size.
    char text[kDisplayTextSize];
    std::snprintf (text, sizeof (text), "%s", start);
    s (text, large);
    return text;
}

// The default of -1 lies outside 0 to 1, so a reader that leaves its output alone can't pass for
// one that returned the floor.
float Read (Reader r, const char* text, float initial = -1.0f)
{
    float v = initial;
    r (text, &v);
    return v;
}

struct TextCase
{
    const char* family;
    Writer writer;
    float value;
    const char* text;
};

TEST (TambrelConverters, TextsOfRepresentativeValues)
{
    RateGuard rate;
    // The gain texts follow -96 + 120 v, so 0.8 gives 0 dB. The delay is a share of 262144
    // samples, 5944.3 ms at 44100, so 0.5 gives 2972 ms. Loop 12/126 gives 14, but 0.5 gives 64
    // and not the 65 of 2 + 126 v.
    const TextCase cases[] = {
        { "gain", FloatToGainStr, 0.0f, "-96 dB" },        { "gain", FloatToGainStr, 0.8f, "   0 dB" },
        { "gain", FloatToGainStr, 1.0f, "  24 dB" },       { "delay", FloatToDelayStr, 0.5f, "2972 ms" },
        { "delay", FloatToDelayStr, 0.0f, "   0 ms" },     { "dist", FloatToDistStr, 0.5f, "1.000 " },
        { "dist", FloatToDistStr, 1.0f, "2.000 " },        { "dist", FloatToDistStr, 0.0f, "0.500 " },
        { "rate", FloatToRateStr, 1.0f, "1000.0 ms" },     { "rate", FloatToRateStr, 0.0f, "  0.0 ms" },
        { "random", FloatToRandomStr, 1.0f, "1000.0 ms" }, { "random", FloatToRandomStr, 0.0f, "  0.0 ms" },
        { "loop", FloatToLoopStr, 0.0f, "  2" },           { "loop", FloatToLoopStr, 0.5f, " 64" },
        { "loop", FloatToLoopStr, 1.0f, "128" },           { "loop", FloatToLoopStr, 12.0f / 126.0f, " 14" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Write (c.writer, c.value), c.text) << c.family << " " << c.value;
}

struct ReadCase
{
    const char* what;
    Reader reader;
    const char* text;
    float value;
    float tolerance;
};

TEST (TambrelConverters, ReadersInvertTheTextsAndClip)
{
    RateGuard rate;
    const double lineMs = 262144.0 * 1000.0 / 44100.0;
    // A tolerance of 0 asks for exact equality and is used on rows that expect 0 or 1. -90 dB
    // reads as (-90 + 96) / 120 = 0.05, and 200 ms as 200 / 5944.3, about 0.0336. Some inputs have
    // leading spaces because the display texts are padded.
    const ReadCase cases[] = {
        { "gain bottom", GainStrToFloat, "-96 dB", 0.0f, 0.0f },
        { "gain -90", GainStrToFloat, "-90", 0.05f, 1e-6f },
        { "gain +100 clips", GainStrToFloat, " 100", 1.0f, 0.0f },
        { "delay", DelayStrToFloat, " 200", (float) (200.0 / lineMs), 1e-7f },
        { "delay past the line", DelayStrToFloat, "99999", 1.0f, 0.0f },
        { "dist 1", DistStrToFloat, "    1", 0.5f, 1e-6f },
        { "dist 2", DistStrToFloat, "2", 1.0f, 1e-6f },
        { "dist 0.5", DistStrToFloat, "0.5", 0.0f, 1e-6f },
        { "rate 1000 ms", RateStrToFloat, "1000", 1.0f, 1e-5f },
        { "random 1000 ms", RandomStrToFloat, "1000", 1.0f, 1e-5f },
        { "random 0", RandomStrToFloat, "   0", 0.0f, 0.0f },
        { "loop 14", LoopStrToFloat, "  14", 12.0f / 126.0f, 1e-7f },
        { "loop 1 clips", LoopStrToFloat, "1", 0.0f, 0.0f },
        { "stereo 100", StereoStrToFloat, " 100", 1.0f, 0.0f },
        { "inter 8", InterStrToFloat, "8.00", 8.0f / 30.0f, 1e-7f },
        // Numbers the laws have no value for give the floor, never NaN.
        { "dist negative", DistStrToFloat, "-0.5", 0.0f, 0.0f },
        { "dist zero", DistStrToFloat, "0", 0.0f, 0.0f },
        { "rate far negative", RateStrToFloat, "-5000", 0.0f, 0.0f },
        { "random negative", RandomStrToFloat, "-1", 0.0f, 0.0f },
        { "random huge", RandomStrToFloat, "1e30", 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const float v = Read (c.reader, c.text);
        EXPECT_TRUE (std::isfinite (v)) << c.what;
        EXPECT_NEAR (v, c.value, c.tolerance) << c.what;
    }
}

TEST (TambrelConverters, TextsWithoutANumberLeaveTheValue)
{
    // No RateGuard is needed: without a number nothing is converted, and the 0.25 passed in must
    // come back unchanged. "nan" and "inf" are listed because the C library's own number parsing
    // accepts them.
    const Reader readers[] = { GainStrToFloat,   DelayStrToFloat, DistStrToFloat,   RateStrToFloat,
                               RandomStrToFloat, LoopStrToFloat,  StereoStrToFloat, InterStrToFloat };
    for (auto r : readers)
        for (const char* text : { "", "ms", "-", "nan", "inf" })
            EXPECT_EQ (Read (r, text, 0.25f), 0.25f) << "'" << text << "'";
}

TEST (TambrelConverters, RoundTripsThroughTheTexts)
{
    RateGuard rate;
    struct Family
    {
        const char* name;
        Writer writer;
        Reader reader;
        float tolerance; // one unit of the text's last digit, in v
    };
    const Family families[] = {
        { "delay", FloatToDelayStr, DelayStrToFloat, 1.0f / 5944.0f },
        { "dist", FloatToDistStr, DistStrToFloat, 0.015f }, // the law is flat around 1
        { "rate", FloatToRateStr, RateStrToFloat, 2e-3f },
        { "random", FloatToRandomStr, RandomStrToFloat, 5e-3f },
    };
    // Ten values from 0.05 to 0.95 stay clear of both ends, where clipping could hide an error.
    for (const auto& f : families)
        for (float v = 0.05f; v < 1.0f; v += 0.1f)
            EXPECT_NEAR (Read (f.reader, Write (f.writer, v).c_str()), v, f.tolerance) << f.name << " " << v;
}

struct StepCase
{
    const char* what;
    Stepper stepper;
    const char* start;
    bool large;
    const char* result;
};

TEST (TambrelConverters, SteppersKeepTheirRangeAndFormat)
{
    RateGuard rate;
    // A large delay step is 100 ms, so 5900 would pass the line and stops at 5944. Gain and delay
    // keep their padded format with the unit, while dist, random, stereo and rate come back as a
    // plain number with six decimals and loop as a bare integer.
    const StepCase cases[] = {
        { "gain up from the bottom", IncGain, "-96 dB", false, " -95 dB" },
        { "gain down to the bottom", DecGain, " -95 dB", true, "-96 dB" },
        { "gain cap", IncGain, "  23 dB", true, "  24 dB" },
        { "delay up", IncDelay, " 200 ms", true, " 300 ms" },
        { "delay floor", DecDelay, "   0 ms", false, "   0 ms" },
        { "delay cap", IncDelay, "5900 ms", true, "5944 ms" },
        { "dist floor", DecDist, "0.501 ", false, "0.500000" },
        { "dist cap", IncDist, "1.995", true, "2.000000" },
        { "loop floor", DecLoop, "2", false, "2" },
        { "loop cap", IncLoop, "126", true, "128" },
        { "loop small", IncLoop, " 14", false, "16" },
        { "random cap", IncRandom, "999.5", true, "1000.000000" },
        { "stereo floor", DecStereo, "5", true, "0.000000" },
        { "rate", IncRate, "  0.0 ms", true, "10.000000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Stepped (c.stepper, c.start, c.large), c.result) << c.what;

    // A text the stepper can't read is left as it was, not replaced by a floor value.
    EXPECT_EQ (Stepped (IncDelay, "no number", true), "no number");
}

TEST (TambrelConverters, EngineValues)
{
    RateGuard rate;
    EXPECT_EQ (FloatToLoop (0.0f), 2);
    EXPECT_EQ (FloatToLoop (0.5f), 64);
    EXPECT_EQ (FloatToLoop (1.0f), 128);
    EXPECT_EQ (FloatToLoop (5.0f), 128);
    EXPECT_EQ (FloatToLoop (-1.0f), 2);
    EXPECT_EQ (FloatToLoop (std::nanf ("")), 2);

    EXPECT_NEAR (FloatToDist (0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR (FloatToDist (0.0f), 0.5f, 1e-6f);
    EXPECT_LT (FloatToDist (1.0f), 2.0f); // computed at 0.999
    EXPECT_GT (FloatToDist (1.0f), 1.98f);

    // 0.8 is 0 dB, a factor of 1; 1.0 is 24 dB, and 10^(24/20) = 10^1.2, about 15.85.
    EXPECT_NEAR (FloatToGain (0.8f), 1.0f, 1e-5f);
    EXPECT_NEAR (FloatToGain (1.0f), std::pow (10.0f, 1.2f), 1e-3f);

    EXPECT_EQ (FloatToRate (0.0f), 0);
    EXPECT_NEAR ((double) FloatToRate (1.0f), 44100.0, 1.0); // one second, truncated
    EXPECT_EQ (FloatToRandom (0.0005f), 0.0f);
    EXPECT_NEAR (FloatToRandom (1.0f), 44100.0f, 0.5f);

    // The rate counts at the time of the call: the same 262144 samples last 5461.3 ms at 48000.
    SetUtilSampleRate (48000);
    char text[kDisplayTextSize];
    FloatToDelayStr (1.0f, text);
    EXPECT_STREQ (text, "5461 ms");
}

TEST (TambrelConverters, TextsIgnoreADecimalCommaLocale)
{
    RateGuard rate;
    // The string setlocale returns may be overwritten by the next call, so the name is copied
    // before the locale changes.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no de_DE.UTF-8 locale";

    EXPECT_EQ (Write (FloatToDistStr, 0.5f), "1.000 ");
    EXPECT_NEAR (Read (DistStrToFloat, "1.5"), Read (DistStrToFloat, "1,5"), 1e-7f);
    // A reader that stopped at the separator would see 1, which is 0.5; a result above 0.5 shows
    // that the fraction was read.
    EXPECT_GT (Read (DistStrToFloat, "1.5"), 0.5f);
    EXPECT_EQ (Stepped (IncDist, "1.000", true), "1.010000");

    // The checks above are EXPECTs, which don't leave the function, so this restore is reached
    // even after one of them fails.
    std::setlocale (LC_NUMERIC, saved.c_str());
}
} // namespace
} // namespace olv
