// Threads are asked to exit, woken and waited for, never killed, even when the
// work they are inside outlasts any timeout on a machine the test keeps busy.
#include "framework/StopThreadWithoutKilling.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/ForcedKillLog.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>

namespace olv
{
namespace
{
// Stands in for a long read: chunks of work with the exit checked between them.
class ChunkedWorker : public juce::Thread
{
public:
    explicit ChunkedWorker (int chunkMs)
        : juce::Thread ("chunked worker")
        , chunk (chunkMs)
    {
    }
    ~ChunkedWorker() override { stopThreadWithoutKilling (*this); }

    void run() override
    {
        started = true;
        while (! threadShouldExit())
        {
            const auto end = juce::Time::getMillisecondCounterHiRes() + chunk;
            while (juce::Time::getMillisecondCounterHiRes() < end)
                juce::Thread::yield();
            ++chunks;
        }
        returned = true; // run() ended by itself
    }

    const int chunk;
    std::atomic<bool> started { false }, returned { false };
    std::atomic<int> chunks { 0 };
};

bool waitForFlag (const std::atomic<bool>& flag, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! flag.load())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace

TEST (StopThreadLifecycle, WaitsOutAChunkLongerThanAnyTimeoutOnABusyMachine)
{
    ForcedKillLog log;
    ChunkedWorker worker (1500);
    worker.startThread();
    ASSERT_TRUE (waitForFlag (worker.started));

    {
        const BusyMachine busy;
        stopThreadWithoutKilling (worker);
    }

    EXPECT_TRUE (worker.returned.load());
    EXPECT_GE (worker.chunks.load(), 1) << "the chunk under way was finished";
    EXPECT_FALSE (worker.isThreadRunning());
    EXPECT_EQ (log.kills(), 0);
}

TEST (StopThreadLifecycle, ThreadsNeverStartedOrAlreadyStoppedReturnAtOnce)
{
    ForcedKillLog log;
    ChunkedWorker never (1);
    stopThreadWithoutKilling (never);
    EXPECT_FALSE (never.started.load());

    ChunkedWorker twice (1);
    twice.startThread();
    ASSERT_TRUE (waitForFlag (twice.started));
    stopThreadWithoutKilling (twice);
    stopThreadWithoutKilling (twice);
    EXPECT_TRUE (twice.returned.load());
    EXPECT_EQ (log.kills(), 0);
}

// A step that takes longer than any bounded stop would wait (a held lock, a slow
// product hook): the agitator finishes it and ends; the product is never left
// with a step cut off in the middle.
TEST (StopThreadLifecycle, AgitatorInsideALongStepEndsByItself)
{
    ForcedKillLog log;
    auto effect = std::make_unique<TestEffect>();
    effect->stepSleepMs = 2500;
    effect->timerCallback(); // the first tick starts the agitator thread
    ASSERT_TRUE (effect->isAgitatorThreadRunning());

    const auto end = juce::Time::getMillisecondCounterHiRes() + 10000;
    while (effect->concurrentSteps.load() == 0 && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (1);
    ASSERT_EQ (effect->concurrentSteps.load(), 1) << "the agitator is inside its step";

    {
        const BusyMachine busy;
        effect->stopFrameworkServices();
    }

    EXPECT_EQ (effect->concurrentSteps.load(), 0) << "the step ran to its end";
    EXPECT_FALSE (effect->isAgitatorThreadRunning());
    effect.reset();
    EXPECT_EQ (log.kills(), 0);
}
} // namespace olv
