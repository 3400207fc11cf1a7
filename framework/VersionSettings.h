#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace olv
{
// The properties file meant for version information ("Olv Tools Version.settings"
// in the user's "Olv" folder). Opened on first use; nothing in the products writes it.
class VersionSettings
{
public:
    VersionSettings();
    ~VersionSettings();

    juce::PropertiesFile& getProps();

    static juce::PropertiesFile::Options makeOptions();

    JUCE_DECLARE_SINGLETON (VersionSettings, false)

private:
    std::unique_ptr<juce::PropertiesFile> props;
};
} // namespace olv
