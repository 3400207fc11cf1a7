#pragma once

#include "framework/myMemoryBlock.h"

#include <cstdint>

namespace olv
{
// The preset selector's reading (the preset last recalled) and whether the
// preset strip names it, kept in a state as one chunk after the product's own
// chunks: a reader that knows none stops before it, and a state written before
// it has none, which leaves the reading as it is. Without it a host that sets
// every saved parameter again after the state would recall the saved preset
// anew and glide over the restored values.
struct PresetReading
{
    float value = 0.0f;
    bool shown = false;
};

namespace PresetReadingChunk
{
void append (myMemoryBlock& writer, const PresetReading& reading);
// True and the reading for a chunk that append wrote, false for any other chunk.
bool read (const uint8_t* chunk, uint32_t length, PresetReading& reading);
} // namespace PresetReadingChunk
} // namespace olv
