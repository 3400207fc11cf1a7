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
#if defined(__linux__)
namespace
{
constexpr int kLowestNice = -10;

bool trySchedFifo (int priority)
{
    sched_param param {};
    param.sched_priority = priority;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
}

// On Linux, PRIO_PROCESS with a thread id sets that one thread's nice value.
void tryLowerNice()
{
    const auto tid = (id_t) syscall (SYS_gettid);
    errno = 0;
    const int current = getpriority (PRIO_PROCESS, tid);
    if (current == -1 && errno != 0)
        return;

    // Without the capability the soft limit allows nice values down to 20 - limit.
    int lowest = kLowestNice;
    rlimit limit {};
    if (getrlimit (RLIMIT_NICE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        lowest = std::max (lowest, 20 - (int) limit.rlim_cur);

    for (int nice = lowest; nice < current; ++nice)
        if (setpriority (PRIO_PROCESS, tid, nice) == 0)
            return;
}
} // namespace

bool raiseCurrentThreadPriority (int realtimePriority)
{
    const int priority = std::clamp (realtimePriority, 1, 99);
    if (trySchedFifo (priority))
        return true;

    // An unprivileged user may still be allowed a lower real-time priority.
    rlimit limit {};
    if (getrlimit (RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= 1 &&
        (int) limit.rlim_cur < priority && trySchedFifo ((int) limit.rlim_cur))
        return true;

    tryLowerNice();
    return false;
}
#else
bool raiseCurrentThreadPriority (int)
{
    return false;
}
#endif
} // namespace olv
