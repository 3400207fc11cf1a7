#pragma once

#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "nuvolet/engine/sourcePoint.h"

#include <cstdint>

namespace olv
{
// Every grain slot's speaker gains from the panner, kept from slice to slice:
// a grain that has not moved, under the same layout, speaker count, spread and
// mode, gets the row it got before, so the law's logarithms and exponentials
// run only for grains that were drawn anew or move. The rows are the panner's
// own results, bit for bit. Audio thread only; allocation-free.
class PanGainMemo
{
public:
    static constexpr int kSlots = 100;
    static constexpr int kRowLength = SpatAlgo::kMaxSpeakers;

    PanGainMemo();

    // Once per slice, before gains(): the law's inputs shared by every grain.
    // Any change of them forgets every row.
    void beginSlice (const AlgoDBAP& panner, const SpeakerSets& layout, float spread, float focus);

    // Slot k's gains for point p (kRowLength floats, the first numSpeakers
    // set), worked out only when p differs from the slot's last point.
    const float* gains (int k, const sourcePoint& p);

    const float* row (int k) const { return rows[k]; }

    // Forgets every row (a reconfiguration).
    void forget() { ++generation; }

private:
    struct SpeakerKey
    {
        float x, y, z, mute, weight;
    };
    struct PointKey
    {
        float x, y, z, mute;
    };

    const AlgoDBAP* panner = nullptr;
    const SpeakerSets* layout = nullptr;
    AlgoDBAP::AudioLaw law {};

    // What the rows were worked out with.
    int numSpeakers = -1;
    int count = -1;
    float spreadKey = 0.0f;
    float focusKey = 0.0f;
    bool threeDKey = false;
    float exponentKey = 0.0f;
    SpeakerKey speakers[kRowLength] {};

    uint64_t generation = 1;
    uint64_t rowGeneration[kSlots] {};
    PointKey points[kSlots] {};
    float rows[kSlots][kRowLength] {};
};
} // namespace olv
