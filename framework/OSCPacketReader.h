#pragma once

#include <juce_osc/juce_osc.h>

#include <cstddef>
#include <optional>

namespace olv
{
// Reads one UDP datagram as an OSC packet, checking every byte first. JUCE's
// parser trusts what it reads (an address with a stray UTF-8 byte aborts the
// process), so nothing from the network reaches it. A packet is well formed
// when its address is '/' and printable ASCII within OSCPatternMatch's caps
// on length and parts, its type tags are ones JUCE
// knows, every string is padded and valid UTF-8, every size lies within the
// datagram, and bundles nest at most maxBundleDepth deep with element sizes
// that add up.
class OSCPacketReader
{
public:
    static constexpr int maxBundleDepth = 8;

    static bool isWellFormed (const char* data, size_t size);
    // The message or bundle; nothing when the packet is not well formed.
    static std::optional<juce::OSCBundle::Element> read (const char* data, size_t size);
};
} // namespace olv
