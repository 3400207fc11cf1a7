/*
 * Keeps the channel counts and the two 64-entry routing maps, and hands the maps to readers as one
 * published record. An edit is checked and completed in a local array first, then published, so a
 * refused edit never reaches the record. The counts are separate relaxed atomics stored before the
 * maps are reset, so a reader can briefly meet new counts with the old maps; entries stay below 64
 * either way.
 */
#include "nuvolet/engine/IOConfig.h"

#include <algorithm>

namespace olv
{
namespace
{
IOMaps identityMaps()
{
    IOMaps maps {};
    for (uint32_t i = 0; i < uint32_t (IOMaps::kSize); ++i)
        maps.inputMap[i] = maps.outputMap[i] = i;
    return maps;
}

// The first n entries given, the rest the unused values in ascending order: the
// result is a permutation of 0..63. false when the n entries cannot start one.
bool completePermutation (const uint32_t* entries, int n, uint32_t* map)
{
    if (entries == nullptr || n < 1 || n > IOMaps::kSize)
        return false;
    bool used[IOMaps::kSize] = {};
    for (int i = 0; i < n; ++i)
    {
        // The range test comes first because the entry then indexes used. A repeated value is
        // refused here as well, which leaves exactly 64 - n values free for the tail.
        if (entries[i] >= uint32_t (IOMaps::kSize) || used[entries[i]])
            return false;
        used[entries[i]] = true;
    }
    uint32_t result[IOMaps::kSize];
    std::copy (entries, entries + n, result);
    uint32_t next = 0;
    for (int i = n; i < IOMaps::kSize; ++i)
    {
        // Needs no bound: each remaining slot has one free value left to find. With entries {2, 0}
        // and n = 2, the tail becomes 1, 3, 4 and so on up to 63.
        while (used[next])
            ++next;
        result[i] = next++;
    }
    std::copy (result, result + IOMaps::kSize, map);
    return true;
}

int clampCount (int n)
{
    return std::clamp (n, 0, IOMaps::kSize);
}
} // namespace

IOConfig::IOConfig()
    : maps (identityMaps())
{
}

void IOConfig::resetIOMatrix()
{
    maps.publish (identityMaps());
}

// Stores a side's pair of counts; true when either changed.
static bool storeCounts (std::atomic<int>& channels, std::atomic<int>& second, int newChannels, int newSecond)
{
    newChannels = clampCount (newChannels);
    newSecond = clampCount (newSecond);
    // Compared after clamping, so asking for 100 channels twice stores 64 once and the second call
    // leaves the routing alone.
    if (newChannels == channels.load (std::memory_order_relaxed) &&
        newSecond == second.load (std::memory_order_relaxed))
        return false;
    channels.store (newChannels, std::memory_order_relaxed);
    second.store (newSecond, std::memory_order_relaxed);
    return true;
}

void IOConfig::setNumInput (int channels, int sources)
{
    if (storeCounts (numInputs, numSources, channels, sources))
        resetIOMatrix();
}

void IOConfig::setNumOutput (int channels, int speakers)
{
    if (storeCounts (numOutputs, numSpeakers, channels, speakers))
        resetIOMatrix();
}

int IOConfig::reorderOut (int channel, int /*n*/, const void* /*layout*/) const
{
    if (channel < 0 || channel >= IOMaps::kSize)
        return 0;
    return int (readMaps()->outputMap[channel]);
}

bool IOConfig::setOneMap (const uint32_t* entries, int n, uint32_t (IOMaps::*side)[IOMaps::kSize])
{
    uint32_t map[IOMaps::kSize];
    if (! completePermutation (entries, n, map))
        return false;
    // Only this side changes, even when another writer publishes meanwhile.
    maps.update ([&map, side] (IOMaps& m) { std::copy (map, map + IOMaps::kSize, m.*side); });
    return true;
}

bool IOConfig::setInputMap (const uint32_t* entries, int n)
{
    return setOneMap (entries, n, &IOMaps::inputMap);
}

bool IOConfig::setOutputMap (const uint32_t* entries, int n)
{
    return setOneMap (entries, n, &IOMaps::outputMap);
}

bool IOConfig::setMaps (const uint32_t* inputEntries, const uint32_t* outputEntries, int n)
{
    // Both sides are completed in this local record, so a bad output list also discards an input
    // list that passed.
    IOMaps next {};
    if (! completePermutation (inputEntries, n, next.inputMap) ||
        ! completePermutation (outputEntries, n, next.outputMap))
        return false;
    maps.publish (next);
    return true;
}
} // namespace olv
