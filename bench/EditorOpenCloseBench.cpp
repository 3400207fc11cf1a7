// Each product's editor opened and closed as a host does it: in a window on the
// desktop, the message loop running while it is shown.
// - "first_open_ms": the first editor of the process, made and shown until its
//   first paint is done (run one benchmark per process, with
//   --benchmark_filter, for a true first: fonts, pictures and the OpenGL
//   driver are loaded once per process);
// - "rss_growth_MB": the resident memory added by 200 more open-and-close
//   cycles, after one cycle that makes what is made once per process;
// - "heap_growth_MB": the part of it malloc holds (objects kept), where the
//   rest is memory of the system's libraries (the GL driver's buffers).
// The hosted variant loads the built VST3 bundle through JUCE's hosting: the
// plug-in's own JUCE and its message thread, as in a host. "opengl" tells
// whether the kit attached OpenGL contexts; the label names the renderer that
// decided it. Needs a display.

#include "framework/MyEffect.h"
#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/engine/Nuvolet.h"
#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tambrel/Tambrel.h"
#include "tambrel/editor/TambrelEditor.h"
#include "widgets/GLRendererQuery.h"
#include "widgets/KitOpenGL.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace olv
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kCycles = 200;
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kShownMs = 30;

double residentMB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double heapMB()
{
    return (double) mallinfo2().uordblks / (1024.0 * 1024.0);
}

void pumpMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// Made, shown in a window of its own, painted, closed.
void openAndClose (juce::AudioProcessor& effect, int shownMs)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    if (editor == nullptr)
        return;
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessages (shownMs);
    editor->removeFromDesktop();
    editor.reset();
}

void prepare (juce::AudioProcessor& effect, int inputs, int outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    effect.setBusesLayout (layout);
    effect.prepareToPlay (kRate, kBlock);
}

bool hasDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        return true;
    state.SkipWithError ("no display: run under xvfb-run");
    return false;
}

void cycleEditors (benchmark::State& state, const std::function<std::unique_ptr<juce::AudioProcessor>()>& make)
{
    if (! hasDisplay (state))
        return;
    double firstOpenMs = 0.0, growthMB = 0.0, heapGrowthMB = 0.0, startMB = 0.0;
    for (auto _ : state)
    {
        auto effect = make();
        if (effect == nullptr)
        {
            state.SkipWithError ("no effect: build the plug-in");
            return;
        }
        // Made, shown and painted once: until the window's first paint is done.
        const auto start = Clock::now();
        {
            std::unique_ptr<juce::AudioProcessorEditor> first (effect->createEditorIfNeeded());
            first->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            first->setVisible (true);
            if (auto* peer = first->getPeer())
                peer->performAnyPendingRepaintsNow();
            firstOpenMs = millisecondsSince (start);
            pumpMessages (kShownMs);
            first->removeFromDesktop();
        }

        // What is made once per process is made by now.
        openAndClose (*effect, kShownMs);
        pumpMessages (100);
        startMB = residentMB();
        const double heapBefore = heapMB();
        for (int i = 0; i < kCycles; ++i)
            openAndClose (*effect, kShownMs);
        pumpMessages (100);
        growthMB = residentMB() - startMB;
        heapGrowthMB = heapMB() - heapBefore;
        effect->releaseResources();
    }
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["rss_start_MB"] = startMB;
    state.counters["rss_growth_MB"] = growthMB;
    state.counters["heap_growth_MB"] = heapGrowthMB;
    state.counters["opengl"] = KitOpenGL::isAttachmentEnabled() ? 1.0 : 0.0;
    state.SetLabel (GLRendererQuery::current().description.toStdString());
}

template <typename Product>
std::unique_ptr<juce::AudioProcessor> makeProduct (MyEffect::EditorFactory factory, int inputs, int outputs)
{
    auto effect = std::make_unique<Product>();
    effect->setEditorFactory (factory);
    prepare (*effect, inputs, outputs);
    return effect;
}

struct StereoNuvolet : Nuvolet
{
    StereoNuvolet()
        : Nuvolet (2, 2)
    {
    }
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~StereoNuvolet() override { stopFrameworkServices(); }
};

// Argument 1: contexts attached whatever the renderer, as the kit did before it
// asked the renderer (the figures to compare with on a software rasteriser).
void withAttachment (benchmark::State& state)
{
    if (state.range (0) == 1)
        KitOpenGL::setAttachmentEnabled (true);
    else
        KitOpenGL::useRendererDecision();
}

void BM_EditorOpenCloseNuvolet (benchmark::State& state)
{
    withAttachment (state);
    cycleEditors (state, [] { return makeProduct<StereoNuvolet> (&NuvoletEditor::create, 2, 2); });
}

void BM_EditorOpenCloseTambrel (benchmark::State& state)
{
    withAttachment (state);
    cycleEditors (state, [] { return makeProduct<Tambrel> (&TambrelEditor::create, 1, 2); });
}

void BM_EditorOpenCloseQuillane (benchmark::State& state)
{
    withAttachment (state);
    cycleEditors (state, [] { return makeProduct<QuillaneStereo> (&QuillaneEditor::create, 2, 2); });
}

void BM_EditorOpenCloseHostedNuvolet (benchmark::State& state)
{
    cycleEditors (state,
                  []() -> std::unique_ptr<juce::AudioProcessor>
                  {
                      juce::VST3PluginFormat format;
                      juce::OwnedArray<juce::PluginDescription> types;
                      format.findAllTypesForFile (types, OLV_NUVOLET_VST3);
                      if (types.size() != 1)
                          return {};
                      juce::String error;
                      auto instance = format.createInstanceFromDescription (*types[0], kRate, kBlock, error);
                      if (instance != nullptr)
                          prepare (*instance, 2, 2);
                      return instance;
                  });
}

// What the first font list of the process costs: JUCE opens every installed
// font file to list the families. Meaningful first in its process.
void BM_FirstTypefaceList (benchmark::State& state)
{
    double ms = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize (juce::Font::findAllTypefaceNames().size());
        ms = millisecondsSince (start);
    }
    state.counters["first_list_ms"] = ms;
}

BENCHMARK (BM_FirstTypefaceList)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenCloseNuvolet)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenCloseTambrel)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenCloseQuillane)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorOpenCloseHostedNuvolet)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
