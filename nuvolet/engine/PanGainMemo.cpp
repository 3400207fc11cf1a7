/*
 * Caches one row of speaker gains per slot. beginSlice compares the shared inputs bit by bit with
 * the stored keys and, on a difference, refreshes them, prepares the law and advances the
 * generation. gains then recomputes a row only if its generation or point key is stale, so
 * beginSlice has to come first in a slice.
 */
#include "nuvolet/engine/PanGainMemo.h"

#include <algorithm>
#include <cstring>

namespace olv
{
namespace
{
// Bits, not values: a NaN key then matches itself, and -0 is not +0.
template <typename T>
bool Same (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
} // namespace

PanGainMemo::PanGainMemo() = default;

void PanGainMemo::beginSlice (const AlgoDBAP& p, const SpeakerSets& l, float spread, float focus)
{
    panner = &p;
    layout = &l;
    const int n = p.getNumSpeakers();
    const int c = std::min (n, std::clamp (int (l.count), 0, kRowLength));
    bool same = n == numSpeakers && c == count && Same (spread, spreadKey) && Same (focus, focusKey) &&
        p.is3DMode() == threeDKey && Same (p.getExponentFactor(), exponentKey);
    // No early exit on the first difference: each changed key must be stored, or the next slice
    // would see a change again.
    for (int s = 0; s < c; ++s)
    {
        const speakerPoint& sp = l.speakers[s];
        const SpeakerKey key { sp.x, sp.y, sp.z, sp.mute, sp.weight };
        if (! Same (key, speakers[s]))
        {
            same = false;
            speakers[s] = key;
        }
    }
    if (same)
        return;
    numSpeakers = n;
    count = c;
    spreadKey = spread;
    focusKey = focus;
    threeDKey = p.is3DMode();
    exponentKey = p.getExponentFactor();
    law = p.prepareAudioLaw (spread, focus);
    ++generation;
}

const float* PanGainMemo::gains (int k, const sourcePoint& p)
{
    float* r = rows[k];
    const PointKey key { p.x, p.y, p.z, p.mute };
    if (rowGeneration[k] == generation && Same (key, points[k]))
        return r;
    points[k] = key;
    rowGeneration[k] = generation;
    if (numSpeakers > 0)
        panner->getSpeakersAmplitude (r, *layout, p, law);
    return r;
}
} // namespace olv
