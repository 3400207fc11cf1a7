/*
 * Writes and reads a run of length-prefixed chunks. Reading starts with setDataBlock and goes on
 * through getNextBlock: cursor stays on the chunk last returned, and lastLength says how far to
 * step to the next length word. appendBlock overwrites lastLength as well, so one object must not
 * append between reads.
 */
#include "framework/myMemoryBlock.h"

#include <cstring>
#include <limits>

namespace olv
{
void myMemoryBlock::appendBlock (const void* data, long length)
{
    if (destination == nullptr || length < 0 || (unsigned long) length > std::numeric_limits<uint32_t>::max())
        return;
    if (data == nullptr && length > 0)
        return;

    lastLength = (uint32_t) length;
    destination->append (&lastLength, sizeof (lastLength));
    if (length > 0)
        destination->append (data, (size_t) length);
}

void myMemoryBlock::setDataBlock (const void* data, long skip, size_t totalSize)
{
    cursor = static_cast<const uint8_t*> (data);
    end = cursor == nullptr ? nullptr : cursor + totalSize;

    if (cursor == nullptr || skip < 0 || (size_t) skip > totalSize)
    {
        cursor = end = nullptr;
        lastLength = 0;
        return;
    }

    // Stored as if a chunk of skip bytes had just been read, so the first getNextBlock steps over
    // it.
    lastLength = (uint32_t) skip;
}

size_t myMemoryBlock::getBytesLeft() const
{
    return cursor == nullptr ? 0 : (size_t) (end - cursor) - lastLength;
}

const uint8_t* myMemoryBlock::getNextBlock()
{
    if (cursor == nullptr)
        return nullptr;

    // Compared as counts, never as pointers past the end.
    size_t left = (size_t) (end - cursor);
    // The first test keeps the subtraction from wrapping. With 10 bytes left and lastLength 4, 6
    // remain: the word fits and leaves 2 for its chunk.
    if ((size_t) lastLength > left || left - lastLength < sizeof (uint32_t))
    {
        cursor = end = nullptr;
        lastLength = 0;
        return nullptr;
    }

    const uint8_t* word = cursor + lastLength;
    uint32_t length;
    // Copied because the word may lie at an unaligned address.
    std::memcpy (&length, word, sizeof (length));
    left -= (size_t) lastLength + sizeof (uint32_t);

    if ((size_t) length > left)
    {
        cursor = end = nullptr;
        lastLength = 0;
        return nullptr;
    }

    cursor = word + sizeof (uint32_t);
    lastLength = length;
    return cursor;
}
} // namespace olv
