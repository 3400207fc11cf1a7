/*
 * Picks one installed sans family and hands out fonts of it by name. initFont and releaseFont
 * count the users of a record that starts empty; the first request for a font or the family name
 * fills it through resolved.
 */
#include "framework/MyArialFont.h"

#include "framework/FontFolderList.h"

namespace olv
{
int MyArialFont::initCount = 0;
MyArialFont MyArialFont::sShared;

juce::String MyArialFont::chooseFamily (const juce::StringArray& installed)
{
    // The match ignores case, and the spelling listed here is returned, not the installed one.
    for (const char* preferred : { "Arial", "Liberation Sans" })
        if (installed.contains (preferred, true))
            return preferred;

    for (const char* fallback : { "DejaVu Sans", "Noto Sans", "FreeSans" })
        if (installed.contains (fallback, true))
            return fallback;

    for (const auto& name : installed)
        if (name.containsIgnoreCase ("Sans") && ! name.containsIgnoreCase ("Mono"))
            return name;

    return juce::Font::getDefaultSansSerifFontName();
}

void MyArialFont::initFont()
{
    if (initCount++ > 0 && holder != nullptr)
        return;

    holder = new MyTypeFace();
}

// Needs a holder, so callers check for null first. Being const, it still fills the record the
// holder points to.
MyArialFont::MyTypeFace& MyArialFont::resolved() const
{
    if (holder->typeface == nullptr)
    {
        holder->familyName = chooseFamily (FontFolderList::familiesBeside ("Arial"));
        holder->typeface =
            juce::Typeface::createSystemTypefaceFor (juce::Font (holder->familyName, 12.0f, juce::Font::plain));
    }
    return *holder;
}

// Surplus calls are ignored. After the last release the choice is gone, and the next initFont
// starts with an empty record.
void MyArialFont::releaseFont()
{
    if (initCount <= 0)
        return;

    if (--initCount == 0)
    {
        delete holder;
        holder = nullptr;
    }
}

juce::String MyArialFont::getFamilyName() const
{
    return holder != nullptr ? resolved().familyName : juce::String();
}

juce::Font MyArialFont::getArialFont (float height, bool bold, bool) const
{
    // Bold is a style of the named family: a typeface object alone cannot be emboldened.
    juce::Font font (holder != nullptr ? resolved().familyName : juce::Font::getDefaultSansSerifFontName(), height,
                     bold ? juce::Font::bold : juce::Font::plain);
    return font;
}
} // namespace olv
