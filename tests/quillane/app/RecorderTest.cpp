// The recorder: takes fed as the audio thread feeds them, read back from disk.
#include "quillane/app/MyAudioWriter.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr double kTakeRate = 44100.0;
constexpr int kBlock = 500;

// Channel c of frame i: distinct per channel and frame, exact in 16 bits.
float sampleAt (int c, int64_t i)
{
    return (float) ((i * 37 + c * 1000) % 16384 - 8192) / 32768.0f;
}

// Feeds frames [first, first + frames) as the audio thread would, moving the ring on as the timer would.
void feed (MyAudioWriter& w, int channels, int64_t first, int frames)
{
    juce::AudioBuffer<float> block (channels, kBlock);
    for (int done = 0; done < frames; done += kBlock)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < kBlock; ++i)
                block.setSample (c, i, sampleAt (c, first + done + i));
        w.put (block.getArrayOfReadPointers(), channels, juce::jmin (kBlock, frames - done));
        w.writePending();
    }
}

struct Contents
{
    int64_t frames = -1;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    juce::AudioBuffer<float> audio;
};

Contents readBack (const juce::File& file)
{
    Contents c;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> r (wav.createReaderFor (new juce::FileInputStream (file), true));
    if (r == nullptr)
        return c;
    c.frames = r->lengthInSamples;
    c.channels = (int) r->numChannels;
    c.bits = (int) r->bitsPerSample;
    c.isFloat = r->usesFloatingPointData;
    c.audio.setSize (c.channels, (int) c.frames);
    r->read (&c.audio, 0, (int) c.frames, 0, true, true);
    return c;
}

// Frames of the file match the fed frames [first, first + count) from frame at.
void expectFrames (const Contents& c, int64_t at, int64_t first, int count, float tolerance)
{
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < count; ++i)
            ASSERT_NEAR (c.audio.getSample (ch, (int) (at + i)), sampleAt (ch, first + i), tolerance)
                << "channel " << ch << " frame " << i;
}
} // namespace

class Recorder : public testing::Test
{
protected:
    juce::File recordFile() const { return scratch.file ("rec.wav"); }
    std::unique_ptr<MyAudioWriter> makeWriter (int mode, int channels = 2)
    {
        auto w = std::make_unique<MyAudioWriter> (recordFile(), kTakeRate, channels);
        w->setRecordMode (mode);
        return w;
    }
    void take (MyAudioWriter& w, int64_t first, int frames)
    {
        ASSERT_TRUE (w.startRecord());
        ASSERT_TRUE (w.isRecording());
        feed (w, w.getNumChannels(), first, frames);
        w.stopRecord();
        ASSERT_FALSE (w.isRecording());
    }

    ScriptedDialogs dialogs;
    ScratchFolder scratch { "ql-recorder" };
};

TEST_F (Recorder, EachBitsOptionReadsBackAsWritten)
{
    struct Case
    {
        int option, bits;
        bool isFloat;
        float tolerance;
    };
    for (const auto c :
         { Case { 0, 16, false, 1.0f / 32768 }, Case { 1, 24, false, 1.0f / 8388608 }, Case { 2, 32, true, 0.0f } })
    {
        auto w = makeWriter (MyAudioWriter::overwrite);
        w->setRecordBits (c.option);
        take (*w, 0, 10000);
        EXPECT_EQ (w->getSamplesWritten(), 10000);
        const auto got = readBack (recordFile());
        EXPECT_EQ (got.frames, 10000) << c.option;
        EXPECT_EQ (got.bits, c.bits) << c.option;
        EXPECT_EQ (got.isFloat, c.isFloat) << c.option;
        expectFrames (got, 0, 0, 10000, c.tolerance);
    }
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 0);
}

TEST_F (Recorder, OverwriteKeepsOnlyTheLastTake)
{
    auto w = makeWriter (MyAudioWriter::overwrite);
    take (*w, 0, 10000);
    take (*w, 50000, 5000);
    const auto got = readBack (recordFile());
    EXPECT_EQ (got.frames, 5000);
    expectFrames (got, 0, 50000, 5000, 1.0f / 32768);
}

TEST_F (Recorder, AppendPutsTakesInOneFileWholeAfterEachStop)
{
    auto w = makeWriter (MyAudioWriter::append);
    take (*w, 0, 10000);
    // The writer stays open, and the file on disk is complete.
    auto got = readBack (recordFile());
    EXPECT_EQ (got.frames, 10000);
    expectFrames (got, 0, 0, 10000, 1.0f / 32768);

    take (*w, 50000, 5000);
    got = readBack (recordFile());
    EXPECT_EQ (got.frames, 15000);
    expectFrames (got, 0, 0, 10000, 1.0f / 32768);
    expectFrames (got, 10000, 50000, 5000, 1.0f / 32768);
    EXPECT_EQ (w->getRecordFile(), recordFile());
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 0);
}

TEST_F (Recorder, RenameGoesToTheFirstFreeSibling)
{
    auto w = makeWriter (MyAudioWriter::rename);
    take (*w, 0, 3000);
    EXPECT_EQ (w->getRecordFile(), recordFile());
    take (*w, 0, 2000);
    EXPECT_EQ (w->getRecordFile(), scratch.file ("rec(2).wav"));
    take (*w, 0, 1000);
    EXPECT_EQ (w->getRecordFile(), scratch.file ("rec(3).wav"));
    EXPECT_EQ (readBack (recordFile()).frames, 3000);
    EXPECT_EQ (readBack (scratch.file ("rec(2).wav")).frames, 2000);
    EXPECT_EQ (readBack (scratch.file ("rec(3).wav")).frames, 1000);
}

TEST_F (Recorder, AppendOntoAnEarlierRunsFileGoesToTheSiblingAndSaysSo)
{
    {
        auto earlier = makeWriter (MyAudioWriter::overwrite);
        take (*earlier, 0, 4000);
    }
    juce::MemoryBlock before;
    ASSERT_TRUE (recordFile().loadFileAsData (before));

    auto w = makeWriter (MyAudioWriter::append);
    take (*w, 0, 2500);
    const auto sibling = scratch.file ("rec(2).wav");
    EXPECT_EQ (w->getRecordFile(), sibling);
    juce::MemoryBlock after;
    ASSERT_TRUE (recordFile().loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (readBack (sibling).frames, 2500);
    ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 1);
    EXPECT_TRUE (dialogs.last (ScriptedDialogs::Kind::Alert)->message.contains (sibling.getFullPathName()));

    // Later takes of this run append to the sibling.
    take (*w, 0, 500);
    EXPECT_EQ (readBack (sibling).frames, 3000);
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 1);
}

TEST_F (Recorder, SplitFilesCarryTheirSuffixes)
{
    struct Case
    {
        int n;
        std::vector<const char*> suffixes; // empty: "1" to "n"
    };
    const std::vector<Case> cases {
        { 2, { "L", "R" } },
        { 3, {} },
        { 4, { "L", "R", "Ls", "Rs" } },
        { 5, { "L", "R", "Ls", "Rs", "C" } },
        { 6, { "L", "R", "C", "LFE", "Ls", "Rs" } },
        { 8, {} },
        { 33, {} },
    };
    for (const auto& c : cases)
    {
        ScratchFolder folder ("ql-split");
        MyAudioWriter w (folder.file ("take.wav"), kTakeRate, c.n);
        w.setRecordMode (MyAudioWriter::overwrite);
        w.setSplitFiles (true);
        w.setRecordBits (2);
        ASSERT_TRUE (w.startRecord());
        feed (w, c.n, 0, 3000);
        w.stopRecord();

        for (int i = 0; i < c.n; ++i)
        {
            const juce::String suffix =
                c.suffixes.empty() ? juce::String (i + 1) : juce::String (c.suffixes[(size_t) i]);
            EXPECT_EQ (MyAudioWriter::channelSuffix (c.n, i), suffix) << c.n;
            const auto mono = folder.file (("take." + suffix + ".wav").toRawUTF8());
            const auto got = readBack (mono);
            ASSERT_EQ (got.channels, 1) << c.n << " " << suffix;
            ASSERT_EQ (got.frames, 3000) << c.n << " " << suffix;
            for (int f = 0; f < 3000; f += 97)
                ASSERT_EQ (got.audio.getSample (0, f), sampleAt (i, f)) << c.n << " " << suffix;
        }
        // Nothing beyond the channels, and the take itself stays.
        EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles), c.n + 1) << c.n;
        EXPECT_EQ (readBack (folder.file ("take.wav")).channels, c.n);
    }
}

TEST_F (Recorder, AFolderThatCannotBeWrittenGivesTheAlertAndNoRecording)
{
    // A folder below a plain file can be neither made nor written, whoever runs the test.
    const auto blocker = scratch.file ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    MyAudioWriter w (blocker.getChildFile ("rec.wav"), kTakeRate, 2);
    for (int mode : { MyAudioWriter::overwrite, MyAudioWriter::append, MyAudioWriter::rename })
    {
        w.setRecordMode (mode);
        EXPECT_FALSE (w.startRecord()) << mode;
        EXPECT_FALSE (w.isRecording()) << mode;
        EXPECT_FALSE (w.isArmed()) << mode;
    }
    ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 3);
    const auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    EXPECT_TRUE (alert->title.contains ("rec.wav"));
    EXPECT_TRUE (alert->message.contains (blocker.getChildFile ("rec.wav").getFullPathName()));
}

TEST_F (Recorder, ABlockThatDoesNotFitIsDroppedWhole)
{
    auto w = makeWriter (MyAudioWriter::overwrite);
    ASSERT_TRUE (w->startRecord());
    // Three seconds with no timer running: the ring takes a little over one.
    juce::AudioBuffer<float> block (2, kBlock);
    block.clear();
    for (int k = 0; k < 3 * (int) kTakeRate / kBlock; ++k)
        w->put (block.getArrayOfReadPointers(), 2, kBlock);
    w->stopRecord();
    const auto written = w->getSamplesWritten();
    EXPECT_GE (written, (int64_t) kTakeRate);
    EXPECT_LT (written, 2 * (int64_t) kTakeRate);
    EXPECT_EQ (written % kBlock, 0);
    EXPECT_EQ (readBack (recordFile()).frames, written);
}

// A take still running when the recorder goes (the application quits) keeps
// what the ring held, and its split files are made.
TEST_F (Recorder, ATakeRunningWhenTheRecorderGoesIsWrittenWholeAndSplit)
{
    for (const bool split : { false, true })
    {
        ScratchFolder folder ("ql-quit");
        const auto file = folder.file ("take.wav");
        {
            MyAudioWriter w (file, kTakeRate, 2);
            w.setRecordMode (MyAudioWriter::overwrite);
            w.setSplitFiles (split);
            ASSERT_TRUE (w.startRecord());
            feed (w, 2, 0, 2000); // written by the timer
            juce::AudioBuffer<float> tail (2, 1000);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 1000; ++i)
                    tail.setSample (c, i, sampleAt (c, 2000 + i));
            w.put (tail.getArrayOfReadPointers(), 2, 1000); // still in the ring
        }
        const auto got = readBack (file);
        ASSERT_EQ (got.frames, 3000) << split;
        expectFrames (got, 0, 0, 3000, 1e-4f);
        for (const char* suffix : { "L", "R" })
        {
            const auto mono = folder.file ((juce::String ("take.") + suffix + ".wav").toRawUTF8());
            EXPECT_EQ (mono.existsAsFile(), split) << suffix;
            if (split)
            {
                EXPECT_EQ (readBack (mono).frames, 3000) << suffix;
            }
        }
    }
}

//==============================================================================
// The streamer makes the recorder at the first device start and feeds it what the device plays.
TEST (RecorderInStreamer, CreatedAtTheFirstDeviceStartAndFedWithThePlayedBlocks)
{
    TemporaryHome home;
    ScriptedDialogs dialogs;
    ScratchFolder scratch ("ql-recorder");
    SpyEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    EXPECT_EQ (streamer.getRecorder(), nullptr);
    EXPECT_EQ (streamer.getRecordTime(), "");
    streamer.setRecordMode (MyAudioWriter::overwrite);
    streamer.setRecordBits (2);

    TestDevice device (48000.0, 480, 2, 2);
    streamer.audioDeviceAboutToStart (&device);
    auto* recorder = streamer.getRecorder();
    ASSERT_NE (recorder, nullptr);
    const auto expected =
        juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Olv Quillane record.wav");
    EXPECT_TRUE (expected.isAChildOf (home.path()));
    EXPECT_EQ (recorder->getRecordFile(), expected);
    EXPECT_EQ (recorder->getSampleRate(), 48000.0);
    EXPECT_EQ (recorder->getNumChannels(), 2);
    EXPECT_EQ (recorder->getRecordMode(), MyAudioWriter::overwrite);
    EXPECT_EQ (recorder->getRecordBits(), 2);

    streamer.initAudioReader (
        SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "dc", 2, 48000.0, 96000, SoundFiles::dc (0.5f)));
    streamer.getReader()->setOffline (true);
    streamer.setReady (true);
    streamer.startPlay();
    streamer.record (true);
    ASSERT_TRUE (streamer.isRecording());
    EXPECT_TRUE (expected.existsAsFile()); // the music folder was made

    DeviceBuffers buffers (2, 2, 480);
    const auto run = [&] (int blocks)
    {
        for (int k = 0; k < blocks; ++k)
            streamer.audioDeviceIOCallbackWithContext (buffers.inputs.data(), 2, buffers.outputs.data(), 2, 480, {});
    };
    run (50);
    streamer.setDialogOpen (true); // silent blocks count as played time
    run (50);
    streamer.setDialogOpen (false);

    // A restart ends the take before the new rate.
    TestDevice faster (96000.0, 480, 2, 2);
    streamer.audioDeviceStopped();
    streamer.audioDeviceAboutToStart (&faster);
    EXPECT_FALSE (streamer.isRecording());
    EXPECT_EQ (recorder, streamer.getRecorder());
    EXPECT_EQ (recorder->getSampleRate(), 96000.0);

    const auto got = readBack (expected);
    EXPECT_EQ (got.frames, 100 * 480);
    EXPECT_EQ (got.bits, 32);
    EXPECT_NEAR (got.audio.getSample (0, 40 * 480), 0.5f, 1e-3);
    EXPECT_EQ (got.audio.getSample (0, 60 * 480), 0.0f);
    // 48000 frames at the take's rate, whatever the device runs at now.
    EXPECT_EQ (streamer.getRecordTime(), "  0: 1:  0");
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), 0);
}

// A take lasts while the file plays. Each way playing stops ends it, at the
// device block where the window's next refresh finds the player stopped.
TEST (RecorderInStreamer, ATakeEndsWhenPlayingStopsWhateverStoppedIt)
{
    constexpr int block = 480;
    struct Case
    {
        const char* what;
        std::function<void (AudioFilterStreamer&)> stop; // after 10 blocks; none: the file runs out
        int64_t blocksRecorded;
    };
    const Case cases[] = {
        { "a plain pause", [] (AudioFilterStreamer& s) { s.pausePlay(); }, 11 },
        { "the file cleared", [] (AudioFilterStreamer& s) { s.clearCurrentFile(); }, 11 },
        // 20 blocks of file, the end marker's block and the faded-out one.
        { "the end of the file", nullptr, 22 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        ScriptedDialogs dialogs;
        ScratchFolder scratch ("ql-take");
        SpyEffect effect;
        AudioFilterStreamer streamer (&effect, nullptr);
        streamer.setRecordMode (MyAudioWriter::overwrite);
        TestDevice device (48000.0, block, 2, 2);
        streamer.audioDeviceAboutToStart (&device);
        streamer.initAudioReader (SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "dc", 2, 48000.0,
                                                     20 * block, SoundFiles::dc (0.5f)));
        streamer.getReader()->setOffline (true);
        streamer.setReady (true);
        streamer.startPlay();
        streamer.record (true);
        ASSERT_TRUE (streamer.isRecording());

        DeviceBuffers buffers (2, 2, block);
        int64_t recordedBlocks = 0;
        for (int k = 0; k < 40; ++k)
        {
            if (k == 10 && c.stop != nullptr)
                c.stop (streamer);
            if (streamer.isRecording())
                ++recordedBlocks;
            streamer.audioDeviceIOCallbackWithContext (buffers.inputs.data(), 2, buffers.outputs.data(), 2, block, {});
            streamer.endTakeIfStopped(); // the window's refresh
        }
        EXPECT_FALSE (streamer.isRecording());
        EXPECT_EQ (recordedBlocks, c.blocksRecorded);
        const auto* recorder = streamer.getRecorder();
        ASSERT_NE (recorder, nullptr);
        EXPECT_EQ (readBack (recorder->getRecordFile()).frames, c.blocksRecorded * block);
    }
}

//==============================================================================
// A take cut off by SIGKILL: a recording player process, killed mid-take,
// leaves a file that reads back up to its last second.
namespace
{
constexpr const char* kKilledTakeChild = "QUILLANE_KILLED_TAKE_CHILD";
constexpr double kKilledTakeRate = 48000.0;
constexpr int kKilledTakeBlock = 480;

juce::File killedTakeFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Olv Quillane record.wav");
}
} // namespace

// The process the next test kills: the streamer records a steady sound on a
// device whose thread plays blocks at the device's pace, until it is killed.
// The sound outlasts the test; the reader is offline, so no block starves.
TEST (RecorderKilled, ChildRecordsUntilKilled)
{
    if (std::getenv (kKilledTakeChild) == nullptr)
        GTEST_SKIP() << "the process that RecorderKilled.ATakeCutOffBySigkillReadsBackUpToItsLastSecond kills";
    const juce::File home (std::getenv ("HOME"));
    SpyEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    streamer.setRecordMode (MyAudioWriter::overwrite);
    TestDevice device (kKilledTakeRate, kKilledTakeBlock, 2, 2);
    streamer.audioDeviceAboutToStart (&device);
    streamer.initAudioReader (SoundFiles::write (SoundFiles::Format::wav, home, "dc", 2, kKilledTakeRate,
                                                 30 * (int64_t) kKilledTakeRate, SoundFiles::dc (0.5f)));
    streamer.getReader()->setOffline (true);
    streamer.setReady (true);

    std::atomic<bool> running { true };
    std::thread audio (
        [&]
        {
            DeviceBuffers buffers (2, 2, kKilledTakeBlock);
            while (running.load())
            {
                streamer.audioDeviceIOCallbackWithContext (buffers.inputs.data(), 2, buffers.outputs.data(), 2,
                                                           kKilledTakeBlock, {});
                std::this_thread::sleep_for (std::chrono::milliseconds (10)); // one block's time
            }
        });
    streamer.startPlay();
    streamer.record (true);
    EXPECT_TRUE (streamer.isRecording());
    // The recorder's timer moves the take to the file; the parent kills this process meanwhile.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120000);
    running.store (false);
    audio.join();
}

TEST (RecorderKilled, ATakeCutOffBySigkillReadsBackUpToItsLastSecond)
{
    TemporaryHome home; // the child's too: it records into its music folder
    const auto take = killedTakeFile();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    ::setenv (kKilledTakeChild, "1", 1);
    juce::ChildProcess child;
    const bool started = child.start (
        juce::StringArray { self.getFullPathName(), "--gtest_filter=RecorderKilled.ChildRecordsUntilKilled" }, 0);
    ::unsetenv (kKilledTakeChild);
    ASSERT_TRUE (started);

    // 16-bit stereo: 4 bytes a frame. Killed once three seconds are on disk.
    constexpr int64_t bytesPerSecond = (int64_t) kKilledTakeRate * 4;
    const auto waitedFrom = juce::Time::getMillisecondCounterHiRes();
    while (take.getSize() < 3 * bytesPerSecond && child.isRunning() &&
           juce::Time::getMillisecondCounterHiRes() - waitedFrom < 60000.0)
        juce::Thread::sleep (20);
    ASSERT_TRUE (child.isRunning()) << "the recording process ended by itself";
    ASSERT_GE (take.getSize(), 3 * bytesPerSecond) << "no take grew in a minute";
    ASSERT_TRUE (child.kill()); // SIGKILL
    child.waitForProcessToFinish (10000);

    const auto size = take.getSize();
    const auto got = readBack (take);
    EXPECT_EQ (got.channels, 2);
    EXPECT_GE (got.frames * 4, size - bytesPerSecond) << size << " bytes on disk";
    EXPECT_LE (got.frames * 4, size);
    ASSERT_GT (got.frames, 1000);
    // Sound up to the header's end: the file's level, not silence from a stale length.
    EXPECT_NEAR (got.audio.getSample (0, (int) got.frames - 1), 0.5f, 1e-3f);
    EXPECT_NEAR (got.audio.getSample (1, (int) got.frames - 1), 0.5f, 1e-3f);
    // And the player opens it.
    SpyEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    EXPECT_EQ (streamer.validateAudioFile (take), 0);
}
} // namespace olv
