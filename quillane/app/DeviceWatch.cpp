#include "quillane/app/DeviceWatch.h"

#include <cstdio>

namespace olv
{
bool DeviceWatch::running() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

DeviceWatch::Change DeviceWatch::tick (bool paused)
{
    // The Options dialog switched types: JUCE takes the type's stored setup,
    // which names nothing for a type never used, or one whose server came up
    // after the type was scanned.
    const auto type = manager.getCurrentAudioDeviceType();
    if (paused && type != typeSeen && ! running())
    {
        const auto setup = manager.getAudioDeviceSetup();
        if (auto* current = manager.getCurrentDeviceTypeObject();
            current != nullptr && setup.outputDeviceName.isEmpty() && setup.inputDeviceName.isEmpty())
        {
            current->scanForDevices();
            openDefaults (*current, true);
        }
    }
    typeSeen = manager.getCurrentAudioDeviceType();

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
    tell (change);
    return change;
}

void DeviceWatch::tell (Change change) const
{
    if (change == Change::none)
        return;
    const auto line = juce::String ("Quillane: the audio device \"") + deviceName + "\" (" +
        manager.getCurrentAudioDeviceType() + ") " + (change == Change::lost ? "has stopped" : "plays") + "\n";
    std::fputs (line.toRawUTF8(), stderr);
    std::fflush (stderr);
}

bool DeviceWatch::openDefaults (juce::AudioIODeviceType& type, bool asChosen)
{
    const auto outputs = type.getDeviceNames (false);
    if (outputs.isEmpty())
        return false;
    const auto inputs = type.getDeviceNames (true);
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = outputs[juce::jmax (0, type.getDefaultDeviceIndex (false))];
    setup.inputDeviceName = inputs[juce::jmax (0, type.getDefaultDeviceIndex (true))];
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    manager.setAudioDeviceSetup (setup, asChosen);
    return running();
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
        openDefaults (*chosen, false);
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
