/*
 * Keeps the list of registered instances and the broadcaster's own listeners in step, changing
 * both under one lock.
 */
#include "framework/PluginManager.h"

namespace olv
{
PluginManager::~PluginManager()
{
    const juce::ScopedLock sl (lock);
    removeAllChangeListeners();
    plugins.clear();
}

void PluginManager::addPlugin (juce::ChangeListener* plugin)
{
    const juce::ScopedLock sl (lock);

    // Registering the same pointer again drops its old entry first, so it is counted once and
    // moves to the end.
    if (plugins.contains (plugin))
    {
        removeChangeListener (plugin);
        plugins.removeAllInstancesOf (plugin);
    }

    plugins.add (plugin);
    addChangeListener (plugin);
}

void PluginManager::removePlugin (juce::ChangeListener* plugin)
{
    const juce::ScopedLock sl (lock);
    removeChangeListener (plugin);
    plugins.removeAllInstancesOf (plugin);
}

int PluginManager::getNumPlugins() const
{
    const juce::ScopedLock sl (lock);
    return plugins.size();
}
} // namespace olv
