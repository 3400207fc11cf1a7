// The baseline copy: one vector of eight samples (two SSE halves) at a time,
// so that six speakers' sums fit in the sixteen registers.
#define OLV_MIX_LANES 8
#define OLV_MIX_CHUNKS 1
#include "nuvolet/engine/GrainMixPassBody.h"

namespace olv
{
void MixPassBaseline (const GrainMixPass& pass)
{
    mixpass::MixPassBody (pass);
}
} // namespace olv
