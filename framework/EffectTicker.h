#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace olv
{
// A processor's tick on the message thread, which reaches the processor only
// while the gate is open: from the end of the product's constructor to the
// start of its destructor. Hosts without a run loop of their own (plug-in
// scanners, headless sessions) build and destroy the processor on their thread
// while the plug-in's message thread already ticks: a tick never meets a
// processor half built or half gone, and close() returns once a running tick
// has ended.
//
// JUCE's timers may only be destroyed on the message thread, where no callback
// of theirs can be on its way; a ticker released elsewhere is deleted there.
class EffectTicker final : private juce::Timer
{
public:
    // Once open, ticks run tick() one at a time, each periodMs after the last one ended.
    EffectTicker (int periodMs, std::function<void()> tick);
    ~EffectTicker() override;

    // From here ticks reach the processor; the first one periodMs later. Any thread.
    void open();
    // No tick reaches the processor after this returns. Any thread; idempotent.
    void close();
    bool isRunning() const { return isTimerRunning(); }

    struct Release
    {
        void operator() (EffectTicker* ticker) const;
    };
    using Owner = std::unique_ptr<EffectTicker, Release>;

private:
    void timerCallback() override;

    const int periodMs;
    const std::function<void()> tick;
    std::atomic<bool> opened { false };
    std::atomic<int> ticking { 0 };

    JUCE_DECLARE_NON_COPYABLE (EffectTicker)
};
} // namespace olv
