// Mutated layout texts, as pasted from the clipboard or read from a layout
// file: every name in the bank stays UTF-8 text and every value finite.
#include "EmptyLayoutFolders.h"
#include "tests/support/Fuzz.h"

#include "framework/SafeXml.h"
#include "framework/TextHelpers.h"
#include "nuvolet/engine/SpeakersManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace olv
{
namespace
{
bool IsUtf8Field (const char* field, size_t size)
{
    const auto length = strnlen (field, size);
    return length < size && IsStrictUtf8 (field, length);
}

std::string LayoutProblem (const SpeakersManager& m, int slot)
{
    const auto name = m.getSpeakersSetName (slot);
    if (! IsStrictUtf8 (name.toRawUTF8(), name.getNumBytesAsUTF8()))
        return "a layout name that is not UTF-8 text";
    SpeakerSets set;
    if (! m.getSpeakersSet (slot, &set))
        return "the slot cannot be read";
    for (const auto& sp : set.speakers)
    {
        if (! IsUtf8Field (sp.name, sizeof (sp.name)))
            return "a speaker name that is not UTF-8 text";
        if (! std::isfinite (sp.x) || ! std::isfinite (sp.y) || ! std::isfinite (sp.z) || ! std::isfinite (sp.weight))
            return "a speaker value that is not finite";
    }
    return {};
}
// A document the shared reader accepts holds no more distinct attribute names
// than its caps: JUCE's name pool took seconds over more.
std::string DistinctNamesProblem (const juce::String& text)
{
    const auto xml = SafeXml::parseText (text);
    if (xml == nullptr)
        return {};
    std::set<juce::String> names;
    size_t bytes = 0;
    std::vector<const juce::XmlElement*> open { xml.get() };
    while (! open.empty())
    {
        const auto* e = open.back();
        open.pop_back();
        for (int k = 0; k < e->getNumAttributes(); ++k)
            if (names.insert (e->getAttributeName (k)).second)
                bytes += e->getAttributeName (k).getNumBytesAsUTF8();
        for (const auto* child : e->getChildIterator())
            open.push_back (child);
    }
    if ((int) names.size() > SafeXml::kMaxDistinctNames || bytes > (size_t) SafeXml::kMaxDistinctNameBytes)
        return "a document of " + std::to_string (names.size()) + " distinct names was accepted";
    return {};
}
} // namespace

TEST (LayoutTextFuzz, MutatedLayoutsKeepEveryNameUtf8)
{
    UseEmptyLayoutFolders();
    SpeakersManager m (2);
    const juce::String plain = m.getXMLString (3);
    const juce::String referenced = "<Speakers name=\"a&#xE9;b\"><S name=\"&#x41;&#x20AC;\" x=\"1\" y=\"0\" z=\"0\" "
                                    "weight=\"1\"/><S name=\"two\" x=\"-1e30\"/></Speakers>";

    // Character references the XML parser lets through: no character at all,
    // as a layout name and as a speaker name.
    const juce::String farLayoutName = "<Speakers name=\"&#x7FFFFFFF;\"><S name=\"L\"/><S name=\"R\"/></Speakers>";
    const juce::String farSpeakerName = "<Speakers name=\"ok\"><S name=\"&#x7FFFFFFF;\"/><S name=\"R\"/></Speakers>";

    // A code point of 24 bits, which JUCE writes as four bytes its own check takes,
    // and an encoded surrogate.
    const juce::String wideLayoutName =
        "<Speakers name=\"a&#16792343;bc\"><S name=\"&#16792343;L\"/><S name=\"&#xD800;R\"/></Speakers>";
    m.setXMLString (wideLayoutName, 5);
    EXPECT_EQ (m.getSpeakersSetName (5), "abc") << "the valid part of the name is kept";

    // An exponent that overflows JUCE's number reader: undefined behaviour there.
    const juce::String hugeExponent = "<Speakers name=\"e\"><S x=\"1e4294967300\" y=\"-1e99999999999\"/></Speakers>";

    // A mutation the long run found: JUCE's parser steps past the end of the
    // text after the cut character reference.
    const fuzz::Bytes cutReference = fuzz::bytesOf (juce::String ("<Speakers name=\"a&#5xE9;b\"><S na me\x1d\"&#x41"));

    // More distinct attribute names than the reader takes: a minute in JUCE's pool at 400,000.
    juce::MemoryOutputStream attributes;
    attributes << "<Speakers name=\"a\"><S";
    for (int k = 0; k < SafeXml::kMaxAttributes; ++k)
        attributes << " a" << k << "=\"\"";
    attributes << "/></Speakers>";

    // Accepted by the earlier caps and seconds to load: 20,000 elements with a
    // distinct name each, and 20,000 distinct names of 150 characters.
    juce::MemoryOutputStream elements, longNames;
    elements << "<Speakers name=\"a\">";
    for (int k = 0; k < SafeXml::kMaxElements - 2; ++k)
        elements << "<S a" << k << "=\"\"/>";
    elements << "</Speakers>";
    longNames << "<Speakers name=\"a\"><S";
    for (int k = 0; k < SafeXml::kMaxAttributes - 2; ++k)
        longNames << " a" << juce::String::repeatedString ("x", 140) << k << "=\"\"";
    longNames << "/></Speakers>";

    fuzz::run ("Layout texts", { fuzz::bytesOf (plain), fuzz::bytesOf (referenced) },
               { fuzz::bytesOf (farLayoutName), fuzz::bytesOf (farSpeakerName), fuzz::bytesOf (wideLayoutName),
                 fuzz::bytesOf (hugeExponent), fuzz::bytesOf (attributes.toString()), cutReference,
                 fuzz::bytesOf (elements.toString()), fuzz::bytesOf (longNames.toString()) },
               0x1a70, 400,
               [&] (const fuzz::Bytes& input) -> std::string
               {
                   const auto text =
                       juce::String::fromUTF8 (reinterpret_cast<const char*> (input.data()), (int) input.size());
                   m.setXMLString (text, 5);
                   const auto names = DistinctNamesProblem (text);
                   return names.empty() ? LayoutProblem (m, 5) : names;
               });
}
} // namespace olv
