// What a shown window costs while nothing happens: the process's CPU time over
// a stretch of message loop, as a percentage of one core ("cpu_percent"), and
// how often the process's threads gave up the processor ("wakeups_per_s").
// A bare JUCE window is the floor the toolkit sets (its windows tick at the
// display's refresh rate); the Quillane editor, its effect stopped and fed no
// audio, is what the editor adds to it; the stopped player is the whole
// application as a user leaves it: a file loaded and stopped, its window shown,
// a device running (a JACK server of the benchmark's own, dummy back end).
// Aim: the stopped player within 1.5 times the bare window, read side by side
// in one run. bench/player-idle-cpu.sh measures the built application the same
// way, thread by thread. Needs a display (xvfb-run); skipped without one.
// Run with --benchmark_filter=Idle and read the figures against the load.

#include "framework/MyEffect.h"
#include "quillane/app/StandaloneFilterWindow.h"
#include "quillane/app/StoredSettings.h"
#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tests/quillane/app/DummyJackServer.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/quillane/app/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <sys/resource.h>

namespace juce
{
// JUCE's Linux message queue, one message at a time.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace olv
{
namespace
{
// Past an editor's tooltips, which poll the pointer for the tip's delay (5 s)
// and EditorTooltips::kKeptMs after the last pointer event (the window may come
// up under the pointer).
constexpr int kSettleMs = 11000;
constexpr int kMeasureMs = 10000;

struct Usage
{
    double cpuSeconds = 0.0;
    long switches = 0;
};

// The whole process's, or the calling thread's alone (the message thread's).
Usage usageOf (int who)
{
    rusage usage {};
    getrusage (who, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return { seconds (usage.ru_utime) + seconds (usage.ru_stime), usage.ru_nvcsw };
}

// The message loop as an application runs it: blocked until a message comes
// (JUCE's runDispatchLoopUntil polls every millisecond, which would be measured).
void pumpMessages (int milliseconds)
{
    struct Deadline : juce::Timer
    {
        bool passed = false;
        void timerCallback() override
        {
            passed = true;
            stopTimer();
        }
    } deadline;
    deadline.startTimer (milliseconds);
    while (! deadline.passed)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Shows the component in a window of its own, lets it settle, then measures.
void measureIdle (benchmark::State& state, juce::Component& content)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }
    // A window of its own (the player's) is shown as it is.
    const bool ownWindow = content.isOnDesktop();
    if (! ownWindow)
        content.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    content.setVisible (true);
    pumpMessages (kSettleMs);
    double percent = 0.0, wakeups = 0.0, messageThread = 0.0;
    for (auto _ : state)
    {
        const auto before = usageOf (RUSAGE_SELF);
        const auto threadBefore = usageOf (RUSAGE_THREAD);
        pumpMessages (kMeasureMs);
        const auto after = usageOf (RUSAGE_SELF);
        const auto threadAfter = usageOf (RUSAGE_THREAD);
        percent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / (kMeasureMs / 1000.0);
        wakeups = (double) (after.switches - before.switches) / (kMeasureMs / 1000.0);
        messageThread = 100.0 * (threadAfter.cpuSeconds - threadBefore.cpuSeconds) / (kMeasureMs / 1000.0);
    }
    if (! ownWindow)
        content.removeFromDesktop();
    state.counters["cpu_percent"] = percent;
    state.counters["wakeups_per_s"] = wakeups;
    // Of which the message thread's (painting, timers): the rest is JUCE's
    // timer thread, and the player's audio device and helper threads.
    state.counters["message_thread_percent"] = messageThread;
}

void BM_IdleBareWindow (benchmark::State& state)
{
    juce::Component window;
    window.setSize (793, 613);
    measureIdle (state, window);
}

void BM_IdleQuillaneEditor (benchmark::State& state)
{
    auto effect = std::make_unique<QuillaneStereo>();
    effect->setEditorFactory (&QuillaneEditor::create);
    effect->prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect->createEditorIfNeeded());
    measureIdle (state, *editor);
    editor.reset();
    effect->releaseResources();
}

void BM_IdleStoppedPlayer (benchmark::State& state)
{
    if (const char* why = DummyJackServer::whyNot())
    {
        state.SkipWithError (why);
        return;
    }
    const TemporaryHome home;
    DummyJackServer server;
    if (! server.start())
    {
        state.SkipWithError ("the JACK server did not start");
        return;
    }
    // 8 s of two tones, the length of the demo a first start opens.
    const auto tones = SoundFiles::write (SoundFiles::Format::wav, home.path(), "tones", 2, 44100.0, 8 * 44100,
                                          [] (int c, int64_t i) {
                                              return 0.2f *
                                                  (float) std::sin (juce::MathConstants<double>::twoPi *
                                                                    (220.0 * (c + 1)) * (double) i / 44100.0);
                                          });
    {
        const auto file = StoredSettings::settingsFile (StandaloneFilterWindow::appName);
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile seeded (file, {});
        seeded.setValue (
            "audioSetup",
            R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)");
        seeded.setValue ("CurrentFiles", tones.getFullPathName());
        seeded.setValue ("BeginLoop", 0.0);
        seeded.setValue ("EndLoop", 8.0);
        seeded.save();
    }
    StoredSettings::getInstance()->init (StandaloneFilterWindow::appName);
    {
        StandaloneFilterWindow player ({}, juce::Colours::lightgrey);
        measureIdle (state, player);
    }
    StoredSettings::deleteInstance();
}

BENCHMARK (BM_IdleBareWindow)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleQuillaneEditor)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleStoppedPlayer)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
