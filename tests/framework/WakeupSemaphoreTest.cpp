#include "framework/WakeupSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace olv
{
// A post wakes the waiter, posts made while it is awake make one wake, and a
// wait without a post ends at its time-out.
TEST (WakeupSemaphoreThread, PostsWakeTheWaiterOnceAndWaitsEndAtTheirTimeOut)
{
    WakeupSemaphore wake;
    EXPECT_FALSE (wake.wait (0));
    EXPECT_FALSE (wake.wait (5));

    wake.post();
    wake.post();
    wake.post();
    EXPECT_TRUE (wake.wait (0));
    EXPECT_FALSE (wake.wait (0)) << "the posts were taken as one";

    // From another thread, to a waiter asleep far longer than the test runs.
    std::atomic<int> woken { 0 };
    std::thread waiter (
        [&]
        {
            while (woken.load() < 100)
                if (wake.wait (60000))
                    woken.fetch_add (1);
        });
    std::thread poster (
        [&]
        {
            while (woken.load() < 100)
            {
                wake.post();
                std::this_thread::yield();
            }
        });
    poster.join();
    waiter.join();
    EXPECT_EQ (woken.load(), 100);
}
} // namespace olv
