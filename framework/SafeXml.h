#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace olv
{
// XML from files and the clipboard, read without trusting it: a size cap, no
// document type declarations or entity declarations (JUCE would resolve external
// ones relative to the file and expand nested ones without limit), no processing
// instructions (JUCE's parser can loop forever on one), a bounded
// element depth (JUCE's parser recurses per level), and parsing from text only,
// so the parser has no way to open another file.
namespace SafeXml
{
// A full bank of 32 layouts of 64 speakers is about 100 KiB.
constexpr juce::int64 kMaxBytes = 4 * 1024 * 1024;
// Layout documents nest three deep.
constexpr int kMaxDepth = 32;
// A full bank has 2,081 elements and 10,272 attributes, the player's settings
// a few dozen of each. JUCE keeps every distinct attribute name in a sorted
// pool, so its parse time grows with the square of their number: these caps
// keep any accepted document well under a second.
constexpr int kMaxElements = 20000;
constexpr int kMaxAttributes = 20000;

// Reads at most kMaxBytes of UTF-8 (or UTF-16 with a byte-order mark) text.
// false for a missing, unreadable, bigger or badly encoded file; a bigger file
// is refused before it is read.
bool readTextFile (const juce::File& file, juce::String& text);

// The document element of a text, or nullptr when the text is too long, holds
// "<!DOCTYPE" or "<!ENTITY" in any case, holds "<?" anywhere but in the XML
// declaration at its start, nests too deep, holds more than kMaxElements
// elements or kMaxAttributes attributes, ends inside a character reference,
// or does not parse.
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

// readTextFile, then parseText.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

// Longer number texts are no number we write.
constexpr int kMaxNumberLength = 64;

// The attribute as a double, read as JUCE's getDoubleAttribute reads it (the
// decimal text at its start, 0 when it has none, "nan" and "inf" as such) but
// within bounds: JUCE's reader overflows a signed int on an exponent of ten
// digits. A text longer than kMaxNumberLength reads as NaN, an exponent beyond
// what a double holds as 0 or an infinity; defaultValue when there is no such
// attribute. Independent of the C locale.
double getDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double defaultValue);
} // namespace SafeXml
} // namespace olv
