#pragma once

// Helpers shared by the OSC tests: a reply sender that records instead of
// sending, a text form of OSC messages for exact comparisons, and a choice of
// free loopback ports so that parallel test processes don't collide.
#include "framework/CodecOSC.h"

#include <juce_osc/juce_osc.h>

#include <memory>
#include <mutex>
#include <vector>

namespace olv
{
namespace osctest
{
// "/address s:text f:0.5 i:3"; floats with up to six decimals, so the texts
// compare exactly for the values the tests use.
inline juce::String describe (const juce::OSCMessage& m)
{
    juce::String text = m.getAddressPattern().toString();
    for (const auto& a : m)
    {
        if (a.isString())
            text << " s:" << a.getString();
        else if (a.isFloat32())
            text << " f:" << juce::String (a.getFloat32(), 6).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        else if (a.isInt32())
            text << " i:" << a.getInt32();
        else
            text << " ?";
    }
    return text;
}

struct SentPacket
{
    juce::String host;
    int port = 0;
    bool isBundle = false;
    juce::StringArray messages; // described; a bundle's messages in order
};

struct SentLog
{
    std::vector<SentPacket> packets;
    std::vector<std::pair<juce::String, int>> connects;
    int openConnections = 0;

    void clear()
    {
        packets.clear();
        connects.clear();
    }
    juce::StringArray allMessages() const
    {
        juce::StringArray all;
        for (const auto& p : packets)
            all.addArray (p.messages);
        return all;
    }
};

// Records every packet with the destination it was connected to; nothing leaves
// the process.
class RecordingSender : public OSCReplySender
{
public:
    explicit RecordingSender (std::shared_ptr<SentLog> l)
        : log (std::move (l))
    {
    }

    bool connect (const juce::String& host, int port) override
    {
        log->connects.emplace_back (host, port);
        connectedHost = host;
        connectedPort = port;
        connected = true;
        ++log->openConnections;
        return true;
    }

    bool send (const juce::OSCMessage& message) override
    {
        if (! connected)
            return false;
        SentPacket p { connectedHost, connectedPort, false, {} };
        p.messages.add (describe (message));
        log->packets.push_back (p);
        return true;
    }

    bool send (const juce::OSCBundle& bundle) override
    {
        if (! connected)
            return false;
        SentPacket p { connectedHost, connectedPort, true, {} };
        for (const auto& element : bundle)
            p.messages.add (element.isMessage() ? describe (element.getMessage()) : juce::String ("<bundle>"));
        log->packets.push_back (p);
        return true;
    }

    void disconnect() override
    {
        if (connected)
            --log->openConnections;
        connected = false;
    }

private:
    std::shared_ptr<SentLog> log;
    juce::String connectedHost;
    int connectedPort = 0;
    bool connected = false;
};

inline std::shared_ptr<SentLog> recordReplies (CodecOSC& endpoint)
{
    auto log = std::make_shared<SentLog>();
    endpoint.setReplySender (std::make_unique<RecordingSender> (log));
    return log;
}

inline bool loopbackPortIsFree (int port)
{
    juce::DatagramSocket s (false);
    s.setEnablePortReuse (false);
    return s.bindToPort (port, "127.0.0.1");
}

// The first port of a run of span free loopback ports, from a random start, so
// that tests running at once in other processes pick other ranges.
inline int pickPortBase (int span = 16)
{
    juce::Random random;
    random.setSeedRandomly();
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        const int base = 20000 + random.nextInt (25000);
        bool allFree = true;
        for (int k = 0; k < span && allFree; ++k)
            allFree = loopbackPortIsFree (base + k);
        if (allFree)
            return base;
    }
    return 20000;
}

// A client on loopback: collects what arrives on its own port.
class LoopbackClient : private juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
{
public:
    LoopbackClient()
    {
        socket.bindToPort (0, "127.0.0.1");
        receiver.addListener (this);
        receiver.connectToSocket (socket);
    }

    ~LoopbackClient() override
    {
        receiver.disconnect();
        receiver.removeListener (this);
    }

    int getPort() const { return socket.getBoundPort(); }

    juce::StringArray received()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return messages;
    }

    int count()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return messages.size();
    }

    int bundles()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return bundleCount;
    }

private:
    void oscMessageReceived (const juce::OSCMessage& m) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        messages.add (describe (m));
    }

    void oscBundleReceived (const juce::OSCBundle& b) override
    {
        std::lock_guard<std::mutex> lock (mutex);
        ++bundleCount;
        for (const auto& e : b)
            if (e.isMessage())
                messages.add (describe (e.getMessage()));
    }

    juce::DatagramSocket socket { false };
    juce::OSCReceiver receiver { "Loopback Client" };
    std::mutex mutex;
    juce::StringArray messages;
    int bundleCount = 0;
};
} // namespace osctest
} // namespace olv
