/*
 * Checks which manual gets opened for a user's language and for the files that are installed. Each
 * case builds a temporary folder tree, hands the opener a made-up user language and environment,
 * and reads from ScriptedDialogs which file it asked to open. Neither the machine's own language
 * nor its installed manuals take part, so the cases give the same result anywhere. Two further
 * tests check the default folder with its file names, and the cutting of a locale down to its
 * language code.
 */
#include "widgets/ManualOpener.h"

#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <map>

namespace olv
{
namespace
{
// The manual's folder under a temporary base, with the files a case asks for.
struct InstalledManuals
{
    InstalledManuals (bool french, bool english)
    {
        // The folder is made even when no manual is wanted, so such a case tests the missing file
        // and not a missing folder.
        base.deleteRecursively();
        const auto folder = base.getChildFile ("Documentation").getChildFile ("Olv Tools");
        folder.createDirectory();
        if (french)
            folder.getChildFile ("Nuvolet-fr.pdf").replaceWithText ("%PDF-1.4 fr");
        if (english)
            folder.getChildFile ("Nuvolet-en.pdf").replaceWithText ("%PDF-1.4 en");
    }
    ~InstalledManuals() { base.deleteRecursively(); }

    // A random name keeps test processes running at the same time out of each other's files. The
    // member is initialised before the constructor's body uses it, although it is declared below.
    juce::File base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("olv-manuals-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
};

// Both lambdas hold copies, so the opener can call them after the arguments are gone.
ManualOpener::LanguageSources languageOf (juce::String userLanguage, std::map<juce::String, juce::String> variables)
{
    return { [userLanguage] { return userLanguage; },
             [variables] (const juce::String& name)
             {
                 const auto found = variables.find (name);
                 // A missing variable reads as an empty string, the same as one that is set but
                 // empty, so the opener cannot tell the two apart.
                 return found == variables.end() ? juce::String() : found->second;
             } };
}
} // namespace

TEST (ManualOpener, OpensTheFrenchManualForAFrenchUserWhenItExistsElseTheEnglishOneElseNothing)
{
    struct Case
    {
        const char* what;
        const char* userLanguage;
        std::map<juce::String, juce::String> variables;
        bool french, english; // files present
        const char* opened; // "fr", "en" or null: nothing
    };
    // The cases fix the rule. The first of LC_ALL, LC_MESSAGES and LANG that is not empty speaks
    // for the locale, and a French locale wins over a user language that is not French. The code
    // must be fr, fra or fre as a whole, so fur and frr count as English. A French user falls back
    // to the English manual, but an English user is never given the French one.
    const Case cases[] = {
        { "French by name", "French", {}, true, true, "fr" },
        { "French by name, in capitals", "FRENCH", {}, true, true, "fr" },
        { "fr", "fr", {}, true, true, "fr" },
        { "FRE without a French manual", "FRE", {}, false, true, "en" },
        { "fra", "Fra", {}, true, false, "fr" },
        { "English", "English", {}, true, true, "en" },
        { "Friulian is not French", "Friulian", {}, true, true, "en" },
        { "neither manual", "French", {}, false, false, nullptr },
        { "only the French manual, English user", "English", {}, true, false, nullptr },
        { "LANG fr_FR.UTF-8", "", { { "LANG", "fr_FR.UTF-8" } }, true, true, "fr" },
        { "LANG wins over a name that is not French", "English", { { "LANG", "fr_CA" } }, true, true, "fr" },
        { "LC_MESSAGES fre", "", { { "LC_MESSAGES", "fre" } }, true, true, "fr" },
        { "LC_ALL fra@euro", "", { { "LC_ALL", "fra@euro" } }, true, true, "fr" },
        { "LC_ALL fr.UTF-8", "", { { "LC_ALL", "fr.UTF-8" } }, true, true, "fr" },
        { "LC_ALL comes first", "", { { "LC_ALL", "en_GB.UTF-8" }, { "LANG", "fr_FR.UTF-8" } }, true, true, "en" },
        { "LC_MESSAGES before LANG", "", { { "LC_MESSAGES", "C" }, { "LANG", "fr_FR" } }, true, true, "en" },
        { "an empty LC_ALL is unset", "", { { "LC_ALL", "" }, { "LANG", "fr_BE.UTF-8" } }, true, true, "fr" },
        { "Friulian's code fur", "", { { "LANG", "fur_IT.UTF-8" } }, true, true, "en" },
        { "a code that only begins with fr", "", { { "LANG", "frr_DE" } }, true, true, "en" },
        { "French locale, no French manual", "", { { "LANG", "fr_FR.UTF-8" } }, false, true, "en" },
        { "French locale, no manual", "", { { "LANG", "fr_FR.UTF-8" } }, false, false, nullptr },
        { "nothing set", "", {}, true, true, "en" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Made anew for each case and deleted at the end of the turn, also on continue, so no
        // manual is left over for the next case.
        InstalledManuals installed (c.french, c.english);
        ScriptedDialogs dialogs;
        AsyncDialogs::Scope scope;
        const ManualOpener opener ("Nuvolet", installed.base, languageOf (c.userLanguage, c.variables));

        // The return value tells whether a manual was opened, and has to agree with the recorded
        // request below.
        EXPECT_EQ (opener.open (scope), c.opened != nullptr);
        if (c.opened == nullptr)
        {
            EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::OpenedFile), 0);
            continue;
        }
        ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::OpenedFile), 1);
        // For "fr" this gives Nuvolet-fr.pdf in the temporary Documentation/Olv Tools.
        const auto expected = installed.base.getChildFile ("Documentation/Olv Tools")
                                  .getChildFile (juce::String ("Nuvolet-") + c.opened + ".pdf");
        EXPECT_EQ (dialogs.last (ScriptedDialogs::Kind::OpenedFile)->openedFile, expected);
    }
}

TEST (ManualOpener, TheManualsLieInDocumentationOlvToolsUnderTheCommonApplicationData)
{
    // Given a name alone, the opener uses the machine's shared folder. The test compares paths
    // only, so nothing has to be installed there.
    const ManualOpener opener ("Tambrel");
    const auto common = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    EXPECT_EQ (opener.getFolder(), common.getChildFile ("Documentation").getChildFile ("Olv Tools"));
    EXPECT_EQ (opener.getFrenchManual().getFileName(), "Tambrel-fr.pdf");
    EXPECT_EQ (opener.getEnglishManual().getFileName(), "Tambrel-en.pdf");
}

TEST (ManualOpener, TheLanguageCodeIsTheTextBeforeTheFirstSeparator)
{
    // The three separators are the underscore, the dot and the at sign, and the earliest one in
    // the text ends the code. Letter case is kept, as "C" shows, so ignoring case is left to the
    // comparison.
    EXPECT_EQ (ManualOpener::languageCodeOf ("fr_FR.UTF-8@euro"), "fr");
    EXPECT_EQ (ManualOpener::languageCodeOf ("fra.ISO-8859-1"), "fra");
    EXPECT_EQ (ManualOpener::languageCodeOf ("fre@latin"), "fre");
    EXPECT_EQ (ManualOpener::languageCodeOf ("C"), "C");
    EXPECT_EQ (ManualOpener::languageCodeOf (""), "");
}
} // namespace olv
