/*
 * Records blocks from an audio callback to a WAV file and, when asked, splits a finished take into
 * mono files. put() copies each block into a ring without touching the disk, and writePending()
 * drains that ring into the open writer. startRecord() opens the file and empties the ring before
 * it arms put(). stopRecord() disarms put(), waits for a call in progress, then writes the tail.
 * The armed and putting flags are what the two sides use to agree on when the ring is quiet.
 */
#include "quillane/app/MyAudioWriter.h"

#include <array>
#include <cmath>

namespace olv
{
namespace
{
// The largest number of frames moved from ring to writer in one step; it is also the headroom the
// ring has beyond one second.
constexpr int kTransferFrames = 16384;
constexpr int kSplitBlock = 1024;
constexpr int kWaitMs = 500;
constexpr int kStreamBuffer = 32768;
constexpr int kMaxChannels = 64;
constexpr double kHeaderEverySeconds = 0.5;

const char* const theStereoExtension[] = { "L", "R" };
const char* const theQuadExtension[] = { "L", "R", "Ls", "Rs" };
const char* const the50Extension[] = { "L", "R", "Ls", "Rs", "C" };
const char* const the51Extension[] = { "L", "R", "C", "LFE", "Ls", "Rs" };
} // namespace

MyAudioWriter::MyAudioWriter (const juce::File& file, double rate, int n)
    : baseFile (file)
    , recordFile (file)
    , sampleRate (rate)
    , takeRate (rate > 0.0 ? rate : 44100.0)
{
    setFormat (rate, n);
}

MyAudioWriter::~MyAudioWriter()
{
    // A take running at quit ends as any other: its tail written, split when asked.
    stopRecord();
    stopTimer();
    armed.store (false);
    waitForAudioSide();
    // In Append mode the writer stays open between takes, so it can still be open here when no
    // take was running.
    closeWriter();
}

juce::File MyAudioWriter::defaultRecordFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Olv Quillane record.wav");
}

// Fixes the channel count and rate and rebuilds the buffers that depend on them. The ring is
// replaced, so call it only while put() is disarmed and not running. Channels are limited to 1 to
// 64, and a rate of zero or less becomes 44100.
void MyAudioWriter::setFormat (double rate, int n)
{
    n = juce::jlimit (1, kMaxChannels, n);
    if (rate <= 0.0)
        rate = 44100.0;
    // The constructor has already stored the rate, so the null check on the ring is what makes its
    // first call build the buffers.
    if (ring != nullptr && n == numChannels && rate == sampleRate)
        return;
    // A take in Append mode goes on only in the format it began with.
    if (writer != nullptr && (n != numChannels || rate != sampleRate))
        closeWriter();
    sampleRate = rate;
    numChannels = n;
    // At least one second at the rate, and one transfer beyond it.
    ring = std::make_unique<MyRingBuffers> ((unsigned) std::ceil (rate) + kTransferFrames, false);
    ring->SetNumChannels ((unsigned) n);
    transfer.setSize (n, kTransferFrames);
    pointers.assign ((size_t) n, nullptr);
}

// An option outside 0 to 2 takes the nearest entry: -1 gives 16 bits, 7 gives 32.
int MyAudioWriter::bitsPerSample (int option)
{
    static constexpr int table[] = { 16, 24, 32 };
    return table[juce::jlimit (0, 2, option)];
}

//==============================================================================
bool MyAudioWriter::startRecord()
{
    if (isRecording())
        return true;
    if (! resetWriter())
        return false;
    // The ring is emptied while put() is still disarmed, so nothing left from an earlier take gets
    // into this one.
    ring->Reset (0, 0);
    startTimer (100);
    recording.store (true);
    // Armed last: from here on put() may fill the ring, and the writer is already open to take it.
    armed.store (true);
    return true;
}

void MyAudioWriter::stopRecord()
{
    if (! isRecording())
        return;
    // Disarm first, then wait, then drain. put() raises its putting flag before it reads armed, so
    // a block is either refused or waited for, and the drain below includes it. The wait ends
    // after kWaitMs at the latest.
    armed.store (false);
    waitForAudioSide();
    writePending();
    // The file on disk is complete after every take, also while an Append
    // writer stays open.
    if (writer != nullptr)
        flushHeader();
    if (recordMode != append)
    {
        // Closing comes before the split, because splitOut() reads the recorded file back from
        // disk.
        closeWriter();
        if (splitFiles)
            splitOut();
    }
    stopTimer();
    recording.store (false);
}

// Chooses the file of the next take by record mode and opens it. A false result means no file
// could be opened, and the take does not start.
bool MyAudioWriter::resetWriter()
{
    if (recordMode == append && writer != nullptr && writerOwnsFile)
        return true; // the next take goes after the previous one

    juce::File target = baseFile;
    if (recordMode == overwrite)
    {
        closeWriter();
        target.deleteFile();
    }
    else if (recordMode == rename)
        target = baseFile.getNonexistentSibling (true);
    else if (baseFile.exists())
    {
        // Never append to a file this run has not written: a second header would
        // land in its middle. The take goes where Rename would put it.
        target = baseFile.getNonexistentSibling (true);
        tell ("Record file",
              baseFile.getFullPathName() + " was recorded before: this take is recorded in " +
                  target.getFullPathName());
    }

    closeWriter();
    recordFile = target;
    return openWriter();
}

bool MyAudioWriter::openWriter()
{
    recordFile.getParentDirectory().createDirectory();
    auto stream = std::make_unique<juce::FileOutputStream> (recordFile, kStreamBuffer);
    if (stream->openedOk())
    {
        // A JUCE file stream opens an existing file at its end, so it is rewound and cut to zero
        // length before the header is written.
        stream->setPosition (0);
        stream->truncate();
        writer.reset (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned) numChannels, bitsPerSample (bitsOption), {}, 0));
    }
    if (writer == nullptr)
    {
        tell ("Error in writing " + recordFile.getFileName(),
              recordFile.getFullPathName() + " cannot be opened for recording");
        return false;
    }
    // Until this point the unique_ptr owns the stream, so a failed open or a refused format
    // deletes it on return.
    stream.release(); // the writer owns it now
    writerOwnsFile = true;
    takeRate = sampleRate;
    samplesWritten.store (0);
    framesSinceHeader = 0;
    return true;
}

void MyAudioWriter::closeWriter()
{
    writer.reset();
    writerOwnsFile = false;
}

void MyAudioWriter::waitForAudioSide() const
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (putting.load() && juce::Time::getMillisecondCounterHiRes() - start < kWaitMs)
        juce::Thread::sleep (1);
}

void MyAudioWriter::tell (const juce::String& title, const juce::String& message)
{
    dialogs.showAlert (title, message);
}

void MyAudioWriter::writePending()
{
    if (ring == nullptr)
        return;
    for (;;)
    {
        // Takes at most one transfer per turn and repeats until the ring is empty: 20000 waiting
        // frames go as 16384, then 3616. With no writer the frames are still removed, and dropped.
        const auto n = juce::jmin (ring->AvailForGet(), (unsigned) kTransferFrames);
        if (n == 0)
            break;
        for (int c = 0; c < numChannels; ++c)
            pointers[(size_t) c] = transfer.getWritePointer (c);
        ring->Get (pointers.data(), n, false);
        if (writer != nullptr)
        {
            writer->writeFromFloatArrays (transfer.getArrayOfReadPointers(), numChannels, (int) n);
            samplesWritten.fetch_add ((int64_t) n);
            framesSinceHeader += (int64_t) n;
        }
    }
    // The header is rewritten (and what is buffered goes to the file) every
    // half second of take, so a take cut off by a crash or a kill reads back
    // up to its last half second.
    if (writer != nullptr && framesSinceHeader >= (int64_t) (takeRate * kHeaderEverySeconds))
        flushHeader();
}

// Needs an open writer; callers check for it first.
void MyAudioWriter::flushHeader()
{
    writer->flush();
    framesSinceHeader = 0;
}

void MyAudioWriter::put (const float* const* channels, int channelCount, int numSamples)
{
    // Raised before armed is read and lowered after the ring is left. Reversing this order would
    // let waitForAudioSide() return while a block is still being copied.
    putting.store (true);
    // A block that does not fit is dropped whole: a part would shift what follows.
    if (armed.load() && channelCount >= numChannels && numSamples > 0 && ring->AvailForPut() >= (unsigned) numSamples)
        ring->Put (const_cast<float**> (channels), (unsigned) numSamples, false);
    putting.store (false);
}

//==============================================================================
juce::String MyAudioWriter::channelSuffix (int n, int i)
{
    // The tables are indexed without a check, so i must be from 0 to n - 1. Five channels put C
    // last, while six put it third.
    switch (n)
    {
        case 2:
            return theStereoExtension[i];
        case 4:
            return theQuadExtension[i];
        case 5:
            return the50Extension[i];
        case 6:
            return the51Extension[i];
        default:
            // 3, 7 to 32 and above 32 channels are numbered from 1.
            return juce::String (i + 1);
    }
}

// Copies each channel of the closed take into its own mono file beside it, such as "take.L.wav"
// and "take.R.wav" for "take.wav". A mono take has nothing to split.
void MyAudioWriter::splitOut()
{
    const int n = numChannels;
    if (n < 2 || n > kMaxChannels)
        return;

    juce::OwnedArray<juce::AudioFormatWriter> monoWriters;
    for (int i = 0; i < n; ++i)
    {
        const auto mono = recordFile.getParentDirectory().getChildFile (recordFile.getFileNameWithoutExtension() + "." +
                                                                        channelSuffix (n, i) + ".wav");
        mono.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (mono, kStreamBuffer);
        juce::AudioFormatWriter* w = nullptr;
        if (stream->openedOk())
            w = wav.createWriterFor (stream.get(), sampleRate, 1, bitsPerSample (bitsOption), {}, 0);
        if (w != nullptr)
            stream.release();
        // A null is added too when a file could not be opened, so index i still means channel i
        // and the other channels are written.
        monoWriters.add (w);
    }

    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (recordFile), true));
    if (reader == nullptr)
        return;

    juce::AudioBuffer<float> block (n, kSplitBlock);
    const int64_t length = reader->lengthInSamples;
    for (int64_t pos = 0; pos < length; pos += kSplitBlock)
    {
        // The last block is cut to what remains: 2500 frames go as 1024, 1024 and 452.
        const int count = (int) juce::jmin ((int64_t) kSplitBlock, length - pos);
        readFromAudioReaderMulti (block, *reader, 0, count, pos);
        for (int i = 0; i < n; ++i)
            if (auto* w = monoWriters[i])
            {
                const float* channel = block.getReadPointer (i);
                w->writeFromFloatArrays (&channel, 1, count);
            }
    }
}

void MyAudioWriter::readFromAudioReaderMulti (juce::AudioBuffer<float>& buffer, juce::AudioFormatReader& reader,
                                              int startSample, int count, int64_t readerStart)
{
    if (count <= 0)
        return;
    const int n = juce::jmin (buffer.getNumChannels(), kMaxChannels);
    // JUCE readers deliver samples through int pointers, whatever the format, so the float
    // buffer's own memory serves as the destination.
    std::array<int*, kMaxChannels> dest {};
    for (int c = 0; c < n; ++c)
        dest[(size_t) c] = reinterpret_cast<int*> (buffer.getWritePointer (c, startSample));
    reader.read (dest.data(), n, readerStart, count, true);
    // Floating-point files have put floats there already. Others leave integers scaled to the full
    // 32 bits, converted in place: a 16-bit sample of 16384 arrives as 1073741824 and becomes 0.5.
    if (! reader.usesFloatingPointData)
        for (int c = 0; c < n; ++c)
        {
            auto* d = buffer.getWritePointer (c, startSample);
            const auto* s = reinterpret_cast<const int*> (d);
            for (int i = 0; i < count; ++i)
                d[i] = (float) s[i] * (1.0f / 2147483648.0f);
        }
}
} // namespace olv
