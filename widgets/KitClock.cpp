#include "widgets/KitClock.h"

#include <atomic>

namespace olv
{
namespace
{
// Read on the message thread only, but tests may set it from their own thread.
std::atomic<bool> manual { false };
std::atomic<juce::uint32> manualNow { 0 };
} // namespace

juce::uint32 KitClock::now()
{
    return manual.load() ? manualNow.load() : juce::Time::getMillisecondCounter();
}

void KitClock::setManual (juce::uint32 ms)
{
    manualNow.store (ms);
    manual.store (true);
}

void KitClock::advance (juce::uint32 ms)
{
    manualNow.fetch_add (ms);
}

void KitClock::useSystemClock()
{
    manual.store (false);
}
} // namespace olv
