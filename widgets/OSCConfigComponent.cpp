/*
 * Edits the OSC endpoint of the editor's effect through a small panel. Opening copies the
 * endpoint's settings aside and fills the fields from it; from then on field edits and the On/Off
 * button write straight to the endpoint, so the endpoint and not the panel holds the current
 * state. OK writes the fields once more and closes, while Cancel writes the saved copy back. A
 * refresh goes the other way, from endpoint to fields, and needs the address list that the opening
 * supplies.
 */
#include "widgets/OSCConfigComponent.h"

#include "framework/MyArialFont.h"
#include "framework/MyEffect.h"
#include "widgets/KitPanelParts.h"
#include "widgets/MyEditor.h"

namespace olv
{
using namespace KitPanelParts;

// The editor must not be null, as its processor is read here. The cast gives null when the
// processor is not a MyEffect; the panel is still built, but opening, refreshing and the listener
// callbacks then do nothing.
OSCConfigComponent::OSCConfigComponent (MyEditor* e)
    : editor (e)
    , osc (dynamic_cast<MyEffect*> (e->getAudioProcessor()))
{
    setWantsKeyboardFocus (false);

    localCaption = makeCaption (juce::translate ("Local"));
    localAddressPopup = std::make_unique<MyJucePopup> ("local address popup", juce::String());
    localAddressPopup->setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    localAddressPopup->setJustificationType (juce::Justification::centredLeft);
    // The field look on the label only: its menu keeps the kit's menu look.
    localAddressPopup->setColour (juce::Label::backgroundColourId, fieldBackground);
    localAddressPopup->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    localAddressPopup->setColour (juce::Label::textColourId, juce::Colours::black);
    localAddressPopup->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    localAddressPopup->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    localAddressCaption = makeCaption (juce::translate ("IP :"));
    localPortCaption = makeCaption (juce::translate ("Port :"));
    localPortField = makeField();
    remoteCaption = makeCaption (juce::translate ("Remote"));
    remoteAddressField = makeField();
    remoteAddressCaption = makeCaption (juce::translate ("IP :"));
    remotePortCaption = makeCaption (juce::translate ("Port :"));
    remotePortField = makeField();
    okButton = makeButton ("OK", "OK", false, true);
    cancelButton = makeButton ("Cancel", "Cancel", false, true);
    onOffButton = makeButton ("Off", "On", true, true);

    // The casts give the list's elements one common type, which a braced list in a range-for
    // needs.
    for (juce::Label* label :
         { localCaption.get(), (juce::Label*) localAddressPopup.get(), localAddressCaption.get(),
           localPortCaption.get(), localPortField.get(), remoteCaption.get(), remoteAddressField.get(),
           remoteAddressCaption.get(), remotePortCaption.get(), remotePortField.get() })
        addAndMakeVisible (label);

    for (auto* field : { localPortField.get(), remoteAddressField.get(), remotePortField.get() })
    {
        // A single or double click starts editing. The last argument, false, means that losing the
        // focus keeps the typed text instead of discarding it, so clicking elsewhere commits the
        // edit and reaches labelTextChanged.
        field->setEditable (true, true, false);
        field->addListener (this);
    }
    localAddressPopup->setEditable (false);

    for (auto* button : { okButton.get(), cancelButton.get(), onOffButton.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }
    onOffButton->setEnabled (true);

    setSize (defaultWidth, defaultHeight);
}

OSCConfigComponent::~OSCConfigComponent()
{
    localAddressPopup->removeChangeListener (this);
}

// Dereferences osc without a check, so callers must have ruled out null first.
CodecOSCReceiver& OSCConfigComponent::endpoint()
{
    return *osc;
}

void OSCConfigComponent::resized()
{
    // Fixed pixel positions that suit the default size of 274 by 50; they do not scale with the
    // area given to openIn. The remote row is the local row moved down by 16.
    localCaption->setBounds (0, 5, 40, 8);
    localAddressPopup->setBounds (64, 3, 94, 12);
    localAddressCaption->setBounds (40, 5, 24, 8);
    localPortCaption->setBounds (168, 5, 40, 8);
    localPortField->setBounds (208, 3, 56, 12);
    remoteCaption->setBounds (0, 21, 46, 8);
    remoteAddressField->setBounds (64, 19, 94, 12);
    remoteAddressCaption->setBounds (40, 21, 24, 8);
    remotePortCaption->setBounds (168, 21, 40, 8);
    remotePortField->setBounds (208, 19, 56, 12);
    okButton->setBounds (64, 36, 94, 13);
    cancelButton->setBounds (171, 36, 94, 13);
    onOffButton->setBounds (7, 36, 48, 13);
}

void OSCConfigComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

int OSCConfigComponent::getLocalPort() const
{
    // Text that does not begin with a number reads as 0, so an emptied field asks for port 0; no
    // range is checked here.
    return localPortField->getText().getIntValue();
}

juce::String OSCConfigComponent::getTargetIP() const
{
    return remoteAddressField->getText();
}

int OSCConfigComponent::getTargetPort() const
{
    return remotePortField->getText().getIntValue();
}

juce::String OSCConfigComponent::getLocalIP() const
{
    return localAddressPopup->getCurrentText();
}

void OSCConfigComponent::openIn (juce::Rectangle<int> area)
{
    if (osc == nullptr)
        return;

    // In this order: every refresh reads the list.
    addressList = &endpoint().localAddresses;
    localAddressPopup->clear();
    localAddressPopup->init (addressList);
    localAddressPopup->addChangeListener (this);
    // Taken before the user can change anything, since edits reach the endpoint at once and
    // cancel() has no other record of the earlier settings.
    savedLocalPort = endpoint().localPort;
    savedRemotePort = endpoint().remotePort;
    savedLocalIP = endpoint().localIP;
    savedRemoteIP = endpoint().remoteIP;
    savedOn = endpoint().on;
    updateParametersFromFilter();

    setBounds (area);
    setVisible (true);
    toFront (false);
}

void OSCConfigComponent::updateParametersFromFilter()
{
    // The list is null until the first openIn, so a refresh arriving before that leaves the fields
    // alone.
    if (osc == nullptr || addressList == nullptr)
        return;

    auto& ep = endpoint();
    // Set without notification, otherwise the refresh would come back through labelTextChanged and
    // apply the port again.
    localPortField->setText (juce::String (ep.localPort), juce::dontSendNotification);
    remotePortField->setText (juce::String (ep.remotePort), juce::dontSendNotification);
    remoteAddressField->setText (ep.remoteIP, juce::dontSendNotification);

    // Absent: -1, which shows an empty text.
    localAddressPopup->setValue ((float) addressList->indexOf (ep.getLocalIP()), true);

    // Keeps the panel's copy in step with the endpoint; applyOK later passes this copy to
    // setOSCOn.
    on = ep.on;
    enableFields (on);
    onOffButton->setToggleState (on, juce::dontSendNotification);
}

// The settings can be edited just while OSC is on. The three buttons are left out, so On/Off can
// still switch it back on.
void OSCConfigComponent::enableFields (bool enabled)
{
    for (juce::Component* c :
         { (juce::Component*) localPortField.get(), (juce::Component*) remotePortField.get(),
           (juce::Component*) remoteAddressField.get(), (juce::Component*) localAddressPopup.get() })
        c->setEnabled (enabled);
}

void OSCConfigComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == localAddressPopup.get() && osc != nullptr)
        endpoint().localIP = getLocalIP();
}

void OSCConfigComponent::labelTextChanged (juce::Label* label)
{
    if (osc == nullptr)
        return;

    auto& ep = endpoint();
    if (label == localPortField.get())
    {
        // The requested number is kept in a local, so the alert names what the user typed whatever
        // setLocalPort leaves in the endpoint.
        const int port = getLocalPort();
        ep.setLocalPort (port);
        reportUnboundPort (port);
    }
    else if (label == remoteAddressField.get())
    {
        ep.remoteIP = getTargetIP();
    }
    else if (label == remotePortField.get())
    {
        ep.remotePort = getTargetPort();
    }
}

void OSCConfigComponent::buttonClicked (juce::Button* button)
{
    if (osc == nullptr)
        return;

    // Handled ahead of the press test below, because this button acts on its toggle state and not
    // on being held down.
    if (button == onOffButton.get())
    {
        on = onOffButton->getToggleState();
        enableFields (on);
        // Read before the switch, so the alert names the port that was asked for even if setOSCOn
        // alters localPort.
        const int port = endpoint().localPort;
        endpoint().setOSCOn (on);
        // Reads the state back from the endpoint, so the button and fields show what it reports
        // and not merely what was clicked.
        updateParametersFromFilter();
        reportUnboundPort (port);
        return;
    }

    // Momentary buttons report the press and the release: act on the press only.
    if (! button->isDown())
        return;

    if (button == okButton.get())
        applyOK();
    else if (button == cancelButton.get())
        cancel();
}

// Reached from buttonClicked, which has already ruled out a null osc. The addresses and ports are
// written before setOSCOn, and sendAlive comes after all of them so that the announcement follows
// the new settings.
void OSCConfigComponent::applyOK()
{
    setVisible (false);
    auto& ep = endpoint();
    ep.localIP = getLocalIP();
    ep.remoteIP = getTargetIP();
    const int port = getLocalPort();
    ep.setLocalPort (port);
    ep.remotePort = getTargetPort();
    ep.setOSCOn (on);
    ep.sendAlive();
    reportUnboundPort (port);
}

void OSCConfigComponent::cancel()
{
    // Only an open panel has settings to put back; an owner may call this to
    // close the panel whether or not it is open.
    if (! isVisible() || osc == nullptr)
        return;
    // Hiding first also makes a second call return at the test above, so the saved settings are
    // put back once per opening.
    setVisible (false);

    // The edits have already acted, so they are undone by applying the old values. If the panel
    // opened on port 9000 and the user typed 9001, this calls setLocalPort (9000). The fields keep
    // their text until the next refresh.
    auto& ep = endpoint();
    ep.localIP = savedLocalIP;
    ep.remoteIP = savedRemoteIP;
    ep.setLocalPort (savedLocalPort);
    ep.remotePort = savedRemotePort;
    ep.setOSCOn (savedOn);
}

// Silent while OSC is off, since no port is wanted then. While it is on, a missing socket and a
// socket whose bound port is negative, JUCE's sign for unbound, both raise the alert.
void OSCConfigComponent::reportUnboundPort (int requestedPort)
{
    auto& ep = endpoint();
    if (! ep.on || (ep.socket != nullptr && ep.socket->getBoundPort() >= 0))
        return;

    dialogs.showAlert ("OSC", "No UDP port could be opened from port " + juce::String (requestedPort));
}
} // namespace olv
