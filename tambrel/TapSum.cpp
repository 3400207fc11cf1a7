/*
 * Builds the baseline copy of the tap sum from the shared body.
 */
#include "tambrel/TapSumBody.h"

namespace olv
{
bool SumTapsBaseline (const TapSum& t)
{
    return tapsum::SumTapsBody (t);
}
} // namespace olv
