// Compiled with -mavx2 and nothing more (no fused multiply-adds): the same
// float operations as the baseline copy, eight lanes at a time. Only the
// engine calls it, and only on a processor with AVX2.
#include "tambrel/TapSumBody.h"

// The build gives this unit its flags wherever the engine may pick this copy.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__AVX2__)
#error "TapSumWide.cpp needs -mavx2"
#endif
#if defined(__FMA__)
#error "TapSumWide.cpp must not fuse multiply-adds"
#endif

namespace olv
{
bool SumTapsWide (const TapSum& t)
{
    return tapsum::SumTapsBody (t);
}
} // namespace olv
