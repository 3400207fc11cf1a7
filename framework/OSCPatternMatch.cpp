#include "framework/OSCPatternMatch.h"

#include <cstring>
#include <vector>

namespace olv
{
namespace
{
juce::StringArray addressParts (const juce::String& address)
{
    juce::StringArray parts;
    parts.addTokens (address, "/", juce::StringRef());
    parts.removeEmptyStrings (false);
    return parts;
}

// What "{...}" or "[...]" at one pattern position stands for. The quirks of
// JUCE's reading are kept: "-]" adds '-', and a range in a set fails the
// whole match at the end of the address.
struct PatternSet
{
    bool valid = false;
    int next = 0; // the position after the closing bracket
    bool negated = false;
    bool failsAtTargetEnd = false;
    std::vector<char> chars;
    std::vector<std::string> words;
};

PatternSet readStringSet (const char* p, int pos, int end)
{
    PatternSet set;
    std::string word;
    for (int k = pos; k < end; ++k)
    {
        const char c = p[k];
        if (c == '}' || c == ',')
        {
            set.words.push_back (word);
            word.clear();
            if (c == '}')
            {
                set.valid = true;
                set.next = k + 1;
                return set;
            }
        }
        else
            word += c;
    }
    return set;
}

PatternSet readCharSet (const char* p, int pos, int end)
{
    PatternSet set;
    for (int k = pos; k < end; ++k)
    {
        const char c = p[k];
        if (c == ']')
        {
            set.valid = true;
            set.next = k + 1;
            return set;
        }
        if (c == '-')
        {
            // JUCE looks at the range's end without taking it: a closing
            // bracket still closes, and the end is also added as itself.
            set.failsAtTargetEnd = true;
            const char rangeEnd = k + 1 < end ? p[k + 1] : 0;
            if (rangeEnd == ']')
            {
                set.chars.push_back ('-');
                continue;
            }
            if (rangeEnd == ',' || rangeEnd == '{' || rangeEnd == '}' || set.chars.empty())
                return set;
            for (int r = set.chars.back() + 1; r <= rangeEnd; ++r)
                set.chars.push_back ((char) r);
            continue;
        }
        if (c == '!' && set.chars.empty() && ! set.negated)
            set.negated = true;
        else
            set.chars.push_back (c);
    }
    return set;
}

bool setHolds (const PatternSet& set, char c)
{
    for (auto s : set.chars)
        if (s == c)
            return true;
    return false;
}
} // namespace

bool OSCPatternMatch::matchesPart (const char* p, int pLen, const char* t, int tLen)
{
    if (pLen > maxPartLength)
        return false;

    // m[i][j]: the pattern from i matches the address from j. Every step of the
    // pattern moves i forward, so the table fills from the end.
    const int width = tLen + 1;
    std::vector<char> m ((size_t) (pLen + 1) * (size_t) width, 0);
    const auto at = [&] (int i, int j) -> char& { return m[(size_t) i * (size_t) width + (size_t) j]; };

    for (int j = 0; j <= tLen; ++j)
        at (pLen, j) = j == tLen;

    for (int i = pLen - 1; i >= 0; --i)
    {
        const char c = p[i];
        PatternSet set;
        if (c == '{')
            set = readStringSet (p, i + 1, pLen);
        else if (c == '[')
            set = readCharSet (p, i + 1, pLen);

        // "*" tries every later start; at the end of the address only an empty rest matches.
        bool anyLater = i + 1 == pLen;
        for (int j = tLen; j >= 0; --j)
        {
            bool result = false;
            switch (c)
            {
                case '?':
                    result = j < tLen && at (i + 1, j + 1);
                    break;
                case '*':
                    if (j < tLen)
                        anyLater = anyLater || at (i + 1, j);
                    result = anyLater;
                    break;
                case '{':
                    if (set.valid)
                        for (const auto& w : set.words)
                            if ((int) w.size() <= tLen - j && w.compare (0, w.size(), t + j, w.size()) == 0 &&
                                at (set.next, j + (int) w.size()))
                                result = true;
                    break;
                case '[':
                    if (! set.valid || (set.failsAtTargetEnd && j == tLen))
                        result = false;
                    else if (set.chars.empty())
                        result = at (set.next, j);
                    else
                        result = j < tLen && setHolds (set, t[j]) != set.negated && at (set.next, j + 1);
                    break;
                default:
                    result = j < tLen && t[j] == c && at (i + 1, j + 1);
                    break;
            }
            at (i, j) = result;
        }
    }
    return at (0, 0);
}

bool OSCPatternMatch::matches (const juce::String& pattern, const juce::String& address)
{
    if (! pattern.containsAnyOf ("*?{}[]"))
        return pattern.trimCharactersAtEnd ("/") == address.trimCharactersAtEnd ("/");

    const auto patternParts = addressParts (pattern);
    const auto targetParts = addressParts (address);
    if (patternParts.size() != targetParts.size())
        return false;

    for (int k = 0; k < patternParts.size(); ++k)
    {
        const auto* p = patternParts[k].toRawUTF8();
        const auto* t = targetParts[k].toRawUTF8();
        if (! matchesPart (p, (int) std::strlen (p), t, (int) std::strlen (t)))
            return false;
    }
    return true;
}
} // namespace olv
