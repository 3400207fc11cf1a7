#pragma once

#include <semaphore.h>

namespace olv
{
// Wakes one waiting thread from a thread that must never wait itself (the audio
// thread): post() is an atomic step on a counting semaphore and, only when the
// waiter sleeps, a futex wake; it takes no mutex, allocates nothing and never
// blocks. juce::WaitableEvent::signal and juce::Thread::notify lock a mutex
// that their waiter holds inside wait(), so a poster can sleep behind it.
// Posts that come while the waiter is awake are kept as one wake.
class WakeupSemaphore
{
public:
    WakeupSemaphore() noexcept;
    ~WakeupSemaphore();

    // Any thread, the audio thread included.
    void post() noexcept;

    // The one waiting thread: sleeps until a post or for timeoutMs at most
    // (0: returns at once), and takes every post made so far. True when posted.
    bool wait (int timeoutMs) noexcept;

    WakeupSemaphore (const WakeupSemaphore&) = delete;
    WakeupSemaphore& operator= (const WakeupSemaphore&) = delete;

private:
    sem_t semaphore;
};
} // namespace olv
