#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace olv
{
// The framework's log: its date-stamped file is created by the first message only,
// so a plug-in that logs nothing leaves no file behind.
class cLogfile
{
public:
    cLogfile() = default;
    ~cLogfile();

    // The display name of the product ("Olv Nuvolet"); names the log file.
    void setProductName (const juce::String& name);

    void writeToLog (const juce::String& text);
    void initLogger();
    void close();

    bool hasLogger() const { return logger != nullptr; }
    juce::File getLogFile() const;

    // Where the log folder lives; JUCE's default log location unless a test moves it.
    void setLogFolderForTesting (const juce::File& folder) { logFolderOverride = folder; }

private:
    std::unique_ptr<juce::FileLogger> logger;
    juce::String productName { "Olv" };
    juce::File logFolderOverride;

    JUCE_DECLARE_NON_COPYABLE (cLogfile)
};

extern cLogfile GlobalLogfile;
} // namespace olv
