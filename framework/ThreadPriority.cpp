#include "framework/ThreadPriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace olv
{
namespace
{
// The nice value a helper asks for beside a real-time audio thread, where the
// system allows it: before other programs' work, still below every real-time thread.
constexpr int kHelperNice = -10;
constexpr int kHighestNice = 19;
} // namespace

#if defined(__linux__)
namespace
{
id_t currentTid()
{
    return (id_t) syscall (SYS_gettid);
}

bool setPolicy (int policy, int priority)
{
    sched_param param {};
    param.sched_priority = priority;
    return pthread_setschedparam (pthread_self(), policy, &param) == 0;
}

// On Linux, PRIO_PROCESS with a thread id sets that one thread's nice value.
// Raising it is always allowed; lowering it only as far as RLIMIT_NICE or the
// capability lets the thread, so a refused value becomes the lowest allowed above it.
void setNice (int wanted)
{
    const auto tid = currentTid();
    errno = 0;
    const int current = getpriority (PRIO_PROCESS, tid);
    if ((current == -1 && errno != 0) || current == wanted)
        return;
    if (setpriority (PRIO_PROCESS, tid, wanted) == 0 || wanted > current)
        return;

    // Without the capability the soft limit allows nice values down to 20 - limit.
    int lowest = wanted + 1;
    rlimit limit {};
    if (getrlimit (RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        lowest = std::max (lowest, 20 - (int) limit.rlim_cur);
    for (int nice = lowest; nice < current; ++nice)
        if (setpriority (PRIO_PROCESS, tid, nice) == 0)
            return;
}

void setNormal (int policy, int nice)
{
    // Leaving real time for a normal policy is always allowed.
    setPolicy (policy, 0);
    if (policy != SCHED_IDLE)
        setNice (nice);
}
} // namespace

bool ThreadScheduling::isRealTime() const
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

ThreadScheduling currentThreadScheduling()
{
    ThreadScheduling s;
    const int policy = sched_getscheduler (0);
    s.policy = policy < 0 ? SCHED_OTHER : (policy & ~SCHED_RESET_ON_FORK);
    sched_param param {};
    if (sched_getparam (0, &param) == 0)
        s.priority = param.sched_priority;
    errno = 0;
    const int nice = getpriority (PRIO_PROCESS, 0);
    s.nice = nice == -1 && errno != 0 ? 0 : nice;
    return s;
}

ThreadScheduling schedulingBelow (const ThreadScheduling& above, int steps)
{
    steps = std::max (1, steps);
    if (above.isRealTime())
    {
        if (above.priority - steps >= 1)
            return { SCHED_FIFO, above.priority - steps, kHelperNice };
        return { SCHED_OTHER, 0, kHelperNice };
    }
    // Nothing runs below an idle thread: the helper is idle beside it.
    if (above.policy == SCHED_IDLE || above.nice + steps > kHighestNice)
        return { SCHED_IDLE, 0, kHighestNice };
    return { SCHED_OTHER, 0, above.nice + steps };
}

bool runsBelow (const ThreadScheduling& helper, const ThreadScheduling& above)
{
    if (above.isRealTime())
        return ! helper.isRealTime() || helper.priority < above.priority;
    if (helper.isRealTime() || above.policy == SCHED_IDLE)
        return false;
    return helper.policy == SCHED_IDLE || helper.nice > above.nice;
}

ThreadScheduling setCurrentThreadScheduling (const ThreadScheduling& wanted)
{
    if (wanted.isRealTime())
    {
        const int priority = std::clamp (wanted.priority, 1, 99);
        if (setPolicy (wanted.policy, priority))
            return currentThreadScheduling();
        // An unprivileged user may still be allowed a lower real-time priority.
        rlimit limit {};
        if (getrlimit (RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= 1 &&
            (int) limit.rlim_cur < priority && setPolicy (wanted.policy, (int) limit.rlim_cur))
            return currentThreadScheduling();
        setNormal (SCHED_OTHER, wanted.nice);
    }
    else
        setNormal (wanted.policy, wanted.nice);
    return currentThreadScheduling();
}
#else
bool ThreadScheduling::isRealTime() const
{
    return false;
}

ThreadScheduling currentThreadScheduling()
{
    return {};
}

ThreadScheduling schedulingBelow (const ThreadScheduling& above, int steps)
{
    return { 0, 0, std::min (kHighestNice, above.nice + std::max (1, steps)) };
}

bool runsBelow (const ThreadScheduling& helper, const ThreadScheduling& above)
{
    return helper.nice > above.nice;
}

ThreadScheduling setCurrentThreadScheduling (const ThreadScheduling&)
{
    return {};
}
#endif
} // namespace olv
