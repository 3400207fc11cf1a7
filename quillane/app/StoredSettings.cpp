#include "quillane/app/StoredSettings.h"

#include "framework/SafeXml.h"
#include "quillane/app/StoredPlayerValues.h"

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
// cuts short, never returns from some processing instructions and takes
// minutes over many distinct attribute names, so the file goes to JUCE only
// once the shared reader has taken it. Otherwise it is kept beside, as
// "<name>.damaged", and the player starts from its defaults: the next start
// finds no such file again.
void StoredSettings::setAsideUnlessReadable (const juce::File& file)
{
    if (! file.existsAsFile() || SafeXml::parseFile (file) != nullptr)
        return;
    const auto aside = file.withFileExtension (file.getFileExtension() + ".damaged");
    aside.deleteFile();
    file.moveFileTo (aside);
}

// JUCE parses every value that may be XML again each time it writes the file
// (to store it as elements), with none of the shared reader's checks: the
// file's own check saw that text escaped. A value that starts as XML and that
// the reader refuses would crash or hang the player at every save, so it is
// dropped as soon as the file is read; the file is written without it.
void StoredSettings::dropValuesTheReaderRefuses (juce::PropertySet& values)
{
    const auto& all = values.getAllProperties();
    juce::StringArray refused;
    for (int k = 0; k < all.size(); ++k)
    {
        const auto& text = all.getAllValues()[k];
        if (text.trimStart().startsWithChar ('<') && SafeXml::parseText (text) == nullptr)
            refused.add (all.getAllKeys()[k]);
    }
    for (const auto& key : refused)
        values.removeValue (key);
}

bool StoredSettings::save()
{
    return props != nullptr && props->save();
}

void StoredSettings::init (const juce::String& name)
{
    // JUCE's own default file would be ~/Olv/... on Linux, so the file is given.
    const auto file = settingsFile (name);
    // A damaged file set aside imports nothing either.
    const bool hadFile = file.existsAsFile();
    setAsideUnlessReadable (file);
    props.reset();
    props = std::make_unique<juce::PropertiesFile> (file, settingsOptions (name));
    StoredPlayerValues::dropOverlongValues (*props);
    dropValuesTheReaderRefuses (*props);

    if (hadFile)
        return;

    // The older file is never changed: one the reader refuses is not imported.
    const auto older = olderSettingsFile (name);
    if (! older.existsAsFile() || SafeXml::parseFile (older) == nullptr)
        return;

    auto olderOptions = settingsOptions (name);
    olderOptions.folderName = {};
    olderOptions.osxLibrarySubFolder = "Preferences";
    olderOptions.doNotSave = true; // read once, never written back
    const juce::PropertiesFile olderProps (older, olderOptions);
    props->addAllPropertiesFrom (olderProps);
    StoredPlayerValues::dropOverlongValues (*props);
    dropValuesTheReaderRefuses (*props);
}
} // namespace olv
