// The longest processBlock while a product's editor is made, shown and
// destroyed over and over on the message thread (the benchmark's own thread),
// as a host does when a user opens and closes it. An audio thread runs
// 512-sample blocks at the pace of 48 kHz (a 10.7 ms period), each after the
// host's automation of that block (see automate()).
// - "longest_ms": the longest block during the editor cycles, and
//   "quiet_longest_ms" over as long again with no editor: the machine's noise.
// - "waited": how many blocks during the cycles gave up the processor
//   themselves (a lock, a sleep); "quiet_waited" likewise. No block may wait
//   for the message thread, so "waited" must stay 0. A block that is only
//   preempted by other threads on its core is long but waits for nothing.
// - "cycle_ms": one open-show-close cycle.
// Pinned to one core (taskset -c N) the audio thread shares it with the
// editor's work and the software OpenGL threads. Needs a display (xvfb-run);
// skipped without one.

#include "framework/MyEffect.h"
#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/engine/Nuvolet.h"
#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tambrel/Tambrel.h"
#include "tambrel/editor/TambrelEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include <sys/resource.h>

namespace olv
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr auto kPeriod = std::chrono::nanoseconds ((int64_t) (1.0e9 * kBlock / kRate));
// Long enough for the first paints, the OpenGL context and a few 50 ms editor ticks.
constexpr int kShownMs = 150;

double Milliseconds (Clock::duration d)
{
    return std::chrono::duration<double, std::milli> (d).count();
}

long VoluntarySwitches()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Runs processBlock at the pace of real time and keeps the longest block.
class PacedAudioThread
{
public:
    PacedAudioThread (juce::AudioProcessor& processor, int channels)
        : effect (processor)
        , buffer (channels, kBlock)
        , worker ([this] { run(); })
    {
    }

    ~PacedAudioThread()
    {
        stopping.store (true);
        worker.join();
    }

    // The longest block since the last call, in ms.
    double takeLongest() { return (double) longestNs.exchange (0) * 1.0e-6; }
    // How many blocks since the last call gave up the processor themselves: they
    // waited (a lock, a sleep, a page from disk), where a block that is only
    // preempted by other threads on its core counts none.
    int64_t takeWaits() { return waits.exchange (0); }

private:
    void run()
    {
        auto next = Clock::now();
        int64_t sample = 0;
        int64_t block = 0;
        while (! stopping.load())
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int t = 0; t < kBlock; ++t)
                    buffer.setSample (c, t, 0.3f * std::sin (0.01f * (float) (sample + t) * (float) (1 + c)));
            sample += kBlock;

            const long switchesBefore = VoluntarySwitches();
            const auto start = Clock::now();
            automate (block++);
            effect.processBlock (buffer, midi);
            const auto took = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
            if (VoluntarySwitches() != switchesBefore)
                waits.fetch_add (1);
            int64_t seen = longestNs.load();
            while (took > seen && ! longestNs.compare_exchange_weak (seen, took))
            {
            }

            // A late block is not made up: the next one starts a period after now.
            next = std::max (next + kPeriod, Clock::now());
            std::this_thread::sleep_until (next);
        }
    }

    // What a host's automation does on its audio thread ahead of each block, as
    // JUCE's wrappers pass it on: two continuous parameters move every block,
    // and the preset changes now and then.
    void automate (int64_t block)
    {
        const auto& parameters = effect.getParameters();
        if (parameters.size() < 6)
            return;
        const float phase = (float) block * 0.05f;
        setParameter (*parameters[4], 0.5f + 0.2f * std::sin (phase));
        setParameter (*parameters[5], 0.5f + 0.2f * std::cos (phase));
        if (block % 64 == 0)
            setParameter (*parameters[0], (float) ((block / 64) % 4) / 15.0f);
    }

    static void setParameter (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);
    }

    juce::AudioProcessor& effect;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::atomic<bool> stopping { false };
    std::atomic<int64_t> longestNs { 0 };
    std::atomic<int64_t> waits { 0 };
    std::thread worker;
};

// The message loop runs while the editor is shown, as in a host.
void PumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool HasDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        return true;
    state.SkipWithError ("no display: run under xvfb-run");
    return false;
}

void EditorCycles (benchmark::State& state, juce::AudioProcessor& effect, int channels)
{
    effect.prepareToPlay (kRate, kBlock);
    PacedAudioThread audio (effect, channels);
    PumpMessages (500);
    audio.takeLongest(); // the first blocks fill the product's buffers
    audio.takeWaits();

    Clock::duration cycling {};
    int64_t cycles = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        PumpMessages (kShownMs);
        editor.reset();
        PumpMessages (20);
        cycling += Clock::now() - start;
        ++cycles;
    }
    const double longest = audio.takeLongest();
    const auto waited = audio.takeWaits();

    // As long again with no editor, for the machine's own noise.
    PumpMessages ((int) std::min<double> (Milliseconds (cycling), 20000.0));
    const double quietLongest = audio.takeLongest();
    const auto quietWaited = audio.takeWaits();

    state.counters["longest_ms"] = longest;
    state.counters["quiet_longest_ms"] = quietLongest;
    state.counters["waited"] = (double) waited;
    state.counters["quiet_waited"] = (double) quietWaited;
    state.counters["period_ms"] = Milliseconds (kPeriod);
    state.counters["cycle_ms"] = cycles > 0 ? Milliseconds (cycling) / (double) cycles : 0.0;
}

template <typename Product>
void ProductEditorCycles (benchmark::State& state, MyEffect::EditorFactory factory)
{
    if (! HasDisplay (state))
        return;
    auto effect = std::make_unique<Product>();
    effect->setEditorFactory (factory);
    EditorCycles (state, *effect, 2);
    effect->releaseResources();
}

// Nuvolet's processor with its grain thread, as the plug-in makes it.
struct StereoNuvolet : Nuvolet
{
    StereoNuvolet()
        : Nuvolet (2, 2)
    {
    }
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~StereoNuvolet() override { stopFrameworkServices(); }
};

void BM_NuvoletEditorCycles (benchmark::State& state)
{
    ProductEditorCycles<StereoNuvolet> (state, &NuvoletEditor::create);
}

void BM_TambrelEditorCycles (benchmark::State& state)
{
    ProductEditorCycles<Tambrel> (state, &TambrelEditor::create);
}

void BM_QuillaneEditorCycles (benchmark::State& state)
{
    ProductEditorCycles<QuillaneStereo> (state, &QuillaneEditor::create);
}

// The built VST3 bundle through JUCE's hosting, as the JUCE host runs it: the
// plug-in's own copy of JUCE, its message thread and the wrapper's locks.
void BM_HostedNuvoletEditorCycles (benchmark::State& state)
{
    if (! HasDisplay (state))
        return;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, OLV_NUVOLET_VST3);
    if (types.size() != 1)
    {
        state.SkipWithError ("no Nuvolet bundle: build Nuvolet_VST3");
        return;
    }
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], kRate, kBlock, error);
    if (instance == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    instance->setBusesLayout (stereo);
    EditorCycles (state, *instance, 2);
    instance->releaseResources();
}

BENCHMARK (BM_NuvoletEditorCycles)->Iterations (30)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TambrelEditorCycles)->Iterations (30)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_QuillaneEditorCycles)->Iterations (30)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_HostedNuvoletEditorCycles)->Iterations (30)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
