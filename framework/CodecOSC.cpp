#include "framework/CodecOSC.h"

#include "framework/OSCPacketReader.h"

#include "framework/ProgramFileDialogs.h"
#include "framework/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace olv
{
namespace
{
// The dotted form only: four decimal groups of 0..255 without leading zeros
// (the C resolver would read "010" as octal, and a host name would make the
// sender resolve it synchronously on the message thread).
bool parseDottedIPv4 (const juce::String& text, uint8_t (&bytes)[4])
{
    const auto* p = text.toRawUTF8();
    for (int group = 0; group < 4; ++group)
    {
        if (group > 0 && *p++ != '.')
            return false;

        int value = 0, digits = 0;
        const char* start = p;
        while (*p >= '0' && *p <= '9')
        {
            value = value * 10 + (*p++ - '0');
            if (++digits > 3)
                return false;
        }

        if (digits == 0 || value > 255 || (digits > 1 && *start == '0'))
            return false;

        bytes[group] = (uint8_t) value;
    }
    return *p == 0;
}

// The record's texts hold at most width bytes and need no terminator; invalid
// UTF-8 reads as the empty text.
juce::String textFromField (const char* field, size_t width)
{
    const auto length = strnlen (field, width);
    if (! IsStrictUtf8 (field, length))
        return {};
    return juce::String::fromUTF8 (field, (int) length);
}

double monotonicMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// The broadcast address of each interface that has one. JUCE's interface list
// reports a point-to-point or loopback peer in the same place, so the flag is
// read here. Reading the list costs round trips to the kernel, and every
// request with a reply address asked twice: it is read again only when older
// than refreshMs, which is soon enough for an interface that comes or goes.
class BroadcastAddresses
{
public:
    static constexpr double refreshMs = 5000.0;

    bool contains (uint32_t hostOrder)
    {
        const std::lock_guard<std::mutex> hold (lock);
        const double now = monotonicMs();
        if (! read || now - readMs > refreshMs || now < readMs)
        {
            readList();
            readMs = now;
            read = true;
        }
        return std::find (addresses.begin(), addresses.end(), hostOrder) != addresses.end();
    }

private:
    void readList()
    {
        addresses.clear();
        struct ifaddrs* list = nullptr;
        if (getifaddrs (&list) != 0)
            return;
        for (auto* i = list; i != nullptr; i = i->ifa_next)
        {
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_BROADCAST) == 0 ||
                i->ifa_broadaddr == nullptr)
                continue;
            sockaddr_in broadcast;
            std::memcpy (&broadcast, i->ifa_broadaddr, sizeof (broadcast));
            addresses.push_back (ntohl (broadcast.sin_addr.s_addr));
        }
        freeifaddrs (list);
    }

    std::mutex lock;
    std::vector<uint32_t> addresses;
    double readMs = 0.0;
    bool read = false;
};

bool isInterfaceBroadcastAddress (uint32_t hostOrder)
{
    static BroadcastAddresses addresses;
    return addresses.contains (hostOrder);
}

// Counts itself out of the waiting datagrams when deleted, handled or not.
struct ReceivedPacket : public juce::Message
{
    ReceivedPacket (juce::OSCBundle::Element e, std::shared_ptr<std::atomic<int>> count)
        : element (std::move (e))
        , waiting (std::move (count))
    {
    }
    ~ReceivedPacket() override { waiting->fetch_sub (1, std::memory_order_relaxed); }

    juce::OSCBundle::Element element;
    std::shared_ptr<std::atomic<int>> waiting;
};

} // namespace

//==============================================================================
bool UdpOSCReplySender::connect (const juce::String& host, int port)
{
    disconnect();
    if (socket == nullptr)
    {
        auto newSocket = std::make_unique<juce::DatagramSocket> (false);
        if (! newSocket->bindToPort (0))
            return false;
        socket = std::move (newSocket);
        ++socketsBound;
    }
    // Only the destination changes; the socket keeps the last one resolved.
    connected = oscSender.connectToSocket (*socket, host, port);
    return connected;
}

void UdpOSCReplySender::disconnect()
{
    oscSender.disconnect();
    connected = false;
}

//==============================================================================
CodecOSC::CodecOSC()
    : uuid (juce::Uuid().toString())
    , replySender (std::make_unique<UdpOSCReplySender> (sender))
    , clock (monotonicMs)
{
    // The machine's IPv4 addresses, loopback last so that an address another
    // computer can reach is announced first.
    juce::StringArray loopback;
    for (const auto& address : juce::IPAddress::getAllAddresses (false))
    {
        const auto text = address.toString();
        if (text.startsWith ("127."))
            loopback.addIfNotAlreadyThere (text);
        else
            localAddresses.addIfNotAlreadyThere (text);
    }
    localAddresses.addArray (loopback);
}

CodecOSC::~CodecOSC()
{
    // The receiver's thread reads from the socket, so it stops before the
    // socket member is released.
    disconnectReceiver();
}

void CodecOSC::disconnectReceiver()
{
    receiverClosed = true;
    stopReading();
}

void CodecOSC::startReading()
{
    // Checked on the reader's thread; only sound packets come to the message
    // thread, and only while fewer than maxWaitingDatagrams wait there. Only
    // this thread adds to the count, so the bound holds.
    reader =
        std::make_unique<OSCDatagramReader> (*socket,
                                             [this] (const char* data, size_t size)
                                             {
                                                 if (waiting->load (std::memory_order_relaxed) >= maxWaitingDatagrams)
                                                 {
                                                     dropped.fetch_add (1, std::memory_order_relaxed);
                                                     return;
                                                 }
                                                 if (auto element = OSCPacketReader::read (data, size))
                                                 {
                                                     waiting->fetch_add (1, std::memory_order_relaxed);
                                                     postMessage (new ReceivedPacket (std::move (*element), waiting));
                                                 }
                                             });
    reader->start();
}

void CodecOSC::stopReading()
{
    if (reader != nullptr)
        reader->stop();
    reader.reset();
}

void CodecOSC::handleMessage (const juce::Message& message)
{
    if (receiverClosed || reader == nullptr)
        return;
    const auto& element = static_cast<const ReceivedPacket&> (message).element;
    if (element.isMessage())
        oscMessageReceived (element.getMessage());
    else
        oscBundleReceived (element.getBundle());
}

//==============================================================================
bool CodecOSC::setLocalPort (int port)
{
    if (! on || receiverClosed)
        return false;

    stopReading();
    socket = std::make_unique<juce::DatagramSocket> (false);
    // With reuse off, two instances on one machine never share a port.
    socket->setEnablePortReuse (false);

    const auto tryPort = [this] (int p)
    {
        if (! socket->bindToPort (p, listenAddress))
            return false;
        startReading();
        // Record what the system gave for port 0: announcing 0 would reach no one.
        localPort = socket->getBoundPort();
        return true;
    };

    if (isBindablePort (port) && tryPort (port))
        return true;

    for (int p = localPortBase; p < localPortBase + portScanCount; ++p)
        if (isAcceptedReplyPort (p) && tryPort (p))
            return true;

    return false;
}

void CodecOSC::setOSCOn (bool shouldBeOn)
{
    on = shouldBeOn;
    if (on)
        setLocalPort (localPort);
}

juce::String CodecOSC::getLocalIP()
{
    if (localIP.isNotEmpty())
        return localIP;

    for (const auto& address : localAddresses)
    {
        if (address.startsWith ("169.254") || address.startsWith ("224.0.0"))
            continue;
        localIP = address;
        return localIP;
    }
    return {};
}

OSCDef CodecOSC::getOSCDef()
{
    OSCDef def {};
    def.on = on ? 1 : 0;
    def.localPort = (int16_t) localPort;
    def.remotePort = (int16_t) remotePort;
    CopyUtf8Field (def.localIP, sizeof (def.localIP), localIP.toRawUTF8());
    CopyUtf8Field (def.remoteIP, sizeof (def.remoteIP), remoteIP.toRawUTF8());
    CopyUtf8Field (def.uuid, sizeof (def.uuid), uuid.toRawUTF8());
    return def;
}

void CodecOSC::setOSCDef (OSCDef* def)
{
    if (def == nullptr)
        return;

    const auto requestedLocalIP = textFromField (def->localIP, sizeof (def->localIP));
    if (! requestedLocalIP.matchesWildcard ("*.*.*.*", true))
        return;

    on = def->on == 1;
    remoteIP = textFromField (def->remoteIP, sizeof (def->remoteIP));
    remotePort = def->remotePort;
    uuid = textFromField (def->uuid, sizeof (def->uuid));

    if (! on)
        return;

    setLocalPort (def->localPort);

    if (localAddresses.contains (requestedLocalIP))
    {
        localIP = requestedLocalIP;
    }
    else
    {
        localIP = getLocalIP();
        showAlert ("Local IP address", requestedLocalIP + " not available on this machine\n" + localIP + " used");
    }

    // Ask every instance of the remote host whether it holds our identifier;
    // answers arrive later as "/OlvTools/sameUUID".
    if (! isAcceptedReplyHost (remoteIP))
        return;

    juce::OSCMessage probe ("/OlvTools/isSameUUID");
    probe.addString (localIP);
    probe.addFloat32 ((float) localPort);
    probe.addString (uuid);

    auto& channel = replyChannel();
    for (int p = remotePortBase; p < remotePortBase + probePortCount; ++p)
    {
        if (! isAcceptedReplyPort (p) || (p == localPort && remoteIP == localIP))
            continue;

        if (channel.connect (remoteIP, p))
        {
            if (channel.send (probe))
            {
                probeSent = true;
                lastProbeMs = nowMs();
            }
            channel.disconnect();
        }
    }
}

//==============================================================================
bool CodecOSC::isAcceptedReplyHost (const juce::String& host)
{
    uint8_t b[4] {};
    if (! parseDottedIPv4 (host, b))
        return false;

    // "This network", multicast and the reserved block with the limited broadcast.
    if (b[0] == 0 || b[0] >= 224)
        return false;

    const uint32_t hostOrder = ((uint32_t) b[0] << 24) | ((uint32_t) b[1] << 16) | ((uint32_t) b[2] << 8) | b[3];
    return ! isInterfaceBroadcastAddress (hostOrder);
}

void CodecOSC::setReplySender (std::unique_ptr<OSCReplySender> newSender)
{
    if (replySender != nullptr)
        replySender->disconnect();
    replySender = newSender != nullptr ? std::move (newSender) : std::make_unique<UdpOSCReplySender> (sender);
}

void CodecOSC::setAlertFunction (AlertFunction function)
{
    alertFunction = std::move (function);
}

void CodecOSC::showAlert (const juce::String& title, const juce::String& message)
{
    if (alertFunction)
    {
        alertFunction (title, message);
        return;
    }
    if (alerts == nullptr)
        alerts = ProgramFileDialogs::createDefault();
    alerts->showFailure (title, message);
}

void CodecOSC::setClock (Clock newClock)
{
    clock = newClock ? std::move (newClock) : Clock (monotonicMs);
}

double CodecOSC::nowMs() const
{
    return clock();
}

OSCReplySender& CodecOSC::replyChannel()
{
    return *replySender;
}

bool CodecOSC::openReply()
{
    if (! isAcceptedReplyHost (remoteIP) || ! isAcceptedReplyPort (remotePort))
        return false;
    return replyChannel().connect (remoteIP, remotePort);
}

bool CodecOSC::sendBundle (const juce::OSCBundle& bundle)
{
    return replyChannel().send (bundle);
}

void CodecOSC::closeReply()
{
    replyChannel().disconnect();
}

bool CodecOSC::sendReply (const juce::OSCMessage& message)
{
    if (! openReply())
        return false;
    const bool sent = replyChannel().send (message);
    closeReply();
    return sent;
}
} // namespace olv
