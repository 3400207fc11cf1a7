#include "quillane/app/OggVorbisHeaders.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>

namespace olv
{
namespace
{
bool isVorbisIdentification (const ogg_packet& packet)
{
    return packet.bytes >= 7 && packet.packet[0] == 1 && std::memcmp (packet.packet + 1, "vorbis", 6) == 0;
}

// The header packets of the stream's first logical stream, through libogg
// into libvorbis, as libsndfile gets them; pages of other logical streams are
// skipped, as it skips them.
class HeaderRead
{
public:
    explicit HeaderRead (juce::InputStream& s)
        : input (s)
    {
        ogg_sync_init (&sync);
        vorbis_info_init (&info);
        vorbis_comment_init (&comment);
    }
    ~HeaderRead()
    {
        if (streamStarted)
            ogg_stream_clear (&stream);
        vorbis_comment_clear (&comment);
        vorbis_info_clear (&info);
        ogg_sync_clear (&sync);
    }
    HeaderRead (const HeaderRead&) = delete;
    HeaderRead& operator= (const HeaderRead&) = delete;

    // 1: sound Vorbis headers; 0: an Ogg stream whose first packet is Vorbis,
    // or cannot be read, and whose headers are not sound; -1: not Vorbis.
    int run()
    {
        int packets = 0;
        while (packets < 3)
        {
            ogg_page page;
            if (! nextPage (page))
                return 0;
            if (! streamStarted)
            {
                ogg_stream_init (&stream, ogg_page_serialno (&page));
                streamStarted = true;
            }
            if (ogg_page_serialno (&page) != stream.serialno)
                continue;
            if (ogg_stream_pagein (&stream, &page) != 0)
                return 0;

            ogg_packet packet;
            for (int got = 0; packets < 3 && (got = ogg_stream_packetout (&stream, &packet)) != 0;)
            {
                // A page missing before this packet, or a packet cut short.
                if (got < 0)
                    return 0;
                if (packets == 0 && ! isVorbisIdentification (packet))
                    return -1;
                if (vorbis_synthesis_headerin (&info, &comment, &packet) != 0)
                    return 0;
                ++packets;
            }
        }
        return decoderSetsUp() ? 1 : 0;
    }

private:
    static constexpr int kChunk = 16384;

    // The next whole page of a sound checksum; false at the stream's end, or
    // when bytes that are no page come first (libogg would skip them).
    bool nextPage (ogg_page& page)
    {
        for (;;)
        {
            const long found = ogg_sync_pageseek (&sync, &page);
            if (found > 0)
                return true;
            if (found < 0)
                return false;
            char* buffer = ogg_sync_buffer (&sync, kChunk);
            const int read = buffer != nullptr ? input.read (buffer, kChunk) : 0;
            if (read <= 0)
                return false;
            ogg_sync_wrote (&sync, read);
        }
    }

    // What libsndfile does next with the headers, whose failure it does not check.
    bool decoderSetsUp()
    {
        vorbis_dsp_state dsp;
        if (vorbis_synthesis_init (&dsp, &info) != 0)
            return false;
        vorbis_block block;
        const bool made = vorbis_block_init (&dsp, &block) == 0;
        if (made)
            vorbis_block_clear (&block);
        vorbis_dsp_clear (&dsp);
        return made;
    }

    juce::InputStream& input;
    ogg_sync_state sync;
    ogg_stream_state stream;
    bool streamStarted = false;
    vorbis_info info;
    vorbis_comment comment;
};
} // namespace

namespace OggVorbisHeaders
{
bool startsAsOgg (juce::InputStream& input)
{
    const auto start = input.getPosition();
    char magic[4] = {};
    const bool ogg = input.read (magic, 4) == 4 && std::memcmp (magic, "OggS", 4) == 0;
    input.setPosition (start);
    return ogg;
}

bool soundOrNotVorbis (juce::InputStream& input)
{
    const auto start = input.getPosition();
    const int result = startsAsOgg (input) ? HeaderRead (input).run() : -1;
    input.setPosition (start);
    return result != 0;
}
} // namespace OggVorbisHeaders
} // namespace olv
