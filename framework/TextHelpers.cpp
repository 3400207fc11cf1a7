#include "framework/TextHelpers.h"

#include <cstdint>
#include <cstring>

namespace olv
{
void CopyUtf8Field (char* field, size_t size, const char* utf8)
{
    if (field == nullptr || size == 0)
        return;
    std::memset (field, 0, size);
    if (utf8 == nullptr)
        return;
    size_t length = std::strlen (utf8);
    if (length > size - 1)
    {
        // Never split a character: back up over continuation bytes.
        length = size - 1;
        while (length > 0 && ((uint8_t) utf8[length] & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (field, utf8, length);
}

size_t Utf8SequenceLength (const char* text, size_t available)
{
    const auto* b = reinterpret_cast<const uint8_t*> (text);
    if (available == 0)
        return 0;
    if (b[0] < 0x80)
        return 1;

    // The lead byte fixes the length and the range of the second byte: that
    // range is what rules out overlong forms, surrogates and code points above
    // U+10FFFF.
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (b[0] >= 0xC2 && b[0] <= 0xDF)
        length = 2;
    else if (b[0] >= 0xE0 && b[0] <= 0xEF)
    {
        length = 3;
        if (b[0] == 0xE0)
            low = 0xA0;
        else if (b[0] == 0xED)
            high = 0x9F;
    }
    else if (b[0] >= 0xF0 && b[0] <= 0xF4)
    {
        length = 4;
        if (b[0] == 0xF0)
            low = 0x90;
        else if (b[0] == 0xF4)
            high = 0x8F;
    }
    else
        return 0;

    if (available < length || b[1] < low || b[1] > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if ((b[k] & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsStrictUtf8 (const char* text, size_t length)
{
    constexpr uint64_t highBits = 0x8080808080808080ull, ones = 0x0101010101010101ull;
    for (size_t at = 0; at < length && text[at] != 0;)
    {
        // Eight ASCII bytes at a time, when none of them is a NUL.
        if (length - at >= 8)
        {
            uint64_t word = 0;
            std::memcpy (&word, text + at, 8);
            if ((word & highBits) == 0 && ((word - ones) & ~word & highBits) == 0)
            {
                at += 8;
                continue;
            }
        }
        const size_t n = Utf8SequenceLength (text + at, length - at);
        if (n == 0)
            return false;
        at += n;
    }
    return true;
}

size_t RepairUtf8Field (char* field, size_t size)
{
    if (field == nullptr || size == 0)
        return 0;
    const size_t stored = strnlen (field, size - 1);

    // Whole characters move down over the bytes dropped before them.
    size_t kept = 0;
    for (size_t at = 0; at < stored;)
    {
        const size_t n = Utf8SequenceLength (field + at, stored - at);
        if (n == 0)
        {
            ++at;
            continue;
        }
        std::memmove (field + kept, field + at, n);
        kept += n;
        at += n;
    }
    std::memset (field + kept, 0, size - kept);
    return kept;
}
} // namespace olv
