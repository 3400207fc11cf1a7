#pragma once

#include <juce_core/juce_core.h>

#include <bitset>
#include <string>
#include <vector>

namespace olv
{
// Matches an OSC address pattern against plain addresses with the results of
// JUCE's own matcher for every pattern it handles safely, at a cost linear in
// the pattern's length: JUCE's "*" backtracks exponentially, and its sets are
// read again at every position they are tried from. The pattern is read once,
// each set of it once, and then matched against as many addresses as needed.
class OSCPatternMatch
{
public:
    // A pattern part with more characters, more "{...}" and "[...]" sets or more
    // alternatives in its "{...}" sets than this matches nothing: no address of
    // ours comes near it, and no client asks that much.
    static constexpr int maxPartLength = 256;
    static constexpr int maxSetsPerPart = 16;
    static constexpr int maxAlternativesPerPart = 64;

    // A longer address or pattern, or one of more parts ('/'), is refused by
    // the datagram reader before anything is built from it, and matches
    // nothing here: ours have two parts and at most 32 characters. Without
    // these, one 64 KiB datagram of 16,000 parts cost 27 ms of message thread.
    static constexpr int maxAddressLength = 1024;
    static constexpr int maxAddressParts = 16;
    static bool isWithinCaps (const char* address, size_t length);

    explicit OSCPatternMatch (const juce::String& pattern);

    bool matches (const juce::String& address) const;

    // One pattern against one address.
    static bool matches (const juce::String& pattern, const juce::String& address);

private:
    // One step of a pattern part: the parser goes from each step to the next
    // in turn, so a part is a sequence of steps.
    struct Step
    {
        enum class Kind : uint8_t
        {
            literal,
            anyChar, // ?
            anyString, // *
            words, // {a,b}
            chars, // [ab], [!a-c]
            never, // an unclosed set: nothing matches from here
        };
        Kind kind = Kind::literal;
        char c = 0;
        int firstWord = 0, numWords = 0;
        bool negated = false, emptySet = false, failsAtTargetEnd = false;
        std::bitset<256> set;
    };
    struct Part
    {
        bool usable = true;
        int minLength = 0; // of an address part it can match
        std::vector<Step> steps;
        std::vector<std::string> words;
        // The last address part tried and the answer: the addresses of one
        // endpoint share their first part.
        mutable std::string lastTarget;
        mutable bool lastResult = false, tried = false;
    };

    static Part compilePart (const char* p, int length);
    static bool matchesPart (const Part& part, const char* target, int targetLength);

    juce::String plain; // the pattern itself when it has no wildcard
    bool hasWildcards = false;
    bool refused = false; // beyond the caps
    std::vector<Part> parts;
};
} // namespace olv
