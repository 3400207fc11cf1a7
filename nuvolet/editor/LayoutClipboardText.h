#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
class SpeakersManager;

// The text one layout or the whole bank travels in through the clipboard: a
// header line ("One Layout" or "All Layouts") and then single-layout documents,
// one per slot, concatenated as the bank writes them.
namespace LayoutClipboardText
{
enum class Kind
{
    none,
    oneLayout,
    allLayouts
};

Kind kindOf (const juce::String& text);
juce::String forOneLayout (const SpeakersManager&, int slot);
juce::String forAllLayouts (const SpeakersManager&);
// The document of a one-layout text: from its first XML declaration to the end.
juce::String oneLayoutDocument (const juce::String& text);
// Puts the documents of a bank text into slots 0 upwards; a document that does
// not parse leaves its slot as it was, and a short text changes the first slots only.
void pasteAllLayouts (const juce::String& text, SpeakersManager&);
} // namespace LayoutClipboardText
} // namespace olv
