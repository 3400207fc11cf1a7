// The OSC settings panel on a real endpoint: binding starts JUCE's receiver
// thread, hence the suite names.
#include "tests/framework/OSCTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/PanelTestSupport.h"

#include "widgets/OSCConfigComponent.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
using Rig = PanelRig<OSCConfigComponent>;
using Kind = ScriptedDialogs::Kind;

// Placed away from the origin, so a panel that took over only the size would fail the bounds
// check.
const juce::Rectangle<int> oscArea { 100, 200, OSCConfigComponent::defaultWidth, OSCConfigComponent::defaultHeight };

// Sends both halves in one go. Tests that must see the state between press and release call
// SyntheticMouse themselves.
void clickButton (juce::Button& button)
{
    SyntheticMouse::press (button, 2.0f, 2.0f);
    SyntheticMouse::release (button, 2.0f, 2.0f);
}

// What the user's finished edit of a field gives.
void typeInto (juce::Label& field, const juce::String& text)
{
    // The synchronous notification runs the panel's handler before setText returns, so callers can
    // check the endpoint on the next line.
    field.setText (text, juce::sendNotificationSync);
}

// A null socket counts as not listening, and testing it first keeps the port query from touching
// it.
bool isListening (CodecOSC& endpoint)
{
    return endpoint.socket != nullptr && endpoint.socket->getBoundPort() > 0;
}

class OSCConfigComponentThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port base is chosen before the panel opens, and loopback as the listen address keeps
        // the sockets off the machine's other interfaces.
        base = osctest::pickPortBase();
        rig.effect.listenAddress = "127.0.0.1";
        rig.effect.localPortBase = base;
    }

    // Declared before the rig, so it is built first and outlives the panel whose menus and alerts
    // it records.
    ScriptedDialogs dialogs;
    Rig rig;
    int base = 0;
};
} // namespace

TEST_F (OSCConfigComponentThreadTest, OpeningThenOKListensOnLoopbackAnnouncesAndAnswersRequests)
{
    auto& panel = rig.panel();
    auto& effect = rig.effect;
    osctest::LoopbackClient client;
    ASSERT_FALSE (isListening (effect)) << "a new instance listens on nothing";

    panel.openIn (oscArea);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), oscArea);
    auto& popup = panel.getLocalAddressPopup();
    ASSERT_EQ (popup.size(), effect.localAddresses.size());
    EXPECT_EQ (effect.localAddresses[effect.localAddresses.size() - 1], "127.0.0.1") << "loopback last";
    EXPECT_EQ (panel.getLocalIP(), effect.getLocalIP());
    // The switch shows the setting and not a live socket: it is On here although nothing is bound
    // yet.
    EXPECT_TRUE (panel.getOnOffButton().getToggleState());
    EXPECT_EQ (panel.getOnOffButton().getButtonText(), "On");

    // The user picks the loopback address and fills the fields.
    SyntheticMouse::press (popup, 2, 2);
    SyntheticMouse::release (popup, 2, 2);
    const auto* menu = dialogs.last (Kind::Menu);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->itemTexts(), effect.localAddresses) << "the pop-up offers the endpoint's addresses in order";
    ASSERT_TRUE (dialogs.answerMenuItem ("127.0.0.1"));
    // Delivers the popup's pending change before the panel and the endpoint are checked for the
    // new address.
    popup.dispatchPendingMessages();
    EXPECT_EQ (panel.getLocalIP(), "127.0.0.1");
    EXPECT_EQ (effect.localIP, "127.0.0.1") << "the pick reaches the endpoint at once";

    typeInto (panel.getLocalPortField(), juce::String (base));
    EXPECT_EQ (effect.localPort, base) << "a local port edit binds at once";
    typeInto (panel.getRemoteAddressField(), "127.0.0.1");
    // With the client's own port as the remote port, what the endpoint sends arrives where the
    // test can count it.
    typeInto (panel.getRemotePortField(), juce::String (client.getPort()));
    EXPECT_EQ (effect.remotePort, client.getPort());

    panel.setTopLeftPosition (0, 0);
    writeScaledSnapshot (panel, "OSCConfigComponent-on-274x50", 1.0f);
    writeScaledSnapshot (panel, "OSCConfigComponent-on-548x100", 2.0f);

    clickButton (panel.getOKButton());
    EXPECT_FALSE (panel.isVisible());
    ASSERT_TRUE (isListening (effect));
    EXPECT_EQ (effect.localPort, base);

    // The expected packet as text: the address pattern, then each argument behind its OSC type
    // letter, s for a string and f for a float. The port travels as a float.
    const juce::String alive =
        "/OlvTools/alive s:127.0.0.1 f:" + juce::String (base) + " s:" + effect.uuid + " s:Olv TestEffect";
    // The packet crosses a real socket and arrives some time later, so the test pumps messages
    // until it is there or the limit runs out.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.count() >= 1; }, 5000));
    EXPECT_EQ (client.received()[0], alive);

    // A request of that client is answered.
    juce::OSCSender ask;
    ASSERT_TRUE (ask.connect ("127.0.0.1", base));
    juce::OSCMessage request ("/OlvTools/isAlive");
    // The request carries the client's address and port in the form the announcement uses, a
    // string and then a float32.
    request.addString ("127.0.0.1");
    request.addFloat32 ((float) client.getPort());
    ASSERT_TRUE (ask.send (request));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.count() >= 2; }, 5000));
    // One copy, so that the size and the text checks look at the same packets.
    const auto got = client.received();
    EXPECT_EQ (got.size(), 2) << "one announcement for one OK";
    // The answer is the announcement with one more float argument at its end.
    EXPECT_EQ (got[1], alive + " f:7");
    EXPECT_EQ (dialogs.count (Kind::Alert), 0);

    // An owner closing the shared area calls cancel(): a closed panel puts nothing back.
    panel.cancel();
    EXPECT_EQ (effect.localIP, "127.0.0.1");
    EXPECT_EQ (effect.remotePort, client.getPort());
    EXPECT_EQ (effect.localPort, base);
}

TEST_F (OSCConfigComponentThreadTest, OnOffActsAtOnceAndCancelRestoresTheSettingsOfTheOpening)
{
    auto& panel = rig.panel();
    auto& effect = rig.effect;
    // Recorded from before the first row, so the check after the loop covers both rows.
    auto log = osctest::recordReplies (effect);

    struct Case
    {
        const char* name;
        bool savedOn;
    };
    for (const auto& c : { Case { "saved on", true }, Case { "saved off", false } })
    {
        SCOPED_TRACE (c.name);
        // The endpoint is on while its port is set, so both rows begin with the same port; only
        // then does the row's own switch state go in.
        effect.setOSCOn (true);
        ASSERT_TRUE (effect.setLocalPort (base));
        effect.setOSCOn (c.savedOn);
        // Written straight into the fields. The panel has to pick these values up when it opens,
        // and Cancel has to bring them back.
        effect.localIP = "127.0.0.1";
        effect.remoteIP = "127.0.0.1";
        effect.remotePort = 9001;

        panel.openIn (oscArea);
        EXPECT_EQ (panel.getLocalPortField().getText(), juce::String (base));
        EXPECT_EQ (panel.getRemotePortField().getText(), "9001");
        EXPECT_EQ (panel.getRemoteAddressField().getText(), "127.0.0.1");
        EXPECT_EQ (panel.getOnOffButton().getToggleState(), c.savedOn);
        EXPECT_EQ (panel.getOnOffButton().getButtonText(), c.savedOn ? "On" : "Off");
        // The address, port and popup controls can be used only while the switch is on. The casts
        // give labels and popup one pointer type, without which the braced list could not be
        // deduced.
        for (juce::Component* field :
             { (juce::Component*) &panel.getLocalPortField(), (juce::Component*) &panel.getRemotePortField(),
               (juce::Component*) &panel.getRemoteAddressField(), (juce::Component*) &panel.getLocalAddressPopup() })
            EXPECT_EQ (field->isEnabled(), c.savedOn);

        if (! c.savedOn)
        {
            writeScaledSnapshot (panel, "OSCConfigComponent-off-274x50", 1.0f);
            writeScaledSnapshot (panel, "OSCConfigComponent-off-548x100", 2.0f);
        }

        // Each press flips the endpoint at once, before any OK.
        SyntheticMouse::press (panel.getOnOffButton(), 2, 2);
        EXPECT_EQ (effect.on, ! c.savedOn);
        // The flip came with the press, so a second one at the release would undo it and show up
        // here.
        SyntheticMouse::release (panel.getOnOffButton(), 2, 2);
        EXPECT_EQ (effect.on, ! c.savedOn) << "a toggle reports one click";
        EXPECT_EQ (panel.getLocalPortField().isEnabled(), ! c.savedOn);
        // This click returns to the row's own state. In the row saved off, one more click follows,
        // because the edits below need an endpoint that is on.
        clickButton (panel.getOnOffButton());
        EXPECT_EQ (effect.on, c.savedOn);
        if (! c.savedOn)
            clickButton (panel.getOnOffButton());
        ASSERT_TRUE (effect.on);

        // Differs from the saved base, so that Cancel has a port to go back from.
        typeInto (panel.getLocalPortField(), juce::String (base + 3));
        EXPECT_EQ (effect.localPort, base + 3);
        typeInto (panel.getRemoteAddressField(), "127.0.0.2");
        typeInto (panel.getRemotePortField(), "9002");
        EXPECT_EQ (effect.remoteIP, "127.0.0.2");
        // Changed without the panel's fields, yet Cancel restores it too, since it goes by the
        // settings of the opening.
        effect.localIP = "127.0.0.9";

        // Cancel acts on the press.
        SyntheticMouse::press (panel.getCancelButton(), 2, 2);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (effect.on, c.savedOn);
        EXPECT_EQ (effect.localIP, "127.0.0.1");
        EXPECT_EQ (effect.remoteIP, "127.0.0.1");
        EXPECT_EQ (effect.remotePort, 9001);
        // Only the row saved on checks the port number, as going back to off calls for no binding.
        if (c.savedOn)
        {
            EXPECT_EQ (effect.localPort, base) << "rebound to the saved port";
        }
        // The release reaches a panel that is already hidden and must not switch the endpoint
        // again.
        SyntheticMouse::release (panel.getCancelButton(), 2, 2);
        EXPECT_EQ (effect.on, c.savedOn);
    }
    EXPECT_TRUE (log->packets.empty()) << "nothing is announced without OK";
    EXPECT_EQ (dialogs.count (Kind::Alert), 0);
}

TEST_F (OSCConfigComponentThreadTest, OKActsOnceOnThePressAndALocalAddressOutsideTheListShowsNothing)
{
    auto& panel = rig.panel();
    auto& effect = rig.effect;
    auto log = osctest::recordReplies (effect);
    effect.localIP = "10.255.255.254"; // on no interface of a test machine
    effect.remoteIP = "127.0.0.1";
    effect.remotePort = 9001;
    effect.localPort = base;

    panel.openIn (oscArea);
    // An address missing from the list gives index -1 and empty texts; the popup does not fall
    // back to its first entry.
    EXPECT_EQ (panel.getLocalAddressPopup().getIndex(), -1);
    EXPECT_EQ (panel.getLocalIP(), "");
    EXPECT_EQ (panel.getLocalAddressPopup().getText(), "");

    SyntheticMouse::press (panel.getOKButton(), 2, 2);
    EXPECT_FALSE (panel.isVisible());
    // The packet is there after the press alone, and the size is asserted because the next lines
    // index into it.
    ASSERT_EQ (log->packets.size(), 1u);
    EXPECT_TRUE (log->packets[0].messages[0].startsWith ("/OlvTools/alive"));
    EXPECT_EQ (log->packets[0].host, "127.0.0.1");
    EXPECT_EQ (log->packets[0].port, 9001);
    SyntheticMouse::release (panel.getOKButton(), 2, 2);
    EXPECT_EQ (log->packets.size(), 1u) << "the release does not apply and announce again";
}

TEST_F (OSCConfigComponentThreadTest, TheUserIsToldWhenNoPortCouldBeBound)
{
    auto& panel = rig.panel();
    auto& effect = rig.effect;

    struct Case
    {
        const char* name;
        const char* listenAddress;
        bool onAtOpening;
        // -1 stands for the port base and -2 for base + 5 with that port already held by another
        // socket. The loop turns both into real ports, since the base is picked in SetUp.
        int fieldPort; // typed into the local port field before the action
        const char* action; // "OK", "On/Off" or "edit"
        int reportedPort; // 0: no alert
    };
    // 192.0.2.1 belongs to no interface: every bind fails there.
    const Case cases[] = {
        { "OK, nothing binds", "192.0.2.1", true, 5000, "OK", 5000 },
        { "On, nothing binds", "192.0.2.1", false, 4321, "On/Off", 4321 },
        { "local port edit, nothing binds", "192.0.2.1", true, 6000, "edit", 6000 },
        { "local port edit while off", "192.0.2.1", false, 6000, "edit", 0 },
        { "OK on loopback", "127.0.0.1", true, -1, "OK", 0 },
        { "edit of a taken port on loopback: the next free port", "127.0.0.1", true, -2, "edit", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The last case's reader thread still waits on its socket: a bind that
        // cannot succeed stops it first, as any new bind does.
        effect.on = true;
        effect.listenAddress = "192.0.2.1";
        effect.setLocalPort (effect.localPort);
        // Comes after the failing bind, which has stopped the reader by then. The row's own
        // address, switch state and port are put in afterwards.
        effect.socket.reset();
        effect.listenAddress = c.listenAddress;
        effect.remoteIP = {}; // nothing is sent anywhere
        effect.on = c.onAtOpening;
        const int port = c.fieldPort == -1 ? base : c.fieldPort == -2 ? base + 5 : c.fieldPort;
        effect.localPort = port;
        // Lives until the end of the row, so the port stays taken while the panel looks for a free
        // one.
        juce::DatagramSocket taken (false);
        if (c.fieldPort == -2)
        {
            ASSERT_TRUE (taken.bindToPort (port, "127.0.0.1"));
        }

        // The recorder keeps the alerts of earlier rows, so each row counts from here.
        const int alertsBefore = dialogs.count (Kind::Alert);
        panel.openIn (oscArea);
        if (juce::String (c.action) == "OK")
        {
            // Silent, so the bind attempt comes from the OK button and not from an edit of the
            // field.
            panel.getLocalPortField().setText (juce::String (port), juce::dontSendNotification);
            clickButton (panel.getOKButton());
        }
        else if (juce::String (c.action) == "On/Off")
        {
            clickButton (panel.getOnOffButton());
            ASSERT_TRUE (effect.on);
        }
        else
        {
            // A JUCE Label notifies only when its text really changes. Clearing it silently first
            // makes typing the port it already shows count as an edit.
            panel.getLocalPortField().setText ({}, juce::dontSendNotification);
            typeInto (panel.getLocalPortField(), juce::String (port));
        }

        if (c.reportedPort == 0)
        {
            EXPECT_EQ (dialogs.count (Kind::Alert), alertsBefore);
            // An edit row leaves its panel open here, and the next row's openIn has to cope with
            // that.
            continue;
        }
        ASSERT_EQ (dialogs.count (Kind::Alert), alertsBefore + 1) << "told once";
        const auto* alert = dialogs.last (Kind::Alert);
        EXPECT_EQ (alert->title, "OSC");
        EXPECT_EQ (alert->message, "No UDP port could be opened from port " + juce::String (c.reportedPort));
        dialogs.answerAlert();
        panel.cancel();
    }
}
} // namespace olv
