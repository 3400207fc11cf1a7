#pragma once

#include <atomic>
#include <cstdint>

namespace olv
{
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

    // Sequentially consistent throughout (no fences, which ThreadSanitizer does not
    // follow): a read between the two version steps of a write sees them differ.
    void store (Range r)
    {
        const auto v = version.load();
        version.store (v + 1);
        begin.store (r.begin);
        end.store (r.end);
        version.store (v + 2);
    }

    Range load() const
    {
        for (;;)
        {
            const auto before = version.load();
            Range r { begin.load(), end.load() };
            if ((before & 1u) == 0 && version.load() == before)
                return r;
        }
    }

private:
    std::atomic<uint32_t> version { 0 };
    std::atomic<int64_t> begin { 0 };
    std::atomic<int64_t> end { 0 };
};
} // namespace olv
