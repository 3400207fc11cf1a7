#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace olv
{
// While it lives, one spinning thread per core (and at least four) competes
// with the threads under test, so that these get their time slices late, as on
// a loaded machine; or, given a core, that many spinning threads on that core.
class BusyMachine
{
public:
    BusyMachine()
        : BusyMachine (std::max (4u, std::thread::hardware_concurrency()), -1)
    {
    }

    BusyMachine (unsigned count, int core)
    {
        for (unsigned i = 0; i < count; ++i)
            spinners.emplace_back (
                [this, core]
                {
                    if (core >= 0)
                        pinToCore (pthread_self(), core);
                    unsigned long long spins = 0;
                    while (! stop.load (std::memory_order_relaxed))
                        spins = spins * 6364136223846793005ull + 1442695040888963407ull;
                    sink.fetch_add (spins, std::memory_order_relaxed);
                });
    }

    ~BusyMachine()
    {
        stop.store (true);
        for (auto& t : spinners)
            t.join();
    }

    BusyMachine (const BusyMachine&) = delete;
    BusyMachine& operator= (const BusyMachine&) = delete;

    static void pinToCore (pthread_t thread, int core)
    {
        cpu_set_t set;
        CPU_ZERO (&set);
        CPU_SET (core, &set);
        pthread_setaffinity_np (thread, sizeof (set), &set);
    }

private:
    std::atomic<bool> stop { false };
    std::atomic<unsigned long long> sink { 0 }; // keeps the spinning from being optimised away
    std::vector<std::thread> spinners;
};
} // namespace olv
