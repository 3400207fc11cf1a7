#pragma once

#include <mutex>

namespace olv
{
// Whole-value-set operations (program load, preset recall, super slider, glide
// step, state) run one at a time under one mutex. Recursive, because they call
// one another: a program load recalls a preset, a glide step stores one.
class WholeValueSetLock
{
public:
    WholeValueSetLock() = default;
    WholeValueSetLock (const WholeValueSetLock&) = delete;
    WholeValueSetLock& operator= (const WholeValueSetLock&) = delete;

    // Held for one operation. The audio thread never waits: it only tries, and
    // owns() tells whether the operation may run. Each product decides what
    // counts as its audio thread.
    class Scoped
    {
    public:
        Scoped (WholeValueSetLock& owner, bool onAudioThread)
            : mutex (owner.mutex)
        {
            if (onAudioThread)
                locked = mutex.try_lock();
            else
            {
                mutex.lock();
                locked = true;
            }
        }
        ~Scoped()
        {
            if (locked)
                mutex.unlock();
        }
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;

        bool owns() const { return locked; }

    private:
        std::recursive_mutex& mutex;
        bool locked = false;
    };

private:
    std::recursive_mutex mutex;
};
} // namespace olv
