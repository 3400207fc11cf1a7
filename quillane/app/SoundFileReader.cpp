#include "quillane/app/SoundFileReader.h"

#include "quillane/app/OggVorbisHeaders.h"
#include "quillane/app/SoundFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace olv
{
namespace
{
// libsndfile keeps the error of a failed open in one global: one open at a time.
std::mutex& openLock()
{
    static std::mutex lock;
    return lock;
}

// The format's name as the player shows it; null for a container the player does not read.
const char* nameOf (int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
            return "WAV file";
        case SF_FORMAT_AIFF:
            return "AIFF file";
        case SF_FORMAT_FLAC:
            return "FLAC file";
        case SF_FORMAT_OGG:
            return "Ogg-Vorbis file";
        case SF_FORMAT_MPEG:
            return "MP3 file";
        default:
            return nullptr;
    }
}

// Bits per sample and whether they are read as floats; 0 bits for a sample
// type the player does not read.
struct SampleType
{
    int bits;
    bool isFloat;
};

SampleType sampleTypeOf (int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return { 8, false };
        case SF_FORMAT_PCM_16:
            return { 16, false };
        case SF_FORMAT_PCM_24:
            return { 24, false };
        case SF_FORMAT_PCM_32:
            return { 32, false };
        case SF_FORMAT_FLOAT:
            return { 32, true };
        case SF_FORMAT_DOUBLE:
            return { 64, true };
        case SF_FORMAT_VORBIS:
            return { 16, true };
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return { 32, true };
        default:
            return { 0, false };
    }
}

bool playable (const SF_INFO& info)
{
    return info.channels >= 1 && info.channels <= SoundFileFormat::kMaxChannels &&
        info.samplerate >= SoundFileFormat::kLowestRate && info.samplerate <= SoundFileFormat::kHighestRate &&
        info.frames >= 0 && info.frames < SF_COUNT_MAX && nameOf (info.format) != nullptr &&
        sampleTypeOf (info.format).bits > 0;
}

// A length the header states but the data does not hold is refused: the
// last frame must be there.
bool lastFrameReads (SNDFILE* file, const SF_INFO& info)
{
    if (info.frames == 0)
        return true;
    std::vector<float> frame ((size_t) info.channels);
    const bool there =
        sf_seek (file, info.frames - 1, SEEK_SET) == info.frames - 1 && sf_readf_float (file, frame.data(), 1) == 1;
    return there && sf_seek (file, 0, SEEK_SET) == 0;
}

constexpr float kLargestSample = 65536.0f;

// libsndfile 1.2.0 keeps the 5,784 bytes of Vorbis state it allocates
// (vorbis_info_init, from sf_open_virtual) whenever it then fails to open an
// Ogg file, and returns no handle that sf_close could free them through: its
// own leak. OggVorbisHeaders refuses files whose headers libvorbis refuses
// before libsndfile sees them; one it lets through that libsndfile still refuses is
// remembered while unchanged, so that it is not handed over again each time
// the player tries it. Under the open lock.
class RefusedOggFiles
{
public:
    static juce::String keyOf (juce::InputStream& input)
    {
        auto* fileInput = dynamic_cast<juce::FileInputStream*> (&input);
        if (fileInput == nullptr)
            return {};
        const auto& f = fileInput->getFile();
        return f.getFullPathName() + "|" + juce::String (f.getSize()) + "|" +
            juce::String (f.getLastModificationTime().toMilliseconds());
    }
    bool contains (const juce::String& key) const { return key.isNotEmpty() && keys.contains (key); }
    void add (const juce::String& key)
    {
        if (key.isEmpty())
            return;
        // The oldest goes first: the memory this keeps is bounded too.
        if (keys.size() >= kMaxKept)
            keys.remove (0);
        keys.add (key);
    }

private:
    static constexpr int kMaxKept = 256;
    juce::StringArray keys;
};

RefusedOggFiles& refusedOggFiles()
{
    static RefusedOggFiles files;
    return files;
}
} // namespace

//==============================================================================
sf_count_t SoundFileReader::streamLength (void* user)
{
    const auto& s = *static_cast<Stream*> (user);
    const auto total = s.input->getTotalLength();
    return total < s.base ? 0 : total - s.base;
}

sf_count_t SoundFileReader::streamSeek (sf_count_t offset, int whence, void* user)
{
    const auto& s = *static_cast<Stream*> (user);
    const juce::int64 from = whence == SEEK_CUR ? s.input->getPosition() - s.base
        : whence == SEEK_END                    ? streamLength (user)
                                                : 0;
    // Offsets come from the file's own fields: no sum may overflow.
    if (offset > std::numeric_limits<juce::int64>::max() - s.base - from)
        return -1;
    const juce::int64 target = from + offset;
    if (target < 0 || ! s.input->setPosition (s.base + target))
        return -1;
    return s.input->getPosition() - s.base;
}

sf_count_t SoundFileReader::streamRead (void* destination, sf_count_t count, void* user)
{
    const auto& s = *static_cast<Stream*> (user);
    sf_count_t done = 0;
    while (done < count)
    {
        const int part = (int) std::min<sf_count_t> (count - done, 1 << 30);
        const int got = s.input->read (static_cast<char*> (destination) + done, part);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

sf_count_t SoundFileReader::streamTell (void* user)
{
    const auto& s = *static_cast<Stream*> (user);
    return s.input->getPosition() - s.base;
}

//==============================================================================
std::unique_ptr<SoundFileReader> SoundFileReader::open (juce::InputStream* input)
{
    if (input == nullptr)
        return nullptr;
    auto stream = std::make_unique<Stream> (Stream { input, input->getPosition() });
    SF_INFO info {};
    SNDFILE* file = nullptr;
    if (! OggVorbisHeaders::soundOrNotVorbis (*input))
        return nullptr;
    {
        static SF_VIRTUAL_IO io { streamLength, streamSeek, streamRead, streamWrite, streamTell };
        const std::lock_guard<std::mutex> guard (openLock());
        const bool ogg = OggVorbisHeaders::startsAsOgg (*input);
        const auto key = ogg ? RefusedOggFiles::keyOf (*input) : juce::String();
        if (refusedOggFiles().contains (key))
            return nullptr;
        file = sf_open_virtual (&io, SFM_READ, &info, stream.get());
        if (file == nullptr && ogg)
            refusedOggFiles().add (key);
    }
    if (file != nullptr && playable (info) && lastFrameReads (file, info))
        return std::unique_ptr<SoundFileReader> (new SoundFileReader (std::move (stream), file, info));

    if (file != nullptr)
        sf_close (file);
    input->setPosition (stream->base);
    return nullptr;
}

SoundFileReader::SoundFileReader (std::unique_ptr<Stream> s, SNDFILE* f, const SF_INFO& info)
    : juce::AudioFormatReader (s->input, nameOf (info.format))
    , stream (std::move (s))
    , file (f)
{
    const auto type = sampleTypeOf (info.format);
    sampleRate = info.samplerate;
    lengthInSamples = info.frames;
    numChannels = (unsigned int) info.channels;
    bitsPerSample = (unsigned int) type.bits;
    usesFloatingPointData = type.isFloat;
    if (type.isFloat)
        floatChunk.resize ((size_t) kChunkFrames * numChannels);
    else
        intChunk.resize ((size_t) kChunkFrames * numChannels);
}

SoundFileReader::~SoundFileReader()
{
    // Before the base class deletes the stream libsndfile reads.
    sf_close (file);
}

bool SoundFileReader::readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int count)
{
    const int channels = (int) numChannels;
    int done = 0;
    bool ok = true;

    if (count > 0 && start >= 0 && start < lengthInSamples)
    {
        if (position != start)
        {
            position = sf_seek (file, start, SEEK_SET) == start ? start : -1;
            ok = position == start;
        }
        while (ok && done < count)
        {
            const int n = std::min (kChunkFrames, count - done);
            const sf_count_t got = usesFloatingPointData ? sf_readf_float (file, floatChunk.data(), n)
                                                         : sf_readf_int (file, intChunk.data(), n);
            if (got <= 0)
                break;
            for (int c = 0; c < numDest; ++c)
            {
                if (dest[c] == nullptr)
                    continue;
                if (usesFloatingPointData)
                {
                    auto* out = reinterpret_cast<float*> (dest[c]) + offset + done;
                    for (int i = 0; i < (int) got; ++i)
                    {
                        const float v = floatChunk[(size_t) (i * channels + c)];
                        out[i] = std::isfinite (v) ? juce::jlimit (-kLargestSample, kLargestSample, v) : 0.0f;
                    }
                }
                else
                {
                    int* out = dest[c] + offset + done;
                    for (int i = 0; i < (int) got; ++i)
                        out[i] = intChunk[(size_t) (i * channels + c)];
                }
            }
            done += (int) got;
            position += got;
            if (got < n)
                break;
        }
    }

    // What the file does not hold reads as silence.
    for (int c = 0; c < numDest; ++c)
        if (dest[c] != nullptr && done < count)
            std::memset (dest[c] + offset + done, 0, sizeof (int) * (size_t) (count - done));
    return ok;
}
} // namespace olv
