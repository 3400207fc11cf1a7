#pragma once

#include <juce_osc/juce_osc.h>

#include <memory>

namespace olv
{
// Where an endpoint's replies, announcements and probes go out: connected for
// one message or one series of bundles, then disconnected. Tests put a recorder
// here so that nothing leaves the process.
class OSCReplySender
{
public:
    virtual ~OSCReplySender() = default;

    virtual bool connect (const juce::String& host, int port) = 0;
    virtual bool send (const juce::OSCMessage& message) = 0;
    virtual bool send (const juce::OSCBundle& bundle) = 0;
    virtual void disconnect() = 0;
};

// The real one: a juce::OSCSender on a socket of our own without broadcast, so
// even a reply host that slipped past the checks cannot reach a whole subnet.
// The socket is bound once and kept for every reply, whatever its address (a
// datagram socket is not connected): a socket bound and closed per reply cost
// the message thread a bind and a close for each request.
class UdpOSCReplySender : public OSCReplySender
{
public:
    explicit UdpOSCReplySender (juce::OSCSender& sender)
        : oscSender (sender)
    {
    }
    ~UdpOSCReplySender() override { disconnect(); }

    bool connect (const juce::String& host, int port) override;
    bool send (const juce::OSCMessage& message) override { return connected && oscSender.send (message); }
    bool send (const juce::OSCBundle& bundle) override { return connected && oscSender.send (bundle); }
    void disconnect() override;

    // How many sockets this sender has bound so far.
    int getNumSocketsBound() const { return socketsBound; }

private:
    juce::OSCSender& oscSender;
    std::unique_ptr<juce::DatagramSocket> socket;
    bool connected = false;
    int socketsBound = 0;
};
} // namespace olv
