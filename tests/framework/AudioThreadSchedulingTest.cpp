#include "framework/AudioThreadScheduling.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace olv
{
namespace
{
const ThreadScheduling normalThread { SCHED_OTHER, 0, 0 };

std::string describeScheduling (const ThreadScheduling& s)
{
    return "policy " + std::to_string (s.policy) + " priority " + std::to_string (s.priority) + " nice " +
        std::to_string (s.nice);
}

// An audio thread at `scheduling` that calls the callback `blocks` times, noting itself.
ThreadScheduling playBlocks (AudioThreadScheduling& audio, const ThreadScheduling& scheduling, int blocks)
{
    ThreadScheduling got;
    std::thread t (
        [&]
        {
            got = setCurrentThreadScheduling (scheduling);
            for (int b = 0; b < blocks; ++b)
                audio.noteCallingThread();
        });
    t.join();
    return got;
}

bool audioRealTimeGranted()
{
    AudioThreadScheduling audio;
    return playBlocks (audio, { SCHED_FIFO, 1, 0 }, 0).policy == SCHED_FIFO;
}
} // namespace

// A helper follows whichever thread calls the callback: a JACK client's FIFO 5,
// a host's FIFO 20, a device thread at the normal policy; then another one.
TEST (AudioThreadScheduling, HelpersFollowTheThreadThatCallsTheCallback)
{
    const bool granted = audioRealTimeGranted();
    AudioThreadScheduling audio;
    AudioThreadScheduling::Follower worker (audio, 1), reader (audio, 2);
    ThreadScheduling workerNow, readerNow;

    const auto follow = [&]
    {
        std::thread t (
            [&]
            {
                worker.follow();
                workerNow = currentThreadScheduling();
            });
        t.join();
        std::thread u (
            [&]
            {
                reader.follow();
                readerNow = currentThreadScheduling();
            });
        u.join();
    };

    for (const auto& wanted : { ThreadScheduling { SCHED_FIFO, 5, 0 }, ThreadScheduling { SCHED_FIFO, 20, 0 },
                                normalThread, ThreadScheduling { SCHED_OTHER, 0, 4 } })
    {
        SCOPED_TRACE (describeScheduling (wanted));
        const auto at = playBlocks (audio, wanted, 3);
        if (wanted.isRealTime() && ! granted)
            continue;
        ThreadScheduling noted;
        ASSERT_TRUE (audio.noted (noted));
        EXPECT_EQ (noted, at);
        follow();
        EXPECT_TRUE (runsBelow (workerNow, at)) << describeScheduling (workerNow);
        EXPECT_TRUE (runsBelow (readerNow, at)) << describeScheduling (readerNow);
        EXPECT_TRUE (runsBelow (readerNow, workerNow)) << describeScheduling (readerNow);
        if (granted)
        {
            EXPECT_EQ (workerNow.policy, schedulingBelow (at, 1).policy);
            EXPECT_EQ (workerNow.priority, schedulingBelow (at, 1).priority);
        }
    }
}

// Before any block there is nothing to follow: a helper stays as it started.
// A thread that calls again at the same scheduling changes nothing.
TEST (AudioThreadScheduling, NothingToFollowUntilABlockNorWhenNothingChanged)
{
    AudioThreadScheduling audio;
    AudioThreadScheduling::Follower helper (audio, 1);
    ThreadScheduling noted;
    EXPECT_FALSE (audio.noted (noted));
    bool followed = true;
    std::thread t ([&] { followed = helper.follow(); });
    t.join();
    EXPECT_FALSE (followed);

    playBlocks (audio, normalThread, 1);
    std::thread u ([&] { followed = helper.follow(); });
    u.join();
    EXPECT_TRUE (followed);
    // A second device thread at the same scheduling: nothing new to follow.
    playBlocks (audio, normalThread, 1);
    std::thread v ([&] { followed = helper.follow(); });
    v.join();
    EXPECT_FALSE (followed);
}

// The thread that calls the callback changes its own priority: the next look,
// kBlocksBetweenLooks blocks later at the latest, sees it.
TEST (AudioThreadScheduling, APriorityChangeOfTheSameThreadIsSeenAtTheNextLook)
{
    if (! audioRealTimeGranted())
        GTEST_SKIP() << "this system grants no real-time scheduling";
    AudioThreadScheduling audio;
    ThreadScheduling before, after;
    std::thread t (
        [&]
        {
            setCurrentThreadScheduling ({ SCHED_FIFO, 20, 0 });
            audio.noteCallingThread();
            audio.noted (before);
            setCurrentThreadScheduling ({ SCHED_FIFO, 5, 0 });
            for (int b = 0; b < AudioThreadScheduling::kBlocksBetweenLooks; ++b)
                audio.noteCallingThread();
            audio.noted (after);
        });
    t.join();
    EXPECT_EQ (before.priority, 20);
    EXPECT_EQ (after.priority, 5);
}

// The audio thread's side never waits nor allocates, at a look or between them.
TEST (AudioThreadScheduling, NotingTakesNoLockAndAllocatesNothing)
{
    if (! LockCounter::isAvailable() || ! AllocationCounter::isAvailable())
        GTEST_SKIP() << "counting needs the interposed calls";
    AudioThreadScheduling audio;
    int64_t locks = -1, allocations = -1;
    std::thread t (
        [&]
        {
            const LockCounter::Scope lockScope;
            const AllocationCounter::Scope allocationScope;
            for (int b = 0; b < 3 * AudioThreadScheduling::kBlocksBetweenLooks; ++b)
                audio.noteCallingThread();
            locks = lockScope.count();
            allocations = allocationScope.count();
        });
    t.join();
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (allocations, 0);
}
} // namespace olv
