/*
 * Offers the sound-file reader to JUCE as five audio formats that differ only in name and
 * extensions, since each of them opens a stream through the same SoundFileReader::open.
 */
#include "quillane/app/SoundFileFormat.h"

#include "quillane/app/SoundFileReader.h"

namespace olv
{
SoundFileFormat::SoundFileFormat (const juce::String& name, const juce::StringArray& extensions)
    : juce::AudioFormat (name, extensions)
{
}

juce::AudioFormatReader* SoundFileFormat::createReaderFor (juce::InputStream* source, bool deleteStreamIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;
    if (auto reader = SoundFileReader::open (source))
        return reader.release();
    // After a failed open the stream is still the caller's, unless the flag hands its deletion
    // over.
    if (deleteStreamIfOpeningFails)
        delete source;
    return nullptr;
}

void SoundFileFormat::registerAll (juce::AudioFormatManager& manager)
{
    // The manager takes ownership of the formats; true makes this one its default.
    manager.registerFormat (new SoundFileFormat ("WAV file", { ".wav", ".bwf" }), true);
    manager.registerFormat (new SoundFileFormat ("AIFF file", { ".aiff", ".aif" }), false);
    manager.registerFormat (new SoundFileFormat ("FLAC file", { ".flac" }), false);
    manager.registerFormat (new SoundFileFormat ("Ogg-Vorbis file", { ".ogg" }), false);
    manager.registerFormat (new SoundFileFormat ("MP3 file", { ".mp3" }), false);
}
} // namespace olv
