#pragma once

#include "framework/OSCDatagramReader.h"
#include "framework/OSCDef.h"
#include "framework/OSCReplySender.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace olv
{
class ProgramFileDialogs;

// The OSC endpoint of one effect instance: the listening socket, the sender, the
// remote address that replies go to and the instance identifier. It binds no
// socket until its settings are applied, so a new instance listens on nothing.
// Everything here runs on the message thread; the reader's own thread only
// reads and checks datagrams and posts the sound ones here, so there is no lock.
// At most maxWaitingDatagrams wait for the message thread at once: the reader
// drops what comes while they wait, and counts it, so a flood from the network
// costs neither the message thread nor memory without bound.
class CodecOSC : private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>,
                 private juce::MessageListener
{
public:
    CodecOSC();
    ~CodecOSC() override;

    // Binds the listening socket: the port asked for, else the first free one
    // from localPortBase. A port of 0 lets the system choose; localPort records
    // the port actually bound. False when off or when nothing binds.
    bool setLocalPort (int port);
    void setOSCOn (bool shouldBeOn);
    juce::String getLocalIP();
    OSCDef getOSCDef();
    void setOSCDef (OSCDef* def);

    // Stops the receiving thread for good: messages still queued are ignored and
    // nothing binds again. Safe to call more than once.
    void disconnectReceiver();

    juce::String getUuid() const { return uuid; }
    int getLocalPort() const { return localPort; }
    bool isOn() const { return on; }

    // A reply host must be a dotted unicast IPv4 literal that is no broadcast
    // address of this machine; a reply port lies in 1..65535.
    static bool isAcceptedReplyHost (const juce::String& host);
    static bool isAcceptedReplyPort (int port) { return port >= 1 && port <= 65535; }
    static bool isBindablePort (int port) { return port >= 0 && port <= 65535; }

    // Seams. Replies go out through this; the default sends UDP datagrams.
    void setReplySender (std::unique_ptr<OSCReplySender> newSender);
    // Shows the "Local IP address" warning; the default is an alert of the
    // kit's dialogs, none without the kit.
    using AlertFunction = std::function<void (const juce::String& title, const juce::String& message)>;
    void setAlertFunction (AlertFunction function);
    // Milliseconds of a monotonic clock, for the identifier window and the rate limit.
    using Clock = std::function<double()>;
    void setClock (Clock newClock);

    // Settings fields; the protocol and the settings panel use them directly.
    juce::OSCSender sender;
    bool on = true;
    std::unique_ptr<juce::DatagramSocket> socket;
    int localPort = 0;
    int remotePort = 0;
    int localPortBase = 1123;
    juce::String localIP;
    juce::String remoteIP;
    juce::String uuid;
    juce::StringArray localAddresses;
    int remotePortBase = 1123;
    // The interface the socket binds to; empty means all of them. Tests keep
    // their instances on loopback with "127.0.0.1".
    juce::String listenAddress;

    static constexpr int portScanCount = 1000;
    static constexpr int probePortCount = 100;
    // A request costs a few tens of microseconds here, so a full queue is a
    // few milliseconds of message thread; no client asks that fast.
    static constexpr int maxWaitingDatagrams = 64;

    // Datagrams posted to the message thread and not yet handled, and those
    // the reader dropped because as many were waiting. Any thread.
    int getNumWaitingDatagrams() const { return waiting->load (std::memory_order_relaxed); }
    int64_t getNumDroppedDatagrams() const { return dropped.load (std::memory_order_relaxed); }

protected:
    void oscMessageReceived (const juce::OSCMessage&) override {}
    void oscBundleReceived (const juce::OSCBundle&) override {}

    // Connects the reply channel to the stored remote address, when it is one we
    // may send to. Pair with closeReply().
    bool openReply();
    void closeReply();
    // openReply, send, closeReply.
    bool sendReply (const juce::OSCMessage& message);
    // Between openReply and closeReply.
    bool sendBundle (const juce::OSCBundle& bundle);

    double nowMs() const;
    bool isReceiverClosed() const { return receiverClosed; }

    // When this instance last sent its duplicate-identifier probe.
    double lastProbeMs = 0.0;
    bool probeSent = false;

private:
    OSCReplySender& replyChannel();

    void startReading();
    void stopReading();
    void handleMessage (const juce::Message&) override;

    std::unique_ptr<OSCReplySender> replySender;
    void showAlert (const juce::String& title, const juce::String& message);

    AlertFunction alertFunction; // empty: the default
    std::unique_ptr<ProgramFileDialogs> alerts; // the default's, made at its first alert
    Clock clock;
    bool receiverClosed = false;
    // Shared with every posted datagram, which counts itself out when it is
    // deleted, handled or not, even after the endpoint has gone.
    std::shared_ptr<std::atomic<int>> waiting = std::make_shared<std::atomic<int>> (0);
    std::atomic<int64_t> dropped { 0 };
    std::unique_ptr<OSCDatagramReader> reader;

    JUCE_DECLARE_NON_COPYABLE (CodecOSC)
};
} // namespace olv
