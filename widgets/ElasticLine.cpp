/*
 * Draws the band over its shadow and computes the share of a drag's glide; neither function keeps
 * state.
 */
#include "widgets/ElasticLine.h"

#include <cmath>

namespace olv
{
void ElasticLine::draw (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    const juce::Point<float> shadow (1.0f, 1.0f);
    g.setColour (juce::Colours::black);
    g.drawLine ({ from + shadow, to + shadow }, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawLine ({ from, to }, 1.0f);
}

float ElasticLine::factor (float distance, float scale, juce::uint32 elapsedMs)
{
    // The max holds k at 1 or below: distance 0 gives k = 1, so 1 ms covers everything.
    const float k = scale / std::max (150.0f * distance, scale);
    return std::min (1.0f, 1.0f - std::pow (1.0f - k, (float) elapsedMs));
}
} // namespace olv
