// The spectral worker is asked to exit and waited for, never killed, while it
// works through a backlog of the largest frames on a machine the test keeps busy.
#include "tests/quillane/QuillaneTestRig.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/ForcedKillLog.h"

#include <gtest/gtest.h>

namespace olv
{
using namespace QuillaneTest;

TEST (QuillaneThreadLifecycle, WorkerInsideSlowHopsEndsByItself)
{
    ForcedKillLog log;
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        Rig rig (9, 65536, false); // frames of 2^17 samples
        juce::AudioBuffer<float> buffer (2, 65536);
        juce::MidiBuffer midi;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, testSignal (c, i));

        const BusyMachine busy;
        for (int block = 0; block < 3; ++block)
            rig.fx->processBlock (buffer, midi); // a backlog of hops, and the worker woken
        juce::Thread::sleep (cycle * 5);
        rig.fx.reset();
    }
    EXPECT_EQ (log.kills(), 0);
}
} // namespace olv
