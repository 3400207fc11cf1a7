#pragma once

// The threads of this process as the system lists them (/proc/self/task), by
// the names JUCE gives them, and the scheduling each runs at now: what `ps -L
// -o tid,cls,rtprio,ni,comm` shows.
#include "framework/ThreadPriority.h"

#include <juce_core/juce_core.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cerrno>
#include <vector>

namespace olv
{
namespace ProcessThreads
{
// The ids of this process's threads of that name (a name is cut at 15 characters).
inline std::vector<pid_t> named (const juce::String& name)
{
    std::vector<pid_t> ids;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trimEnd() == name.substring (0, 15))
            ids.push_back ((pid_t) task.getFileName().getIntValue());
    return ids;
}

inline ThreadScheduling schedulingOf (pid_t tid)
{
    ThreadScheduling s;
    const int policy = sched_getscheduler (tid);
    s.policy = policy < 0 ? -1 : (policy & ~SCHED_RESET_ON_FORK);
    sched_param param {};
    if (sched_getparam (tid, &param) == 0)
        s.priority = param.sched_priority;
    errno = 0;
    s.nice = getpriority (PRIO_PROCESS, (id_t) tid);
    return s;
}

// Preemptions the thread has had so far: the times it was switched out still runnable.
inline long preemptionsOf (pid_t tid)
{
    const auto status = juce::File ("/proc/self/task/" + juce::String (tid) + "/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("nonvoluntary_ctxt_switches:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return -1;
}
} // namespace ProcessThreads
} // namespace olv
