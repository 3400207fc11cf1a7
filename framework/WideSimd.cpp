#include "framework/WideSimd.h"

#include <cstdlib>
#include <cstring>

namespace olv
{
namespace
{
bool BaselineAsked()
{
    const char* value = std::getenv ("OLV_SIMD");
    return value != nullptr && std::strcmp (value, "baseline") == 0;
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
#else
bool ProcessorRunsWide()
{
    return false;
}
bool ProcessorRunsWideExact()
{
    return false;
}
#endif

// At load time, so that no audio thread takes a guard on first use.
const bool gWide = ! BaselineAsked() && ProcessorRunsWide();
const bool gWideExact = ! BaselineAsked() && ProcessorRunsWideExact();
} // namespace

bool UseWideSimd()
{
    return gWide;
}

bool UseWideSimdExact()
{
    return gWideExact;
}
} // namespace olv
