#include "framework/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace olv
{
namespace
{

// A 24-byte program name field: at most 23 bytes of text, never half a character.
TEST (TextHelpers, CopyUtf8FieldCutsAtAWholeCharacter)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "", "" },
        { "Short", "Short" },
        { "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw" }, // exactly 23 bytes
        { "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw" }, // plain cut
        { "abcdefghijklmnopqrstuv\xc3\xa9", "abcdefghijklmnopqrstuv" }, // 2-byte char across the end
        { "abcdefghijklmnopqrstu\xc3\xa9", "abcdefghijklmnopqrstu\xc3\xa9" }, // 2-byte char ends at 23
        { "abcdefghijklmnopqrstu\xe2\x82\xac", "abcdefghijklmnopqrstu" }, // 3-byte char across the end
        { "abcdefghijklmnopqrst\xf0\x9f\x8e\xb5z", "abcdefghijklmnopqrst" }, // 4-byte char across the end
        { "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
          "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9" },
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

TEST (TextHelpers, CopyUtf8FieldHandlesDegenerateArguments)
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

TEST (TextHelpers, RepairUtf8FieldKeepsTheLongestValidPrefix)
{
    struct Case
    {
        const char* stored; // up to 8 bytes, not necessarily terminated
        const char* kept;
    };
    const Case cases[] = {
        { "plain", "plain" },
        { "ok\xC3\xA9!", "ok\xC3\xA9!" },
        { "ab\xFF"
          "cd",
          "ab" }, // a byte no UTF-8 has
        { "abc\xC3", "abc" }, // a character cut off
        { "\x80"
          "abc",
          "" }, // starts with a continuation byte
        { "abcdefgh", "abcdefg" }, // no terminator: the last byte makes room
    };
    for (const auto& c : cases)
    {
        char field[8];
        std::memset (field, 'x', sizeof (field));
        std::memcpy (field, c.stored, std::min (sizeof (field), std::strlen (c.stored)));
        if (std::strlen (c.stored) < sizeof (field))
            field[std::strlen (c.stored)] = 0;
        EXPECT_EQ (RepairUtf8Field (field, sizeof (field)), std::strlen (c.kept)) << c.kept;
        EXPECT_STREQ (field, c.kept);
        for (size_t b = std::strlen (c.kept); b < sizeof (field); ++b)
            EXPECT_EQ (field[b], 0) << "byte " << b << " after " << c.kept;
    }
    EXPECT_EQ (RepairUtf8Field (nullptr, 8), 0u);
}

} // namespace
} // namespace olv
