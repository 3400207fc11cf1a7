#pragma once

#include "framework/AudioThreadScheduling.h"
#include "framework/MyRingBuffers.h"
#include "quillane/app/LoopPoints.h"
#include "quillane/app/SincPhases.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

namespace olv
{
// Plays one sound file. The thread "theThread" decodes the file ahead of
// playback into a ring; the audio thread takes one device block per call of
// processBlock, applies transport changes with a one-block fade and reports the
// file time of the block. Loops fade out over their last 1024 frames and in
// over their first; variable speed (-2 to 2) and sample-rate conversion go
// through a windowed-sinc interpolator.
//
// Threads: the message thread calls the setters and transport requests, the
// reader thread fills the ring, the audio thread empties it. The fields one
// side writes and another polls are relaxed atomics; the loop points travel as
// one record. Transport waits are bounded (kWaitMs); a request that times out
// stays pending and the next block applies it. While no audio side runs
// (setAudioSideRunning(false)), requests take effect on the calling thread.
class MyAudioReader : public juce::Thread
{
public:
    enum State
    {
        stopped = 1,
        paused = 2,
        playing = 3
    };
    enum Request
    {
        noRequest = 0,
        stopRequest = 1,
        pauseRequest = 2,
        playRequest = 3
    };
    enum PlayMode
    {
        normalPlay = 0,
        variableSpeedPlay = 2
    };

    static constexpr int kRingFrames = 16384;
    static constexpr int kBlockFrames = 1024;
    // Loops are kept at least this long, room for their two fades. A shorter
    // file plays followed by silence up to this length, and its loop has no fades.
    static constexpr int64_t kMinimumFrames = 2048;
    static constexpr int kWaitMs = 500;
    // How far below the thread that calls processBlock the reader thread runs:
    // below the effect's worker too, which that thread waits for sooner.
    static constexpr int kStepsBelowAudioThread = 2;

    // The reader of a file that a format reader can open, or null. Starts its thread.
    static std::unique_ptr<MyAudioReader> create (const juce::File& file, bool acceptsMultichannel, int quality);

    // Prefer create(): a reader whose file cannot be opened plays silence (isOpen() false).
    MyAudioReader (const juce::File& file, bool acceptsMultichannel, int quality);
    ~MyAudioReader() override;

    bool isOpen() const { return formatReader != nullptr; }

    // The formats every part of the application reads: WAV, AIFF, FLAC, Ogg Vorbis,
    // MP3, refusing files outside what the player can play (SoundFileFormat).
    static void registerFormats (juce::AudioFormatManager&);

    //==========================================================================
    // Message thread
    void setLoop (double beginSeconds, double endSeconds);
    void setLoop (bool on);
    bool getLoop() const { return loopOn.load (std::memory_order_relaxed); }
    LoopPoints::Range getLoopFrames() const { return loop.load(); }

    // position in frames; 0 means the loop begin.
    void requestInitBuffer (bool wait, int64_t position);
    void stopPlay (bool wait);
    void pausePlay (bool wait);
    void startPlay (bool wait);
    void setTimePosition (double seconds);

    // The file frames per output frame, the play mode and the variable speed.
    // While stopped, the ring is filled again with them: a reader's thread fills
    // it from the start, before the streamer sets them.
    void setSrMode (double ratio);
    void setSrQuality (int) {}
    void setPlayMode (int mode);
    int getPlayMode() const { return playMode.load (std::memory_order_relaxed); }
    void setVariableSpeed (double speed);
    double getVariableSpeed() const { return speed.load (std::memory_order_relaxed); }

    juce::String getFileInfos() const;

    int getState() const { return state.load (std::memory_order_relaxed); }
    int getRequest() const { return request.load (std::memory_order_relaxed); }
    bool isStoppedOrPaused() const { return getState() != playing; }

    // C: the file's channel count, at least 2.
    int getNumChannels() const { return numChannels; }
    int getFileNumChannels() const { return fileChannels; }
    double getFileSampleRate() const { return fileRate; }
    int64_t getLengthInFrames() const { return lengthFrames; }
    double getLengthInSeconds() const { return lengthSeconds; }
    const juce::File& getFile() const { return file; }
    float getLastReportedTime() const { return lastTime.load (std::memory_order_relaxed); }

    // Sizes the audio side's scratch for blocks of up to maxBlock frames. Call it
    // whenever a device starts, while no block runs; larger blocks are taken in parts.
    void prepareAudioSide (int maxBlock);
    // Whether an audio thread calls processBlock; while not, requests apply at once.
    void setAudioSideRunning (bool running);

    // With the flag set the reader thread only waits and processBlock runs the
    // reader's work itself; nothing in the application sets it. Setting it waits
    // until the thread is out of its current pass, which ends at its next block.
    void setOffline (bool offline);
    bool isOffline() const { return offline.load (std::memory_order_relaxed); }

    //==========================================================================
    // Audio thread: fills the buffer's first channels (at most 2 unless multichannel
    // files are accepted) and returns the file time in seconds of its first frame.
    float processBlock (juce::AudioBuffer<float>& buffer);

    //==========================================================================
    // Reader thread
    void run() override;
    // One pass of the thread's work without waiting. Returns at once when
    // another pass is in progress.
    void runNonRealTime();

    // The interpolator's largest read, in frames (for tests).
    int getReadBlockFrames() const { return readBlock.getNumSamples(); }
    int getHalfWidth() const { return halfWidth; }
    // Frames in the ring now (for tests).
    unsigned getRingFill() const { return ring.AvailForGet(); }

private:
    void openFile (bool acceptsMultichannel);
    void refillIfStopped();
    void buildSincTable (int quality);
    void sizeReadBlock();

    // Reader side (thread or offline pass).
    void workPass (bool fromThread);
    bool interpolating() const;
    void initBuffers (int64_t position);
    void emptyRing();
    // Produces one block into the ring; false when it produced nothing.
    bool produceBlock();
    bool normalBlock();
    bool interpolatedBlock();
    bool interpolatedForward (LoopPoints::Range l);
    bool interpolatedBackward (LoopPoints::Range l);
    bool interpolate (int count, bool fadeIn, bool fadeOut);
    // Output frames into out, times into readerTimes; returns the count made.
    int variableReader (int count);
    void readFrames (int64_t start, int count);
    void putBlock (float* const* channels, int count, bool fadeIn, bool fadeOut);
    void putFileFrames (int64_t start, int count, bool fadeIn, bool fadeOut);
    void putEndMarker();

    // Transport.
    void post (int newRequest, bool wait);
    void applyDirectly();
    bool waitFor (bool (MyAudioReader::*done)() const) const;
    bool stateStoppedOrPaused() const { return isStoppedOrPaused(); }
    bool statePlaying() const { return getState() == playing; }
    bool refillDone() const;
    bool passIdle() const { return ! passBusy.load(); }
    void wake();

    // Audio side.
    void takeFrames (juce::AudioBuffer<float>& buffer, int outChannels, int n, float& reported);
    static void fade (juce::AudioBuffer<float>& buffer, int channels, int n, bool in);

    juce::File file;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> formatReader;
    double fileRate = 44100.0;
    int64_t lengthFrames = 0;
    int64_t playFrames = kMinimumFrames; // the file's frames, at least kMinimumFrames
    bool seamFades = false; // a loop fades at its ends (in a file of kMinimumFrames or more)
    double lengthSeconds = 0.0;
    int fileChannels = 0;
    int numChannels = 2; // C
    int ringChannels = 2; // the channels played: C, or 2 without multichannel acceptance

    juce::AudioBuffer<float> readBlock;
    MyRingBuffers ring { (unsigned) kRingFrames, true };
    // Reader side: output frames of one block and their times.
    juce::AudioBuffer<float> out;
    std::vector<float> readerTimes;
    std::vector<float*> readerPointers;
    // Audio side: times of the block and a sink for channels not played.
    std::vector<float> audioTimes, audioSink;
    std::vector<float*> audioPointers;

    LoopPoints loop;
    std::atomic<bool> loopOn { false };

    // Reader side only.
    int64_t filePosition = 0;
    double readPosition = 0.0;
    bool fadeInPending = false;
    double rho0 = 1.0, rho1 = 1.0;
    // This block rests at speed 0, ends at it, or follows blocks that rested.
    bool silentBlock = false, fadeToStandstill = false, afterStandstill = false;
    double maxRate = 2.0; // the largest |rate| the read block is sized for
    std::vector<float> coefficients; // one frame's, at a changing rate
    SincPhases phases; // at a steady one
    // Per output frame of a block at a steady rate: its first tap and its set.
    std::vector<int> tapFroms;
    std::vector<const float*> tapCoefficients;

    std::atomic<int> state { stopped };
    std::atomic<int> request { noRequest };
    std::atomic<uint32_t> refillRequests { 1 };
    std::atomic<uint32_t> refillsDone { 0 };
    std::atomic<int64_t> refillPosition { 0 };
    std::atomic<float> lastTime { 0.0f };

    std::atomic<int> playMode { normalPlay };
    std::atomic<double> speed { 1.0 };
    std::atomic<double> srRatio { 1.0 };
    std::atomic<bool> parametersChanged { true };

    int halfWidth = 127;
    std::vector<float> sincTable;

    std::atomic<bool> offline { false };
    std::atomic<bool> audioSideRunning { false };
    // A reader pass is running (thread or offline); a second one returns at once.
    std::atomic<bool> passBusy { false };
    // The audio side is inside its take from the ring; a refill waits it out.
    std::atomic<bool> audioTaking { false };
    std::atomic<bool> refilling { false };
    // Noted by the audio side, followed by the reader thread.
    AudioThreadScheduling audioThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyAudioReader)
};
} // namespace olv
