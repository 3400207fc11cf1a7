#include "quillane/app/StoredSettings.h"
#include "framework/RegularFile.h"
#include "framework/SafeXml.h"
#include "quillane/app/StoredPlayerValues.h"
#include "tests/quillane/app/TemporaryHome.h"
#include "tests/support/FifoWatch.h"

#include <gtest/gtest.h>

#include <map>

namespace olv
{
namespace
{
const juce::String appName = "Olv Quillane";

juce::String propertiesXml (const std::map<juce::String, juce::String>& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    return root.toString();
}

struct SettingsCase
{
    const char* name;
    const char* current; // the file's text; null: no file
    const char* older;
    std::map<juce::String, juce::String> expected;
};

const char* const junk = "\x01\x02 not a settings file <PROPERTIES";
} // namespace

class StoredSettingsFirstRun : public ::testing::TestWithParam<SettingsCase>
{
protected:
    void TearDown() override { StoredSettings::deleteInstance(); }
    TemporaryHome home;
};

TEST_P (StoredSettingsFirstRun, OpensImportsAndWritesUnderHome)
{
    const auto& c = GetParam();
    const auto current = StoredSettings::settingsFile (appName);
    const auto older = StoredSettings::olderSettingsFile (appName);
    EXPECT_TRUE (current.isAChildOf (home.path()));
    EXPECT_TRUE (older.isAChildOf (home.path()));
    EXPECT_EQ (current.getRelativePathFrom (home.path()), ".config/Olv/Olv Quillane.settings");
    EXPECT_EQ (older.getRelativePathFrom (home.path()), ".config/Olv Quillane.settings");

    if (c.current != nullptr)
    {
        ASSERT_TRUE (current.getParentDirectory().createDirectory() && current.replaceWithText (c.current));
    }
    if (c.older != nullptr)
    {
        ASSERT_TRUE (older.getParentDirectory().createDirectory() && older.replaceWithText (c.older));
    }
    const auto olderBefore = older.loadFileAsString();

    StoredSettings::getInstance()->init (appName);
    auto* props = StoredSettings::getInstance()->getProps();
    ASSERT_NE (props, nullptr);
    EXPECT_EQ (props->getAllProperties().size(), (int) c.expected.size());
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ (props->getValue (key), value) << key;

    // What the window does at shut-down: every key written over what was there.
    props->setValue ("windowX", 12);
    StoredSettings::deleteInstance();

    ASSERT_TRUE (current.existsAsFile());
    const juce::PropertiesFile written (current, {});
    EXPECT_EQ (written.getIntValue ("windowX"), 12);
    for (const auto& [key, value] : c.expected)
        EXPECT_EQ (written.getValue (key), value) << key;
    EXPECT_EQ (older.loadFileAsString(), olderBefore);
    EXPECT_EQ (older.existsAsFile(), c.older != nullptr);
}

// The strings must outlive the table.
static const std::string importedXml =
    propertiesXml ({ { "Gain", "0.5" }, { "CurrentFiles", "/a b/c.wav" } }).toStdString();
static const std::string newXml = propertiesXml ({ { "Gain", "0.25" } }).toStdString();

INSTANTIATE_TEST_SUITE_P (
    Cases, StoredSettingsFirstRun,
    ::testing::Values (SettingsCase { "NeitherFile", nullptr, nullptr, {} },
                       SettingsCase { "OnlyTheOlderFileIsImported",
                                      nullptr,
                                      importedXml.c_str(),
                                      { { "Gain", "0.5" }, { "CurrentFiles", "/a b/c.wav" } } },
                       SettingsCase {
                           "BothFilesIgnoreTheOlder", newXml.c_str(), importedXml.c_str(), { { "Gain", "0.25" } } },
                       SettingsCase { "DamagedFileGivesDefaults", junk, nullptr, {} },
                       SettingsCase { "DamagedFileImportsNothing", junk, importedXml.c_str(), {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StoredSettings, InitAgainReplacesTheFileAndGetPropsIsNullBefore)
{
    TemporaryHome home;
    StoredSettings settings;
    EXPECT_EQ (settings.getProps(), nullptr);
    settings.init (appName);
    settings.getProps()->setValue ("Gain", 0.3);
    settings.init (appName); // the first one is written as it goes
    EXPECT_DOUBLE_EQ (settings.getProps()->getDoubleValue ("Gain"), 0.3);
}

// JUCE's XML parser would read past the end of the cut-short sequence: the
// file is kept beside and never parsed, and the player starts from defaults.
TEST (StoredSettings, AFileThatIsNotUtf8IsSetAsideUnread)
{
    TemporaryHome home;
    const auto file = StoredSettings::settingsFile (appName);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    const char damaged[] = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"/>\xf4";
    ASSERT_TRUE (file.replaceWithData (damaged, sizeof (damaged) - 1));

    StoredSettings settings;
    settings.init (appName);
    EXPECT_FALSE (settings.getProps()->containsKey ("Gain"));
    const auto aside = file.withFileExtension (file.getFileExtension() + ".damaged");
    juce::MemoryBlock kept;
    ASSERT_TRUE (aside.loadFileAsData (kept));
    EXPECT_EQ (kept.getSize(), sizeof (damaged) - 1);
}
// A named pipe in place of the file, or of the older one: JUCE would wait in
// its open for a writer, at every start. It is set aside unopened.
TEST (StoredSettings, AFifoInPlaceOfTheFileIsSetAsideUnopened)
{
    for (const bool older : { false, true })
    {
        SCOPED_TRACE (older ? "the older file" : "the file");
        TemporaryHome home;
        const auto file = older ? StoredSettings::olderSettingsFile (appName) : StoredSettings::settingsFile (appName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        FifoWatch fifo (file);
        ASSERT_TRUE (fifo.isMade());
        StoredSettings settings;
        settings.init (appName);
        EXPECT_EQ (settings.getProps()->getAllProperties().size(), 0);
        settings.getProps()->setValue ("Gain", 0.5);
        EXPECT_TRUE (settings.save());
        EXPECT_TRUE (IsRegularFile (StoredSettings::settingsFile (appName)));
        EXPECT_FALSE (fifo.wasOpened());
    }
}

// What the shared XML reader refuses is set aside the same way, before JUCE
// parses it: a processing instruction that JUCE's parser never returns from
// (the player hung at every start), distinct attribute names past the cap
// (minutes in JUCE's name pool), a document type, nesting past the limit.
TEST (StoredSettings, FilesTheSharedReaderRefusesAreSetAsideAndTheNextStartIsClean)
{
    const auto manyAttributes = [] (int n)
    {
        juce::MemoryOutputStream text;
        text << "<PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"";
        for (int k = 0; k < n; ++k)
            text << " a" << k << "=\"\"";
        text << "/></PROPERTIES>";
        return text.toString();
    };
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "a processing instruction",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"Gain\" "
          "val=\"0.3\"/>\n<?x?>a</PROPERTIES>\n" },
        { "distinct attributes past the cap", manyAttributes (SafeXml::kMaxAttributes) },
        // "name" and "val" are two of them; 19,990 took 1.2 s in JUCE's name pool.
        { "distinct names past the cap", manyAttributes (SafeXml::kMaxDistinctNames - 1) },
        { "a document type", "<!DOCTYPE PROPERTIES><PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"/></PROPERTIES>" },
        { "nesting past the limit",
          "<PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"/>" + juce::String::repeatedString ("<a>", SafeXml::kMaxDepth) +
              "</PROPERTIES>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        const auto file = StoredSettings::settingsFile (appName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText (c.text, false, false, "\n"));
        const auto aside = file.withFileExtension (file.getFileExtension() + ".damaged");

        StoredSettings settings;
        settings.init (appName);
        EXPECT_FALSE (settings.getProps()->containsKey ("Gain"));
        EXPECT_FALSE (file.existsAsFile());
        EXPECT_EQ (aside.loadFileAsString(), c.text);

        // The player writes its settings afresh; the next start reads them.
        settings.getProps()->setValue ("Gain", 0.5);
        settings.init (appName);
        EXPECT_DOUBLE_EQ (settings.getProps()->getDoubleValue ("Gain"), 0.5);
        EXPECT_EQ (aside.loadFileAsString(), c.text);
    }

    // Sound files at the caps are taken as they are: all the distinct names
    // there may be, and as many attributes as there may be.
    TemporaryHome home;
    const auto file = StoredSettings::settingsFile (appName);
    const auto values = juce::String::repeatedString ("<VALUE name=\"x\" val=\"\"/>",
                                                      (SafeXml::kMaxAttributes - SafeXml::kMaxDistinctNames) / 2);
    ASSERT_TRUE (
        file.getParentDirectory().createDirectory() &&
        file.replaceWithText (
            manyAttributes (SafeXml::kMaxDistinctNames - 2).replace ("<PROPERTIES>", "<PROPERTIES>" + values)));
    StoredSettings settings;
    settings.init (appName);
    EXPECT_DOUBLE_EQ (settings.getProps()->getDoubleValue ("Gain"), 0.3);
}

// XML held escaped inside a value passes the file's own check, but JUCE parses
// every value that may be XML again at each save, without any: one the shared
// reader refuses is dropped when the file is read, and the file is written
// without it. Values that are not XML, or XML it takes, are kept.
TEST (StoredSettings, ValuesHoldingXmlTheReaderRefusesAreDroppedBeforeAnySave)
{
    const juce::String nested =
        "<a>" + juce::String::repeatedString ("<b>", 100) + juce::String::repeatedString ("</b>", 100) + "</a>";
    const std::map<juce::String, juce::String> stored {
        { "audioSetup", "<DEVICESETUP deviceType=\"JACK\"><?x?>a</DEVICESETUP>" },
        { "other", "  " + nested },
        { "kept", "<DEVICESETUP deviceType=\"ALSA\"/>" },
        { "path", "/home/u/a<b>.wav" },
        { "Gain", "0.3" },
    };
    for (const bool older : { false, true })
    {
        SCOPED_TRACE (older ? "imported from the older file" : "the file");
        TemporaryHome home;
        const auto file = older ? StoredSettings::olderSettingsFile (appName) : StoredSettings::settingsFile (appName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText (propertiesXml (stored)));

        StoredSettings settings;
        settings.init (appName);
        auto* props = settings.getProps();
        EXPECT_FALSE (props->containsKey ("audioSetup"));
        EXPECT_FALSE (props->containsKey ("other"));
        EXPECT_EQ (props->getValue ("kept"), "<DEVICESETUP deviceType=\"ALSA\"/>");
        EXPECT_EQ (props->getValue ("path"), "/home/u/a<b>.wav");
        EXPECT_EQ (props->getValue ("Gain"), "0.3");
        ASSERT_TRUE (settings.save());

        const auto written = StoredSettings::settingsFile (appName);
        const auto text = written.loadFileAsString();
        EXPECT_NE (SafeXml::parseText (text), nullptr);
        EXPECT_FALSE (text.contains ("?x?"));
        EXPECT_FALSE (text.contains ("&lt;b&gt;&lt;b&gt;"));
        settings.init (appName);
        EXPECT_EQ (settings.getProps()->getValue ("Gain"), "0.3");
        EXPECT_EQ (settings.getProps()->getValue ("kept"), "<DEVICESETUP deviceType=\"ALSA\"/>");
    }
}

// JUCE's writer parses and escapes every value again at each save: a value
// longer than the player itself writes under its key (one of 3.9 MB cost
// up to 2.4 s at every quit) is dropped when the file is read, from the file and
// from the older one alike, and the file is written without it. Values at
// their longest are kept, and so are the short values of keys the player
// does not know.
TEST (StoredSettings, ValuesLongerThanThePlayerWritesAreDroppedAtLoad)
{
    // A value of exactly n bytes of the kind the key holds.
    const auto valueOf = [] (const juce::String& key, size_t n)
    {
        if (key == "audioSetup")
            return "<DEVICESETUP a=\"" + juce::String::repeatedString ("x", (int) n - 19) + "\"/>";
        if (key == "windowX" || key == "srQuality")
            return "1" + juce::String::repeatedString (" ", (int) n - 1);
        return juce::String::repeatedString ("a", (int) n);
    };
    const juce::StringArray keys { "windowX",    "srQuality",   "CurrentFiles", "RecentFiles",
                                   "audioSetup", "filterState", "someoneElses" };
    for (const bool older : { false, true })
    {
        SCOPED_TRACE (older ? "imported from the older file" : "the file");
        TemporaryHome home;
        std::map<juce::String, juce::String> stored { { "Gain", "0.3" }, { "short", "kept" } };
        for (const auto& key : keys)
        {
            const auto longest = StoredPlayerValues::limitsOf (key).longestValue;
            ASSERT_GE (longest, 64u) << key;
            stored[key] = valueOf (key, longest);
            ASSERT_EQ (stored[key].getNumBytesAsUTF8(), longest) << key;
        }
        // Each key first at its longest, then one byte past it.
        const auto file = older ? StoredSettings::olderSettingsFile (appName) : StoredSettings::settingsFile (appName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && file.replaceWithText (propertiesXml (stored)));
        {
            StoredSettings settings;
            settings.init (appName);
            for (const auto& [key, value] : stored)
                EXPECT_EQ (settings.getProps()->getValue (key), value) << key;
        }

        for (const auto& key : keys)
            stored[key] = valueOf (key, StoredPlayerValues::limitsOf (key).longestValue + 1);
        stored["big"] = juce::String::repeatedString ("b", 1500 * 1000);
        StoredSettings::settingsFile (appName).deleteFile();
        ASSERT_TRUE (file.replaceWithText (propertiesXml (stored)));
        StoredSettings settings;
        settings.init (appName);
        auto* props = settings.getProps();
        for (const auto& key : keys)
            EXPECT_FALSE (props->containsKey (key)) << key;
        EXPECT_FALSE (props->containsKey ("big"));
        EXPECT_EQ (props->getValue ("Gain"), "0.3");
        EXPECT_EQ (props->getValue ("short"), "kept");
        ASSERT_TRUE (settings.save());
        const auto written = StoredSettings::settingsFile (appName).loadFileAsString();
        EXPECT_LT (written.length(), 1000);
        EXPECT_TRUE (written.contains ("kept"));
    }
}
} // namespace olv
