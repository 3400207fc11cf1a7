#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

    // The native choosers and an asynchronous alert window.
    static std::unique_ptr<ProgramFileDialogs> createDefault();

    static constexpr const char* filePattern = "*.olvp";
};
