#pragma once

#include <cstddef>

namespace olv
{
// Copies UTF-8 text into a fixed field of size bytes: cut before a character
// that would not fit whole, NUL-terminated, zero-filled after the terminator.
// A null text leaves the field all zeros.
void CopyUtf8Field (char* field, size_t size, const char* utf8);

// Strict UTF-8 (RFC 3629): the length of the character that begins text, 1 to
// 4, or 0 when no valid character begins there within available bytes.
// Overlong forms, encoded surrogates (U+D800..U+DFFF) and code points above
// U+10FFFF are not valid, unlike for juce::CharPointer_UTF8::isValidString.
size_t Utf8SequenceLength (const char* text, size_t available);

// True when the length bytes, up to the first NUL among them, are strict UTF-8.
bool IsStrictUtf8 (const char* text, size_t length);

// Makes a field read from outside usable as text: the bytes before its first
// NUL (at most size - 1 of them), with every byte that begins no valid
// character dropped and the characters after it kept, NUL-terminated and
// zero-filled. Returns the length kept.
size_t RepairUtf8Field (char* field, size_t size);
} // namespace olv
