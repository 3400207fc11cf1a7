#include "quillane/app/MyAudioReader.h"

std::unique_ptr<MyAudioReader> MyAudioReader::create (const juce::File& f, bool multi, int quality)
{
    auto r = std::make_unique<MyAudioReader> (f, multi, quality);
    if (! r->isOpen())
        return nullptr;
    return r;
}

MyAudioReader::MyAudioReader (const juce::File& f, bool, int)
    : juce::Thread ("theThread")
    , file (f)
{
}
MyAudioReader::~MyAudioReader()
{
    stopThread (kThreadStopMs);
}
void MyAudioReader::registerFormats (juce::AudioFormatManager& m)
{
    m.registerBasicFormats();
}
void MyAudioReader::setLoop (double, double) {}
void MyAudioReader::setLoop (bool on)
{
    loopOn = on;
}
void MyAudioReader::requestInitBuffer (bool, int64_t) {}
void MyAudioReader::stopPlay (bool) {}
void MyAudioReader::pausePlay (bool) {}
void MyAudioReader::startPlay (bool) {}
void MyAudioReader::setTimePosition (double) {}
void MyAudioReader::setSrMode (double) {}
void MyAudioReader::setPlayMode (int m)
{
    playMode = m;
}
void MyAudioReader::setVariableSpeed (double v)
{
    speed = v;
}
juce::String MyAudioReader::getFileInfos() const
{
    return {};
}
void MyAudioReader::prepareAudioSide (int) {}
void MyAudioReader::setAudioSideRunning (bool) {}
void MyAudioReader::setOffline (bool o)
{
    offline = o;
}
float MyAudioReader::processBlock (juce::AudioBuffer<float>& b)
{
    b.clear();
    return 0.0f;
}
void MyAudioReader::run() {}
void MyAudioReader::runNonRealTime() {}
