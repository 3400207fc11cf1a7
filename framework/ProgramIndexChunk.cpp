#include "framework/ProgramIndexChunk.h"
#include "framework/StateByteOrder.h"

#include <cstring>

namespace olv
{
namespace ProgramIndexChunk
{
namespace
{
// A tag and the index, most significant byte first.
constexpr char kTag[4] = { 'O', 'l', 'P', 'g' };
constexpr size_t kSize = 8;
} // namespace

void append (myMemoryBlock& writer, int program)
{
    uint8_t bytes[kSize] {};
    std::memcpy (bytes, kTag, sizeof (kTag));
    StateByteOrder::putBig32 (bytes + 4, (uint32_t) program);
    writer.appendBlock (bytes, (long) kSize);
}

bool read (const uint8_t* chunk, uint32_t length, int numPrograms, int& program)
{
    if (chunk == nullptr || length != kSize || std::memcmp (chunk, kTag, sizeof (kTag)) != 0)
        return false;
    const uint32_t index = StateByteOrder::getBig32 (chunk + 4);
    if (index >= (uint32_t) numPrograms)
        return false;
    program = (int) index;
    return true;
}
} // namespace ProgramIndexChunk
} // namespace olv
