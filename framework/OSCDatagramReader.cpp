/*
 * Waits for a datagram, reads it into one reused buffer and calls the callback before the next
 * read, so the bytes are valid only during that call.
 */
#include "framework/OSCDatagramReader.h"

#include <vector>

namespace olv
{
OSCDatagramReader::OSCDatagramReader (juce::DatagramSocket& socketToRead, Callback callback)
    : juce::Thread ("Olv OSC reader")
    , socket (socketToRead)
    , onDatagram (std::move (callback))
{
}

OSCDatagramReader::~OSCDatagramReader()
{
    stop();
}

void OSCDatagramReader::start()
{
    startThread();
}

void OSCDatagramReader::stop()
{
    signalThreadShouldExit();
    // The wait has no time limit, so the callback must not call stop(): it runs on the very thread
    // being waited for.
    waitForThreadToExit (-1);
}

void OSCDatagramReader::run()
{
    // The largest UDP payload.
    std::vector<char> buffer (65535);
    while (! threadShouldExit())
    {
        const int ready = socket.waitUntilReady (true, 100);
        // Negative means a socket error, which ends the thread.
        if (ready < 0)
            return;
        if (ready == 0 || threadShouldExit())
            continue;

        const int bytesRead = socket.read (buffer.data(), (int) buffer.size(), false);
        if (bytesRead > 0)
            onDatagram (buffer.data(), (size_t) bytesRead);
    }
}
} // namespace olv
