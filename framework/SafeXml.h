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
// A full bank of 32 layouts of 64 speakers is about 150 KiB, the player's
// settings less than 200 KiB. JUCE's parser takes some 10 ns a byte.
constexpr juce::int64 kMaxBytes = 2 * 1024 * 1024;
// Layout documents nest three deep.
constexpr int kMaxDepth = 32;
// A full bank has 2,081 elements and 10,272 attributes, the player's settings
// a few dozen of each.
constexpr int kMaxElements = 20000;
constexpr int kMaxAttributes = 20000;
// JUCE keeps every distinct attribute name in one sorted pool, where each new
// name moves all those after it, so a document's parse time grows with the
// square of its distinct names and with their length: 20,000 took a second.
// Our documents use a handful (a full layout bank 6, the player's settings 2
// and the device setup inside them about a dozen). At these caps, measured
// against a 2 MiB document of 20,000 elements that uses all 256 names of 32
// bytes, and a 2 MiB value with references at its end (BM_SafeXmlAtTheCaps),
// an accepted document loads in about 0.05 s on one core, under 0.1 s with
// a margin.
constexpr int kMaxDistinctNames = 256;
constexpr int kMaxDistinctNameBytes = 8 * 1024;
// JUCE's parser measures the text it has decoded so far of a value (or of
// text between tags) again at every character reference in it, so one value's
// cost grows with its references times its length: the 1.9 MB settings file
// that holds a device setup of 100,000 levels, escaped, took seconds. Capped
// as the sum, over the references, of their offsets within their value; the
// player's device setup needs some ten thousand.
constexpr juce::int64 kMaxReferenceWork = 16 * 1024 * 1024;

// Reads at most kMaxBytes of UTF-8 (or UTF-16 with a byte-order mark) text.
// false for a missing, unreadable, bigger or badly encoded file, and for
// anything but a regular file (a named pipe would block the read); a bigger
// file is refused before it is read.
bool readTextFile (const juce::File& file, juce::String& text);

// The document element of a text, or nullptr when the text is too long, holds
// "<!DOCTYPE" or "<!ENTITY" in any case, holds "<?" anywhere but in the XML
// declaration at its start, nests too deep, holds more than kMaxElements
// elements or kMaxAttributes attributes, more than kMaxDistinctNames distinct
// attribute names or kMaxDistinctNameBytes of them, more reference work than
// kMaxReferenceWork, ends inside a character
// reference, or does not parse. For XML held inside a value of another
// document, too: that document's own check saw it escaped.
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

// A text that is one decimal number and nothing else (white space around it
// apart), as the settings hold them: false for any other text, one longer
// than kMaxNumberLength, "nan" or "inf", and a number beyond what a double
// holds (its exponent too large, or too small for a non-zero number). The
// exponent is read within bounds, as in getDoubleAttribute.
bool readNumber (const juce::String& text, double& value);
} // namespace SafeXml
} // namespace olv
