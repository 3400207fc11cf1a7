// The loop record: readers on other threads never pair the begin of one loop
// with the end of another.
#include "quillane/app/LoopPoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace olv
{
TEST (LoopPointsThreads, ReadersSeeWholeRecordsOnly)
{
    LoopPoints points;
    const LoopPoints::Range a { 0, 100 }, b { 1000000000000, 5000000000000 };
    points.store (a);
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, reads { 0 };
    std::thread reader (
        [&]
        {
            while (! stop)
            {
                const auto r = points.load();
                if (! ((r.begin == a.begin && r.end == a.end) || (r.begin == b.begin && r.end == b.end)))
                    torn.fetch_add (1);
                reads.fetch_add (1);
            }
        });
    for (int i = 0; i < 200000 || reads < 1000; ++i)
        points.store (i % 2 == 0 ? b : a);
    stop = true;
    reader.join();
    EXPECT_EQ (torn, 0);
}
} // namespace olv
