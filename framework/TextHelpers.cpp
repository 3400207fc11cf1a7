#include "framework/TextHelpers.h"

#include <juce_core/juce_core.h>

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

size_t RepairUtf8Field (char* field, size_t size)
{
    if (field == nullptr || size == 0)
        return 0;
    size_t length = strnlen (field, size - 1);
    while (length > 0 && ! juce::CharPointer_UTF8::isValidString (field, (int) length))
        --length;
    std::memset (field + length, 0, size - length);
    return length;
}
} // namespace olv
