/*
 * Carries sound from a file reader or the device input through the player gain and the effect to
 * the device outputs, block by block. The message thread makes readers, buffers and effect
 * configurations outside the callback and swaps them in under the effect's callback lock, while
 * small settings and meter peaks pass through relaxed atomics. A device start must come before
 * recording, because it creates the recorder, and it also prepares the reader and the effect for
 * the device's rate and block size. A new file stays silent until the caller reports it ready.
 */
#include "quillane/app/AudioFilterStreamer.h"
#include "framework/RegularFile.h"
#include "framework/RelaxedOrder.h"
#include "framework/StopThreadWithoutKilling.h"

#include "framework/MyEffect.h"
#include "framework/ValueConverters.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/MyAudioWriter.h"

#include <cmath>
#include <cstdio>

namespace olv
{
namespace
{
// Shortest processing buffer, and the length used before any device has given a block size.
constexpr int kMinWorkFrames = 2048;

// count is an end index, not a number of channels: first 2 and count 6 clear channels 2 to 5, and
// first equal to count clears nothing. Null channel pointers are skipped.
void clearChannels (float* const* channels, int first, int count, int offset, int n)
{
    for (int c = first; c < count; ++c)
        if (channels[c] != nullptr)
            juce::FloatVectorOperations::clear (channels[c] + offset, n);
}
} // namespace

// The buffer is made here, before any device starts, because the callback dereferences it without
// a null check.
AudioFilterStreamer::AudioFilterStreamer (MyEffect* e, juce::AudioDeviceManager* manager)
    : effect (e)
    , deviceManager (manager)
{
    for (auto& p : peaks)
        p.store (0.0f, relaxed);
    MidiInputFifo::reserve (midiBlock);
    // linearGain starts at 1, so this call brings it into line with the normalised 0.8.
    setGain (0.8f);
    sizeWork (2, kMinWorkFrames);
    if (effect != nullptr)
    {
        // Rate and block size are unknown until audioDeviceAboutToStart sets them.
        effect->setPlayConfigDetails (2, 2, 0.0, 0);
        effect->setPlayHead (this);
    }
}

// Nothing here unregisters the object from the device or MIDI callbacks, so the owner must do that
// first. The reader's thread ends before the reader is destroyed, and the effect, which is not
// owned, loses its play head pointer before that pointer would dangle.
AudioFilterStreamer::~AudioFilterStreamer()
{
    if (reader != nullptr)
        stopThreadWithoutKilling (*reader);
    audioDeviceStopped();
    if (effect != nullptr)
        effect->setPlayHead (nullptr);
    recorder.reset();
    reader.reset();
}

//==============================================================================
// Device side

int AudioFilterStreamer::mainBusChannels (bool input) const
{
    // An effect without a main bus in this direction counts as 0 channels, as does a missing
    // effect.
    const auto* bus = effect != nullptr ? effect->getBus (input, 0) : nullptr;
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

// Runs before the first block of a started device. The order matters: rate and block size are
// stored first because workFrames and applySrMode read them, the effect is configured and then
// prepared, and the running flags go up last.
void AudioFilterStreamer::audioDeviceAboutToStart (juce::AudioIODevice* d)
{
    device = d;
    const double rate = d->getCurrentSampleRate();
    deviceBlock = juce::jmax (1, d->getCurrentBufferSizeSamples());
    sampleRate.store (rate, relaxed);
    // At least one channel even if the device has no active output, and at most 64, the same limit
    // as the meters.
    const int outputs = juce::jlimit (1, kNumMeters, d->getActiveOutputChannels().countNumberOfSetBits());

    // One file never holds two rates: a restart ends the take.
    if (recorder == nullptr)
    {
        // The settings chosen before the first device start were kept in members and are handed
        // over here.
        recorder = std::make_unique<MyAudioWriter> (MyAudioWriter::defaultRecordFile(), rate, outputs);
        recorder->setRecordMode (recordMode);
        recorder->setRecordBits (recordBits);
        recorder->setSplitFiles (splitFiles);
    }
    else
    {
        recorder->stopRecord();
        recorder->setFormat (rate, outputs);
    }

    midiFifo.reset();
    MidiInputFifo::reserve (midiBlock);

    if (reader != nullptr)
    {
        reader->prepareAudioSide (workFrames());
        // A file opened before this device, or on one at another rate, plays
        // at its own pitch at once. No rate change from here: the device is starting.
        applySrMode (false);
    }
    // The play configuration first: the processor takes its rate from it.
    setEffectPlayConfig (reader != nullptr ? reader->getNumChannels() : inputChannels, mainBusChannels (false), rate,
                         deviceBlock);
    if (effect != nullptr)
        effect->prepareToPlay (rate, deviceBlock);

    // Raised only once the effect is prepared. initAudioReader passes this flag on to each new
    // reader.
    deviceRunning.store (true);
    if (reader != nullptr)
        reader->setAudioSideRunning (true);
}

// Also called by the destructor, possibly with no device ever started, so each step has to work in
// that state too.
void AudioFilterStreamer::audioDeviceStopped()
{
    deviceRunning.store (false);
    if (reader != nullptr)
        reader->setAudioSideRunning (false);
    if (effect != nullptr)
        effect->releaseResources();
    device = nullptr;
}

// The message only enters the queue here; the audio callback takes it out at the start of its next
// block.
void AudioFilterStreamer::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    midiFifo.push (message);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> AudioFilterStreamer::getPosition() const
{
    // At 60 bpm a quarter note lasts exactly one second. Live input does not count as playing;
    // only the reader's state does.
    PositionInfo info;
    info.setBpm (60.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setIsPlaying (isPlaying());
    return info;
}

void AudioFilterStreamer::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                            float* const* outputs, int numOutputs, int numSamples,
                                                            const juce::AudioIODeviceCallbackContext&)
{
    // Drained even when the block will be silent, so the queue does not fill up while a dialog is
    // open.
    midiFifo.drainInto (midiBlock);

    if (dialogOpen.load (relaxed) || effect == nullptr)
        clearChannels (outputs, 0, numOutputs, 0, numSamples);
    else
    {
        int copied = 0;
        {
            // The reader and the buffer are swapped under this lock.
            const juce::ScopedLock lock (effect->getCallbackLock());
            // Blocks longer than the buffer was sized for are taken in parts.
            const int part = work->getNumSamples();
            // With a buffer of 2048 frames, a block of 5000 is processed at offsets 0, 2048 and
            // 4096, the last part being 904 frames long.
            for (int offset = 0; offset < numSamples; offset += part)
            {
                copied = processChunk (inputs, numInputs, outputs, numOutputs, offset,
                                       juce::jmin (part, numSamples - offset));
                // Events go to the first part only; left in place, they would be given to the
                // effect again with every later part.
                midiBlock.clear();
            }
        }
        // Outputs the effect did not fill: with 2 channels copied to an 8-channel device, 2 to 7
        // are cleared. A count of 0 silences the whole block.
        clearChannels (outputs, copied, numOutputs, 0, numSamples);
        updateMeters (outputs, numOutputs, numSamples);
    }

    // What the device plays, silent blocks included.
    if (recorder != nullptr)
        recorder->put (outputs, numOutputs, numSamples);
}

// Fills the buffer from one source, applies the gain, runs the effect in place and copies the
// result out. The caller must hold the callback lock, since reader and work are used here through
// plain pointers.
int AudioFilterStreamer::processChunk (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                       int offset, int n)
{
    auto& w = *work;
    const int busOut = mainBusChannels (false);
    // The effect works in place, so the buffer needs the larger of its input and output counts: 2
    // in and 6 out take 6 channels. The cap keeps a configuration change that is half done from
    // reaching past the buffer.
    const int channels = juce::jmin (juce::jmax (mainBusChannels (true), busOut), w.getNumChannels());
    auto* r = reader.get();

    // Without a reader the ready flag is ignored, so live input and MIDI work before any file is
    // opened. With one, a file still being set up silences live input too.
    if (effect->isSuspended() || (r != nullptr && ! ready.load (relaxed)))
        return 0;

    int used = channels;
    if (liveInput.load (relaxed))
        fillFromInput (inputs, numInputs, channels, offset, n);
    else if (r != nullptr)
    {
        // The reader gets room for all its channels even when the effect takes fewer: a 4-channel
        // file before a stereo effect uses 4 here, and the effect then sees the first 2.
        used = juce::jmin (juce::jmax (channels, r->getNumChannels()), w.getNumChannels());
        // Wraps the buffer's own channel pointers, so the reader writes straight into it.
        juce::AudioBuffer<float> view (w.getArrayOfWritePointers(), used, n);
        currentFileTime.store (r->processBlock (view), relaxed);
    }
    else
        for (int c = 0; c < channels; ++c)
            w.clear (c, 0, n);

    const float g = linearGain.load (relaxed);
    if (g != 1.0f)
        for (int c = 0; c < used; ++c)
            juce::FloatVectorOperations::multiply (w.getWritePointer (c), g, n);

    // Only the main-bus channels: a wrapper of 32 channels or more would allocate.
    juce::AudioBuffer<float> buffer (w.getArrayOfWritePointers(), channels, n);
    // Stopped, with no live input: once the effect has given silence for longer
    // than it can hold a sound, it is fed no more silence until sound can come
    // again (a play, the live input, a MIDI event), so an idle player does no work.
    const bool canSound = liveInput.load (relaxed) || (r != nullptr && ! r->isStoppedOrPaused());
    // quietSamples is left alone in this branch, so the idle state holds from one block to the
    // next.
    if (! canSound && midiBlock.isEmpty() && quietSamples >= idleAfterSamples())
    {
        for (int c = 0; c < channels; ++c)
            w.clear (c, 0, n);
    }
    else
    {
        if (bypass.load (relaxed))
            effect->processBlockBypassed (buffer, midiBlock);
        else
            effect->processBlock (buffer, midiBlock);
        // Counts on only while no source can sound and the output is silent; anything else
        // restarts it at 0. isSilent is evaluated only when no source can sound, so playing costs
        // no extra scan.
        quietSamples = ! canSound && isSilent (buffer) ? quietSamples + n : 0;
    }

    // A 6-channel bus on a stereo device gives 2: the surplus channels are dropped, not mixed
    // down. Null outputs are counted but not written.
    const int copied = juce::jmin (juce::jmin (busOut, numOutputs), channels);
    for (int c = 0; c < copied; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::copy (outputs[c] + offset, w.getReadPointer (c), n);
    return copied;
}

void AudioFilterStreamer::fillFromInput (const float* const* inputs, int numInputs, int channels, int offset, int n)
{
    auto& w = *work;
    for (int c = 0; c < channels; ++c)
    {
        // A single input feeds every channel, so a mono microphone is heard on both sides.
        // Otherwise channels pair by index, and those without an input are cleared, since they
        // would still hold the previous block.
        const float* from = numInputs == 1 ? inputs[0] : (c < numInputs ? inputs[c] : nullptr);
        if (from != nullptr)
            juce::FloatVectorOperations::copy (w.getWritePointer (c), from + offset, n);
        else
            w.clear (c, 0, n);
    }
}

// With a latency of 2048 samples at 48000 Hz this gives 4096 + 96000 = 100096 samples.
int64_t AudioFilterStreamer::idleAfterSamples() const
{
    // Twice the effect's delay and two seconds more: an echo of the last sound
    // has come out by then, and a sound the effect holds (a frozen spectrum)
    // keeps it from ever being silent.
    return 2 * (int64_t) effect->getLatencySamples() + (int64_t) (2.0 * sampleRate.load (relaxed));
}

// Only exact zeros count as silence, so a decaying tail, however faint, keeps the effect running.
bool AudioFilterStreamer::isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto range =
            juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (c), buffer.getNumSamples());
        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }
    return true;
}

void AudioFilterStreamer::updateMeters (float* const* outputs, int numOutputs, int n)
{
    // 64 meters: channels beyond them are not measured.
    const int metered = juce::jmin (numOutputs, kNumMeters);
    for (int c = 0; c < metered; ++c)
    {
        if (outputs[c] == nullptr)
            continue;
        const auto range = juce::FloatVectorOperations::findMinAndMax (outputs[c], n);
        // The largest absolute value: a range of -0.7 to 0.5 gives 0.7.
        const float peak = juce::jmax (-range.getStart(), range.getEnd());
        auto& stored = peaks[(size_t) c];
        float current = stored.load (relaxed);
        // getMagnitude may reset the peak to 0 between the load and the store. A failed exchange
        // reloads current, and the loop ends once the stored peak is at least as high as this
        // block's.
        while (peak > current && ! stored.compare_exchange_weak (current, peak, relaxed))
        {
        }
    }
}

//==============================================================================
// Buffers and configuration (message thread)

int AudioFilterStreamer::workFrames() const
{
    // A device block of 512 gives 2048 frames, one of 4096 gives 8192. Before any device start the
    // block is 0 and the minimum applies.
    return juce::jmax (2 * deviceBlock, kMinWorkFrames);
}

// Allocates before taking the lock and frees the old buffer after releasing it, so the audio
// thread waits only for a pointer swap. Channels are held between 2 and 65.
void AudioFilterStreamer::sizeWork (int channels, int frames)
{
    auto fresh = std::make_unique<juce::AudioBuffer<float>> (juce::jlimit (2, kNumMeters + 1, channels), frames);
    fresh->clear();
    if (effect != nullptr)
    {
        const juce::ScopedLock lock (effect->getCallbackLock());
        std::swap (work, fresh);
    }
    else
        std::swap (work, fresh);
}

void AudioFilterStreamer::setEffectPlayConfig (int ins, int outs, double rate, int block)
{
    const int readerChannels = reader != nullptr ? reader->getNumChannels() : 0;
    // The buffer is swapped before the configuration changes, in a lock of its own. A block that
    // runs between the two meets the new buffer with the old channel counts, which processChunk
    // caps.
    sizeWork (juce::jmax (ins, outs, readerChannels), workFrames());
    if (effect == nullptr)
        return;
    const juce::ScopedLock lock (effect->getCallbackLock());
    effect->setPlayConfigDetails (ins, outs, rate, block);
}

// Switches the source between live input and file, and configures the effect again for its channel
// count. Without a device the last known counts are used.
void AudioFilterStreamer::setInputExternal (bool on)
{
    if (effect == nullptr)
        return;
    if (device != nullptr)
        numOutChannels = device->getActiveOutputChannels().countNumberOfSetBits();
    if (on)
    {
        if (reader != nullptr && ! reader->isStoppedOrPaused())
            reader->stopPlay (true);
        // Remembered, because a later configuration without a reader falls back on this count.
        if (device != nullptr)
            inputChannels = device->getActiveInputChannels().countNumberOfSetBits();
        setEffectPlayConfig (inputChannels, numOutChannels, effect->getSampleRate(),
                             effect->juce::AudioProcessor::getBlockSize());
    }
    else
        setEffectPlayConfig (reader != nullptr ? reader->getNumChannels() : inputChannels, numOutChannels,
                             effect->getSampleRate(), effect->juce::AudioProcessor::getBlockSize());
    effect->forceInitInputOutput();
    effect->prepareToPlay (effect->getSampleRate(), effect->juce::AudioProcessor::getBlockSize());
    // Set last, so the callback is told to change source only after the effect has been prepared
    // for it.
    liveInput.store (on, relaxed);
}

juce::AudioIODevice* AudioFilterStreamer::currentDevice() const
{
    // The manager may have replaced its device, so it is asked each time; the stored pointer
    // serves only when there is no manager.
    if (deviceManager != nullptr)
        return deviceManager->getCurrentAudioDevice();
    return device;
}

bool AudioFilterStreamer::changeSampleRate (double rate)
{
    auto* d = currentDevice();
    if (d == nullptr)
        return false;
    // Already at the rate: returning here spares a device restart.
    if (d->getCurrentSampleRate() == rate)
        return true;
    if (deviceManager == nullptr)
        return false;
    // Through the manager, so that it keeps its callbacks (and its load figure)
    // and its setup holds the rate the device runs at.
    auto setup = deviceManager->getAudioDeviceSetup();
    setup.sampleRate = rate;
    // The device restarts inside this call, so when this object is registered with the manager,
    // audioDeviceStopped and audioDeviceAboutToStart run before it returns. The latter must
    // therefore never ask for a rate change itself.
    deviceManager->setAudioDeviceSetup (setup, true);
    // Fetched again, because the old pointer may not outlive the restart. The device's actual rate
    // then decides the result, not the request.
    d = deviceManager->getCurrentAudioDevice();
    if (d == nullptr)
        return false;
    sampleRate.store (d->getCurrentSampleRate(), relaxed);
    return d->getCurrentSampleRate() == rate;
}

juce::String AudioFilterStreamer::getShortSampleRate() const
{
    auto* d = currentDevice();
    // A device that stopped by itself (its server went) plays at no rate.
    if (d == nullptr || ! isDeviceRunning())
        return {};
    const double rate = d->getCurrentSampleRate();
    juce::String text;
    if (rate == 32000.0)
        text = "32 kHz";
    else if (rate == 44100.0)
        text = "44.1 kHz";
    else if (rate == 48000.0)
        text = "48 kHz";
    else if (rate == 96000.0)
        text = "96 kHz";
    else
        return {};
    // The mark shows that the device could not follow the file: in mode 0, a 44100 Hz file on a
    // device that stays at 48000 Hz gives "48 kHz!".
    return isSampleRateMatched() ? text : text + "!";
}

// Keeps both forms: the normalised one for getGain, the linear one so that the audio thread
// multiplies without converting.
void AudioFilterStreamer::setGain (float g)
{
    normalisedGain.store (g, relaxed);
    float linear = 1.0f;
    FloatToGain24 (g, &linear);
    linearGain.store (linear, relaxed);
}

float AudioFilterStreamer::getMagnitude (int channel)
{
    if (channel < 0 || channel >= kNumMeters)
        return 0.0f;
    // Reading and resetting in one atomic step keeps a peak stored meanwhile by the audio thread
    // from being lost.
    const float p = peaks[(size_t) channel].exchange (0.0f, relaxed);
    if (p <= 0.0f)
        return 0.0f;
    // A peak of 1.0 gives 1, 0.5 (about -6 dB) gives about 0.83, and -36 dB or less gives 0. Zero
    // has returned above, before the logarithm.
    return juce::jlimit (0.0f, 1.0f, 20.0f * std::log10 (p) / 36.0f + 1.0f);
}

//==============================================================================
// Files

int AudioFilterStreamer::validateAudioFile (const juce::File& file) const
{
    if (! IsRegularFile (file))
        return -1;
    juce::AudioFormatManager formats;
    MyAudioReader::registerFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> r (formats.createReaderFor (file));
    // A file without a frame holds no sound to play.
    if (r == nullptr || r->lengthInSamples < 1)
        return -1;
    // A 6-channel file returns 6 while multichannel files are not accepted. When they are, it
    // returns 0 unless the effect takes fewer than 6 inputs; without an effect there is no limit.
    const int n = (int) r->numChannels;
    if (acceptsMultichannel)
        return effect != nullptr && n > effect->getMaxInputChannels() ? n : 0;
    return n > 2 ? n : 0;
}

void AudioFilterStreamer::stopReader (MyAudioReader& r)
{
    // The transport stops before the thread does, because the callback can still reach this reader
    // until initAudioReader swaps it out.
    r.stopPlay (true);
    stopThreadWithoutKilling (r);
}

// Replaces the reader and makes the file the source. It needs an effect, whose lock guards the
// swap. On return ready is still false, so blocks stay silent until the caller calls setReady
// (true).
void AudioFilterStreamer::initAudioReader (const juce::File& file)
{
    if (! IsRegularFile (file))
        return;
    // Made before the old one stops: a file no format can read changes nothing.
    auto fresh = MyAudioReader::create (file, acceptsMultichannel, srQuality);
    if (fresh == nullptr)
        return;

    // The play mode carries over from the old reader; the first reader starts in mode 0.
    int mode = 0;
    if (reader != nullptr)
    {
        mode = reader->getPlayMode();
        stopReader (*reader);
    }
    ready.store (false, relaxed);

    // Prepared before the swap, so the callback never meets a reader that is not set up.
    fresh->prepareAudioSide (workFrames());
    fresh->setAudioSideRunning (isDeviceRunning());
    // Never narrower than the current buffer, so the effect's channels still fit: a stereo file
    // after a 6-channel setup keeps 6.
    auto wide = std::make_unique<juce::AudioBuffer<float>> (
        juce::jlimit (2, kNumMeters + 1, juce::jmax (work->getNumChannels(), fresh->getNumChannels())), workFrames());
    wide->clear();
    {
        // The callback reads the reader and the buffer under this lock.
        const juce::ScopedLock lock (effect->getCallbackLock());
        std::swap (reader, fresh);
        std::swap (work, wide);
    }
    fresh.reset(); // the old reader, its thread already stopped

    // Follows the swap because it works on the new reader. In mode 0 it may restart the device,
    // which then prepares that reader again.
    applySrMode (true);
    reader->setPlayMode (mode);
    liveInput.store (false, relaxed);
}

// Decides whether the rates count as matched and gives the reader its resampling ratio. Only mode
// 0 can report a mismatch.
void AudioFilterStreamer::applySrMode (bool followFileRate)
{
    if (reader == nullptr)
        return;
    const double fileRate = reader->getFileSampleRate();
    if (srMode == 0 && followFileRate)
        rateMatched.store (changeSampleRate (fileRate), relaxed);
    else
        rateMatched.store (srMode != 0 || getSampleRate() == fileRate, relaxed);
    // Computed after any rate change, so it uses the rate the device really took. A 44100 Hz file
    // on a 48000 Hz device gives 0.91875; in mode 0 a device that followed gives 1. Modes other
    // than 0 and 1 use 1.0 whatever the rates.
    reader->setSrMode (srMode == 0 || srMode == 1 ? fileRate / getSampleRate() : 1.0);
}

void AudioFilterStreamer::setSrMode (int mode, bool force)
{
    // Without a reader the new mode is not stored. force applies the current mode again, which in
    // mode 0 asks the device for the file's rate once more.
    if (reader == nullptr || (mode == srMode && ! force))
        return;
    srMode = mode;
    applySrMode (true);
}

void AudioFilterStreamer::setSrQuality (int quality)
{
    // Kept as well as passed on, since initAudioReader creates the next reader with it.
    srQuality = quality;
    if (reader != nullptr)
        reader->setSrQuality (quality);
}

//==============================================================================
// Transport

bool AudioFilterStreamer::isPlaying() const
{
    return reader != nullptr && ! reader->isStoppedOrPaused();
}

void AudioFilterStreamer::setTimePosition (double seconds)
{
    if (reader != nullptr)
        reader->setTimePosition (seconds);
}

void AudioFilterStreamer::setPlayMode (int mode)
{
    if (reader != nullptr)
        reader->setPlayMode (mode);
}

int AudioFilterStreamer::getPlayMode() const
{
    return reader != nullptr ? reader->getPlayMode() : 0;
}

void AudioFilterStreamer::setVariableSpeed (double v)
{
    if (reader != nullptr)
        reader->setVariableSpeed (v);
}

double AudioFilterStreamer::getVariableSpeed() const
{
    return reader != nullptr ? reader->getVariableSpeed() : 0.0;
}

void AudioFilterStreamer::setLoop (bool on)
{
    if (reader != nullptr)
        reader->setLoop (on);
}

bool AudioFilterStreamer::getLoop() const
{
    return reader != nullptr && reader->getLoop();
}

void AudioFilterStreamer::setLoop (double beginSeconds, double endSeconds)
{
    if (reader == nullptr)
        return;
    reader->setLoop (beginSeconds, endSeconds);
    // While stopped, the position moves to where playing will enter the loop: for 2 to 5 seconds
    // at a negative variable speed that is 5, otherwise 2. During playback the position is left
    // alone.
    if (reader->isStoppedOrPaused())
    {
        const bool backward =
            reader->getPlayMode() == MyAudioReader::variableSpeedPlay && reader->getVariableSpeed() < 0.0;
        reader->setTimePosition (backward ? endSeconds : beginSeconds);
    }
}

void AudioFilterStreamer::beginPlay()
{
    if (reader == nullptr)
        return;
    // Read before stopPlay changes it: only a file that was playing is started again, while a
    // paused one stays stopped.
    const int state = reader->getState();
    reader->stopPlay (true);
    reader->requestInitBuffer (true, 0);
    if (state == MyAudioReader::playing)
    {
        liveInput.store (false, relaxed);
        reader->startPlay (true);
    }
}

void AudioFilterStreamer::startPlay()
{
    // Leaves live input first, since the callback prefers it to the reader.
    liveInput.store (false, relaxed);
    if (reader != nullptr)
        reader->startPlay (true);
}

void AudioFilterStreamer::pausePlay()
{
    if (reader != nullptr)
        reader->pausePlay (true);
    endTakeIfStopped();
}

void AudioFilterStreamer::clearCurrentFile()
{
    // The reader is stopped but not destroyed, so getReader still returns it and startPlay can
    // start it again.
    if (reader != nullptr)
        reader->stopPlay (true);
    liveInput.store (false, relaxed);
}

//==============================================================================
// Recorder

void AudioFilterStreamer::setNumOutChannels (int n)
{
    numOutChannels = n;
    if (recorder != nullptr)
    {
        // A take keeps one channel count, so a different one ends it; setting the same count lets
        // it go on.
        if (n != recorder->getNumChannels())
            recorder->stopRecord();
        recorder->setNumChannels (n);
    }
}

void AudioFilterStreamer::setRecordMode (int mode)
{
    // Stored even without a recorder, because the first device start creates one from these
    // members. setRecordBits and setSplitFiles work the same way.
    recordMode = mode;
    if (recorder != nullptr)
        recorder->setRecordMode (mode);
}

void AudioFilterStreamer::setRecordBits (int option)
{
    recordBits = option;
    if (recorder != nullptr)
        recorder->setRecordBits (option);
}

void AudioFilterStreamer::setSplitFiles (bool on)
{
    splitFiles = on;
    if (recorder != nullptr)
        recorder->setSplitFiles (on);
}

void AudioFilterStreamer::record (bool on)
{
    // Before the first device start there is no recorder, and the request is dropped, not
    // remembered.
    if (recorder == nullptr)
        return;
    if (on)
        recorder->startRecord();
    else
        recorder->stopRecord();
}

bool AudioFilterStreamer::isRecording() const
{
    return recorder != nullptr && recorder->isRecording();
}

void AudioFilterStreamer::endTakeIfStopped()
{
    if (! isRecording())
        return;
    // A start still on its way to the audio thread is not a stop.
    if (reader != nullptr && (! reader->isStoppedOrPaused() || reader->getRequest() == MyAudioReader::playRequest))
        return;
    recorder->stopRecord();
}

juce::String AudioFilterStreamer::getRecordTime() const
{
    if (recorder == nullptr)
        return {};
    const double t = recorder->getRecordedSeconds();
    // 61.5 seconds splits into 1, 1 and 500 and is shown as "  1: 1:500": fields are padded with
    // spaces, not zeros.
    const int minutes = (int) (t / 60.0);
    const int seconds = (int) (t - 60.0 * minutes);
    const int millis = (int) (1000.0 * (t - std::floor (t)));
    char text[64];
    std::snprintf (text, sizeof (text), "%3d:%2d:%3d", minutes, seconds, millis);
    return text;
}
} // namespace olv
