/*
 * Tests who gets a WholeValueSetLock and who waits for it. A Scoped built with true tries once and
 * reports the outcome through owns(), while one built with false waits. A thread may nest its own
 * locks, so contention needs a second thread, which Holder or the test itself provides.
 */
#include "framework/WholeValueSetLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace olv
{
namespace
{

using namespace std::chrono_literals;

// Holds the lock on a second thread until released.
struct Holder
{
    explicit Holder (WholeValueSetLock& l)
        : thread (
              [this, &l]
              {
                  WholeValueSetLock::Scoped lock (l, false);
                  held.set_value();
                  release.get_future().wait();
              })
    {
        // Without this wait the test could try the lock before the new thread has taken it.
        held.get_future().wait();
    }
    ~Holder()
    {
        // The thread sleeps on this promise, so joining before setting it would never return.
        release.set_value();
        thread.join();
    }

    // Members are built in declaration order, so the promises must stand before the thread that
    // uses them.
    std::promise<void> held, release;
    std::thread thread;
};

TEST (WholeValueSetLock, AudioThreadGivesUpWhileAnotherThreadHoldsIt)
{
    WholeValueSetLock set;
    {
        Holder other (set);
        WholeValueSetLock::Scoped tried (set, true);
        EXPECT_FALSE (tried.owns());
    }
    WholeValueSetLock::Scoped tried (set, true);
    EXPECT_TRUE (tried.owns());
}

TEST (WholeValueSetLock, NestedOperationsOnOneThreadDoNotDeadlock)
{
    WholeValueSetLock set;
    WholeValueSetLock::Scoped outer (set, false);
    WholeValueSetLock::Scoped inner (set, false);
    WholeValueSetLock::Scoped innerAudio (set, true);
    EXPECT_TRUE (outer.owns());
    EXPECT_TRUE (inner.owns());
    EXPECT_TRUE (innerAudio.owns());
}

TEST (WholeValueSetLock, OtherThreadsWaitAndAFailedTryReleasesNothing)
{
    WholeValueSetLock set;
    std::atomic<bool> entered { false };
    std::future<void> waiter;
    {
        WholeValueSetLock::Scoped mine (set, false);
        {
            // A failed try on another thread must not unlock what this one holds.
            std::thread (
                [&set]
                {
                    WholeValueSetLock::Scoped tried (set, true);
                    EXPECT_FALSE (tried.owns());
                })
                .join();
        }
        waiter = std::async (std::launch::async,
                             [&]
                             {
                                 WholeValueSetLock::Scoped lock (set, false);
                                 entered = true;
                             });
        // Gives the waiter time to enter wrongly; if it starts late, the check still passes.
        std::this_thread::sleep_for (50ms);
        EXPECT_FALSE (entered.load());
    }
    waiter.get();
    EXPECT_TRUE (entered.load());
}

} // namespace
} // namespace olv
