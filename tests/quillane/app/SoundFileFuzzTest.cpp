// Damaged and implausible sound files: the player's decoder never crashes on
// them, refuses headers outside what the player can play, and what it opens
// reads as finite audio of a length the file holds.
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/OggVorbisHeaders.h"
#include "quillane/app/SoundFileFormat.h"
#include "quillane/app/SoundFileReader.h"
#include "tests/quillane/app/OggPages.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace olv
{
using fuzz::Bytes;

namespace
{
constexpr int kSeedFrames = 6000;

void put16le (Bytes& b, uint32_t v)
{
    b.push_back ((uint8_t) v);
    b.push_back ((uint8_t) (v >> 8));
}
void put32le (Bytes& b, uint32_t v)
{
    put16le (b, v & 0xffff);
    put16le (b, v >> 16);
}
void put16be (Bytes& b, uint32_t v)
{
    b.push_back ((uint8_t) (v >> 8));
    b.push_back ((uint8_t) v);
}
void put32be (Bytes& b, uint32_t v)
{
    put16be (b, v >> 16);
    put16be (b, v & 0xffff);
}
void putTag (Bytes& b, const char* tag)
{
    for (int k = 0; k < 4; ++k)
        b.push_back ((uint8_t) tag[k]);
}

// A 16-bit PCM WAV whose header states rate, channels and the data chunk's
// size (by default the size of the frames that follow).
Bytes Wav (uint32_t rate, uint32_t channels, int64_t frames, int64_t dataSize = -1)
{
    const uint32_t blockAlign = channels * 2;
    const auto bytes = (uint32_t) (frames * blockAlign);
    Bytes b;
    putTag (b, "RIFF");
    put32le (b, 36 + bytes);
    putTag (b, "WAVE");
    putTag (b, "fmt ");
    put32le (b, 16);
    put16le (b, 1);
    put16le (b, channels);
    put32le (b, rate);
    put32le (b, rate * blockAlign);
    put16le (b, blockAlign);
    put16le (b, 16);
    putTag (b, "data");
    put32le (b, dataSize >= 0 ? (uint32_t) dataSize : bytes);
    for (uint32_t k = 0; k < bytes / 2; ++k)
        put16le (b, (uint32_t) (int16_t) (8000.0 * std::sin (k * 0.01)));
    return b;
}

// The 80-bit extended rate of an AIFF header.
void putExtended (Bytes& b, double rate)
{
    int exponent = 0;
    const double mantissa = std::frexp (rate, &exponent); // rate = mantissa * 2^exponent, mantissa in [0.5, 1)
    put16be (b, (uint32_t) (16383 + exponent - 1));
    const auto bits = (uint64_t) std::ldexp (mantissa, 64);
    put32be (b, (uint32_t) (bits >> 32));
    put32be (b, (uint32_t) bits);
}

// An AIFF of 16-bit frames; the sound data chunk before the common chunk when
// dataFirst, and the common chunk stating bits and frames as given.
Bytes Aiff (double rate, uint32_t channels, uint32_t bits, uint32_t statedFrames, int64_t frames, bool dataFirst)
{
    Bytes comm;
    putTag (comm, "COMM");
    put32be (comm, 18);
    put16be (comm, channels);
    put32be (comm, statedFrames);
    put16be (comm, bits);
    putExtended (comm, rate);

    Bytes ssnd;
    const auto bytes = (uint32_t) (frames * channels * 2);
    putTag (ssnd, "SSND");
    put32be (ssnd, 8 + bytes);
    put32be (ssnd, 0);
    put32be (ssnd, 0);
    for (uint32_t k = 0; k < bytes / 2; ++k)
        put16be (ssnd, (uint32_t) (int16_t) (8000.0 * std::sin (k * 0.01)));

    Bytes b;
    putTag (b, "FORM");
    put32be (b, (uint32_t) (4 + comm.size() + ssnd.size()));
    putTag (b, "AIFF");
    for (const Bytes* chunk : { dataFirst ? &ssnd : &comm, dataFirst ? &comm : &ssnd })
        for (const uint8_t byte : *chunk)
            b.push_back (byte);
    return b;
}

Bytes FileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return fuzz::bytesOf (block.getData(), block.getSize());
}

std::unique_ptr<juce::AudioFormatReader> Open (const Bytes& bytes)
{
    juce::AudioFormatManager formats;
    MyAudioReader::registerFormats (formats);
    return std::unique_ptr<juce::AudioFormatReader> (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), false)));
}

// What a reader the player opened must give: a header within the player's
// limits, a length the file can hold, and finite samples of a sane size
// wherever the player reads (empty when all is well).
std::string Problem (juce::AudioFormatReader& r, int64_t mostFrames)
{
    if (! (r.sampleRate >= SoundFileFormat::kLowestRate && r.sampleRate <= SoundFileFormat::kHighestRate))
        return "rate " + std::to_string (r.sampleRate);
    if (r.numChannels < 1 || r.numChannels > (unsigned) SoundFileFormat::kMaxChannels)
        return "channels " + std::to_string (r.numChannels);
    if (r.lengthInSamples < 0 || r.lengthInSamples > mostFrames)
        return "length " + std::to_string (r.lengthInSamples);

    juce::AudioBuffer<float> block ((int) r.numChannels, MyAudioReader::kBlockFrames);
    const int64_t length = r.lengthInSamples;
    for (const int64_t start : { (int64_t) 0, length / 2, length - MyAudioReader::kBlockFrames, length - 1 })
    {
        block.clear();
        r.read (&block, 0, block.getNumSamples(), start, true, true);
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (const float v = block.getSample (c, i); ! std::isfinite (v) || std::abs (v) > 65536.0f)
                    return "sample " + std::to_string (v) + " at " + std::to_string (start + i);
    }
    return {};
}

struct Header
{
    const char* what;
    Bytes bytes;
    int64_t frames; // -1: refused
};

// Headers outside what the player can play, and the damaged ones that broke
// the decoders the player used before.
std::vector<Header> Headers()
{
    return {
        { "1 Hz", Wav (1, 2, kSeedFrames), -1 },
        { "999 Hz", Wav (999, 2, kSeedFrames), -1 },
        { "1000 Hz", Wav (1000, 2, kSeedFrames), kSeedFrames },
        { "384 kHz", Wav (384000, 2, kSeedFrames), kSeedFrames },
        { "384001 Hz", Wav (384001, 2, kSeedFrames), -1 },
        { "2.1 GHz", Wav (2100000000u, 2, kSeedFrames), -1 },
        { "AIFF at 2.1 GHz", Aiff (2.1e9, 2, 16, kSeedFrames, kSeedFrames, false), -1 },
        { "64 channels", Wav (44100, 64, kSeedFrames), kSeedFrames },
        { "72 channels", Wav (44100, 72, kSeedFrames), -1 },
        { "no channel", Wav (44100, 0, kSeedFrames), -1 },
        // A data size past the file's end: the frames the file holds.
        { "data size 2^32 - 1", Wav (44100, 2, kSeedFrames, 0xffffffffLL), kSeedFrames },
        // Frames of no byte at all, stated before the data's size is known.
        { "AIFF of 3-bit frames, data first", Aiff (44100, 2, 3, kSeedFrames, kSeedFrames, true), -2 },
        { "AIFF of 0-bit frames, data first", Aiff (44100, 2, 0, kSeedFrames, kSeedFrames, true), -2 },
    };
}
} // namespace

// Each header through the player's own check (the "is not a valid sound file"
// box comes from it) and its reader.
TEST (SoundFileHeaders, ThePlayerRefusesWhatItCannotPlayAndReadsTheFramesAFileHolds)
{
    ScratchFolder scratch ("ql-headers");
    TestEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    for (const auto& h : Headers())
    {
        const auto file = scratch.path().getChildFile ("header.wav");
        file.replaceWithData (h.bytes.data(), h.bytes.size());
        const auto reader = Open (h.bytes);
        if (h.frames == -1)
        {
            EXPECT_EQ (reader, nullptr) << h.what;
            EXPECT_EQ (streamer.validateAudioFile (file), -1) << h.what;
            EXPECT_EQ (MyAudioReader::create (file, true, 1), nullptr) << h.what;
            continue;
        }
        if (h.frames == -2 && reader == nullptr)
            continue; // refused or read: either is sound
        ASSERT_NE (reader, nullptr) << h.what;
        if (h.frames >= 0)
        {
            EXPECT_EQ (reader->lengthInSamples, h.frames) << h.what;
        }
        EXPECT_EQ (Problem (*reader, kSeedFrames), "") << h.what;
    }
}

// Mutations of a small file in every format the player reads; the headers
// above and the damaged files are the fixed cases.
TEST (SoundFileFuzz, DamagedFilesNeverCrashTheDecoder)
{
    ScratchFolder scratch ("ql-fuzz");
    const auto sine = [] (int channel, int64_t frame) { return 0.4f * std::sin ((float) frame * (0.02f + channel)); };
    std::vector<Bytes> seeds;
    for (const auto f : { SoundFiles::Format::wav, SoundFiles::Format::aiff, SoundFiles::Format::flac,
                          SoundFiles::Format::ogg, SoundFiles::Format::mp3 })
        seeds.push_back (FileBytes (SoundFiles::write (f, scratch.path(), "seed", 2, 44100.0, kSeedFrames, sine)));
    {
        // 16-bit mono and 32-bit float, beside the 32-bit integer WAV above.
        juce::WavAudioFormat wav;
        const auto mono = scratch.path().getChildFile ("mono.wav");
        SoundFiles::writeWith (wav, mono, 1, 22050.0, kSeedFrames, sine, 16);
        seeds.push_back (FileBytes (mono));
        const auto floats = scratch.path().getChildFile ("float.wav");
        SoundFiles::writeWith (wav, floats, 2, 48000.0, kSeedFrames, sine, 32);
        seeds.push_back (FileBytes (floats));
    }
    for (const auto& seed : seeds)
    {
        ASSERT_GT (seed.size(), 1000u);
    }

    std::vector<Bytes> fixed;
    for (const auto& h : Headers())
        fixed.push_back (h.bytes);

    // FLAC stream infos that state 8 channels for the seed's 2-channel frames
    // (one at 44111 Hz, one at 10 Hz): JUCE's FLAC reader wrote 8 channels out
    // of each decoded frame at its first seek and crashed.
    const auto& flac = seeds[2];
    ASSERT_EQ (std::string (flac.begin(), flac.begin() + 4), "fLaC");
    auto eightChannels = flac;
    eightChannels[20] = 0xff;
    fixed.push_back (eightChannels);
    auto eightChannelsAt10Hz = flac;
    const uint8_t tenHertz[] = { 0x00, 0x00, 0x00, 0xaf }; // from the maximum frame size's last byte on
    std::copy (std::begin (tenHertz), std::end (tenHertz), eightChannelsAt10Hz.begin() + 17);
    fixed.push_back (eightChannelsAt10Hz);

    // The Ogg file cut at 3,000 bytes, inside its setup header: libsndfile
    // 1.2.0 kept 5,784 bytes of each such file it was handed.
    const auto& ogg = seeds[3];
    ASSERT_EQ (std::string (ogg.begin(), ogg.begin() + 4), "OggS");
    fixed.push_back (Bytes (ogg.begin(), ogg.begin() + 3000));

    // No edit of a header makes these seeds hold more frames than 8-bit mono would.
    // An Ogg page whose checksum fails is skipped whole by libogg: the pages
    // of a mutant get sound checksums, so that what changed in them reaches
    // libvorbis.
    const int64_t mostFrames = 16 * kSeedFrames;
    fuzz::run ("sound files", seeds, fixed, 0x50f7f11e, 300,
               [mostFrames] (const Bytes& input) -> std::string
               {
                   auto checksummed = input;
                   OggPages::setChecksums (checksummed);
                   const auto reader = Open (checksummed);
                   return reader != nullptr ? Problem (*reader, mostFrames) : std::string();
               });
}

namespace
{
// Where the Vorbis header packets of an Ogg stream end.
size_t HeadersEnd (const Bytes& ogg)
{
    const auto pages = OggPages::headerPagesOf (ogg);
    return pages.empty() ? 0 : pages.back().end;
}

bool SoundOrNotVorbis (const Bytes& bytes)
{
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    return OggVorbisHeaders::soundOrNotVorbis (in);
}
} // namespace

// libsndfile 1.2.0 kept 5,784 bytes (vorbis_info_init) of every Ogg file it
// failed to open, and gave no handle to free them through: files cut inside
// their headers, as the 3,000-byte cut is, are refused before it sees them.
// Under AddressSanitizer with leak detection on (the ctest entry
// QuillaneOggRefusalsLeakNothing), LeakSanitizer finds nothing left behind.
TEST (SoundFileFuzz, OggFilesCutInsideTheirHeadersAreRefusedAndLeakNothing)
{
    ScratchFolder scratch ("ql-ogg");
    const auto ogg = FileBytes (SoundFiles::write (
        SoundFiles::Format::ogg, scratch.path(), "cut", 2, 44100.0, 4 * kSeedFrames,
        [] (int channel, int64_t frame) { return 0.4f * std::sin ((float) frame * (0.02f + channel)); }));
    const size_t headersEnd = HeadersEnd (ogg);
    ASSERT_GT (headersEnd, 3000u);
    ASSERT_LT (headersEnd, ogg.size());
    EXPECT_TRUE (SoundOrNotVorbis (ogg));
    ASSERT_NE (Open (ogg), nullptr);

    std::vector<size_t> cuts { 3000, 4, 27, 28, 58, 100, headersEnd - 1 };
    for (size_t at = 200; at < headersEnd; at += 397)
        cuts.push_back (at);
    for (const size_t at : cuts)
    {
        const Bytes cut (ogg.begin(), ogg.begin() + (long) at);
        EXPECT_FALSE (SoundOrNotVorbis (cut)) << at;
        EXPECT_EQ (Open (cut), nullptr) << at;
    }
    // A byte changed in the setup packet: the page's checksum no longer holds.
    auto damaged = ogg;
    damaged[headersEnd - 10] ^= 0x5a;
    EXPECT_FALSE (SoundOrNotVorbis (damaged));
    EXPECT_EQ (Open (damaged), nullptr);

    // Anything else is libsndfile's to decide: other containers, and a file
    // cut after its headers.
    EXPECT_TRUE (SoundOrNotVorbis (Wav (44100, 2, 100)));
    EXPECT_TRUE (SoundOrNotVorbis (Bytes (ogg.begin(), ogg.begin() + (long) headersEnd + 1)));
    EXPECT_TRUE (SoundOrNotVorbis ({}));

#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (__lsan_do_recoverable_leak_check(), 0);
#endif
}

// libsndfile 1.2.0 takes comment and setup packets that libvorbis refuses, and
// its seek to the last frame, which every open makes, then crashed inside
// libvorbis (vorbis_synthesis_trackonly) on 34 of 360 files like these (88 of
// these 360): one to three bytes changed inside a header page of a 1 s file,
// the page's checksum sound again. Each is refused before libsndfile sees it, or reads as the
// sound it still is; under AddressSanitizer nothing is left behind either.
TEST (SoundFileFuzz, OggFilesWithDamagedHeadersAreRefusedOrReadSoundly)
{
    ScratchFolder scratch ("ql-ogg-headers");
    const auto ogg = OggPages::aSecondOfOgg (scratch.path());
    ASSERT_EQ (OggPages::headerPagesOf (ogg).size(), 2u); // identification, then comment and setup
    juce::Random random (OggPages::damageSeed);
    int refused = 0;
    const int count = fuzz::inputCount (360);
    for (int n = 0; n < count; ++n)
    {
        const auto damaged = OggPages::withDamagedHeader (ogg, random);
        auto* stream = new juce::MemoryInputStream (damaged.data(), damaged.size(), false);
        const auto reader = SoundFileReader::open (stream);
        if (reader == nullptr)
        {
            delete stream;
            ++refused;
            continue;
        }
        EXPECT_EQ (Problem (*reader, 2 * 44100), "") << n;
    }
    std::printf ("[ fuzz ] Ogg headers: %d of %d refused\n", refused, count);
    EXPECT_GT (refused, count / 2);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (__lsan_do_recoverable_leak_check(), 0);
#endif
}
} // namespace olv
