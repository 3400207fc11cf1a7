#pragma once

#include "quillane/app/ComponentFilter.h"
#include "quillane/app/StoredWindowCorner.h"
#include "widgets/AsyncDialogs.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <optional>

namespace olv
{
class MyEffect;
class AudioFilterStreamer;
class CoalescedSettingsWriter;
class DeviceWatch;
class OptionsComponent;
class VBlankRefresh;

// The application's one window: it creates the effect, opens the audio device
// with the streamer as its callback, shows the player strip above the effect's
// editor, carries the menu bar, executes the strip's commands, refreshes the
// strip every 50 ms (at the window's vertical blanks), and reads every setting at construction and writes every
// setting at destruction, and a second or two after each change meanwhile (so
// that a crash or a kill loses no more). Every question, alert and chooser goes through the
// window's dialog scope, so that none answers a deleted window. Message thread only.
class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::MenuBarModel,
                               public juce::ActionListener,
                               public ComponentFilter::Window
{
public:
    static constexpr const char* appName = "Olv Quillane";

    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour);
    ~StandaloneFilterWindow() override;

    // Opens the Options dialog and returns at once; the options are taken back
    // when the dialog closes. Nothing happens while one is open.
    virtual void showAudioSettingsDialog();

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int itemId, int menuIndex) override;
    void actionListenerCallback (const juce::String& message) override;
    // The refresh, every 50 ms; it ticks the settings writer too.
    void timerCallback();
    // How often the refresh ran.
    int64_t getNumRefreshes() const;
    virtual juce::PropertySet* getGlobalSettings();
    void closeButtonPressed() override;

    void openFile();
    void clearCurrentFile();
    void displayFileInfos();
    void newMode (int mode) override;
    void setVariableSpeed (float speed) override;

    MyEffect* getEffect() const { return effect.get(); }
    juce::AudioDeviceManager* getDeviceManager() const { return deviceManager.get(); }
    AudioFilterStreamer* getStreamer() const { return streamer.get(); }
    ComponentFilter* getContent() const { return content; }
    juce::RecentlyOpenedFilesList* getRecentFiles() const { return recentFiles.get(); }
    const juce::File& getCurrentFile() const { return currentFile; }
    OptionsComponent* getOptionsDialog() const { return optionsDialog.get(); }

private:
    enum class OpenPath
    {
        chooser,
        recent,
        dropped
    };

    void openFileFrom (const juce::File&, OpenPath);
    bool refusesFile (const juce::File&, OpenPath);
    void setTitleForFile();
    // Only for an effect that takes multichannel files: its inputs follow the reader's.
    void configureEffectForReader (bool forceInitInputOutput);
    void applyStoredState();
    void registerMidiInputs();
    void optionsDialogClosed (int notedInputChannels);
    void askToStartPlaying();
    void refreshTitle();
    // The window manager's frame around the window, when it has told it.
    juce::BorderSize<int> nativeFrame() const;
    bool isFramed() const;
    StoredWindowCorner::Frame framedBy() const;
    // The frame's corner the settings keep for the window as it stands now.
    juce::Point<int> cornerToStore() const;
    // Every setting as the window holds it now.
    void writeSettings (juce::PropertySet&);
    // The device setup the user chose (the manager's explicit state), as text.
    juce::String chosenSetup() const;
    void deviceLost();
    void deviceBack();
    int mainBusChannels (bool input) const;

    std::unique_ptr<MyEffect> effect;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<AudioFilterStreamer> streamer;
    std::unique_ptr<DeviceWatch> deviceWatch;
    ComponentFilter* content = nullptr; // owned as the window's content
    std::unique_ptr<juce::RecentlyOpenedFilesList> recentFiles;
    juce::File currentFile;
    int recordMode = 2, bitsOption = 0, srMode = 1, srQuality = 1;
    bool splitFiles = false;
    bool acceptsMultichannelFiles = false;
    juce::ComponentBoundsConstrainer* constrainer = nullptr;

    // The open Options dialog, and the device selector it shows.
    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    std::unique_ptr<OptionsComponent> optionsDialog;
    juce::String setupBeforeOptions;
    // The stored frame corner, where the settings give one.
    std::optional<StoredWindowCorner> corner;
    std::unique_ptr<CoalescedSettingsWriter> settingsWriter;
    std::unique_ptr<VBlankRefresh> refresh;
    // The effect's state as last written, and as text.
    juce::MemoryBlock filterState;
    juce::String filterStateText;
    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
} // namespace olv
