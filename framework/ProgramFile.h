#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace olv
{
// The program file: the product's program ID and the block size N (both u32,
// host order), then the N bytes of the current-program state block.
class ProgramFile
{
public:
    // A size word at or above this was written big-endian.
    static constexpr uint32_t bigEndianSizeThreshold = 104857601u;

    // Writes ID, N and the block in order; false when the stream reports a failure.
    static bool write (juce::OutputStream& out, uint32_t programId, const juce::MemoryBlock& block);

    // Reads one program file from the stream's position. False, with block
    // untouched, when the header is short or the size runs past the stream's end.
    static bool read (juce::InputStream& in, uint32_t& programId, juce::MemoryBlock& block);
};
} // namespace olv
