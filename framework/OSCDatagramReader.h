#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace olv
{
// The thread that reads datagrams from a bound socket and hands each one, as
// read, to a callback on this thread. It waits at most 100 ms at a time, so
// stop() returns soon; it is never killed.
class OSCDatagramReader : private juce::Thread
{
public:
    using Callback = std::function<void (const char* data, size_t size)>;

    OSCDatagramReader (juce::DatagramSocket& socketToRead, Callback callback);
    ~OSCDatagramReader() override;

    void start();
    // Asks the thread to exit and waits for it.
    void stop();

private:
    void run() override;

    juce::DatagramSocket& socket;
    Callback onDatagram;

    JUCE_DECLARE_NON_COPYABLE (OSCDatagramReader)
};
} // namespace olv
