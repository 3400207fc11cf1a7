#pragma once

#include "tests/quillane/app/SoundFiles.h"

#include <juce_core/juce_core.h>

#include <ogg/ogg.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace olv
{
// The pages of an Ogg file as bytes, for tests that damage them: where each
// whole page lies, and its checksum made sound again by libogg itself, so
// that a change inside a page reaches the Vorbis decoder behind libogg.
namespace OggPages
{
using Bytes = std::vector<uint8_t>;

struct Page
{
    size_t start, bodyStart, end;
};

// The pages from the start, up to the first one the bytes do not hold whole.
inline std::vector<Page> pagesOf (const Bytes& ogg)
{
    std::vector<Page> pages;
    for (size_t at = 0; at + 27 <= ogg.size();)
    {
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size())
            break;
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k)
            body += ogg[at + 27 + k];
        const size_t bodyStart = at + 27 + segments;
        if (bodyStart + body > ogg.size())
            break;
        pages.push_back ({ at, bodyStart, bodyStart + body });
        at = bodyStart + body;
    }
    return pages;
}

// The pages that hold the three Vorbis header packets.
inline std::vector<Page> headerPagesOf (const Bytes& ogg)
{
    std::vector<Page> pages;
    int packets = 0;
    for (const auto& page : pagesOf (ogg))
    {
        if (packets >= 3)
            break;
        pages.push_back (page);
        for (size_t k = page.start + 27; k < page.bodyStart; ++k)
            if (ogg[k] < 255)
                ++packets;
    }
    return pages;
}

inline void setChecksum (Bytes& ogg, const Page& page)
{
    ogg_page p {};
    p.header = ogg.data() + page.start;
    p.header_len = (long) (page.bodyStart - page.start);
    p.body = ogg.data() + page.bodyStart;
    p.body_len = (long) (page.end - page.bodyStart);
    ogg_page_checksum_set (&p);
}

// Every page the bytes hold whole gets a sound checksum.
inline void setChecksums (Bytes& ogg)
{
    if (ogg.size() < 4 || std::memcmp (ogg.data(), "OggS", 4) != 0)
        return;
    for (const auto& page : pagesOf (ogg))
        setChecksum (ogg, page);
}

// One to three bytes changed inside the packets of one header page (the
// identification, comment or setup header), its checksum made sound again.
inline Bytes withDamagedHeader (Bytes ogg, juce::Random& random)
{
    const auto pages = headerPagesOf (ogg);
    const auto& page = pages[(size_t) random.nextInt ((int) pages.size())];
    const int changes = 1 + random.nextInt (3);
    for (int k = 0; k < changes; ++k)
        ogg[page.bodyStart + (size_t) random.nextInt ((int) (page.end - page.bodyStart))] ^=
            (uint8_t) (1 + random.nextInt (255));
    setChecksum (ogg, page);
    return ogg;
}

// A valid Ogg Vorbis file of one second in two channels, and the seed of the
// damage the tests do to its headers: of the first 360 files it gives, 88
// crashed the player's decoder in its first seek when libvorbis did not read
// the headers first, the first two among them.
inline Bytes aSecondOfOgg (const juce::File& folder)
{
    juce::MemoryBlock block;
    SoundFiles::write (SoundFiles::Format::ogg, folder, "second", 2, 44100.0, 44100,
                       [] (int channel, int64_t frame) { return 0.4f * std::sin ((float) frame * (0.02f + channel)); })
        .loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}
constexpr int64_t damageSeed = 0x0991ead5;
} // namespace OggPages
} // namespace olv
