#pragma once

#include <cstdint>

namespace olv
{
// Counts the waits a thread could block in while a scope is open on it: mutex and
// read-write lock acquisitions, condition waits and semaphore waits (what
// juce::WaitableEvent, juce::CriticalSection and std::mutex come down to). The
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
