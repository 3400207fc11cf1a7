#include "framework/CodecOSC.h"

CodecOSC::CodecOSC()
    : uuid (juce::Uuid().toString())
{
    addListener (this);
}

CodecOSC::~CodecOSC()
{
    disconnectReceiver();
    removeListener (this);
}

void CodecOSC::disconnectReceiver()
{
    disconnect();
}
