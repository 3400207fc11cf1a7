// quillane_first_run [demo file]: gives a first start of the application
// something to play. Writes the demo sound when it is missing, and, when the
// application has no settings file yet, one that opens the demo with a loop
// over all of it. Built with the application, not installed.
#include "quillane/app/StoredSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace olv
{
namespace
{
constexpr double demoRate = 44100.0;
constexpr int demoSeconds = 8;
constexpr int demoFrames = demoSeconds * (int) demoRate;

// One harmonic tone per second, so that each change is easy to hear through
// the spectral effect, with a short noise burst at the start of each second.
float demoSample (int frame, int channel, juce::Random& noise)
{
    static const double fundamentals[demoSeconds] = { 110.0, 146.83, 130.81, 196.0, 164.81, 220.0, 98.0, 261.63 };
    const int second = frame / (int) demoRate;
    const double t = (frame % (int) demoRate) / demoRate;
    const double f0 = fundamentals[second];

    double tone = 0.0;
    for (int k = 1; k <= 8; ++k)
    {
        // The right channel leans on the odd harmonics, so the two differ.
        const double weight = (channel == 1 && k % 2 == 0 ? 0.4 : 1.0) / k;
        tone += weight * std::sin (juce::MathConstants<double>::twoPi * f0 * k * (frame / demoRate));
    }
    // 10 ms fades at each change keep the joins free of clicks.
    const double edge = juce::jmin (1.0, juce::jmin (t, 1.0 - t) / 0.01);
    const double burst = t < 0.06 ? (1.0 - t / 0.06) * (noise.nextFloat() * 2.0f - 1.0f) : 0.0;
    return (float) (0.22 * tone * edge + 0.35 * burst);
}

bool writeDemo (const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::AudioBuffer<float> sound (2, demoFrames);
    juce::Random noise (2026);
    for (int i = 0; i < demoFrames; ++i)
        for (int c = 0; c < 2; ++c)
            sound.setSample (c, i, demoSample (i, c, noise));

    // Written beside the file and renamed into place, so that a start never
    // sees half a demo, and two first runs at once do not mix their writes.
    juce::TemporaryFile temporary (file);
    {
        auto out = std::make_unique<juce::FileOutputStream> (temporary.getFile());
        if (! out->openedOk())
            return false;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), demoRate, 2, 16, {}, 0));
        if (writer == nullptr)
            return false;
        out.release(); // the writer owns the stream now
        if (! writer->writeFromAudioSampleBuffer (sound, 0, demoFrames))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

// False when the settings could not be written (a ~/.config that is a file,
// or that cannot be written): the player would then open with nothing to play.
bool seedSettings (const juce::File& demo)
{
    const juce::String appName = "Olv Quillane";
    if (StoredSettings::settingsFile (appName).exists())
        return true;
    auto* stored = StoredSettings::getInstance();
    stored->init (appName);
    auto* props = stored->getProps();
    props->setValue ("CurrentFiles", demo.getFullPathName());
    props->setValue ("BeginLoop", 0.0);
    props->setValue ("EndLoop", (double) demoSeconds);
    const bool saved = stored->save();
    if (! saved)
        std::cerr << "quillane_first_run: could not write the settings " << stored->getFile().getFullPathName() << "\n";
    StoredSettings::deleteInstance();
    return saved;
}
} // namespace
} // namespace olv

int main (int argc, char* argv[])
{
    using namespace olv;
    // The property file posts its change messages and runs its save timer here.
    juce::MessageManager::getInstance();
    const juce::File demo (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                    : juce::File (OLV_DEMO_FILE));
    if (! demo.existsAsFile() && ! writeDemo (demo))
    {
        std::cerr << "quillane_first_run: could not write " << demo.getFullPathName() << "\n";
        return 1;
    }
    const bool seeded = seedSettings (demo);
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return seeded ? 0 : 1;
}
