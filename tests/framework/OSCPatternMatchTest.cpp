// Address patterns: the bounded matcher gives JUCE's results for the patterns
// JUCE handles in reasonable time, and costs little for the ones it does not.
#include "framework/OSCPatternMatch.h"

#include <juce_osc/juce_osc.h>

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// Judges OSCPatternMatch against two kinds of expectation. For patterns that are cheap to
// evaluate, juceMatches gives the reference answer, so the table and the random patterns need no
// results written by hand. For long runs of stars and over-long parts the result is spelled out
// and JUCE is not asked. The last test builds patterns exactly at and just past the matcher's
// limits, where the two matchers are expected to differ, and also checks that a pattern object can
// be reused for several addresses.
bool juceMatches (const juce::String& pattern, const juce::String& address)
{
    // JUCE's constructors throw a format error on malformed text, so the strings passed here must
    // start with a slash, and the address must contain no wildcard characters.
    return juce::OSCAddressPattern (pattern).matches (juce::OSCAddress (address));
}
} // namespace

TEST (OSCPatternMatchTest, SameResultsAsJUCEForATableOfPatterns)
{
    // Near twins on purpose: getParameterValue and getParameterValues differ only in the last
    // letter, so "get*Value" and "get*Value?" have to tell them apart.
    const char* addresses[] = {
        "/OlvTools/isAlive",          "/OlvTools/getParameterValue", "/OlvTools/getParameterValues",
        "/OlvTools/getAllParameters", "/OlvTools/sameUUID",          "/OlvTools/isSameUUID"
    };
    // Unclosed, empty and stray brackets are in the table as well. JUCE's answer counts as correct
    // for them too, whatever it is.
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
    // Pieces over the same three letters as the addresses, so matches are frequent. "{a,ab}"
    // against "ab" has one alternative that leaves a "b" over and one that fits the whole part, so
    // the order of trying must not decide the result.
    const char* pieces[] = { "a", "b", "c", "?", "*", "[ab]", "[!a]", "[a-b]", "{a,ab}", "{b,}", "{}", "[]", "[-]" };
    // A fixed seed gives the same 20000 pairs on each run, so a failure can be repeated.
    juce::Random random (0x7a7a);
    int matched = 0;
    for (int n = 0; n < 20000; ++n)
    {
        juce::String pattern ("/");
        const int count = random.nextInt (6);
        for (int k = 0; k < count; ++k)
            pattern << pieces[random.nextInt ((int) std::size (pieces))];
        // With a count of 0 the pattern would be a bare slash; it becomes "/a" so that there is a
        // part to match.
        if (pattern == "/")
            pattern << "a";

        juce::String address ("/");
        // One to five letters, so the address part is never empty.
        const int length = 1 + random.nextInt (5);
        for (int k = 0; k < length; ++k)
            address << juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (3)));

        const bool expected = juceMatches (pattern, address);
        matched += expected ? 1 : 0;
        ASSERT_EQ (OSCPatternMatch::matches (pattern, address), expected) << pattern << " against " << address;
    }
    // Agreement would mean little if nearly all pairs failed to match; this makes sure that both
    // answers occurred often enough.
    EXPECT_GT (matched, 1000);
}

TEST (OSCPatternMatchTest, ManyStarsStillMatchAndFail)
{
    const juce::String stars = juce::String::repeatedString ("*", 40);
    // The address has no "x", so a matcher that backtracks over each star would try an enormous
    // number of splits before giving up. The 40 stars must cost no more than a few.
    EXPECT_FALSE (OSCPatternMatch::matches ("/OlvTools/" + stars + "x", "/OlvTools/getAllParametersValues"));
    EXPECT_TRUE (OSCPatternMatch::matches ("/OlvTools/" + stars + "s", "/OlvTools/getAllParametersValues"));
    // A part longer than any address of ours matches nothing.
    const juce::String longPart = juce::String::repeatedString ("{a,}", 100) + "isAlive";
    // Each "{a,}" can stand for nothing, so by its meaning alone the pattern could fit isAlive. It
    // is refused for its size: 100 times 4 characters plus 7 makes 407.
    EXPECT_FALSE (OSCPatternMatch::matches ("/OlvTools/" + longPart, "/OlvTools/isAlive"));
}
// Sets and alternatives per part up to the bounds are matched as JUCE does;
// one more and the part matches nothing. The wildcard datagram that cost
// 13-19 ms of message thread, "{" 128 times, "," 127 times and "}", is past
// the alternatives' bound (and matches nothing for JUCE either).
TEST (OSCPatternMatchTest, SetsAndAlternativesPastTheirBoundsMatchNothing)
{
    const auto repeated = [] (const char* piece, int n) { return juce::String::repeatedString (piece, n); };
    const int sets = OSCPatternMatch::maxSetsPerPart;
    const int alternatives = OSCPatternMatch::maxAlternativesPerPart;
    // The counts are worked out from the limits. "{is,x}" has 2 alternatives, and the set after it
    // has alternatives - 3 times "x" plus "Alive", which together make exactly the maximum: the
    // limit holds for the whole part, not for one set. The halved cases need maxSetsPerPart to be
    // even, otherwise sets / 2 + sets / 2 + 1 would not exceed it.
    const struct
    {
        const char* what;
        juce::String pattern;
        bool withinBounds;
    } cases[] = {
        { "as many sets as allowed", "/OlvTools/" + repeated ("[]", sets - 1) + "[i]sAlive", true },
        { "one set more", "/OlvTools/" + repeated ("[]", sets) + "[i]sAlive", false },
        { "sets of both kinds", "/OlvTools/" + repeated ("{}", sets / 2) + repeated ("[]", sets / 2) + "isAlive",
          true },
        { "one more of either kind",
          "/OlvTools/" + repeated ("{}", sets / 2) + repeated ("[]", sets / 2 + 1) + "isAlive", false },
        { "as many alternatives as allowed", "/OlvTools/{" + repeated ("x,", alternatives - 1) + "isAlive}", true },
        { "one alternative more", "/OlvTools/{" + repeated ("x,", alternatives) + "isAlive}", false },
        { "alternatives of several sets", "/OlvTools/{is,x}{" + repeated ("x,", alternatives - 3) + "Alive}", true },
        { "stars between sets", "/OlvTools/{is,x}***A?ive", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // JUCE accepts each of these patterns, so a refusal below can come only from the limits.
        ASSERT_TRUE (juceMatches (c.pattern, "/OlvTools/isAlive"));
        EXPECT_EQ (OSCPatternMatch::matches (c.pattern, "/OlvTools/isAlive"), c.withinBounds);
        // Read once, matched against several addresses: the same answers.
        const OSCPatternMatch compiled (c.pattern);
        EXPECT_EQ (compiled.matches ("/OlvTools/isAlive"), c.withinBounds);
        // A failing address between two equal calls shows that one match leaves nothing behind
        // that changes the next.
        EXPECT_FALSE (compiled.matches ("/OlvTools/identify"));
        EXPECT_EQ (compiled.matches ("/OlvTools/isAlive"), c.withinBounds);
    }

    const juce::String wildcards = "/OlvTools/" + repeated ("{", 128) + repeated (",", 127) + "}";
    for (const char* address : { "/OlvTools/isAlive", "/OlvTools/identify", "/OlvTools/getParameterValues" })
    {
        EXPECT_FALSE (juceMatches (wildcards, address));
        EXPECT_FALSE (OSCPatternMatch::matches (wildcards, address));
    }
}
} // namespace olv
