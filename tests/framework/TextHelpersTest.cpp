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

// Bytes that begin no character of strict UTF-8 are dropped; the text on
// either side of them is kept.
TEST (TextHelpers, RepairUtf8FieldDropsWhatIsNotStrictUtf8AndKeepsTheRest)
{
    struct Case
    {
        const char* what;
        std::string stored; // up to 24 bytes, not necessarily terminated
        std::string kept;
    };
    const Case cases[] = {
        { "plain", "plain", "plain" },
        { "two-byte character", "ok\xC3\xA9!", "ok\xC3\xA9!" },
        { "four-byte character", "\xF0\x9F\x8E\xB5z", "\xF0\x9F\x8E\xB5z" },
        { "highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        { "a byte no UTF-8 has",
          "ab\xFF"
          "cd",
          "abcd" },
        { "a character cut off at the end", "abc\xC3", "abc" },
        { "a lone continuation byte",
          "\x80"
          "abc",
          "abc" },
        { "no terminator: the last byte makes room", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw" },
        { "overlong slash",
          "a\xC0\xAF"
          "b",
          "ab" },
        { "overlong three bytes",
          "a\xE0\x80\xAF"
          "b",
          "ab" },
        { "overlong four bytes",
          "a\xF0\x80\x80\xAF"
          "b",
          "ab" },
        { "encoded surrogate",
          "a\xED\xA0\x80"
          "b",
          "ab" },
        { "above U+10FFFF",
          "a\xF4\x90\x80\x80"
          "b",
          "ab" },
        { "a code point of 24 bits",
          "a\xF0\x83\xAC\x97"
          "bc",
          "abc" },
        { "lead byte before ASCII",
          "\xF0"
          "ABCDEFGHIJKLMNOPQRSTUV",
          "ABCDEFGHIJKLMNOPQRSTUV" },
        { "the bytes after the NUL are not text", std::string ("ab\0cd", 5), "ab" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        char field[24];
        std::memset (field, 'x', sizeof (field));
        std::memcpy (field, c.stored.data(), std::min (sizeof (field), c.stored.size()));
        if (c.stored.size() < sizeof (field))
            field[c.stored.size()] = 0;
        EXPECT_EQ (RepairUtf8Field (field, sizeof (field)), c.kept.size());
        EXPECT_EQ (std::string (field), c.kept);
        for (size_t b = c.kept.size(); b < sizeof (field); ++b)
            EXPECT_EQ (field[b], 0) << "byte " << b;
        EXPECT_TRUE (IsStrictUtf8 (field, sizeof (field)));
        // Strict exactly when nothing before the NUL was dropped.
        if (c.stored.size() < sizeof (field))
        {
            EXPECT_EQ (IsStrictUtf8 (c.stored.data(), c.stored.size()),
                       c.kept == c.stored.substr (0, c.stored.find ('\0')));
        }
    }
    EXPECT_EQ (RepairUtf8Field (nullptr, 8), 0u);
}

// Long ASCII runs are checked a word at a time: a bad byte is found, and a
// NUL ends the text, wherever either lies in the run.
TEST (TextHelpers, StrictUtf8FindsABadByteAnywhereInALongRun)
{
    for (size_t at = 0; at < 24; ++at)
        for (const char bad : { '\x80', '\xC3', '\xFF' })
        {
            std::string text (24, 'a');
            text[at] = bad;
            EXPECT_FALSE (IsStrictUtf8 (text.data(), text.size())) << at << " " << (int) (uint8_t) bad;
            text[at] = 0;
            text[std::min (at + 1, text.size() - 1)] = bad;
            EXPECT_EQ (IsStrictUtf8 (text.data(), text.size()), at + 1 < text.size()) << at;
        }
    const std::string valid = "abcdefgh\xC3\xA9ijklmnop\xE2\x82\xACqrstuvwx";
    EXPECT_TRUE (IsStrictUtf8 (valid.data(), valid.size()));
    ASSERT_EQ (valid.size(), 29u);
    EXPECT_FALSE (IsStrictUtf8 (valid.data(), 19)); // cut inside the euro sign
}

} // namespace
} // namespace olv
