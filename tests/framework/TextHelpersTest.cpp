#include "framework/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// A 24-byte program name field: at most 23 bytes of text, never half a character.
TEST(TextHelpers, CopyUtf8FieldCutsAtAWholeCharacter)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"", ""},
        {"Short", "Short"},
        {"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},         // exactly 23 bytes
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw"},      // plain cut
        {"abcdefghijklmnopqrstuv\xc3\xa9", "abcdefghijklmnopqrstuv"},   // 2-byte char across the end
        {"abcdefghijklmnopqrstu\xc3\xa9", "abcdefghijklmnopqrstu\xc3\xa9"}, // 2-byte char ends at 23
        {"abcdefghijklmnopqrstu\xe2\x82\xac", "abcdefghijklmnopqrstu"}, // 3-byte char across the end
        {"abcdefghijklmnopqrst\xf0\x9f\x8e\xb5z", "abcdefghijklmnopqrst"}, // 4-byte char across the end
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases)
    {
        char field[24];
        std::memset (field, 'x', sizeof (field));
        CopyUtf8Field (field, sizeof (field), c.text);
        EXPECT_EQ (std::string (field), std::string (c.expected)) << c.text;
        for (size_t i = std::strlen (c.expected); i < sizeof (field); ++i)
            EXPECT_EQ (field[i], 0) << "byte " << i << " of " << c.text;
    }
}

TEST(TextHelpers, CopyUtf8FieldHandlesDegenerateArguments)
{
    char field[4];
    std::memset (field, 'x', sizeof (field));
    CopyUtf8Field (field, sizeof (field), nullptr);
    for (char b : field)
        EXPECT_EQ (b, 0);

    std::memset (field, 'x', sizeof (field));
    CopyUtf8Field (field, 0, "abc"); // no room at all: untouched
    EXPECT_EQ (field[0], 'x');
    CopyUtf8Field (nullptr, 8, "abc"); // must not crash

    CopyUtf8Field (field, 1, "abc"); // room for the terminator only
    EXPECT_EQ (field[0], 0);
    EXPECT_EQ (field[1], 'x');
}

} // namespace
