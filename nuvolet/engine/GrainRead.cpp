/*
 * Hands each grain read run to one of three builds of the reading loop, chosen at run time by
 * processor support.
 */
#include "nuvolet/engine/GrainReadBody.h"

#include "framework/WideSimd.h"

namespace olv
{
namespace
{
OLV_WIDE_COPY_EXACT void ReadRunWide (const GrainReadRun& run)
{
    // Whether this copy uses gathers is fixed at build time; the baseline always passes false.
    grainread::ReadRunBody<OLV_GRAIN_GATHER != 0> (run);
}

OLV_BASELINE_COPY void ReadRunBaseline (const GrainReadRun& run)
{
    grainread::ReadRunBody<false> (run);
}
} // namespace

void ReadGrainRun (const GrainReadRun& run)
{
    if (UseWidestSimd())
        ReadGrainRunWidest (run);
    else if (UseWideSimdExact())
        ReadRunWide (run);
    else
        ReadRunBaseline (run);
}
} // namespace olv
