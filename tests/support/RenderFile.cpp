/*
 * Turns float channels into a compressed file and back. Both writers go through writeAs, which
 * builds the plain bytes in memory (magic, channel count, frame count, then each channel's
 * optional peak and its 32-bit words as byte planes) and hands them to store for compression. They
 * differ only in the magic and in the encode function that makes the words. The reader inflates
 * everything, picks the encoding by the magic and undoes the steps in reverse, so a change of
 * layout has to be made on both sides.
 */
#include "tests/support/RenderFile.h"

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
constexpr char kStepsMagic[4] = { 'O', 'L', 'V', 'R' };
constexpr char kExactMagic[4] = { 'O', 'L', 'V', 'X' };
constexpr int kMaxChannels = 8;
// Keeps one channel's planes at 2^26 bytes or less, which fits the int size that getPlanes passes
// to the stream.
constexpr int kMaxFrames = 1 << 24;
constexpr double kStepsPerPeak = 8388608.0; // 2^23

double stepOf (float peak)
{
    // A silent channel gets step 1, which avoids a division by zero and leaves its samples 0.
    // Otherwise a peak of 0.5 gives a step of 2^-24, and a sample of 0.25 becomes 4194304 steps.
    // Writer and reader derive the step from the same stored float, so it is identical on both
    // sides.
    return peak > 0.0f ? (double) peak / kStepsPerPeak : 1.0;
}

void putInt (juce::MemoryOutputStream& out, int32_t v)
{
    out.writeInt (v); // little-endian
}

float peakOf (const std::vector<float>& c)
{
    float peak = 0.0f;
    for (float x : c)
        peak = std::max (peak, std::fabs (x));
    return peak;
}

bool fitsAFile (const std::vector<std::vector<float>>& channels)
{
    // The header holds a single frame count, so all channels must have the same length. Channels
    // of zero frames pass, here and in read.
    if (channels.empty() || (int) channels.size() > kMaxChannels)
        return false;
    for (const auto& c : channels)
        if (c.size() != channels[0].size() || c.size() > (size_t) kMaxFrames)
            return false;
    return true;
}

// Byte planes: the high bytes of neighbouring words, mostly alike, lie together.
void putPlanes (juce::MemoryOutputStream& plain, const std::vector<uint32_t>& words)
{
    // Plane 0 takes the low bytes. With two words, the first being 0x00000102, its bytes 02, 01,
    // 00, 00 go to positions 0, 2, 4 and 6. Shifts pick the bytes, so the layout does not depend
    // on the machine's byte order.
    const size_t n = words.size();
    std::vector<uint8_t> planes (n * 4);
    for (size_t i = 0; i < n; ++i)
        for (size_t b = 0; b < 4; ++b)
            planes[b * n + i] = (uint8_t) (words[i] >> (8 * b));
    plain.write (planes.data(), planes.size());
}

void getPlanes (juce::MemoryInputStream& plain, std::vector<uint32_t>& words)
{
    // The caller sizes words to the frame count beforehand, and has checked that the stream holds
    // that many bytes.
    const size_t n = words.size();
    std::vector<uint8_t> planes (n * 4);
    plain.read (planes.data(), (int) planes.size());
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t w = 0;
        for (size_t b = 0; b < 4; ++b)
            w |= (uint32_t) planes[b * n + i] << (8 * b);
        words[i] = w;
    }
}

bool store (const juce::File& file, const juce::MemoryOutputStream& plain)
{
    // A FileOutputStream on an existing file starts at its end, so an old render would stay in
    // front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    {
        // The inner scope matters: the compressor writes its last bytes when destroyed, which must
        // happen before out is flushed and its status is read.
        juce::GZIPCompressorOutputStream zipped (out, 9);
        if (! zipped.write (plain.getData(), plain.getDataSize()))
            return false;
    }
    out.flush();
    return out.getStatus().wasOk();
}

// The header, then per channel what encode puts before its words, and the words.
template <typename Encode>
bool writeAs (const juce::File& file, const char (&magic)[4], const std::vector<std::vector<float>>& channels,
              Encode&& encode)
{
    if (! fitsAFile (channels))
        return false;
    juce::MemoryOutputStream plain;
    plain.write (magic, sizeof (magic));
    putInt (plain, (int32_t) channels.size());
    putInt (plain, (int32_t) channels[0].size());
    // Shared by all channels, so encode must fill every word or values of the previous channel
    // would remain.
    std::vector<uint32_t> words (channels[0].size());
    for (const auto& c : channels)
    {
        encode (plain, c, words);
        putPlanes (plain, words);
    }
    return store (file, plain);
}
} // namespace

bool write (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    return writeAs (file, kStepsMagic, channels,
                    [] (juce::MemoryOutputStream& plain, const std::vector<float>& c, std::vector<uint32_t>& words)
                    {
                        const float peak = peakOf (c);
                        plain.writeFloat (peak);
                        const double step = stepOf (peak);
                        int32_t previous = 0;
                        for (size_t i = 0; i < c.size(); ++i)
                        {
                            // No step count exceeds 2^23 in magnitude, so a difference is at most
                            // 2^24 and cannot overflow. Counts of 5 then 3 are stored as 5 and
                            // 0xFFFFFFFE.
                            const auto q = (int32_t) std::lround ((double) c[i] / step);
                            words[i] = (uint32_t) (q - previous); // first differences
                            previous = q;
                        }
                    });
}

bool writeExact (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    // Copying the bits keeps even the sign of a zero. No peak goes before the words, as read can
    // work it out from the exact samples.
    return writeAs (file, kExactMagic, channels,
                    [] (juce::MemoryOutputStream&, const std::vector<float>& c, std::vector<uint32_t>& words)
                    { std::memcpy (words.data(), c.data(), c.size() * sizeof (float)); });
}

bool read (const juce::File& file, Render& render)
{
    // Emptied first and filled only at the very end from a local result, so that every early
    // return leaves it empty.
    render = {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    juce::GZIPDecompressorInputStream unzipped (in);
    juce::MemoryBlock block;
    unzipped.readIntoMemoryBlock (block);
    juce::MemoryInputStream plain (block, false);

    char magic[4] = {};
    if (plain.read (magic, 4) != 4)
        return false;
    const bool exact = std::memcmp (magic, kExactMagic, 4) == 0;
    if (! exact && std::memcmp (magic, kStepsMagic, 4) != 0)
        return false;
    const int channels = plain.readInt();
    const int frames = plain.readInt();
    if (channels < 1 || channels > kMaxChannels || frames < 0 || frames > kMaxFrames)
        return false;
    const size_t n = (size_t) frames;
    const size_t peakBytes = exact ? 0 : 4;
    // Tested before anything is allocated by frame count. Two channels of three frames need 2 * (4
    // + 12) = 32 bytes in steps, or 24 when exact; one byte more or less is refused.
    if ((size_t) plain.getNumBytesRemaining() != (size_t) channels * (peakBytes + 4 * n))
        return false;

    Render result;
    result.exact = exact;
    std::vector<uint32_t> words (n);
    for (int c = 0; c < channels; ++c)
    {
        std::vector<double> samples (n);
        float peak = 0.0f;
        if (exact)
        {
            getPlanes (plain, words);
            std::vector<float> floats (n);
            std::memcpy (floats.data(), words.data(), n * sizeof (float));
            std::copy (floats.begin(), floats.end(), samples.begin());
            peak = peakOf (floats);
        }
        else
        {
            peak = plain.readFloat();
            // The step comes from this value, so a negative or non-finite one would spoil the
            // whole channel.
            if (! std::isfinite (peak) || peak < 0.0f)
                return false;
            getPlanes (plain, words);
            const double step = stepOf (peak);
            int32_t q = 0;
            for (size_t i = 0; i < n; ++i)
            {
                // Added unsigned, where wrapping is defined: 5 + 0xFFFFFFFE gives 3 again, undoing
                // the writer's difference.
                q = (int32_t) ((uint32_t) q + words[i]);
                samples[i] = (double) q * step;
            }
        }
        result.channels.push_back (std::move (samples));
        result.peaks.push_back (peak);
    }
    render = std::move (result);
    return true;
}
} // namespace RenderFile
} // namespace olv
