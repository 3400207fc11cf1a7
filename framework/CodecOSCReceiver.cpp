/*
 * Turns incoming OSC requests into parameter changes and replies. A message is matched against an
 * ordered table, and the handler it selects checks the arguments before it touches the owner or
 * any stored field. Requests that carry a reply host and port store them as the remote address,
 * and later queries that name just a parameter index are answered there, so a client has to
 * introduce itself first. Replies to full-table requests draw on one shared token bucket and go
 * out as a series of bundles between openReply and closeReply. Two instances with the same
 * identifier are told apart by a probe and answer, which is honoured for a short time after the
 * probe.
 */
#include "framework/CodecOSCReceiver.h"

#include "framework/MyEffect.h"
#include "framework/OSCPatternMatch.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
// A wrong argument type reads as 0 or the empty text; callers check the count.
float floatArgument (const juce::OSCMessage& m, int k)
{
    const auto& a = m[k];
    // No conversion between number types: a port sent as int32 9000 reads as 0 and then fails the
    // lower bound of 1.
    return a.isFloat32() ? a.getFloat32() : 0.0f;
}

int intArgument (const juce::OSCMessage& m, int k)
{
    const auto& a = m[k];
    return a.isInt32() ? a.getInt32() : 0;
}

juce::String stringArgument (const juce::OSCMessage& m, int k)
{
    const auto& a = m[k];
    return a.isString() ? a.getString() : juce::String();
}

// Indices and ports travel as floats and are truncated toward zero. Float to int
// of NaN, infinities or huge values is undefined, so the range is checked first.
bool truncateInRange (float f, int lo, int hi, int& out)
{
    // Needed besides the range test below: both comparisons are false for NaN, so it would pass
    // them and reach the cast.
    if (! std::isfinite (f))
        return false;
    // Truncated before comparing, so -0.5 counts as 0 and 65535.5 as 65535. With no parameters the
    // index range is 0 to -1, which rejects every value.
    const double t = std::trunc ((double) f);
    if (t < (double) lo || t > (double) hi)
        return false;
    out = (int) t;
    return true;
}

// The number that ends the address: 0 when it ends in no digit; negative or
// beyond hi is rejected.
bool indexFromAddressEnd (const juce::String& address, int hi, int& out)
{
    const char* text = address.toRawUTF8();
    const auto length = (int) std::strlen (text);
    // Walks back over the trailing digits by byte; the bytes of a multi-byte UTF-8 character are
    // all above '9' or negative as char, so none is taken for a digit.
    int start = length;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;

    long long value = 0;
    for (int k = start; k < length; ++k)
    {
        // Tested after each digit, so value is at most INT_MAX before it is multiplied and the
        // 64-bit sum cannot overflow, however long the digit run is.
        value = value * 10 + (text[k] - '0');
        if (value > (long long) INT_MAX)
            return false;
    }

    // Rejects "updateParameter-3" but lets "-0" through as 0.
    if (start > 0 && start < length && text[start - 1] == '-' && value != 0)
        return false;
    // Also refuses the default 0 when there are no parameters, since hi is then -1.
    if (value > hi)
        return false;
    out = (int) value;
    return true;
}

juce::OSCMessage parameterDetails (MyEffect& effect, int i)
{
    // The order and types of the items are what clients parse: the index, step count and
    // visibility travel as floats, the discrete flag as int32.
    juce::OSCMessage m ("/OlvTools/sendParameters");
    m.addFloat32 ((float) i);
    m.addString (effect.getIndexedParameterName (i));
    m.addInt32 (effect.getIndexedParameterDiscrete (i) ? 1 : 0);
    m.addFloat32 ((float) effect.getIndexedParameterNumSteps (i));
    m.addFloat32 (effect.getIndexedParameter (i));
    m.addString (effect.getIndexedParameterText (i));
    m.addFloat32 (effect.getParameterVisibility (i) ? 1.0f : 0.0f);
    return m;
}

juce::OSCMessage parameterValue (MyEffect& effect, int i)
{
    // Shares its address with the reply to getParameterValue, but carries the index before the
    // value; that reply holds the value alone.
    juce::OSCMessage m ("/OlvTools/sendParameterValue");
    m.addFloat32 ((float) i);
    m.addFloat32 (effect.getIndexedParameter (i));
    return m;
}
} // namespace

//==============================================================================
void CodecOSCReceiver::oscMessageReceived (const juce::OSCMessage& message)
{
    // The handlers use owner without testing it, so this check protects them all.
    if (! on || isReceiverClosed() || owner == nullptr)
        return;

    // In the order they are tested; the first that matches handles the message.
    // The entry without an address is the prefix test for "updateParameter<n>".
    struct Entry
    {
        const char* address;
        Handler handler;
    };
    // "updateParameterValue" must stay ahead of the prefix entry, which would match it too. With
    // arguments 3.0 and 0.5, the prefix handler would find no digits in the address and write 3.0
    // to parameter 0 instead of 0.5 to parameter 3.
    static const Entry entries[] = {
        { "/OlvTools/isAlive", &CodecOSCReceiver::handleIsAlive },
        { "/OlvTools/getPluginInfos", &CodecOSCReceiver::handleGetPluginInfos },
        { "/OlvTools/getAllParameters", &CodecOSCReceiver::handleGetAllParameters },
        { "/OlvTools/getAllParametersValues", &CodecOSCReceiver::handleGetAllParametersValues },
        { "/OlvTools/updateParameterValue", &CodecOSCReceiver::handleUpdateParameterValue },
        { "/OlvTools/getParameterValues", &CodecOSCReceiver::handleGetParameterValues },
        { nullptr, &CodecOSCReceiver::handleUpdateParameterByAddress },
        { "/OlvTools/getParameterValue", &CodecOSCReceiver::handleGetParameterValue },
        { "/OlvTools/getParameterText", &CodecOSCReceiver::handleGetParameterText },
        { "/OlvTools/getParameterName", &CodecOSCReceiver::handleGetParameterName },
        { "/OlvTools/isSameUUID", &CodecOSCReceiver::handleIsSameUUID },
        { "/OlvTools/sameUUID", &CodecOSCReceiver::handleSameUUID },
        { "/OlvTools/identify", &CodecOSCReceiver::handleIdentify },
    };

    // Read once for all the entries.
    const auto text = message.getAddressPattern().toString();
    const OSCPatternMatch pattern (text);
    for (const auto& entry : entries)
    {
        const bool matches =
            entry.address == nullptr ? text.startsWith ("/OlvTools/updateParameter") : pattern.matches (entry.address);
        if (matches)
        {
            (this->*entry.handler) (message);
            return;
        }
    }
}

void CodecOSCReceiver::sendAlive()
{
    if (! on || owner == nullptr)
        return;

    auto m = fromHere ("/OlvTools/alive");
    m.addString (uuid);
    m.addString (owner->getName());
    sendReply (m);
}

//==============================================================================
int CodecOSCReceiver::parameterCount() const
{
    return owner->getParameters().size();
}

bool CodecOSCReceiver::readReplyAddress (const juce::OSCMessage& m, juce::String& host, int& port) const
{
    // host is written even when the result is false, so callers pass locals and copy them on
    // success.
    host = stringArgument (m, 0);
    return isAcceptedReplyHost (host) && truncateInRange (floatArgument (m, 1), 1, 65535, port);
}

bool CodecOSCReceiver::readFloatIndex (const juce::OSCMessage& m, int position, int& index) const
{
    return truncateInRange (floatArgument (m, position), 0, parameterCount() - 1, index);
}

bool CodecOSCReceiver::takeTableReplyToken()
{
    const double now = nowMs();
    // The first request finds a full bucket; the time of the last request means nothing yet.
    if (! tableReplyTokensStarted)
    {
        tableReplyTokensStarted = true;
        tableReplyTokens = tableRepliesPerSecond;
    }
    else if (now > tableReplyTokensMs)
    {
        // Refills by elapsed time up to the cap: 5 tokens and 100 ms give 5 + 100 * 20 / 1000 = 7.
        // A clock that stands still or steps back adds nothing.
        tableReplyTokens = juce::jmin (tableRepliesPerSecond,
                                       tableReplyTokens + (now - tableReplyTokensMs) * tableRepliesPerSecond / 1000.0);
    }
    tableReplyTokensMs = now;

    // A refused request keeps the fraction: 0.5 is refused now, and 25 ms later the bucket holds
    // 1.0 and the next one passes.
    if (tableReplyTokens < 1.0)
        return false;
    tableReplyTokens -= 1.0;
    return true;
}

void CodecOSCReceiver::sendParameterTable (bool withDetails)
{
    // The token is taken first, so an exhausted bucket never opens the channel, and a request
    // whose channel fails to open has still spent its token.
    if (! takeTableReplyToken() || ! openReply())
        return;

    // Groups of at most 40 in index order, each after a header; the first bundle
    // goes out even when there are no parameters.
    const int count = parameterCount();
    // With 85 parameters the bundles hold 0 to 39, 40 to 79 and 80 to 84; with exactly 40 there is
    // one bundle and no empty second one.
    int first = 0;
    do
    {
        juce::OSCBundle bundle; // time tag "immediately"
        bundle.addElement (fromHere ("/OlvTools/sendAllParametersHeader"));

        const int end = juce::jmin (count, first + parametersPerBundle);
        for (int i = first; i < end; ++i)
            bundle.addElement (withDetails ? parameterDetails (*owner, i) : parameterValue (*owner, i));

        sendBundle (bundle);
        first = end;
    } while (first < count);

    closeReply();
}

//==============================================================================
juce::OSCMessage CodecOSCReceiver::fromHere (const char* address) const
{
    juce::OSCMessage m (address);
    m.addString (localIP);
    m.addFloat32 ((float) localPort);
    return m;
}

bool CodecOSCReceiver::takeReplyAddress (const juce::OSCMessage& m, int count)
{
    // Held in locals until both are accepted, so a bad request leaves the previous remote address
    // in place. count is a minimum; extra arguments are ignored.
    juce::String host;
    int port = 0;
    if (m.size() < count || ! readReplyAddress (m, host, port))
        return false;
    remoteIP = host;
    remotePort = port;
    return true;
}

void CodecOSCReceiver::replyAboutParameter (const juce::OSCMessage& m, const char* replyAddress,
                                            AddParameterItem addItem)
{
    // The request names no reply address, so the answer goes to the one stored by an earlier
    // request. The index is not echoed in the reply.
    int index = 0;
    if (m.size() < 1 || ! readFloatIndex (m, 0, index))
        return;
    juce::OSCMessage reply (replyAddress);
    addItem (reply, *owner, index);
    sendReply (reply);
}

void CodecOSCReceiver::handleIsAlive (const juce::OSCMessage& m)
{
    if (! takeReplyAddress (m, 2))
        return;
    auto reply = fromHere ("/OlvTools/alive");
    reply.addString (uuid);
    reply.addString (owner->getName());
    reply.addFloat32 ((float) parameterCount());
    sendReply (reply);
}

void CodecOSCReceiver::handleGetPluginInfos (const juce::OSCMessage& m)
{
    if (! takeReplyAddress (m, 2))
        return;
    auto reply = fromHere ("/OlvTools/sendPluginInfos");
    reply.addString (uuid);
    reply.addString (owner->getPluginType());
    reply.addString (owner->getHostName());
    reply.addString (owner->getTrackName());
    sendReply (reply);
}

void CodecOSCReceiver::handleGetAllParameters (const juce::OSCMessage& m)
{
    if (takeReplyAddress (m, 2))
        sendParameterTable (true);
}

void CodecOSCReceiver::handleGetAllParametersValues (const juce::OSCMessage& m)
{
    if (takeReplyAddress (m, 2))
        sendParameterTable (false);
}

void CodecOSCReceiver::handleUpdateParameterValue (const juce::OSCMessage& m)
{
    int index = 0;
    if (m.size() < 2 || ! readFloatIndex (m, 0, index))
        return;
    // Clamped, and ignored when not finite, by the owner.
    owner->setParameterNotifyingHost (index, floatArgument (m, 1));
}

void CodecOSCReceiver::handleGetParameterValues (const juce::OSCMessage& m)
{
    // Here the index is an int32 in third place. It is checked before takeReplyAddress, so a bad
    // index does not change the stored address; a missing one becomes -1 and fails the same test.
    const int index = m.size() >= 3 ? intArgument (m, 2) : -1;
    if (index < 0 || index >= parameterCount() || ! takeReplyAddress (m, 3))
        return;
    auto reply = fromHere ("/OlvTools/sendParameterValues");
    reply.addInt32 (index);
    reply.addFloat32 (owner->getIndexedParameter (index));
    reply.addString (owner->getIndexedParameterText (index));
    sendReply (reply);
}

void CodecOSCReceiver::handleUpdateParameterByAddress (const juce::OSCMessage& m)
{
    // "/OlvTools/updateParameter7" with 0.25 sets parameter 7 to 0.25; an address without a number
    // means parameter 0.
    int index = 0;
    if (m.size() < 1 || ! indexFromAddressEnd (m.getAddressPattern().toString(), parameterCount() - 1, index))
        return;
    owner->setParameterNotifyingHost (index, floatArgument (m, 0));
}

void CodecOSCReceiver::handleGetParameterValue (const juce::OSCMessage& m)
{
    // The lambda must capture nothing, because AddParameterItem is a plain function pointer.
    replyAboutParameter (m, "/OlvTools/sendParameterValue",
                         [] (juce::OSCMessage& r, MyEffect& e, int i) { r.addFloat32 (e.getIndexedParameter (i)); });
}

void CodecOSCReceiver::handleGetParameterText (const juce::OSCMessage& m)
{
    replyAboutParameter (m, "/OlvTools/sendParameterText",
                         [] (juce::OSCMessage& r, MyEffect& e, int i) { r.addString (e.getIndexedParameterText (i)); });
}

void CodecOSCReceiver::handleGetParameterName (const juce::OSCMessage& m)
{
    replyAboutParameter (m, "/OlvTools/sendParameterName",
                         [] (juce::OSCMessage& r, MyEffect& e, int i) { r.addString (e.getIndexedParameterName (i)); });
}

void CodecOSCReceiver::handleIsSameUUID (const juce::OSCMessage& m)
{
    // Read into locals first, so that our own returning probe does not replace the stored remote
    // address.
    juce::String host;
    int port = 0;
    if (m.size() < 3 || ! readReplyAddress (m, host, port))
        return;

    // Our own probe, come back over loopback or another of our addresses: no
    // two sockets of this machine share a port, so it cannot be another instance.
    if (port == localPort && (host == localIP || localAddresses.contains (host)))
        return;

    // The asker's address is stored even when the identifiers differ; a reply is sent just when
    // they match.
    takeReplyAddress (m, 3);
    if (stringArgument (m, 2).equalsIgnoreCase (uuid))
        sendReply (juce::OSCMessage ("/OlvTools/sameUUID"));
}

void CodecOSCReceiver::handleSameUUID (const juce::OSCMessage&)
{
    // Only as the answer to a probe of ours: otherwise any host could make us
    // change identifier at will.
    const double sinceProbe = nowMs() - lastProbeMs;
    // A negative interval means the clock went back, and is refused like a late answer; exactly
    // 5000 ms is still accepted.
    if (! probeSent || sinceProbe < 0.0 || sinceProbe > sameUUIDWindowMs)
        return;
    uuid = juce::Uuid().toString();
}

void CodecOSCReceiver::handleIdentify (const juce::OSCMessage&)
{
    owner->setHighlightOSC (true);
}
} // namespace olv
