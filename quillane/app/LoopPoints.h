#pragma once

#include <atomic>
#include <cstdint>

// A loop's begin and end in frames, published together: a reader never pairs
// the begin of one loop with the end of another. One writer (the message
// thread); any number of readers, which never wait on a lock (a read retries
// only while a write is in progress, a few instructions long).
class LoopPoints
{
public:
    struct Range
    {
        int64_t begin = 0;
        int64_t end = 0;
        int64_t length() const { return end - begin; }
    };

    void store (Range r)
    {
        const auto v = version.load (std::memory_order_relaxed);
        version.store (v + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        begin.store (r.begin, std::memory_order_relaxed);
        end.store (r.end, std::memory_order_relaxed);
        version.store (v + 2, std::memory_order_release);
    }

    Range load() const
    {
        for (;;)
        {
            const auto before = version.load (std::memory_order_acquire);
            Range r { begin.load (std::memory_order_relaxed), end.load (std::memory_order_relaxed) };
            std::atomic_thread_fence (std::memory_order_acquire);
            if ((before & 1u) == 0 && version.load (std::memory_order_relaxed) == before)
                return r;
        }
    }

private:
    std::atomic<uint32_t> version { 0 };
    std::atomic<int64_t> begin { 0 };
    std::atomic<int64_t> end { 0 };
};
