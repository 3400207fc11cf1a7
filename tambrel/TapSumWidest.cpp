// Compiled with -mavx512f -ffp-contract=off: AVX-512 would allow fused
// multiply-adds, which the build keeps unfused, so this copy makes the same
// float operations as the baseline one, sixteen lanes at a time. Only the
// engine calls it, and only where UseWidestSimd() says the processor runs
// AVX-512 code.
#include "tambrel/TapSumBody.h"

// The build gives this unit its flags wherever the engine may pick this copy.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__AVX512F__)
#error "TapSumWidest.cpp needs -mavx512f"
#endif

namespace olv
{
bool SumTapsWidest (const TapSum& t)
{
    return tapsum::SumTapsBody (t);
}
} // namespace olv
