#pragma once

#include <juce_osc/juce_osc.h>

// The OSC endpoint of one effect instance. It binds no socket until its settings
// are applied, so a new instance listens on nothing.
class CodecOSC : private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>,
                 private juce::OSCReceiver
{
public:
    CodecOSC();
    ~CodecOSC() override;

    // Stops the receiving thread; safe to call more than once.
    void disconnectReceiver();

    juce::String getUuid() const { return uuid; }
    int getLocalPort() const { return localPort; }
    bool isOn() const { return on; }

protected:
    void oscMessageReceived (const juce::OSCMessage&) override {}
    void oscBundleReceived (const juce::OSCBundle&) override {}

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

private:
    JUCE_DECLARE_NON_COPYABLE (CodecOSC)
};
