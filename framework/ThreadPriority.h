#pragma once

namespace olv
{
// A thread's scheduling as Linux keeps it: its policy (SCHED_OTHER, SCHED_BATCH,
// SCHED_IDLE, SCHED_FIFO, SCHED_RR), its real-time priority (1 to 99 under FIFO
// and RR, else 0) and its nice value (-20 to 19, what the normal policies weigh).
struct ThreadScheduling
{
    int policy = 0; // SCHED_OTHER
    int priority = 0;
    int nice = 0;

    bool isRealTime() const;
    bool operator== (const ThreadScheduling& other) const
    {
        return policy == other.policy && priority == other.priority && nice == other.nice;
    }
    bool operator!= (const ThreadScheduling& other) const { return ! operator== (other); }
};

// The calling thread's scheduling, read with plain system calls: no lock (glibc's
// pthread_getschedparam takes one), no allocation, so an audio thread may call it.
ThreadScheduling currentThreadScheduling();

// What a helper thread `steps` (1 or more) below `above` asks for: real time that
// many priorities below a real-time thread, where that is still 1 or more; else a
// normal thread, which any real-time one preempts (its nice value then as low as
// the system allows, at most -10, so that it still goes before other programs'
// work); below a normal thread, a nice value that many above its own, or
// SCHED_IDLE where none is left.
ThreadScheduling schedulingBelow (const ThreadScheduling& above, int steps);

// Whether a thread at `helper` never preempts one at `above`, nor gets an equal share beside it.
bool runsBelow (const ThreadScheduling& helper, const ThreadScheduling& above);

// Gives the calling thread `wanted` as far as the system allows, never more: a
// real-time priority it refuses becomes the highest one the thread's limit
// allows below it, else a normal policy; a nice value it refuses, the lowest one
// allowed above it. Never prints. Returns what the thread runs at now.
ThreadScheduling setCurrentThreadScheduling (const ThreadScheduling& wanted);
} // namespace olv
