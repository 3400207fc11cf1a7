#pragma once

#include "framework/MyRingBuffers.h"
#include "widgets/AsyncDialogs.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace olv
{
// Records what the device plays into a WAV file, and optionally splits the
// take into one mono file per channel when it ends.
//
// The audio thread hands each block to put() while recording is armed; a
// block that does not fit the ring is dropped whole. A 100 ms timer on the
// message thread moves the ring into the writer; the audio thread never touches
// the file; it also keeps the WAV header true as the take grows, so that a
// take cut off by a crash reads back. The ring holds at least one second at
// the rate and is only allocated by setFormat, never by put().
//
// Problems opening the file are told to the user through the dialog seam.
class MyAudioWriter : private juce::Timer
{
public:
    enum RecordMode
    {
        overwrite = 0,
        append = 1,
        rename = 2
    };

    MyAudioWriter (const juce::File& recordFile, double sampleRate, int numChannels);
    ~MyAudioWriter() override;

    // The record file the streamer uses: "Olv Quillane record.wav" in the user's music folder.
    static juce::File defaultRecordFile();

    // Message thread, while not recording.
    void setFormat (double sampleRate, int numChannels);
    void setNumChannels (int n) { setFormat (sampleRate, n); }
    void setRecordMode (int mode) { recordMode = mode; }
    void setRecordBits (int option) { bitsOption = option; }
    void setSplitFiles (bool on) { splitFiles = on; }
    int getRecordMode() const { return recordMode; }
    int getRecordBits() const { return bitsOption; }
    bool getSplitFiles() const { return splitFiles; }
    double getSampleRate() const { return sampleRate; }
    int getNumChannels() const { return numChannels; }

    // 16-bit integer, 24-bit integer or 32-bit float for options 0, 1 and 2.
    static int bitsPerSample (int option);

    // Message thread. startRecord is false (and nothing is recording) when no writer
    // could be opened; the user has been told.
    bool startRecord();
    void stopRecord();
    bool isRecording() const { return recording.load (std::memory_order_relaxed); }
    // The file this run writes to now: the record file, or the sibling a take went to.
    const juce::File& getRecordFile() const { return recordFile; }
    // Whether a writer of this run holds exactly this file (during a take, and
    // between the takes of Append mode).
    bool holdsFile (const juce::File& file) const { return writer != nullptr && writerOwnsFile && file == recordFile; }
    int64_t getSamplesWritten() const { return samplesWritten.load (std::memory_order_relaxed); }
    // The length of the last take, at the rate it was recorded at.
    double getRecordedSeconds() const { return (double) getSamplesWritten() / takeRate; }

    // Moves what the ring holds into the writer (the timer's work).
    void writePending();

    // Audio thread: the block's first getNumChannels() channels, when armed.
    void put (const float* const* channels, int channelCount, int numSamples);
    bool isArmed() const { return armed.load(); }

    void splitOut();
    // The mono file suffix of channel i (0-based) for a recording of n channels.
    static juce::String channelSuffix (int n, int i);

    static void readFromAudioReaderMulti (juce::AudioBuffer<float>& buffer, juce::AudioFormatReader& reader,
                                          int startSample, int count, int64_t readerStart);

private:
    void timerCallback() override { writePending(); }
    bool resetWriter();
    bool openWriter();
    void closeWriter();
    // Rewrites the header for what is written so far.
    void flushHeader();
    void waitForAudioSide() const;
    void tell (const juce::String& title, const juce::String& message);

    juce::File baseFile; // the record file as configured
    juce::File recordFile; // the file being written
    double sampleRate;
    double takeRate; // the rate of the writer last opened
    int numChannels = 0;
    int recordMode = rename;
    int bitsOption = 0;
    bool splitFiles = false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    // A writer of this run holds recordFile (Append keeps it open between takes).
    bool writerOwnsFile = false;

    std::unique_ptr<MyRingBuffers> ring;
    juce::AudioBuffer<float> transfer;
    std::vector<float*> pointers;

    std::atomic<int64_t> samplesWritten { 0 };
    int64_t framesSinceHeader = 0; // message thread
    std::atomic<bool> recording { false };
    std::atomic<bool> armed { false };
    std::atomic<bool> putting { false };

    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyAudioWriter)
};
} // namespace olv
