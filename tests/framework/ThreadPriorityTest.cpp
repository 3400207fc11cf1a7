#include "framework/ThreadPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace olv
{
namespace
{
struct Scheduling
{
    bool granted = false;
    int policy = -1;
    int priority = -1;
    int nice = 0;
};

// Runs the call on a fresh thread, as a worker's run() would, and reads back what
// that thread ended up with.
Scheduling raiseOnFreshThread (int requested)
{
    Scheduling s;
    std::thread t (
        [&]
        {
            s.granted = raiseCurrentThreadPriority (requested);
            sched_param param {};
            pthread_getschedparam (pthread_self(), &s.policy, &param);
            s.priority = param.sched_priority;
            s.nice = getpriority (PRIO_PROCESS, (id_t) syscall (SYS_gettid));
        });
    t.join();
    return s;
}

TEST (ThreadPriority, RealTimeWhereGrantedOtherwiseLeftRunnable)
{
    const struct
    {
        int requested, expected;
    } cases[] = { { 8, 8 }, { 1, 1 }, { 0, 1 }, { -5, 1 }, { 99, 99 }, { 250, 99 } };

    for (const auto& c : cases)
    {
        const auto s = raiseOnFreshThread (c.requested);
        if (s.granted)
        {
            EXPECT_EQ (s.policy, SCHED_FIFO) << c.requested;
            EXPECT_EQ (s.priority, c.expected) << c.requested;
        }
        else
        {
            // Refused: the thread keeps a normal policy, its nice value raised at most.
            EXPECT_EQ (s.policy, SCHED_OTHER) << c.requested;
            EXPECT_GE (s.nice, -10) << c.requested;
        }
    }
}

// Where real time is refused (no capability, no real-time limit), the call is
// harmless and the thread still runs; where it is granted, the calling thread
// alone changes, not the one that started it.
TEST (ThreadPriority, ChangesOnlyTheCallingThread)
{
    int policyBefore = -1;
    sched_param before {};
    pthread_getschedparam (pthread_self(), &policyBefore, &before);

    raiseOnFreshThread (8);

    int policyAfter = -1;
    sched_param after {};
    pthread_getschedparam (pthread_self(), &policyAfter, &after);
    EXPECT_EQ (policyAfter, policyBefore);
    EXPECT_EQ (after.sched_priority, before.sched_priority);
}

// A process held to SCHED_OTHER (real-time limit 0 and no capability) cannot
// be made here portably; a child without the right is what shows the fallback.
TEST (ThreadPriority, FallsBackQuietlyWithoutTheRight)
{
    if (geteuid() != 0)
    {
        const auto s = raiseOnFreshThread (8);
        rlimit limit {};
        getrlimit (RLIMIT_RTPRIO, &limit);
        if (limit.rlim_cur == 0)
        {
            EXPECT_FALSE (s.granted);
        }
        return;
    }
    // As root: a forked child that gives up root and its real-time limit.
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        rlimit zero { 0, 0 };
        setrlimit (RLIMIT_RTPRIO, &zero);
        setrlimit (RLIMIT_NICE, &zero);
        if (setgid (65534) != 0 || setuid (65534) != 0)
            _exit (3);
        const bool granted = raiseCurrentThreadPriority (8);
        int policy = -1;
        sched_param param {};
        pthread_getschedparam (pthread_self(), &policy, &param);
        _exit (! granted && policy == SCHED_OTHER ? 0 : 1);
    }
    int status = 0;
    waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status));
    if (WEXITSTATUS (status) == 3)
        GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ (WEXITSTATUS (status), 0);
}
} // namespace
} // namespace olv
