#pragma once

#include "quillane/app/MidiInputFifo.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace olv
{
class MyEffect;
class MyAudioReader;
class MyAudioWriter;

// The application's audio-device callback. Each device block takes the sound
// file (through the reader) or the device input, applies the player gain, runs
// the effect or its bypass path under the effect's callback lock, writes the
// device outputs, keeps per-channel peaks and feeds the recorder. It owns the
// reader and the recorder and is the effect's play head.
//
// Threads: the message thread calls everything but the device callbacks. The
// flags the callback reads are atomics. The callback allocates nothing and takes
// no lock but the effect's callback lock. Transport calls never wait longer than
// the reader's bounded wait, and act at once while no device runs.
class AudioFilterStreamer : public juce::AudioIODeviceCallback,
                            public juce::MidiInputCallback,
                            public juce::AudioPlayHead
{
public:
    static constexpr int kNumMeters = 64;

    // deviceManager may be null (no rate changes then); neither is owned.
    AudioFilterStreamer (MyEffect* effect, juce::AudioDeviceManager* deviceManager);
    ~AudioFilterStreamer() override;

    //==========================================================================
    // Device side
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    // 60 bpm, 4/4 and whether the file plays; everything else unset.
    juce::Optional<PositionInfo> getPosition() const override;

    //==========================================================================
    // Message thread
    bool isPlaying() const;
    void setInputExternal (bool on);
    bool isInputExternal() const { return liveInput.load (std::memory_order_relaxed); }
    // Through the device manager's setup; true when the device now runs at rate.
    bool changeSampleRate (double rate);
    juce::String getShortSampleRate() const;
    bool isSampleRateMatched() const { return rateMatched.load (std::memory_order_relaxed); }
    double getSampleRate() const { return sampleRate.load (std::memory_order_relaxed); }
    bool isDeviceRunning() const { return deviceRunning.load (std::memory_order_relaxed); }

    void setTimePosition (double seconds);
    void setGain (float g);
    float getGain() const { return normalisedGain.load (std::memory_order_relaxed); }
    // The peak of a channel since the last call on a 36 dB scale (0 to 1), and resets it.
    float getMagnitude (int channel);
    float getCurrentFileTime() const { return currentFileTime.load (std::memory_order_relaxed); }

    // -1: not a sound file the player can play (missing, not a regular file,
    // unreadable, or without a frame); a channel count above what the player
    // takes; else 0. Nothing but a regular file is ever opened.
    int validateAudioFile (const juce::File& file) const;
    void initAudioReader (const juce::File& file);
    MyAudioReader* getReader() const { return reader.get(); }

    // 0: from the input file (the device's rate follows the file), 1: from the sound card.
    void setSrMode (int mode, bool force);
    int getSrMode() const { return srMode; }
    void setSrQuality (int quality);
    void setPlayMode (int mode);
    int getPlayMode() const; // the reader's, 0 without a reader
    void setVariableSpeed (double v);
    double getVariableSpeed() const;
    void setLoop (bool on);
    bool getLoop() const;
    void setLoop (double beginSeconds, double endSeconds);

    void beginPlay();
    void startPlay();
    void pausePlay();
    void clearCurrentFile();

    void setBypass (bool on) { bypass.store (on, std::memory_order_relaxed); }
    bool getBypass() const { return bypass.load (std::memory_order_relaxed); }
    // While open, blocks are silent and the meters keep their values.
    void setDialogOpen (bool open) { dialogOpen.store (open, std::memory_order_relaxed); }
    bool isDialogOpen() const { return dialogOpen.load (std::memory_order_relaxed); }
    // False while a new file is being set up; meanwhile blocks are silent.
    void setReady (bool on) { ready.store (on, std::memory_order_relaxed); }
    bool isReady() const { return ready.load (std::memory_order_relaxed); }
    void setAcceptsMultichannelFiles (bool on) { acceptsMultichannel = on; }

    //==========================================================================
    // Recorder (created at the first device start)
    void setNumOutChannels (int n);
    void setRecordMode (int mode);
    void setRecordBits (int option);
    void setSplitFiles (bool on);
    void record (bool on);
    bool isRecording() const;
    // A take lasts while the file plays: once playing has stopped, whatever
    // stopped it (a pause, the end of the file, a lost device), the take ends.
    void endTakeIfStopped();
    juce::String getRecordTime() const;
    MyAudioWriter* getRecorder() const { return recorder.get(); }

private:
    // Under the effect's callback lock; returns the device channels written.
    int processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int offset,
                      int n);
    void fillFromInput (const float* const* inputs, int numInputs, int channels, int offset, int n);
    void updateMeters (float* const* outputs, int numOutputs, int n);
    int64_t idleAfterSamples() const;
    static bool isSilent (const juce::AudioBuffer<float>&);
    // The reader's ratio for the device's rate; in mode 0 first asks the device
    // for the file's rate when followFileRate.
    void applySrMode (bool followFileRate);
    // Under the effect's callback lock, with the buffer sized for the new channels.
    void setEffectPlayConfig (int ins, int outs, double rate, int block);
    int mainBusChannels (bool input) const;
    int workFrames() const;
    juce::AudioIODevice* currentDevice() const;
    // Sizes the processing buffer for channels x frames (swapped in under the callback lock).
    void sizeWork (int channels, int frames);
    void stopReader (MyAudioReader&);

    MyEffect* effect;
    juce::AudioDeviceManager* deviceManager;
    std::unique_ptr<MyAudioReader> reader;
    std::unique_ptr<MyAudioWriter> recorder;

    std::atomic<float> currentFileTime { 0.0f };
    std::atomic<double> sampleRate { 44100.0 };
    juce::AudioIODevice* device = nullptr;
    int deviceBlock = 0;

    MidiInputFifo midiFifo;
    juce::MidiBuffer midiBlock;

    // The effect's buffer (its main-bus channels, or the reader's when wider),
    // sized at device start and reader creation; never in the callback.
    std::unique_ptr<juce::AudioBuffer<float>> work;

    std::atomic<bool> rateMatched { true };
    std::atomic<float> normalisedGain { 0.8f };
    std::atomic<float> linearGain { 1.0f };
    std::atomic<bool> liveInput { false }, bypass { false }, dialogOpen { false }, ready { false };
    std::atomic<bool> deviceRunning { false };
    // Audio thread: how long the stopped effect has given silence, in samples.
    int64_t quietSamples = 0;

    int recordMode = 2, recordBits = 0;
    bool splitFiles = false;
    int srMode = 1;
    int srQuality = 1;
    int numOutChannels = 2;
    int inputChannels = 2;
    bool acceptsMultichannel = false;

    std::array<std::atomic<float>, kNumMeters> peaks {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilterStreamer)
};
} // namespace olv
