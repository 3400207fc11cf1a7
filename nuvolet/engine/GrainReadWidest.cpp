// Compiled for x86-64-v4 with no multiply-add fused: the same float operations
// as the baseline copy, sixteen lanes at a time where the reads are
// consecutive. Only ReadGrainRun calls it, and only where UseWidestSimd() says
// the processor runs such code.
#include "nuvolet/engine/GrainReadBody.h"

// The build gives this unit its flags wherever the read may pick this copy.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__AVX512F__)
#error "GrainReadWidest.cpp needs -march=x86-64-v4 -ffp-contract=off"
#endif

namespace olv
{
void ReadGrainRunWidest (const GrainReadRun& run)
{
    grainread::ReadRunBody<OLV_GRAIN_GATHER != 0> (run);
}
} // namespace olv
