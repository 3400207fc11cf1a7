#include "framework/ThreadPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace olv
{
namespace
{
const ThreadScheduling normal { SCHED_OTHER, 0, 0 };

ThreadScheduling fifo (int priority)
{
    return { SCHED_FIFO, priority, 0 };
}

// Runs the call on a fresh thread, as a helper's run() would, and reads back
// what that thread ended up with.
ThreadScheduling setOnFreshThread (const ThreadScheduling& wanted)
{
    ThreadScheduling s;
    std::thread t ([&] { s = setCurrentThreadScheduling (wanted); });
    t.join();
    return s;
}

bool realTimeGranted()
{
    return setOnFreshThread (fifo (1)).policy == SCHED_FIFO;
}

std::string describe (const ThreadScheduling& s)
{
    return "policy " + std::to_string (s.policy) + " priority " + std::to_string (s.priority) + " nice " +
        std::to_string (s.nice);
}
} // namespace

// Whatever the thread that calls the audio callback runs at, a helper asks for
// less: one and two priorities below a real-time one while there are any, else
// the normal policy; a nice value above a normal one's.
TEST (ThreadPriority, AHelperAsksForLessThanTheThreadAboveItWhateverItRuns)
{
    const struct
    {
        ThreadScheduling above;
        int steps;
        ThreadScheduling expected;
    } cases[] = {
        { fifo (5), 1, { SCHED_FIFO, 4, -10 } }, // a JACK 2 client at its defaults
        { fifo (5), 2, { SCHED_FIFO, 3, -10 } },
        { fifo (20), 1, { SCHED_FIFO, 19, -10 } },
        { { SCHED_RR, 10, 0 }, 1, { SCHED_FIFO, 9, -10 } }, // JUCE's own real-time threads
        { fifo (99), 2, { SCHED_FIFO, 97, -10 } },
        { fifo (2), 2, { SCHED_OTHER, 0, -10 } }, // no real-time priority left below
        { fifo (1), 1, { SCHED_OTHER, 0, -10 } },
        { normal, 1, { SCHED_OTHER, 0, 1 } }, // JUCE's ALSA thread
        { normal, 2, { SCHED_OTHER, 0, 2 } },
        { { SCHED_OTHER, 0, -5 }, 1, { SCHED_OTHER, 0, -4 } },
        { { SCHED_BATCH, 0, 3 }, 1, { SCHED_OTHER, 0, 4 } },
        { { SCHED_OTHER, 0, 18 }, 2, { SCHED_IDLE, 0, 19 } },
        { normal, 0, { SCHED_OTHER, 0, 1 } }, // at least one step
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.above) + ", " + std::to_string (c.steps) + " steps");
        const auto below = schedulingBelow (c.above, c.steps);
        EXPECT_EQ (below, c.expected) << describe (below);
        EXPECT_TRUE (runsBelow (below, c.above));
    }
}

TEST (ThreadPriority, BelowMeansNeverPreemptingNorSharingEqually)
{
    const struct
    {
        ThreadScheduling helper, above;
        bool below;
    } cases[] = {
        { fifo (8), fifo (5), false }, // a worker above a JACK client's thread
        { fifo (5), fifo (5), false },
        { fifo (4), fifo (5), true },
        { normal, fifo (1), true },
        { fifo (3), normal, false }, // a reader above JUCE's ALSA thread
        { normal, normal, false },
        { { SCHED_OTHER, 0, 1 }, normal, true },
        { { SCHED_IDLE, 0, 0 }, normal, true },
        { { SCHED_IDLE, 0, 19 }, { SCHED_IDLE, 0, 19 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (runsBelow (c.helper, c.above), c.below) << describe (c.helper) << " beside " << describe (c.above);
}

// What the thread gets is what it asked for where the system grants it, and
// in any case below the thread it was placed under.
TEST (ThreadPriority, AThreadReadsBackBelowTheThreadItWasPlacedUnder)
{
    const bool granted = realTimeGranted();
    for (const auto& above : { fifo (5), fifo (20), normal, ThreadScheduling { SCHED_OTHER, 0, 17 } })
    {
        SCOPED_TRACE (describe (above));
        for (int steps : { 1, 2 })
        {
            const auto wanted = schedulingBelow (above, steps);
            const auto got = setOnFreshThread (wanted);
            EXPECT_TRUE (runsBelow (got, above)) << describe (got);
            if (granted)
            {
                EXPECT_EQ (got.policy, wanted.policy);
                EXPECT_EQ (got.priority, wanted.priority);
                if (! wanted.isRealTime())
                {
                    EXPECT_EQ (got.nice, wanted.nice);
                }
            }
        }
    }
    // A real-time priority out of range is brought into it.
    for (const auto& [asked, expected] : { std::pair { 250, 99 }, std::pair { 0, 1 }, std::pair { -5, 1 } })
        if (granted)
        {
            EXPECT_EQ (setOnFreshThread (fifo (asked)).priority, expected) << asked;
        }
}

// One thread placed under a real-time thread, then under a normal one (the
// device changed from JACK to ALSA): it leaves real time.
TEST (ThreadPriority, AThreadLeavesRealTimeWhenPlacedUnderANormalThread)
{
    if (! realTimeGranted())
        GTEST_SKIP() << "this system grants no real-time scheduling";
    ThreadScheduling first, second;
    std::thread t (
        [&]
        {
            first = setCurrentThreadScheduling (schedulingBelow (fifo (20), 1));
            second = setCurrentThreadScheduling (schedulingBelow (normal, 1));
        });
    t.join();
    EXPECT_EQ (first.policy, SCHED_FIFO);
    EXPECT_EQ (first.priority, 19);
    EXPECT_EQ (second, (ThreadScheduling { SCHED_OTHER, 0, 1 }));
}

// Only the calling thread changes, not the one that started it; and the read
// back of a thread never changed is the normal policy it was started at.
TEST (ThreadPriority, ChangesOnlyTheCallingThread)
{
    const auto before = currentThreadScheduling();
    setOnFreshThread (fifo (8));
    EXPECT_EQ (currentThreadScheduling(), before);

    int policy = -1;
    sched_param param {};
    pthread_getschedparam (pthread_self(), &policy, &param);
    EXPECT_EQ (before.policy, policy);
    EXPECT_EQ (before.priority, param.sched_priority);
}

// Without the right to real time or to a lower nice value, the thread stays at
// the normal policy with the nice value it had, which is still below a
// real-time audio thread. A child that gives up root shows it.
TEST (ThreadPriority, FallsBackQuietlyWithoutTheRight)
{
    if (geteuid() != 0)
    {
        rlimit limit {};
        getrlimit (RLIMIT_RTPRIO, &limit);
        if (limit.rlim_cur != 0)
            GTEST_SKIP() << "this user may have real time";
        const auto s = setOnFreshThread (schedulingBelow (fifo (5), 1));
        EXPECT_EQ (s.policy, SCHED_OTHER);
        EXPECT_TRUE (runsBelow (s, fifo (5)));
        return;
    }
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        rlimit zero { 0, 0 };
        setrlimit (RLIMIT_RTPRIO, &zero);
        setrlimit (RLIMIT_NICE, &zero);
        if (setgid (65534) != 0 || setuid (65534) != 0)
            _exit (3);
        const auto before = currentThreadScheduling();
        const auto s = setCurrentThreadScheduling (schedulingBelow (fifo (5), 1));
        const bool fellBack = s.policy == SCHED_OTHER && s.nice == before.nice && runsBelow (s, fifo (5));
        // A nice value above the current one is always allowed.
        const auto n = setCurrentThreadScheduling (schedulingBelow (before, 1));
        _exit (fellBack && n.nice == before.nice + 1 ? 0 : 1);
    }
    int status = 0;
    waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    if (WEXITSTATUS (status) == 3)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
} // namespace olv
