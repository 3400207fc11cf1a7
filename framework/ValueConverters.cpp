#include "framework/ValueConverters.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace olv
{
namespace
{

// One converter family: its display law, display range, steps and texts.
// The display number d of a normalised v is a·e^(k·v) + b (exponential law) or
// a·v + b (linear law, k unused).
struct Family
{
    bool exponential;
    double a, k, b;
    double lo, hi; // display range
    double smallStep, largeStep;
    const char* textFormat; // display text
    const char* stepFormat; // text the steppers write
    const char* bottomText; // exact text at lo, or nullptr
    bool gain24Prefixes; // "-96..." parses as the bottom, "-∞..." steps from it
};

// 9.391058 (e^2 - 1), 0.1490947 (e^6 - 1) and 1.8657361 (e^4 - 1) reach the top of
// the range at v = 1; -121.457924 e^(-2.2 v) + 25.457924 runs from -96 dB to +12 dB.
constexpr double kInterSpeedScale = 9.391058;
constexpr double kAgitationSpeedScale = 0.1490947;
constexpr double kAgitationAmplScale = 1.8657361;
constexpr double kGain12Scale = -121.457924;
constexpr double kGain12Offset = 25.457924;

const Family kInterSpeed { true, kInterSpeedScale, 2.0,       -kInterSpeedScale, 0.0,  60.0, 0.1,
                           1.0,  "%3.1f s",        "%3.1f s", nullptr,           false };
const Family kAgitationSpeed {
    true, kAgitationSpeedScale, 6.0, -kAgitationSpeedScale, 0.0, 60.0, 0.1, 1.0, "%4.2f s", "%4.2f s", nullptr, false
};
const Family kAgitationAmpl {
    true, kAgitationAmplScale, 4.0, -kAgitationAmplScale, 0.0, 100.0, 0.1, 1.0, "%3.1f %%", "%3.1f %%", nullptr, false
};
const Family kPerCent { false, 100.0, 0.0, 0.0, 0.0, 100.0, 1.0, 5.0, "%3.0f %%", "%3.0f %%", nullptr, false };
const Family kValue { false, 1.0, 0.0, 0.0, 0.0, 1.0, 0.01, 0.05, "%4.2f", "%4.2f", nullptr, false };
// "%4.0f" pads -90 to -95 dB with a blank; the bottom is written without one.
const Family kGain24 { false, 120.0, 0.0, -96.0, -96.0, 24.0, 1.0, 6.0, "%4.0f dB", "%4.0f dB", "-96 dB", true };
const Family kGain12 {
    true, kGain12Scale, -2.2, kGain12Offset, -96.0, 12.0, 1.0, 6.0, "%5.0f dB", "%f", nullptr, false
};

double Bound (const Family& f, double d)
{
    return d < f.lo ? f.lo : (d > f.hi ? f.hi : d);
}

// Display number of x, a normalised value already clamped (NaN shows as the bottom).
double DisplayOf (const Family& f, double x)
{
    return Bound (f, f.exponential ? f.a * std::exp (f.k * x) + f.b : f.a * x + f.b);
}

// Normalised value of d, which must lie inside the display range: that keeps the
// log's argument positive.
float ValueOf (const Family& f, double d)
{
    const double x = f.exponential ? std::log ((d - f.b) / f.a) / f.k : ConvertToFloat (d, f.lo, f.hi);
    return Clip (0.0f, 1.0f, static_cast<float> (x));
}

bool StartsWith (const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

void WriteBottomText (const Family& f, char* text)
{
    std::snprintf (text, kDisplayTextSize, "%s", f.bottomText);
}

void ToText (const Family& f, float v, char* text)
{
    if (text == nullptr)
        return;
    const double x = ClampToUnit (v);
    if (f.bottomText != nullptr && x == 0.0)
        WriteBottomText (f, text);
    else
        FormatDisplayText (text, f.textFormat, DisplayOf (f, x));
}

void FromText (const Family& f, const char* text, float* v)
{
    if (text == nullptr || v == nullptr)
        return;
    double d = 0.0;
    if (! ReadFiniteNumber (text, &d))
        return;
    *v = (f.gain24Prefixes && StartsWith (text, "-96")) ? 0.0f : ValueOf (f, Bound (f, d));
}

void Step (const Family& f, char* text, bool large, double direction)
{
    if (text == nullptr)
        return;
    double current = 0.0;
    // "-" and the first byte of the UTF-8 "∞": a minus-infinity gain text.
    if (f.gain24Prefixes && text[0] == '-' && static_cast<unsigned char> (text[1]) == 0xE2)
        current = f.lo;
    else if (! ReadFiniteNumber (text, &current))
        return;
    const double result = Bound (f, current + direction * (large ? f.largeStep : f.smallStep));
    if (f.bottomText != nullptr && result == f.lo)
        WriteBottomText (f, text);
    else
        FormatDisplayText (text, f.stepFormat, result);
}

// 1 / (60 s): the glide progress per 1/60 s tick of a glide lasting s seconds.
float PerTick (double seconds)
{
    if (! (seconds > 0.0))
        return std::numeric_limits<float>::infinity();
    return static_cast<float> (1.0 / (60.0 * seconds));
}

} // namespace

void FloatToInterSpeedStr (float v, char* text)
{
    ToText (kInterSpeed, v, text);
}
void InterSpeedStrToFloat (const char* text, float* v)
{
    FromText (kInterSpeed, text, v);
}
void DecInterSpeed (char* text, bool large)
{
    Step (kInterSpeed, text, large, -1.0);
}
void IncInterSpeed (char* text, bool large)
{
    Step (kInterSpeed, text, large, 1.0);
}
void FloatToInterSpeed (float v, float* perTick)
{
    if (perTick != nullptr)
        *perTick = PerTick (DisplayOf (kInterSpeed, ClampToUnit (v)));
}

void FloatToAgitationSpeedStr (float v, char* text)
{
    ToText (kAgitationSpeed, v, text);
}
void AgitationSpeedStrToFloat (const char* text, float* v)
{
    FromText (kAgitationSpeed, text, v);
}
void DecAgitationSpeed (char* text, bool large)
{
    Step (kAgitationSpeed, text, large, -1.0);
}
void IncAgitationSpeed (char* text, bool large)
{
    Step (kAgitationSpeed, text, large, 1.0);
}
void FloatToAgitationSpeed (float v, float* perTick)
{
    if (perTick != nullptr)
        *perTick = PerTick (DisplayOf (kAgitationSpeed, ClampToUnit (v)));
}

void FloatToAgitationAmplStr (float v, char* text)
{
    ToText (kAgitationAmpl, v, text);
}
void AgitationAmplStrToFloat (const char* text, float* v)
{
    FromText (kAgitationAmpl, text, v);
}
void DecAgitationAmpl (char* text, bool large)
{
    Step (kAgitationAmpl, text, large, -1.0);
}
void IncAgitationAmpl (char* text, bool large)
{
    Step (kAgitationAmpl, text, large, 1.0);
}
void FloatToAgitationAmpl (float v, float* depth)
{
    if (depth != nullptr)
        *depth = static_cast<float> (DisplayOf (kAgitationAmpl, ClampToUnit (v)) / 100.0);
}

void FloatToPerCentStr (float v, char* text)
{
    ToText (kPerCent, v, text);
}
void FloatToPerCentNoUnitStr (float v, char* text)
{
    FormatDisplayText (text, "%3.0f", DisplayOf (kPerCent, ClampToUnit (v)));
}
void PerCentStrToFloat (const char* text, float* v)
{
    FromText (kPerCent, text, v);
}
void DecPerCent (char* text, bool large)
{
    Step (kPerCent, text, large, -1.0);
}
void IncPerCent (char* text, bool large)
{
    Step (kPerCent, text, large, 1.0);
}
void FloatToPerCent (float v, float* out)
{
    if (out != nullptr)
        *out = Clip (0.0f, 1.0f, v);
}

void FloatToValueStr (float v, char* text)
{
    ToText (kValue, v, text);
}
void ValueStrToFloat (const char* text, float* v)
{
    FromText (kValue, text, v);
}
void DecValue (char* text, bool large)
{
    Step (kValue, text, large, -1.0);
}
void IncValue (char* text, bool large)
{
    Step (kValue, text, large, 1.0);
}

void FloatToGain24Str (float v, char* text)
{
    ToText (kGain24, v, text);
}
void Gain24StrToFloat (const char* text, float* v)
{
    FromText (kGain24, text, v);
}
void DecGain24 (char* text, bool large)
{
    Step (kGain24, text, large, -1.0);
}
void IncGain24 (char* text, bool large)
{
    Step (kGain24, text, large, 1.0);
}
float FloatToGain24 (float v, float* gain)
{
    // 10^(6v - 4.8) is the factor of 120v - 96 dB: 10^-4.8 at 0, 10^1.2 at 1.
    const float factor = static_cast<float> (std::pow (10.0, 6.0 * ClampToUnit (v) - 4.8));
    if (gain != nullptr)
        *gain = factor;
    return factor;
}

void FloatToGain12Str (float v, char* text)
{
    ToText (kGain12, v, text);
}
void Gain12StrToFloat (const char* text, float* v)
{
    FromText (kGain12, text, v);
}
void DecGain12 (char* text, bool large)
{
    Step (kGain12, text, large, -1.0);
}
void IncGain12 (char* text, bool large)
{
    Step (kGain12, text, large, 1.0);
}
void FloatToGain12 (float v, float* gain)
{
    if (gain != nullptr)
        *gain = static_cast<float> (std::pow (10.0, DisplayOf (kGain12, ClampToUnit (v)) / 20.0));
}
} // namespace olv
