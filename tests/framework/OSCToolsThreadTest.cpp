// A client that is not ours: liblo's oscsend asks an instance on loopback and
// oscdump shows what it answers. Skipped when the tools are not installed.
#include "tests/framework/OSCTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace olv
{
namespace
{
// Checks the effect's OSC answers from outside the process: oscsend puts requests to the effect's
// port, and oscdump prints what comes back into a temporary file that the test searches as text.
// SetUp starts oscdump and waits for its port before it creates the effect; after each request the
// test pumps the message loop until the expected line or state appears. The order of requests
// matters, because those without an address are answered to the client that an earlier request
// named.
bool haveTool (const char* name)
{
    return std::system (("command -v " + juce::String (name) + " >/dev/null 2>&1").toRawUTF8()) == 0;
}

class OSCToolsThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveTool ("oscsend") || ! haveTool ("oscdump") || ! haveTool ("timeout"))
            GTEST_SKIP() << "liblo-tools not installed";

        // The run of 24 covers both ports in use: with base 20000, ports 20000 to 20023 were free,
        // the effect takes 20000 and oscdump 20020.
        base = osctest::pickPortBase (24);
        dumpPort = base + 20;
        dumpFile = juce::File::createTempFile (".oscdump");
        pidFile = juce::File::createTempFile (".pid");

        // In the background, bounded by timeout whatever happens to this test.
        const auto command = "timeout 30 oscdump -L " + juce::String (dumpPort) + " > '" + dumpFile.getFullPathName() +
            "' 2>&1 & echo $! > '" + pidFile.getFullPathName() + "'";
        // The shell returns as soon as echo has written the pid, so a zero here doesn't show that
        // oscdump runs; the wait for its port does.
        ASSERT_EQ (std::system (command.toRawUTF8()), 0);
        // This is the pid of timeout, which wraps oscdump. An empty file reads as 0 and fails the
        // next check.
        dumpPid = pidFile.loadFileAsString().trim().getIntValue();
        ASSERT_GT (dumpPid, 0);
        // A failed bind means that oscdump holds the port. Replies sent before that would be lost,
        // as UDP doesn't repeat them.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! osctest::loopbackPortIsFree (dumpPort); }, 5000))
            << "oscdump did not start";

        effect = std::make_unique<TestEffect>();
        effect->listenAddress = "127.0.0.1";
        effect->localIP = "127.0.0.1";
        effect->localPortBase = base;
        ASSERT_TRUE (effect->setLocalPort (base));
    }

    void TearDown() override
    {
        effect = nullptr;
        // TearDown also runs after a skip or a failed SetUp, when dumpPid can still be 0; kill
        // with 0 would signal the whole process group.
        if (dumpPid > 0)
            ::kill ((pid_t) dumpPid, SIGTERM);
        dumpFile.deleteFile();
        pidFile.deleteFile();
    }

    // The arguments reach the shell unquoted, so it splits them into words: address, type tags,
    // then values. A failed assertion leaves only this helper, not the calling test.
    void send (const juce::String& addressAndArguments)
    {
        const auto command = "timeout 5 oscsend 127.0.0.1 " + juce::String (base) + " " + addressAndArguments;
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
    }

    // Pumps the message loop until oscdump has printed a line containing text.
    bool dumped (const juce::String& text)
    {
        // Each poll reads the whole file, so text from an earlier reply matches too; pass text
        // that no earlier reply contains.
        return pumpMessagesUntil ([&] { return dumpFile.loadFileAsString().contains (text); }, 5000);
    }

    int base = 0, dumpPort = 0, dumpPid = 0;
    juce::File dumpFile, pidFile;
    std::unique_ptr<TestEffect> effect;
};

TEST_F (OSCToolsThreadTest, LibloClientTalksToAnInstance)
{
    // The replies carry the port as a float, which oscdump prints with six decimals: 20000 becomes
    // 20000.000000.
    const auto port = juce::String (base) + ".000000";
    const auto uuid = "\"" + effect->uuid + "\"";

    send ("/OlvTools/isAlive sf 127.0.0.1 " + juce::String (dumpPort));
    EXPECT_TRUE (dumped ("/OlvTools/alive sfssf \"127.0.0.1\" " + port + " " + uuid + " \"Olv TestEffect\" 7.000000"))
        << dumpFile.loadFileAsString();

    send ("/OlvTools/getPluginInfos sf 127.0.0.1 " + juce::String (dumpPort));
    // Only the start of the line is compared: two of the six arguments follow "Unknown" and are
    // left open.
    EXPECT_TRUE (dumped ("/OlvTools/sendPluginInfos sfssss \"127.0.0.1\" " + port + " " + uuid + " \"Unknown\""))
        << dumpFile.loadFileAsString();

    send ("/OlvTools/updateParameterValue ff 1 0.25");
    send ("/OlvTools/getParameterValue f 1");
    EXPECT_TRUE (dumped ("/OlvTools/sendParameterValue f 0.250000")) << dumpFile.loadFileAsString();

    send ("/OlvTools/getParameterName f 2");
    EXPECT_TRUE (dumped ("/OlvTools/sendParameterName s \"Mode\"")) << dumpFile.loadFileAsString();

    // The bundle's messages, header first.
    send ("/OlvTools/getAllParametersValues sf 127.0.0.1 " + juce::String (dumpPort));
    // Waiting for index 6 lets one snapshot serve the checks below, which expect the header and
    // index 1 to be printed by then. The tags "ff" keep the earlier single-value reply from
    // matching.
    EXPECT_TRUE (dumped ("/OlvTools/sendParameterValue ff 6.000000")) << dumpFile.loadFileAsString();
    const auto dump = dumpFile.loadFileAsString();
    EXPECT_TRUE (dump.contains ("/OlvTools/sendAllParametersHeader sf \"127.0.0.1\" " + port));
    EXPECT_TRUE (dump.contains ("/OlvTools/sendParameterValue ff 1.000000 0.250000"));

    send ("/OlvTools/identify");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return effect->getHighlightOSC(); }, 5000));

    // Malformed: nothing changes, nothing more is printed.
    const auto before = dumpFile.loadFileAsString();
    send ("/OlvTools/updateParameterValue ff 99 0.5");
    send ("/OlvTools/getParameterValue s x");
    send ("/OlvTools/isAlive sf 255.255.255.255 " + juce::String (dumpPort));
    send ("/OlvTools/getParameterValue f 1"); // still answered, to the stored client
    // The answer repeats a line already in the file, so dumped() would succeed at once; growth of
    // the file is what shows a new reply.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dumpFile.loadFileAsString().length() > before.length(); }, 5000));
    pumpMessagesFor (100);
    const auto added = dumpFile.loadFileAsString().substring (before.length());
    EXPECT_TRUE (added.contains ("/OlvTools/sendParameterValue f 0.250000")) << added;
    // The request with the broadcast address must not have replaced the stored client.
    EXPECT_EQ (effect->remoteIP, "127.0.0.1");
    EXPECT_FLOAT_EQ (effect->getIndexedParameter (1), 0.25f);
}
} // namespace
} // namespace olv
