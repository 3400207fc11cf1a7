/*
 * Converts normalised parameter values to display texts and engine units, and back. Small law
 * functions hold the curves for distribution, rate, random spread and tap count; the text and
 * engine converters share them or repeat the same formula, and the parsers solve it for v. Delay
 * texts also depend on the process-wide sample rate and on a line length kept here, so the same
 * value can read differently after either changes. The steppers work on the text itself, and a new
 * value comes from parsing the result.
 */
#include "tambrel/TambrelConverters.h"

#include "framework/ValueConverters.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace olv
{
namespace
{
// Shared by all plug-in instances in the process. Relaxed order is enough because no other data is
// published with it.
std::atomic<long> dimBuf { 262144 };

// 1/(e^5 - 1) and 1 - 1/(e^5 - 1): the distribution law runs from 1 at v = 0.5 to 2 at v = 1.
constexpr double kDistA = 0.006783654906304231;
constexpr double kDistB = 0.9932163450936957;
constexpr double kRateDiv = 53.598150033144236; // e^4 - 1
constexpr double kRandomK = 0.0009127142532217337; // 1/(e^7 - 1)

double SampleRate()
{
    return (double) GetUtilSampleRate();
}

// The lower half mirrors the upper as reciprocals: v = 0.75 gives about 1.076 and v = 0.25 gives 1
// / 1.076, about 0.929. Both branches meet at 1 for v = 0.5, so the curve has no jump.
double DistFactor (double v)
{
    const double x = v >= 0.5 ? 2.0 * v - 1.0 : 1.0 - 2.0 * v;
    const double f = std::exp (5.0 * x) * kDistA + kDistB;
    return v >= 0.5 ? f : 1.0 / f;
}

// Exponential from 0 to 1000 ms, which gives short times more travel: v = 0.5 is about 119 ms.
double RateMs (double v)
{
    return (std::exp (4.0 * v) - 1.0) * 1000.0 / kRateDiv;
}

// A steeper curve than RateMs over the same 0 to 1000 ms: v = 0.5 is about 29 ms.
double RandomMs (double v)
{
    return (std::exp (7.0 * v) * kRandomK - kRandomK) * 1000.0;
}

// Truncates to an integer and then down to an even number: v = 0.5 gives 65 and so 64 taps.
int TapCount (double v)
{
    const int n = (int) (2.0 + 126.0 * ClampToUnit (v));
    const int even = n / 2 * 2;
    return even < 2 ? 2 : (even > 128 ? 128 : even);
}

// Tap counts are read and written as integers, like "%d".
bool ReadInteger (const char* text, long* n)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    *n = std::strtol (text, &end, 10);
    return end != text;
}
} // namespace

void SetDimBuf (long samples)
{
    // Zero or negative lengths are ignored and the previous length stays, which keeps the division
    // in DelayStrToFloat away from a zero line.
    if (samples > 0)
        dimBuf.store (samples, std::memory_order_relaxed);
}

long GetDimBuf()
{
    return dimBuf.load (std::memory_order_relaxed);
}

double DelayLineMs()
{
    // 262144 samples at 44100 Hz are about 5944 ms; at 88200 Hz the same line is half as long.
    return (double) GetDimBuf() * 1000.0 / SampleRate();
}

//==============================================================================
void FloatToGainStr (float v, char* text)
{
    FloatToGain24Str (v, text);
}
void GainStrToFloat (const char* text, float* v)
{
    Gain24StrToFloat (text, v);
}
void DecGain (char* text, bool large)
{
    DecGain24 (text, large);
}
void IncGain (char* text, bool large)
{
    IncGain24 (text, large);
}
float FloatToGain (float v)
{
    return FloatToGain24 (v, nullptr);
}

//==============================================================================
void FloatToDelayStr (float v, char* text)
{
    FormatDisplayText (text, "%4.0f ms", ClampToUnit (v) * DelayLineMs());
}

void DelayStrToFloat (const char* text, float* v)
{
    double ms = 0.0;
    if (ReadFiniteNumber (text, &ms))
        StoreUnitValue (v, ms / DelayLineMs());
}

void DecDelay (char* text, bool large)
{
    StepTextNumber (text, large ? -100.0 : -1.0, 0.0, DelayLineMs(), "%4.0f ms");
}
void IncDelay (char* text, bool large)
{
    StepTextNumber (text, large ? 100.0 : 1.0, 0.0, DelayLineMs(), "%4.0f ms");
}

//==============================================================================
void FloatToDistStr (float v, char* text)
{
    FormatDisplayText (text, "%4.3f ", DistFactor (ClampToUnit (v)));
}

void DistStrToFloat (const char* text, float* v)
{
    double x = 0.0;
    if (! ReadFiniteNumber (text, &x))
        return;
    // Factors below 1 are inverted to use the upper branch of the law, and the sign of y is
    // flipped at the end. For 0.5, z is 2, arg is e^5 and y is 1, so v is 0; for 2 the same y
    // gives v = 1.
    const double z = x >= 1.0 ? x : 1.0 / x;
    const double arg = (z - kDistB) / kDistA;
    // Factors at or below 0 (and the nonsense between) have no value on the law: the floor.
    if (! (arg > 0.0) || ! std::isfinite (arg))
    {
        StoreUnitValue (v, 0.0);
        return;
    }
    const double y = std::log (arg) / 5.0;
    StoreUnitValue (v, x >= 1.0 ? (1.0 + y) / 2.0 : (1.0 - y) / 2.0);
}

void DecDist (char* text, bool large)
{
    // The result is a bare number without the display format's width or unit, which is enough
    // because the parsers read the leading number.
    StepTextNumber (text, large ? -0.01 : -0.001, 0.5, 2.0, "%f");
}
void IncDist (char* text, bool large)
{
    StepTextNumber (text, large ? 0.01 : 0.001, 0.5, 2.0, "%f");
}

float FloatToDist (float v)
{
    const double x = ClampToUnit (v);
    // The cap keeps the engine's factor just under 2, at about 1.990, while the display text still
    // reaches 2.000.
    return (float) DistFactor (x > 0.999 ? 0.999 : x);
}

//==============================================================================
void FloatToRateStr (float v, char* text)
{
    FormatDisplayText (text, "%5.1f ms", RateMs (ClampToUnit (v)));
}

void RateStrToFloat (const char* text, float* v)
{
    double ms = 0.0;
    if (! ReadFiniteNumber (text, &ms))
        return;
    const double fs = SampleRate();
    const double c = fs / kRateDiv;
    // The sample rate cancels out, leaving ms * kRateDiv / 1000 + 1, so the result is the same at
    // any rate. 500 ms gives about 27.8, and ln(27.8) / 4 is about 0.831.
    const double arg = (ms * fs / 1000.0 + c) / c;
    StoreUnitValue (v, arg > 0.0 ? std::log (arg) / 4.0 : 0.0);
}

void DecRate (char* text, bool large)
{
    StepTextNumber (text, large ? -10.0 : -1.0, 0.0, SampleRate(), "%f");
}
void IncRate (char* text, bool large)
{
    StepTextNumber (text, large ? 10.0 : 1.0, 0.0, SampleRate(), "%f");
}

int64_t FloatToRate (float v)
{
    const double c = SampleRate() / kRateDiv;
    // Truncated to whole samples: v = 0.5 at 44100 Hz gives 5256. At v = 0 the period is 0
    // samples, which a caller has to allow for.
    return (int64_t) (c * (std::exp (4.0 * ClampToUnit (v)) - 1.0));
}

//==============================================================================
void FloatToRandomStr (float v, char* text)
{
    const double ms = RandomMs (ClampToUnit (v));
    // Negative zero and tiny negative rounding remainders become plain 0, so the text cannot show
    // "-0.0".
    FormatDisplayText (text, "%5.1f ms", ms > 0.0 ? ms : 0.0);
}

void RandomStrToFloat (const char* text, float* v)
{
    double ms = 0.0;
    if (! ReadFiniteNumber (text, &ms))
        return;
    // Solves RandomMs for v: 100 ms gives about 110.6, and ln(110.6) / 7 is about 0.672. Inputs
    // negative enough to make arg 0 or less have no logarithm and go to 0.
    const double arg = (ms / 1000.0 + kRandomK) / kRandomK;
    StoreUnitValue (v, arg > 0.0 ? std::log (arg) / 7.0 : 0.0);
}

void DecRandom (char* text, bool large)
{
    StepTextNumber (text, large ? -1.0 : -0.1, 0.0, 1000.0, "%f");
}
void IncRandom (char* text, bool large)
{
    StepTextNumber (text, large ? 1.0 : 0.1, 0.0, 1000.0, "%f");
}

float FloatToRandom (float v)
{
    const double x = ClampToUnit (v);
    // What this cuts off is tiny: at v = 0.001 and 44100 Hz the spread would be about 0.28 of a
    // sample.
    if (x < 0.001)
        return 0.0f;
    return (float) ((std::exp (7.0 * x) * kRandomK - kRandomK) * SampleRate());
}

//==============================================================================
void FloatToLoopStr (float v, char* text)
{
    // An integer has no decimal separator, so plain snprintf is independent of the locale here.
    if (text != nullptr)
        std::snprintf (text, (size_t) kDisplayTextSize, "%3d", TapCount (ClampToUnit (v)));
}

void LoopStrToFloat (const char* text, float* v)
{
    long n = 0;
    if (ReadInteger (text, &n))
        StoreUnitValue (v, ((double) n - 2.0) / 126.0);
}

namespace
{
// Steps the count in place and holds it within 2 to 128; a null text or one without digits is left
// alone. Even steps keep the parity of the text, so a typed "65" becomes "67", and TapCount makes
// it even later.
void StepLoop (char* text, long step)
{
    long n = 0;
    if (! ReadInteger (text, &n))
        return;
    n += step;
    n = n < 2 ? 2 : (n > 128 ? 128 : n);
    std::snprintf (text, (size_t) kDisplayTextSize, "%ld", n);
}
} // namespace

void DecLoop (char* text, bool large)
{
    StepLoop (text, large ? -6 : -2);
}
void IncLoop (char* text, bool large)
{
    StepLoop (text, large ? 6 : 2);
}

int FloatToLoop (float v)
{
    return TapCount (ClampToUnit (v));
}

//==============================================================================
void StereoStrToFloat (const char* text, float* v)
{
    double x = 0.0;
    if (ReadFiniteNumber (text, &x))
        StoreUnitValue (v, x / 100.0);
}

void DecStereo (char* text, bool large)
{
    StepTextNumber (text, large ? -10.0 : -1.0, 0.0, 100.0, "%f");
}
void IncStereo (char* text, bool large)
{
    StepTextNumber (text, large ? 10.0 : 1.0, 0.0, 100.0, "%f");
}

void InterStrToFloat (const char* text, float* v)
{
    double x = 0.0;
    if (ReadFiniteNumber (text, &x))
        StoreUnitValue (v, x / 30.0);
}
} // namespace olv
