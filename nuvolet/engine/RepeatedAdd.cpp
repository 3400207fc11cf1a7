#include "nuvolet/engine/RepeatedAdd.h"

#include <cmath>

namespace
{
// How many further additions after prev -> v -> next stay inside next's binade
// with the step next - v. prev must lie in that binade too: v is then the
// rounded sum of two values on the binade's grid, so its significand has the
// parity every later rounding there leaves (an exact sum could leave an odd one,
// and a halfway step would then round differently once). Each run value w must
// lie at least one unit in the last place inside the binade: the exact sum it
// comes from is then within half a unit of it, so it is rounded to w.
uint32_t RunLength (float prev, float v, float next, float stopAt, uint32_t remaining)
{
    if (! std::isfinite (next) || prev == 0.0f || v == 0.0f || next == 0.0f || (prev < 0.0f) != (next < 0.0f) ||
        (v < 0.0f) != (next < 0.0f))
        return 0;
    int ep = 0;
    int ev = 0;
    int en = 0;
    std::frexp (prev, &ep);
    std::frexp (v, &ev);
    std::frexp (next, &en);
    if (ep != en || ev != en || en < -100)
        return 0;
    const double hi = std::ldexp (1.0, en);
    const double lo = 0.5 * hi;
    const double ulp = std::ldexp (1.0, en - 24);
    const double a = std::fabs (double (next));
    if (a < lo + ulp || a > hi - ulp)
        return 0;
    const double d = double (next) - double (v);
    const double step = std::fabs (d);
    double run = double (remaining);
    if (step > 0.0)
    {
        const bool outward = std::fabs (double (next)) > std::fabs (double (v));
        run = std::floor ((outward ? hi - ulp - a : a - lo - ulp) / step);
        // Never onto the stop value itself: the stop is seen on a single addition.
        if (std::isfinite (stopAt))
        {
            const double room = std::ceil ((double (stopAt) - double (next)) / d) - 2.0;
            if (room < run)
                run = room;
        }
    }
    if (run <= 0.0)
        return 0;
    return run < double (remaining) ? uint32_t (run) : remaining;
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
                float* o = out + k;
                for (uint32_t j = 0; j < run; ++j)
                    o[j] = next + float (j + 1) * d;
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
