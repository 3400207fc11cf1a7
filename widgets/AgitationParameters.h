#pragma once

#include "framework/MyEffect.h"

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

private:
    static size_t selected (const MyEffect& effect)
    {
        return (size_t) juce::jlimit (0, 3, effect.getSelectedAgitation());
    }
};
} // namespace olv
