#pragma once

#include <cstdint>

namespace olv
{
// Counts the waits a thread could block in while a scope is open on it: mutex and
// read-write lock acquisitions, plain, timed and against a clock; condition
// waits, plain, timed and against a clock; semaphore waits, plain, timed and
// against a clock (what juce::WaitableEvent, juce::CriticalSection, std::mutex,
// std::timed_mutex, std::shared_mutex and std::condition_variable come down to).
// Try-locks and spin locks never block in the kernel and are not counted. The
// test executables interpose those pthread and semaphore calls; under a
// sanitizer, which interposes them itself, counting is unavailable.
namespace LockCounter
{
bool isAvailable();

class Scope
{
public:
    Scope();
    ~Scope();
    int64_t count() const;

    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

private:
    int64_t start;
    bool wasCounting;
};
} // namespace LockCounter
} // namespace olv
