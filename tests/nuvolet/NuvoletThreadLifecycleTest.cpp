// The grain manager's thread is asked to exit and waited for, never killed,
// while it is drawing voices on a machine the test keeps busy.
#include "nuvolet/engine/GrainManager.h"
#include "nuvolet/engine/Nuvolet.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/ForcedKillLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace olv
{
TEST (NuvoletThreadLifecycle, ManagerEndsByItselfWhileDrawingVoices)
{
    ForcedKillLog log;
    const BusyMachine busy;
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        auto manager = std::make_unique<GrainManager> (true);
        manager->setNumGrains (GrainManager::kNumVoices);
        manager->notify(); // straight into a check that starts every voice
        juce::Thread::sleep (cycle % 4);
        manager.reset();
    }
    EXPECT_EQ (log.kills(), 0);
}

TEST (NuvoletThreadLifecycle, ProcessorEndsItsManagerWithAudioRunning)
{
    ForcedKillLog log;
    const BusyMachine busy;
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        auto effect = std::make_unique<Nuvolet> (2, 2);
        effect->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.1f * (float) ((block * 512 + i) % 97));
            effect->processBlock (buffer, midi);
        }
        effect.reset();
    }
    EXPECT_EQ (log.kills(), 0);
}
} // namespace olv
