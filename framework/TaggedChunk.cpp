/*
 * Writes and checks small tagged chunks: append assembles one in a zeroed stack buffer and hands
 * it over as a single block, and read accepts only that layout at the exact expected size.
 */
#include "framework/TaggedChunk.h"
#include "framework/StateByteOrder.h"

#include <cstring>

namespace olv
{
namespace TaggedChunk
{
namespace
{
constexpr size_t kMaxExtra = 8;
}

void append (myMemoryBlock& writer, const Tag& tag, uint32_t word, const uint8_t* extra, size_t extraSize)
{
    uint8_t bytes[kWordEnd + kMaxExtra] {};
    if (extraSize > kMaxExtra)
        extraSize = kMaxExtra;
    std::memcpy (bytes, tag, sizeof (Tag));
    StateByteOrder::putBig32 (bytes + 4, word);
    if (extra != nullptr && extraSize > 0)
        std::memcpy (bytes + kWordEnd, extra, extraSize);
    writer.appendBlock (bytes, (long) (kWordEnd + extraSize));
}

bool read (const uint8_t* chunk, uint32_t length, const Tag& tag, size_t extraSize, uint32_t& word)
{
    // The length test comes before the tag compare, so a short chunk is never read past its end;
    // word stays untouched on false.
    if (chunk == nullptr || length != kWordEnd + extraSize || std::memcmp (chunk, tag, sizeof (Tag)) != 0)
        return false;
    word = StateByteOrder::getBig32 (chunk + 4);
    return true;
}
} // namespace TaggedChunk
} // namespace olv
