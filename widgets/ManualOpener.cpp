/*
 * Finds the manual that suits the user's language and hands it to the desktop. open() asks
 * chooseManual(), which depends on isUserFrench(), which reads the language through the functions
 * given at construction. Nothing is cached: language and files are looked up again at each call.
 */
#include "widgets/ManualOpener.h"

namespace olv
{
namespace
{
bool isFrenchCode (const juce::String& code)
{
    return code.equalsIgnoreCase ("fr") || code.equalsIgnoreCase ("fra") || code.equalsIgnoreCase ("fre");
}
} // namespace

ManualOpener::LanguageSources ManualOpener::LanguageSources::ofSystem()
{
    return { [] { return juce::SystemStats::getUserLanguage(); },
             [] (const juce::String& name) { return juce::SystemStats::getEnvironmentVariable (name, {}); } };
}

ManualOpener::ManualOpener (const juce::String& product, const juce::File& base, LanguageSources sources)
    : productName (product)
    , baseFolder (base)
    , language (std::move (sources))
{
}

juce::File ManualOpener::getFolder() const
{
    return baseFolder.getChildFile ("Documentation").getChildFile ("Olv Tools");
}

juce::File ManualOpener::getFrenchManual() const
{
    return getFolder().getChildFile (productName + "-fr.pdf");
}

juce::File ManualOpener::getEnglishManual() const
{
    return getFolder().getChildFile (productName + "-en.pdf");
}

juce::String ManualOpener::languageCodeOf (const juce::String& locale)
{
    const int end = locale.indexOfAnyOf ("_.@");
    // "fr_CA.UTF-8" is cut at index 2 and gives "fr"; "C" has none of the marks and comes back
    // whole.
    return end < 0 ? locale : locale.substring (0, end);
}

bool ManualOpener::isUserFrench() const
{
    // Calling an empty std::function would throw, so a missing source counts as an empty name.
    const auto name = language.userLanguage ? language.userLanguage() : juce::String();
    if (isFrenchCode (name) || name.equalsIgnoreCase ("French"))
        return true;
    if (! language.environment)
        return false;
    // The locale's own order of precedence; an empty variable counts as unset.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = language.environment (variable);
        // The first set variable decides alone: with LC_ALL at "C" and LANG at "fr_FR", the answer
        // is false and LANG is not read.
        if (value.isNotEmpty())
            return isFrenchCode (languageCodeOf (value));
    }
    return false;
}

juce::File ManualOpener::chooseManual() const
{
    if (isUserFrench() && getFrenchManual().existsAsFile())
        return getFrenchManual();
    if (getEnglishManual().existsAsFile())
        return getEnglishManual();
    return {};
}

bool ManualOpener::open (AsyncDialogs::Scope& scope) const
{
    const auto manual = chooseManual();
    if (manual == juce::File())
        return false;
    scope.openFile (manual);
    return true;
}
} // namespace olv
