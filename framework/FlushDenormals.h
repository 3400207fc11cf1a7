#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace olv
{
// Flushes denormals to zero for the lifetime of the object, on threads JUCE's
// ScopedNoDenormals does not cover and in loops where decaying signals would
// otherwise crawl through denormal arithmetic. Does nothing off x86.
class FlushDenormals
{
public:
#if defined(__SSE__) || defined(__x86_64__)
    FlushDenormals()
        : saved (_mm_getcsr())
    {
        _mm_setcsr (saved | 0x8040u);
    } // FTZ | DAZ
    ~FlushDenormals()
    {
        _mm_setcsr (saved);
    }
#else
    FlushDenormals() = default;
#endif
    FlushDenormals (const FlushDenormals&) = delete;
    FlushDenormals& operator= (const FlushDenormals&) = delete;

#if defined(__SSE__) || defined(__x86_64__)
private:
    unsigned saved;
#endif
};
} // namespace olv
