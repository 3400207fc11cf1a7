#pragma once

#include "tests/support/MessageLoop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace olv
{
// Writes a 16-bit WAV of a tone whose loudness swells and falls once per second,
// so a waveform shows its shape. Returns the file.
inline juce::File writeToneFile (const juce::File& file, double seconds, double rate = 44100.0, int channels = 2)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, 16, {}, 0));
    if (writer == nullptr)
        return file;
    const int frames = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double envelope = 0.15 + 0.8 * std::pow (std::sin (juce::MathConstants<double>::pi * t), 2.0);
        for (int c = 0; c < channels; ++c)
            buffer.setSample (
                c, i, (float) (envelope * std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * c) * t)));
    }
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    return file;
}
} // namespace olv

// Readable failures: gtest prints a StringArray as its texts.
namespace juce
{
inline void PrintTo (const StringArray& texts, std::ostream* os)
{
    *os << "{ \"" << texts.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace olv
{
// Every action message a broadcaster sends, in order.
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// Runs the message loop until everything posted before this call has been
// delivered (action and change messages are posted, in order).
inline void deliverPostedMessages()
{
    auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    pumpMessagesUntil ([reached] { return *reached; });
}

// The effect must live while the shared Arial font is used.
struct PlayerTest
{
    TestEffect effect;
};
} // namespace olv
