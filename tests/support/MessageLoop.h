#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace olv
{
// Runs the message loop in short slices until the condition holds or the time
// is up; returns the condition's last answer. Timers and async updates are driven
// this way instead of by sleeping.
template <typename Condition>
bool pumpMessagesUntil (Condition condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Delivers every message posted so far, and none posted later: the queue is
// first in, first out, so they have all run once a marker posted now has.
inline bool deliverMessagesPostedSoFar (int timeoutMs = 2000)
{
    auto marked = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([marked] { *marked = true; });
    return pumpMessagesUntil ([marked] { return *marked; }, timeoutMs);
}

inline void pumpMessagesFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace olv
