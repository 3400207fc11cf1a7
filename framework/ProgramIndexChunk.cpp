#include "framework/ProgramIndexChunk.h"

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
    const auto index = (uint32_t) program;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (uint8_t) (index >> (24 - 8 * i));
    writer.appendBlock (bytes, (long) kSize);
}

bool read (const uint8_t* chunk, uint32_t length, int numPrograms, int& program)
{
    if (chunk == nullptr || length != kSize || std::memcmp (chunk, kTag, sizeof (kTag)) != 0)
        return false;
    uint32_t index = 0;
    for (int i = 0; i < 4; ++i)
        index = (index << 8) | chunk[4 + i];
    if (index >= (uint32_t) numPrograms)
        return false;
    program = (int) index;
    return true;
}
} // namespace ProgramIndexChunk
} // namespace olv
