#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Matches an OSC address pattern against a plain address with the results of
// JUCE's own matcher for every pattern it handles safely, but in time bounded
// by pattern length times address length: JUCE's "*" backtracks exponentially,
// so a short request could hold the message thread for minutes.
class OSCPatternMatch
{
public:
    // Longer pattern parts match nothing: no address of ours comes near it.
    static constexpr int maxPartLength = 256;

    static bool matches (const juce::String& pattern, const juce::String& address);

    // One part between slashes, without the slashes.
    static bool matchesPart (const char* pattern, int patternLength, const char* target, int targetLength);
};
} // namespace olv
