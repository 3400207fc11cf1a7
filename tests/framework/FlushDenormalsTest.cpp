#include "framework/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace olv
{
namespace
{

#if defined(__SSE__) || defined(__x86_64__)
// volatile keeps the compiler from folding the product at compile time.
float HalveSmallest()
{
    volatile float x = FLT_MIN;
    volatile float half = 0.5f;
    return x * half;
}

TEST (FlushDenormals, FlushesInsideTheScopeAndRestoresAfter)
{
    constexpr unsigned kControlBits = ~0x3fu; // the low six bits are sticky exception flags
    const unsigned before = _mm_getcsr() & kControlBits;
    EXPECT_NE (HalveSmallest(), 0.0f); // denormal result without flushing
    {
        FlushDenormals flush;
        EXPECT_EQ (HalveSmallest(), 0.0f);
    }
    EXPECT_EQ (_mm_getcsr() & kControlBits, before);
    EXPECT_NE (HalveSmallest(), 0.0f);
}
#endif

} // namespace
} // namespace olv
