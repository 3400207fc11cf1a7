#pragma once

#include <cstddef>

namespace olv
{
// Copies UTF-8 text into a fixed field of size bytes: cut before a character
// that would not fit whole, NUL-terminated, zero-filled after the terminator.
// A null text leaves the field all zeros.
void CopyUtf8Field (char* field, size_t size, const char* utf8);

// Makes a field read from outside usable as text: cut to its longest valid UTF-8
// prefix that leaves room for the terminator, zero-filled after it. Returns the
// length kept.
size_t RepairUtf8Field (char* field, size_t size);
} // namespace olv
