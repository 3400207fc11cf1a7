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
// knows, every string is padded and valid UTF-8 and every string or blob
// argument at most maxArgumentBytes long, every size lies within the
// datagram, a message has at most maxArguments arguments, and bundles nest at
// most maxBundleDepth deep with at most maxBundleElements elements in all and
// element sizes that add up.
class OSCPacketReader
{
public:
    static constexpr int maxBundleDepth = 8;
    // Our requests take at most three arguments and come one to a datagram
    // (no receiver of ours reads bundles); a 64 KiB bundle of 5,400 empty
    // messages cost 5 ms to build and release, 13,000 arguments 0.7 ms.
    // Elements count through nested bundles.
    static constexpr int maxArguments = 64;
    static constexpr int maxBundleElements = 16;
    // The longest text a request of ours carries is an identifier of 36
    // characters (a dotted IPv4 address takes 15), and none carries a blob;
    // one argument of 65,000 bytes cost the message thread up to 0.8 ms.
    static constexpr int maxArgumentBytes = 64;

    static bool isWellFormed (const char* data, size_t size);
    // The message or bundle; nothing when the packet is not well formed.
    static std::optional<juce::OSCBundle::Element> read (const char* data, size_t size);
};
} // namespace olv
