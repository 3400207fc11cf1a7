/*
 * Synthesises test audio from a function of channel and frame and encodes it to disk. The caller
 * picks a format and a folder; the matching JUCE format object and bit depth are chosen, then one
 * shared routine renders the signal block by block into a writer. MP3 takes a detour through a
 * temporary WAV and an external encoder. A separate helper reads a file back through the player's
 * own formats to get its length.
 */
#pragma once

#include "quillane/app/MyAudioReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace olv
{
// Sound files generated at test time, in every format the player reads. MP3 is
// encoded from a WAV with the lame command.
namespace SoundFiles
{
enum class Format
{
    wav,
    aiff,
    flac,
    ogg,
    mp3
};

// The result doubles as the file extension in write().
inline const char* name (Format f)
{
    switch (f)
    {
        case Format::wav:
            return "wav";
        case Format::aiff:
            return "aiff";
        case Format::flac:
            return "flac";
        case Format::ogg:
            return "ogg";
        case Format::mp3:
            return "mp3";
    }
    return "";
}

inline bool isLossy (Format f)
{
    return f == Format::ogg || f == Format::mp3;
}

using Signal = std::function<float (int channel, int64_t frame)>;

inline Signal dc (float level)
{
    return [level] (int, int64_t) { return level; };
}

// The signal is asked for one channel's whole block before the next channel's, so it must depend
// on its arguments alone and not on call order.
inline void writeWith (juce::AudioFormat& format, const juce::File& file, int channels, double rate, int64_t frames,
                       const Signal& signal, int bits)
{
    // FileOutputStream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    jassert (stream->openedOk());
    // Ogg takes a quality index; the others their first option.
    const int quality = format.getQualityOptions().isEmpty() ? 0 : format.getQualityOptions().size() - 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned) channels, bits, {}, quality));
    jassert (writer != nullptr);
    // The writer now owns the stream and deletes it; keeping it here too would free it twice.
    stream.release();
    juce::AudioBuffer<float> block (channels, 4096);
    for (int64_t pos = 0; pos < frames; pos += block.getNumSamples())
    {
        // The last block is cut short: 6000 frames go out as 4096, then 1904.
        const int n = (int) juce::jmin ((int64_t) block.getNumSamples(), frames - pos);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, signal (c, pos + i));
        writer->writeFromAudioSampleBuffer (block, 0, n);
    }
}

// Writes folder/<stem>.<format> and returns it.
inline juce::File write (Format f, const juce::File& folder, const juce::String& stem, int channels, double rate,
                         int64_t frames, const Signal& signal)
{
    const auto file = folder.getChildFile (stem + "." + name (f));
    if (f == Format::mp3)
    {
        // The suffix keeps this WAV apart from one written with the same stem.
        const auto source = folder.getChildFile (stem + "-source.wav");
        juce::WavAudioFormat wav;
        writeWith (wav, source, channels, rate, frames, signal, 16);
        juce::ChildProcess lame;
        juce::StringArray args { "lame", "--quiet", "-b", "192", source.getFullPathName(), file.getFullPathName() };
        // The encoder is a separate process, so the MP3 is complete only once it ends; the wait is
        // at most 60 s.
        if (lame.start (args))
            lame.waitForProcessToFinish (60000);
        return file;
    }
    std::unique_ptr<juce::AudioFormat> format;
    // Holds for AIFF and FLAC; the WAV and Ogg branches replace it.
    int bits = 24;
    if (f == Format::wav)
    {
        format = std::make_unique<juce::WavAudioFormat>();
        bits = 32;
    }
    else if (f == Format::aiff)
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (f == Format::flac)
        format = std::make_unique<juce::FlacAudioFormat>();
    else
    {
        format = std::make_unique<juce::OggVorbisAudioFormat>();
        bits = 16;
    }
    writeWith (*format, file, channels, rate, frames, signal, bits);
    return file;
}

// Frames a format manager with the player's formats sees in a file (-1: unreadable).
inline int64_t lengthOf (const juce::File& file)
{
    juce::AudioFormatManager formats;
    MyAudioReader::registerFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> r (formats.createReaderFor (file));
    return r != nullptr ? r->lengthInSamples : -1;
}
} // namespace SoundFiles
} // namespace olv
