#pragma once

#include "framework/myMemoryBlock.h"

#include <cstddef>
#include <cstdint>

namespace olv
{
// A small chunk of its own in a state, after the records: a four-byte tag, a
// 32-bit word most significant byte first, then a few bytes of its own. A
// reader that knows the tag checks it and the whole length before it trusts a
// byte; one that does not stops before the chunk.
namespace TaggedChunk
{
using Tag = char[4];
constexpr size_t kWordEnd = 8; // the tag and the word

// Appends tag, word and the extra bytes (none for null).
void append (myMemoryBlock& writer, const Tag& tag, uint32_t word, const uint8_t* extra = nullptr,
             size_t extraSize = 0);
// The word, and extra at chunk + kWordEnd, of a chunk of exactly
// kWordEnd + extraSize bytes with this tag; false for any other.
bool read (const uint8_t* chunk, uint32_t length, const Tag& tag, size_t extraSize, uint32_t& word);
} // namespace TaggedChunk
} // namespace olv
