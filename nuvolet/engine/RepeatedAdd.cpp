#include "nuvolet/engine/RepeatedAdd.h"

#include "framework/WideSimd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
// The sign and the biased exponent of x.
uint32_t TopBits (float x)
{
    uint32_t u = 0;
    std::memcpy (&u, &x, sizeof u);
    return u >> 23;
}

// 2^e for -1022 <= e <= 1023, without a library call.
double PowerOfTwo (int e)
{
    const uint64_t u = static_cast<uint64_t> (e + 1023) << 52;
    double d = 0.0;
    std::memcpy (&d, &u, sizeof d);
    return d;
}

// How many further additions after prev -> v -> next stay inside next's binade
// with the step next - v. prev must lie in that binade too: v is then the
// rounded sum of two values on the binade's grid, so its significand has the
// parity every later rounding there leaves (an exact sum could leave an odd one,
// and a halfway step would then round differently once). Each run value w must
// lie at least one unit in the last place inside the binade: the exact sum it
// comes from is then within half a unit of it, so it is rounded to w.
uint32_t RunLength (float prev, float v, float next, float stopAt, uint32_t remaining)
{
    // Sign and biased exponent alike; zeros, subnormals and values near them
    // (biased exponent below 26) and infinities or NaNs are left to single steps.
    const uint32_t top = TopBits (next);
    if (TopBits (prev) != top || TopBits (v) != top || (top & 0xFFu) < 26 || (top & 0xFFu) == 0xFF)
        return 0;
    const int en = static_cast<int> (top & 0xFFu) - 126; // next = m * 2^en, 0.5 <= |m| < 1
    const double hi = PowerOfTwo (en);
    const double lo = 0.5 * hi;
    const double ulp = PowerOfTwo (en - 24);
    const double a = std::fabs (double (next));
    if (a < lo + ulp || a > hi - ulp)
        return 0;
    const double d = double (next) - double (v);
    const double step = std::fabs (d);
    double run = double (remaining);
    if (step > 0.0)
    {
        const bool outward = std::fabs (double (next)) > std::fabs (double (v));
        // Truncation is the floor here: both quotients are positive.
        run = static_cast<double> (static_cast<int64_t> ((outward ? hi - ulp - a : a - lo - ulp) / step));
        // Never onto the stop value itself: the stop is seen on a single addition.
        if (std::isfinite (stopAt))
        {
            const double q = (double (stopAt) - double (next)) / d;
            const double room = q > 0.0 ? static_cast<double> (static_cast<int64_t> (q)) - 1.0 : 0.0;
            if (room < run)
                run = room;
        }
    }
    if (run <= 0.0)
        return 0;
    // At most 2^30 at a time, so the run's counts convert to float as signed
    // 32-bit integers (one instruction a vector); a longer run is only cut in two.
    run = std::min (run, 1073741824.0);
    return run < double (remaining) ? uint32_t (run) : remaining;
}

// A run's values o[j] = next + (j + 1) d, exact: two copies, eight values a
// time for AVX2 and four for the baseline, the same float operations.
__attribute__ ((always_inline)) inline void FillRunBody (float* o, float next, float d, uint32_t run)
{
    const int32_t n = static_cast<int32_t> (run);
    for (int32_t j = 0; j < n; ++j)
        o[j] = next + float (j + 1) * d;
}

OLV_WIDE_COPY_EXACT void FillRunWide (float* o, float next, float d, uint32_t run)
{
    FillRunBody (o, next, d, run);
}

OLV_BASELINE_COPY void FillRunBaseline (float* o, float next, float d, uint32_t run)
{
    FillRunBody (o, next, d, run);
}
} // namespace

uint32_t RepeatedAdd (float& v, float step, uint32_t count, float* out, float stopAt)
{
    const bool rising = step > 0.0f;
    const bool falling = step < 0.0f;
    int additions = 0;
    float prev = 0.0f;
    uint32_t k = 0;
    while (k < count)
    {
        const float next = v + step;
        if (out != nullptr)
            out[k] = next;
        ++k;
        if ((rising && next >= stopAt) || (falling && next <= stopAt))
        {
            v = next;
            return k;
        }
        const uint32_t run = additions > 0 ? RunLength (prev, v, next, stopAt, count - k) : 0;
        if (run > 0)
        {
            const float d = next - v;
            if (out != nullptr)
            {
                if (UseWideSimdExact())
                    FillRunWide (out + k, next, d, run);
                else
                    FillRunBaseline (out + k, next, d, run);
            }
            // The last two values of the run, for the next binade test.
            prev = next + float (run - 1) * d;
            v = next + float (run) * d;
            k += run;
        }
        else
        {
            prev = v;
            v = next;
        }
        ++additions;
    }
    return k;
}
} // namespace olv
