#pragma once

#include "framework/MyEffect.h"

#include <chrono>
#include <future>
#include <thread>

namespace olv
{
// Holds a processor's whole-value-set lock on a thread of its own, as a long
// operation of another thread would, until released (at the latest when it goes).
class WholeValueSetHolder
{
public:
    explicit WholeValueSetHolder (MyEffect& e)
        : effect (e)
    {
        thread = std::thread (
            [this]
            {
                const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::query());
                held.set_value();
                releaseSignal.get_future().wait();
            });
        held.get_future().wait();
    }

    ~WholeValueSetHolder() { release(); }

    void release()
    {
        if (! thread.joinable())
            return;
        releaseSignal.set_value();
        thread.join();
    }

    // Runs work as if inside the processor's processBlock, on a thread of its
    // own, while the lock is held: true when it returned without waiting for
    // the lock. Work that waits is let go after a time-out far above any load.
    template <typename Work>
    bool returnsInsideBlock (Work&& work)
    {
        return returnsOnAnotherThread (
            [this, &work]
            {
                const MyEffect::AudioThreadScope scope (effect);
                work();
            });
    }

    // Runs work on a thread of its own, neither the message thread nor inside
    // processBlock (a host's audio thread between blocks), while the lock is
    // held: true when it returned without waiting for the lock.
    template <typename Work>
    bool returnsOnAnotherThread (Work&& work)
    {
        auto done = std::async (std::launch::async, [&work] { work(); });
        const bool returned = done.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
        if (! returned)
            release();
        done.get();
        return returned;
    }

private:
    MyEffect& effect;
    std::promise<void> held, releaseSignal;
    std::thread thread;
};
} // namespace olv
