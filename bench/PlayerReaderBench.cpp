// The player's sound-file reader at work: its thread's pass (decoding and
// rate conversion into the ring) run in step with a 48 kHz device taking
// 512-frame blocks. "core_percent": the share of one core the reader takes to
// keep up, CPU time over the audio's duration.
#include "quillane/app/MyAudioReader.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace olv
{
namespace
{
constexpr double kDeviceRate = 48000.0;
constexpr int kDeviceBlock = 512;

// Twenty seconds of two tones at the given rate, in the temporary folder.
juce::File toneFile (double rate)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("olv-reader-bench-" + juce::String ((int) rate) + "-" +
                                         juce::String (juce::Time::currentTimeMillis()) + ".wav");
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release();
    const int frames = (int) (20.0 * rate);
    juce::AudioBuffer<float> block (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        block.setSample (0, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t)));
        block.setSample (1, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 661.0 * t)));
    }
    writer->writeFromAudioSampleBuffer (block, 0, frames);
    return file;
}

// range(0): the file's rate; range(1): the variable speed in thousandths (0: normal play).
void BM_PlayerReader (benchmark::State& state)
{
    const double fileRate = (double) state.range (0);
    const auto file = toneFile (fileRate);
    auto reader = MyAudioReader::create (file, false, 1);
    if (reader == nullptr)
    {
        state.SkipWithError ("no reader");
        return;
    }
    reader->setOffline (true);
    reader->setAudioSideRunning (true);
    reader->prepareAudioSide (kDeviceBlock);
    reader->setLoop (true);
    reader->setSrMode (fileRate / kDeviceRate);
    if (state.range (1) != 0)
    {
        reader->setPlayMode (MyAudioReader::variableSpeedPlay);
        reader->setVariableSpeed ((double) state.range (1) / 1000.0);
    }
    reader->startPlay (true);
    juce::AudioBuffer<float> buffer (2, kDeviceBlock);
    for (int k = 0; k < 64; ++k) // past the start's fill
        reader->processBlock (buffer);

    for (auto _ : state)
    {
        reader->processBlock (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double audioSeconds = (double) state.iterations() * kDeviceBlock / kDeviceRate;
    state.counters["core_percent"] =
        benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    reader.reset();
    file.deleteFile();
}
} // namespace

BENCHMARK (BM_PlayerReader)
    ->ArgNames ({ "file_rate", "speed_milli" })
    ->Args ({ 44100, 0 })
    ->Args ({ 48000, 0 })
    ->Args ({ 88200, 0 })
    ->Args ({ 96000, 0 })
    ->Args ({ 44100, 1370 })
    ->MinTime (2.0);
} // namespace olv
