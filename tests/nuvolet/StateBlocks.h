#pragma once

// Walking the chunks of a state block in tests: a u32 length, then its bytes.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace olv
{
struct StateChunk
{
    size_t offset; // of the chunk's bytes, after its length word
    uint32_t length;

    size_t end() const { return offset + length; }
};

// The chunks of a block, up to the first whose length runs past its end.
inline std::vector<StateChunk> ChunksOf (const juce::MemoryBlock& block)
{
    std::vector<StateChunk> chunks;
    const auto* data = static_cast<const uint8_t*> (block.getData());
    size_t at = 0;
    while (at + 4 <= block.getSize())
    {
        uint32_t length;
        std::memcpy (&length, data + at, 4);
        at += 4;
        if (length > block.getSize() - at)
            break;
        chunks.push_back ({ at, length });
        at += length;
    }
    return chunks;
}
} // namespace olv
