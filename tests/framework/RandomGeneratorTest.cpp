/*
 * Tests the random generator, from the scaling of raw bits to a float up to the streams that
 * threads draw. Exact checks work by replay: a test seeds, keeps the draws as a reference, seeds
 * alike again and compares without tolerance. Drawing state belongs to the calling thread, while
 * the base seed also reaches other threads, and whichever of the two was set last decides the next
 * draw. The order of seeding and drawing within a test therefore matters.
 */
#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
std::vector<float> Draw (int n)
{
    std::vector<float> v (static_cast<size_t> (n));
    for (float& x : v)
        x = Rand();
    return v;
}

std::vector<float> SeededSequence (uint32_t seed, int n)
{
    SeedRand (seed);
    return Draw (n);
}

// Runs f on a fresh thread and waits for it.
template <typename F>
void OnNewThread (F&& f)
{
    std::thread t (std::forward<F> (f));
    // Joining here keeps locals captured by reference alive while the thread runs and lets the
    // caller read its results without a lock.
    t.join();
}
} // namespace

TEST (RandomGenerator, ScalingOfThe31BitDraw)
{
    struct Case
    {
        uint32_t bits;
        float expected;
    };
    // The scale is 2^-31, so 0x40000000 (2^30) gives 0.5. Floats just below 2^31 lie 128 apart:
    // 2^31 - 64 is halfway and rounds to even, up to 2^31 and so to 1, while 2^31 - 65 rounds down
    // to 2^31 - 128, which gives 1 - 2^-24.
    const Case cases[] = {
        { 0u, 0.0f },
        { 1u, 4.656613e-10f },
        { 0x40000000u, 0.5f },
        { 0x7FFFFFFFu, 1.0f }, // the largest draw rounds to exactly 1
        { 0x7FFFFFFFu - 63u, 1.0f }, // ... and so do the 63 below it
        { 0x7FFFFFFFu - 64u, 0.99999994f },
        { 0xFFFFFFFFu, 1.0f }, // bits above 31 are ignored
        { 0x80000000u, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ (RandFromBits31 (c.bits), c.expected) << std::hex << c.bits;
}

TEST (RandomGenerator, RangeAndUniformity)
{
    SeedRand (12345);
    constexpr int kDraws = 200000;
    constexpr int kBins = 10;
    int bins[kBins] = {};
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i)
    {
        const float r = Rand();
        ASSERT_GE (r, 0.0f);
        ASSERT_LE (r, 1.0f);
        sum += r;
        // A draw of exactly 1 would give bin 10, past the end of the array, so it is counted in
        // bin 9.
        ++bins[std::min (int (r * kBins), kBins - 1)];
    }
    EXPECT_NEAR (sum / kDraws, 0.5, 0.005);
    for (int b : bins)
        EXPECT_NEAR (b, kDraws / kBins, kDraws / kBins / 20) << "histogram bin off by more than 5%";

    for (int i = 0; i < 10000; ++i)
    {
        const float c = RandC();
        ASSERT_GE (c, -0.5f);
        ASSERT_LE (c, 0.5f);
    }
}

TEST (RandomGenerator, RandCIsRandMinusHalf)
{
    const std::vector<float> plain = SeededSequence (77, 50);
    SeedRand (77);
    for (float r : plain)
        EXPECT_EQ (RandC(), r - 0.5f);
}

TEST (RandomGenerator, FillGivesTheDrawsOfRandAndAdvancesAsMuch)
{
    const std::vector<float> plain = SeededSequence (91, 300);
    for (long n : { 0L, 1L, 2L, 257L })
    {
        SeedRand (91);
        // The extra element is a marker: draws lie in 0 to 1, so a fill that wrote past n would
        // replace the -1.
        std::vector<float> filled (size_t (n) + 1, -1.0f);
        RandFill (filled.data(), n);
        EXPECT_EQ (filled[size_t (n)], -1.0f) << "n " << n; // nothing past n
        filled.resize (size_t (n));
        // These 20 draws must follow the fill directly, since they show that it moved the stream
        // by n. The longest case needs 257 + 20 = 277 of the 300 reference draws.
        const std::vector<float> rest = Draw (20);
        EXPECT_EQ (filled, std::vector<float> (plain.begin(), plain.begin() + n)) << "n " << n;
        EXPECT_EQ (rest, std::vector<float> (plain.begin() + n, plain.begin() + n + 20)) << "n " << n;
    }

    // A base seed set since the last draw is taken up by the fill.
    SetRandBaseSeed (4242);
    const std::vector<float> fresh = Draw (8);
    // Moves the thread onto another stream, so the fill can match only by taking up the new base
    // seed itself.
    SeedRand (3);
    Draw (2);
    SetRandBaseSeed (4242);
    std::vector<float> filled (8);
    RandFill (filled.data(), 8);
    EXPECT_EQ (filled, fresh);
}

TEST (RandomGenerator, SeedRepeatsAndSeedsDiffer)
{
    const std::vector<float> a = SeededSequence (42, 64);
    EXPECT_EQ (SeededSequence (42, 64), a);
    EXPECT_NE (SeededSequence (43, 64), a);
    EXPECT_NE (SeededSequence (0, 64), a);

    // No short cycles or stuck states in a long seeded run.
    SeedRand (0);
    std::set<float> distinct;
    for (float r : Draw (1000))
        distinct.insert (r);
    EXPECT_GT (distinct.size(), 990u);
}

TEST (RandomGenerator, IndexStaysBelowTheCount)
{
    struct Case
    {
        float r;
        int count;
        int expected;
    };
    // The index is the product cut to an integer: 0.19999 * 5 is just under 1 and gives 0, 0.2 * 5
    // gives 1. Converting NaN or infinity to int is undefined in C++, so both must be caught
    // before the cast.
    const Case cases[] = {
        { 0.0f, 5, 0 },
        { 0.19999f, 5, 0 },
        { 0.2f, 5, 1 },
        { 0.99999994f, 5, 4 },
        { 1.0f, 5, 4 }, // Rand() can return 1.0: clamped to the last index
        { 1.0f, 1, 0 },
        { 1.0f, 128, 127 },
        { 0.5f, 128, 64 },
        { 0.5f, 0, 0 }, // no index to give
        { 0.5f, -3, 0 },
        { -0.1f, 5, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 5, 0 },
        { std::numeric_limits<float>::infinity(), 5, 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (IndexFromRand (c.r, c.count), c.expected) << c.r << " of " << c.count;

    SeedRand (9);
    for (int count : { 1, 2, 3, 7, 128 })
    {
        std::vector<int> hits (size_t (count), 0);
        for (int i = 0; i < 2000 * count; ++i)
        {
            const int k = RandIndex (count);
            ASSERT_GE (k, 0);
            ASSERT_LT (k, count);
            ++hits[size_t (k)];
        }
        for (int h : hits)
            EXPECT_GT (h, 0) << "an index never drawn for count " << count;
    }
}

TEST (RandomGenerator, ThreadsHaveTheirOwnState)
{
    const std::vector<float> reference = SeededSequence (5, 40);

    // Another thread seeded alike draws the same sequence ...
    std::vector<float> other;
    OnNewThread ([&] { other = SeededSequence (5, 40); });
    EXPECT_EQ (other, reference);

    // ... and heavy drawing elsewhere does not move this thread's stream.
    SeedRand (5);
    std::vector<float> interleaved = Draw (20);
    OnNewThread ([] { Draw (100000); });
    // Uses the same seed as the outer thread: with shared state the outer stream would resume at
    // draw 3 instead of draw 20.
    OnNewThread (
        []
        {
            SeedRand (5);
            Draw (3);
        });
    const std::vector<float> rest = Draw (20);
    interleaved.insert (interleaved.end(), rest.begin(), rest.end());
    EXPECT_EQ (interleaved, reference);
}

TEST (RandomGenerator, BaseSeedGivesNewThreadsDeterministicDistinctStreams)
{
    // The threads run one after another, so the order of their first draws is fixed; run side by
    // side, they could swap streams between runs.
    auto runThreads = [] (uint32_t base)
    {
        SetRandBaseSeed (base);
        std::vector<std::vector<float>> streams (4);
        for (auto& s : streams)
            OnNewThread ([&] { s = Draw (16); });
        return streams;
    };

    const auto first = runThreads (2024);
    EXPECT_EQ (runThreads (2024), first);
    EXPECT_NE (runThreads (2025), first);
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t j = i + 1; j < first.size(); ++j)
            EXPECT_NE (first[i], first[j]) << "threads " << i << " and " << j << " share a stream";

    // A thread's own seed, given after the base seed, wins.
    SetRandBaseSeed (2024);
    std::vector<float> own;
    OnNewThread (
        [&]
        {
            SeedRand (5);
            own = Draw (16);
        });
    EXPECT_EQ (own, SeededSequence (5, 16));

    // The base seed also re-derives threads that were already drawing.
    SeedRand (5);
    Draw (3);
    SetRandBaseSeed (2024);
    // This thread is the first to draw under the new base seed, so it gets the stream that the
    // first thread of runThreads had.
    EXPECT_EQ (Draw (16), first[0]);
}

TEST (RandomGenerator, ConcurrentDrawsStayInRange)
{
    SetRandBaseSeed (1);
    std::vector<std::thread> threads;
    std::vector<int> bad (4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&bad, t]
            {
                for (int i = 0; i < 100000; ++i)
                {
                    const float r = Rand();
                    // Negating the whole condition counts NaN as bad too, since NaN fails both
                    // comparisons.
                    if (! (r >= 0.0f && r <= 1.0f))
                        ++bad[size_t (t)];
                }
            });
    for (auto& t : threads)
        t.join();
    for (int b : bad)
        EXPECT_EQ (b, 0);
}
} // namespace olv
