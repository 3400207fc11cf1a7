// The remote-control protocol, driven by handing messages to the endpoint's
// handler on the message thread and capturing every reply through the sender
// seam: nothing leaves the process.
#include "framework/CodecOSCReceiver.h"
#include "framework/RandomGenerator.h"
#include "tests/framework/OSCTestSupport.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <limits>

namespace olv
{
using osctest::describe;

namespace
{
// Requests are built with msg, passed to a TestEffect through oscMessageReceived, and judged by
// the text of the packets in the recorded log and by the state of the effect afterwards.
// ProtocolFixture supplies the effect, the log and a clock that moves only when a test moves it.
// The duplicate-identifier and bundle tests build their own effects, because they need a bound
// port or a chosen number of parameters. The log accumulates, so a test clears it before a request
// whose replies it counts. Replies to requests without a host go to the stored remote address,
// which must therefore be set first, directly or by an earlier request.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The parameters are named P0, P1 and so on and start at 0.25, a value by which a test can
// recognise one that was not touched.
TestEffect::Config configWithParameters (int count)
{
    TestEffect::Config c;
    for (int i = 0; i < count; ++i)
        c.parameters.push_back ({ "P" + std::to_string (i), 0, 0.25f });
    return c;
}

// The address is built as a pattern, so wildcard requests such as isAl?ve can be made the same way
// as plain ones.
juce::OSCMessage msg (const char* address)
{
    return juce::OSCMessage (juce::OSCAddressPattern (address));
}

// The C++ type of an argument decides its OSC type: 3.0f travels as a float and 3 as an int. The
// handler tells them apart, so a literal without the f suffix makes a different test.
template <typename... Args>
juce::OSCMessage msg (const char* address, Args... args)
{
    // With no further arguments the plain overload is preferred to this template, so the call does
    // not recurse.
    auto m = msg (address);
    (m.addArgument (juce::OSCArgument (args)), ...);
    return m;
}

juce::OSCMessage msgS (const char* address, const char* host, float port)
{
    return msg (address, juce::String (host), port);
}

// The configuration is a constructor argument so that a derived fixture can choose another set of
// parameters. The effect is created anew for each test, so no state passes from one test to the
// next.
struct ProtocolFixture : public ::testing::Test
{
    explicit ProtocolFixture (TestEffect::Config config = TestEffect::defaultConfig())
        : effect (std::make_unique<TestEffect> (std::move (config)))
    {
        log = osctest::recordReplies (*effect);
        // The effect reads the time from the member, so a test lets time pass by adding to
        // clockMs, without waiting.
        effect->setClock ([this] { return clockMs; });
        effect->localIP = "127.0.0.1";
        effect->localPort = 4321;
        effect->setAlertFunction ([] (const juce::String&, const juce::String&) {});
        // Nothing is bound: the handler is called directly.
    }

    // The call is synchronous, so a reply can be looked up in the log as soon as this returns.
    void receive (const juce::OSCMessage& m) { effect->oscMessageReceived (m); }

    // Everything a request may change.
    struct Snapshot
    {
        std::vector<float> values;
        juce::String remoteIP, uuid;
        int remotePort;
        bool highlight;
        // Values are compared exactly. A NaN that got into a parameter would make the snapshots
        // differ, since NaN is not equal to itself.
        bool operator== (const Snapshot& o) const
        {
            return values == o.values && remoteIP == o.remoteIP && uuid == o.uuid && remotePort == o.remotePort &&
                highlight == o.highlight;
        }
    };

    // Replies are not part of the snapshot; tests that expect silence check the log as well.
    Snapshot snapshot()
    {
        Snapshot s { {}, effect->remoteIP, effect->uuid, effect->remotePort, effect->getHighlightOSC() };
        for (int i = 0; i < effect->getMyNumParameters(); ++i)
            s.values.push_back (effect->getIndexedParameter (i));
        return s;
    }

    // The identifier belongs to the effect and the host name to the machine, so expected replies
    // hold placeholders that are filled in here.
    juce::String expand (juce::String text)
    {
        return text.replace ("{uuid}", effect->uuid).replace ("{host}", effect->getHostName());
    }

    // Declared before the effect and so destroyed after it: the clock function given to the effect
    // refers to this member.
    double clockMs = 1000.0;
    std::unique_ptr<TestEffect> effect;
    std::shared_ptr<osctest::SentLog> log;
};

struct OSCProtocolTest : public ProtocolFixture
{
};

//==============================================================================
// Each request and the one reply it gives, exactly, to the address it names.
struct RequestCase
{
    const char* name;
    juce::OSCMessage request;
    const char* reply; // empty: no reply
};

TEST_F (OSCProtocolTest, EveryRequestGivesItsExactReply)
{
    // Gives getPluginInfos a track name to report; the 0.75 set next is the value that the
    // parameter 1 replies must carry.
    effect->updateTrackProperties ({ "Bass", juce::Colours::red });
    effect->setParameterNotifyingHost (1, 0.75f);

    // The cases run in order on one effect. Float indices are cut toward zero: 1.9 reads parameter
    // 1 and -0.5 reads parameter 0, while -1 is refused in the malformed requests further down.
    // The upper-case identifier shows that identifiers are compared without regard to case.
    const RequestCase cases[] = {
        { "isAlive", msgS ("/OlvTools/isAlive", "127.0.0.1", 9001.0f),
          "/OlvTools/alive s:127.0.0.1 f:4321 s:{uuid} s:Olv TestEffect f:7" },
        { "getPluginInfos", msgS ("/OlvTools/getPluginInfos", "127.0.0.1", 9001.0f),
          "/OlvTools/sendPluginInfos s:127.0.0.1 f:4321 s:{uuid} s:Unknown s:{host} s:Bass" },
        { "getParameterValues", msg ("/OlvTools/getParameterValues", juce::String ("127.0.0.1"), 9001.0f, 1),
          "/OlvTools/sendParameterValues s:127.0.0.1 f:4321 i:1 f:0.75 s:0.75" },
        { "getParameterValue", msg ("/OlvTools/getParameterValue", 1.0f), "/OlvTools/sendParameterValue f:0.75" },
        { "getParameterValue truncates", msg ("/OlvTools/getParameterValue", 1.9f),
          "/OlvTools/sendParameterValue f:0.75" },
        { "getParameterText", msg ("/OlvTools/getParameterText", 1.0f), "/OlvTools/sendParameterText s:0.75" },
        { "getParameterName", msg ("/OlvTools/getParameterName", 2.0f), "/OlvTools/sendParameterName s:Mode" },
        { "getParameterName 3.7 is 3", msg ("/OlvTools/getParameterName", 3.7f), "/OlvTools/sendParameterName s:Time" },
        { "getParameterName -0.5 is 0", msg ("/OlvTools/getParameterName", -0.5f),
          "/OlvTools/sendParameterName s:Gain" },
        // A wrong argument type reads as 0.
        { "int index reads as 0", msg ("/OlvTools/getParameterName", 3), "/OlvTools/sendParameterName s:Gain" },
        { "isSameUUID other case",
          msg ("/OlvTools/isSameUUID", juce::String ("127.0.0.1"), 9001.0f, effect->uuid.toUpperCase()),
          "/OlvTools/sameUUID" },
        { "isSameUUID other id",
          msg ("/OlvTools/isSameUUID", juce::String ("127.0.0.1"), 9001.0f,
               juce::String ("0123456789abcdef0123456789abcdef")),
          "" },
        { "updateParameterValue", msg ("/OlvTools/updateParameterValue", 0.0f, 1.0f), "" },
        { "identify", msg ("/OlvTools/identify"), "" },
        { "wildcard isAl?ve", msgS ("/OlvTools/isAl?ve", "127.0.0.1", 9001.0f),
          "/OlvTools/alive s:127.0.0.1 f:4321 s:{uuid} s:Olv TestEffect f:7" },
        { "unknown", msgS ("/OlvTools/nothing", "127.0.0.1", 9001.0f), "" },
        { "other root", msgS ("/Other/isAlive", "127.0.0.1", 9001.0f), "" },
    };

    // Requests such as getParameterValue name no host and are answered at the stored address. It
    // is the same as the one the other requests name, so one expectation fits all replies.
    effect->remoteIP = "127.0.0.1";
    effect->remotePort = 9001;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log->clear();
        receive (c.request);

        if (juce::String (c.reply).isEmpty())
        {
            EXPECT_TRUE (log->packets.empty()) << log->allMessages().joinIntoString ("\n");
            continue;
        }
        // Stops here when the count is wrong, because the lines below index the first packet.
        ASSERT_EQ (log->packets.size(), 1u);
        EXPECT_FALSE (log->packets[0].isBundle);
        EXPECT_EQ (log->packets[0].host, "127.0.0.1");
        EXPECT_EQ (log->packets[0].port, 9001);
        EXPECT_EQ (log->packets[0].messages[0], expand (c.reply));
        // The connection opened for the reply must be closed again by the time the handler
        // returns.
        EXPECT_EQ (log->openConnections, 0);
    }
}

TEST_F (OSCProtocolTest, RequestsThatNameAnAddressRetargetLaterReplies)
{
    // The port is a float as well and is cut to an integer: 7000.9 becomes 7000.
    receive (msgS ("/OlvTools/isAlive", "127.0.0.2", 7000.9f));
    EXPECT_EQ (effect->remoteIP, "127.0.0.2");
    EXPECT_EQ (effect->remotePort, 7000);

    log->clear();
    // Names no host, so it shows where the stored address sends a reply.
    receive (msg ("/OlvTools/getParameterName", 0.0f));
    ASSERT_EQ (log->packets.size(), 1u);
    EXPECT_EQ (log->packets[0].host, "127.0.0.2");
    EXPECT_EQ (log->packets[0].port, 7000);

    // Another instance's probe stores its address even when not answered.
    receive (msg ("/OlvTools/isSameUUID", juce::String ("127.0.0.3"), 7100.0f, juce::String ("x")));
    EXPECT_EQ (effect->remoteIP, "127.0.0.3");
    EXPECT_EQ (effect->remotePort, 7100);

    log->clear();
    effect->sendAlive();
    ASSERT_EQ (log->packets.size(), 1u);
    EXPECT_EQ (log->packets[0].host, "127.0.0.3");
    // An alive message sent without a request ends with the effect's name; the "f:7" at the end of
    // the answer to isAlive is not there.
    EXPECT_EQ (log->packets[0].messages[0], expand ("/OlvTools/alive s:127.0.0.1 f:4321 s:{uuid} s:Olv TestEffect"));
}

TEST_F (OSCProtocolTest, ParameterUpdatesByValueAndByAddress)
{
    struct Case
    {
        juce::OSCMessage request;
        int index;
        float expected;
    };
    // The order matters, since all cases work on one effect. Parameter 1 goes from 0.3 to 1 (2.0
    // clamped) and to 0 (-3.0 clamped), and the NaN case then expects that 0 to be still there.
    // Index 1.5 is cut to 1. In the address form the number at the end counts: "6" gives 6, and
    // "x-0" gives 0.
    const Case cases[] = {
        { msg ("/OlvTools/updateParameterValue", 1.0f, 0.3f), 1, 0.3f },
        { msg ("/OlvTools/updateParameterValue", 1.5f, 2.0f), 1, 1.0f }, // clamped
        { msg ("/OlvTools/updateParameterValue", 1.0f, -3.0f), 1, 0.0f },
        { msg ("/OlvTools/updateParameterValue", 1.0f, nan), 1, 0.0f }, // kept
        { msg ("/OlvTools/updateParameterValue", 1.0f, juce::String ("0.9")), 1, 0.0f }, // wrong type: 0
        { msg ("/OlvTools/updateParameter6", 0.5f), 6, 0.5f },
        { msg ("/OlvTools/updateParameters", 0.2f), 0, 0.2f }, // no digits: parameter 0
        { msg ("/OlvTools/updateParameter/x-0", 0.4f), 0, 0.4f },
        { msg ("/OlvTools/updateParameter?", 0.6f), 0, 0.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.request).toStdString());
        receive (c.request);
        EXPECT_FLOAT_EQ (effect->getIndexedParameter (c.index), c.expected);
        // An update also makes its parameter the current one, whether the index came as an
        // argument or in the address.
        EXPECT_EQ (effect->getCurrentParameter(), c.index);
    }
    // Updates are not acknowledged.
    EXPECT_TRUE (log->packets.empty());
}

struct OSCProtocolWideTest : public ProtocolFixture
{
    // Twenty parameters make 12 a valid index; the default configuration ends at 6.
    OSCProtocolWideTest()
        : ProtocolFixture (configWithParameters (20))
    {
    }
};

TEST_F (OSCProtocolWideTest, UpdateParameterTakesTheNumberThatEndsTheAddress)
{
    // Both digits must be read: taking only the last one would set parameter 2.
    receive (msg ("/OlvTools/updateParameter12", 0.5f));
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (12), 0.5f);

    // Entry 5 is tried first and wins, never the prefix test.
    receive (msg ("/OlvTools/updateParameterValue", 3.0f, 0.9f));
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (3), 0.9f);
    // This address also begins with updateParameter and ends without digits. Handled as the
    // address form, it would have written its first argument to parameter 0, which must still have
    // its starting value.
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (0), 0.25f);
}

//==============================================================================
// Malformed requests are dropped: nothing changes, nothing is sent.
TEST_F (OSCProtocolTest, MalformedRequestsChangeNothingAndSendNothing)
{
    const juce::String here ("127.0.0.1");
    const juce::OSCMessage cases[] = {
        // Too few arguments.
        msg ("/OlvTools/isAlive", here),
        msg ("/OlvTools/getPluginInfos"),
        msg ("/OlvTools/getAllParameters", here),
        msg ("/OlvTools/getAllParametersValues", here),
        msg ("/OlvTools/updateParameterValue", 1.0f),
        msg ("/OlvTools/getParameterValues", here, 9001.0f),
        msg ("/OlvTools/updateParameter2"),
        msg ("/OlvTools/getParameterValue"),
        msg ("/OlvTools/getParameterText"),
        msg ("/OlvTools/getParameterName"),
        msg ("/OlvTools/isSameUUID", here, 9001.0f),
        // Wrong types where 0 or "" cannot be answered: host and port.
        msg ("/OlvTools/isAlive", 127.0f, 9001.0f),
        msg ("/OlvTools/isAlive", here, juce::String ("9001")),
        msg ("/OlvTools/isAlive", here, 9001),
        // Indices: not finite, out of range, negative, beyond int.
        msg ("/OlvTools/updateParameterValue", nan, 0.5f),
        msg ("/OlvTools/updateParameterValue", inf, 0.5f),
        msg ("/OlvTools/updateParameterValue", -inf, 0.5f),
        msg ("/OlvTools/updateParameterValue", -1.0f, 0.5f),
        msg ("/OlvTools/updateParameterValue", 7.0f, 0.5f),
        msg ("/OlvTools/updateParameterValue", 3e9f, 0.5f),
        msg ("/OlvTools/updateParameterValue", -3e9f, 0.5f),
        msg ("/OlvTools/updateParameterValue", 1e38f, 0.5f),
        msg ("/OlvTools/getParameterValue", nan),
        msg ("/OlvTools/getParameterText", 7.0f),
        msg ("/OlvTools/getParameterName", -1.0f),
        msg ("/OlvTools/getParameterValues", here, 9001.0f, -1),
        msg ("/OlvTools/getParameterValues", here, 9001.0f, 7),
        msg ("/OlvTools/updateParameter-3", 0.5f),
        msg ("/OlvTools/updateParameter7", 0.5f),
        msg ("/OlvTools/updateParameter99999999999999999999", 0.5f),
        msg ("/OlvTools/updateParameter2147483648", 0.5f),
        // Reply ports.
        msg ("/OlvTools/isAlive", here, 0.0f),
        msg ("/OlvTools/isAlive", here, 65536.0f),
        msg ("/OlvTools/isAlive", here, -1.0f),
        msg ("/OlvTools/isAlive", here, nan),
        msg ("/OlvTools/getParameterValues", here, 70000.0f, 1),
        // Reply hosts: broadcast, multicast, unparsable.
        msg ("/OlvTools/isAlive", juce::String ("255.255.255.255"), 9001.0f),
        msg ("/OlvTools/getAllParameters", juce::String ("255.255.255.255"), 9001.0f),
        msg ("/OlvTools/getAllParametersValues", juce::String ("224.0.0.1"), 9001.0f),
        msg ("/OlvTools/getPluginInfos", juce::String ("239.255.255.250"), 9001.0f),
        msg ("/OlvTools/isSameUUID", juce::String ("0.0.0.0"), 9001.0f, effect->uuid),
        msg ("/OlvTools/isAlive", juce::String ("localhost"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String ("example.org"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String ("127.0.0"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String ("127.0.0.1.5"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String ("127.000.0.1"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String ("127.0.0.256"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String (" 127.0.0.1"), 9001.0f),
        msg ("/OlvTools/isAlive", juce::String (""), 9001.0f),
        // Without a probe of ours, sameUUID is not an answer.
        msg ("/OlvTools/sameUUID"),
    };

    // No case names this address, so a request that stored its host or port before being refused
    // would show in the snapshot.
    effect->remoteIP = "127.0.0.9";
    effect->remotePort = 9009;
    // Taken once for the whole loop, so a change that any case makes stays visible in the ones
    // after it.
    const auto before = snapshot();
    for (const auto& m : cases)
    {
        SCOPED_TRACE (describe (m).toStdString());
        receive (m);
        EXPECT_TRUE (snapshot() == before);
        EXPECT_TRUE (log->packets.empty());
        // Stricter than having no packets: not even a connection may be opened for a refused host.
        EXPECT_TRUE (log->connects.empty());
        // Anything recorded by a failing case is removed, so it is not blamed on the next one.
        log->clear();
    }
}

TEST_F (OSCProtocolTest, InterfaceBroadcastAddressesAreNoReplyHost)
{
    // The addresses depend on the machine's network, so they are read from the system when the
    // test runs.
    juce::StringArray broadcasts;
    struct ifaddrs* list = nullptr;
    ASSERT_EQ (getifaddrs (&list), 0);
    // An interface may have no address at all, hence the null check. The flag has to be tested
    // before the broadcast field is used, because on point-to-point links the same storage can
    // hold the peer's address.
    for (auto* i = list; i != nullptr; i = i->ifa_next)
        if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_BROADCAST) != 0 &&
            i->ifa_broadaddr != nullptr)
        {
            char text[INET_ADDRSTRLEN] {};
            inet_ntop (AF_INET, &reinterpret_cast<sockaddr_in*> (i->ifa_broadaddr)->sin_addr, text, sizeof (text));
            broadcasts.add (text);
        }
    // The list belongs to getifaddrs and is released here; by now the addresses have been copied
    // out as text.
    freeifaddrs (list);

    for (const auto& broadcast : broadcasts)
    {
        receive (msg ("/OlvTools/isAlive", broadcast, 9001.0f));
        // The fixture leaves the remote address empty, so an empty one means that the host was not
        // stored either.
        EXPECT_TRUE (effect->remoteIP.isEmpty()) << broadcast;
    }
    EXPECT_TRUE (log->packets.empty());
    // Without a broadcast interface the loop has checked nothing, so the test reports itself as
    // skipped instead of passed.
    if (broadcasts.isEmpty())
        GTEST_SKIP() << "no interface with a broadcast address";
}

TEST_F (OSCProtocolTest, StoredRemoteAddressThatMayNotBeUsedGetsNoReply)
{
    // The settings panel can store anything; the reply is checked when sent.
    for (const auto& [host, port] : std::vector<std::pair<juce::String, int>> { { "", 9001 },
                                                                                { "255.255.255.255", 9001 },
                                                                                { "230.1.1.1", 9001 },
                                                                                { "127.0.0.1", 0 },
                                                                                { "127.0.0.1", 70000 } })
    {
        // Written straight to the members, past the checks that a host in a request goes through.
        effect->remoteIP = host;
        effect->remotePort = port;
        // Both ways to send are tried, the answer to a request and the unprompted alive message,
        // since each uses the stored address.
        receive (msg ("/OlvTools/getParameterName", 0.0f));
        effect->sendAlive();
    }
    EXPECT_TRUE (log->connects.empty());
}

TEST_F (OSCProtocolTest, OffIgnoresEveryRequest)
{
    effect->on = false;
    const auto before = snapshot();
    // Between them these requests would store an address, change a value by either form and raise
    // the highlight flag; the snapshot covers all of it.
    for (const auto& m :
         { msgS ("/OlvTools/isAlive", "127.0.0.1", 9001.0f), msg ("/OlvTools/updateParameterValue", 1.0f, 0.9f),
           msg ("/OlvTools/updateParameter1", 0.9f), msg ("/OlvTools/identify") })
        receive (m);
    // Switched off, the effect also sends nothing of its own accord.
    effect->sendAlive();
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (log->connects.empty());
}

// Both elements would have an effect if sent alone, one on a value and one as a reply, so the
// silence is due to the bundle.
TEST_F (OSCProtocolTest, RequestsInsideBundlesAreNotHandled)
{
    juce::OSCBundle bundle;
    bundle.addElement (msg ("/OlvTools/updateParameterValue", 1.0f, 0.9f));
    bundle.addElement (msgS ("/OlvTools/isAlive", "127.0.0.1", 9001.0f));
    const auto before = snapshot();
    effect->oscBundleReceived (bundle);
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (log->packets.empty());
}

TEST_F (OSCProtocolTest, IdentifyRaisesTheHighlightFlag)
{
    // The flag has to be down at first, or the check after the request would prove nothing.
    ASSERT_FALSE (effect->getHighlightOSC());
    receive (msg ("/OlvTools/identify"));
    EXPECT_TRUE (effect->getHighlightOSC());
    EXPECT_TRUE (log->packets.empty());
}

TEST_F (OSCProtocolTest, StoppedServicesIgnoreQueuedMessages)
{
    // A message may already be waiting on the message thread when the services stop. Calling the
    // handler afterwards stands for its late delivery.
    effect->stopFrameworkServices();
    const auto before = snapshot();
    receive (msg ("/OlvTools/updateParameterValue", 1.0f, 0.9f));
    receive (msgS ("/OlvTools/isAlive", "127.0.0.1", 9001.0f));
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (log->packets.empty());
    // After the stop the port cannot be set again either: the call reports failure.
    EXPECT_FALSE (effect->setLocalPort (0));
}

//==============================================================================
// Duplicate identifiers: answered when equal; renewed only as the answer to a probe.
// Binds a loopback port (setOSCDef with OSC on), hence a receiver thread.
TEST (OSCProtocolUUIDThreadTest, SameUUIDIsAcceptedOnlyWithinFiveSecondsOfOurProbe)
{
    struct Case
    {
        double answerAfterMs;
        bool renewed;
    };
    // The limit is inclusive: 5000 ms after the probe still counts and 5001 does not. With -1 the
    // clock stands before the time of the probe, and that answer is refused too.
    const Case cases[] = {
        { 0, true }, { 4999, true }, { 5000, true }, { 5001, false }, { -1, false }, { 60000, false }
    };
    // One base serves all cases. The effect of each round is destroyed at the end of the round,
    // which frees the port for the next.
    const int base = osctest::pickPortBase();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answerAfterMs);
        // Declared before the effect, whose clock function holds a reference to it.
        double clockMs = 1000.0;
        TestEffect effect;
        auto log = osctest::recordReplies (effect);
        effect.setClock ([&clockMs] { return clockMs; });
        effect.setAlertFunction ([] (const juce::String&, const juce::String&) {});
        effect.listenAddress = "127.0.0.1";
        // With the same base for local and remote ports, the effect's own port lies in the range
        // it probes. That is why 99 packets are expected for a range of 100.
        effect.localPortBase = base;
        effect.remotePortBase = base;

        OSCDef def = effect.getOSCDef();
        std::strcpy (def.localIP, "127.0.0.1");
        std::strcpy (def.remoteIP, "127.0.0.1");
        // The field has 16 bits, so the port is narrowed here; the check after setOSCDef makes
        // sure that the effect ended up on the intended port.
        def.localPort = (int16_t) base;
        // Applying the settings also sends the probes, so the five seconds start at the clock's
        // present value of 1000.
        effect.setOSCDef (&def);
        ASSERT_EQ (effect.localPort, base);

        // Every port of the range but our own.
        ASSERT_EQ (log->packets.size(), 99u);
        // The probes go out in ascending order and start just after the effect's own port.
        EXPECT_EQ (log->packets[0].port, base + 1);
        EXPECT_EQ (log->packets[98].port, base + 99);
        EXPECT_EQ (log->packets[0].messages[0],
                   "/OlvTools/isSameUUID s:127.0.0.1 f:" + juce::String (base) + " s:" + effect.uuid);

        // Copied before the answer arrives, because the answer may replace the identifier.
        const auto uuid = effect.uuid;
        clockMs += c.answerAfterMs;
        effect.oscMessageReceived (msg ("/OlvTools/sameUUID"));
        EXPECT_EQ (effect.uuid != uuid, c.renewed);
        // A new identifier has the same length as the old one, so this holds whether or not it was
        // renewed.
        EXPECT_EQ (effect.uuid.length(), 32);
    }
}

TEST_F (OSCProtocolTest, OwnProbeComingBackIsIgnored)
{
    effect->localPort = 4321;
    // Different from the host in the probe, so storing that host would show in the snapshot.
    effect->remoteIP = "127.0.0.9";
    const auto before = snapshot();
    // The host, the port and the identifier are all the effect's own. From any other sender an
    // equal identifier would be answered with sameUUID.
    receive (msg ("/OlvTools/isSameUUID", juce::String ("127.0.0.1"), 4321.0f, effect->uuid));
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (log->packets.empty());
}

//==============================================================================
// The parameter tables travel in bundles of a header and at most 40 parameters.
struct BundleCase
{
    int parameters;
    // Parameters in each bundle, without the header. A 0 stands for a bundle that holds only the
    // header.
    std::vector<int> groups;
};

class OSCProtocolBundleTest : public ::testing::TestWithParam<BundleCase>
{
};

TEST_P (OSCProtocolBundleTest, SplitIntoGroupsOfForty)
{
    const auto& c = GetParam();
    auto effect = std::make_unique<TestEffect> (configWithParameters (c.parameters));
    auto log = osctest::recordReplies (*effect);
    effect->localIP = "127.0.0.1";
    effect->localPort = 4321;
    // Each parameter gets its own value, so a mix-up of indices shows. Multiples of 1/128 are
    // exact in a float, and the largest table reaches 80/128 = 0.625, below the upper limit of 1.
    for (int i = 0; i < c.parameters; ++i)
        effect->setParameterNotifyingHost (i, (float) i / 128.0f);

    for (const bool details : { true, false })
    {
        SCOPED_TRACE (details ? "getAllParameters" : "getAllParametersValues");
        // The same effect answers both kinds of request, so the packets of the first must not be
        // counted for the second.
        log->clear();
        effect->oscMessageReceived (
            msgS (details ? "/OlvTools/getAllParameters" : "/OlvTools/getAllParametersValues", "127.0.0.1", 9001.0f));

        EXPECT_EQ (log->connects.size(), 1u); // one connection for the whole series
        EXPECT_EQ (log->openConnections, 0);
        ASSERT_EQ (log->packets.size(), c.groups.size());
        // Runs on across the bundles: with 41 parameters the first bundle covers 0 to 39 and the
        // second begins at 40.
        int next = 0;
        for (size_t b = 0; b < c.groups.size(); ++b)
        {
            const auto& packet = log->packets[b];
            EXPECT_TRUE (packet.isBundle);
            EXPECT_EQ (packet.host, "127.0.0.1");
            EXPECT_EQ (packet.port, 9001);
            // One more than the group, for the header that opens each bundle.
            ASSERT_EQ (packet.messages.size(), c.groups[b] + 1);
            EXPECT_EQ (packet.messages[0], "/OlvTools/sendAllParametersHeader s:127.0.0.1 f:4321");
            for (int k = 1; k < packet.messages.size(); ++k, ++next)
            {
                // Lets describe format the number and keeps what follows the first space, so the
                // expected text is written the same way as the log. For parameter 32 this gives
                // "f:0.25".
                const auto value =
                    describe (msg ("/", (float) next / 128.0f)).fromFirstOccurrenceOf (" ", false, false);
                const auto expected = details
                    ? "/OlvTools/sendParameters f:" + juce::String (next) + " s:P" + juce::String (next) +
                        " i:0 f:1024 " + value + " s:" + effect->getIndexedParameterText (next) + " f:1"
                    : "/OlvTools/sendParameterValue f:" + juce::String (next) + " " + value;
                EXPECT_EQ (packet.messages[k], expected);
            }
        }
        // The bundles together hold each parameter once, with none left out at a border.
        EXPECT_EQ (next, c.parameters);
    }
}

// 40 and 41 lie on either side of the split, 81 needs a third bundle, and 0 shows that an empty
// table is still answered with a header. The number becomes the test's name, as in "41Parameters".
INSTANTIATE_TEST_SUITE_P (OSCProtocol, OSCProtocolBundleTest,
                          ::testing::Values (BundleCase { 0, { 0 } }, BundleCase { 1, { 1 } },
                                             BundleCase { 40, { 40 } }, BundleCase { 41, { 40, 1 } },
                                             BundleCase { 54, { 40, 14 } }, BundleCase { 81, { 40, 40, 1 } }),
                          [] (const auto& info) { return std::to_string (info.param.parameters) + "Parameters"; });

TEST_F (OSCProtocolTest, ParameterDetailsCarryDiscreteStepsAndVisibility)
{
    receive (msgS ("/OlvTools/getAllParameters", "127.0.0.1", 9001.0f));
    ASSERT_EQ (log->packets.size(), 1u);
    const auto& m = log->packets[0].messages;
    // The header and seven parameters. The header comes first, so entry k describes parameter k -
    // 1.
    ASSERT_EQ (m.size(), 8);
    // Mode has discrete steps, sent as "i:1 f:3", where a continuous parameter has "i:0 f:1024".
    // The last number is 1 for a visible parameter and 0 for the two checked below.
    EXPECT_EQ (m[3],
               "/OlvTools/sendParameters f:2 s:Mode i:1 f:3 f:0 s:" + effect->getIndexedParameterText (2) + " f:1");
    EXPECT_EQ (m[6],
               "/OlvTools/sendParameters f:5 s:Ampl Agit 1 i:0 f:1024 f:0 s:" + effect->getIndexedParameterText (5) +
                   " f:0");
    EXPECT_EQ (
        m[7], "/OlvTools/sendParameters f:6 s: preset  i:1 f:16 f:0 s:" + effect->getIndexedParameterText (6) + " f:0");
}

TEST_F (OSCProtocolTest, FullTableRepliesAreRateLimited)
{
    // Reports whether the request was answered. The log is cleared first, so replies to earlier
    // requests do not count.
    const auto request = [this] (bool details)
    {
        log->clear();
        receive (
            msgS (details ? "/OlvTools/getAllParameters" : "/OlvTools/getAllParametersValues", "127.0.0.1", 9001.0f));
        return ! log->packets.empty();
    };

    // A client's values request right after its table request is answered.
    EXPECT_TRUE (request (true));
    EXPECT_TRUE (request (false));
    // Together with the two above this makes 20 requests with the clock standing still, which
    // empties the bucket. Both kinds draw on the same one, so both are refused afterwards.
    for (int k = 2; k < 20; ++k)
        EXPECT_TRUE (request (k % 2 == 0)) << k;
    EXPECT_FALSE (request (true));
    EXPECT_FALSE (request (false));

    // Other replies are not limited.
    log->clear();
    // Names no host; the reply goes to the address that the requests above have stored.
    receive (msg ("/OlvTools/getParameterValue", 0.0f));
    EXPECT_EQ (log->packets.size(), 1u);

    // One token per 50 ms is 20 in a second; the second request at the same time finds the bucket
    // empty again.
    clockMs += 50.0; // one more token
    EXPECT_TRUE (request (true));
    EXPECT_FALSE (request (true));
    // At that rate ten seconds would bring 200 tokens, but only 20 requests are answered: the
    // bucket does not fill beyond its size.
    clockMs += 10000.0; // a full bucket, no more
    for (int k = 0; k < 20; ++k)
        EXPECT_TRUE (request (false)) << k;
    EXPECT_FALSE (request (false));
}

//==============================================================================
// Seeded random messages, mostly malformed: the handler runs clean (under the
// sanitizers too), values stay in range, and replies only go where they may.
TEST_F (OSCProtocolTest, RandomMalformedMessagesRunClean)
{
    // A fixed seed repeats the same sequence of messages, so a failure can be reproduced.
    SeedRand (0x05c0ffee);
    const char* addresses[] = { "/OlvTools/isAlive",
                                "/OlvTools/getPluginInfos",
                                "/OlvTools/getAllParameters",
                                "/OlvTools/getAllParametersValues",
                                "/OlvTools/updateParameterValue",
                                "/OlvTools/getParameterValues",
                                "/OlvTools/updateParameter",
                                "/OlvTools/getParameterValue",
                                "/OlvTools/getParameterText",
                                "/OlvTools/getParameterName",
                                "/OlvTools/isSameUUID",
                                "/OlvTools/sameUUID",
                                "/OlvTools/identify",
                                "/OlvTools/*",
                                "/OlvTools/{isAlive,getPluginInfos}",
                                "/OlvTools/get[A-Z]*",
                                "/OlvTools/updateParameter?" };
    // Values around the borders: 6.99 is cut to 6, the last index, and 7 lies just past it; 65535
    // is the last port. The huge and non-finite ones would be undefined behaviour if converted to
    // int unchecked.
    const float floats[] = { 0.0f,
                             0.5f,
                             1.0f,
                             -1.0f,
                             3.7f,
                             6.99f,
                             7.0f,
                             1123.0f,
                             65535.0f,
                             65536.0f,
                             1e10f,
                             -1e10f,
                             3.4e38f,
                             nan,
                             inf,
                             -inf,
                             std::numeric_limits<float>::denorm_min(),
                             -0.0f };
    // Two of these can be used as reply hosts. Some others contain broken UTF-8, such as a valid
    // address followed by the first byte of an unfinished character.
    const char* strings[] = {
        "127.0.0.1", "127.0.0.2", "255.255.255.255", "224.0.0.251",   "0.0.0.0",  "localhost",
        "",          "1.2.3",     "300.1.1.1",       "127.0.0.1\xc3", "\xff\xfe", "0123456789abcdef0123456789abcdef"
    };
    // Endings for the address form of the update: valid and invalid indices, both sides of the
    // largest int, and text without digits. "Value" turns the address into updateParameterValue.
    const char* suffixes[] = { "",   "0",  "6",          "7",          "-1",
                               "-0", "12", "2147483647", "2147483648", "99999999999999999999999",
                               "x",  "/",  "Value",      "s12" };

    for (int n = 0; n < 5000; ++n)
    {
        juce::String address = addresses[RandIndex ((int) std::size (addresses))];
        // Applies to the bare address only; updateParameterValue and the pattern with a question
        // mark end differently and stay as they are.
        if (address.endsWith ("updateParameter"))
            address += suffixes[RandIndex ((int) std::size (suffixes))];

        auto m = msg (address.toRawUTF8());
        // From no arguments up to four, so requests come with too few, enough and too many.
        const int count = RandIndex (5);
        for (int k = 0; k < count; ++k)
        {
            switch (RandIndex (5))
            {
                case 0:
                    m.addFloat32 (floats[RandIndex ((int) std::size (floats))]);
                    break;
                case 1:
                    m.addFloat32 ((Rand() - 0.25f) * 80.0f);
                    break;
                case 2:
                    m.addInt32 (RandIndex (20) - 5);
                    break;
                case 3:
                    m.addString (juce::String::fromUTF8 (strings[RandIndex ((int) std::size (strings))]));
                    break;
                default:
                    // A type that none of the requests expects, to go through the handling of
                    // wrong types.
                    m.addBlob (juce::MemoryBlock (3, true));
                    break;
            }
        }
        // Lets the limit on full tables recover a little with each message. With the clock
        // standing still, no more than 20 of them would be answered in the whole run.
        clockMs += 3.0;
        receive (m);
    }

    for (int i = 0; i < effect->getMyNumParameters(); ++i)
    {
        const float v = effect->getIndexedParameter (i);
        // Written as two comparisons that must both hold, so a NaN fails as well.
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i;
    }
    // Makes sure that some requests were answered; otherwise the loop below would check nothing.
    EXPECT_FALSE (log->packets.empty());
    for (const auto& p : log->packets)
    {
        // The only two entries of the host list that may receive a reply; a packet to any other
        // host means a check was passed over.
        EXPECT_TRUE (p.host == "127.0.0.1" || p.host == "127.0.0.2") << p.host;
        EXPECT_TRUE (p.port >= 1 && p.port <= 65535) << p.port;
    }
    // The random sameUUID messages must not have left a damaged identifier behind.
    EXPECT_EQ (effect->uuid.length(), 32);
}
} // namespace
} // namespace olv
