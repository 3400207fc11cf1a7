// Address patterns: the bounded matcher gives JUCE's results for the patterns
// JUCE handles in reasonable time, and costs little for the ones it does not.
#include "framework/OSCPatternMatch.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

namespace olv
{
namespace
{
bool juceMatches (const juce::String& pattern, const juce::String& address)
{
    return juce::OSCAddressPattern (pattern).matches (juce::OSCAddress (address));
}
} // namespace

TEST (OSCPatternMatchTest, SameResultsAsJUCEForATableOfPatterns)
{
    const char* addresses[] = {
        "/OlvTools/isAlive",          "/OlvTools/getParameterValue", "/OlvTools/getParameterValues",
        "/OlvTools/getAllParameters", "/OlvTools/sameUUID",          "/OlvTools/isSameUUID"
    };
    const char* patterns[] = {
        "/OlvTools/isAlive",
        "/OlvTools/isAlive/",
        "/OlvTools/*",
        "/*/*",
        "/*",
        "/OlvTools/*Alive",
        "/OlvTools/is*",
        "/OlvTools/*UUID",
        "/OlvTools/*s*m*",
        "/OlvTools/get*Value",
        "/OlvTools/get*Value?",
        "/OlvTools/get*Values*",
        "/OlvTools/?sAlive",
        "/OlvTools/??Alive",
        "/OlvTools/isAlive?",
        "/OlvTools/[i]sAlive",
        "/OlvTools/[!g]*",
        "/OlvTools/[a-j]*",
        "/OlvTools/[!a-h]*",
        "/OlvTools/[gis]*",
        "/OlvTools/[]isAlive",
        "/OlvTools/[-]*",
        "/OlvTools/[i-]sAlive",
        "/OlvTools/[!]isAlive",
        "/OlvTools/{isAlive,foo}",
        "/OlvTools/{foo,isAlive}",
        "/OlvTools/{is,same}*",
        "/OlvTools/{}isAlive",
        "/OlvTools/{,is}Alive",
        "/OlvTools/{,is}*Alive",
        "/OlvTools/{isAlive",
        "/OlvTools/[isAlive",
        "/OlvTools/is}Alive",
        "/OlvTools/is]Alive",
        "/Olv*/isAlive",
        "/*Tools/get[A-Z]*",
        "/OlvTools/*e*e*e*",
        "/OlvTools/**",
        "/OlvTools/isAlive*",
        "/OlvTools/isAlive**",
        "/OlvTools/*?",
        "/OlvTools/?*",
        "/OlvTools/getParameter{Value,Values}",
        "//OlvTools//isAlive",
        "/OlvTools/*/x",
    };
    for (const auto* pattern : patterns)
        for (const auto* address : addresses)
            EXPECT_EQ (OSCPatternMatch::matches (pattern, address), juceMatches (pattern, address))
                << pattern << " against " << address;
}

// Short random patterns of every construct against short addresses; few
// enough stars that JUCE's matcher answers quickly.
TEST (OSCPatternMatchTest, SameResultsAsJUCEForRandomShortPatterns)
{
    const char* pieces[] = { "a", "b", "c", "?", "*", "[ab]", "[!a]", "[a-b]", "{a,ab}", "{b,}", "{}", "[]", "[-]" };
    juce::Random random (0x7a7a);
    int matched = 0;
    for (int n = 0; n < 20000; ++n)
    {
        juce::String pattern ("/");
        const int count = random.nextInt (6);
        for (int k = 0; k < count; ++k)
            pattern << pieces[random.nextInt ((int) std::size (pieces))];
        if (pattern == "/")
            pattern << "a";

        juce::String address ("/");
        const int length = 1 + random.nextInt (5);
        for (int k = 0; k < length; ++k)
            address << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (3)));

        const bool expected = juceMatches (pattern, address);
        matched += expected ? 1 : 0;
        ASSERT_EQ (OSCPatternMatch::matches (pattern, address), expected) << pattern << " against " << address;
    }
    EXPECT_GT (matched, 1000);
}

TEST (OSCPatternMatchTest, ManyStarsStillMatchAndFail)
{
    const juce::String stars = juce::String::repeatedString ("*", 40);
    EXPECT_FALSE (OSCPatternMatch::matches ("/OlvTools/" + stars + "x", "/OlvTools/getAllParametersValues"));
    EXPECT_TRUE (OSCPatternMatch::matches ("/OlvTools/" + stars + "s", "/OlvTools/getAllParametersValues"));
    // A part longer than any address of ours matches nothing.
    const juce::String longPart = juce::String::repeatedString ("{a,}", 100) + "isAlive";
    EXPECT_FALSE (OSCPatternMatch::matches ("/OlvTools/" + longPart, "/OlvTools/isAlive"));
}
} // namespace olv
