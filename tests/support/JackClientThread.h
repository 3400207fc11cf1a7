#pragma once

// The scheduling a device's audio thread has under JACK 2 at its defaults: the
// server runs at SCHED_FIFO 10 and a client's process thread 5 below it. A test
// or a benchmark that plays a device's audio thread runs at it, with the helper
// threads as the product starts them, so that a helper at or above the audio
// thread shows.
#include "framework/ThreadPriority.h"

#include <sched.h>

namespace olv
{
constexpr int kJackClientPriority = 5;

// True when the calling thread now runs at SCHED_FIFO 5; false (and normal) where the system refuses.
inline bool becomeJackClientThread()
{
    return setCurrentThreadScheduling ({ SCHED_FIFO, kJackClientPriority, 0 }).policy == SCHED_FIFO;
}
} // namespace olv
