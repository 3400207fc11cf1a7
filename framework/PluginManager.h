#pragma once

#include <juce_events/juce_events.h>

namespace olv
{
// Process-wide registry of the live effect instances. Held through
// juce::SharedResourcePointer: the first effect creates it, the last one deletes it.
class PluginManager : public juce::ChangeBroadcaster
{
public:
    PluginManager() = default;
    ~PluginManager() override;

    void addPlugin (juce::ChangeListener* plugin);
    void removePlugin (juce::ChangeListener* plugin);

    int getNumPlugins() const;

private:
    juce::CriticalSection lock;
    juce::Array<juce::ChangeListener*> plugins;

    JUCE_DECLARE_NON_COPYABLE (PluginManager)
};
} // namespace olv
