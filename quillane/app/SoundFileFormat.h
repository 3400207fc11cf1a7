#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>

namespace olv
{
// One of the containers the player reads (WAV, AIFF, FLAC, Ogg Vorbis, MP3),
// decoded by libsndfile, a decoder made for damaged and hostile files. Any of
// them opens what libsndfile finds in the stream, whatever the extension, as
// long as it is one of these containers with a sample type the player knows.
// Files whose header is outside what the player can play are refused.
// Reading only.
class SoundFileFormat : public juce::AudioFormat
{
public:
    // What the player can play: sample rates, channels and a length in frames
    // whose every frame can be read.
    static constexpr double kLowestRate = 1000.0;
    static constexpr double kHighestRate = 384000.0;
    static constexpr int kMaxChannels = 64;

    SoundFileFormat (const juce::String& name, const juce::StringArray& extensions);

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Null for a stream that is not a playable sound file; the reader owns the
    // stream when it is not null.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
    using juce::AudioFormat::createWriterFor;

    // The player's five formats, each with JUCE's name and extensions.
    static void registerAll (juce::AudioFormatManager& manager);
};
} // namespace olv
