/*
 * Creates one properties file on demand and keeps it for a JUCE singleton's lifetime.
 */
#include "framework/VersionSettings.h"

namespace olv
{
JUCE_IMPLEMENT_SINGLETON (VersionSettings)

VersionSettings::VersionSettings() = default;

VersionSettings::~VersionSettings()
{
    // Clears the static instance pointer, which would otherwise dangle after deletion.
    clearSingletonInstance();
}

juce::PropertiesFile::Options VersionSettings::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Olv Tools Version";
    options.filenameSuffix = "settings";
    options.folderName = "Olv";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::PropertiesFile& VersionSettings::getProps()
{
    // Later calls return the same object, owned here.
    if (props == nullptr)
        props = std::make_unique<juce::PropertiesFile> (makeOptions());

    return *props;
}
} // namespace olv
