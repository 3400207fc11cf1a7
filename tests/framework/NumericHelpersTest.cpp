/*
 * Checks small numeric functions, mostly through tables of input and expected result that stress
 * NaN, infinities, range ends and malformed text. Where a function reports success separately from
 * its value, the output variable starts with a marker, so that an unwanted write on failure is
 * noticed. The tests are independent of each other except for the sample rate, which is global and
 * is put back by the test that changes it.
 */
#include "framework/NumericHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace olv
{
namespace
{

// NaN makes ordered comparisons false, so a clamp written the wrong way round would let it
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST (NumericHelpers, ClipKeepsResultInsideTheRangeEvenForNaN)
{
    struct Case
    {
        float lo, hi, x, expected;
    };
    // The limits come first and the value last. NaN must land on the lower limit.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.5f, 0.5f },        { 0.0f, 1.0f, -0.1f, 0.0f }, { 0.0f, 1.0f, 1.5f, 1.0f },
        { -96.0f, 24.0f, -96.0f, -96.0f }, { 0.0f, 1.0f, kNaN, 0.0f },  { 0.0f, 1.0f, kInf, 1.0f },
        { 0.0f, 1.0f, -kInf, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ (Clip (c.lo, c.hi, c.x), c.expected) << c.x;
}

TEST (NumericHelpers, UnitClampAndStoreGiveANormalisedValueForAnyDouble)
{
    struct Case
    {
        double x, expected;
    };
    // The huge values show that the limit has to be applied while the number is still a double:
    // 1e300 does not fit a float, and converting it first would be undefined.
    const Case cases[] = {
        { 0.25, 0.25 },
        { 0.0, 0.0 },
        { 1.0, 1.0 },
        { -1e-9, 0.0 },
        { 1.0 + 1e-9, 1.0 },
        { 1e300, 1.0 },
        { -1e300, 0.0 },
        { static_cast<double> (kNaN), 0.0 },
        { static_cast<double> (kInf), 1.0 },
        { -static_cast<double> (kInf), 0.0 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (ClampToUnit (c.x), c.expected) << c.x;
        // -1 lies outside the unit range, so a missing store cannot look like a result.
        float v = -1.0f;
        StoreUnitValue (&v, c.x);
        EXPECT_EQ (v, static_cast<float> (c.expected)) << c.x;
    }
    StoreUnitValue (nullptr, 0.5); // nothing to store into
}

TEST (NumericHelpers, RangeMappingAndIntegerLimits)
{
    // -12 + 0.25 * 24 = -6, and the next line goes back: (-6 + 12) / 24 = 0.25.
    EXPECT_DOUBLE_EQ (ConvertRange (0.25, -12.0, 12.0), -6.0);
    EXPECT_DOUBLE_EQ (ConvertToFloat (-6.0, -12.0, 12.0), 0.25);
    EXPECT_DOUBLE_EQ (ConvertToFloat (150.0, 0.0, 100.0), 1.5); // unclamped
    // These two inputs bypass the mapping and give 0 and 1 whatever the range is; mapped plainly,
    // both would be far above 1.
    EXPECT_EQ (ConvertToFloat (2147483648.0, 0.0, 100.0), 0.0);
    EXPECT_EQ (ConvertToFloat (2147483647.0, -96.0, 24.0), 1.0);
    EXPECT_EQ (ConvertToFloat (3.0, 5.0, 5.0), 0.0); // empty range: no division by zero
}

TEST (NumericHelpers, CompareAndEqualData)
{
    EXPECT_TRUE (Compare (1.0f, 1.0005f, 0.001f));
    EXPECT_FALSE (Compare (1.0f, 1.002f, 0.001f));
    // Even a wide tolerance must not make NaN equal to itself.
    EXPECT_FALSE (Compare (kNaN, kNaN, 1.0f));

    char a[] = "abcdef";
    char b[] = "abcxef";
    // The texts differ at index 3, so 3 bytes match and 4 do not. A count of 0 compares nothing
    // and counts as equal.
    EXPECT_TRUE (EqualData (a, b, 3));
    EXPECT_FALSE (EqualData (a, b, 4));
    EXPECT_TRUE (EqualData (a, b, 0));
    EXPECT_FALSE (EqualData (a, nullptr, 2));
}

TEST (NumericHelpers, LeadingNumberReaderHasTheReachOfPercentF)
{
    struct Case
    {
        const char* text;
        bool found;
        double expected;
    };
    // A comma is accepted as the decimal mark, but only one mark of either kind: "1,5,3" stops
    // after 1.5 and "12,5.3" after 12.5. An exponent without digits is left out, so "1e" gives 1,
    // and "0x1p3" is 1 * 2^3 = 8.
    const Case cases[] = {
        { "1.5 s", true, 1.5 },   { "  -3.25e2x", true, -325.0 },
        { "+7 dB", true, 7.0 },   { ".5", true, 0.5 },
        { "0x1p3", true, 8.0 },   { "1e", true, 1.0 },
        { "1,5 s", true, 1.5 }, // decimal comma
        { ",25", true, 0.25 },    { "-,5 %", true, -0.5 },
        { "1,5e2", true, 150.0 }, { "1.5,3", true, 1.5 }, // one decimal mark only
        { "1,5,3", true, 1.5 },   { "2,", true, 2.0 },
        { "12,5.3", true, 12.5 }, { "abc", false, 0.0 },
        { "", false, 0.0 },       { "-", false, 0.0 },
        { ".", false, 0.0 },      { ",", false, 0.0 },
        { "- 5", false, 0.0 },    { "-\xE2\x88\x9E dB", false, 0.0 },
    };
    for (const Case& c : cases)
    {
        double value = 42.0;
        EXPECT_EQ (ReadLeadingNumber (c.text, &value), c.found) << c.text;
        // On failure the caller's value must stay as it was, hence the 42.
        EXPECT_EQ (value, c.found ? c.expected : 42.0) << c.text;
    }

    double value = 0.0;
    ASSERT_TRUE (ReadLeadingNumber ("inf", &value));
    EXPECT_TRUE (std::isinf (value));
    ASSERT_TRUE (ReadLeadingNumber ("nan s", &value));
    EXPECT_TRUE (std::isnan (value));
    // A number too large for a double still counts as found and comes back as infinity; callers
    // that need a finite one use ReadFiniteNumber.
    ASSERT_TRUE (ReadLeadingNumber ("1e999", &value));
    EXPECT_TRUE (std::isinf (value));
    EXPECT_FALSE (ReadLeadingNumber (nullptr, &value));

    // A decimal-comma number longer than any display text is read up to its comma.
    const std::string longNumber = "1," + std::string (400, '5');
    ASSERT_TRUE (ReadLeadingNumber (longNumber.c_str(), &value));
    EXPECT_EQ (value, 1.0);
}

TEST (NumericHelpers, WholeIntegerTokensOnly)
{
    struct Case
    {
        const char* token;
        bool found;
        int value;
    };
    // The whole token has to be an integer, with no blanks or trailing characters. The limit is a
    // matter of digits: 1234567890 would fit an int but has ten, so it is refused.
    const Case cases[] = {
        { "12", true, 12 },
        { "-3", true, -3 },
        { "+4", true, 4 },
        { "0", true, 0 },
        { "1.5", false, 0 },
        { "3x", false, 0 },
        { "", false, 0 },
        { "-", false, 0 },
        { " 2", false, 0 },
        { "x", false, 0 },
        { "123456789", true, 123456789 },
        { "1234567890", false, 0 },
    };
    for (const auto& c : cases)
    {
        int value = 0;
        EXPECT_EQ (ReadWholeInteger (c.token, &value), c.found) << c.token;
        EXPECT_EQ (value, c.value) << c.token;
    }
    int value = 0;
    EXPECT_FALSE (ReadWholeInteger (nullptr, &value));
}

TEST (NumericHelpers, MySprintfIsBoundedToTheDisplayBuffer)
{
    // The 32 spare bytes act as a guard zone: mySprintf is not told the size and has to keep to
    // kDisplayTextSize by itself.
    char text[kDisplayTextSize + 32];
    std::memset (text, 'x', sizeof (text));
    mySprintf (text, "%4.2f", 0.5f);
    EXPECT_STREQ (text, "0.50");

    // Longer texts are cut at the buffer size, never written past it.
    std::memset (text, 'x', sizeof (text));
    // The width pads the text to 80 characters, so the length expected below holds only while
    // kDisplayTextSize is at most 81.
    mySprintf (text, "%80.4f", -3e38f);
    EXPECT_EQ (std::strlen (text), static_cast<size_t> (kDisplayTextSize - 1));
    for (size_t i = kDisplayTextSize; i < sizeof (text); ++i)
        ASSERT_EQ (text[i], 'x') << "byte " << i << " written";
}

TEST (NumericHelpers, MySscanfReadsOneFloat)
{
    struct Case
    {
        const char* text;
        const char* format;
        int fields;
        float expected;
    };
    // The result follows sscanf: 1 for a field read, 0 for a mismatch, -1 when the text ends
    // before anything could be matched. The width in "%3f" takes three characters of "1.2345",
    // hence 1.2.
    const Case cases[] = {
        { "2.5 s", "%f", 1, 2.5f },      { "2,5 s", "%f", 1, 2.5f },
        { "  -12 dB", "%f", 1, -12.0f }, { "x = 3.25", "x = %f", 1, 3.25f },
        { "50 %", "%f %%", 1, 50.0f },   { "1.2345", "%3f", 1, 1.2f }, // widths go to the C scanner, still '.'-based
        { "abc", "%f", 0, 7.0f },        { "y = 3", "x = %f", 0, 7.0f },
        { "", "%f", -1, 7.0f },          { "   ", "%f", -1, 7.0f },
    };
    for (const Case& c : cases)
    {
        float v = 7.0f;
        EXPECT_EQ (mySscanf (c.text, c.format, &v), c.fields) << c.text << " / " << c.format;
        EXPECT_FLOAT_EQ (v, c.expected) << c.text << " / " << c.format;
    }
    float v = 0.0f;
    // The value fits a double but not a float, so it is stored as infinity and still counts as one
    // field.
    EXPECT_EQ (mySscanf ("1e300", "%f", &v), 1);
    EXPECT_TRUE (std::isinf (v));
}

TEST (NumericHelpers, SampleRateIgnoresRatesThatAreNotPositive)
{
    // The rate is shared by the whole process, so it is saved here and restored at the end to keep
    // other tests independent of the run order.
    const float saved = GetUtilSampleRate();
    SetUtilSampleRate (48000);
    EXPECT_EQ (GetUtilSampleRate(), 48000.0f);
    EXPECT_EQ (fSampleRate.load(), 48000.0f);
    // Neither call may change the 48000 set before.
    SetUtilSampleRate (0);
    SetUtilSampleRate (-44100);
    EXPECT_EQ (GetUtilSampleRate(), 48000.0f);
    SetUtilSampleRate (static_cast<long> (saved));
}

TEST (NumericHelpers, SleepAndClock)
{
    const auto wallNow =
        std::chrono::duration<double, std::micro> (std::chrono::system_clock::now().time_since_epoch()).count();
    // Ties the clock to microseconds since the system clock's epoch, within one second.
    EXPECT_NEAR (GetMicroseconds(), wallNow, 1e6);

    const double before = GetMicroseconds();
    EXPECT_EQ (MyMilliSleep (20), 0);
    // 20 ms are 20000 microseconds; the lower bound leaves one millisecond for clock granularity.
    EXPECT_GE (GetMicroseconds() - before, 19000.0);

    // A negative time must not turn into an enormous unsigned sleep.
    const double beforeNegative = GetMicroseconds();
    EXPECT_EQ (MyMilliSleep (-5), 0);
    // Taken as a 32-bit unsigned count of milliseconds, -5 would sleep for about 49 days.
    EXPECT_LT (GetMicroseconds() - beforeNegative, 1e6);
}

TEST (NumericHelpers, DecibelHelpers)
{
    struct Case
    {
        float in, expected;
    };
    // Ten times the amplitude is 20 dB. Zero, negative values and NaN have no logarithm to use and
    // get the floor of -120.
    const Case toDB[] = { { 1.0f, 0.0f },    { 10.0f, 20.0f },   { 0.1f, -20.0f },
                          { 0.0f, -120.0f }, { -1.0f, -120.0f }, { kNaN, -120.0f } };
    for (const Case& c : toDB)
        EXPECT_NEAR (linearToDB (c.in), c.expected, 1e-4f) << c.in;

    // -120 itself still converts to 1e-6, and only lower values become 0. Silence sent through
    // both functions therefore returns as 1e-6, not as 0.
    const Case toLinear[] = { { 0.0f, 1.0f },    { 20.0f, 10.0f }, { -20.0f, 0.1f }, { -120.0f, 1e-6f },
                              { -120.5f, 0.0f }, { kNaN, 0.0f },   { -kInf, 0.0f } };
    for (const Case& c : toLinear)
        EXPECT_FLOAT_EQ (dBtoLinear (c.in), c.expected) << c.in;
    EXPECT_EQ (dBtoLinear (-121.0f), 0.0f);
}

TEST (NumericHelpers, PopupIndexStaysInsideThePopup)
{
    struct Case
    {
        float v;
        int n;
        int expected;
    };
    // The index is the nearest step: with 4 entries 0.16 * 3 = 0.48 gives 0, and 0.17 * 3 = 0.51
    // gives 1. Values outside the range take the end entries, and counts of one or less give 0.
    const Case cases[] = {
        { 1.0f, 4, 3 }, { 0.16f, 4, 0 }, { 0.17f, 4, 1 }, { 0.5f, 3, 1 },   { 0.0f, 4, 0 },
        { 5.0f, 4, 3 }, { -1.0f, 4, 0 }, { kNaN, 4, 0 },  { kInf, 32, 31 }, { -kInf, 32, 0 },
        { 0.7f, 1, 0 }, { 0.7f, 0, 0 },  { 0.7f, -3, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (FloatToIndexPopup (c.v, c.n), c.expected) << c.v << " of " << c.n;

    EXPECT_EQ (IndexPopupToFloat (3, 4), 1.0f);
    // With a single entry the divisor n - 1 is 0, so the result is fixed at 0.
    EXPECT_EQ (IndexPopupToFloat (0, 1), 0.0f);
    EXPECT_EQ (IndexPopupToFloat (5, 1), 0.0f);
    EXPECT_EQ (IndexPopupToFloat (-2, 4), 0.0f);
    EXPECT_EQ (IndexPopupToFloat (9, 4), 1.0f);
    EXPECT_FLOAT_EQ (IndexPopupToFloat (4, 32), 4.0f / 31.0f);

    // Rounding must undo the division exactly for each entry, or a stored popup choice would come
    // back as its neighbour.
    for (int n = 2; n <= 64; ++n)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (FloatToIndexPopup (IndexPopupToFloat (i, n), n), i) << i << " of " << n;
}

TEST (NumericHelpers, LogCurveAndItsInverse)
{
    // Inputs below about 0.001 are cut to 0, so the inverse cannot recover them; the round trip
    // below therefore starts at 0.01.
    EXPECT_EQ (fLinTofLog (0.0009f, 4.0f), 0.0f);
    EXPECT_EQ (fLinTofLog (kNaN, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ (fLinTofLog (1.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ (fLinTofLog (0.5f, 4.0f), 0.25f);

    for (float k : { 1.0f, 4.0f, 10.0f })
        for (float x = 0.01f; x <= 1.0f; x += 0.01f)
            ASSERT_NEAR (fLogTofLin (fLinTofLog (x, k), k), x, 1e-5f) << x << " k " << k;

    EXPECT_EQ (fLogTofLin (0.0f, 4.0f), 0.0f);
    EXPECT_EQ (fLogTofLin (-1.0f, 4.0f), 0.0f);
    EXPECT_EQ (fLogTofLin (kNaN, 4.0f), 0.0f);
    EXPECT_EQ (fLogTofLin (0.5f, 0.0f), 0.0f);
}

TEST (NumericHelpers, TextStepperBoundsTheSumAndKeepsTextsWithoutAFiniteNumber)
{
    struct Case
    {
        const char* text;
        double step, lo, hi;
        const char *format, *expected;
    };
    // The leading number is read, stepped, limited and printed anew with the format: 9.95 + 1 =
    // 10.95 is held at 10. Text without a finite number is kept as it was, units included.
    const Case cases[] = {
        { "1.5 s", 0.1, 0.0, 10.0, "%3.1f s", "1.6 s" }, { "9.95", 1.0, 0.0, 10.0, "%4.2f", "10.00" }, // bounded above
        { "0,05", -1.0, 0.0, 10.0, "%4.2f", "0.00" }, // decimal comma, bounded below
        { "  -3", 1.0, -12.0, 12.0, "%f", "-2.000000" }, { "abc", 1.0, 0.0, 10.0, "%f", "abc" }, // no number: untouched
        { "nan", 1.0, 0.0, 10.0, "%f", "nan" },          { "inf", -1.0, 0.0, 10.0, "%f", "inf" },
    };
    for (const Case& c : cases)
    {
        char text[kDisplayTextSize] {};
        // strncpy may leave out the terminator; copying one byte less into a zeroed array
        // guarantees it.
        std::strncpy (text, c.text, sizeof (text) - 1);
        StepTextNumber (text, c.step, c.lo, c.hi, c.format);
        EXPECT_STREQ (text, c.expected) << c.text;
    }
    StepTextNumber (nullptr, 1.0, 0.0, 1.0, "%f"); // must not crash

    double d = 7.0;
    EXPECT_FALSE (ReadFiniteNumber (nullptr, &d));
    // ReadLeadingNumber accepts infinities, so this function has to turn them down itself.
    EXPECT_FALSE (ReadFiniteNumber ("-inf", &d));
    EXPECT_TRUE (ReadFiniteNumber ("2,5 dB", &d));
    EXPECT_EQ (d, 2.5);
}

} // namespace
} // namespace olv
