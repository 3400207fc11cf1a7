#include "framework/SafeXml.h"

#include "framework/RegularFile.h"
#include "framework/TextHelpers.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

#include <locale.h>

namespace olv
{
namespace
{
const char* skipPast (const char* p, const char* end)
{
    const char* found = std::strstr (p, end);
    return found != nullptr ? found + std::strlen (end) : p + std::strlen (p);
}

bool startsWith (const char* p, const char* prefix)
{
    return std::strncmp (p, prefix, std::strlen (prefix)) == 0;
}

bool startsWithIgnoringCase (const char* p, const char* upperCasePrefix)
{
    for (; *upperCasePrefix != '\0'; ++p, ++upperCasePrefix)
        if ((*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p) != *upperCasePrefix)
            return false;
    return true;
}

// "<!DOCTYPE" or "<!ENTITY" anywhere, in any case. A byte search: JUCE's
// case-blind search converts every character of the text, and took more than
// half of the time of a whole parse at the caps.
bool hasDeclaration (const char* p)
{
    while ((p = std::strstr (p, "<!")) != nullptr)
    {
        p += 2;
        if (startsWithIgnoringCase (p, "DOCTYPE") || startsWithIgnoringCase (p, "ENTITY"))
            return true;
    }
    return false;
}

// The distinct attribute names of a document, up to the caps.
class DistinctNames
{
public:
    bool add (const char* start, const char* end)
    {
        const std::string_view name (start, (size_t) (end - start));
        if (name.empty() || ! names.insert (name).second)
            return true;
        bytes += name.size();
        return (int) names.size() <= SafeXml::kMaxDistinctNames && bytes <= (size_t) SafeXml::kMaxDistinctNameBytes;
    }

private:
    std::unordered_set<std::string_view> names;
    size_t bytes = 0;
};

// Counts element nesting, elements, attributes (an '=' outside quotes in a
// tag), their distinct names (the word before the '=') and the work of the
// character references in values and text the way the parser will meet them. A text the scan reads wrongly only ever looks deeper or
// larger than it is, and such a text does not parse anyway.
bool withinLimits (const char* p)
{
    int depth = 0, elements = 0, attributes = 0;
    DistinctNames names;
    size_t referenceWork = 0;
    const auto reference = [&referenceWork] (const char* at, const char* runStart)
    { return (referenceWork += (size_t) (at - runStart)) <= (size_t) SafeXml::kMaxReferenceWork; };
    const char* textStart = p;
    while (*p != '\0')
    {
        if (*p != '<')
        {
            if (*p == '&' && ! reference (p, textStart))
                return false;
            ++p;
            // Plain text runs to the next tag or reference.
            p += std::strcspn (p, "<&");
            continue;
        }
        if (startsWith (p, "<!--"))
        {
            p = skipPast (p + 4, "-->");
            continue;
        }
        if (startsWith (p, "<![CDATA["))
        {
            p = skipPast (p + 9, "]]>");
            continue;
        }
        if (p[1] == '?')
        {
            p = skipPast (p + 2, "?>");
            continue;
        }
        const bool closing = p[1] == '/';
        char quote = 0;
        char last = 0;
        // The word last read outside quotes: an attribute's name when an '=' follows.
        const char* wordStart = nullptr;
        const char* wordEnd = nullptr;
        const char* valueStart = nullptr;
        for (++p; *p != '\0' && (quote != 0 || *p != '>'); ++p)
        {
            if (quote != 0)
            {
                if (*p == quote)
                    quote = 0;
                else if (*p == '&' && ! reference (p, valueStart))
                    return false;
                else // to just before the value's end or next reference
                    p += std::strcspn (p + 1, quote == '"' ? "\"&" : "'&");
            }
            else if (*p == '"' || *p == '\'')
            {
                quote = *p;
                valueStart = p + 1;
                wordStart = wordEnd = nullptr;
            }
            else if (*p == '=')
            {
                if (++attributes > SafeXml::kMaxAttributes ||
                    (wordStart != nullptr && ! names.add (wordStart, wordEnd != nullptr ? wordEnd : p)))
                    return false;
                wordStart = wordEnd = nullptr;
            }
            else if (! juce::CharacterFunctions::isWhitespace (*p))
            {
                last = *p;
                if (wordStart == nullptr || wordEnd != nullptr)
                {
                    wordStart = p;
                    wordEnd = nullptr;
                }
            }
            else if (wordStart != nullptr && wordEnd == nullptr)
                wordEnd = p;
        }
        if (*p == '>')
            ++p;
        textStart = p;
        if (closing)
            depth = depth > 0 ? depth - 1 : 0;
        else if (++elements > SafeXml::kMaxElements || (last != '/' && ++depth > SafeXml::kMaxDepth))
            return false;
    }
    return true;
}

// JUCE 7.0.5's parser never returns from a processing instruction followed by
// text inside an element. Layout documents never hold one: only the XML
// declaration, first, may open with "<?".
bool hasProcessingInstruction (const char* p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    if (startsWith (p, "<?xml"))
    {
        const char* declarationEnd = std::strstr (p, "?>");
        if (declarationEnd == nullptr)
            return true;
        p = declarationEnd + 2;
    }
    return std::strstr (p, "<?") != nullptr;
}

// JUCE's parser steps one character past a hexadecimal character reference
// that the text's end cuts short ("&#x41" and no ';'): past the terminator.
bool endsInsideCharacterReference (const char* text, size_t length)
{
    const char* amp = nullptr;
    for (size_t k = length; k > 0 && amp == nullptr; --k)
        if (text[k - 1] == '&')
            amp = text + k - 1;
    if (amp == nullptr || amp[1] != '#' || (amp[2] != 'x' && amp[2] != 'X'))
        return false;
    const char* p = amp + 3;
    while (juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (uint8_t) *p) >= 0)
        ++p;
    return *p == '\0' && p - (amp + 3) <= 8;
}

// Appends the digits, point and exponent at p to number and moves p past
// them; false when there is no digit before the exponent.
bool appendDecimal (const char*& p, std::string& number)
{
    bool digits = false, point = false;
    for (;; ++p)
    {
        if (*p >= '0' && *p <= '9')
            digits = true;
        else if (*p != '.' || point)
            break;
        else
            point = true;
        number += *p;
    }
    if (! digits)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        const char* q = p + 1;
        const bool negativeExponent = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (*q >= '0' && *q <= '9')
        {
            // Held at a bound far past any double's range: the value is 0 or an
            // infinity from long before it.
            long exponent = 0;
            for (; *q >= '0' && *q <= '9'; ++q)
                exponent = std::min (exponent * 10 + (*q - '0'), 100000L);
            number += negativeExponent ? "e-" : "e";
            number += std::to_string (exponent);
            p = q;
        }
    }
    return true;
}

// Whatever the C locale.
double toDouble (const std::string& number)
{
    static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    return strtod_l (number.c_str(), nullptr, cLocale);
}

bool hasUtf16ByteOrderMark (const juce::MemoryBlock& data)
{
    if (data.getSize() < 2)
        return false;
    const auto b0 = static_cast<uint8_t> (data[0]);
    const auto b1 = static_cast<uint8_t> (data[1]);
    return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
}
} // namespace

namespace SafeXml
{
bool readTextFile (const juce::File& file, juce::String& text)
{
    if (! IsRegularFile (file) || file.getSize() > kMaxBytes)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // The size can change between the check and the read (or lie, for special
    // files): read one byte past the cap at most.
    juce::MemoryBlock data;
    if (in.readIntoMemoryBlock (data, kMaxBytes + 1) > static_cast<size_t> (kMaxBytes))
        return false;
    if (! hasUtf16ByteOrderMark (data) && ! IsStrictUtf8 (static_cast<const char*> (data.getData()), data.getSize()))
        return false;
    text = juce::String::createStringFromData (data.getData(), static_cast<int> (data.getSize()));
    return true;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text)
{
    // JUCE's parser decodes a multi-byte sequence cut short by the end of the
    // text past that end, so only valid UTF-8 reaches it (and the searches below).
    const auto bytes = std::strlen (text.toRawUTF8());
    if (bytes > static_cast<size_t> (kMaxBytes) || ! IsStrictUtf8 (text.toRawUTF8(), bytes))
        return nullptr;
    if (hasDeclaration (text.toRawUTF8()) || hasProcessingInstruction (text.toRawUTF8()) ||
        ! withinLimits (text.toRawUTF8()) || endsInsideCharacterReference (text.toRawUTF8(), bytes))
        return nullptr;
    // From text, never from a file: such a document has no input source to
    // fetch anything else from.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::String text;
    if (! readTextFile (file, text))
        return nullptr;
    return parseText (text);
}

double getDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double defaultValue)
{
    if (! element.hasAttribute (name))
        return defaultValue;
    const auto text = element.getStringAttribute (name);
    if (text.length() > kMaxNumberLength)
        return std::numeric_limits<double>::quiet_NaN();

    const char* p = text.toRawUTF8();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    std::string number;
    if (*p == '-' || *p == '+')
        number += *p++;
    const bool negative = ! number.empty() && number[0] == '-';
    if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (p), juce::CharPointer_ASCII ("nan"),
                                                         3) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (p), juce::CharPointer_ASCII ("inf"),
                                                         3) == 0)
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    if (! appendDecimal (p, number))
        return 0.0;
    return toDouble (number);
}

bool readNumber (const juce::String& text, double& value)
{
    if (text.length() > kMaxNumberLength)
        return false;
    const char* p = text.toRawUTF8();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    std::string number;
    if (*p == '-' || *p == '+')
        number += *p++;
    if (! appendDecimal (p, number))
        return false;
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    if (*p != '\0')
        return false;
    errno = 0;
    const double read = toDouble (number);
    if (errno == ERANGE || ! std::isfinite (read))
        return false;
    value = read;
    return true;
}
} // namespace SafeXml
} // namespace olv
