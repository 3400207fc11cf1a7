/*
 * Packs a preset reading into one tagged chunk, the float's bits as its word and the flag as one
 * extra byte, and unpacks it into the caller's reading only after every check has passed.
 */
#include "framework/PresetReadingChunk.h"
#include "framework/TaggedChunk.h"

#include <cstring>

namespace olv
{
namespace PresetReadingChunk
{
namespace
{
// The value's bits in the tagged chunk's word, then the shown flag.
constexpr TaggedChunk::Tag kTag = { 'O', 'l', 'P', 'r' };
} // namespace

void append (myMemoryBlock& writer, const PresetReading& reading)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &reading.value, sizeof (bits));
    const uint8_t shown = reading.shown ? 1 : 0;
    TaggedChunk::append (writer, kTag, bits, &shown, 1);
}

bool read (const uint8_t* chunk, uint32_t length, PresetReading& reading)
{
    uint32_t bits = 0;
    if (! TaggedChunk::read (chunk, length, kTag, 1, bits) || chunk[TaggedChunk::kWordEnd] > 1)
        return false;
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (! (value >= 0.0f && value <= 1.0f))
        return false;
    reading.value = value;
    reading.shown = chunk[TaggedChunk::kWordEnd] != 0;
    return true;
}
} // namespace PresetReadingChunk
} // namespace olv
