/*
 * Drives a ring buffer with float ramps, so that a lost, repeated or misplaced sample shows up as
 * a wrong number. The local helpers turn plain vectors into the pointer arrays the ring takes: one
 * pointer for a single channel, or a block set whose last pointer serves the aux. Apart from the
 * test of the span functions, each test builds its own rings, so no state passes between them. A
 * typical test sets positions or overlaps, puts, gets, and compares the returned counts, the fill
 * and the samples. The last test runs the same put and get from two threads.
 */
#include "framework/MyRingBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Per-channel sample blocks plus the pointer array that Put and Get take.
struct Blocks
{
    Blocks (unsigned channels, unsigned frames)
        : data (channels, std::vector<float> (frames, 0.0f))
    {
        // The pointers aim at the heap storage of the inner vectors, so data must not be resized
        // after construction.
        for (auto& c : data)
            ptrs.push_back (c.data());
    }
    // Channel c, frame i holds first + i + 1000 c.
    static Blocks Ramp (unsigned channels, unsigned frames, float first)
    {
        Blocks b (channels, frames);
        // The step of 1000 keeps channels apart: with first = 1, channel 2 frame 3 holds 1 + 3 +
        // 2000 = 2004, so swapped channels cannot compare equal.
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < frames; ++i)
                b.data[c][i] = first + float (i) + 1000.0f * float (c);
        // Returning by value keeps ptrs valid, since a moved vector hands over its storage. A real
        // copy would leave ptrs aimed at the source's samples.
        return b;
    }
    float** get() { return ptrs.data(); }
    std::vector<float>& operator[] (size_t c) { return data[c]; }

    std::vector<std::vector<float>> data;
    std::vector<float*> ptrs;
};

std::vector<float> Ramp (unsigned n, float first)
{
    std::vector<float> v (n);
    std::iota (v.begin(), v.end(), first);
    return v;
}

// n must not exceed v.size(), or the end iterator lies outside the vector.
std::vector<float> Prefix (const std::vector<float>& v, unsigned n)
{
    return std::vector<float> (v.begin(), v.begin() + n);
}

// Takes the samples by value because the ring wants a non-const float**. &p is an array of one
// pointer, which fits one channel without aux; the only call on a two-channel ring passes no
// samples.
unsigned Put (MyRingBuffers& ring, std::vector<float> samples, bool ignoreFill = false)
{
    float* p = samples.data();
    return ring.Put (&p, unsigned (samples.size()), ignoreFill);
}

// Shrinks the result to the count the ring reports, so one comparison checks both length and
// contents. The -99 fill exposes samples that were counted but not written.
std::vector<float> Get (MyRingBuffers& ring, unsigned n, bool newest = false)
{
    std::vector<float> out (n, -99.0f);
    float* p = out.data();
    out.resize (ring.Get (&p, n, newest));
    return out;
}
} // namespace

TEST (MyRingBuffers, ConstructionSizesAndRoom)
{
    struct Case
    {
        unsigned asked, size;
    };
    // Requests below 64 are raised to 64, larger ones are kept as asked.
    for (const Case c : { Case { 0, 64 }, Case { 10, 64 }, Case { 64, 64 }, Case { 1000, 1000 } })
    {
        MyRingBuffers ring (c.asked, false);
        EXPECT_EQ (ring.GetSize(), c.size);
        EXPECT_EQ (ring.GetNumChannels(), 1u);
        EXPECT_FALSE (ring.HasAux());
        EXPECT_EQ (ring.Len(), 0u);
        // Four samples of the size are held back: a size of 64 offers 60, a size of 1000 offers
        // 996. Many counts below rest on this 60.
        EXPECT_EQ (ring.AvailForPut(), c.size - 4);
        EXPECT_EQ (ring.GetAt (1), 0.0f) << "buffers start zeroed";
    }
    EXPECT_TRUE (MyRingBuffers (64, true).HasAux());
}

TEST (MyRingBuffers, WritesNeverPassTheRoomAndReadsNeverPassTheFill)
{
    MyRingBuffers ring (64, false);
    const std::vector<float> input = Ramp (100, 1.0f);
    EXPECT_EQ (Put (ring, input), 60u);
    EXPECT_EQ (ring.Len(), 60u);
    EXPECT_EQ (ring.AvailForPut(), 0u);
    EXPECT_EQ (Put (ring, input), 0u) << "a full ring takes nothing";

    // Asking for 100 yields the 60 stored samples and empties the ring, which gives the whole room
    // back.
    EXPECT_EQ (Get (ring, 100), Prefix (input, 60));
    EXPECT_EQ (ring.Len(), 0u);
    EXPECT_EQ (ring.AvailForPut(), 60u);
}

TEST (MyRingBuffers, EmptyRingReadReturnsNothingAndKeepsThePositions)
{
    MyRingBuffers ring (64, false);
    // Reset takes the read position first, then the write position. Equal positions mean an empty
    // ring, here away from slot 0.
    ring.Reset (10, 10);
    EXPECT_TRUE (Get (ring, 5).empty());
    EXPECT_TRUE (Get (ring, 1000).empty()) << "more than the size must not read past the buffer";
    EXPECT_EQ (ring.Len(), 0u) << "the read position must not pass the write position";

    // Had the failed reads moved the read position, these three samples would not come back
    // complete and in order.
    ASSERT_EQ (Put (ring, Ramp (3, 1.0f)), 3u);
    EXPECT_EQ (Get (ring, 10), Ramp (3, 1.0f));
}

TEST (MyRingBuffers, BlocksSurviveTheWrapInEveryChannelAndTheAux)
{
    struct Case
    {
        unsigned size, channels, putBlock, getBlock;
    };
    // The pairs cover a writer faster than the reader, equal blocks, and a faster reader. In the
    // first row the fill grows by 2 a round until the room drops below 7 and puts are cut short;
    // in the third row 31 are asked for but only 29 are there.
    const Case cases[] = {
        { 64, 1, 7, 5 },
        { 64, 2, 13, 13 },
        { 100, 3, 29, 31 },
        { 64, 8, 60, 17 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size << " channels " << c.channels << " put " << c.putBlock
                                         << " get " << c.getBlock);
        MyRingBuffers ring (c.size, true);
        ring.SetNumChannels (c.channels);
        ASSERT_EQ (ring.GetNumChannels(), c.channels);

        float next = 0.0f; // next value to write
        float expected = 0.0f; // next value the reader must see
        for (int round = 0; round < 40; ++round)
        {
            // channels + aux; the aux carries the negated ramp
            Blocks in = Blocks::Ramp (c.channels + 1, c.putBlock, next);
            // Index c.channels is the aux, one past the last channel. Its own negated values show
            // whether it stays in step with the channels across the wrap.
            for (unsigned i = 0; i < c.putBlock; ++i)
                in[c.channels][i] = -(next + float (i));
            // The room has to be read before Put changes it; the same holds for the fill before
            // Get.
            const unsigned room = ring.AvailForPut();
            const unsigned put = ring.Put (in.get(), c.putBlock, false);
            ASSERT_EQ (put, std::min (c.putBlock, room));
            // Advances by what was accepted, not by putBlock, so samples the ring refused are
            // offered again in the next round.
            next += float (put);

            const unsigned fill = ring.AvailForGet();
            Blocks out (c.channels + 1, c.getBlock);
            const unsigned got = ring.Get (out.get(), c.getBlock, false);
            ASSERT_EQ (got, std::min (c.getBlock, fill));
            for (unsigned i = 0; i < got; ++i)
            {
                for (unsigned ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ (out[ch][i], expected + float (i) + 1000.0f * float (ch));
                ASSERT_EQ (out[c.channels][i], -(expected + float (i)));
            }
            expected += float (got);
            // Written minus read must equal the fill after each round.
            ASSERT_EQ (ring.Len(), unsigned (next - expected));
        }
        // Guards the test itself: with blocks too small or too few rounds, the wrap would go
        // untested.
        EXPECT_GT (next, 2.0f * float (c.size)) << "the test must wrap several times";
    }
}

TEST (MyRingBuffers, WriteOverlapAddsOntoTheOpenTail)
{
    MyRingBuffers ring (64, false);
    // With an overlap of 3, Put stores the whole block but moves the write position 3 less. The
    // stored tail stays outside the fill until the next Put adds onto it.
    ring.writeOverlap = 3;
    const std::vector<float> a = Ramp (8, 1.0f); // 1..8
    const std::vector<float> b = Ramp (8, 101.0f); // 101..108
    EXPECT_EQ (Put (ring, a), 8u);
    EXPECT_EQ (ring.Len(), 5u);
    EXPECT_EQ (Put (ring, b), 8u);
    EXPECT_EQ (ring.Len(), 10u) << "5 + 5 net, the last 3 still open";

    // The first put leaves 6, 7, 8 open; the second adds 101, 102, 103 there and stores 104 to 108
    // behind them. Of those only 104 and 105 count as filled, as 106 to 108 form the new open
    // tail.
    const std::vector<float> expected = { 1, 2, 3, 4, 5, 6 + 101, 7 + 102, 8 + 103, 104, 105 };
    EXPECT_EQ (Get (ring, 10), expected);
}

TEST (MyRingBuffers, WriteOverlapAcrossTheWrap)
{
    MyRingBuffers ring (64, false);
    // Starting at slot 60, the first block covers slots 60 to 63 and 0 to 3. Its open tail is
    // slots 0 to 3, so the adding takes place just after the wrap: 1 + 2 = 3.
    ring.Reset (60, 60);
    ring.writeOverlap = 4;
    EXPECT_EQ (Put (ring, std::vector<float> (8, 1.0f)), 8u);
    EXPECT_EQ (Put (ring, std::vector<float> (8, 2.0f)), 8u);
    EXPECT_EQ (Get (ring, 8), (std::vector<float> { 1, 1, 1, 1, 3, 3, 3, 3 }));
}

TEST (MyRingBuffers, PutBelowTheWriteOverlapWritesNothing)
{
    struct Case
    {
        unsigned preFill, overlap, n;
    };
    const Case cases[] = {
        { 0, 8, 5 }, // the block itself is shorter than the overlap
        { 56, 8, 20 }, // the room left (4) is shorter than the overlap
        { 60, 1, 1 }, // no room at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fill " << c.preFill << " overlap " << c.overlap);
        MyRingBuffers ring (64, false);
        // The overlap is still 0 here, so the prefill counts in full. It is set only afterwards.
        ASSERT_EQ (Put (ring, Ramp (c.preFill, 1.0f)), c.preFill);
        ring.writeOverlap = c.overlap;
        EXPECT_EQ (Put (ring, std::vector<float> (c.n, 500.0f)), 0u);
        EXPECT_EQ (ring.Len(), c.preFill);
        ring.writeOverlap = 0;
        EXPECT_EQ (Get (ring, 64), Ramp (c.preFill, 1.0f)) << "the contents are untouched";
        // GetAt (0) looks at the slot the next Put would fill. It starts as zero, so a stray 500
        // would be seen even though the fill had not changed.
        EXPECT_EQ (ring.GetAt (0), 0.0f) << "nothing was written past the fill";
    }
}

TEST (MyRingBuffers, ReadOverlapStepsBackAtMostTheCountRead)
{
    MyRingBuffers ring (64, false);
    ASSERT_EQ (Put (ring, Ramp (10, 1.0f)), 10u);
    // Each read of 4 now advances by 4 - 2 = 2, so the second begins at 3, and after both 10 - 4 =
    // 6 samples are left.
    ring.readOverlap = 2;
    EXPECT_EQ (Get (ring, 4), Ramp (4, 1.0f));
    EXPECT_EQ (Get (ring, 4), Ramp (4, 3.0f));
    EXPECT_EQ (ring.Len(), 6u);

    // An overlap larger than the read returns to where this read began, never before.
    ring.readOverlap = 50;
    // The step back is limited to the 3 samples read, so the position stays at value 5 and the
    // fill at 6.
    EXPECT_EQ (Get (ring, 3), Ramp (3, 5.0f));
    EXPECT_EQ (ring.Len(), 6u);
    EXPECT_EQ (Get (ring, 100), Ramp (6, 5.0f));
    EXPECT_EQ (ring.Len(), 6u);
}

TEST (MyRingBuffers, NewestReadsTheLastSamplesWhateverTheReadPosition)
{
    MyRingBuffers ring (64, false);
    ring.Reset (20, 20);
    ASSERT_EQ (Put (ring, Ramp (30, 1.0f)), 30u);
    // Moves the read position off the start, so that the newest read cannot succeed by merely
    // following it.
    ASSERT_EQ (Get (ring, 7).size(), 7u);

    // The last 5 of 1 to 30 are 26 to 30. The read position then sits at the write position, which
    // drops the unread samples before them.
    EXPECT_EQ (Get (ring, 5, true), Ramp (5, 26.0f));
    EXPECT_EQ (ring.Len(), 0u);

    // The whole ring, oldest first; the part never written is still zero.
    std::vector<float> whole = Get (ring, 64, true);
    ASSERT_EQ (whole.size(), 64u);
    // The ramp ends at the write position, so it fills the last 30 of the 64 places and leaves 64
    // - 30 = 34 zeros ahead of it. A newest read is bounded by the size, not by the fill, which
    // was 0 here.
    EXPECT_EQ (std::vector<float> (whole.begin() + 34, whole.end()), Ramp (30, 1.0f));
    EXPECT_EQ (std::vector<float> (whole.begin(), whole.begin() + 34), std::vector<float> (34, 0.0f));

    // More than the size is limited to the size.
    std::vector<float> out (200, -99.0f);
    float* p = out.data();
    // Calls the ring directly because the helper would shrink the vector and hide whether out[64]
    // was touched.
    EXPECT_EQ (ring.Get (&p, 200, true), 64u);
    EXPECT_EQ (out[64], -99.0f) << "nothing written past the size";
}

TEST (MyRingBuffers, ForceLenghtKeepsAValidFill)
{
    struct Case
    {
        long n;
        unsigned fill;
    };
    // Negative lengths become 0, and anything above the 60 usable samples becomes 60. The low 32
    // bits of 1L << 40 are zero, so narrowing before the limit would give 0 instead of 60.
    const Case cases[] = { { -5, 0 }, { 0, 0 }, { 10, 10 }, { 60, 60 }, { 63, 60 }, { 64, 60 }, { 1L << 40, 60 } };
    for (const Case& c : cases)
    {
        MyRingBuffers ring (64, false);
        // Starts from a fill of 17, so even a forced length of 0 has something to change.
        ring.Reset (0, 17);
        ring.ForceLenght (c.n);
        EXPECT_EQ (ring.Len(), c.fill) << "n " << c.n;
        EXPECT_EQ (ring.AvailForPut(), 60 - c.fill);
    }
}

TEST (MyRingBuffers, IgnoreFillOverwritesButTheRoomSaturates)
{
    MyRingBuffers ring (64, false);
    ASSERT_EQ (Put (ring, Ramp (50, 1.0f)), 50u);
    // 50 + 11 = 61 is one more than the 60 the ring normally admits. The room is unsigned, so a
    // plain 60 - 61 would come out as more than four billion.
    EXPECT_EQ (Put (ring, Ramp (11, 1.0f), true), 11u);
    EXPECT_EQ (ring.Len(), 61u);
    EXPECT_EQ (ring.AvailForPut(), 0u) << "must not wrap to a huge room";
    EXPECT_EQ (Put (ring, Ramp (5, 1.0f)), 0u);

    // ignoreFill may write size - 4 whatever the fill.
    EXPECT_EQ (Put (ring, Ramp (100, 1.0f), true), 60u);
}

TEST (MyRingBuffers, ValuePutMarksTheAux)
{
    MyRingBuffers ring (64, true);
    ring.SetNumChannels (2);
    EXPECT_EQ (ring.Put (0.25f, 10), 10u);
    // 10 samples are in, so 50 of the 100 fit. The value goes to both channels, while the aux
    // receives -1 whatever the value.
    EXPECT_EQ (ring.Put (0.0f, 100), 50u) << "the fill is respected";

    Blocks out (3, 60);
    EXPECT_EQ (ring.Get (out.get(), 60, false), 60u);
    for (unsigned i = 0; i < 60; ++i)
    {
        const float v = i < 10 ? 0.25f : 0.0f;
        ASSERT_EQ (out[0][i], v);
        ASSERT_EQ (out[1][i], v);
        ASSERT_EQ (out[2][i], -1.0f) << "the end-of-file marker in the aux";
    }
}

TEST (MyRingBuffers, SetNumChannels)
{
    MyRingBuffers ring (64, true);
    ring.SetNumChannels (2);
    Blocks in = Blocks::Ramp (3, 10, 1.0f);
    ASSERT_EQ (ring.Put (in.get(), 10, false), 10u);

    // Asking for the present count must not act as a reset; only a change of count empties the
    // ring and clears its samples.
    ring.SetNumChannels (2);
    EXPECT_EQ (ring.Len(), 10u) << "the present count leaves the contents";

    ring.SetNumChannels (3);
    EXPECT_EQ (ring.GetNumChannels(), 3u);
    EXPECT_EQ (ring.Len(), 0u);
    Blocks out (4, 64);
    // A newest read ignores the empty fill and so reaches each slot of the ring.
    EXPECT_EQ (ring.Get (out.get(), 64, true), 64u);
    for (unsigned c = 0; c < 4; ++c)
        for (float v : out[c])
            ASSERT_EQ (v, 0.0f) << "every buffer, aux included, is cleared";

    struct Case
    {
        unsigned asked, got;
    };
    // The count is capped at 65, and 0 is accepted as a count.
    for (const Case c : { Case { 100, 65 }, Case { 65, 65 }, Case { 0, 0 }, Case { 1, 1 } })
    {
        ring.SetNumChannels (c.asked);
        EXPECT_EQ (ring.GetNumChannels(), c.got);
    }

    ring.SetNumChannels (65);
    // 66 pointers are 65 channels plus the aux.
    Blocks wide = Blocks::Ramp (66, 8, 1.0f);
    ASSERT_EQ (ring.Put (wide.get(), 8, false), 8u);
    Blocks back (66, 8);
    ASSERT_EQ (ring.Get (back.get(), 8, false), 8u);
    // Compares the samples only; the pointer arrays differ by nature.
    EXPECT_EQ (back.data, wide.data);
}

TEST (MyRingBuffers, ResetDiscardAndGetAt)
{
    MyRingBuffers ring (64, false);
    // 67 wraps to 3 and 330 wraps to 10, so the fill is 10 - 3 = 7.
    ring.Reset (64 + 3, 64 * 5 + 10); // out-of-range positions are wrapped
    EXPECT_EQ (ring.Len(), 7u);
    EXPECT_EQ (ring.Discard (100), 7u);
    EXPECT_EQ (ring.Len(), 0u);
    EXPECT_EQ (ring.Discard (5), 0u);

    ASSERT_EQ (Put (ring, Ramp (20, 1.0f)), 20u);
    // Dropping 1 to 5 makes 6 the next sample.
    EXPECT_EQ (ring.Discard (5), 5u);
    EXPECT_EQ (Get (ring, 1), Ramp (1, 6.0f));

    // GetAt counts back from the write position and takes no account of reading: 1 is the newest
    // sample, and 20 is the first of the ramp, although that one has been discarded.
    EXPECT_EQ (ring.GetAt (1), 20.0f);
    EXPECT_EQ (ring.GetAt (20), 1.0f);
    EXPECT_EQ (ring.GetAt (64 + 1), 20.0f) << "wraps instead of reading outside";
    EXPECT_EQ (ring.GetAt (0xFFFFFFFFu), ring.GetAt (0xFFFFFFFFu % 64));

    ring.Reset (1, 2);
    EXPECT_EQ (ring.GetAt (1), 0.0f) << "Reset clears the samples";
}

TEST (MyRingBuffers, BadArguments)
{
    MyRingBuffers ring (64, false);
    ring.SetNumChannels (2);
    EXPECT_EQ (ring.Put (static_cast<float**> (nullptr), 10, false), 0u);
    EXPECT_EQ (ring.Get (nullptr, 10, false), 0u);
    EXPECT_EQ (ring.Len(), 0u);

    // A missing source channel is written as silence; a missing destination is skipped.
    std::vector<float> one = Ramp (6, 1.0f);
    // Channel 1 has no source and channel 0 has no destination, so the only samples that come back
    // are the silence written for channel 1. The -99 fill proves they were written.
    float* src[2] = { one.data(), nullptr };
    ASSERT_EQ (ring.Put (src, 6, false), 6u);
    std::vector<float> got (6, -99.0f);
    float* dst[2] = { nullptr, got.data() };
    EXPECT_EQ (ring.Get (dst, 6, false), 6u);
    EXPECT_EQ (got, std::vector<float> (6, 0.0f));

    EXPECT_EQ (Put (ring, {}), 0u);
    EXPECT_TRUE (Get (ring, 0).empty());

    // With no channels there is no buffer to index, yet GetAt must still return 0.
    ring.SetNumChannels (0);
    EXPECT_EQ (ring.GetAt (1), 0.0f);
}

TEST (MyRingBuffers, SpanHelpers)
{
    std::vector<float> to = { 1, 2, 3, 4 };
    const std::vector<float> from = { 10, 20, 30, 40 };
    // The arguments run source, destination, count. The 4 at the end lies past each span and must
    // survive.
    AddSamples (from.data(), to.data(), 3);
    EXPECT_EQ (to, (std::vector<float> { 11, 22, 33, 4 }));
    CopySamples (from.data(), to.data(), 2);
    EXPECT_EQ (to, (std::vector<float> { 10, 20, 33, 4 }));
    InitBlock (7.0f, to.data() + 1, 2);
    EXPECT_EQ (to, (std::vector<float> { 10, 7, 7, 4 }));
    // Zero or negative counts must leave the destination alone.
    AddSamples (from.data(), to.data(), -1);
    InitBlock (0.0f, to.data(), 0);
    CopySamples (from.data(), to.data(), 0);
    EXPECT_EQ (to, (std::vector<float> { 10, 7, 7, 4 }));
}

// One writer and one reader thread, as the spectral effect and the player use it.
TEST (MyRingBuffers, OneWriterOneReaderThread)
{
    // Whole numbers up to 200000, and their halves, are exact in a float, so the reader can
    // compare with ==.
    constexpr unsigned kTotal = 200000;
    MyRingBuffers ring (256, true);
    ring.SetNumChannels (2);
    // Also the stop signal: once the reader gives up, nobody drains the ring, and without this
    // flag the writer would spin on a full ring and join would never return.
    std::atomic<bool> mismatch { false };

    std::thread writer (
        [&]
        {
            unsigned next = 0;
            Blocks in (3, 37);
            while (next < kTotal && ! mismatch)
            {
                const unsigned n = std::min (37u, kTotal - next);
                for (unsigned i = 0; i < n; ++i)
                {
                    in[0][i] = float (next + i);
                    in[1][i] = -float (next + i);
                    in[2][i] = float (next + i) * 0.5f;
                }
                // Adds only the accepted count, so the refused tail is built again from next.
                next += ring.Put (in.get(), n, false);
                if (ring.AvailForPut() == 0)
                    std::this_thread::yield();
            }
        });

    unsigned expected = 0;
    Blocks out (3, 53);
    while (expected < kTotal && ! mismatch)
    {
        const unsigned got = ring.Get (out.get(), 53, false);
        // Sets the flag instead of asserting: a fatal assertion would leave the function with the
        // thread still joinable, and destroying such a thread ends the program.
        for (unsigned i = 0; i < got; ++i)
            if (out[0][i] != float (expected + i) || out[1][i] != -float (expected + i) ||
                out[2][i] != float (expected + i) * 0.5f)
                mismatch = true;
        expected += got;
        if (got == 0)
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_FALSE (mismatch);
    EXPECT_EQ (expected, kTotal);
}
} // namespace olv
