#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The rubber band of the kit's elastic drags (sliders, pads, the elastic overlay,
// the space view) and the law by which the dragged point follows the pointer.
namespace ElasticLine
{
// A 1-pixel line drawn twice: black moved by (+1, +1) as a shadow, then white at
// the exact ends, so it shows on any background.
void draw (juce::Graphics&, juce::Point<float> from, juce::Point<float> to);

// Share of the remaining distance covered after elapsedMs milliseconds, with the
// pointer distance pixels away: k = scale / max(150 × distance, scale), then
// min(1, 1 − (1 − k)^elapsedMs). Near the pointer the share grows, so the glide
// keeps a nearly steady pace and then settles.
float factor (float distance, float scale, juce::uint32 elapsedMs);
} // namespace ElasticLine
} // namespace olv
