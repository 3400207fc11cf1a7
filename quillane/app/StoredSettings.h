#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace olv
{
// The process-wide owner of the application's settings file. Message thread
// only. The file lives at ~/.config/Olv/<name>.settings; a file of the same
// name directly in ~/.config, from older versions, is imported once when the
// new one does not exist yet, and is never changed.
class StoredSettings
{
public:
    StoredSettings() = default;
    ~StoredSettings();

    JUCE_DECLARE_SINGLETON (StoredSettings, false)

    // Opens (or replaces) the property file for the application name.
    void init (const juce::String& name);
    // Null before init.
    juce::PropertySet* getProps() const { return props.get(); }
    // Writes the file now; false when there is none or it could not be written.
    bool save();
    // Where init put the file.
    juce::File getFile() const { return props != nullptr ? props->getFile() : juce::File(); }

    static juce::File settingsFile (const juce::String& name);
    static juce::File olderSettingsFile (const juce::String& name);

private:
    static void setAsideUnlessReadable (const juce::File& file);
    static void dropValuesTheReaderRefuses (juce::PropertySet& values);

    std::unique_ptr<juce::PropertiesFile> props;

    JUCE_DECLARE_NON_COPYABLE (StoredSettings)
};
} // namespace olv
