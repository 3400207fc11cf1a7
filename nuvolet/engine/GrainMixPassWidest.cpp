// Compiled for x86-64-v4 with its multiply-adds fused: two vectors of sixteen
// samples at a time. Only the mixer calls it, and only where UseWidestSimd()
// says the processor runs such code.
#define OLV_MIX_LANES 16
#define OLV_MIX_CHUNKS 2
#include "nuvolet/engine/GrainMixPassBody.h"

// The build gives this unit its flags wherever the mixer may pick this copy.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__AVX512F__)
#error "GrainMixPassWidest.cpp needs -march=x86-64-v4"
#endif

namespace olv
{
void MixPassWidest (const GrainMixPass& pass)
{
    mixpass::MixPassBody (pass);
}
} // namespace olv
