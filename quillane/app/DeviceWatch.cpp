#include "quillane/app/DeviceWatch.h"

namespace olv
{
bool DeviceWatch::running() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

DeviceWatch::Change DeviceWatch::tick (bool paused)
{
    auto change = Change::none;
    if (! paused && lost && --ticksToRetry <= 0)
    {
        ticksToRetry = retryTicks;
        retry();
    }
    const bool now = running();
    if (now)
    {
        deviceName = manager.getCurrentAudioDevice()->getName();
        lastSetup = manager.getAudioDeviceSetup();
    }
    if (wasRunning && ! now && ! paused)
    {
        lost = true;
        ticksToRetry = retryTicks;
        change = Change::lost;
    }
    else if (lost && now)
    {
        lost = false;
        change = Change::back;
    }
    wasRunning = now;
    return change;
}

void DeviceWatch::retry()
{
    if (lastSetup.outputDeviceName.isEmpty() && lastSetup.inputDeviceName.isEmpty())
        return;
    // A device object whose server went stays closed: it is made anew. Not
    // the chosen setup: the settings keep the one the user chose.
    manager.closeAudioDevice();
    manager.setAudioDeviceSetup (lastSetup, false);
}
} // namespace olv
