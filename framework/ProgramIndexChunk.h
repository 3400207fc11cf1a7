#pragma once

#include "framework/myMemoryBlock.h"

#include <cstdint>

namespace olv
{
// Which program plays, kept in a bank state as one chunk after the preset
// reading's: a host that restores the state alone reopens the program that
// played. A reader that knows none stops before it, and a state written before
// it has none, which leaves the program as the reader finds it.
namespace ProgramIndexChunk
{
void append (myMemoryBlock& writer, int program);
// True and the index for a chunk that append wrote with an index below
// numPrograms, false for any other chunk.
bool read (const uint8_t* chunk, uint32_t length, int numPrograms, int& program);
} // namespace ProgramIndexChunk
} // namespace olv
