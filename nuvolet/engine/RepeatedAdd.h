#pragma once

#include <cstdint>

namespace olv
{
// The values of the float loop
//
//     for (k = 0; k < count; ++k) { v += step; out[k] = v; if (v reached stopAt) break; }
//
// bit for bit, without its chain of dependent additions. Inside one binade the
// rounded step is the same on every addition once a first rounded addition has
// happened there (round-half-even leaves an even significand behind), so runs
// of additions become v0 + j * d, which are exact and are written eight at a
// time on AVX2 machines, four in the baseline copy (the same float operations,
// no fused multiply-adds; OLV_SIMD=baseline keeps the baseline). Additions that
// leave a binade, cross zero or come near subnormals are made one by one, as
// the loop makes them, so the floating-point mode (flush to zero) applies alike.
//
// "Reached" is v >= stopAt for a positive step and v <= stopAt for a negative
// one; pass an infinity of the step's sign for no stop. out may be null. Returns
// the additions made (count, or fewer when stopped); v holds the last value.
uint32_t RepeatedAdd (float& v, float step, uint32_t count, float* out, float stopAt);
} // namespace olv
