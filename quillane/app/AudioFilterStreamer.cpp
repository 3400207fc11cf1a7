#include "quillane/app/AudioFilterStreamer.h"

#include "framework/MyEffect.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/MyAudioWriter.h"

AudioFilterStreamer::AudioFilterStreamer (MyEffect* e, juce::AudioDeviceManager* m)
    : effect (e)
    , deviceManager (m)
{
}
AudioFilterStreamer::~AudioFilterStreamer() = default;
void AudioFilterStreamer::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs,
                                                            int numOutputs, int numSamples,
                                                            const juce::AudioIODeviceCallbackContext&)
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}
void AudioFilterStreamer::audioDeviceAboutToStart (juce::AudioIODevice*) {}
void AudioFilterStreamer::audioDeviceStopped() {}
void AudioFilterStreamer::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m)
{
    midiFifo.push (m);
}
juce::Optional<juce::AudioPlayHead::PositionInfo> AudioFilterStreamer::getPosition() const
{
    return PositionInfo();
}
bool AudioFilterStreamer::isPlaying() const
{
    return false;
}
void AudioFilterStreamer::setInputExternal (bool) {}
bool AudioFilterStreamer::changeSampleRate (double)
{
    return false;
}
juce::String AudioFilterStreamer::getShortSampleRate() const
{
    return {};
}
void AudioFilterStreamer::setTimePosition (double) {}
void AudioFilterStreamer::setGain (float g)
{
    normalisedGain = g;
}
float AudioFilterStreamer::getMagnitude (int)
{
    return 0.0f;
}
int AudioFilterStreamer::validateAudioFile (const juce::File&) const
{
    return -1;
}
void AudioFilterStreamer::initAudioReader (const juce::File&) {}
void AudioFilterStreamer::setSrMode (int, bool) {}
void AudioFilterStreamer::setSrQuality (int q)
{
    srQuality = q;
}
void AudioFilterStreamer::setPlayMode (int) {}
int AudioFilterStreamer::getPlayMode() const
{
    return 0;
}
void AudioFilterStreamer::setVariableSpeed (double) {}
double AudioFilterStreamer::getVariableSpeed() const
{
    return 0.0;
}
void AudioFilterStreamer::setLoop (bool) {}
bool AudioFilterStreamer::getLoop() const
{
    return false;
}
void AudioFilterStreamer::setLoop (double, double) {}
void AudioFilterStreamer::beginPlay() {}
void AudioFilterStreamer::startPlay() {}
void AudioFilterStreamer::pausePlay() {}
void AudioFilterStreamer::clearCurrentFile() {}
void AudioFilterStreamer::setNumOutChannels (int n)
{
    numOutChannels = n;
}
void AudioFilterStreamer::setRecordMode (int m)
{
    recordMode = m;
}
void AudioFilterStreamer::setRecordBits (int b)
{
    recordBits = b;
}
void AudioFilterStreamer::setSplitFiles (bool s)
{
    splitFiles = s;
}
void AudioFilterStreamer::record (bool) {}
bool AudioFilterStreamer::isRecording() const
{
    return false;
}
juce::String AudioFilterStreamer::getRecordTime() const
{
    return {};
}
