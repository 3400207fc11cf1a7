/*
 * Checks the objects that the effects in one process share, and the small helpers beside them.
 * Constructing an effect takes a reference to the plugin registry and initialises the shared font;
 * destroying the last effect releases both, so the scopes and resets in these tests are part of
 * what is being tested. The log file, the version settings and the choice of a font family are
 * tried apart from that, with temporary files in place of the user's own folders.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include "framework/PluginManager.h"
#include "framework/VersionSettings.h"
#include "framework/cLogfile.h"
#include "framework/MyArialFont.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// addPlugin takes a listener pointer and no change is broadcast by these tests, so an empty
// callback is enough.
struct Listener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
};
} // namespace

TEST (PluginManager, EffectsShareOneRegistryThatTheLastOneDeletes)
{
    auto first = std::make_unique<TestEffect>();
    auto second = std::make_unique<TestEffect>();

    EXPECT_EQ (&*first->pluginManager, &*second->pluginManager);
    EXPECT_EQ (second->pluginManager->getNumPlugins(), 2);
    EXPECT_EQ (second->pluginManager.getReferenceCount(), 2);

    first.reset();
    EXPECT_EQ (second->pluginManager->getNumPlugins(), 1);
    EXPECT_EQ (second->pluginManager.getReferenceCount(), 1);

    // Drops the last reference, so the third effect has to start a new registry at one.
    second.reset();
    TestEffect third;
    EXPECT_EQ (third.pluginManager.getReferenceCount(), 1) << "a fresh registry";
    EXPECT_EQ (third.pluginManager->getNumPlugins(), 1);
}

TEST (PluginManager, RegisteringTwiceLeavesOneEntry)
{
    // A separate manager rather than the shared one, so its count starts from zero.
    PluginManager manager;
    Listener listener;

    manager.addPlugin (&listener);
    manager.addPlugin (&listener);
    EXPECT_EQ (manager.getNumPlugins(), 1);

    manager.removePlugin (&listener);
    manager.removePlugin (&listener);
    EXPECT_EQ (manager.getNumPlugins(), 0);
}

TEST (cLogfile, NoFileUntilTheFirstMessage)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());

    cLogfile log;
    log.setLogFolderForTesting (folder.getFile());
    log.setProductName ("Olv TestEffect");

    {
        // A whole effect lifetime with the message loop running must not create a log file.
        TestEffect effect;
        pumpMessagesFor (120);
    }
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (log.hasLogger());

    log.writeToLog ("first message");
    ASSERT_TRUE (log.hasLogger());
    const auto file = log.getLogFile();
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Pemra-OlvLogs");
    EXPECT_TRUE (file.getFileName().startsWith ("OlvTestEffect_"));
    EXPECT_EQ (file.getFileExtension(), ".txt");

    // The file is read only after closing, which also drops the logger.
    log.close();
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("Welcome to Pellucor"));
    EXPECT_TRUE (text.contains ("\n\n******New Session******"));
    EXPECT_TRUE (text.contains ("first message"));
    EXPECT_LT (text.indexOf ("Welcome"), text.indexOf ("first message"));
    EXPECT_FALSE (log.hasLogger());
}

TEST (VersionSettings, NamesTheFileAndReadsTheVersionKey)
{
    const auto options = VersionSettings::makeOptions();
    EXPECT_EQ (options.applicationName, "Olv Tools Version");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "Olv");

    // The explicit file keeps the test off the user's own settings; a key that is absent reads as
    // version 0.
    juce::TemporaryFile file (".settings");
    juce::PropertiesFile props (file.getFile(), options);
    EXPECT_EQ (MyEffect::getBundleCurrentVersion (props), 0);
    props.setValue ("versionMac_Brisquel", 7);
    EXPECT_EQ (MyEffect::getBundleCurrentVersion (props), 7);
    EXPECT_EQ (MyEffect::getBundleString(), "Brisquel ");
}

TEST (MyArialFont, PrefersArialThenLiberationSansThenAnySans)
{
    EXPECT_EQ (MyArialFont::chooseFamily ({ "DejaVu Sans", "Arial", "Liberation Sans" }), "Arial");
    EXPECT_EQ (MyArialFont::chooseFamily ({ "DejaVu Sans", "Liberation Sans" }), "Liberation Sans");
    EXPECT_EQ (MyArialFont::chooseFamily ({ "Liberation Mono", "DejaVu Sans" }), "DejaVu Sans");
    // A monospaced family is passed over even when it comes first and has Sans in its name.
    EXPECT_EQ (MyArialFont::chooseFamily ({ "Some Sans Mono", "Other Sans" }), "Other Sans");
}

TEST (MyArialFont, IsSharedWhileAnyEffectLivesAndUsesAnInstalledFace)
{
    {
        TestEffect first;
        TestEffect second;
        EXPECT_TRUE (MyArialFont::sShared.isInitialised());
        EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (MyArialFont::sShared.getFamilyName()))
            << MyArialFont::sShared.getFamilyName();

        const auto font = MyArialFont::sShared.getArialFont (14.0f, true);
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        EXPECT_TRUE (font.isBold());
    }
    EXPECT_FALSE (MyArialFont::sShared.isInitialised());
}
} // namespace olv
