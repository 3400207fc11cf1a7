// The processor's message-thread tick against hosts that build and destroy the
// processor on a thread of their own while the message thread ticks.
#include "framework/EffectTicker.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace olv
{
TEST (EffectTickerLifecycle, TicksReachTheProcessorOnlyBetweenOpenAndClose)
{
    std::atomic<int> ticks { 0 };
    EffectTicker::Owner ticker (new EffectTicker (5, [&] { ++ticks; }));
    pumpMessagesFor (100);
    EXPECT_EQ (ticks.load(), 0) << "a tick before the processor was whole";

    ticker->open();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ticks.load() >= 3; }));

    ticker->close();
    const int atClose = ticks.load();
    pumpMessagesFor (100);
    EXPECT_EQ (ticks.load(), atClose) << "a tick after the close";
    EXPECT_FALSE (ticker->isRunning());
}

// A close from the host's thread returns only once the tick running on the
// message thread has ended, and a ticker released there is deleted on the
// message thread, where no JUCE timer callback can be on its way to it.
TEST (EffectTickerLifecycle, ACloseOnAnotherThreadWaitsForTheRunningTick)
{
    juce::WaitableEvent entered, release;
    std::atomic<bool> tickEnded { false }, closing { false }, endedBeforeCloseReturned { false };
    std::atomic<int> ticks { 0 };
    EffectTicker::Owner ticker (new EffectTicker (5,
                                                  [&]
                                                  {
                                                      ++ticks;
                                                      entered.signal();
                                                      release.wait();
                                                      tickEnded = true;
                                                  }));
    ticker->open();

    std::thread host (
        [&]
        {
            entered.wait();
            closing = true;
            ticker->close();
            endedBeforeCloseReturned = tickEnded.load();
            ticker.reset();
        });
    std::thread releaser (
        [&]
        {
            while (! closing.load())
                std::this_thread::yield();
            release.signal();
        });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return tickEnded.load(); }));
    releaser.join();
    host.join();
    EXPECT_TRUE (endedBeforeCloseReturned.load()) << "the close returned while the tick still ran";
    EXPECT_EQ (ticks.load(), 1);
    pumpMessagesFor (50); // the ticker's deletion, posted by the host thread
}
} // namespace olv
