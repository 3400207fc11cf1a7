#include "quillane/app/StoredSettings.h"

namespace olv
{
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

// JUCE's XML parser reads past the end of a multi-byte sequence that the file
// cuts short, so a file that is not UTF-8 is never given to it: it is kept
// beside, as "<name>.damaged", and the player starts from its defaults.
void StoredSettings::setAsideUnlessUtf8 (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return;
    if (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data.getData()),
                                               static_cast<int> (data.getSize())))
        return;
    const auto aside = file.withFileExtension (file.getFileExtension() + ".damaged");
    aside.deleteFile();
    file.moveFileTo (aside);
}

bool StoredSettings::save()
{
    return props != nullptr && props->save();
}

void StoredSettings::init (const juce::String& name)
{
    // JUCE's own default file would be ~/Olv/... on Linux, so the file is given.
    const auto file = settingsFile (name);
    setAsideUnlessUtf8 (file);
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
} // namespace olv
