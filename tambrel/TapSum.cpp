#include "tambrel/TapSumBody.h"

namespace olv
{
void SumTapsBaseline (const TapSum& t)
{
    tapsum::SumTapsBody (t);
}
} // namespace olv
