#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace olv
{
// What save() and load() ask of the user: a file to write or read, and a message
// when that failed. All asynchronous, on the message thread. Tests replace it.
class ProgramFileDialogs
{
public:
    using FileCallback = std::function<void (const juce::File&)>; // an empty File: cancelled

    virtual ~ProgramFileDialogs() = default;
    virtual void chooseFileToSave (FileCallback done) = 0;
    virtual void chooseFileToLoad (FileCallback done) = 0;
    virtual void showFailure (const juce::String& title, const juce::String& message) = 0;

    // The dialogs of the widget kit, which installs its factory when it is in
    // the process (the framework does not link it). The dialogs made here take
    // the kit's at their first request; until the kit is there they show
    // nothing: a chooser answers cancelled and a failure is dropped.
    static std::unique_ptr<ProgramFileDialogs> createDefault();

    using Factory = std::function<std::unique_ptr<ProgramFileDialogs>()>;
    // Message thread; an empty factory takes the kit's away again.
    static void setDefaultFactory (Factory);

    static constexpr const char* filePattern = "*.olvp";
};
} // namespace olv
