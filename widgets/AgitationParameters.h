#pragma once

#include "framework/MyEffect.h"

#include <algorithm>
#include <array>

namespace olv
{
// A product's depth and speed parameters of its four agitation generators; the
// panels' knobs and labels stand for the generator the effect has selected.
struct AgitationParameters
{
    std::array<int, 4> depth, speed;

    int depthOf (const MyEffect& effect) const { return depth[selected (effect)]; }
    int speedOf (const MyEffect& effect) const { return speed[selected (effect)]; }

    // Whether index is the depth (speed) of one of the four.
    bool isDepth (long index) const { return std::find (depth.begin(), depth.end(), index) != depth.end(); }
    bool isSpeed (long index) const { return std::find (speed.begin(), speed.end(), index) != speed.end(); }

private:
    static size_t selected (const MyEffect& effect)
    {
        return (size_t) juce::jlimit (0, 3, effect.getSelectedAgitation());
    }
};
} // namespace olv
