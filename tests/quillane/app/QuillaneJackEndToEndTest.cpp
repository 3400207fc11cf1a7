#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/MyAudioWriter.h"
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/Snapshots.h"
#include "widgets/KitOpenGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>

namespace olv
{
namespace
{
// JACK connects the device's ports one by one after it opens, and the device
// starts again at each connection: a take is begun once both outputs are connected.
void waitForBothOutputs (StandaloneFilterWindow& w)
{
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto* d = w.getDeviceManager()->getCurrentAudioDevice();
            return d != nullptr && d->getActiveOutputChannels().countNumberOfSetBits() == 2;
        },
        5000));
    pumpMessagesFor (300);
}
} // namespace

// Run by jack-end-to-end.sh, which starts a JACK server of its own with the
// dummy back end at 48 kHz and names the demo sound; skipped otherwise.
TEST (QuillaneJackEndToEnd, PlaysAndRecordsTheDemoThroughTheEffect)
{
    const char* demoPath = std::getenv ("QUILLANE_E2E_DEMO");
    if (demoPath == nullptr)
        GTEST_SKIP() << "needs the JACK server of jack-end-to-end.sh";
    const juce::File demo (demoPath);
    ASSERT_TRUE (demo.existsAsFile());

    KitOpenGL::setAttachmentEnabled (false);
    WindowFixture f;
    // JACK even on a machine with an ALSA card.
    f.seed ({ { "audioSetup",
                R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)" },
              { "CurrentFiles", demo.getFullPathName() },
              { "BeginLoop", "0" },
              { "EndLoop", "8" },
              { "srMode", "0" },
              { "bitsOption", "2" } });
    auto& w = f.start();

    auto* device = w.getDeviceManager()->getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getCurrentSampleRate(), 48000.0);
    // The 44.1 kHz demo cannot change the server's rate.
    EXPECT_TRUE (w.getName().endsWith ("(48 kHz!)")) << w.getName();
    waitForBothOutputs (w);

    w.actionListenerCallback ("Start&Record");
    const double started = juce::Time::getMillisecondCounterHiRes();
    pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - started >= 3000.0; }, 4000);
    w.actionListenerCallback ("Pause&Record");
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    // Where the demo got to: the time the device played, at the file's own pace.
    const double played = w.getStreamer()->getCurrentFileTime();

    auto* recorder = w.getStreamer()->getRecorder();
    ASSERT_NE (recorder, nullptr);
    const auto recordFile = recorder->getRecordFile();

    // The window's content after playing: waveform, spectrum trail, meters.
    auto* content = w.getContent();
    auto* thumbnail = content->getPlayer().getSoundEditor().getThumbnail();
    ASSERT_NE (thumbnail, nullptr);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return thumbnail->isFullyLoaded(); }, 10000));
    pumpMessagesFor (100);
    EXPECT_TRUE (
        hasInk (juce::ImageFileFormat::loadFrom (writeSnapshot (*content, "quillane_app", "WindowAfterPlaying"))));
    w.setSize (w.getWidth() * 3 / 2, w.getHeight() * 3 / 2);
    pumpMessagesFor (200);
    EXPECT_TRUE (
        hasInk (juce::ImageFileFormat::loadFrom (writeSnapshot (*content, "quillane_app", "WindowAfterPlayingLarge"))));

    auto written = f.quit();
    EXPECT_EQ (written->getValue ("CurrentFiles"), demo.getFullPathName());
    EXPECT_TRUE (written->getValue ("audioSetup").contains ("deviceType=\"JACK\"")) << written->getValue ("audioSetup");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> take (
        wav.createReaderFor (recordFile.createInputStream().release(), true));
    ASSERT_NE (take, nullptr) << recordFile.getFullPathName();
    EXPECT_EQ (take->sampleRate, 48000.0);
    EXPECT_EQ (take->numChannels, 2u);
    EXPECT_EQ (take->bitsPerSample, 32u);
    EXPECT_TRUE (take->usesFloatingPointData);
    const double recorded = (double) take->lengthInSamples / take->sampleRate;
    // The dummy server's clock falls behind the wall clock on a busy machine, so
    // the wall clock only bounds the take from above; the time played pins it.
    EXPECT_LE (recorded, seconds + 0.1) << "the demo played " << played << " s meanwhile";
    // Every played block is in the take, silent ones included.
    EXPECT_NEAR (recorded, played, 0.1);

    juce::AudioBuffer<float> sound (2, (int) take->lengthInSamples);
    ASSERT_TRUE (take->read (&sound, 0, sound.getNumSamples(), 0, true, true));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sound.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (sound.getSample (c, i))) << c << " " << i;
    const int lastSecond = juce::jmin (48000, sound.getNumSamples());
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = sound.getNumSamples() - lastSecond; i < sound.getNumSamples(); ++i)
            sum += (double) sound.getSample (c, i) * sound.getSample (c, i);
    const double rmsDb = 10.0 * std::log10 (sum / (2.0 * lastSecond) + 1e-30);
    EXPECT_GT (rmsDb, -50.0);
    KitOpenGL::setAttachmentEnabled (true);
}

namespace
{
// The window on the script's JACK server, playing the demo looped.
StandaloneFilterWindow& startOnJack (WindowFixture& f, const juce::File& demo)
{
    f.seed ({ { "audioSetup",
                R"(<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>)" },
              { "CurrentFiles", demo.getFullPathName() },
              { "BeginLoop", "0" },
              { "EndLoop", "8" },
              { "fileOption", "0" } });
    auto& w = f.start();
    waitForBothOutputs (w);
    w.actionListenerCallback ("LoopOn");
    return w;
}
} // namespace

// A take started with Command held ends with a plain pause: its length is the time played.
TEST (QuillaneJackEndToEnd, APlainPauseEndsTheTake)
{
    const char* demoPath = std::getenv ("QUILLANE_E2E_DEMO");
    if (demoPath == nullptr)
        GTEST_SKIP() << "needs the JACK server of jack-end-to-end.sh";
    KitOpenGL::setAttachmentEnabled (false);
    WindowFixture f;
    auto& w = startOnJack (f, juce::File (demoPath));
    ASSERT_NE (w.getDeviceManager()->getCurrentAudioDevice(), nullptr);

    w.actionListenerCallback ("Start&Record");
    ASSERT_TRUE (w.getStreamer()->isRecording());
    const double started = juce::Time::getMillisecondCounterHiRes();
    pumpMessagesUntil ([&] { return juce::Time::getMillisecondCounterHiRes() - started >= 2000.0; }, 3000);
    // While it runs, the strip shows it.
    EXPECT_TRUE (w.getContent()->getPlayer().getRecordTimeLabel().isVisible());
    w.actionListenerCallback ("Pause");
    // What the device played, from the loop begin: on a loaded machine the
    // dummy server's clock falls behind the wall clock.
    const double played = w.getStreamer()->getCurrentFileTime();
    EXPECT_FALSE (w.getStreamer()->isRecording());
    pumpMessagesFor (500); // nothing more goes into the take
    pumpMessagesFor (100);
    EXPECT_FALSE (w.getContent()->getPlayer().getRecordTimeLabel().isVisible());

    const auto recordFile = w.getStreamer()->getRecorder()->getRecordFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> take (
        wav.createReaderFor (recordFile.createInputStream().release(), true));
    ASSERT_NE (take, nullptr) << recordFile.getFullPathName();
    const double recorded = (double) take->lengthInSamples / take->sampleRate;
    EXPECT_GT (played, 1.0);
    EXPECT_NEAR (recorded, played, 0.1 * played);
    KitOpenGL::setAttachmentEnabled (true);
}

// Last: the server is killed while the demo plays. The player keeps running,
// tells the user once, stops the transport and drops the rate from its title.
TEST (QuillaneJackEndToEnd, ZTheServerKilledWhilePlaying)
{
    const char* demoPath = std::getenv ("QUILLANE_E2E_DEMO");
    const char* serverPid = std::getenv ("QUILLANE_E2E_JACK_PID");
    if (demoPath == nullptr || serverPid == nullptr)
        GTEST_SKIP() << "needs the JACK server of jack-end-to-end.sh";
    KitOpenGL::setAttachmentEnabled (false);
    WindowFixture f;
    auto& w = startOnJack (f, juce::File (demoPath));
    ASSERT_NE (w.getDeviceManager()->getCurrentAudioDevice(), nullptr);
    w.actionListenerCallback ("Start");
    pumpMessagesFor (500);
    ASSERT_TRUE (w.getStreamer()->isPlaying()) << "reader state " << w.getStreamer()->getReader()->getState();
    EXPECT_TRUE (w.getName().endsWith ("(48 kHz)")) << w.getName();
    const int alertsBefore = f.dialogs.count (ScriptedDialogs::Kind::Alert);

    // SIGTERM: a server killed with SIGKILL stays registered on the machine.
    ASSERT_EQ (::kill ((pid_t) std::atoi (serverPid), SIGTERM), 0);
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return f.dialogs.count (ScriptedDialogs::Kind::Alert) > alertsBefore; }, 10000));
    const auto* told = f.dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (told, nullptr);
    EXPECT_EQ (told->title, "Audio device");
    EXPECT_FALSE (w.getStreamer()->isPlaying());
    EXPECT_FALSE (w.getName().contains ("kHz")) << w.getName();
    // Still running, retrying, and told only once.
    const auto refreshes = w.getNumRefreshes();
    pumpMessagesFor (5000);
    EXPECT_TRUE (w.isShowing());
    EXPECT_GT (w.getNumRefreshes(), refreshes);
    EXPECT_EQ (f.dialogs.count (ScriptedDialogs::Kind::Alert), alertsBefore + 1);
    KitOpenGL::setAttachmentEnabled (true);
}
} // namespace olv
