/*
 * Converts between normalised parameter values, engine values and display text for grain duration,
 * delay, voice count, position and pitch. Text readers parse a number, run it through the inverse
 * curve where there is one, and store the result; unreadable text leaves the target as it was.
 * Duration and delay use exponential curves, which give short times more of the range. The voice
 * conversions share one process-wide maximum, so changing it changes what a stored normalised
 * value means.
 */
#include "nuvolet/engine/NuvoletConverters.h"

#include "framework/NumericHelpers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace olv
{
namespace NuvoletUnits
{
namespace
{
// The scale is solved so that both ends land exactly: A * (e^5 - 1) + 0.001 = 10. Changing it, the
// exponent 5 or the 0.001 offset alone moves the upper end and the meaning of stored values.
constexpr double kDurationA = 0.06782976540813601; // 0.001 s at 0, 10 s at 1
constexpr double kDelayC = 0.18657360363774048; // 0 s at 0, 10 s at 1
constexpr double kMaxSeconds = 10.0;

std::atomic<int> maxGrains { 50 };
} // namespace

//==============================================================================
double FloatToDuration (float v)
{
    const double x = Clip (0.0f, 1.0f, v);
    return kDurationA * std::exp (5.0 * x) - (kDurationA - 0.001);
}

float DurationToFloat (float seconds)
{
    // NaN would pass through std::clamp, so non-finite input becomes 0 first; infinity therefore
    // gives the shortest duration, not 10 s. Seconds below 0.001 make the logarithm negative, and
    // the final clip returns 0.
    const double s = std::clamp ((double) (std::isfinite (seconds) ? seconds : 0.0f), 0.0, kMaxSeconds);
    return Clip (0.0f, 1.0f, (float) (std::log ((s + kDurationA - 0.001) / kDurationA) / 5.0));
}

void FloatToDurationStr (float v, char* text)
{
    FormatDisplayText (text, "%6.3f", FloatToDuration (v));
}

void DurationStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        StoreUnitValue (v, DurationToFloat ((float) d));
}

void DecDuration (char* text, bool large)
{
    StepTextNumber (text, large ? -1.0 : -0.1, 0.0, kMaxSeconds, "%6.3f");
}

void IncDuration (char* text, bool large)
{
    StepTextNumber (text, large ? 1.0 : 0.1, 0.0, kMaxSeconds, "%6.3f");
}

//==============================================================================
double FloatToDelay (float v)
{
    const double x = Clip (0.0f, 1.0f, v);
    // Subtracting 1 makes 0 give exactly no delay; 0.5 gives 0.18657 * (e^2 - 1), about 1.19 s.
    return kDelayC * (std::exp (4.0 * x) - 1.0);
}

float DelayToFloat (float seconds)
{
    const double s = std::clamp ((double) (std::isfinite (seconds) ? seconds : 0.0f), 0.0, kMaxSeconds);
    return Clip (0.0f, 1.0f, (float) (std::log ((s + kDelayC) / kDelayC) / 4.0));
}

void FloatToDelayStr (float v, char* text)
{
    FormatDisplayText (text, "%6.3f", FloatToDelay (v));
}

void DelayStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        StoreUnitValue (v, DelayToFloat ((float) d));
}

// Both display seconds from 0 to 10 the same way.
void DecDelay (char* text, bool large)
{
    DecDuration (text, large);
}

void IncDelay (char* text, bool large)
{
    IncDuration (text, large);
}

//==============================================================================
void setNumGrainForUtils (int n)
{
    // At least 2, because GrainStrToFloat divides by the maximum minus 1. Relaxed order is enough,
    // as no other data is published with this number.
    maxGrains.store (std::max (n, 2), std::memory_order_relaxed);
}

int getNumGrainForUtils()
{
    return maxGrains.load (std::memory_order_relaxed);
}

float FloatToGrain (float v)
{
    const double m = getNumGrainForUtils();
    // Not rounded: with a maximum of 50, 0.5 gives 25.5.
    return (float) ((m - 1.0) * (double) Clip (0.0f, 1.0f, v) + 1.0);
}

void FloatToGrainStr (float v, char* text)
{
    const double m = getNumGrainForUtils();
    // Adding 1.5 instead of 1 makes the integer cast round to nearest: with a maximum of 50, 0.5
    // gives 24.5 + 1.5 and shows 26.
    std::snprintf (text, kDisplayTextSize, "%3d", (int) ((m - 1.0) * (double) Clip (0.0f, 1.0f, v) + 1.5));
}

void GrainStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        StoreUnitValue (v, (d - 1.0) / (getNumGrainForUtils() - 1.0));
}

void DecGrain (char* text, bool large)
{
    double d = 0.0;
    if (! ReadFiniteNumber (text, &d))
        return;
    d = std::max (0.0, d - (large ? 10.0 : 1.0));
    std::snprintf (text, kDisplayTextSize, "%3d", (int) d);
}

void IncGrain (char* text, bool large)
{
    double d = 0.0;
    if (! ReadFiniteNumber (text, &d))
        return;
    // The ceiling follows the current maximum: a large step from 45 stops at 50 when that is the
    // limit.
    d = std::min ((double) getNumGrainForUtils(), d + (large ? 10.0 : 1.0));
    std::snprintf (text, kDisplayTextSize, "%3d", (int) (d + 0.5));
}

//==============================================================================
void FloatToPositionStr (float v, char* text)
{
    FormatDisplayText (text, "%5.2f", 2.0 * (double) Clip (0.0f, 1.0f, v) - 1.0);
}

void PositionStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        StoreUnitValue (v, ConvertToFloat (d, -1.0, 1.0));
}

//==============================================================================
void FloatToFreqStr (float v, char* text)
{
    FormatDisplayText (text, "%4.1f", ConvertRange (Clip (0.0f, 1.0f, v), -12.0, 12.0));
}

void FreqStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        StoreUnitValue (v, ConvertToFloat (d, -12.0, 12.0));
}

void DecFreq (char* text, bool large)
{
    StepTextNumber (text, large ? -1.0 : -0.1, -12.0, 12.0, "%f");
}

void IncFreq (char* text, bool large)
{
    StepTextNumber (text, large ? 1.0 : 0.1, -12.0, 12.0, "%f");
}

// Not clamped: with its random part a grain's transposition runs from -0.5 to
// 1.5 (rates 1/4 to 4). In float, on the audio thread for every grain drawn.
void FloatToSFreq (float v, float* out)
{
    // An offset from normal speed: 0.5 gives 0, 1 gives 1 (double rate) and 0 gives -0.5 (half
    // rate).
    if (out != nullptr)
        *out = std::exp2 (2.0f * v - 1.0f) - 1.0f;
}

// Its own inverse, and unclamped: 0.25 becomes 0.75 and back.
float invertY (float v)
{
    return 1.0f - v;
}
} // namespace NuvoletUnits
} // namespace olv
