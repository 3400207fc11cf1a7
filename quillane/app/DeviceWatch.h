#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace olv
{
// Notices, at the window's refresh, that the audio device which ran has gone
// away (its server quit, the card went), and then tries every retryTicks ticks
// to open the same device again, until it or another chosen device runs.
// While no device has ever run (the player started before its audio server),
// it looks every retryTicks ticks for a device that has appeared and opens it:
// on any type until the user chooses one in the Options dialog, then on that one.
// A type chosen in the Options dialog whose setup names no device opens its
// default devices. A device lost or found is told in one line on stderr.
// Message thread only.
class DeviceWatch
{
public:
    enum class Change
    {
        none,
        lost,
        back
    };

    static constexpr int retryTicks = 40; // 2 s of 50 ms refreshes

    explicit DeviceWatch (juce::AudioDeviceManager& manager)
        : manager (manager)
        , typeSeen (manager.getCurrentAudioDeviceType())
    {
    }

    // Once per refresh. While paused (the Options dialog changes devices
    // itself) a stop is no loss and nothing is retried.
    Change tick (bool paused);
    bool isLost() const { return lost; }

    // Unless a device runs: rescans the device types and opens the default
    // devices of the current type, or, with anyType, of the first type that
    // has an output device now. With none, a type is made current all the
    // same, so that the Options dialog names one. True when a device runs.
    bool openFirstAvailable (bool anyType);
    // The user chose a device (or a type) in the Options dialog: no other type is taken for it.
    void userChoseDevice() { userChose = true; }
    bool hasUserChosen() const { return userChose; }
    // The name of the device that ran last.
    const juce::String& getDeviceName() const { return deviceName; }

private:
    bool running() const;
    void retry();
    // Opens the default output and input of type (as scanned last); false when it has none.
    bool openDefaults (juce::AudioIODeviceType& type, bool asChosen);
    void tell (Change change) const;

    juce::AudioDeviceManager& manager;
    juce::String deviceName;
    // The setup that ran last: a failed try leaves the manager's without device names.
    juce::AudioDeviceManager::AudioDeviceSetup lastSetup;
    bool wasRunning = false;
    bool lost = false;
    int ticksToRetry = 0;
    bool everRan = false;
    bool userChose = false;
    int ticksToLook = retryTicks;
    juce::String typeSeen; // the manager's type at the last tick
};
} // namespace olv
