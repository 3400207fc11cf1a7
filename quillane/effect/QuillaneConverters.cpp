/*
 * Converts between normalised parameter values, the quantities the effect computes with, and the
 * texts shown or typed for them. Within a family, the text writer formats what the value law
 * yields and the parser inverts that law, so both directions and their scale constants must change
 * together. The steppers work on text alone; the new text must go through the parser to become a
 * value again. Gain is passed straight to the framework's Gain24 functions. Nothing here keeps
 * state, but the hop count depends on the converters' current sample rate.
 */
#include "quillane/effect/QuillaneConverters.h"

#include "framework/ValueConverters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace olv
{
namespace
{
// (e^4 - 1) · kShiftScale = 4000 Hz and (e^4 - 1) · kSEchScale = 60 s.
constexpr double kShiftScale = 74.62944380432972;
constexpr double kMaxShiftHz = 4000.0;
constexpr double kSEchScale = 1.119441657064946;
constexpr double kMaxSEchSeconds = 60.0;
constexpr double kMaxSemitones = 24.0;

// A NaN fails both comparisons and comes back unchanged, so callers pass only numbers that
// ReadFiniteNumber accepted.
double clampTo (double lo, double hi, double d)
{
    return d < lo ? lo : (d > hi ? hi : d);
}

// The steppers write the bare number.
void stepText (char* text, double step, double lo, double hi)
{
    StepTextNumber (text, step, lo, hi, "%f");
}

// Maps 0 to 1 linearly onto -24 to +24 with 0.5 as no transposition. With music set, 0.51 gives
// 0.48 and rounds to 0.
double semitones (float x, bool music)
{
    const double st = (ClampToUnit (x) - 0.5) * 48.0;
    return music ? std::round (st) : st; // std::round goes half away from zero
}
} // namespace

//==============================================================================
void FloatToGainACStr (float x, char* text)
{
    FloatToGain24Str (x, text);
}
void GainACStrToFloat (const char* text, float* x)
{
    Gain24StrToFloat (text, x);
}
void DecGainAC (char* text, bool large)
{
    DecGain24 (text, large);
}
void IncGainAC (char* text, bool large)
{
    IncGain24 (text, large);
}

float FloatToACGain (float x)
{
    float gain = 1.0f;
    return FloatToGain24 (x, &gain);
}

//==============================================================================
float FloatToShift (float x)
{
    const double v = ClampToUnit (x);
    // u is the distance from the centre, scaled to 0 to 1, so both halves share one curve and meet
    // at 0 Hz. For x = 0.75, u is 0.5 and the shift (e^2 - 1) · 74.63, about 477 Hz; x = 0.25
    // gives -477 Hz.
    const double u = v > 0.5 ? 2.0 * (v - 0.5) : 1.0 - 2.0 * v;
    const double hz = (std::exp (4.0 * u) - 1.0) * kShiftScale;
    // No shift is written "0.0", never "-0.0".
    return (float) (v > 0.5 || hz == 0.0 ? hz : -hz);
}

void FloatToShiftStr (float x, char* text)
{
    if (text != nullptr)
        FormatDisplayText (text, "%6.1f", (double) FloatToShift (x));
}

void ShiftStrToFloat (const char* text, float* x)
{
    double hz = 0.0;
    if (x == nullptr || ! ReadFiniteNumber (text, &hz))
        return;
    // The magnitude is inverted alone and the sign then picks the half. 477 Hz gives c = 0.5,
    // hence 0.75, or 0.25 when negative. Zero takes the upper branch and lands exactly on 0.5.
    const double a = std::min (std::abs (hz), kMaxShiftHz);
    const double c = std::log ((a + kShiftScale) / kShiftScale) / 4.0;
    *x = Clip (0.0f, 1.0f, (float) (hz < 0.0 ? (1.0 - c) / 2.0 : c / 2.0 + 0.5));
}

void DecShift (char* text, bool large)
{
    stepText (text, large ? -10.0 : -1.0, -kMaxShiftHz, kMaxShiftHz);
}
void IncShift (char* text, bool large)
{
    stepText (text, large ? 10.0 : 1.0, -kMaxShiftHz, kMaxShiftHz);
}

//==============================================================================
float FloatToScaleT (float x, bool music)
{
    // Twelve semitones double the frequency: x = 0.75 is +12 and gives a ratio of 2.
    return (float) std::pow (2.0, semitones (x, music) / 12.0);
}

void FloatToScaleTStr (float x, char* text, bool music)
{
    if (text != nullptr)
        FormatDisplayText (text, music ? "%3.0f" : "%4.2f", semitones (x, music));
}

// Typed fractions are kept even for the music scale, since rounding happens only when the value is
// read: "7.4" is stored as 7.4 semitones and sounds as 7 while music is set.
void ScaleTStrToFloat (const char* text, float* x)
{
    double st = 0.0;
    if (x != nullptr && ReadFiniteNumber (text, &st))
        *x = Clip (0.0f, 1.0f, (float) (clampTo (-kMaxSemitones, kMaxSemitones, st) / 48.0 + 0.5));
}

void DecScaleT (char* text, bool large, bool music)
{
    stepText (text, large || music ? -1.0 : -0.01, -kMaxSemitones, kMaxSemitones);
}

void IncScaleT (char* text, bool large, bool music)
{
    stepText (text, large || music ? 1.0 : 0.01, -kMaxSemitones, kMaxSemitones);
}

//==============================================================================
float FloatToSEchSec (float x)
{
    return (float) ((std::exp (4.0 * ClampToUnit (x)) - 1.0) * kSEchScale);
}

void FloatToSEchStr (float x, char* text)
{
    if (text != nullptr)
        FormatDisplayText (text, "%4.2f", (double) FloatToSEchSec (x));
}

void SEchStrToFloat (const char* text, float* x)
{
    double s = 0.0;
    if (x == nullptr || ! ReadFiniteNumber (text, &s))
        return;
    // Clamping before the logarithm keeps its argument at 1 or more; a large enough negative time
    // would otherwise have no logarithm.
    s = clampTo (0.0, kMaxSEchSeconds, s);
    *x = Clip (0.0f, 1.0f, (float) (std::log ((s + kSEchScale) / kSEchScale) / 4.0));
}

// The flag gives the fine step here, unlike the framework's families.
void DecSEch (char* text, bool large)
{
    stepText (text, large ? -0.1 : -1.0, 0.0, kMaxSEchSeconds);
}
void IncSEch (char* text, bool large)
{
    stepText (text, large ? 0.1 : 1.0, 0.0, kMaxSEchSeconds);
}

void FloatToSEch (float x, long bins, float* out)
{
    if (out == nullptr)
        return;
    // A hop is bins / 2 samples, hence the factor 2: one second at 48000 Hz with 1024 bins is
    // 93.75 hops. The fraction is kept, and a bin count of zero or less gives 1 instead of
    // dividing by it.
    const double hops =
        bins > 0 ? (double) FloatToSEchSec (x) * 2.0 * (double) GetUtilSampleRate() / (double) bins : 1.0;
    *out = (float) std::max (1.0, hops);
}

//==============================================================================
void FFTStrToFloat (const char* text, float* out, int steps)
{
    if (out == nullptr)
        return;

    double d = 0.0;
    if (! ReadFiniteNumber (text, &d))
        return;

    // "Anything larger" than the largest count falls back to the default size.
    const long n = (long) clampTo (-1.0e9, 1.0e9, std::trunc (d));
    // Index k stands for 128 · 2^k bands, so 6 is 8192. The loop takes the first size that holds
    // n: 3000 gives index 5 (4096), or 5/9 with ten steps, and anything up to 128, negatives
    // included, gives 0.
    int index = 6;
    for (int k = 0; k < 10; ++k)
        if (n <= (128L << k))
        {
            index = k;
            break;
        }

    *out = steps > 1 ? (float) index / (float) (steps - 1) : 0.0f;
}

//==============================================================================
float FloatToThreshold (float x)
{
    return (float) (1.5 * ClampToUnit (x) + 0.5);
}

void FloatToThresholdStr (float x, char* text)
{
    if (text != nullptr)
        FormatDisplayText (text, "%3.1f", (double) FloatToThreshold (x));
}

void ThresholdStrToFloat (const char* text, float* x)
{
    // The law is linear, so the factor needs no clamp before inversion: "3" gives 1.67, which Clip
    // brings to 1.
    double factor = 0.0;
    if (x != nullptr && ReadFiniteNumber (text, &factor))
        *x = Clip (0.0f, 1.0f, (float) ((factor - 0.5) / 1.5));
}

// The flag makes no difference: 0.1 either way.
void DecThreshold (char* text, bool)
{
    stepText (text, -0.1, 0.5, 2.0);
}
void IncThreshold (char* text, bool)
{
    stepText (text, 0.1, 0.5, 2.0);
}
} // namespace olv
