/*
 * Caps the tail by sample count: at 48000 Hz 2147483646 samples give about 44739 s.
 */
#include "framework/TailLength.h"

#include <algorithm>
#include <cmath>

namespace olv
{
double TailLength::secondsAt (double sampleRate)
{
    const double rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : kHighestRate;
    return std::min (kSeconds, kMaxSamples / rate);
}
} // namespace olv
