#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/AsyncDialogs.h"

#include <functional>

namespace olv
{
// Opens a product's user manual for the documentation buttons of the main
// panels: "<Product>-fr.pdf" or "<Product>-en.pdf" in Documentation/Olv Tools
// under the common application-data folder. The French manual when the user is
// French and it exists, else the English one when it exists, else nothing.
class ManualOpener
{
public:
    // Where the user's language is read; tests give their own.
    struct LanguageSources
    {
        // JUCE gives the language's name on Linux ("French"), a code elsewhere.
        std::function<juce::String()> userLanguage;
        // The value of an environment variable; empty when it is not set.
        std::function<juce::String (const juce::String& name)> environment;

        static LanguageSources ofSystem();
    };

    explicit ManualOpener (
        const juce::String& productName,
        const juce::File& baseFolder = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory),
        LanguageSources = LanguageSources::ofSystem());

    juce::File getFolder() const;
    juce::File getFrenchManual() const;
    juce::File getEnglishManual() const;

    // "fr", "fra", "fre" or "French" from the user language, ignoring case; or
    // the same code at the head of the first set one of LC_ALL, LC_MESSAGES, LANG.
    bool isUserFrench() const;
    // The manual to open; a File() when there is none.
    juce::File chooseManual() const;
    // Hands the chosen manual to the desktop's application; false when there is none.
    bool open (AsyncDialogs::Scope&) const;

    // The language code of a locale name: the text before '_', '.' or '@'.
    static juce::String languageCodeOf (const juce::String& locale);

private:
    juce::String productName;
    juce::File baseFolder;
    LanguageSources language;
};
} // namespace olv
