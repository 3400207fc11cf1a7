#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <sndfile.h>

#include <memory>
#include <vector>

namespace olv
{
// Reads one sound file through libsndfile, from a JUCE stream it owns. Integer
// files are read as 32-bit integers, the others as floats, in which non-finite
// values become 0 and the rest is kept within ±65536 (a damaged float file must
// not reach the interpolator as inf or NaN).
class SoundFileReader : public juce::AudioFormatReader
{
public:
    // Null when libsndfile cannot open the stream or it is not playable (see
    // SoundFileFormat); the stream is the caller's again then, at its position.
    static std::unique_ptr<SoundFileReader> open (juce::InputStream* stream);
    ~SoundFileReader() override;

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    // The stream as libsndfile sees it: from where it stood at the open.
    struct Stream
    {
        juce::InputStream* input;
        juce::int64 base;
    };
    static sf_count_t streamLength (void* stream);
    static sf_count_t streamSeek (sf_count_t offset, int whence, void* stream);
    static sf_count_t streamRead (void* destination, sf_count_t count, void* stream);
    static sf_count_t streamWrite (const void*, sf_count_t, void*) { return 0; }
    static sf_count_t streamTell (void* stream);

    SoundFileReader (std::unique_ptr<Stream> stream, SNDFILE* file, const SF_INFO& info);

    static constexpr int kChunkFrames = 4096;

    std::unique_ptr<Stream> stream;
    SNDFILE* const file;
    juce::int64 position = 0; // libsndfile's next frame, -1 when unknown
    std::vector<int> intChunk;
    std::vector<float> floatChunk;
};
} // namespace olv
