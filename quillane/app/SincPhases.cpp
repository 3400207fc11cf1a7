#include "quillane/app/SincPhases.h"

#include <algorithm>
#include <cmath>

namespace olv
{
namespace
{
// A position this close to a phase is on it: far below what a float output can show.
constexpr double kOnPhase = 1e-12;
// How close rate * q must come to a whole a for the rate to be a/q: sample
// rates are whole numbers, so a true a/q is off only by the double's rounding.
constexpr double kWhole = 1e-9;

int64_t floorDiv (int64_t m, int64_t q)
{
    return m >= 0 ? m / q : -((-m + q - 1) / q);
}
} // namespace

void SincPhases::makeCoefficients (const Shape& shape, double f, float* out)
{
    const double tableStep = 512.0 / shape.stretch; // table entries per input frame
    const double centre = (double) (shape.halfWidth + 1) * 512.0;
    const int taps = 2 * shape.wing;
    for (int t = 0; t < taps; ++t)
    {
        const double d = (double) (t - shape.wing + 1) - f;
        const double phase = centre + d * tableStep;
        const int i = (int) phase;
        const float w = (float) (phase - i);
        out[t] = shape.table[i] * (1.0f - w) + shape.table[i + 1] * w;
    }
}

bool SincPhases::findPeriod (double rate)
{
    for (int q = 1; q <= kMaxPhases; ++q)
    {
        const double a = std::round (rate * q);
        if (std::abs (rate * q - a) <= kWhole)
        {
            step = (int64_t) a;
            phases = q;
            stepFrames = floorDiv (step, phases);
            stepPhases = (int) (step - stepFrames * phases);
            return true;
        }
    }
    return false;
}

bool SincPhases::start (const Shape& shape, double position, double rate)
{
    if (rate != rateFound || ! std::isfinite (position))
    {
        rateFound = rate;
        rateHasPeriod = std::isfinite (position) && findPeriod (rate);
        built = false;
    }
    if (! rateHasPeriod || (int64_t) phases * 2 * shape.wing > kMaxFloats)
        return false;

    const bool sameShape =
        built && shape.table == builtTable && shape.wing == builtWing && shape.stretch == builtStretch;
    if (sameShape && position == lastPosition)
        return true;

    // A position from elsewhere (a start, a loop, a rate that changed over the
    // last block): its phase, and the fraction its phase 0 stands for.
    int64_t whole = (int64_t) std::floor (position);
    const double f = position - (double) whole;
    const double width = 1.0 / (double) phases;
    int k = std::min (phases - 1, std::max (0, (int) std::floor (f * phases)));
    double rest = std::max (0.0, f - (double) k / (double) phases);
    if (rest > width - kOnPhase)
    {
        rest = 0.0;
        if (++k == phases)
        {
            k = 0;
            ++whole;
        }
    }
    if (rest < kOnPhase)
        rest = 0.0;
    if (! sameShape || std::abs (rest - offset) > kOnPhase)
        build (shape, rest);
    frameNow = whole;
    phaseNow = k;
    lastPosition = position;
    return true;
}

void SincPhases::build (const Shape& shape, double newOffset)
{
    offset = newOffset;
    stride = 2 * shape.wing;
    sets.resize ((size_t) phases * (size_t) stride);
    for (int k = 0; k < phases; ++k)
        makeCoefficients (shape, offset + (double) k / (double) phases, sets.data() + (size_t) k * (size_t) stride);
    builtTable = shape.table;
    builtWing = shape.wing;
    builtStretch = shape.stretch;
    built = true;
}

void SincPhases::advance()
{
    // The step as whole frames and phases: no division per frame.
    frameNow += stepFrames;
    phaseNow += stepPhases;
    if (phaseNow >= phases)
    {
        phaseNow -= phases;
        ++frameNow;
    }
}

int64_t SincPhases::frameAfter (int64_t count) const
{
    return frameNow + floorDiv (phaseNow + count * step, phases);
}

double SincPhases::settle()
{
    lastPosition = position();
    return lastPosition;
}
} // namespace olv
