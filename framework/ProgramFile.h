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
    // No product writes a block above about 140 KB (Nuvolet's, with its 32
    // layouts). A larger stated size is refused before anything is allocated:
    // the size word comes from a file that may be anything.
    static constexpr uint64_t maxBlockSize = 160 * 1024;

    // Writes ID, N and the block in order; false when the stream reports a failure.
    static bool write (juce::OutputStream& out, uint32_t programId, const juce::MemoryBlock& block);

    // Reads one program file from the stream's position. False, with block
    // untouched, when the header is short, the size runs past the stream's end
    // or exceeds maxBlockSize.
    static bool read (juce::InputStream& in, uint32_t& programId, juce::MemoryBlock& block);
};
} // namespace olv
