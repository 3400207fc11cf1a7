/*
 * Moves blocks of float samples through parallel rings that share one read and one write position.
 * A write fills the slots from the write position on and then publishes them with a release store;
 * a read acquires that position, copies out, and releases its own position so that the writer can
 * reuse the slots. The wrap helpers rely on positions staying below the size and distances not
 * exceeding it.
 */
#include "framework/MyRingBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace olv
{
void AddSamples (const float* from, float* to, int n)
{
    for (int i = 0; i < n; ++i)
        to[i] += from[i];
}

void CopySamples (const float* from, float* to, unsigned n)
{
    if (n > 0)
        std::memmove (to, from, size_t (n) * sizeof (float));
}

void InitBlock (float value, float* to, int n)
{
    for (int i = 0; i < n; ++i)
        to[i] = value;
}

namespace
{
void AddValue (float value, float* to, unsigned n)
{
    for (unsigned i = 0; i < n; ++i)
        to[i] += value;
}

void FillValue (float value, float* to, unsigned n)
{
    std::fill (to, to + n, value);
}

// Splits [pos, pos + len) of a ring of the given size into at most two pieces
// at the wrap and calls f(ringIndex, offsetInBlock, count) for each.
template <typename F>
void ForEachPiece (unsigned size, unsigned pos, unsigned len, F&& f)
{
    // With size 64, pos 60 and len 10 the calls are f(60, 0, 4) and f(0, 4, 6). len must not
    // exceed size, as there is no third piece.
    const unsigned first = std::min (len, size - pos);
    if (first > 0)
        f (pos, 0u, first);
    if (len > first)
        f (0u, first, len - first);
}

std::unique_ptr<float[]> NewZeroedBuffer (unsigned size)
{
    return std::unique_ptr<float[]> (new (std::nothrow) float[size]());
}
} // namespace

MyRingBuffers::MyRingBuffers (unsigned requestedSize, bool withAux)
    : size (std::max (requestedSize, kMinSize))
{
    channels[0] = NewZeroedBuffer (size);
    numChannels = channels[0] ? 1 : 0;
    if (withAux)
        aux = NewZeroedBuffer (size);
}

MyRingBuffers::~MyRingBuffers() = default;

unsigned MyRingBuffers::Fill (unsigned read, unsigned write) const
{
    // Equal positions mean empty, not full. With size 64, read 60 and write 4 the fill is 64 - 56
    // = 8.
    return write >= read ? write - read : size - (read - write);
}

unsigned MyRingBuffers::Advance (unsigned pos, unsigned n) const
{
    // pos < size and n <= size, written so that nothing overflows 32 bits.
    const unsigned toEnd = size - pos;
    return n >= toEnd ? n - toEnd : pos + n;
}

unsigned MyRingBuffers::StepBack (unsigned pos, unsigned n) const
{
    // Needs n <= size. With size 64, stepping 5 back from 2 gives 2 + 59 = 61, and n == size comes
    // back to pos.
    return n <= pos ? pos - n : pos + (size - n);
}

void MyRingBuffers::ClearAll()
{
    for (unsigned c = 0; c < numChannels; ++c)
        std::memset (channels[c].get(), 0, size_t (size) * sizeof (float));
    if (aux)
        std::memset (aux.get(), 0, size_t (size) * sizeof (float));
}

void MyRingBuffers::SetNumChannels (unsigned n)
{
    n = std::min (n, kMaxChannels);
    // After a partial allocation the count is below the one asked for, so asking again gets past
    // this test and retries.
    if (n == numChannels)
        return;

    for (unsigned c = n; c < kMaxChannels; ++c)
        channels[c].reset();
    unsigned allocated = 0;
    while (allocated < n)
    {
        if (! channels[allocated])
        {
            channels[allocated] = NewZeroedBuffer (size);
            if (! channels[allocated])
                break;
        }
        ++allocated;
    }
    numChannels = allocated;

    readPos.store (0, std::memory_order_relaxed);
    writePos.store (0, std::memory_order_relaxed);
    ClearAll();
}

void MyRingBuffers::Reset (unsigned read, unsigned write)
{
    // Unequal positions make the zeros between them readable, which acts as an initial delay:
    // Reset (0, 100) on a ring of 256 starts with 100 silent samples.
    readPos.store (read % size, std::memory_order_relaxed);
    writePos.store (write % size, std::memory_order_relaxed);
    ClearAll();
}

unsigned MyRingBuffers::AvailForGet() const
{
    const unsigned write = writePos.load (std::memory_order_acquire);
    const unsigned read = readPos.load (std::memory_order_acquire);
    return Fill (read, write);
}

unsigned MyRingBuffers::AvailForPut() const
{
    const unsigned fill = AvailForGet();
    // Tested before subtracting, since the unsigned difference would wrap: with size 64, a fill of
    // 62 gives 0 and a fill of 10 gives 50.
    return fill + kGuard >= size ? 0 : size - kGuard - fill;
}

unsigned MyRingBuffers::Room (bool ignoreFill) const
{
    return ignoreFill ? size - kGuard : AvailForPut();
}

void MyRingBuffers::ForceLenght (long n)
{
    const long most = long (size - kGuard);
    const unsigned fill = unsigned (std::clamp (n, 0L, most));
    const unsigned write = writePos.load (std::memory_order_acquire);
    // Lengthening makes older slots readable again: with size 64, write 10 and n = 20 the read
    // position becomes 54.
    readPos.store (StepBack (write, fill), std::memory_order_release);
}

unsigned MyRingBuffers::PutBlock (float** src, float value, unsigned n, bool ignoreFill)
{
    // The acquire on readPos (inside Room) orders the reader's last copies
    // before the samples overwritten here.
    const unsigned count = std::min (n, Room (ignoreFill));
    // Loaded once so that the whole block uses one value. A count below it would make copyLen
    // wrap.
    const unsigned overlap = writeOverlap.load (std::memory_order_relaxed);
    if (count == 0 || count < overlap)
        return 0;

    // With write 10, overlap 4 and count 16, the block is added onto slots 10 to 13, copied into
    // 14 to 25, and leaves the write position at 22.
    const unsigned write = writePos.load (std::memory_order_relaxed);
    const unsigned copyStart = Advance (write, overlap);
    const unsigned copyLen = count - overlap;

    for (unsigned c = 0; c < numChannels; ++c)
    {
        float* ring = channels[c].get();
        const float* from = src ? src[c] : nullptr;
        // A missing source channel is written as silence, so the channels stay in step.
        const float fillValue = src ? 0.0f : value;

        ForEachPiece (size, write, overlap,
                      [&] (unsigned at, unsigned off, unsigned len)
                      {
                          if (from)
                              AddSamples (from + off, ring + at, int (len));
                          else
                              AddValue (fillValue, ring + at, len);
                      });
        ForEachPiece (size, copyStart, copyLen,
                      [&] (unsigned at, unsigned off, unsigned len)
                      {
                          if (from)
                              CopySamples (from + overlap + off, ring + at, len);
                          else
                              FillValue (fillValue, ring + at, len);
                      });
    }

    // Auxiliary values are copied over the full count, so within the overlap those of the newer
    // block replace the older ones.
    if (aux)
    {
        const float* from = src ? src[numChannels] : nullptr;
        const float fillValue = src ? 0.0f : -1.0f;
        ForEachPiece (size, write, count,
                      [&] (unsigned at, unsigned off, unsigned len)
                      {
                          if (from)
                              CopySamples (from + off, aux.get() + at, len);
                          else
                              FillValue (fillValue, aux.get() + at, len);
                      });
    }

    // The last `overlap` samples stay open for the next block to be added onto.
    writePos.store (StepBack (Advance (write, count), overlap), std::memory_order_release);
    return count;
}

unsigned MyRingBuffers::Put (float** src, unsigned n, bool ignoreFill)
{
    // PutBlock takes a null src to mean a constant block, so it is turned away here.
    if (! src)
        return 0;
    return PutBlock (src, 0.0f, n, ignoreFill);
}

unsigned MyRingBuffers::Put (float value, unsigned n)
{
    return PutBlock (nullptr, value, n, false);
}

unsigned MyRingBuffers::Get (float** dst, unsigned n, bool newest)
{
    if (! dst)
        return 0;

    const unsigned write = writePos.load (std::memory_order_acquire);
    unsigned read = readPos.load (std::memory_order_relaxed);
    unsigned count;
    if (newest)
    {
        // Not limited by the fill, so samples already read can be returned again. n = 0 copies
        // nothing but still moves the read position up to the write position.
        count = std::min (n, size);
        // count == size gives read == write: the whole ring, oldest first.
        read = StepBack (write, count);
    }
    else
    {
        count = std::min (n, Fill (read, write));
        if (count == 0)
            return 0;
    }

    for (unsigned c = 0; c < numChannels; ++c)
    {
        float* to = dst[c];
        // A null pointer skips this channel, yet its samples are still consumed with the others.
        if (! to)
            continue;
        const float* ring = channels[c].get();
        ForEachPiece (size, read, count,
                      [&] (unsigned at, unsigned off, unsigned len) { CopySamples (ring + at, to + off, len); });
    }
    if (aux && dst[numChannels])
    {
        float* to = dst[numChannels];
        ForEachPiece (size, read, count,
                      [&] (unsigned at, unsigned off, unsigned len) { CopySamples (aux.get() + at, to + off, len); });
    }

    // Stepping back never passes the start of this read.
    const unsigned back = std::min (readOverlap.load (std::memory_order_relaxed), count);
    // With an overlap of 4, reading 16 samples from 0 leaves the position at 12. A normal read no
    // longer than the overlap does not advance it, so looping until Get returns 0 would not end.
    readPos.store (StepBack (Advance (read, count), back), std::memory_order_release);
    return count;
}

float MyRingBuffers::GetAt (unsigned i) const
{
    if (numChannels == 0)
        return 0.0f;
    const unsigned write = writePos.load (std::memory_order_acquire);
    // Because of the modulo, 0 and multiples of the size address the slot where the next write
    // starts, not the newest sample.
    return channels[0][StepBack (write, i % size)];
}

unsigned MyRingBuffers::Discard (unsigned n)
{
    const unsigned write = writePos.load (std::memory_order_acquire);
    const unsigned read = readPos.load (std::memory_order_relaxed);
    // Stops at the write position and, unlike Get, ignores readOverlap.
    const unsigned d = std::min (n, Fill (read, write));
    readPos.store (Advance (read, d), std::memory_order_release);
    return d;
}
} // namespace olv
