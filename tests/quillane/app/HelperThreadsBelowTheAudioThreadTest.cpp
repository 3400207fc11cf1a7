// The player's helper threads, the effect's spectral worker ("Quillane") and
// the file reader ("theThread"), run below the thread that calls the device
// callback, whatever its policy and priority: the worker one step below it,
// the reader one more. So neither ever preempts the thread it feeds.
#include "quillane/app/CreatePluginFilter.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/support/ProcessThreads.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <thread>

namespace olv
{
namespace
{
constexpr int kBlock = 256;
constexpr double kRate = 48000.0;

std::string describe (const ThreadScheduling& s)
{
    return "policy " + std::to_string (s.policy) + " priority " + std::to_string (s.priority) + " nice " +
        std::to_string (s.nice);
}

// The one thread of this process by that name, or 0.
pid_t onlyThreadNamed (const char* name)
{
    const auto ids = ProcessThreads::named (name);
    return ids.size() == 1 ? ids[0] : 0;
}

// The policy and priority asked for, and the nice value where it counts.
bool runsAsAsked (const ThreadScheduling& got, const ThreadScheduling& wanted)
{
    return got.policy == wanted.policy && got.priority == wanted.priority &&
        (wanted.isRealTime() || got.nice == wanted.nice);
}

bool grantedOnFreshThread (const ThreadScheduling& wanted)
{
    bool granted = false;
    std::thread t ([&] { granted = runsAsAsked (setCurrentThreadScheduling (wanted), wanted); });
    t.join();
    return granted;
}
} // namespace

struct AudioThreadCase
{
    const char* name;
    ThreadScheduling scheduling;
};

class HelperThreadsBelowTheAudioThread : public testing::TestWithParam<AudioThreadCase>
{
};

TEST_P (HelperThreadsBelowTheAudioThread, WorkerAndReaderReadBackBelowIt)
{
    const auto audioAt = GetParam().scheduling;
    if (! grantedOnFreshThread (audioAt))
        GTEST_SKIP() << "this system does not grant " << describe (audioAt);

    TemporaryHome home;
    ScratchFolder scratch ("ql-helpers-below");
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto* effect = dynamic_cast<MyEffect*> (processor.get());
    ASSERT_NE (effect, nullptr);
    TestDevice device (kRate, kBlock, 2, 2);
    DeviceBuffers buffers (2, 2, kBlock);
    AudioFilterStreamer streamer (effect, nullptr);
    streamer.audioDeviceAboutToStart (&device);
    streamer.initAudioReader (SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "tone", 2, 44100.0,
                                                 10 * 44100, SoundFiles::dc (0.25f)));
    ASSERT_NE (streamer.getReader(), nullptr);
    streamer.setReady (true);
    streamer.startPlay();

    const pid_t worker = onlyThreadNamed ("Quillane"), reader = onlyThreadNamed ("theThread");
    ASSERT_NE (worker, 0) << "one worker thread";
    ASSERT_NE (reader, 0) << "one reader thread";

    // The device's audio thread, paced as a device paces it, until both helpers
    // have followed it (the reader looks at least every 50 ms).
    std::atomic<bool> stop { false };
    ThreadScheduling callbackAt;
    std::thread audio (
        [&]
        {
            callbackAt = setCurrentThreadScheduling (audioAt);
            while (! stop.load())
            {
                streamer.audioDeviceIOCallbackWithContext (buffers.inputs.data(), 2, buffers.outputs.data(), 2, kBlock,
                                                           {});
                std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * kBlock / kRate)));
            }
        });
    ThreadScheduling workerAt, readerAt;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    do
    {
        juce::Thread::sleep (20);
        workerAt = ProcessThreads::schedulingOf (worker);
        readerAt = ProcessThreads::schedulingOf (reader);
    } while (! (runsAsAsked (workerAt, schedulingBelow (audioAt, 1)) &&
                runsAsAsked (readerAt, schedulingBelow (audioAt, 2))) &&
             juce::Time::getMillisecondCounter() < deadline);
    stop.store (true);
    audio.join();

    EXPECT_EQ (callbackAt, audioAt);
    EXPECT_TRUE (runsBelow (workerAt, audioAt)) << "worker at " << describe (workerAt);
    EXPECT_TRUE (runsBelow (readerAt, audioAt)) << "reader at " << describe (readerAt);
    EXPECT_TRUE (runsBelow (readerAt, workerAt)) << "reader at " << describe (readerAt);
    EXPECT_TRUE (runsAsAsked (workerAt, schedulingBelow (audioAt, 1))) << "worker at " << describe (workerAt);
    EXPECT_TRUE (runsAsAsked (readerAt, schedulingBelow (audioAt, 2))) << "reader at " << describe (readerAt);
    streamer.pausePlay();
    streamer.audioDeviceStopped();
}

INSTANTIATE_TEST_SUITE_P (Cases, HelperThreadsBelowTheAudioThread,
                          testing::Values (AudioThreadCase { "JackClientFifo5", { SCHED_FIFO, 5, 0 } },
                                           AudioThreadCase { "HostFifo20", { SCHED_FIFO, 20, 0 } },
                                           AudioThreadCase { "AlsaNormal", { SCHED_OTHER, 0, 0 } }),
                          [] (const testing::TestParamInfo<AudioThreadCase>& i) { return i.param.name; });
} // namespace olv
