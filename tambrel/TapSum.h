#pragma once

#include <cstdint>

namespace olv
{
// One chunk of Tambrel's tap sum: the taps read from the lines, weighted by
// their gains and pans, summed per pan slot of the layout and scaled by the
// wet gain. Three copies of the same code: one built for AVX-512 and one for
// AVX2 (both without fused multiply-adds, so the same float operations), each
// in a unit of its own compiled with those flags, and the baseline one; the
// engine picks one with UseWidestSimd() and UseWideSimdExact().
//
// This header is all the wide units see: plain pointers, no library code, so
// no inline function of a shared header gets an AVX2 copy that the linker
// could pick for the baseline path.
struct TapSum
{
    static constexpr int kLineLength = 262144;
    static constexpr int64_t kLineMask = kLineLength - 1;
    static constexpr int kMaxTaps = 128;
    static constexpr int kNumSlots = 8;
    static constexpr int kChunk = 128;
    static constexpr int kLanes = 8;
    // Each line is followed by a copy of its first kChunk samples, so that a
    // chunk reads any tap as one run; the right line follows the left one's copy.
    static constexpr int kLineStride = kLineLength + kChunk;

    const float* lines;
    int64_t start; // the line position of the chunk's first sample
    const int64_t* delay; // [kMaxTaps]
    const float* gain; // [kMaxTaps]; 0 beyond the tap count
    const float (*pan)[kNumSlots][kMaxTaps]; // [source][slot][tap]
    int fader; // the tap whose gain changes within the chunk, -1 for none
    const float* faderGain; // [kChunk], the fader's gain per sample
    const int* slots; // the slots the layout sums
    int slotCount; // 8, 5, 4 or 2
    int taps;
    int sources; // 1 or 2
    int n; // samples, 1 to kChunk
    const float* wetGain; // [kChunk], the wet gain per sample, times
    float scale; // the tap count's scale
    float (*tapSignal)[kMaxTaps]; // [2][kMaxTaps] scratch for one sample
    // Out: [slot][sample], for every sample below n rounded up to a multiple of
    // 8 (those past n are of no use).
    float (*sums)[kChunk];

    // Where a layout's slot list has the right slot (the left one comes first);
    // for constant expressions only.
    static constexpr int RightIn (int slotCount) { return slotCount == 2 || slotCount == 4 ? 1 : 2; }
};

// Both return whether, at every sample below n, the total of the slots (added
// in the order of the slot list) and the sum of left and right are finite;
// with n = 1 the result is of no use.
bool SumTapsWidest (const TapSum& t);
bool SumTapsWide (const TapSum& t);
bool SumTapsBaseline (const TapSum& t);
} // namespace olv
