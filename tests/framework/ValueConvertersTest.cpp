/*
 * Checks the conversions between a normalised parameter value, its display text and the number
 * handed to the engine, and the steppers that edit such a text in place. Expected results sit in
 * tables of cases, and small helpers run each function on a buffer of kDisplayTextSize characters.
 * Tests built on the ConverterTexts fixture run once per locale: the fixture switches the
 * process-wide locale before the body and puts the old one back afterwards. The two plain tests at
 * the end check engine values and text lengths outside that fixture.
 */
#include "framework/ValueConverters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace olv
{
namespace
{

// NaN compares false with every number, so a clamp can let it through depending on how its
// comparisons are written. The cases below pin where it ends up.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using WriteFn = void (*) (float, char*);
using ParseFn = void (*) (const char*, float*);
using StepFn = void (*) (char*, bool);

// Groups the functions for one kind of parameter so that a loop can hand a writer's text to the
// matching parser. The entries are filled by position, and dec and inc have the same type, so
// swapping them would still compile. name appears only in failure messages.
struct FamilyFns
{
    const char* name;
    WriteFn write;
    ParseFn parse;
    StepFn dec;
    StepFn inc;
};

// A family added here joins the round-trip, no-number and buffer-length tests, but its exact texts
// need rows in the case tables too. FloatToPerCentNoUnitStr is tested only by its rows in
// DisplayTexts.
const FamilyFns kFamilies[] = {
    { "InterSpeed", FloatToInterSpeedStr, InterSpeedStrToFloat, DecInterSpeed, IncInterSpeed },
    { "AgitationSpeed", FloatToAgitationSpeedStr, AgitationSpeedStrToFloat, DecAgitationSpeed, IncAgitationSpeed },
    { "AgitationAmpl", FloatToAgitationAmplStr, AgitationAmplStrToFloat, DecAgitationAmpl, IncAgitationAmpl },
    { "PerCent", FloatToPerCentStr, PerCentStrToFloat, DecPerCent, IncPerCent },
    { "Value", FloatToValueStr, ValueStrToFloat, DecValue, IncValue },
    { "Gain24", FloatToGain24Str, Gain24StrToFloat, DecGain24, IncGain24 },
    { "Gain12", FloatToGain12Str, Gain12StrToFloat, DecGain12, IncGain12 },
};

std::string Write (WriteFn fn, float v)
{
    char text[kDisplayTextSize];
    // With no zero byte left in the buffer, the text ends correctly only if the writer puts its
    // own terminator there.
    std::memset (text, 'x', sizeof (text));
    fn (v, text);
    return text;
}

// Parses text into a result that starts at `initial`, so "left unchanged" shows.
float Parse (ParseFn fn, const char* text, float initial = 0.123f)
{
    char buffer[kDisplayTextSize];
    // The copy gives the parser a buffer of display size; a longer text would be cut to
    // kDisplayTextSize - 1 characters.
    std::snprintf (buffer, sizeof (buffer), "%s", text);
    float v = initial;
    fn (buffer, &v);
    return v;
}

// Steppers write their result over their input, so they get a writable copy, never the string
// literal itself.
std::string Step (StepFn fn, const char* text, bool large)
{
    char buffer[kDisplayTextSize];
    std::snprintf (buffer, sizeof (buffer), "%s", text);
    fn (buffer, large);
    return buffer;
}

// Every text test runs in the "C" locale and in a decimal-comma locale: the texts
// and the parsed values must not change.
class ConverterTexts : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // A null locale only asks for the current name. The returned string may be overwritten by
        // a later setlocale, so it is copied before the switch below.
        saved = std::setlocale (LC_ALL, nullptr);
        const char* locale = GetParam();
        // A program starts in the "C" locale, and TearDown undoes each switch, so this run needs
        // no call of its own.
        if (std::strcmp (locale, "C") == 0)
            return;
        // Create the locale before the first setlocale: glibc remembers a failed
        // lookup for the rest of the process.
        static const int created = std::system ("locale -a 2>/dev/null | grep -qix 'de_DE.utf-\\?8' || "
                                                "localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1");
        (void) created;
        // Skipping in SetUp keeps the test body from running, while TearDown still runs.
        if (std::setlocale (LC_ALL, locale) == nullptr)
            GTEST_SKIP() << locale << " cannot be created here";
        // The locale must really be live, or this run proves nothing.
        char probe[16];
        std::snprintf (probe, sizeof (probe), "%4.2f", 0.5);
        ASSERT_STREQ (probe, "0,50");
    }

    // The locale belongs to the whole process; without this the decimal comma would leak into the
    // tests that run next.
    void TearDown() override { std::setlocale (LC_ALL, saved.c_str()); }

    std::string saved;
};

// Test names may hold only letters, digits and underscores, so "de_DE.UTF-8" cannot serve as a
// suffix and gets a readable name instead.
INSTANTIATE_TEST_SUITE_P (Locales, ConverterTexts, testing::Values ("C", "de_DE.UTF-8"),
                          [] (const testing::TestParamInfo<const char*>& info)
                          { return std::string (info.param[0] == 'C' ? "C" : "DecimalComma"); });

TEST_P (ConverterTexts, DisplayTexts)
{
    struct Case
    {
        WriteFn fn;
        float v;
        const char* expected;
    };
    // Gain24 is linear in decibels, -96 + 120 * v: 0.05 gives -90 and 0.8 gives 0. Its bottom is
    // written "-96 dB" without padding, while a value just above it is padded to four characters.
    // Gain12 is not linear: halfway between -96 and 12 would be -42, yet 0.5 shows -15.
    const Case cases[] = {
        { FloatToInterSpeedStr, 0.0f, "0.0 s" },
        { FloatToInterSpeedStr, 0.5f, "16.1 s" },
        { FloatToInterSpeedStr, 1.0f, "60.0 s" },
        { FloatToAgitationSpeedStr, 0.0f, "0.00 s" },
        { FloatToAgitationSpeedStr, 0.5f, "2.85 s" },
        { FloatToAgitationSpeedStr, 1.0f, "60.00 s" },
        { FloatToAgitationAmplStr, 0.0f, "0.0 %" },
        { FloatToAgitationAmplStr, 0.5f, "11.9 %" },
        { FloatToAgitationAmplStr, 1.0f, "100.0 %" },
        { FloatToPerCentStr, 0.0f, "  0 %" },
        { FloatToPerCentStr, 0.5f, " 50 %" },
        { FloatToPerCentStr, 1.0f, "100 %" },
        { FloatToPerCentNoUnitStr, 0.07f, "  7" },
        { FloatToValueStr, 0.0f, "0.00" },
        { FloatToValueStr, 0.25f, "0.25" },
        { FloatToValueStr, 1.0f, "1.00" },
        { FloatToGain24Str, 0.0f, "-96 dB" },
        { FloatToGain24Str, 0.001f, " -96 dB" }, // -95.88 dB, padded
        { FloatToGain24Str, 0.05f, " -90 dB" },
        { FloatToGain24Str, 0.5f, " -36 dB" },
        { FloatToGain24Str, 0.8f, "   0 dB" },
        { FloatToGain24Str, 1.0f, "  24 dB" },
        { FloatToGain12Str, 0.0f, "  -96 dB" },
        { FloatToGain12Str, 0.5f, "  -15 dB" },
        { FloatToGain12Str, 0.75f, "    2 dB" },
        { FloatToGain12Str, 1.0f, "   12 dB" },
        // Values from outside the range show the nearest end; NaN shows the bottom.
        { FloatToInterSpeedStr, 3.0f, "60.0 s" },
        { FloatToInterSpeedStr, -1.0f, "0.0 s" },
        { FloatToAgitationSpeedStr, kNaN, "0.00 s" },
        { FloatToAgitationAmplStr, kInf, "100.0 %" },
        { FloatToPerCentStr, -kInf, "  0 %" },
        { FloatToPerCentNoUnitStr, 1e30f, "100" },
        { FloatToValueStr, kNaN, "0.00" },
        { FloatToGain24Str, kNaN, "-96 dB" },
        { FloatToGain24Str, -0.5f, "-96 dB" },
        { FloatToGain24Str, 7.0f, "  24 dB" },
        { FloatToGain12Str, kInf, "   12 dB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (Write (c.fn, c.v), c.expected) << "v = " << c.v;
}

TEST_P (ConverterTexts, ParsedValues)
{
    struct Case
    {
        ParseFn fn;
        const char* text;
        float expected;
    };
    // The closest expected value in the table is 0.125, which is 0.002 away. That is well beyond
    // the tolerance of 1e-4, so an untouched result cannot pass for a parsed one.
    const float unchanged = 0.123f;
    // The parsers invert the display laws. For InterSpeed, 16.136 / 9.391058 + 1 is about e, whose
    // logarithm 1 is halved to 0.5. For Gain24, "-9" gives (-9 + 96) / 120 = 0.725. The percentage
    // 2147483648 is one more than a 32-bit int can hold, so it would not survive a conversion to
    // int before the clamp.
    const Case cases[] = {
        { InterSpeedStrToFloat, "0.0 s", 0.0f },
        { InterSpeedStrToFloat, "60.0 s", 1.0f },
        { InterSpeedStrToFloat, "16.136 s", 0.5f },
        { InterSpeedStrToFloat, "16,136 s", 0.5f },
        { AgitationSpeedStrToFloat, "2.8456 s", 0.5f },
        { AgitationAmplStrToFloat, "11.9205 %", 0.5f },
        { PerCentStrToFloat, " 50 %", 0.5f },
        { PerCentStrToFloat, "12.5", 0.125f },
        { ValueStrToFloat, "0.30", 0.3f },
        { ValueStrToFloat, "0,3", 0.3f },
        { Gain24StrToFloat, "-9", 0.725f },
        { Gain24StrToFloat, "-96 dB", 0.0f },
        { Gain24StrToFloat, "-96.4 dB", 0.0f },
        { Gain24StrToFloat, "   0 dB", 0.8f },
        { Gain24StrToFloat, "30 dB", 1.0f },
        { Gain12StrToFloat, "  -96 dB", 0.0f },
        { Gain12StrToFloat, "12 dB", 1.0f },
        { Gain12StrToFloat, "-14.97 dB", 0.5f },
        // Out-of-range numbers give the nearest end, never NaN (the log laws
        // would take the log of a negative number).
        { InterSpeedStrToFloat, "-10 s", 0.0f },
        { InterSpeedStrToFloat, "1e30 s", 1.0f },
        { AgitationSpeedStrToFloat, "-1 s", 0.0f },
        { AgitationSpeedStrToFloat, "99 s", 1.0f },
        { AgitationAmplStrToFloat, "-5 %", 0.0f },
        { AgitationAmplStrToFloat, "250 %", 1.0f },
        { PerCentStrToFloat, "150 %", 1.0f },
        { PerCentStrToFloat, "-3 %", 0.0f },
        { PerCentStrToFloat, "2147483648 %", 1.0f },
        { ValueStrToFloat, "7", 1.0f },
        { ValueStrToFloat, "-0.5", 0.0f },
        { Gain24StrToFloat, "-200 dB", 0.0f },
        { Gain12StrToFloat, "30 dB", 1.0f },
        { Gain12StrToFloat, "-500 dB", 0.0f },
        // No finite leading number: the result keeps its value.
        { InterSpeedStrToFloat, "abc", unchanged },
        { AgitationSpeedStrToFloat, "", unchanged },
        { AgitationAmplStrToFloat, "nan %", unchanged },
        { PerCentStrToFloat, "inf %", unchanged },
        { ValueStrToFloat, "x0.5", unchanged },
        { Gain24StrToFloat, "-\xE2\x88\x9E dB", unchanged },
        { Gain12StrToFloat, "1e999 dB", unchanged },
    };
    for (const Case& c : cases)
    {
        const float v = Parse (c.fn, c.text, unchanged);
        EXPECT_NEAR (v, c.expected, 1e-4f) << '"' << c.text << '"';
    }
}

// Text of a value, value of that text, and its text again: one round trip settles
// on a value whose text is stable (the first may move " -96 dB" to "-96 dB").
TEST_P (ConverterTexts, RoundTripsSettleOnStableTexts)
{
    // 201 values, 0.005 apart, with both ends of the range included.
    for (const FamilyFns& family : kFamilies)
        for (int i = 0; i <= 200; ++i)
        {
            const float v = static_cast<float> (i) / 200.0f;
            // The text is rounded, so v1 need not equal v. For AgitationSpeed, 0.5 stands for
            // 2.8456 s but is written "2.85 s", which parses to slightly more than 0.5.
            const float v1 = Parse (family.parse, Write (family.write, v).c_str());
            ASSERT_GE (v1, 0.0f) << family.name;
            ASSERT_LE (v1, 1.0f) << family.name;
            const std::string text1 = Write (family.write, v1);
            const float v2 = Parse (family.parse, text1.c_str());
            // Only the texts are compared, because v2 may differ from v in its last digits without
            // the display showing it.
            ASSERT_EQ (Write (family.write, v2), text1) << family.name << " v = " << v;
        }
}

TEST_P (ConverterTexts, SteppersStayInsideTheRange)
{
    struct Case
    {
        StepFn fn;
        const char* text;
        bool large;
        const char* expected;
    };
    // A stepper moves the number it read first and bounds the result afterwards: "1e300 s" stepped
    // down shows 60.0 s, where bounding first would give 59.9 s. The gain steps are 1 dB and 6 dB,
    // so " -94 dB" less 6 is -100, held at -96. The Gain12 steppers write six decimals and no
    // unit, unlike its display text. The Gain24 steppers start from the bottom for the non-ASCII
    // text that Gain24StrToFloat leaves alone.
    const Case cases[] = {
        { IncInterSpeed, "59.5 s", true, "60.0 s" },
        { DecInterSpeed, "0.05 s", false, "0.0 s" },
        { IncInterSpeed, "1.5 s", false, "1.6 s" },
        { IncInterSpeed, "1,5 s", false, "1.6 s" },
        { DecInterSpeed, "16.1 s", true, "15.1 s" },
        { IncAgitationSpeed, "59.50 s", true, "60.00 s" },
        { DecAgitationSpeed, "0.05 s", false, "0.00 s" },
        { IncAgitationSpeed, "2.85 s", false, "2.95 s" },
        { IncAgitationAmpl, "99.5 %", true, "100.0 %" },
        { DecAgitationAmpl, "0.5 %", true, "0.0 %" },
        { DecAgitationAmpl, "11.9 %", false, "11.8 %" },
        { IncPerCent, " 97 %", true, "100 %" },
        { DecPerCent, "  0 %", false, "  0 %" },
        { IncPerCent, " 50 %", false, " 51 %" },
        { DecPerCent, " 50 %", true, " 45 %" },
        { IncValue, "0.97", true, "1.00" },
        { DecValue, "0.00", false, "0.00" },
        { IncValue, "0.50", false, "0.51" },
        { DecValue, "0,50", true, "0.45" },
        { IncGain24, "-96 dB", true, " -90 dB" },
        { IncGain24, "  20 dB", true, "  24 dB" },
        { DecGain24, " -94 dB", true, "-96 dB" },
        { DecGain24, " -95 dB", false, "-96 dB" },
        { IncGain24, "-96 dB", false, " -95 dB" },
        { DecGain24, "   0 dB", false, "  -1 dB" },
        { DecGain24, "-\xE2\x88\x9E dB", false, "-96 dB" },
        { IncGain24, "-\xE2\x88\x9E dB", true, " -90 dB" },
        { IncGain12, "    8 dB", true, "12.000000" },
        { DecGain12, "  -93 dB", true, "-96.000000" },
        { IncGain12, "  -15 dB", false, "-14.000000" },
        { DecGain12, "  -15 dB", true, "-21.000000" },
        // Texts no display function writes: both sides are bounded anyway.
        { DecInterSpeed, "1e300 s", false, "60.0 s" },
        { IncInterSpeed, "-5 s", false, "0.0 s" },
        { DecAgitationSpeed, "500 s", true, "60.00 s" },
        { IncAgitationAmpl, "-40 %", false, "0.0 %" },
        { DecPerCent, "1000 %", true, "100 %" },
        { IncValue, "-3", false, "0.00" },
        { IncGain24, "-300 dB", false, "-96 dB" },
        { DecGain24, "90 dB", true, "  24 dB" },
        { IncGain12, "-300 dB", false, "-96.000000" },
        { DecGain12, "40 dB", false, "12.000000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (Step (c.fn, c.text, c.large), c.expected) << '"' << c.text << "\" large " << c.large;
}

TEST_P (ConverterTexts, SteppersLeaveTextsWithoutANumberAlone)
{
    // The C library reads "nan" and "-inf" as numbers and turns "1e999" into infinity, so finding
    // a number is not enough: it must also be finite. The text must come back unchanged, not
    // merely in an equivalent form.
    for (const FamilyFns& family : kFamilies)
        for (const char* text : { "abc", "", "nan dB", "-inf", "1e999" })
            for (bool large : { false, true })
            {
                EXPECT_EQ (Step (family.dec, text, large), text) << family.name;
                EXPECT_EQ (Step (family.inc, text, large), text) << family.name;
            }
}

TEST_P (ConverterTexts, FormattingHelpersIgnoreTheDecimalComma)
{
    char text[kDisplayTextSize];
    mySprintf (text, "%4.2f", 0.5f);
    EXPECT_STREQ (text, "0.50");
    // In the "C" locale the number has a point, so the first comma in the text would be the one
    // from the format. The check therefore runs only where the number brings its own comma.
    if (std::strcmp (GetParam(), "C") != 0)
    {
        // Only the first comma, the locale's decimal mark, is changed.
        mySprintf (text, "%4.2f, x", 0.5f);
        EXPECT_STREQ (text, "0.50, x");
    }

    float v = 0.0f;
    // The return value is the count of converted fields, as with sscanf. 1.5 is exact in binary,
    // so the next check can ask for equality.
    EXPECT_EQ (mySscanf ("1.5 s", "%f", &v), 1);
    EXPECT_EQ (v, 1.5f);
    // A field width must survive the locale handling: three characters of "1.2345" are "1.2", and
    // the remaining digits are left unread.
    EXPECT_EQ (mySscanf ("1.2345", "%3f", &v), 1);
    EXPECT_FLOAT_EQ (v, 1.2f);
}

TEST (ValueConverters, EngineValues)
{
    float out = 0.0f;

    // The engine gets a rate, 1 / (60 * seconds), not a time. Zero seconds therefore gives
    // positive infinity, which callers must expect at the bottom of the range.
    FloatToInterSpeed (0.0f, &out);
    EXPECT_TRUE (std::isinf (out) && out > 0.0f);
    FloatToInterSpeed (1.0f, &out);
    EXPECT_NEAR (out, 1.0f / 3600.0f, 1e-9f);
    FloatToInterSpeed (0.5f, &out);
    // At 0.5 the time is 9.391058 * (e - 1), about 16.136 s, the same time the text shows as "16.1
    // s". The rate is then about 0.001033.
    EXPECT_NEAR (out, 1.0 / (60.0 * 9.391058 * (std::exp (1.0) - 1.0)), 1e-8);
    FloatToInterSpeed (kNaN, &out);
    EXPECT_FALSE (std::isnan (out));

    FloatToAgitationSpeed (0.0f, &out);
    EXPECT_TRUE (std::isinf (out) && out > 0.0f);
    FloatToAgitationSpeed (1.0f, &out);
    EXPECT_NEAR (out, 1.0f / 3600.0f, 1e-9f);

    FloatToAgitationAmpl (0.0f, &out);
    EXPECT_EQ (out, 0.0f);
    // The amplitude is a fraction here and a percentage in the text: 0.119205 is shown as "11.9
    // %".
    FloatToAgitationAmpl (0.5f, &out);
    EXPECT_NEAR (out, 0.119205f, 1e-5f);
    FloatToAgitationAmpl (1.0f, &out);
    EXPECT_FLOAT_EQ (out, 1.0f);
    FloatToAgitationAmpl (kNaN, &out);
    EXPECT_EQ (out, 0.0f);

    FloatToPerCent (0.3f, &out);
    EXPECT_EQ (out, 0.3f);
    FloatToPerCent (4.0f, &out);
    EXPECT_EQ (out, 1.0f);

    // The gain is 10 to the power dB / 20, so -96 dB gives 10^-4.8, which is small but not zero.
    // The function both returns the gain and stores it through the pointer.
    EXPECT_FLOAT_EQ (FloatToGain24 (0.0f, &out), static_cast<float> (std::pow (10.0, -4.8)));
    EXPECT_FLOAT_EQ (out, static_cast<float> (std::pow (10.0, -4.8)));
    EXPECT_FLOAT_EQ (FloatToGain24 (1.0f, &out), static_cast<float> (std::pow (10.0, 1.2)));
    // A null pointer is allowed when only the returned gain is wanted; 0.8 is 0 dB, a factor of 1.
    EXPECT_FLOAT_EQ (FloatToGain24 (0.8f, nullptr), 1.0f);
    EXPECT_FALSE (std::isnan (FloatToGain24 (kNaN, &out)));

    FloatToGain12 (0.0f, &out);
    EXPECT_FLOAT_EQ (out, static_cast<float> (std::pow (10.0, -96.0 / 20.0)));
    FloatToGain12 (1.0f, &out);
    EXPECT_FLOAT_EQ (out, static_cast<float> (std::pow (10.0, 12.0 / 20.0)));
}

TEST (ValueConverters, TextsFitTheDisplayBuffer)
{
    // Every writer and stepper stays well inside the buffer, whatever it is given.
    char text[kDisplayTextSize];
    for (const FamilyFns& family : kFamilies)
        for (float v : { 0.0f, 0.001f, 0.5f, 1.0f, -1e30f, 1e30f, kNaN, kInf })
        {
            family.write (v, text);
            // The longest text expected in the tables above is "-96.000000", ten characters, so
            // the limit of eleven leaves little slack for a new format.
            EXPECT_LT (std::strlen (text), 12u) << family.name << " v = " << v;
            // Without a bound, 1e300 printed with "%f" would take more than 300 characters, so the
            // stepper must limit the number before it writes.
            std::snprintf (text, sizeof (text), "%s", "1e300");
            family.inc (text, true);
            EXPECT_LT (std::strlen (text), 12u) << family.name;
            std::snprintf (text, sizeof (text), "%s", "-1e300");
            family.dec (text, true);
            EXPECT_LT (std::strlen (text), 12u) << family.name;
        }
}

} // namespace
} // namespace olv
