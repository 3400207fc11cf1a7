#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace olv
{
// While it lives, one spinning thread per core (and at least four) competes
// with the threads under test, so that these get their time slices late, as on
// a loaded machine.
class BusyMachine
{
public:
    BusyMachine()
    {
        const unsigned n = std::max (4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            spinners.emplace_back (
                [this]
                {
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

private:
    std::atomic<bool> stop { false };
    std::atomic<unsigned long long> sink { 0 }; // keeps the spinning from being optimised away
    std::vector<std::thread> spinners;
};
} // namespace olv
