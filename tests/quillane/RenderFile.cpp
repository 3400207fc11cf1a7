/*
 * Stores equally long channels of float samples in a gzip file and reads them back as doubles.
 * Writing rounds every sample to a whole number of steps of its channel's peak, takes differences
 * between neighbours and splits them into byte planes; reading undoes this in reverse order. The
 * plain data is the magic, the channel count and the frame count, then for each channel its peak
 * and four bytes per frame. Any change to the layout or step has to be made in both directions.
 */
#include "tests/quillane/RenderFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace olv
{
namespace RenderFile
{
namespace
{
constexpr char kMagic[4] = { 'O', 'L', 'V', 'R' };
constexpr int kMaxChannels = 8;
constexpr int kMaxFrames = 1 << 24;
constexpr double kStepsPerPeak = 8388608.0; // 2^23

// A silent channel gets step 1, which avoids 0 / 0 and turns its samples into zeros.
double stepOf (float peak)
{
    return peak > 0.0f ? (double) peak / kStepsPerPeak : 1.0;
}

void putInt (juce::MemoryOutputStream& out, int32_t v)
{
    out.writeInt (v); // little-endian
}
} // namespace

bool write (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    if (channels.empty() || (int) channels.size() > kMaxChannels)
        return false;
    // The header holds a single frame count, so all channels must match the first.
    const size_t frames = channels[0].size();
    for (const auto& c : channels)
        if (c.size() != frames || frames > (size_t) kMaxFrames)
            return false;

    juce::MemoryOutputStream plain;
    plain.write (kMagic, sizeof (kMagic));
    putInt (plain, (int32_t) channels.size());
    putInt (plain, (int32_t) frames);
    std::vector<uint8_t> planes (frames * 4);
    for (const auto& c : channels)
    {
        float peak = 0.0f;
        for (float x : c)
            peak = std::max (peak, std::fabs (x));
        plain.writeFloat (peak);
        const double step = stepOf (peak);
        int32_t previous = 0;
        for (size_t i = 0; i < frames; ++i)
        {
            // For finite samples q lies within ±2^23, and the peak itself lands exactly on that
            // limit, so it comes back unchanged.
            const auto q = (int32_t) std::lround ((double) c[i] / step);
            // The unsigned cast keeps a negative difference modulo 2^32: -1 becomes 0xFFFFFFFF.
            const auto d = (uint32_t) (q - previous);
            previous = q;
            // Byte planes: the high bytes of small differences, mostly alike, lie together.
            for (size_t b = 0; b < 4; ++b)
                planes[b * frames + i] = (uint8_t) (d >> (8 * b));
        }
        plain.write (planes.data(), planes.size());
    }

    // FileOutputStream appends to an existing file, so an old render has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    {
        // The inner scope ends the compressor before out is flushed, since its destructor writes
        // the last compressed bytes.
        juce::GZIPCompressorOutputStream zipped (out, 9);
        if (! zipped.write (plain.getData(), plain.getDataSize()))
            return false;
    }
    out.flush();
    return out.getStatus().wasOk();
}

bool read (const juce::File& file, Render& render)
{
    // Cleared at once and filled only at the end, so a failed read leaves an empty render.
    render = {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::GZIPDecompressorInputStream unzipped (in);
    juce::MemoryBlock block;
    unzipped.readIntoMemoryBlock (block);
    // Reads from block without copying it, so block must outlive this stream.
    juce::MemoryInputStream plain (block, false);

    char magic[4] = {};
    if (plain.read (magic, 4) != 4 || std::memcmp (magic, kMagic, 4) != 0)
        return false;
    const int channels = plain.readInt();
    const int frames = plain.readInt();
    if (channels < 1 || channels > kMaxChannels || frames < 0 || frames > kMaxFrames)
        return false;
    const size_t n = (size_t) frames;
    // The size must match exactly: 2 channels of 3 frames need 2 * (4 + 12) = 32 bytes. Cut or
    // overlong data fails here, before the loop reads any samples.
    if ((size_t) plain.getNumBytesRemaining() != (size_t) channels * (4 + 4 * n))
        return false;

    Render result;
    std::vector<uint8_t> planes (n * 4);
    for (int c = 0; c < channels; ++c)
    {
        const float peak = plain.readFloat();
        if (! std::isfinite (peak) || peak < 0.0f)
            return false;
        plain.read (planes.data(), (int) planes.size());
        const double step = stepOf (peak);
        std::vector<double> samples (n);
        int32_t q = 0;
        for (size_t i = 0; i < n; ++i)
        {
            uint32_t d = 0;
            for (size_t b = 0; b < 4; ++b)
                d |= (uint32_t) planes[b * n + i] << (8 * b);
            // Unsigned addition wraps and so undoes the writer's cast: 5 + 0xFFFFFFFF gives 4.
            q = (int32_t) ((uint32_t) q + d);
            samples[i] = (double) q * step;
        }
        result.channels.push_back (std::move (samples));
        result.peaks.push_back (peak);
    }
    render = std::move (result);
    return true;
}
} // namespace RenderFile
} // namespace olv
