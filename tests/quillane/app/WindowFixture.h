#pragma once

#include "quillane/app/StandaloneFilterWindow.h"
#include "quillane/app/StoredSettings.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/quillane/app/TemporaryHome.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <memory>

namespace olv
{
// Writes a 16-bit WAV of sine tones, one frequency per channel.
inline juce::File writeToneFile (const juce::File& file, int channels, int frames, double rate = 44100.0)
{
    juce::WavAudioFormat wav;
    SoundFiles::writeWith (
        wav, file, channels, rate, frames,
        [] (int c, int64_t i) { return 0.25f * (float) std::sin (0.01 * (c + 1) * (double) i); }, 16);
    return file;
}

// The application's start-up around a window built in-process: a temporary
// HOME with the settings seeded as a test says, the kit's dialog seam answered
// by the test, and no JACK server started on the side.
class WindowFixture
{
public:
    using Settings = std::map<juce::String, juce::String>;

    WindowFixture()
    {
        ::setenv ("JACK_NO_START_SERVER", "1", 1);
        fixtures.path().createDirectory();
    }
    ~WindowFixture()
    {
        window.reset();
        StoredSettings::deleteInstance();
    }

    // Writes the settings file with these keys (or none at all when not
    // called), then builds the window as the application does.
    void seed (const Settings& values)
    {
        const auto file = StoredSettings::settingsFile (StandaloneFilterWindow::appName);
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile props (file, {});
        for (const auto& [key, value] : values)
            props.setValue (key, value);
        props.save();
    }
    // The same with each value written as escaped text, as a crafted file
    // holds it: JUCE's own writer parses every value as XML first.
    void seedAsText (const Settings& values)
    {
        const auto file = StoredSettings::settingsFile (StandaloneFilterWindow::appName);
        file.getParentDirectory().createDirectory();
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, value] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        file.replaceWithText (root.toString());
    }
    StandaloneFilterWindow& start()
    {
        StoredSettings::getInstance()->init (StandaloneFilterWindow::appName);
        window = std::make_unique<StandaloneFilterWindow> (juce::String(), juce::Colours::lightgrey);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return *window;
    }
    // Deletes the window (which writes the settings) and the settings object
    // (which writes the file), and reads the file back.
    std::unique_ptr<juce::PropertiesFile> quit()
    {
        window.reset();
        StoredSettings::deleteInstance();
        return std::make_unique<juce::PropertiesFile> (StoredSettings::settingsFile (StandaloneFilterWindow::appName),
                                                       juce::PropertiesFile::Options());
    }

    juce::File fixture (const char* name) const { return fixtures.path().getChildFile (name); }
    juce::File stereoFile (const char* name = "tone.wav", int frames = 44100) const
    {
        return writeToneFile (fixture (name), 2, frames);
    }

    TemporaryHome home;
    ScratchFolder fixtures { "quillane-window" };
    ScriptedDialogs dialogs;
    std::unique_ptr<StandaloneFilterWindow> window;
};
} // namespace olv
