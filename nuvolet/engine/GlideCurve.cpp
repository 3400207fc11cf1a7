/*
 * Computes each power once, in the constructor, so fill only has to scale and offset them.
 */
#include "nuvolet/engine/GlideCurve.h"

#include <algorithm>
#include <cmath>

namespace olv
{
GlideCurve::GlideCurve (double k)
{
    for (int t = 0; t <= kMaxLength; ++t)
        table[t] = static_cast<float> (std::pow (1.0 - k, static_cast<double> (t)));
}

float GlideCurve::fill (float from, float target, float* out, int n) const
{
    n = std::clamp (n, 0, kMaxLength);
    const float distance = from - target;
    // Skips power 0, so out[0] is already one step past from.
    const float* __restrict shares = table + 1;
    float* __restrict values = out;
    for (int t = 0; t < n; ++t)
        values[t] = target + distance * shares[t];
    // With n clamped to 0 this is from, up to rounding.
    return target + distance * table[n];
}
} // namespace olv
