#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace olv
{
// Counts the output blocks that are silent in every channel once the processor's
// lead-in (its reported latency, silent by design) is over: with an input that
// never makes the effect silent, each one is a block whose output was not ready.
struct SilentBlockCount
{
    long leadIn = 0;
    long position = 0;
    int silentBlocks = 0;
    int countedBlocks = 0;

    explicit SilentBlockCount (long leadInSamples)
        : leadIn (leadInSamples)
    {
    }

    // After each block, with its output.
    void add (const juce::AudioBuffer<float>& block, int numSamples)
    {
        const long start = position;
        position += numSamples;
        if (start < leadIn)
            return;
        ++countedBlocks;
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (c), numSamples);
            if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
                return;
        }
        ++silentBlocks;
    }
};
} // namespace olv
