#include "nuvolet/engine/Grain.h"

#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"

#include <cmath>

namespace olv
{
namespace
{
uint64_t TruncateToSamples (double samples)
{
    // Negative and NaN lengths are an empty grain, not an endless one.
    if (! (samples > 0.0))
        return 0;
    if (samples >= 1.8e19)
        return UINT64_MAX;
    return static_cast<uint64_t> (samples);
}
} // namespace

void Grain::setDuration (double samples)
{
    duration = TruncateToSamples (samples);
}

void Grain::setFade (uint64_t n)
{
    fade = n;
    fadeIncrement = fadeIncrementFor (n);
}

void Grain::setProportionalFade (float p)
{
    const float product = static_cast<float> (duration) * p;
    setFade (TruncateToSamples (static_cast<double> (product) * 0.5));
}

void Grain::getXYPosition (float* outX, float* outY) const
{
    if (outX != nullptr)
        *outX = x;
    if (outY != nullptr)
        *outY = y;
}

void Grain::setRandomPosition (float r)
{
    positionSpread = 2.0f * Clip (0.0f, 1.0f, r);
    randomizePosition();
}

void Grain::randomizePosition()
{
    // The displacement is a product of two centred draws: within a quarter of
    // the spread, most often near 0.
    const float dx = RandC() * positionSpread;
    x = Clip (0.0f, 1.0f, x + dx * RandC());
    const float dy = RandC() * positionSpread;
    y = Clip (0.0f, 1.0f, y + dy * RandC());
}

void Grain::start (uint64_t now)
{
    stop.store (false, std::memory_order_relaxed);
    envelope = 0.0f;
    releaseTime = releaseTimeFor (now, duration, fade);
    state = kStart;
}

void Grain::incrementCorrection (float inc)
{
    if (inc > fadeIncrement)
        fadeIncrement = inc;
}
} // namespace olv
