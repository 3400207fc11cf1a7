// The streamer's callback allocates nothing, survives files opened while it runs
// on another thread, and its transport calls never hang on a missing audio thread.
#include "quillane/app/CreatePluginFilter.h"
#include "quillane/app/MyAudioWriter.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace olv
{
namespace
{
// Shared by the device and every buffer set, so the frame count handed to the callback matches
// what the buffers were made for. At 44.1 kHz one block is about 11.6 ms of sound.
constexpr int kBlock = 512;

// Polls about once a millisecond and returns false on timeout instead of failing, so the caller
// chooses between EXPECT and ASSERT. The condition is tested before the clock: one that already
// holds costs no sleep, and it gets another try after the last sleep.
bool waitUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > timeoutMs)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

// Wall-clock time, so it includes any time the thread spends descheduled; limits compared with it
// need slack for a loaded machine.
double millisecondsOf (const std::function<void()>& call)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    call();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

// Plays the device's part on the calling thread: when it returns, all the blocks have been
// processed. Blocks follow each other without pacing, much faster than real time, and reuse the
// same buffers.
void runCallback (AudioFilterStreamer& streamer, DeviceBuffers& b, int blocks = 1)
{
    for (int k = 0; k < blocks; ++k)
        streamer.audioDeviceIOCallbackWithContext (b.inputs.data(), (int) b.inputs.size(), b.outputs.data(),
                                                   (int) b.outputs.size(), kBlock, {});
}
} // namespace

//==============================================================================
struct AllocationCase
{
    const char* name;
    int outputs;
    bool midi;
    bool recording;
    bool quillane; // the product's own effect, else the pass-through stand-in
};

class StreamerAllocations : public testing::TestWithParam<AllocationCase>
{
};

TEST_P (StreamerAllocations, CallbackAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under a sanitizer";
    const auto& c = GetParam();
    TemporaryHome home;
    ScratchFolder scratch ("ql-alloc");
    // Owns either effect. The streamer below gets only a raw pointer to it, and the inner scope
    // destroys the streamer before this goes.
    std::unique_ptr<juce::AudioProcessor> processor (c.quillane ? createPluginFilter() : new SpyEffect());
    auto* effect = dynamic_cast<MyEffect*> (processor.get());
    ASSERT_NE (effect, nullptr);

    TestDevice device (44100.0, kBlock, 2, c.outputs);
    DeviceBuffers buffers (2, c.outputs, kBlock);
    {
        AudioFilterStreamer streamer (effect, nullptr);
        streamer.audioDeviceAboutToStart (&device);
        // Ten seconds of sound, while the 101 blocks run below ask for 51,712 frames, about 1.2 s.
        // Playback at normal speed therefore cannot reach the end before isPlaying() is checked.
        streamer.initAudioReader (SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "dc", 2, 44100.0, 441000,
                                                     SoundFiles::dc (0.5f)));
        ASSERT_NE (streamer.getReader(), nullptr);
        // No callback has run yet, so the ring has to fill on its own first; otherwise the blocks,
        // run without pacing, could find too little sound in it.
        ASSERT_TRUE (waitUntil ([&] { return streamer.getReader()->getRingFill() > 8000; }));
        streamer.setReady (true);
        streamer.getReader()->startPlay (false);
        if (c.recording)
        {
            streamer.record (true);
            ASSERT_TRUE (streamer.isRecording());
        }

        std::atomic<bool> stop { false };
        // Started in every case; without MIDI the loop ends at once and the join still holds. No
        // ASSERT may stand between here and the join: its early return would destroy a joinable
        // thread and terminate the program.
        std::thread midi (
            [&]
            {
                for (int n = 0; c.midi && ! stop; ++n)
                {
                    streamer.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, n % 128));
                    juce::Thread::sleep (1);
                }
            });
        // Run before counting starts, so whatever this block allocates is not held against the
        // steady state.
        runCallback (streamer, buffers); // the first block of a device start
        int64_t allocations = 0;
        {
            AllocationCounter::Scope scope;
            runCallback (streamer, buffers, 100);
            // Copied out while the scope is alive, so that the join and the test macros, which may
            // allocate themselves, stay out of the count.
            allocations = scope.count();
        }
        stop = true;
        midi.join();
        EXPECT_EQ (allocations, 0);
        EXPECT_TRUE (streamer.isPlaying());
        if (! c.quillane) // the spectral effect is still silent within its latency
        {
            EXPECT_GT (streamer.getMagnitude (0), 0.0f);
        }
        if (c.recording)
        {
            streamer.record (false);
            EXPECT_GT (streamer.getRecorder()->getSamplesWritten(), 0);
        }
    }
}

// Each of the middle three cases changes one thing from Plain, so a failure points at its cause;
// the last turns everything on together. The lambda makes the case name the test's suffix, which
// googletest wants unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P (Cases, StreamerAllocations,
                          testing::Values (AllocationCase { "Plain", 2, false, false, false },
                                           AllocationCase { "MidiArriving", 2, true, false, false },
                                           AllocationCase { "SixtyFourOutputs", 64, false, false, false },
                                           AllocationCase { "RecorderArmed", 2, false, true, false },
                                           AllocationCase { "QuillaneWithEverything", 64, true, true, true }),
                          [] (const testing::TestParamInfo<AllocationCase>& i) { return i.param.name; });

//==============================================================================
// Files opened over and over while another thread runs the callback: the old
// reader and buffer are never used once replaced.
TEST (StreamerThreads, FilesOpenedWhileTheCallbackRuns)
{
    TemporaryHome home;
    ScratchFolder scratch ("ql-threads");
    SpyEffect effect;
    TestDevice device (44100.0, kBlock, 2, 2);
    DeviceBuffers buffers (2, 2, kBlock);
    AudioFilterStreamer streamer (&effect, nullptr);
    streamer.audioDeviceAboutToStart (&device);

    using SoundFiles::Format;
    // Each lasts one second, but format and sample rate differ between any two, so every opening
    // in the loop below changes what the callback has to read.
    const juce::File files[] = {
        SoundFiles::write (Format::wav, scratch.path(), "a", 2, 44100.0, 44100, SoundFiles::dc (0.5f)),
        SoundFiles::write (Format::flac, scratch.path(), "b", 1, 48000.0, 48000, SoundFiles::dc (0.25f)),
        SoundFiles::write (Format::ogg, scratch.path(), "c", 2, 22050.0, 22050, SoundFiles::dc (0.125f)),
    };

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            // The thread's own buffers, so that the streamer is the only audio object both threads
            // touch.
            DeviceBuffers b (2, 2, kBlock);
            while (! stop)
            {
                runCallback (streamer, b);
                blocks.fetch_add (1);
            }
        });

    // Each file is opened eight times. The seeks fall on i = 1, 5, 9, 13, 17 and 21, which hits
    // each file twice.
    for (int i = 0; i < 24; ++i)
    {
        streamer.initAudioReader (files[i % 3]);
        streamer.setReady (true);
        // The unpaced callback runs through a one-second file quickly; looping keeps it from
        // ending, which the final isPlaying() relies on.
        streamer.setLoop (true);
        streamer.startPlay();
        if (i % 4 == 1)
            streamer.setTimePosition (0.1);
        streamer.getMagnitude (0);
    }
    // Proves that the callback really ran beside the openings. EXPECT rather than ASSERT, so a
    // timeout still reaches the stop and the join.
    EXPECT_TRUE (waitUntil ([&] { return blocks > 100; }));
    stop = true;
    audio.join();

    ASSERT_NE (streamer.getReader(), nullptr);
    // The last pass has i = 23, and 23 % 3 is 2: the ogg file.
    EXPECT_EQ (streamer.getReader()->getFile(), files[23 % 3]);
    EXPECT_TRUE (streamer.isPlaying());
}

//==============================================================================
// Transport calls with no audio thread to act on them.
class StreamerTransport : public testing::Test
{
protected:
    void SetUp() override
    {
        streamer.initAudioReader (SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "dc", 2, 44100.0,
                                                     3 * 44100, SoundFiles::dc (0.5f)));
        ASSERT_NE (streamer.getReader(), nullptr);
        streamer.setReady (true);
    }

    // The order matters: HOME must point at the scratch folder before the streamer is built and
    // until it is gone, and the effect must outlive the streamer that points to it.
    TemporaryHome home;
    ScratchFolder scratch { "ql-transport" };
    SpyEffect effect;
    AudioFilterStreamer streamer { &effect, nullptr };
};

TEST_F (StreamerTransport, WithoutADeviceRequestsApplyAtOnce)
{
    ASSERT_FALSE (streamer.isDeviceRunning());
    // Far below the bounded wait: nothing waits at all.
    EXPECT_LT (millisecondsOf ([&] { streamer.startPlay(); }), 250.0);
    EXPECT_TRUE (streamer.isPlaying());
    EXPECT_LT (millisecondsOf ([&] { streamer.pausePlay(); }), 250.0);
    EXPECT_FALSE (streamer.isPlaying());
    EXPECT_EQ (streamer.getReader()->getState(), MyAudioReader::paused);
    // Playing again first, so the seek is also shown not to stop playback.
    streamer.startPlay();
    EXPECT_LT (millisecondsOf ([&] { streamer.setTimePosition (1.5); }), 250.0);
    EXPECT_TRUE (streamer.isPlaying());
    EXPECT_FLOAT_EQ (streamer.getReader()->getLastReportedTime(), 1.5f);
}

TEST_F (StreamerTransport, WithAStalledDeviceRequestsWaitBoundedAndStayPending)
{
    TestDevice device (44100.0, kBlock, 2, 2);
    // The device is announced but no callback follows, which is how the test stalls it: a request
    // finds a running device and nobody to act on it.
    streamer.audioDeviceAboutToStart (&device);
    ASSERT_TRUE (streamer.isDeviceRunning());

    const double bound = MyAudioReader::kWaitMs;
    // The extra second is slack for a slow machine; what counts is that the call returns at all.
    EXPECT_LT (millisecondsOf ([&] { streamer.startPlay(); }), bound + 1000.0);
    EXPECT_FALSE (streamer.isPlaying());
    EXPECT_EQ (streamer.getReader()->getRequest(), MyAudioReader::playRequest);

    // The next block applies it.
    DeviceBuffers buffers (2, 2, kBlock);
    runCallback (streamer, buffers);
    EXPECT_TRUE (streamer.isPlaying());

    EXPECT_LT (millisecondsOf ([&] { streamer.pausePlay(); }), bound + 1000.0);
    EXPECT_EQ (streamer.getReader()->getRequest(), MyAudioReader::pauseRequest);
    runCallback (streamer, buffers);
    EXPECT_FALSE (streamer.isPlaying());

    streamer.startPlay();
    runCallback (streamer, buffers);
    // A seek is allowed up to three bounded waits, where play and pause get one.
    EXPECT_LT (millisecondsOf ([&] { streamer.setTimePosition (1.5); }), 3 * bound + 1000.0);

    // A device that stops: requests apply at once again.
    streamer.audioDeviceStopped();
    EXPECT_LT (millisecondsOf ([&] { streamer.startPlay(); }), 250.0);
    EXPECT_TRUE (streamer.isPlaying());
}
} // namespace olv
