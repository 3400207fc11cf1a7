#pragma once

#include "nuvolet/engine/SpeakersManager.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace olv
{
// The two routing maps: entry c of the input map is the source that host input
// channel c feeds, entry c of the output map the speaker that host output channel
// c carries.
struct IOMaps
{
    static constexpr int kSize = 64;
    uint32_t inputMap[kSize];
    uint32_t outputMap[kSize];
};
static_assert (std::is_trivially_copyable<IOMaps>::value, "IOMaps is a plain record");

// The routing model between the host's channels and the engine's.
//
// Every map that can be set is a permutation of 0..63, so whatever the channel
// counts, no two host channels share an engine channel. The maps are published
// whole: the audio thread reads them through readMaps() without a lock, and
// never sees half of an edit. Writers (the routing dialog, state restore, the
// processor's count changes) may run on different threads.
class IOConfig
{
public:
    using MapsReader = PublishedRecord<IOMaps>::Reader;

    IOConfig();

    // Both maps back to identity.
    void resetIOMatrix();
    // Stores the counts; any change of either resets both maps.
    void setNumInput (int channels, int sources);
    void setNumOutput (int channels, int speakers);

    // Entry channel of the output map; 0 for a channel outside 0..63. The other
    // arguments are not used.
    int reorderOut (int channel, int n = 0, const void* layout = nullptr) const;

    // Replaces the first n entries (1..64) of a map; the remaining entries take
    // the values not used by those n, in ascending order. Refused (false, map
    // unchanged) when the n entries are not distinct values below 64.
    bool setInputMap (const uint32_t* entries, int n);
    bool setOutputMap (const uint32_t* entries, int n);
    // Both maps in one publication, each checked as above; false changes nothing.
    bool setMaps (const uint32_t* inputEntries, const uint32_t* outputEntries, int n);

    // For the audio thread: no lock, no allocation.
    MapsReader readMaps() const { return maps.read(); }
    // A copy, for the dialog and the state writer.
    IOMaps getMaps() const { return maps.snapshot(); }

    int getNumInputs() const { return numInputs.load (std::memory_order_relaxed); }
    int getNumOutputs() const { return numOutputs.load (std::memory_order_relaxed); }
    int getNumSources() const { return numSources.load (std::memory_order_relaxed); }
    int getNumSpeakers() const { return numSpeakers.load (std::memory_order_relaxed); }

private:
    bool setOneMap (const uint32_t* entries, int n, uint32_t (IOMaps::*side)[IOMaps::kSize]);

    PublishedRecord<IOMaps> maps;
    std::atomic<int> numInputs { 0 };
    std::atomic<int> numOutputs { 0 };
    std::atomic<int> numSources { 0 };
    std::atomic<int> numSpeakers { 0 };
};
} // namespace olv
