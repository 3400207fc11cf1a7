#pragma once

#include <cstdint>

namespace olv
{
// One chunk of Tambrel's tap sum: the taps read from the lines, weighted by
// their gains and pans, and summed per pan slot of the layout, before the wet
// gain. Two copies of the same code: one built for AVX2 (without fused
// multiply-adds, so the same float operations) in a unit of its own compiled
// with those flags, and the baseline one; the engine picks one with
// UseWideSimdExact().
//
// This header is all the AVX2 unit sees: plain pointers, no library code, so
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

    using SlotRows = float[kNumSlots][kChunk];

    // Left line, then right, each kLineLength followed by a copy of its first kChunk samples.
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
    float (*tapSignal)[kMaxTaps]; // [2][kMaxTaps] scratch for one sample
    SlotRows* scratch; // [3] scratch for pairs of lanes
    float (*sums)[kChunk]; // out: [slot][sample]
};

void SumTapsWide (const TapSum& t);
void SumTapsBaseline (const TapSum& t);
} // namespace olv
