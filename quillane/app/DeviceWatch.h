#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace olv
{
// Notices, at the window's refresh, that the audio device which ran has gone
// away (its server quit, the card went), and then tries every retryTicks ticks
// to open the same device again, until it or another chosen device runs.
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
    {
    }

    // Once per refresh. While paused (the Options dialog changes devices
    // itself) a stop is no loss and nothing is retried.
    Change tick (bool paused);
    bool isLost() const { return lost; }
    // The name of the device that ran last.
    const juce::String& getDeviceName() const { return deviceName; }

private:
    bool running() const;
    void retry();

    juce::AudioDeviceManager& manager;
    juce::String deviceName;
    // The setup that ran last: a failed try leaves the manager's without device names.
    juce::AudioDeviceManager::AudioDeviceSetup lastSetup;
    bool wasRunning = false;
    bool lost = false;
    int ticksToRetry = 0;
};
} // namespace olv
