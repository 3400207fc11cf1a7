#include "framework/PresetReadingChunk.h"
#include "framework/StateByteOrder.h"

#include <cmath>
#include <cstring>

namespace olv
{
namespace PresetReadingChunk
{
namespace
{
// A tag, the value's bits most significant byte first, and the shown flag.
constexpr char kTag[4] = { 'O', 'l', 'P', 'r' };
constexpr size_t kSize = 9;
} // namespace

void append (myMemoryBlock& writer, const PresetReading& reading)
{
    uint8_t bytes[kSize] {};
    std::memcpy (bytes, kTag, sizeof (kTag));
    uint32_t bits = 0;
    std::memcpy (&bits, &reading.value, sizeof (bits));
    StateByteOrder::putBig32 (bytes + 4, bits);
    bytes[8] = reading.shown ? 1 : 0;
    writer.appendBlock (bytes, (long) kSize);
}

bool read (const uint8_t* chunk, uint32_t length, PresetReading& reading)
{
    if (chunk == nullptr || length != kSize || std::memcmp (chunk, kTag, sizeof (kTag)) != 0 || chunk[8] > 1)
        return false;
    const uint32_t bits = StateByteOrder::getBig32 (chunk + 4);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    if (! (value >= 0.0f && value <= 1.0f))
        return false;
    reading.value = value;
    reading.shown = chunk[8] != 0;
    return true;
}
} // namespace PresetReadingChunk
} // namespace olv
