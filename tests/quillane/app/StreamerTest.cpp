// The audio streamer, its callback driven directly with a small test device and
// a generated file played offline.
#include "framework/ValueConverters.h"
#include "quillane/app/MyAudioWriter.h"
#include "tests/quillane/app/StreamerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace olv
{
namespace
{
// One block lasts 512 / 44100 s, about 11.6 ms.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
} // namespace

// Calls the streamer's callback directly: there is no device manager, and the device only reports
// its rate and sizes. The order of the members matters: the home folder is in place before the
// effect and the streamer are built, and the effect outlives the streamer that points to it.
class Streamer : public testing::Test
{
protected:
    // A device with the given outputs, started, and a 0.5 DC file playing.
    void startPlaying (int outputs = 2, double rate = kRate)
    {
        device = std::make_unique<TestDevice> (rate, kBlock, 2, outputs);
        buffers = std::make_unique<DeviceBuffers> (2, outputs, kBlock);
        // The device comes before the file, so the streamer already knows the device's rate when
        // the reader is made.
        streamer.audioDeviceAboutToStart (device.get());
        const auto file = SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "dc", 2, rate, 4 * (int64_t) rate,
                                             SoundFiles::dc (0.5f));
        streamer.initAudioReader (file);
        ASSERT_NE (streamer.getReader(), nullptr);
        streamer.getReader()->setOffline (true);
        streamer.setReady (true);
        streamer.startPlay();
        // Past the start's fade-in.
        run (2);
    }

    // The same buffers serve every block, so whatever the callback leaves unwritten is still there
    // afterwards. Their size stays that of startPlaying even when a test announces another device.
    void run (int blocks = 1)
    {
        for (int k = 0; k < blocks; ++k)
            streamer.audioDeviceIOCallbackWithContext (buffers->inputs.data(), (int) buffers->inputs.size(),
                                                       buffers->outputs.data(), (int) buffers->outputs.size(), kBlock,
                                                       {});
    }

    // Looks at the latest block only, by default at its last sample.
    float out (int channel, int i = kBlock - 1) const { return buffers->out.getSample (channel, i); }

    TemporaryHome home;
    ScratchFolder scratch { "ql-streamer" };
    SpyEffect effect;
    AudioFilterStreamer streamer { &effect, nullptr };
    std::unique_ptr<TestDevice> device;
    std::unique_ptr<DeviceBuffers> buffers;
};

TEST_F (Streamer, GainZeroIsNotSilenceAndTheDefaultIsApplied)
{
    // The default setting of 0.8 gives a factor so close to 1 that only an exact comparison shows
    // it was applied; other tests here still find 0.5 within 1e-5.
    startPlaying();
    float linear = 0.0f;
    FloatToGain24 (0.8f, &linear);
    EXPECT_NE (linear, 1.0f);
    EXPECT_FLOAT_EQ (streamer.getGain(), 0.8f);
    EXPECT_EQ (out (0), 0.5f * linear);
    EXPECT_NE (out (0), 0.5f);

    streamer.setGain (0.0f);
    run();
    // The lowest setting is -96 dB, not mute: 10^-4.8 is about 1.58e-5, so 0.5 comes out near
    // 7.9e-6. The tolerance of 1e-9 is small enough to tell that from zero.
    EXPECT_NEAR (out (0), 0.5 * std::pow (10.0, -4.8), 1e-9);
    EXPECT_GT (out (0), 0.0f);
}

TEST_F (Streamer, BypassGoesThroughTheBypassPath)
{
    startPlaying();
    // The start has already run blocks through the effect, so the count is compared with this
    // baseline. Each block must take one path or the other, never both.
    const int processed = effect.blocks;
    streamer.setBypass (true);
    run (3);
    EXPECT_EQ (effect.bypassedBlocks, 3);
    EXPECT_EQ (effect.blocks, processed);
    streamer.setBypass (false);
    run();
    EXPECT_EQ (effect.blocks, processed + 1);
}

TEST_F (Streamer, OptionsDialogOpenGivesZerosAndKeepsTheMeters)
{
    startPlaying();
    streamer.setDialogOpen (true);
    // Without this mark, zeros left over from an earlier block could pass for zeros written now.
    buffers->fillOutputs (0.9f);
    const int processed = effect.blocks;
    run();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (out (c, i), 0.0f);
    // The effect must not run while the dialog is open.
    EXPECT_EQ (effect.blocks, processed);
    // The peak of the blocks before: 0.5 on a 36 dB scale.
    EXPECT_NEAR (streamer.getMagnitude (0), 20.0 * std::log10 (0.5) / 36.0 + 1.0, 1e-4);
}

TEST_F (Streamer, StereoFileOnFourOutputsLeavesTheOthersZero)
{
    // The file has two channels and the device four: the effect is given two, and the callback
    // itself must clear channels 2 and 3, which hold 0.9 beforehand.
    startPlaying (4);
    buffers->fillOutputs (0.9f);
    run();
    EXPECT_NEAR (out (0), 0.5f, 1e-5);
    EXPECT_NEAR (out (1), 0.5f, 1e-5);
    for (int c = 2; c < 4; ++c)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (out (c, i), 0.0f) << c;
    EXPECT_EQ (effect.channels, 2);
}

TEST_F (Streamer, MetersStopAtSixtyFourAndAReadClearsThePeak)
{
    // Seventy outputs: the meters take the first 64, the callback clears all.
    startPlaying (70);
    buffers->fillOutputs (0.9f);
    run();
    for (int c = 2; c < 70; ++c)
        ASSERT_EQ (out (c), 0.0f) << c;
    // The order of these reads matters. The first takes the peak, about 0.83 for a level of 0.5,
    // and clears it; with no block in between, the second finds 0. Index 64 is the first past the
    // meters and, like -1, must answer 0.
    EXPECT_GT (streamer.getMagnitude (0), 0.8f);
    EXPECT_EQ (streamer.getMagnitude (0), 0.0f);
    EXPECT_EQ (streamer.getMagnitude (64), 0.0f);
    EXPECT_EQ (streamer.getMagnitude (-1), 0.0f);
}

TEST_F (Streamer, ShortSampleRateTexts)
{
    struct Case
    {
        double rate;
        const char* text;
    };
    // Only some rates have a short text; 88200 and 22050 give an empty one. No file is open here,
    // so no text carries the exclamation mark that a mismatch with the file adds in mode 0.
    for (const auto c : { Case { 32000, "32 kHz" }, Case { 44100, "44.1 kHz" }, Case { 48000, "48 kHz" },
                          Case { 96000, "96 kHz" }, Case { 88200, "" }, Case { 22050, "" } })
    {
        // Lives for one pass only, so the streamer is told to stop before the device goes.
        TestDevice d (c.rate, kBlock, 2, 2);
        streamer.audioDeviceAboutToStart (&d);
        EXPECT_EQ (streamer.getShortSampleRate(), c.text) << c.rate;
        streamer.audioDeviceStopped();
    }
    EXPECT_EQ (streamer.getShortSampleRate(), "");
}

// A device that starts again at another rate while a file plays (another card,
// a server back at its own rate): the file goes on at its own pace at once,
// past what the reader had read ahead.
TEST_F (Streamer, ADeviceStartedAtAnotherRatePlaysTheFileAtItsOwnPace)
{
    startPlaying();
    struct Case
    {
        int srMode;
        double rate;
        const char* shortRate;
    };
    // Keeps each device alive until the end of the test, although the streamer has moved on to the
    // next.
    std::vector<std::unique_ptr<TestDevice>> devices;
    // The file stays at 44100. The first two cases share a rate and differ in mode alone: mode 0
    // marks the mismatch with an exclamation mark, mode 1 does not.
    for (const auto c :
         { Case { 1, 48000.0, "48 kHz" }, Case { 0, 48000.0, "48 kHz!" }, Case { 1, 96000.0, "96 kHz" } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, mode " + juce::String (c.srMode));
        streamer.setSrMode (c.srMode, false);
        streamer.audioDeviceStopped();
        devices.push_back (std::make_unique<TestDevice> (c.rate, kBlock, 2, 2));
        streamer.audioDeviceAboutToStart (devices.back().get());
        EXPECT_EQ (streamer.getShortSampleRate(), c.shortRate);
        run (36); // the ring read ahead at the former rate
        const double before = streamer.getCurrentFileTime();
        run (30);
        // 30 blocks of 512 last 0.32 s at 48000 and 0.16 s at 96000, and the file must advance by
        // just that. Paced for 44100 it would advance 0.348 s, far outside the tolerance. All
        // three cases together use under 2 s of the file.
        EXPECT_NEAR (streamer.getCurrentFileTime() - before, 30 * kBlock / c.rate, 1e-4);
    }
}

TEST_F (Streamer, PlayHeadAnswersSixtyBpmFourFourAndPlaying)
{
    startPlaying();
    auto info = streamer.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_EQ (*info->getBpm(), 60.0);
    EXPECT_EQ (info->getTimeSignature()->numerator, 4);
    EXPECT_EQ (info->getTimeSignature()->denominator, 4);
    EXPECT_TRUE (info->getIsPlaying());
    // Position in beats and in seconds is left unset, not given as zero.
    EXPECT_FALSE (info->getPpqPosition().hasValue());
    EXPECT_FALSE (info->getTimeInSeconds().hasValue());
    // The streamer installs itself as the effect's play head.
    EXPECT_EQ (effect.getPlayHead(), &streamer);

    streamer.pausePlay();
    run();
    EXPECT_FALSE (streamer.getPosition()->getIsPlaying());
}

TEST_F (Streamer, PlayConfigurationIsSetBeforePrepareToPlay)
{
    // The two devices differ in rate and block size, so a value left over from the first would
    // show up in the checks as 44100 or 512.
    TestDevice first (44100.0, kBlock, 2, 2), second (96000.0, 256, 2, 2);
    streamer.audioDeviceAboutToStart (&first);
    streamer.audioDeviceStopped();
    streamer.audioDeviceAboutToStart (&second);
    // The processor takes its rate from the play configuration while it prepares.
    EXPECT_EQ (effect.rateSeenByPrepare, 96000.0);
    // The base class is named outright, so the value read is the processor's own whatever a
    // derived class declares.
    EXPECT_EQ (effect.getSampleRate(), 96000.0);
    EXPECT_EQ (effect.juce::AudioProcessor::getBlockSize(), 256);
}

TEST_F (Streamer, AStoppedPlayerStopsFeedingTheEffectSilenceUntilSoundCanCome)
{
    startPlaying();
    // Two seconds of silence and twice the effect's delay, in blocks.
    effect.setLatencySamples (3000);
    // (6000 + 88200) / 512 is 183.98, cut to 183 and raised by one: 184 blocks.
    const int quietBlocks = (int) ((2 * 3000 + 2 * kRate) / kBlock) + 1;
    // Counts the blocks that reached processBlock, which may be fewer than were run.
    auto processedOver = [&] (int blocks)
    {
        const int before = effect.blocks;
        run (blocks);
        return effect.blocks - before;
    };

    // The pause fades out over a block or two; then the silence is counted.
    streamer.pausePlay();
    // The four extra blocks leave room for the fade-out, which is not yet silence. At least 184
    // must be processed before the effect may rest.
    EXPECT_GE (processedOver (quietBlocks + 4), quietBlocks) << "a tail may still come out";
    EXPECT_EQ (processedOver (50), 0);
    // A resting effect writes nothing, so the callback has to clear the outputs itself.
    buffers->fillOutputs (0.9f);
    run();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ (out (c, i), 0.0f);

    struct Case
    {
        const char* name;
        std::function<void()> wake, sleep;
    };
    // Each case begins and ends with the effect at rest, so the next can rely on it. The live
    // input carries only zeros here: it is the switch to it that wakes the effect, not a signal.
    const std::vector<Case> cases = {
        { "playing", [&] { streamer.startPlay(); }, [&] { streamer.pausePlay(); } },
        { "the live input", [&] { streamer.setInputExternal (true); }, [&] { streamer.setInputExternal (false); } },
    };
    for (const auto& c : cases)
    {
        c.wake();
        // All 20 of 20: the effect must be awake from the very first block.
        EXPECT_EQ (processedOver (20), 20) << c.name;
        c.sleep();
        // The count of silent blocks starts afresh after each waking, so the full wait applies
        // again.
        EXPECT_GE (processedOver (quietBlocks + 4), quietBlocks) << c.name;
        EXPECT_EQ (processedOver (5), 0) << c.name;
    }

    // A MIDI event reaches the effect at once, and the effect rests again.
    const int events = effect.midiEvents;
    streamer.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, 1));
    // One block out of three: the one that carries the event. As its output is silent, the effect
    // rests again at once, without another wait of 184 blocks.
    EXPECT_EQ (processedOver (3), 1);
    EXPECT_EQ (effect.midiEvents, events + 1);

    // An effect that sounds on its own is never put to rest.
    effect.held = 0.25f;
    // While at rest the effect is not called, so the held sound cannot show by itself; this event
    // wakes it. The run then covers 368 blocks, twice the wait, and none may be skipped.
    streamer.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, 2));
    EXPECT_EQ (processedOver (2 * quietBlocks), 2 * quietBlocks);
    // processBlock writes the held value to sample 0 alone. It arrives as exactly 0.25, so nothing
    // scales it after the effect.
    EXPECT_EQ (out (0, 0), 0.25f);
}

TEST_F (Streamer, MidiInputReachesTheEffectOnce)
{
    startPlaying();
    const int before = effect.midiEvents;
    for (int n = 0; n < 3; ++n)
        streamer.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 7, n));
    // Must not be counted: system exclusive messages do not reach the effect.
    streamer.handleIncomingMidiMessage (nullptr, juce::MidiMessage::createSysExMessage ("abc", 3));
    // The second block shows that events are not delivered again; a repeat would make six instead
    // of three.
    run (2);
    EXPECT_EQ (effect.midiEvents, before + 3);
}

TEST_F (Streamer, LoopPositionsAStoppedReader)
{
    startPlaying();
    streamer.pausePlay();
    run();
    // Set while paused, with the file only a few blocks in and so well before the loop.
    streamer.setLoop (1.0, 2.0);
    streamer.startPlay();
    run();
    // The time reads 1.0 after the first block, not 1.0 plus a block's 0.0116 s, so the reader was
    // moved to the loop's start.
    EXPECT_NEAR (streamer.getCurrentFileTime(), 1.0, 1e-6);
}

//==============================================================================
// Rate changes go through the device manager.
class StreamerRates : public testing::TestWithParam<bool>
{
};

// Runs once with a device that can follow the file to 48000 and once with one that stays at 44100.
// In both, the manager's setup, the device and the streamer must agree on the rate.
TEST_P (StreamerRates, RateChangeKeepsTheManagerAndItsSetup)
{
    const bool deviceCanChange = GetParam();
    TemporaryHome home;
    ScratchFolder scratch ("ql-streamer");
    SpyEffect effect;
    juce::AudioDeviceManager manager;
    auto* type = new TestDeviceType (deviceCanChange ? juce::Array<double> { 44100.0, 48000.0 }
                                                     : juce::Array<double> { 44100.0 });
    // The manager takes ownership; the raw pointer stays usable while the manager lives. Adding a
    // type before initialise also keeps the manager from listing the machine's real devices.
    manager.addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (type));
    ASSERT_EQ (manager.initialise (0, 2, nullptr, true), "");
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);

    {
        AudioFilterStreamer streamer (&effect, &manager);
        // With a device already running, the manager calls audioDeviceAboutToStart from within
        // this call, which is how the streamer knows the rate on the next line.
        manager.addAudioCallback (&streamer);
        EXPECT_EQ (streamer.getSampleRate(), 44100.0);

        const auto file = SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "at48k", 2, 48000.0, 48000,
                                             SoundFiles::dc (0.5f));
        streamer.initAudioReader (file);
        // Mode 0 asks the device to take the file's rate, 48000.
        streamer.setSrMode (0, true);

        // Fetched only after the rate change, as the manager may have replaced the device by then.
        auto* device = manager.getCurrentAudioDevice();
        const double expected = deviceCanChange ? 48000.0 : 44100.0;
        EXPECT_EQ (device->getCurrentSampleRate(), expected);
        EXPECT_EQ (manager.getAudioDeviceSetup().sampleRate, expected);
        EXPECT_EQ (streamer.getSampleRate(), expected);
        EXPECT_EQ (streamer.isSampleRateMatched(), deviceCanChange);
        EXPECT_EQ (streamer.getShortSampleRate(), deviceCanChange ? "48 kHz" : "44.1 kHz!");

        // The manager still gets the blocks (and so measures its load).
        auto* testDevice = type->lastCreated;
        ASSERT_EQ (testDevice, device);
        ASSERT_NE (testDevice->callback.load(), nullptr);
        // The device must hold the manager's callback, not the streamer: a streamer that restarted
        // the device by itself would cut the manager out.
        EXPECT_NE (testDevice->callback.load(), static_cast<juce::AudioIODeviceCallback*> (&streamer));
        // Nothing is playing, yet a ready streamer must still pass the block on to the effect.
        streamer.setReady (true);
        DeviceBuffers buffers (2, 2, 512);
        const int before = effect.blocks;
        testDevice->runBlock (buffers.inputs.data(), buffers.outputs.data());
        EXPECT_EQ (effect.blocks, before + 1);

        // Must come before the streamer's scope ends, or the manager would keep calling a
        // destroyed object.
        manager.removeAudioCallback (&streamer);
    }
    manager.closeAudioDevice();
}

INSTANTIATE_TEST_SUITE_P (Devices, StreamerRates, testing::Bool(),
                          [] (const testing::TestParamInfo<bool>& i) { return i.param ? "RateFollows" : "FixedRate"; });
} // namespace olv
