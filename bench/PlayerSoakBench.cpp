// The player's sound path held for minutes on a machine kept busy: a 44.1 kHz
// file read for a 48 kHz device, through Quillane at its defaults, block by
// block from a thread paced in real time at a JACK client's SCHED_FIFO 5, the
// reader's and the effect's threads as the player starts them. Its output is
// taken in process, so a gap is the reader's or the effect's, never a recorder's.
// Counters: "gaps", runs of 512 or more exact zeros in the effect's output
// after its latency's lead-in; "reader_gaps", blocks the reader left silent;
// "late_blocks", blocks the pacing thread itself started a period late;
// "device_preempted", the times the device thread was switched out while it
// could run (a thread above it took its core: target 0); "worker_rtprio" and
// "reader_rtprio", the real-time priorities the worker and the reader ran at
// by the end (0: the normal policy).
//
// Registered only when OLV_SOAK_SECONDS is set (bench/player-soak.sh sets it
// and keeps the busy loops), so that `make bench` stays short.
#include "quillane/app/MyAudioReader.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tests/support/JackClientThread.h"
#include "tests/support/ProcessThreads.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <sys/resource.h>
#include <time.h>

namespace olv
{
namespace
{
constexpr double kSoakDeviceRate = 48000.0;
constexpr int kSoakBlock = 256;
constexpr int kGapSamples = 512;

juce::File soakFile()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("olv-player-soak-" + juce::String (juce::Time::currentTimeMillis()) + ".wav");
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release();
    const int frames = 20 * 44100;
    juce::AudioBuffer<float> block (2, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            block.setSample (
                c, i,
                (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * (440.0 + 221.0 * c) * i / 44100.0)));
    writer->writeFromAudioSampleBuffer (block, 0, frames);
    return file;
}

void addNanoseconds (timespec& t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L)
    {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
}

bool after (const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

void BM_PlayerSoak (benchmark::State& state, double seconds)
{
    const auto file = soakFile();
    auto reader = MyAudioReader::create (file, false, 1);
    if (reader == nullptr)
    {
        state.SkipWithError ("no reader");
        return;
    }
    std::unique_ptr<QuillaneStereo> fx (QuillaneStereo::create());
    fx->setBusesLayout ({ { juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    fx->setRateAndBufferSizeDetails (kSoakDeviceRate, kSoakBlock);
    fx->prepareToPlay (kSoakDeviceRate, kSoakBlock);
    reader->prepareAudioSide (kSoakBlock);
    reader->setLoop (true);
    reader->setSrMode (44100.0 / kSoakDeviceRate);
    reader->setAudioSideRunning (true);
    reader->startPlay (false);

    const long blocks = (long) (seconds * kSoakDeviceRate / kSoakBlock);
    const long period = (long) std::llround (1e9 * kSoakBlock / kSoakDeviceRate);
    // Past the effect's latency, and the reader's start.
    const long leadIn = (fx->getLatencySamples() + kSoakDeviceRate) / kSoakBlock + 1;
    long gaps = 0, readerGaps = 0, late = 0, preempted = 0;
    bool realTime = false;

    for (auto _ : state)
    {
        std::thread audio (
            [&]
            {
                realTime = becomeJackClientThread();
                const auto involuntarySwitches = []
                {
                    rusage usage {};
                    getrusage (RUSAGE_THREAD, &usage);
                    return (long) usage.ru_nivcsw;
                };
                long switchesAtLeadIn = 0;
                juce::AudioBuffer<float> buffer (2, kSoakBlock);
                juce::MidiBuffer midi;
                long zeros = 0;
                timespec next {};
                clock_gettime (CLOCK_MONOTONIC, &next);
                for (long b = 0; b < blocks; ++b)
                {
                    addNanoseconds (next, period);
                    clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
                    buffer.clear();
                    reader->processBlock (buffer);
                    const bool readerSilent = buffer.getMagnitude (0, 0, kSoakBlock) == 0.0f;
                    fx->processBlock (buffer, midi);
                    timespec now {};
                    clock_gettime (CLOCK_MONOTONIC, &now);
                    timespec due = next;
                    addNanoseconds (due, period);
                    if (after (now, due))
                        ++late;
                    if (b < leadIn)
                    {
                        switchesAtLeadIn = involuntarySwitches();
                        continue;
                    }
                    readerGaps += readerSilent ? 1 : 0;
                    const float* out = buffer.getReadPointer (0);
                    for (int i = 0; i < kSoakBlock; ++i)
                    {
                        if (out[i] == 0.0f)
                        {
                            if (++zeros == kGapSamples)
                                ++gaps;
                        }
                        else
                            zeros = 0;
                    }
                }
                preempted = involuntarySwitches() - switchesAtLeadIn;
            });
        audio.join();
    }
    state.counters["gaps"] = (double) gaps;
    state.counters["reader_gaps"] = (double) readerGaps;
    state.counters["late_blocks"] = (double) late;
    state.counters["blocks"] = (double) blocks;
    state.counters["sched_fifo"] = realTime ? 1.0 : 0.0;
    state.counters["device_preempted"] = (double) preempted;
    const auto rtprioOf = [] (const char* name)
    {
        const auto ids = ProcessThreads::named (name);
        return ids.size() == 1 ? (double) ProcessThreads::schedulingOf (ids[0]).priority : -1.0;
    };
    state.counters["worker_rtprio"] = rtprioOf ("Quillane");
    state.counters["reader_rtprio"] = rtprioOf ("theThread");
    fx->releaseResources();
    reader.reset();
    file.deleteFile();
}

const bool registered = []
{
    const char* seconds = std::getenv ("OLV_SOAK_SECONDS");
    if (seconds == nullptr)
        return false;
    benchmark::RegisterBenchmark ("BM_PlayerSoak", BM_PlayerSoak, std::atof (seconds))
        ->Iterations (1)
        ->Unit (benchmark::kSecond)
        ->UseRealTime();
    return true;
}();
} // namespace
} // namespace olv
