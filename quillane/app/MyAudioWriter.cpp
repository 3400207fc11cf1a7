#include "quillane/app/MyAudioWriter.h"

MyAudioWriter::MyAudioWriter (const juce::File& f, double rate, int n)
    : baseFile (f)
    , recordFile (f)
    , sampleRate (rate)
    , numChannels (n)
{
}
MyAudioWriter::~MyAudioWriter()
{
    stopTimer();
}
juce::File MyAudioWriter::defaultRecordFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Olv Quillane record.wav");
}
void MyAudioWriter::setFormat (double rate, int n)
{
    sampleRate = rate;
    numChannels = n;
}
int MyAudioWriter::bitsPerSample (int option)
{
    return option == 1 ? 24 : option == 2 ? 32 : 16;
}
bool MyAudioWriter::startRecord()
{
    return false;
}
void MyAudioWriter::stopRecord() {}
void MyAudioWriter::writePending() {}
void MyAudioWriter::put (const float* const*, int, int) {}
void MyAudioWriter::splitOut() {}
juce::String MyAudioWriter::channelSuffix (int, int i)
{
    return juce::String (i + 1);
}
void MyAudioWriter::readFromAudioReaderMulti (juce::AudioBuffer<float>&, juce::AudioFormatReader&, int, int, int64_t) {}
