/*
 * Decides from the end of a stored state how many of its bytes to pass on. While the data ends
 * with the marker, the trailer before it is compared with the ones privateData builds; if it
 * matches neither and is not empty, the marker is cut off and the shorter data is tested again.
 * Only the length changes, never the bytes.
 */
#include "framework/vst3/CheckedStateLength.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <cstring>

namespace olv
{
namespace
{

constexpr char kMarker[] = "JUCEPrivateData";
// Without the terminating null: 15 bytes.
constexpr size_t kMarkerSize = sizeof (kMarker) - 1;
constexpr size_t kWordSize = sizeof (uint64_t);

// The private data the wrapper writes for a processor without a bypass
// parameter of its own.
juce::MemoryBlock privateData (bool bypassed)
{
    juce::MemoryOutputStream out;
    juce::ValueTree tree (kMarker);
    tree.setProperty ("Bypass", juce::var (bypassed), nullptr);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

bool endsWithMarker (const uint8_t* bytes, size_t size)
{
    return size >= kMarkerSize && std::memcmp (bytes + size - kMarkerSize, kMarker, kMarkerSize) == 0;
}

// Layout: state, zero word, private data, its size as a little-endian word, marker.
bool trailerIsWhole (const uint8_t* bytes, size_t size)
{
    if (size < kMarkerSize + 2 * kWordSize)
        return false;
    uint64_t stored = 0;
    std::memcpy (&stored, bytes + size - kMarkerSize - kWordSize, kWordSize);
    stored = juce::ByteOrder::swapIfBigEndian (stored);
    // Keeps the tree pointer below inside the block. For 100 bytes the limit is 100 - 15 - 16 =
    // 69.
    if (stored > size - kMarkerSize - 2 * kWordSize)
        return false;
    if (stored == 0)
        return true;

    static const juce::MemoryBlock whenOff = privateData (false);
    static const juce::MemoryBlock whenOn = privateData (true);
    const uint8_t* tree = bytes + size - kMarkerSize - kWordSize - stored;
    for (const auto* known : { &whenOff, &whenOn })
        if (stored == known->getSize() && std::memcmp (tree, known->getData(), known->getSize()) == 0)
            return true;
    return false;
}

} // namespace

size_t checkedStateLength (const void* data, size_t size)
{
    if (data == nullptr)
        return 0;
    const auto* bytes = static_cast<const uint8_t*> (data);
    // Cutting one marker can uncover another, hence a loop; each pass removes 15 bytes, so it
    // ends.
    while (endsWithMarker (bytes, size) && ! trailerIsWhole (bytes, size))
        size -= kMarkerSize;
    return size;
}
} // namespace olv
