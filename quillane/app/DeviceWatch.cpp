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
    const bool looking = ! paused && ! everRan && ! running();
    if (looking && --ticksToLook <= 0)
    {
        ticksToLook = retryTicks;
        openFirstAvailable (! userChose);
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
    else if ((lost || looking) && now)
    {
        lost = false;
        change = Change::back;
    }
    wasRunning = now;
    everRan = everRan || now;
    return change;
}

bool DeviceWatch::openFirstAvailable (bool anyType)
{
    if (running())
        return true;
    const auto& types = manager.getAvailableDeviceTypes();
    if (types.isEmpty())
        return false;
    // A server that started since is only found by asking the types again.
    for (auto* type : types)
        type->scanForDevices();

    const auto hasOutput = [] (juce::AudioIODeviceType* type) { return ! type->getDeviceNames (false).isEmpty(); };
    juce::AudioIODeviceType* chosen = nullptr;
    for (auto* type : types)
        if (type->getTypeName() == manager.getCurrentAudioDeviceType() && hasOutput (type))
            chosen = type;
    if (chosen == nullptr && anyType)
        for (auto* type : types)
            if (chosen == nullptr && hasOutput (type))
                chosen = type;
    if (chosen == nullptr)
    {
        if (manager.getCurrentAudioDeviceType().isEmpty())
            manager.setCurrentAudioDeviceType (types.getFirst()->getTypeName(), false);
        return false;
    }

    // Not as the user's choice: the settings keep what the user chose.
    if (chosen->getTypeName() != manager.getCurrentAudioDeviceType())
        manager.setCurrentAudioDeviceType (chosen->getTypeName(), false);
    if (! running())
    {
        auto setup = manager.getAudioDeviceSetup();
        const auto outputs = chosen->getDeviceNames (false);
        const auto inputs = chosen->getDeviceNames (true);
        setup.outputDeviceName = outputs[juce::jmax (0, chosen->getDefaultDeviceIndex (false))];
        setup.inputDeviceName = inputs[juce::jmax (0, chosen->getDefaultDeviceIndex (true))];
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        manager.setAudioDeviceSetup (setup, false);
    }
    return running();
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
