/*
 * Writes layouts as clipboard text and reads them back by searching for markers, leaving the
 * parsing of a document to the bank. The header line written in front is what kindOf later tests
 * to decide which paste applies.
 */
#include "nuvolet/editor/LayoutClipboardText.h"

#include "nuvolet/engine/SpeakersManager.h"

namespace olv
{
namespace LayoutClipboardText
{
namespace
{
const char* const oneLayoutHeader = "One Layout";
const char* const allLayoutsHeader = "All Layouts";
const char* const declaration = "<?xml";
const char* const closingTag = "</Speakers>";
} // namespace

// The header must be the very start of the text, in the same case; leading blanks make it
// Kind::none.
Kind kindOf (const juce::String& text)
{
    if (text.startsWith (oneLayoutHeader))
        return Kind::oneLayout;
    if (text.startsWith (allLayoutsHeader))
        return Kind::allLayouts;
    return Kind::none;
}

juce::String forOneLayout (const SpeakersManager& bank, int slot)
{
    return juce::String (oneLayoutHeader) + "\n" + bank.getXMLString (slot);
}

juce::String forAllLayouts (const SpeakersManager& bank)
{
    juce::String text (allLayoutsHeader);
    text << "\n";
    for (int slot = 0; slot < SpeakersManager::kNumSlots; ++slot)
        text << bank.getXMLString (slot);
    return text;
}

juce::String oneLayoutDocument (const juce::String& text)
{
    return text.fromFirstOccurrenceOf (declaration, true, false);
}

void pasteAllLayouts (const juce::String& text, SpeakersManager& bank)
{
    auto rest = text;
    for (int slot = 0; slot < SpeakersManager::kNumSlots; ++slot)
    {
        // Once the documents run out, the search yields an empty string and rest stays empty, so
        // the remaining slots are handed empty text.
        rest = rest.fromFirstOccurrenceOf (declaration, true, false);
        bank.setXMLString (rest.upToFirstOccurrenceOf (closingTag, true, false), slot);
        // Past the declaration just used, so that the next search finds the next document.
        rest = rest.fromFirstOccurrenceOf ("version", true, false);
    }
}
} // namespace LayoutClipboardText
} // namespace olv
