#pragma once

#include "widgets/AsyncDialogs.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJucePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olv
{
class MyEditor;
class CodecOSCReceiver;

// The OSC settings panel: local address and port, remote address and port, and
// OSC on or off, edited on the endpoint of the editor's effect. On/Off and the
// fields act at once; OK applies every field again and announces the instance;
// Cancel puts back the settings of the opening. When the endpoint is on but
// nothing could be bound, the user is told.
class OSCConfigComponent : public juce::Component,
                           public juce::ActionBroadcaster,
                           public juce::ChangeListener,
                           public juce::Label::Listener,
                           public juce::Button::Listener
{
public:
    explicit OSCConfigComponent (MyEditor* editor);
    ~OSCConfigComponent() override;

    // The opening: the address list and the pop-up's items from the endpoint,
    // the saved settings taken, a refresh, then the panel shown in area.
    void openIn (juce::Rectangle<int> area);
    // The Cancel button; nothing while the panel is not open.
    void cancel();

    void updateParametersFromFilter();
    void clearDisplay() {}

    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void paint (juce::Graphics&) override;
    void resized() override;

    int getLocalPort() const;
    juce::String getTargetIP() const;
    int getTargetPort() const;
    juce::String getLocalIP() const;

    MyJucePopup& getLocalAddressPopup() { return *localAddressPopup; }
    juce::Label& getLocalPortField() { return *localPortField; }
    juce::Label& getRemoteAddressField() { return *remoteAddressField; }
    juce::Label& getRemotePortField() { return *remotePortField; }
    MyJuceSimpleTextButton& getOKButton() { return *okButton; }
    MyJuceSimpleTextButton& getCancelButton() { return *cancelButton; }
    MyJuceSimpleTextButton& getOnOffButton() { return *onOffButton; }

    static constexpr int defaultWidth = 274;
    static constexpr int defaultHeight = 50;

private:
    CodecOSCReceiver& endpoint();
    void applyOK();
    void enableFields (bool enabled);
    // Tells the user when the endpoint is on and holds no bound socket.
    void reportUnboundPort (int requestedPort);

    MyEditor* editor;
    CodecOSCReceiver* osc;

    juce::StringArray* addressList = nullptr;
    bool on = false;
    int savedLocalPort = 0, savedRemotePort = 0;
    juce::String savedLocalIP, savedRemoteIP;
    bool savedOn = false;

    std::unique_ptr<juce::Label> localCaption;
    std::unique_ptr<MyJucePopup> localAddressPopup;
    std::unique_ptr<juce::Label> localAddressCaption, localPortCaption, localPortField, remoteCaption,
        remoteAddressField, remoteAddressCaption, remotePortCaption, remotePortField;
    std::unique_ptr<MyJuceSimpleTextButton> okButton, cancelButton, onOffButton;

    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OSCConfigComponent)
};
} // namespace olv
