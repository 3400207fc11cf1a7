#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Asks t to exit, wakes its wait() and waits until run() has returned, however
// long that takes. juce::Thread::stopThread with a timeout kills a late
// thread, which leaves its locks held and, inside a plug-in, can abort the
// host; every loop of ours checks threadShouldExit at each wait and inside
// long work instead. Any thread but t itself; a thread never started returns at once.
void stopThreadWithoutKilling (juce::Thread& t);
} // namespace olv
