#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace olv
{
// Cursor over a state block: chunks of a u32 length (host order) and that many
// bytes. The reader knows the block's total size and never reads past its end.
class myMemoryBlock
{
public:
    myMemoryBlock() = default;

    // Appends the 4-byte length and then the bytes to destination. A length
    // outside 0..UINT32_MAX or a missing destination appends nothing.
    void appendBlock (const void* data, long length);

    // Starts reading at data, a block of totalSize bytes; skip bytes are stepped
    // over before the first length word (every reader passes 0).
    void setDataBlock (const void* data, long skip, size_t totalSize);

    // The bytes of the next chunk, its length in getLastLength(); null when the
    // length word or the chunk runs past the end, and from then on (length 0).
    const uint8_t* getNextBlock();

    uint32_t getLastLength() const { return lastLength; }
    // Bytes after the last chunk read (after the skip before the first read).
    size_t getBytesLeft() const;

    juce::MemoryBlock* destination = nullptr;

private:
    const uint8_t* cursor = nullptr;
    const uint8_t* end = nullptr;
    uint32_t lastLength = 0;
};
} // namespace olv
