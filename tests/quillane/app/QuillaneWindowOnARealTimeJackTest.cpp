// The player on a JACK server that runs in real time, as jackd does by
// default: the server's clients get their process thread at SCHED_FIFO 5, and
// the player's spectral worker and reader run below it, in that order.
#include "quillane/app/AudioFilterStreamer.h"
#include "tests/quillane/app/DummyJackServer.h"
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/ProcessThreads.h"
#include "widgets/KitOpenGL.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace olv
{
namespace
{
// A second callback on the player's device: JUCE calls it from the same thread
// as the player's, which it notes.
struct CallbackThreadProbe : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
        thread.store ((pid_t) syscall (SYS_gettid));
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<pid_t> thread { 0 };
};

std::string describe (const ThreadScheduling& s)
{
    return "policy " + std::to_string (s.policy) + " priority " + std::to_string (s.priority) + " nice " +
        std::to_string (s.nice);
}
} // namespace

TEST (QuillaneWindowOnARealTimeJackServer, WorkerAndReaderRunBelowTheClientsProcessThread)
{
    if (const char* why = DummyJackServer::whyNot())
        GTEST_SKIP() << why;
    DummyJackServer server (true);
    ASSERT_TRUE (server.start());
    KitOpenGL::setAttachmentEnabled (false);
    WindowFixture f;
    f.seed ({ { "audioSetup",
                R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)" },
              { "CurrentFiles", f.stereoFile ("tone.wav", 10 * 44100).getFullPathName() } });
    auto& w = f.start();
    auto* manager = w.getDeviceManager();
    auto* device = manager->getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->getTypeName(), "JACK");
    CallbackThreadProbe probe;
    manager->addAudioCallback (&probe);
    w.actionListenerCallback ("Start");

    const auto worker = ProcessThreads::named ("Quillane"), reader = ProcessThreads::named ("theThread");
    ASSERT_EQ (worker.size(), 1u);
    ASSERT_EQ (reader.size(), 1u);
    ThreadScheduling callbackAt, workerAt, readerAt;
    // The reader follows the device's thread within its 50 ms wait, the worker at its next block.
    const auto settled = [&]
    {
        if (probe.thread.load() == 0)
            return false;
        callbackAt = ProcessThreads::schedulingOf (probe.thread.load());
        workerAt = ProcessThreads::schedulingOf (worker[0]);
        readerAt = ProcessThreads::schedulingOf (reader[0]);
        return callbackAt.isRealTime() && workerAt.isRealTime() && readerAt.isRealTime();
    };
    EXPECT_TRUE (pumpMessagesUntil (settled, 5000));
    pumpMessagesFor (200);
    settled();
    EXPECT_TRUE (w.getStreamer()->isPlaying());
    manager->removeAudioCallback (&probe);

    if (! callbackAt.isRealTime())
    {
        f.quit();
        GTEST_SKIP() << "the JACK server got no real time here: " << describe (callbackAt);
    }
    EXPECT_EQ (callbackAt.policy, SCHED_FIFO);
    EXPECT_EQ (callbackAt.priority, 5);
    EXPECT_EQ (workerAt.policy, SCHED_FIFO);
    EXPECT_EQ (workerAt.priority, 4);
    EXPECT_EQ (readerAt.policy, SCHED_FIFO);
    EXPECT_EQ (readerAt.priority, 3);
    EXPECT_TRUE (runsBelow (workerAt, callbackAt)) << describe (workerAt);
    EXPECT_TRUE (runsBelow (readerAt, workerAt)) << describe (readerAt);
    f.quit();
    while (f.dialogs.answerAlert())
        ;
    KitOpenGL::setAttachmentEnabled (true);
}
} // namespace olv
