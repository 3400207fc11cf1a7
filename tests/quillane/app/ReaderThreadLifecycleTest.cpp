// The player's reader thread is asked to exit and waited for, never killed,
// while it is inside long reads (many channels, interpolated at double speed)
// on a machine the test keeps busy; so is the thread that draws the player's
// waveform.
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
} // namespace olv
