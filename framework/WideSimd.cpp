#include "framework/WideSimd.h"

#include <cstdlib>
#include <cstring>

namespace olv
{
namespace
{
bool SimdAsked (const char* level)
{
    const char* value = std::getenv ("OLV_SIMD");
    return value != nullptr && std::strcmp (value, level) == 0;
}

bool BaselineAsked()
{
    return SimdAsked ("baseline");
}

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11
// Called from static initialisers, which may run before the compiler's own
// processor probe: __builtin_cpu_init runs it first.
bool ProcessorRunsWide()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("x86-64-v3");
}
bool ProcessorRunsWideExact()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}
bool ProcessorRunsWidest()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("x86-64-v4");
}
#else
bool ProcessorRunsWide()
{
    return false;
}
bool ProcessorRunsWideExact()
{
    return false;
}
bool ProcessorRunsWidest()
{
    return false;
}
#endif

// At load time, so that no audio thread takes a guard on first use.
const bool gWide = ! BaselineAsked() && ProcessorRunsWide();
const bool gWideExact = ! BaselineAsked() && ProcessorRunsWideExact();
const bool gWidest = gWide && ! SimdAsked ("avx2") && ProcessorRunsWidest();
} // namespace

bool UseWideSimd()
{
    return gWide;
}

bool UseWideSimdExact()
{
    return gWideExact;
}

bool UseWidestSimd()
{
    return gWidest;
}
} // namespace olv
