#include "quillane/app/StoredSettings.h"

JUCE_IMPLEMENT_SINGLETON (StoredSettings)

namespace
{
juce::PropertiesFile::Options settingsOptions (const juce::String& name)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = "settings";
    options.folderName = "Olv";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File configFolder()
{
    // ~/.config on Linux, resolved from HOME at each call.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
} // namespace

StoredSettings::~StoredSettings()
{
    clearSingletonInstance();
}

juce::File StoredSettings::settingsFile (const juce::String& name)
{
    return configFolder().getChildFile ("Olv").getChildFile (name + ".settings");
}

juce::File StoredSettings::olderSettingsFile (const juce::String& name)
{
    return configFolder().getChildFile (name + ".settings");
}

void StoredSettings::init (const juce::String& name)
{
    // JUCE's own default file would be ~/Olv/... on Linux, so the file is given.
    const auto file = settingsFile (name);
    props.reset();
    props = std::make_unique<juce::PropertiesFile> (file, settingsOptions (name));

    if (file.existsAsFile())
        return;

    const auto older = olderSettingsFile (name);
    if (! older.existsAsFile())
        return;

    auto olderOptions = settingsOptions (name);
    olderOptions.folderName = {};
    olderOptions.osxLibrarySubFolder = "Preferences";
    olderOptions.doNotSave = true; // read once, never written back
    const juce::PropertiesFile olderProps (older, olderOptions);
    props->addAllPropertiesFrom (olderProps);
}
