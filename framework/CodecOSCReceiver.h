#pragma once

#include "framework/CodecOSC.h"

namespace olv
{
class MyEffect;

// The remote-control protocol on top of the endpoint: requests under
// "/OlvTools/" read and set the owner's parameters and identity. Requests are
// handled one at a time on the message thread and answered from it. Anything
// malformed (too few arguments, an index that is not finite or out of range, a
// reply host or port we may not send to) is dropped and changes nothing.
class CodecOSCReceiver : public CodecOSC
{
public:
    CodecOSCReceiver() = default;
    ~CodecOSCReceiver() override = default;

    void setOwner (MyEffect* effect) { owner = effect; }
    MyEffect* getOwner() const { return owner; }

    void oscMessageReceived (const juce::OSCMessage& message) override;
    // Requests inside bundles are not handled.
    void oscBundleReceived (const juce::OSCBundle&) override {}

    // Announces the instance to the stored remote address.
    void sendAlive();

    static constexpr int parametersPerBundle = 40;
    // Full-table replies: a burst of 20, refilled at 20 per second, so the
    // endpoint cannot be turned into a traffic reflector.
    static constexpr double tableRepliesPerSecond = 20.0;
    // How long after its own probe an instance accepts "/OlvTools/sameUUID".
    static constexpr double sameUUIDWindowMs = 5000.0;

protected:
    MyEffect* owner = nullptr;

private:
    using Handler = void (CodecOSCReceiver::*) (const juce::OSCMessage&);

    void handleIsAlive (const juce::OSCMessage&);
    void handleGetPluginInfos (const juce::OSCMessage&);
    void handleGetAllParameters (const juce::OSCMessage&);
    void handleGetAllParametersValues (const juce::OSCMessage&);
    void handleUpdateParameterValue (const juce::OSCMessage&);
    void handleGetParameterValues (const juce::OSCMessage&);
    void handleUpdateParameterByAddress (const juce::OSCMessage&);
    void handleGetParameterValue (const juce::OSCMessage&);
    void handleGetParameterText (const juce::OSCMessage&);
    void handleGetParameterName (const juce::OSCMessage&);
    void handleIsSameUUID (const juce::OSCMessage&);
    void handleSameUUID (const juce::OSCMessage&);
    void handleIdentify (const juce::OSCMessage&);

    int parameterCount() const;
    // A message that starts with this instance's address and port.
    juce::OSCMessage fromHere (const char* address) const;
    // Checks the count and the reply address and port, then stores them.
    bool takeReplyAddress (const juce::OSCMessage&, int count);
    using AddParameterItem = void (*) (juce::OSCMessage& reply, MyEffect& effect, int index);
    // Requests of one float index, answered to the stored remote address.
    void replyAboutParameter (const juce::OSCMessage&, const char* replyAddress, AddParameterItem addItem);
    // Reads arguments 0 (host) and 1 (port); true when both may be replied to.
    bool readReplyAddress (const juce::OSCMessage&, juce::String& host, int& port) const;
    bool readFloatIndex (const juce::OSCMessage&, int position, int& index) const;
    void sendParameterTable (bool withDetails);
    bool takeTableReplyToken();

    double tableReplyTokens = 0.0;
    double tableReplyTokensMs = 0.0;
    bool tableReplyTokensStarted = false;
};
} // namespace olv
