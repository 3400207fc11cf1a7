/*
 * Turns the short messages of each audio block into queue entries stamped with a running sample
 * count, so the consumer can still tell when each one came.
 */
#include "framework/MidiEventQueue.h"

namespace olv
{
MidiEventQueue::MidiEventQueue() = default;

void MidiEventQueue::reset (double sampleRate)
{
    if (sampleRate > 0.0)
        rate.store (sampleRate, std::memory_order_relaxed);
}

void MidiEventQueue::addBlock (const juce::MidiBuffer& midi, int numSamples)
{
    const int64_t blockStart = sampleTime.load (std::memory_order_relaxed);

    // The metadata view reads the buffer in place; building MidiMessages could allocate.
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1 || metadata.numBytes > 3 || metadata.data == nullptr)
            continue;

        // The scope ends its write when it leaves this iteration, after the fields below are
        // filled, so the consumer never sees a half-written event.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            continue;
        }

        auto& event = events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        // A block starting at 1000 with an event at position 20 gives 1020.
        event.time = blockStart + juce::jmax (0, metadata.samplePosition);
        event.size = (uint8_t) metadata.numBytes;
        for (int k = 0; k < 3; ++k)
            event.data[k] = k < metadata.numBytes ? metadata.data[k] : 0;
    }

    sampleTime.store (blockStart + juce::jmax (0, numSamples), std::memory_order_relaxed);
}
} // namespace olv
