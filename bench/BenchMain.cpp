// Benchmark main: one JUCE GUI initialiser for the whole run. The processors
// start timers and look up fonts, which leave objects on JUCE's shutdown list;
// the initialiser must outlive every benchmark and shut JUCE down before the
// program's static objects go, so it lives here rather than in a function-local
// static that would be destroyed after that list.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include "tests/support/X11Atoms.h"

int main (int argc, char** argv)
{
    using namespace olv;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    {
        // The editor benchmarks open windows, on a bare X server too.
        makeWindowManagerAtoms();
        const juce::ScopedJuceInitialiser_GUI juceInit;
        logXErrorsAndCarryOn();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
