/*
 * Compiles an address pattern into steps, one list per part between slashes, and runs them against
 * addresses. The constructor applies the caps and then chooses a path: a pattern without wildcards
 * is kept as text and compared directly, any other is split and compiled by compilePart().
 * matches() pairs pattern parts with address parts in order and asks matchesPart() about each
 * pair, reusing the last answer when the address part is unchanged. That cache is written inside a
 * const method, so one object must not be matched from two threads at once.
 */
#include "framework/OSCPatternMatch.h"

#include <algorithm>
#include <cstring>

namespace olv
{
namespace
{
juce::StringArray addressParts (const juce::String& address)
{
    // Empty parts are dropped, so "/a//b/" gives "a" and "b".
    juce::StringArray parts;
    parts.addTokens (address, "/", juce::StringRef());
    parts.removeEmptyStrings (false);
    return parts;
}
} // namespace

// The quirks of JUCE's reading are kept: a set is read from its bracket to the
// first closing one, whatever lies between; "-]" adds '-', and a range in a
// character set fails the whole match at the end of the address.
OSCPatternMatch::Part OSCPatternMatch::compilePart (const char* p, int length)
{
    Part part;
    if (length > maxPartLength)
    {
        part.usable = false;
        return part;
    }

    int sets = 0;
    for (int i = 0; i < length;)
    {
        Step step;
        const char c = p[i];
        if (c == '{' || c == '[')
        {
            if (++sets > maxSetsPerPart)
            {
                part.usable = false;
                return part;
            }
            // Stays so unless the closing bracket is found below.
            step.kind = Step::Kind::never;
            if (c == '{')
            {
                step.firstWord = (int) part.words.size();
                std::string word;
                for (int k = i + 1; k < length; ++k)
                {
                    if (p[k] != '}' && p[k] != ',')
                    {
                        word += p[k];
                        continue;
                    }
                    if ((int) part.words.size() >= maxAlternativesPerPart)
                    {
                        part.usable = false;
                        return part;
                    }
                    // Empty alternatives count too: "{a,}" holds "a" and "", and "{}" holds one
                    // empty word.
                    part.words.push_back (word);
                    word.clear();
                    if (p[k] == '}')
                    {
                        step.kind = Step::Kind::words;
                        step.numWords = (int) part.words.size() - step.firstWord;
                        i = k + 1;
                        break;
                    }
                }
            }
            else
            {
                bool any = false;
                int last = -1;
                for (int k = i + 1; k < length; ++k)
                {
                    const char d = p[k];
                    if (d == ']')
                    {
                        step.kind = Step::Kind::chars;
                        // "[]" and "[!]" name no character; such a step takes nothing from the
                        // address and passes.
                        step.emptySet = ! any;
                        i = k + 1;
                        break;
                    }
                    if (d == '-')
                    {
                        // JUCE looks at the range's end without taking it: a
                        // closing bracket still closes, and the end is also
                        // added as itself.
                        step.failsAtTargetEnd = true;
                        const char rangeEnd = k + 1 < length ? p[k + 1] : 0;
                        if (rangeEnd == ']')
                        {
                            step.set.set ((uint8_t) '-');
                            any = true;
                            last = '-';
                            continue;
                        }
                        // Leaves the step at never, so a set such as "[-a]" matches nothing.
                        if (rangeEnd == ',' || rangeEnd == '{' || rangeEnd == '}' || ! any)
                            break;
                        // For "[a-c]" last is 'a', so this adds 'b' and 'c'. For "[c-a]" it adds
                        // nothing, and the set ends up as 'c' and 'a' alone.
                        for (int r = last + 1; r <= rangeEnd; ++r)
                            step.set.set ((uint8_t) r);
                        if (rangeEnd > last)
                            last = rangeEnd;
                        continue;
                    }
                    // Only a leading '!' negates; a later one, as in "[a!]" or the second in
                    // "[!!]", is an ordinary character.
                    if (d == '!' && ! any && ! step.negated)
                        step.negated = true;
                    else
                    {
                        step.set.set ((uint8_t) d);
                        any = true;
                        last = d;
                    }
                }
            }
            part.steps.push_back (step);
            // Nothing after this step can match, and i has not moved past the bracket, so going on
            // would read the same set forever.
            if (step.kind == Step::Kind::never)
                return part;
            if (step.kind == Step::Kind::chars && ! step.emptySet)
                ++part.minLength;
            if (step.kind == Step::Kind::words)
            {
                // The shortest word counts, as minLength must never exceed what a match can need:
                // "{ab,c}d" gives 2.
                size_t shortest = std::string::npos;
                for (int w = step.firstWord; w < step.firstWord + step.numWords; ++w)
                    shortest = std::min (shortest, part.words[(size_t) w].size());
                part.minLength += (int) shortest;
            }
            continue;
        }

        step.kind = c == '?' ? Step::Kind::anyChar : c == '*' ? Step::Kind::anyString : Step::Kind::literal;
        step.c = c;
        ++i;
        // A run of stars answers as two do (the second last one differs only at
        // the end of the address, where JUCE's reading lets only the last one
        // match nothing).
        const auto n = part.steps.size();
        if (step.kind == Step::Kind::anyString && n >= 2 && part.steps[n - 1].kind == Step::Kind::anyString &&
            part.steps[n - 2].kind == Step::Kind::anyString)
            continue;
        if (step.kind != Step::Kind::anyString)
            ++part.minLength;
        part.steps.push_back (step);
    }
    return part;
}

bool OSCPatternMatch::matchesPart (const Part& part, const char* t, int tLen)
{
    // minLength turns away short address parts before the tables are allocated.
    if (! part.usable || part.minLength > tLen)
        return false;

    // next[j]: the steps after this one match the address from j. Filled from
    // the last step back.
    const auto width = (size_t) tLen + 1;
    std::vector<char> next (width, 0), row (width, 0);
    // With no steps left, only the end of the address matches. For "a*c" on "abc", next starts as
    // 0001, becomes 0010 after 'c', 1110 after '*', and 'a' then sets entry 0, so it matches.
    next[(size_t) tLen] = 1;

    const int count = (int) part.steps.size();
    for (int s = count - 1; s >= 0; --s)
    {
        const Step& step = part.steps[(size_t) s];
        // "*" tries every later start; at the end of the address only an empty rest matches.
        bool anyLater = s + 1 == count;
        // Runs from the end back so that anyLater has gathered the later starts by the time j
        // needs them.
        for (int j = tLen; j >= 0; --j)
        {
            bool result = false;
            switch (step.kind)
            {
                case Step::Kind::literal:
                    result = j < tLen && t[j] == step.c && next[(size_t) j + 1];
                    break;
                case Step::Kind::anyChar:
                    result = j < tLen && next[(size_t) j + 1];
                    break;
                case Step::Kind::anyString:
                    // The end itself is left out of the starts gathered. Hence "a*" matches "a"
                    // but "a**" does not: its first star is not the last step and fails at the
                    // end.
                    if (j < tLen)
                        anyLater = anyLater || next[(size_t) j];
                    result = anyLater;
                    break;
                case Step::Kind::words:
                    for (int w = step.firstWord; w < step.firstWord + step.numWords && ! result; ++w)
                    {
                        const std::string& word = part.words[(size_t) w];
                        const int n = (int) word.size();
                        // The length test comes first and keeps both the comparison and the index
                        // j + n inside the address part.
                        result = n <= tLen - j && std::memcmp (word.data(), t + j, (size_t) n) == 0 &&
                            next[(size_t) (j + n)];
                    }
                    break;
                case Step::Kind::chars:
                    if (step.failsAtTargetEnd && j == tLen)
                        result = false;
                    else if (step.emptySet)
                        result = next[(size_t) j];
                    else
                        result = j < tLen && step.set.test ((uint8_t) t[j]) != step.negated && next[(size_t) j + 1];
                    break;
                case Step::Kind::never:
                    break;
            }
            row[(size_t) j] = result;
        }
        // The old contents of row need no clearing, since the loop above writes every entry.
        std::swap (next, row);
    }
    return next[0] != 0;
}

bool OSCPatternMatch::isWithinCaps (const char* address, size_t length)
{
    if (length > (size_t) maxAddressLength)
        return false;
    // Counts slashes rather than parts, so repeated ones add up as well: a 17th refuses the
    // address.
    int parts = 0;
    for (size_t k = 0; k < length; ++k)
        if (address[k] == '/' && ++parts > maxAddressParts)
            return false;
    return true;
}

OSCPatternMatch::OSCPatternMatch (const juce::String& pattern)
    : refused (! isWithinCaps (pattern.toRawUTF8(), std::strlen (pattern.toRawUTF8())))
{
    if (refused)
        return;
    // A stray '}' or ']' also leads to the compiled path, where it becomes a literal step.
    hasWildcards = pattern.containsAnyOf ("*?{}[]");
    if (! hasWildcards)
    {
        // Slashes at the end are ignored on both sides, so "/a/b/" equals "/a/b".
        plain = pattern.trimCharactersAtEnd ("/");
        return;
    }
    for (const auto& text : addressParts (pattern))
        parts.push_back (compilePart (text.toRawUTF8(), (int) std::strlen (text.toRawUTF8())));
}

bool OSCPatternMatch::matches (const juce::String& address) const
{
    if (refused)
        return false;
    if (! hasWildcards)
        return plain == address.trimCharactersAtEnd ("/");

    const auto targetParts = addressParts (address);
    if ((int) parts.size() != targetParts.size())
        return false;

    for (size_t k = 0; k < parts.size(); ++k)
    {
        const Part& part = parts[k];
        const auto* t = targetParts[(int) k].toRawUTF8();
        // A mismatch returns early and leaves later parts with older answers; these stay valid
        // because each is stored with the text it belongs to.
        if (! part.tried || part.lastTarget != t)
        {
            part.lastTarget = t;
            part.lastResult = matchesPart (part, t, (int) part.lastTarget.size());
            part.tried = true;
        }
        if (! part.lastResult)
            return false;
    }
    return true;
}

bool OSCPatternMatch::matches (const juce::String& pattern, const juce::String& address)
{
    // Compiles the pattern for this one call; keep an object to test many addresses.
    return OSCPatternMatch (pattern).matches (address);
}
} // namespace olv
