#include "framework/NumericHelpers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <sys/time.h>

namespace olv
{
std::atomic<float> fSampleRate { 44100.0f };

namespace
{

// The "C" locale object for strtod_l and uselocale. Created once; glibc hands out
// its built-in object for "C", so this never allocates.
locale_t CLocale()
{
    static const locale_t locale = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
    return locale;
}

// Create it while the process starts rather than on the first parse, which may
// happen on the audio thread.
[[maybe_unused]] const locale_t kCLocaleAtStart = CLocale();

bool IsBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit (char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipBlanks (const char* p)
{
    while (IsBlank (*p))
        ++p;
    return p;
}

double StrtodC (const char* p, char** end)
{
    const locale_t locale = CLocale();
    if (locale == static_cast<locale_t> (nullptr))
        return std::strtod (p, end);
    return strtod_l (p, end, locale);
}

// A double narrowed to float the way a "%f" scan stores it: out-of-range values
// become infinities (a plain cast would be undefined).
float NarrowToFloat (double d)
{
    if (d > FLT_MAX)
        return INFINITY;
    if (d < -FLT_MAX)
        return -INFINITY;
    return static_cast<float> (d);
}

bool IsFloatConversion (char c)
{
    return c != '\0' && std::strchr ("fFeEgGaA", c) != nullptr;
}

// Formats with more than a bare float conversion (widths, modifiers) keep the
// C library's scanner, run under the "C" locale so '.' stays the decimal mark.
int ScanInCLocale (const char* text, const char* format, float* v)
{
    const locale_t locale = CLocale();
    if (locale == static_cast<locale_t> (nullptr))
        return std::sscanf (text, format, v);
    const locale_t previous = uselocale (locale);
    const int fields = std::sscanf (text, format, v);
    uselocale (previous);
    return fields;
}

} // namespace

float GetUtilSampleRate()
{
    return fSampleRate.load (std::memory_order_relaxed);
}

void SetUtilSampleRate (long rate)
{
    // Converters divide by the rate: a host that prepares with 0 must not poison them.
    if (rate <= 0)
        return;
    fSampleRate.store (static_cast<float> (rate), std::memory_order_relaxed);
}

float Clip (float lo, float hi, float x)
{
    if (! (x >= lo)) // also catches NaN
        return lo;
    if (hi < x)
        return hi;
    return x;
}

double ClampToUnit (double x)
{
    if (! (x >= 0.0)) // also catches NaN
        return 0.0;
    return x > 1.0 ? 1.0 : x;
}

void StoreUnitValue (float* v, double x)
{
    if (v != nullptr)
        *v = static_cast<float> (ClampToUnit (x));
}

double ConvertRange (double v, double lo, double hi)
{
    return v * (hi - lo) + lo;
}

double ConvertToFloat (double x, double lo, double hi)
{
    if (x == 2147483647.0)
        return 1.0;
    if (x == 2147483648.0)
        return 0.0;
    if (hi == lo)
        return 0.0;
    return (x - lo) / (hi - lo);
}

bool Compare (float a, float b, float eps)
{
    return std::fabs (a - b) < eps;
}

bool EqualData (const char* a, const char* b, long n)
{
    if (n <= 0 || a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return std::memcmp (a, b, static_cast<size_t> (n)) == 0;
}

bool ReadLeadingNumber (const char* text, double* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    const char* start = SkipBlanks (text);

    // A decimal comma: sign, digits, ',', digits, optional exponent. Rewrite it
    // with a '.' in a local copy and let the C-locale strtod read that.
    const char* p = start;
    if (*p == '+' || *p == '-')
        ++p;
    while (IsDigit (*p))
        ++p;
    if (*p == ',' && IsDigit (p[1]))
    {
        const char* comma = p;
        ++p;
        while (IsDigit (*p))
            ++p;
        if ((*p == 'e' || *p == 'E') && (IsDigit (p[1]) || ((p[1] == '+' || p[1] == '-') && IsDigit (p[2]))))
        {
            p += 2;
            while (IsDigit (*p))
                ++p;
        }
        char copy[256];
        const size_t length = static_cast<size_t> (p - start);
        // A longer number than any display text is read up to its comma.
        if (length < sizeof (copy))
        {
            std::memcpy (copy, start, length);
            copy[length] = '\0';
            copy[comma - start] = '.';
            char* end = nullptr;
            const double d = StrtodC (copy, &end);
            if (end != copy)
            {
                *value = d;
                return true;
            }
        }
    }

    char* end = nullptr;
    const double d = StrtodC (start, &end); // overflow gives infinity, as "%f" does
    if (end == start)
        return false;
    *value = d;
    return true;
}

bool ReadFiniteNumber (const char* text, double* value)
{
    return ReadLeadingNumber (text, value) && std::isfinite (*value);
}

bool ReadWholeInteger (const char* token, int* value)
{
    if (token == nullptr || value == nullptr)
        return false;
    const char* digits = (*token == '-' || *token == '+') ? token + 1 : token;
    const size_t n = std::strlen (digits);
    if (n == 0 || n > 9 || std::strspn (digits, "0123456789") != n)
        return false;
    *value = (int) std::strtol (token, nullptr, 10);
    return true;
}

void FormatDisplayText (char* text, const char* format, double v)
{
    if (text == nullptr || format == nullptr)
        return;
    std::snprintf (text, kDisplayTextSize, format, v);
    if (char* comma = std::strchr (text, ','))
        *comma = '.';
}

void StepTextNumber (char* text, double step, double lo, double hi, const char* format)
{
    double d = 0.0;
    if (! ReadFiniteNumber (text, &d))
        return;
    d += step;
    FormatDisplayText (text, format, d < lo ? lo : (d > hi ? hi : d));
}

void mySprintf (char* text, const char* format, float v)
{
    FormatDisplayText (text, format, static_cast<double> (v));
}

int mySscanf (const char* text, const char* format, float* v)
{
    if (text == nullptr || format == nullptr || v == nullptr)
        return 0;
    const char* t = text;
    const char* f = format;
    while (*f != '\0')
    {
        if (IsBlank (*f))
        {
            f = SkipBlanks (f);
            t = SkipBlanks (t);
            continue;
        }
        if (*f == '%' && f[1] == '%')
        {
            t = SkipBlanks (t);
            if (*t == '\0')
                return EOF;
            if (*t != '%')
                return 0;
            ++t;
            f += 2;
            continue;
        }
        if (*f == '%')
        {
            if (! IsFloatConversion (f[1]))
                return ScanInCLocale (text, format, v);
            t = SkipBlanks (t);
            if (*t == '\0')
                return EOF;
            double d = 0.0;
            if (! ReadLeadingNumber (t, &d))
                return 0;
            *v = NarrowToFloat (d);
            return 1;
        }
        if (*t == '\0')
            return EOF;
        if (*t != *f)
            return 0;
        ++t;
        ++f;
    }
    return 0;
}

int MyMilliSleep (int ms)
{
    if (ms <= 0)
        return 0;
    timespec duration {};
    duration.tv_sec = ms / 1000;
    duration.tv_nsec = static_cast<long> (ms % 1000) * 1000000L;
    return nanosleep (&duration, nullptr);
}

double GetMicroseconds()
{
    timeval now {};
    gettimeofday (&now, nullptr);
    return static_cast<double> (now.tv_sec) * 1000000.0 + static_cast<double> (now.tv_usec);
}

float linearToDB (float x)
{
    // A negative or NaN gain (a damaged layout file) shows as silence, not as "nan".
    if (! (x > 0.0f))
        return -120.0f;
    return 20.0f * std::log10 (x);
}

float dBtoLinear (float d)
{
    if (! (d >= -120.0f))
        return 0.0f;
    return NarrowToFloat (std::pow (10.0, static_cast<double> (d) / 20.0));
}

int FloatToIndexPopup (float v, int n)
{
    if (n <= 1 || ! (v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return n - 1;
    const float scaled = static_cast<float> (n - 1) * v;
    const int index = static_cast<int> (static_cast<double> (scaled) + 0.5);
    return index < n - 1 ? index : n - 1;
}

float IndexPopupToFloat (int i, int n)
{
    if (n <= 1 || i <= 0)
        return 0.0f;
    if (i >= n - 1)
        return 1.0f;
    return static_cast<float> (i) / static_cast<float> (n - 1);
}

float fLinTofLog (float x, float k)
{
    if (! (x >= 0.001f))
        return 0.0f;
    return std::exp2 (k * x) / std::exp2 (k);
}

float fLogTofLin (float y, float k)
{
    if (! (y > 0.0f) || k == 0.0f)
        return 0.0f;
    return std::log (std::exp2 (k) * y) / (k * std::log (2.0f));
}
} // namespace olv
