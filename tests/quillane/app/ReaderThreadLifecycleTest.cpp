// The player's reader thread is asked to exit and waited for, never killed,
// while it is inside long reads (many channels, interpolated at double speed)
// on a machine the test keeps busy; so is the thread that draws the player's
// waveform. The reader's thread runs in real time where the system allows it.
#include "framework/ThreadPriority.h"
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/ComponentPlayer.h"
#include "quillane/app/MyAudioReader.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/quillane/app/TemporaryHome.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/ForcedKillLog.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace olv
{
namespace
{
juce::File wideFile (const ScratchFolder& scratch)
{
    return SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "wide", 16, 96000.0, 4 * 96000,
                              [] (int c, int64_t t)
                              { return 0.5f * (float) std::sin (0.01 * (double) (t * (c + 1))); });
}
} // namespace

TEST (ReaderThreadLifecycle, ReaderInsideLongReadsEndsByItself)
{
    ScratchFolder scratch ("ql-reader-stop");
    const auto file = wideFile (scratch);
    ForcedKillLog log;
    const BusyMachine busy;
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        auto reader = MyAudioReader::create (file, true, 1);
        ASSERT_NE (reader, nullptr);
        reader->setPlayMode (MyAudioReader::variableSpeedPlay);
        reader->setVariableSpeed (2.0);
        reader->requestInitBuffer (false, 0);
        juce::Thread::sleep (cycle * 3);
        reader.reset();
    }
    EXPECT_EQ (log.kills(), 0);
}

TEST (ReaderThreadLifecycle, StreamerEndsEachReaderItReplaces)
{
    TemporaryHome home;
    ScratchFolder scratch ("ql-streamer-stop");
    const auto file = wideFile (scratch);
    ForcedKillLog log;
    {
        SpyEffect effect;
        AudioFilterStreamer streamer (&effect, nullptr);
        const BusyMachine busy;
        for (int i = 0; i < 6; ++i)
        {
            streamer.initAudioReader (file);
            ASSERT_NE (streamer.getReader(), nullptr);
            streamer.getReader()->setSrMode (0.5); // interpolated from the first pass
        }
    }
    EXPECT_EQ (log.kills(), 0);
}

TEST (ReaderThreadLifecycle, WaveformThreadEndsByItselfWhileReadingAFile)
{
    ScratchFolder scratch ("ql-thumbnail-stop");
    const auto file = wideFile (scratch);
    ForcedKillLog log;
    TestEffect effect; // the players share the effect's font
    const BusyMachine busy;
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        auto player = std::make_unique<ComponentPlayer> (true);
        player->openFile (file);
        juce::Thread::sleep (cycle * 5);
        player.reset();
    }
    EXPECT_EQ (log.kills(), 0);
}
// The device waits for the reader's ring: its thread asks for real-time
// scheduling as it starts, and has it where the system grants it.
TEST (ReaderThreadLifecycle, ReaderThreadRunsInRealTimeWhereGranted)
{
    bool granted = false;
    std::thread probe ([&] { granted = raiseCurrentThreadPriority (MyAudioReader::kThreadPriority); });
    probe.join();

    ScratchFolder scratch ("ql-reader-priority");
    auto reader = MyAudioReader::create (wideFile (scratch), true, 1);
    ASSERT_NE (reader, nullptr);
    const auto thread = (pthread_t) reader->getThreadId();
    int policy = SCHED_OTHER;
    sched_param param {};
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        ASSERT_EQ (pthread_getschedparam (thread, &policy, &param), 0);
        if (policy == SCHED_FIFO)
            break;
        juce::Thread::sleep (1);
    }
    if (! granted)
    {
        EXPECT_EQ (policy, SCHED_OTHER); // left runnable, at most at a lower nice value
        GTEST_SKIP() << "this system grants no real-time scheduling";
    }
    EXPECT_EQ (policy, SCHED_FIFO);
    EXPECT_EQ (param.sched_priority, MyAudioReader::kThreadPriority);
}
} // namespace olv
