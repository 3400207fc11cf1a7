/*
 * Keeps a program index as the word of a tagged chunk with no extra bytes, and hands it back only
 * when it is in range.
 */
#include "framework/ProgramIndexChunk.h"
#include "framework/TaggedChunk.h"

namespace olv
{
namespace ProgramIndexChunk
{
namespace
{
// The index in the tagged chunk's word.
constexpr TaggedChunk::Tag kTag = { 'O', 'l', 'P', 'g' };
} // namespace

void append (myMemoryBlock& writer, int program)
{
    TaggedChunk::append (writer, kTag, (uint32_t) program);
}

bool read (const uint8_t* chunk, uint32_t length, int numPrograms, int& program)
{
    uint32_t index = 0;
    // The unsigned comparison also refuses a negative index that was appended.
    if (! TaggedChunk::read (chunk, length, kTag, 0, index) || index >= (uint32_t) numPrograms)
        return false;
    program = (int) index;
    return true;
}
} // namespace ProgramIndexChunk
} // namespace olv
