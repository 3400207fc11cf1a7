// The OSC endpoint: construction, the settings record, the local address and,
// in the Thread suites, binding and loopback traffic (only ever 127.0.0.1).
#include "framework/CodecOSCReceiver.h"
#include "tests/framework/OSCTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace olv
{
namespace
{
OSCDef makeDef (int16_t on, int16_t localPort, const char* localIP, const char* remoteIP, int16_t remotePort,
                const char* uuid)
{
    // Zeroed first, so a text shorter than its field is terminated by the bytes left over; only a
    // text that fills the field has no terminator.
    OSCDef def {};
    def.on = on;
    def.localPort = localPort;
    def.remotePort = remotePort;
    // Up to the full width, without a terminator when the text fills it.
    std::memcpy (def.localIP, localIP, juce::jmin (sizeof (def.localIP), std::strlen (localIP)));
    std::memcpy (def.remoteIP, remoteIP, juce::jmin (sizeof (def.remoteIP), std::strlen (remoteIP)));
    std::memcpy (def.uuid, uuid, juce::jmin (sizeof (def.uuid), std::strlen (uuid)));
    return def;
}

struct AlertLog
{
    // Entries at the same index belong to one alert, as the callback in QuietEffect adds to both
    // lists at once.
    juce::StringArray titles, messages;
};

// An endpoint kept off the network: replies recorded, alerts captured.
struct QuietEffect
{
    // The alert callback captures this, so a QuietEffect must stay at its address once built;
    // make() below therefore hands it out in a unique_ptr.
    QuietEffect()
    {
        log = osctest::recordReplies (effect);
        effect.setAlertFunction (
            [this] (const juce::String& t, const juce::String& m)
            {
                alerts.titles.add (t);
                alerts.messages.add (m);
            });
        effect.listenAddress = "127.0.0.1";
    }

    TestEffect effect;
    std::shared_ptr<osctest::SentLog> log;
    AlertLog alerts;
};

//==============================================================================
TEST (CodecOSCTest, ConstructionBindsNothing)
{
    TestEffect effect;
    // The endpoint is switched on from the start, yet it holds no socket and no port until one is
    // asked for.
    EXPECT_TRUE (effect.on);
    EXPECT_EQ (effect.socket, nullptr);
    EXPECT_EQ (effect.localPort, 0);
    EXPECT_EQ (effect.remotePort, 0);
    EXPECT_EQ (effect.localPortBase, 1123);
    EXPECT_EQ (effect.remotePortBase, 1123);
    EXPECT_TRUE (effect.localIP.isEmpty());
    EXPECT_TRUE (effect.remoteIP.isEmpty());
    EXPECT_EQ (effect.getOwner(), &effect);

    ASSERT_EQ (effect.uuid.length(), 32);
    EXPECT_TRUE (effect.uuid.containsOnly ("0123456789abcdef"));
    // The temporary is a second instance in the same process, and it must draw an identifier of
    // its own.
    EXPECT_NE (TestEffect().uuid, effect.uuid);

    // IPv4 texts, loopback after every other address.
    bool seenLoopback = false;
    // Converting each text to an address and back must give the same text. Once a 127.x address
    // has been seen, a later one of another kind fails the test, which pins the order that
    // getLocalIP picks from.
    for (const auto& a : effect.localAddresses)
    {
        EXPECT_EQ (juce::IPAddress (a).toString(), a);
        if (a.startsWith ("127."))
            seenLoopback = true;
        else
            EXPECT_FALSE (seenLoopback) << a;
    }
}

TEST (CodecOSCTest, LocalIPSkipsLinkLocalAndMulticast)
{
    struct Case
    {
        juce::String stored;
        juce::StringArray addresses;
        juce::String expected;
    };
    const Case cases[] = {
        { "", { "169.254.3.4", "224.0.0.5", "192.168.1.20", "127.0.0.1" }, "192.168.1.20" },
        { "", {}, "" },
        { "", { "169.254.3.4", "224.0.0.251" }, "" },
        { "", { "127.0.0.1" }, "127.0.0.1" },
        { "10.0.0.7", { "192.168.1.20" }, "10.0.0.7" },
    };
    for (const auto& c : cases)
    {
        TestEffect effect;
        effect.localIP = c.stored;
        effect.localAddresses = c.addresses;
        EXPECT_EQ (effect.getLocalIP(), c.expected);
        EXPECT_EQ (effect.localIP, c.expected); // kept
    }
}

TEST (CodecOSCTest, SettingsRecordRoundTrip)
{
    TestEffect effect;
    effect.on = false;
    effect.localPort = 1125;
    effect.remotePort = 40000; // beyond 16 signed bits: reads back negative
    effect.localIP = "192.168.10.200";
    effect.remoteIP = "127.0.0.1";

    const OSCDef def = effect.getOSCDef();
    EXPECT_EQ (def.on, 0);
    EXPECT_EQ (def.localPort, 1125);
    // The record's port field has 16 signed bits, so 40000 is stored as 40000 - 65536 = -25536.
    EXPECT_EQ (def.remotePort, (int16_t) (40000 - 65536));
    EXPECT_STREQ (def.localIP, "192.168.10.200");
    EXPECT_STREQ (def.remoteIP, "127.0.0.1");
    EXPECT_STREQ (def.uuid, effect.uuid.toRawUTF8());

    // The receiver starts switched on and with its own identifier, so each value taken from the
    // record shows up as a change.
    QuietEffect other;
    other.effect.on = true;
    OSCDef copy = def;
    other.effect.setOSCDef (&copy);
    EXPECT_FALSE (other.effect.on);
    EXPECT_EQ (other.effect.remoteIP, "127.0.0.1");
    // The stored value is taken over as it is: the receiver holds -25536 and does not turn it back
    // into 40000.
    EXPECT_EQ (other.effect.remotePort, 40000 - 65536);
    EXPECT_EQ (other.effect.uuid, effect.uuid);
    // Off: the local side is left as it was, nothing is bound or sent.
    EXPECT_TRUE (other.effect.localIP.isEmpty());
    EXPECT_EQ (other.effect.socket, nullptr);
    EXPECT_TRUE (other.log->connects.empty());
    EXPECT_TRUE (other.alerts.titles.isEmpty());
}

TEST (CodecOSCTest, RecordTextsAreCutOnCharacterBoundaries)
{
    TestEffect effect;
    effect.localIP = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 12); // 24 bytes
    effect.remoteIP = "1234567890123456789012345";
    // The address fields are 20 bytes wide, which leaves 19 for text. Nine two-byte characters
    // take 18 bytes; a tenth would end at byte 20 and push out the terminator. The 25 plain digits
    // are cut at 19.
    const OSCDef def = effect.getOSCDef();
    EXPECT_EQ (std::strlen (def.localIP), 18u); // 9 whole characters, not 19 bytes
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (def.localIP, 20));
    EXPECT_STREQ (def.remoteIP, "1234567890123456789");
    EXPECT_EQ (def.localIP[19], 0);
}

TEST (CodecOSCTest, BadRecordsAreIgnoredOrReadSafely)
{
    struct Case
    {
        const char* name;
        OSCDef def;
        bool applied;
        const char* remoteIP;
    };
    // The three texts are overwritten to their full width, so no zero marks their end. The local
    // address is made of dots because a record whose local address has too few of them is ignored.
    OSCDef unterminated = makeDef (0, 0, "1.2.3.4", "", 9001, "");
    std::memset (unterminated.remoteIP, '7', sizeof (unterminated.remoteIP));
    std::memset (unterminated.uuid, 'a', sizeof (unterminated.uuid));
    std::memset (unterminated.localIP, '.', sizeof (unterminated.localIP));

    // A rejected record must leave everything as it was, which is why those rows expect an empty
    // remote address. The last row expects exactly 20 sevens: reading stops at the edge of the
    // field and does not run on into the next one.
    const Case cases[] = {
        { "no dots", makeDef (0, 0, "localhost", "127.0.0.1", 9001, "x"), false, "" },
        { "two dots", makeDef (0, 0, "1.2.3", "127.0.0.1", 9001, "x"), false, "" },
        { "empty", makeDef (0, 0, "", "127.0.0.1", 9001, "x"), false, "" },
        { "invalid utf-8", makeDef (0, 0, "1.2.3.\xff", "127.0.0.1", 9001, "x"), false, "" },
        { "on = 2 is off", makeDef (2, 0, "1.2.3.4", "127.0.0.1", 9001, "x"), true, "127.0.0.1" },
        { "unterminated fields", unterminated, true, "77777777777777777777" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QuietEffect q;
        const auto uuid = q.effect.uuid;
        OSCDef def = c.def;
        q.effect.setOSCDef (&def);
        EXPECT_EQ (q.effect.on, ! c.applied); // every applied case here is off
        EXPECT_EQ (q.effect.remoteIP, c.remoteIP);
        // The identifiers in the applied rows differ from the one the effect generated, so an
        // unchanged identifier means that the record was ignored.
        EXPECT_EQ (q.effect.uuid == uuid, ! c.applied);
        EXPECT_EQ (q.effect.socket, nullptr);
        EXPECT_TRUE (q.log->connects.empty());
    }

    QuietEffect q;
    // A null record is ignored like a malformed one, and the endpoint stays on.
    q.effect.setOSCDef (nullptr);
    EXPECT_TRUE (q.effect.on);
}

TEST (CodecOSCTest, TextStandardsOfReplyHosts)
{
    // Accepted is a plain dotted quad: four decimal numbers up to 255, without leading zeros,
    // signs, spaces or trailing text, the first from 1 to 223. That bound shuts out multicast, the
    // reserved range and 255.255.255.255. An address that merely ends in 255 passes.
    const std::pair<const char*, bool> cases[] = {
        { "127.0.0.1", true },        { "10.1.2.3", true },   { "192.168.0.255", true },
        { "223.255.255.254", true },  { "0.0.0.0", false },   { "0.1.2.3", false },
        { "255.255.255.255", false }, { "224.0.0.1", false }, { "239.255.255.250", false },
        { "240.0.0.1", false },       { "localhost", false }, { "", false },
        { "1.2.3", false },           { "1.2.3.4.", false },  { "1.2.3.4.5", false },
        { "01.2.3.4", false },        { "1.2.3.256", false }, { "1.2.3.1000", false },
        { "1..3.4", false },          { "1.2.3.4 ", false },  { "-1.2.3.4", false },
        { "0x7f.0.0.1", false },
    };
    for (const auto& [host, accepted] : cases)
        EXPECT_EQ (CodecOSC::isAcceptedReplyHost (host), accepted) << host;
}

//==============================================================================
// Binding. Each test takes a run of free loopback ports as its base.
struct CodecOSCBindThreadTest : public ::testing::Test
{
    // The base is chosen anew for each test, before its body runs, so no test relies on the ports
    // of the one before.
    void SetUp() override { base = osctest::pickPortBase(); }

    std::unique_ptr<QuietEffect> make()
    {
        // Held by pointer so that a test can end one instance early and see its port released.
        // Both bases are moved into the test's own run of ports, for the scan and for the probes.
        auto q = std::make_unique<QuietEffect>();
        q->effect.localPortBase = base;
        q->effect.remotePortBase = base;
        return q;
    }

    // Binds the endpoint on loopback at the base port.
    bool listenAtBase (CodecOSC& endpoint)
    {
        // The address and the base must be in place before setLocalPort, since that call binds at
        // once and may scan from the base.
        endpoint.listenAddress = "127.0.0.1";
        endpoint.localPortBase = base;
        return endpoint.setLocalPort (base);
    }

    int base = 0;
};

TEST_F (CodecOSCBindThreadTest, RequestedPortElseScanFromTheBase)
{
    juce::DatagramSocket squatter (false);
    // With port reuse on, a system may let two sockets share the port; the endpoint's bind to base
    // + 5 has to fail for the scan to start.
    squatter.setEnablePortReuse (false);
    ASSERT_TRUE (squatter.bindToPort (base + 5, "127.0.0.1"));

    struct Case
    {
        const char* name;
        int requested;
        int expected; // -1: a port of the system's choosing
    };
    // A scan starts at the base, not after the requested port: asking for the taken base + 5
    // yields base, not base + 6. The values -5 and 70000 are no ports at all and lead to the same
    // scan.
    const Case cases[] = {
        { "free port", base + 3, base + 3 },
        { "taken port scans", base + 5, base },
        { "negative scans", -5, base },
        { "beyond 65535 scans", 70000, base },
        { "port 0 records the bound port", 0, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The instance ends with its row and frees its port, so the next row finds the base free
        // again.
        auto q = make();
        ASSERT_TRUE (q->effect.setLocalPort (c.requested));
        ASSERT_NE (q->effect.socket, nullptr);
        EXPECT_EQ (q->effect.localPort, q->effect.socket->getBoundPort());
        if (c.expected >= 0)
            EXPECT_EQ (q->effect.localPort, c.expected);
        else
            EXPECT_GT (q->effect.localPort, 0);
    }
}

TEST_F (CodecOSCBindThreadTest, InstancesAskingForOnePortGetConsecutivePorts)
{
    // All three stay alive together, so each holds its port: the second finds the base taken and
    // gets base + 1, the third passes over two taken ports.
    auto a = make(), b = make(), c = make();
    ASSERT_TRUE (a->effect.setLocalPort (base));
    ASSERT_TRUE (b->effect.setLocalPort (base));
    ASSERT_TRUE (c->effect.setLocalPort (base));
    EXPECT_EQ (a->effect.localPort, base);
    EXPECT_EQ (b->effect.localPort, base + 1);
    EXPECT_EQ (c->effect.localPort, base + 2);

    // Released with its instance.
    b = nullptr;
    EXPECT_TRUE (osctest::loopbackPortIsFree (base + 1));
}

TEST_F (CodecOSCBindThreadTest, OffAndOnRebindsTheSamePort)
{
    auto q = make();
    ASSERT_TRUE (q->effect.setLocalPort (base + 2));

    // Switching off keeps the socket bound; the port is tested from outside below and is still in
    // use.
    q->effect.setOSCOn (false);
    // Kept for comparing addresses only; it is not used to reach the socket.
    const auto* socketBefore = q->effect.socket.get();
    EXPECT_FALSE (q->effect.setLocalPort (base + 7)); // off: keeps socket and port
    EXPECT_EQ (q->effect.socket.get(), socketBefore);
    EXPECT_EQ (q->effect.localPort, base + 2);
    EXPECT_FALSE (osctest::loopbackPortIsFree (base + 2));

    q->effect.setOSCOn (true);
    EXPECT_NE (q->effect.socket.get(), nullptr);
    // The base is free, so a scan would have ended there; base + 2 shows that the earlier port was
    // kept.
    EXPECT_EQ (q->effect.localPort, base + 2);

    // Port 0 once asked for stays the bound port: switching on again keeps it.
    ASSERT_TRUE (q->effect.setLocalPort (0));
    const int chosen = q->effect.localPort;
    q->effect.setOSCOn (false);
    q->effect.setOSCOn (true);
    EXPECT_EQ (q->effect.localPort, chosen);
}

TEST_F (CodecOSCBindThreadTest, RecordAppliesPortAddressAndProbes)
{
    struct Case
    {
        const char* name;
        const char* localIP;
        int16_t localPort;
        const char* expectedLocalIP;
        bool alert;
    };
    // A null expected address means the first of the machine's own addresses, which replaces one
    // it does not have. Port -25536 is what 40000 becomes in the record's 16 bits; being negative,
    // it leads to a scan and so to the base. Port 0 leaves the choice to the system.
    const Case cases[] = {
        { "known address", "127.0.0.1", 0, "127.0.0.1", false },
        { "address not on this machine", "203.0.113.77", 0, nullptr, true },
        { "negative port scans", "127.0.0.1", -25536, "127.0.0.1", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The remote port base is set to base here, so the probes cover base to base + 99.
        auto q = make();
        OSCDef def = makeDef (1, c.localPort, c.localIP, "127.0.0.1", 9001, "0123456789abcdef0123456789abcdef");
        q->effect.setOSCDef (&def);

        EXPECT_TRUE (q->effect.on);
        ASSERT_NE (q->effect.socket, nullptr);
        if (c.localPort < 0)
            EXPECT_EQ (q->effect.localPort, base);
        else
            EXPECT_GT (q->effect.localPort, 0);
        EXPECT_EQ (q->effect.uuid, "0123456789abcdef0123456789abcdef");

        const auto expectedIP =
            c.expectedLocalIP != nullptr ? juce::String (c.expectedLocalIP) : q->effect.localAddresses[0];
        EXPECT_EQ (q->effect.localIP, expectedIP);
        if (c.alert)
        {
            ASSERT_EQ (q->alerts.titles.size(), 1);
            EXPECT_EQ (q->alerts.titles[0], "Local IP address");
            EXPECT_EQ (q->alerts.messages[0],
                       juce::String (c.localIP) + " not available on this machine\n" + expectedIP + " used");
        }
        else
            EXPECT_TRUE (q->alerts.titles.isEmpty());

        // The probe covers 100 ports from the base, skipping this instance itself.
        const bool selfInRange =
            q->effect.localIP == "127.0.0.1" && q->effect.localPort >= base && q->effect.localPort < base + 100;
        // The row with the negative port binds the base itself, which lies in the range, so 99
        // probes go out. A port chosen by the system may fall on either side, hence the computed
        // condition. With a local address other than loopback the instance does not count as its
        // own target, and all 100 are sent.
        EXPECT_EQ (q->log->packets.size(), selfInRange ? 99u : 100u);
        for (const auto& p : q->log->packets)
        {
            EXPECT_EQ (p.host, "127.0.0.1");
            EXPECT_NE (selfInRange && p.port == q->effect.localPort, true);
            // The probe carries the local address, the bound port and the identifier from the
            // record, so all three must be settled before the first probe is sent.
            EXPECT_EQ (p.messages[0],
                       "/OlvTools/isSameUUID s:" + q->effect.localIP + " f:" + juce::String (q->effect.localPort) +
                           " s:0123456789abcdef0123456789abcdef");
        }
    }
}

TEST_F (CodecOSCBindThreadTest, ProbesOnlyReplyHostsWeMaySendTo)
{
    // The record is switched on and its local side is valid, so the remote address alone holds the
    // probes back. The check is on connects, as not even a connection may be opened to such a
    // host.
    for (const char* remote : { "255.255.255.255", "224.0.0.1", "localhost", "" })
    {
        auto q = make();
        OSCDef def = makeDef (1, 0, "127.0.0.1", remote, 9001, "abc");
        q->effect.setOSCDef (&def);
        EXPECT_TRUE (q->log->connects.empty()) << remote;
    }
}

//==============================================================================
// Real datagrams on loopback.
TEST_F (CodecOSCBindThreadTest, TwoInstancesAnswerFromTheirOwnPortsWithTheirOwnIdentifiers)
{
    // These are plain effects without a recording sender, so their replies really travel over
    // loopback.
    TestEffect a, b;
    for (auto* e : { &a, &b })
    {
        e->listenAddress = "127.0.0.1";
        e->localPortBase = base;
        e->localIP = "127.0.0.1";
        ASSERT_TRUE (e->setLocalPort (base));
    }
    ASSERT_EQ (a.localPort, base);
    ASSERT_EQ (b.localPort, base + 1);

    osctest::LoopbackClient client;
    juce::OSCSender ask;
    for (const int port : { base, base + 1 })
    {
        ASSERT_TRUE (ask.connect ("127.0.0.1", port));
        juce::OSCMessage m ("/OlvTools/isAlive");
        m.addString ("127.0.0.1");
        // The request names the address and port to answer to, and the reply goes there rather
        // than to the socket that asked.
        m.addFloat32 ((float) client.getPort());
        ASSERT_TRUE (ask.send (m));
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.count() == 2; }, 5000));
    auto replies = client.received();
    // The two instances answer independently, so the order of arrival is not fixed; both lists are
    // sorted the same way before they are compared.
    replies.sort (false);
    juce::StringArray expected {
        "/OlvTools/alive s:127.0.0.1 f:" + juce::String (base) + " s:" + a.uuid + " s:Olv TestEffect f:7",
        "/OlvTools/alive s:127.0.0.1 f:" + juce::String (base + 1) + " s:" + b.uuid + " s:Olv TestEffect f:7"
    };
    expected.sort (false);
    EXPECT_EQ (replies, expected);
    EXPECT_EQ (a.remotePort, client.getPort());
}

TEST_F (CodecOSCBindThreadTest, ParameterTablesArriveAsBundles)
{
    TestEffect::Config config;
    // The 54 values and 2 headers make 56 messages. The second header at index 41 follows the
    // first header and 40 values; the remaining 14 values fill indices 42 to 55, so the last
    // message is parameter 53.
    for (int i = 0; i < 54; ++i)
        config.parameters.push_back ({ "P" + std::to_string (i), 0, 0.5f });
    TestEffect effect (config);
    effect.listenAddress = "127.0.0.1";
    effect.localPortBase = base;
    ASSERT_TRUE (effect.setLocalPort (base));

    osctest::LoopbackClient client;
    juce::OSCSender ask;
    ASSERT_TRUE (ask.connect ("127.0.0.1", base));
    juce::OSCMessage m ("/OlvTools/getAllParametersValues");
    m.addString ("127.0.0.1");
    m.addFloat32 ((float) client.getPort());
    ASSERT_TRUE (ask.send (m));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.count() == 56; }, 5000)) << client.count();
    EXPECT_EQ (client.bundles(), 2);
    const auto got = client.received();
    EXPECT_EQ (got[41], "/OlvTools/sendAllParametersHeader s: f:" + juce::String (base));
    EXPECT_EQ (got[55], "/OlvTools/sendParameterValue f:53 f:0.5");
}

// Random datagrams, whole and cut, through the packet check into the handler.
TEST_F (CodecOSCBindThreadTest, RandomDatagramsRunClean)
{
    TestEffect effect;
    auto log = osctest::recordReplies (effect);
    ASSERT_TRUE (listenAtBase (effect));

    // The seed is fixed so that a failing run can be repeated with the same packets.
    juce::Random random (0x0badf00d);
    juce::DatagramSocket out (false);
    ASSERT_TRUE (out.bindToPort (0, "127.0.0.1"));

    const char valid[] = "/OlvTools/updateParameterValue\0\0,ff\0\0\0\0\0\0\0\0\0\0\0\0";
    for (int n = 0; n < 600; ++n)
    {
        char packet[96];
        // Sizes run from 4 to 95 bytes and so fit the packet array.
        int size = 4 + random.nextInt (92);
        if (n % 2 == 0)
        {
            // Even rounds start from a well-formed message, change one byte at a random place and
            // may cut the end off, which gets further into the parser than the pure noise of the
            // odd rounds.
            std::memcpy (packet, valid, sizeof (valid));
            packet[random.nextInt ((int) sizeof (valid))] = (char) random.nextInt (256);
            size = juce::jmin (size, (int) sizeof (valid));
        }
        else
            for (int k = 0; k < size; ++k)
                packet[k] = (char) random.nextInt (256);
        out.write ("127.0.0.1", base, packet, size);
        // Handling runs on the message thread, so the loop is pumped now and then to work off
        // datagrams while more are still coming in.
        if (n % 50 == 0)
            pumpMessagesFor (5);
    }
    pumpMessagesFor (200);

    for (int i = 0; i < effect.getMyNumParameters(); ++i)
    {
        // Whatever number a damaged message carried, the parameter must end up in 0 to 1; a NaN
        // fails this comparison as well.
        const float v = effect.getIndexedParameter (i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
    }
    EXPECT_TRUE (log->packets.empty());
}
} // namespace

// A datagram that once aborted the process in JUCE's address parser is dropped,
// and the endpoint goes on answering.
TEST_F (CodecOSCBindThreadTest, AStrayAddressByteIsDroppedAndTheEndpointAnswers)
{
    TestEffect effect;
    effect.listenAddress = "127.0.0.1";
    effect.localPortBase = base;
    effect.localIP = "127.0.0.1";
    ASSERT_TRUE (effect.setLocalPort (base));

    juce::DatagramSocket out (false);
    ASSERT_TRUE (out.bindToPort (0, "127.0.0.1"));
    // Apart from the byte 0xaf, which cannot start a UTF-8 character, this is a well-formed
    // message: an address padded to four bytes and an empty list of argument types.
    const unsigned char stray[] = { '/', 0xaf, 0, 0, ',', 0, 0, 0 };
    ASSERT_EQ (out.write ("127.0.0.1", base, stray, (int) sizeof (stray)), (int) sizeof (stray));

    osctest::LoopbackClient client;
    juce::OSCSender ask;
    ASSERT_TRUE (ask.connect ("127.0.0.1", base));
    juce::OSCMessage m ("/OlvTools/isAlive");
    m.addString ("127.0.0.1");
    m.addFloat32 ((float) client.getPort());
    // Sent to the same port after the stray datagram, so an answer shows that the reader is still
    // running.
    ASSERT_TRUE (ask.send (m));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return client.count() == 1; }, 5000));
}

// A flood: while the message thread is busy, the reader lets at most
// maxWaitingDatagrams wait for it and drops the rest, counted. Once the waiting
// ones are handled, the reader takes new ones again.
TEST_F (CodecOSCBindThreadTest, AtMostAFixedNumberOfDatagramsWaitAndTheRestAreDroppedAndCounted)
{
    TestEffect effect;
    auto log = osctest::recordReplies (effect);
    ASSERT_TRUE (listenAtBase (effect));

    juce::OSCSender ask;
    ASSERT_TRUE (ask.connect ("127.0.0.1", base));
    juce::OSCMessage isAlive ("/OlvTools/isAlive");
    isAlive.addString ("127.0.0.1");
    isAlive.addFloat32 (9.0f);

    // Without pumping the message loop: the message thread is "busy". Sent in
    // small groups, each read before the next, so the socket's own buffer never drops any.
    const auto readByTheReader = [&] (int64_t count)
    {
        // The deadline turns a lost datagram into a failed assertion instead of an endless wait.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // Each datagram read is either waiting or dropped, and nothing leaves the waiting ones
        // while the loop is not pumped, so the sum is the number read so far.
        while (effect.getNumWaitingDatagrams() + effect.getNumDroppedDatagrams() < count)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::Thread::sleep (1);
        }
        return true;
    };
    const int max = CodecOSC::maxWaitingDatagrams;
    // Sending goes in steps of 16, so the exact counts below need this total to be a multiple of
    // 16, and therefore maxWaitingDatagrams to be a multiple of four.
    const int total = 4 * max;
    for (int sent = 0; sent < total;)
    {
        for (int k = 0; k < 16; ++k, ++sent)
            ASSERT_TRUE (ask.send (isAlive));
        ASSERT_TRUE (readByTheReader (sent)) << sent;
    }
    EXPECT_EQ (effect.getNumWaitingDatagrams(), max);
    // With four times the limit sent, three quarters are dropped.
    EXPECT_EQ (effect.getNumDroppedDatagrams(), total - max);
    EXPECT_TRUE (log->packets.empty()) << "nothing is handled off the message thread";

    ASSERT_TRUE (pumpMessagesUntil ([&] { return effect.getNumWaitingDatagrams() == 0; }, 5000));
    EXPECT_EQ ((int) log->packets.size(), max) << "each waiting request answered once";

    // One more request after the queue has drained is answered, and the drop count stays where it
    // was.
    ASSERT_TRUE (ask.send (isAlive));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (int) log->packets.size() == max + 1; }, 5000));
    EXPECT_EQ (effect.getNumDroppedDatagrams(), total - max);
}

// Replies go out through one socket bound once, whatever their address.
TEST_F (CodecOSCBindThreadTest, RepliesShareOneSocketBoundOnce)
{
    TestEffect effect;
    auto sender = std::make_unique<UdpOSCReplySender> (effect.sender);
    // The raw pointer is taken before ownership moves to the effect, so that the test can still
    // read the socket count at the end.
    const auto* replies = sender.get();
    effect.setReplySender (std::move (sender));
    ASSERT_TRUE (listenAtBase (effect));

    osctest::LoopbackClient first, second;
    juce::OSCSender ask;
    ASSERT_TRUE (ask.connect ("127.0.0.1", base));
    int answered = 0;
    // Alternating between the clients changes the reply address each time, which would show up as
    // further sockets if one were bound per address.
    for (auto* client : { &first, &second, &first, &second, &first })
    {
        juce::OSCMessage m ("/OlvTools/isAlive");
        m.addString ("127.0.0.1");
        m.addFloat32 ((float) client->getPort());
        ASSERT_TRUE (ask.send (m));
        ++answered;
        // Waiting for each answer before the next request keeps the switches between addresses in
        // this order.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return first.count() + second.count() == answered; }, 5000));
    }
    EXPECT_EQ (first.count(), 3);
    EXPECT_EQ (second.count(), 2);
    EXPECT_EQ (replies->getNumSocketsBound(), 1);
}
} // namespace olv
