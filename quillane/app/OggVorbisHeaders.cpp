#include "quillane/app/OggVorbisHeaders.h"

#include <array>
#include <cstring>
#include <vector>

namespace olv
{
namespace
{
// Ogg's page checksum: CRC-32 of polynomial 0x04c11db7, not reflected, from 0,
// over the page with its checksum field as zeros.
uint32_t pageChecksum (const uint8_t* data, size_t size)
{
    static const auto table = []
    {
        std::array<uint32_t, 256> t {};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t k = 0; k < size; ++k)
    {
        const uint8_t byte = k >= 22 && k < 26 ? 0 : data[k];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

uint32_t littleEndian (const uint8_t* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

// libvorbis's checks of the identification packet.
bool identificationIsSound (const std::vector<uint8_t>& p)
{
    if (p.size() < 30 || littleEndian (p.data() + 7) != 0 || p[11] == 0 || littleEndian (p.data() + 12) == 0)
        return false;
    const int small = 1 << (p[28] & 15), large = 1 << (p[28] >> 4);
    return small >= 64 && large >= small && large <= 8192 && (p[29] & 1) != 0;
}

bool hasVorbisTag (const std::vector<uint8_t>& packet, uint8_t type)
{
    return packet.size() >= 7 && packet[0] == type && std::memcmp (packet.data() + 1, "vorbis", 6) == 0;
}

// Reads the header packets page by page; a page is at most 65,307 bytes.
class HeaderWalk
{
public:
    explicit HeaderWalk (juce::InputStream& s)
        : input (s)
    {
    }

    // 1: sound Vorbis headers; 0: an Ogg stream whose first packet is Vorbis,
    // or cannot be read, and whose headers are not sound; -1: not Ogg, or not
    // Vorbis in Ogg.
    int run()
    {
        while (packets.size() < 3)
        {
            uint8_t header[27];
            const int got = input.read (header, 27);
            if (got < 4 || std::memcmp (header, "OggS", 4) != 0)
                return started ? 0 : -1;
            if (got != 27 || header[4] != 0)
                return 0;
            const uint32_t serial = littleEndian (header + 14);
            if (! started)
            {
                if ((header[5] & 0x02) == 0)
                    return -1;
                stream = serial;
                started = true;
            }
            std::vector<uint8_t> page (header, header + 27);
            page.resize (27 + (size_t) header[26]);
            if (input.read (page.data() + 27, header[26]) != header[26])
                return 0;
            size_t body = 0;
            for (int k = 0; k < header[26]; ++k)
                body += page[27 + (size_t) k];
            const size_t bodyStart = page.size();
            page.resize (bodyStart + body);
            if (input.read (page.data() + bodyStart, (int) body) != (int) body)
                return 0;
            // Pages of other logical streams are skipped, as the decoder does.
            if (serial != stream)
                continue;
            if (pageChecksum (page.data(), page.size()) != littleEndian (header + 22))
                return 0;

            size_t at = bodyStart;
            for (int k = 0; k < header[26] && packets.size() < 3; ++k)
            {
                const uint8_t lace = page[27 + (size_t) k];
                current.insert (current.end(), page.begin() + (long) at, page.begin() + (long) (at + lace));
                at += lace;
                if (lace < 255)
                {
                    packets.push_back (std::move (current));
                    current.clear();
                    if (packets.size() == 1 && ! hasVorbisTag (packets[0], 1))
                        return -1;
                }
            }
        }
        return identificationIsSound (packets[0]) && hasVorbisTag (packets[1], 3) && hasVorbisTag (packets[2], 5) ? 1
                                                                                                                  : 0;
    }

private:
    juce::InputStream& input;
    bool started = false;
    uint32_t stream = 0;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> current;
};
} // namespace

namespace OggVorbisHeaders
{
bool soundOrNotVorbis (juce::InputStream& input)
{
    const auto start = input.getPosition();
    const int result = HeaderWalk (input).run();
    input.setPosition (start);
    return result != 0;
}
} // namespace OggVorbisHeaders
} // namespace olv
