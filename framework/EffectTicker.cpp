#include "framework/EffectTicker.h"

namespace olv
{
EffectTicker::EffectTicker (int period, std::function<void()> onTick)
    : periodMs (period)
    , tick (std::move (onTick))
{
}

EffectTicker::~EffectTicker()
{
    close();
}

void EffectTicker::open()
{
    opened.store (true);
    startTimer (periodMs);
}

void EffectTicker::close()
{
    // Sequentially consistent with the tick's own two steps: a tick that saw the
    // gate open has counted itself before the gate closed, and is waited for.
    opened.store (false);
    if (! juce::MessageManager::existsAndIsCurrentThread())
        while (ticking.load() != 0)
            juce::Thread::yield();
    stopTimer();
}

void EffectTicker::timerCallback()
{
    // One tick at a time: the next is timed from the end of this one.
    stopTimer();
    ticking.fetch_add (1);
    if (opened.load())
    {
        tick();
        if (opened.load())
            startTimer (periodMs);
    }
    ticking.fetch_sub (1);
}

void EffectTicker::Release::operator() (EffectTicker* ticker) const
{
    if (ticker == nullptr)
        return;
    ticker->close();
    // Off the message thread JUCE may have this timer's callback on its way.
    if (! juce::MessageManager::existsAndIsCurrentThread() && juce::MessageManager::getInstanceWithoutCreating())
        if (juce::MessageManager::callAsync ([ticker] { delete ticker; }))
            return;
    delete ticker;
}
} // namespace olv
