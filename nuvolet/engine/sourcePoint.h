#pragma once

#include <cstddef>
#include <type_traits>

namespace olv
{
// One sound point handed to the panner and published by the grain manager for the
// space view. Coordinates are those of the listening square: every axis 0 to 1,
// x left to right, y back to front, z the height (0.5 the middle).
struct sourcePoint
{
    float x;
    float y;
    float z;
    float amplitude;
    // Non-zero: the point is silent (muted by density); the panner gives it no gain.
    float mute;
    // Fade proportion in force when the grain was drawn; the space view draws the
    // grain's outline from it.
    float shape;
};

static_assert (sizeof (sourcePoint) == 24, "sourcePoint is six packed floats");
static_assert (offsetof (sourcePoint, x) == 0 && offsetof (sourcePoint, y) == 4 && offsetof (sourcePoint, z) == 8 &&
                   offsetof (sourcePoint, amplitude) == 12 && offsetof (sourcePoint, mute) == 16 &&
                   offsetof (sourcePoint, shape) == 20,
               "sourcePoint field offsets");
static_assert (std::is_trivially_copyable<sourcePoint>::value, "sourcePoint is a plain record");
} // namespace olv
