/*
 * Shows that the lock counter notices each kind of wait in a table, so that a count of zero
 * elsewhere carries meaning. Every entry is a lambda over locks, events and a semaphore local to
 * the test, and the loop runs each one inside its own counting scope.
 */
#include "tests/support/LockCounter.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <semaphore.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <shared_mutex>

namespace olv
{
namespace
{
using namespace std::chrono_literals;

// Each wait the audio-thread checks rely on the counter to see, taken once,
// uncontended, so none of them actually blocks.
struct Wait
{
    const char* name;
    std::function<void()> take;
};

// Returns an absolute deadline one millisecond ahead on the monotonic clock. The nanoseconds must
// stay below 1000000000, so an overflow carries: 999500000 becomes 1000500000, stored as one more
// second and 500000.
timespec soon()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    t.tv_nsec += 1000000;
    if (t.tv_nsec >= 1000000000)
    {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000;
    }
    return t;
}

TEST (LockCounter, SeesEveryKindOfWaitAThreadCanBlockIn)
{
    if (! LockCounter::isAvailable())
        GTEST_SKIP() << "the sanitizer interposes the waits itself";

    std::mutex plain;
    std::timed_mutex timed;
    std::shared_timed_mutex shared;
    std::condition_variable condition;
    std::mutex forTheCondition;
    std::unique_lock<std::mutex> held (forTheCondition);
    juce::CriticalSection section;
    juce::WaitableEvent event;
    sem_t semaphore;
    // The three semaphore entries below each take one unit and nothing posts any back, so a start
    // of 3 lets them all through. Another such entry needs a higher start.
    ASSERT_EQ (0, sem_init (&semaphore, 0, 3));

    const Wait waits[] = {
        { "std::mutex", [&] { std::lock_guard<std::mutex> l (plain); } },
        { "std::timed_mutex::try_lock_for",
          [&]
          {
              if (timed.try_lock_for (1ms))
                  timed.unlock();
          } },
        { "std::shared_timed_mutex::try_lock_shared_for",
          [&]
          {
              if (shared.try_lock_shared_for (1ms))
                  shared.unlock_shared();
          } },
        { "std::shared_timed_mutex::try_lock_for",
          [&]
          {
              if (shared.try_lock_for (1ms))
                  shared.unlock();
          } },
        // The mutex is held already: only the wait itself may count.
        { "std::condition_variable::wait_for", [&] { condition.wait_for (held, 1ms); } },
        { "juce::CriticalSection", [&] { const juce::ScopedLock l (section); } },
        { "juce::WaitableEvent::wait with a timeout", [&] { event.wait (1); } },
        { "sem_wait", [&] { sem_wait (&semaphore); } },
        { "sem_timedwait",
          [&]
          {
              timespec t {};
              // sem_timedwait reads its deadline against the realtime clock, so the monotonic one
              // from soon() would not fit here.
              clock_gettime (CLOCK_REALTIME, &t);
              t.tv_sec += 1;
              sem_timedwait (&semaphore, &t);
          } },
        { "sem_clockwait",
          [&]
          {
              const timespec t = soon();
              sem_clockwait (&semaphore, CLOCK_MONOTONIC, &t);
          } },
    };

    for (const auto& w : waits)
    {
        // A new scope for each entry keeps the waits of earlier ones out of its count.
        LockCounter::Scope scope;
        w.take();
        // The check is for at least one, since a single library call may lock a mutex and also
        // wait on a condition, as juce::WaitableEvent does.
        EXPECT_GE (scope.count(), 1) << w.name;
    }
    sem_destroy (&semaphore);
}

} // namespace
} // namespace olv
