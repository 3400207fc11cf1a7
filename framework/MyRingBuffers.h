#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
// Span helpers of the block operations. A count below 1 does nothing.
void AddSamples (const float* from, float* to, int n);
void CopySamples (const float* from, float* to, unsigned n);
void InitBlock (float value, float* to, int n);

// A float ring of up to kMaxChannels channels that move together, written and
// read in blocks, with an optional auxiliary channel that travels with them.
//
// The write overlap adds the first writeOverlap samples of each block onto the
// tail of the previous one (overlap-add); the read overlap makes each read
// step back so that successive reads share samples.
//
// Threads: one writer (Put) and one reader (Get, Discard, ForceLenght) may run
// at once without a lock; each side moves only its own position. The
// constructor, SetNumChannels and Reset need both sides quiet. Put and Get
// allocate nothing.
//
// The pointer arrays given to Put and Get hold one pointer per channel in use
// and, when the ring has an auxiliary channel, one more for it after them.
class MyRingBuffers
{
public:
    static constexpr unsigned kMaxChannels = 65;
    static constexpr unsigned kMinSize = 64;
    // A write always leaves this many samples free, so a fill of 0 means empty.
    static constexpr unsigned kGuard = 4;

    MyRingBuffers (unsigned size, bool withAux);
    ~MyRingBuffers();

    MyRingBuffers (const MyRingBuffers&) = delete;
    MyRingBuffers& operator= (const MyRingBuffers&) = delete;

    // At most kMaxChannels; clears everything and zeroes both positions unless
    // n is the present count. If memory runs out, the count stops at the
    // channels that could be allocated.
    void SetNumChannels (unsigned n);
    // Positions are taken modulo the size.
    void Reset (unsigned read, unsigned write);

    unsigned Len() const { return AvailForGet(); }
    unsigned AvailForGet() const;
    // size - fill - 4, or 0 when an ignoreFill write has left less than that.
    unsigned AvailForPut() const;
    // Makes the fill n (limited to 0..size-4) by moving the read position.
    void ForceLenght (long n);

    // Writes up to n samples per channel; returns the count written, or 0 when
    // that count would be below writeOverlap. With ignoreFill the room is
    // size - 4 whatever the fill (unread samples may be overwritten). The
    // auxiliary channel is copied, never added.
    unsigned Put (float** src, unsigned n, bool ignoreFill);
    // The same with value in every channel and -1.0 (end marker) in the
    // auxiliary channel; the fill is always respected.
    unsigned Put (float value, unsigned n);

    // Reads up to min(n, fill) samples per channel; returns the count read.
    // newest: the newest n samples (n limited to the size) whatever the read
    // position; n = size reads the whole ring.
    unsigned Get (float** dst, unsigned n, bool newest);

    // Channel 0's sample i steps back from the write position: i = 1 is the newest.
    float GetAt (unsigned i) const;
    unsigned Discard (unsigned n);

    unsigned GetSize() const { return size; }
    unsigned GetNumChannels() const { return numChannels; }
    bool HasAux() const { return aux != nullptr; }

    // Set directly by the owner when it resets its processing.
    std::atomic<unsigned> readOverlap { 0 };
    std::atomic<unsigned> writeOverlap { 0 };

private:
    unsigned Fill (unsigned read, unsigned write) const;
    unsigned Advance (unsigned pos, unsigned n) const;
    unsigned StepBack (unsigned pos, unsigned n) const;
    unsigned Room (bool ignoreFill) const;
    void ClearAll();

    // Writes count samples per channel at writePos; from == nullptr means every
    // sample is value. Returns the count, or 0 when it is below the overlap.
    unsigned PutBlock (float** src, float value, unsigned n, bool ignoreFill);

    std::atomic<unsigned> readPos { 0 };
    std::atomic<unsigned> writePos { 0 };
    unsigned size;
    unsigned numChannels = 0;
    std::unique_ptr<float[]> channels[kMaxChannels];
    std::unique_ptr<float[]> aux;
};
} // namespace olv
