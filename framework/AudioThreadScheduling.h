#pragma once

#include "framework/ThreadPriority.h"

#include <atomic>
#include <cstdint>

namespace olv
{
// Keeps the helper threads that feed an audio callback (a spectral worker, a
// file reader) below the thread that calls it, whatever that thread's policy
// and priority: a JACK client's SCHED_FIFO, a device thread at the normal
// policy, a host's own. The audio thread notes its scheduling as it runs; each
// helper, between its passes, follows what was noted. Until a block has been
// noted, a helper runs as it was started (at the normal policy).
//
// Threads: noteCallingThread() on the audio thread (whichever one calls the
// callback, one at a time), a Follower on each helper's own thread. What
// crosses between them is one atomic word.
class AudioThreadScheduling
{
public:
    // The audio thread looks again at its own scheduling this often, in blocks,
    // and whenever another thread calls than the last time.
    static constexpr int kBlocksBetweenLooks = 256;

    // Audio thread, at every block: one system call (the thread's id: a thread
    // that ends and the next one may share their pthread_t), and at a look three
    // more. No lock, no allocation, never waits.
    void noteCallingThread() noexcept;

    // The audio thread's scheduling as last noted; false when none was yet.
    bool noted (ThreadScheduling& out) const;

    // One helper thread's side: steps is how far below the audio thread it runs
    // (helpers that feed one another keep their order: 1 for the worker the
    // callback waits for, 2 for a reader behind a longer buffer).
    class Follower
    {
    public:
        Follower (const AudioThreadScheduling& audio, int steps)
            : audio (audio)
            , steps (steps)
        {
        }
        // On the helper's own thread: when the audio thread's scheduling changed
        // since the last call, places the calling thread below it. True when it did.
        bool follow();

    private:
        const AudioThreadScheduling& audio;
        const int steps;
        uint32_t seen = 0; // the generation followed last; 0: none
    };

private:
    // Generation in the high 32 bits (0 while nothing was noted), then the
    // policy, the priority and the nice value + 20, 8 bits each.
    std::atomic<uint64_t> packed { 0 };
    std::atomic<long> lastThread { 0 }; // the kernel's thread id
    std::atomic<int> blocksSinceLook { 0 };
};
} // namespace olv
