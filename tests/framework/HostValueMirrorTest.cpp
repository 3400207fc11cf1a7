// What the host holds of each value: the values the effect changes itself reach
// the host's copy from the message thread's tick, a value the host sets back at
// the digits it stores changes nothing, and an echo of an earlier report is no
// step back.
#include "framework/OlvParameter.h"
#include "tests/support/HostCopy.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr int kGain = 0, kMix = 1, kTime = 3;

// A value as a host stores it in its project and reads it back: printf text.
float AsStored (float v, const char* format)
{
    char text[64];
    std::snprintf (text, sizeof (text), format, (double) v);
    return std::strtof (text, nullptr);
}

void HostSets (MyEffect& fx, int i, float v)
{
    fx.getParameters()[i]->setValueNotifyingHost (v);
}
} // namespace

TEST (HostValueMirror, AValueTheEffectChangesReachesTheHostAtTheNextTickOnce)
{
    TestEffect fx;
    HostCopy host (fx);
    fx.setParameterNotifyingHost (kMix, 0.3f);
    EXPECT_EQ (host.value (kMix), 0.5f) << "nothing before the tick";

    fx.hostValues.tellHost(); // the tick
    EXPECT_EQ (host.value (kMix), 0.3f);
    fx.hostValues.tellHost();
    EXPECT_EQ (host.reportsOf (kMix), 1);
    EXPECT_EQ (host.totalReports(), 1) << "only what changed";

    // The effect's own 50 ms tick does it as well.
    fx.setParameterNotifyingHost (kTime, 0.7f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return host.value (kTime) == 0.7f; }));
}

TEST (HostValueMirror, ManyChangesBetweenTwoTicksAreOneReportOfTheLast)
{
    TestEffect fx;
    HostCopy host (fx);
    for (int k = 0; k < 1000; ++k)
        fx.setParameterNotifyingHost (kGain, (float) k / 1000.0f);
    fx.hostValues.tellHost();
    EXPECT_EQ (host.reportsOf (kGain), 1);
    EXPECT_EQ (host.value (kGain), 0.999f);
}

// The panels' road: begin, values, end. The host hears the last value inside
// the gesture, without waiting for the tick; so it does an undone value.
TEST (HostValueMirror, TheEndOfAGestureReportsItsValueFirst)
{
    TestEffect fx;
    HostCopy host (fx);
    fx.beginParameterChangeGesture (kMix);
    fx.setParameterNotifyingHost (kMix, 0.2f);
    fx.setParameterNotifyingHost (kMix, 0.25f);
    fx.endParameterChangeGesture (kMix);
    EXPECT_EQ (host.heard(), (std::vector<std::string> { "value 1", "end 1" }));
    EXPECT_EQ (host.value (kMix), 0.25f);

    host.clearCounts();
    ASSERT_TRUE (fx.undo());
    EXPECT_EQ (host.heard(), (std::vector<std::string> { "value 1", "end 1" }));
    EXPECT_EQ (host.value (kMix), 0.5f);
}

// Hosts keep values as text of 6 significant digits (or 6 decimals) and set
// them again after the state: the exact value stays, whatever the value. A
// value that differs beyond those digits is a change.
TEST (HostValueMirror, AValueTheHostSetsBackAtTheDigitsItStoresChangesNothing)
{
    std::vector<float> values;
    for (int n = 0; n <= 126; ++n)
        values.push_back ((float) n / 126.0f);
    for (int n = 0; n <= 15; ++n)
        values.push_back ((float) n / 15.0f);
    for (const float v : { 1.0f / 3.0f, 2.0f / 3.0f, 0.0173461f, 1.0e-3f / 7.0f, 0.999999f })
        values.push_back (v);

    for (const bool toldFirst : { true, false })
    {
        SCOPED_TRACE (toldFirst ? "the host was told the value" : "the host still holds another value");
        TestEffect fx;
        for (const float exact : values)
            for (const char* format : { "%.6g", "%f" })
            {
                fx.setParameterNotifyingHost (kTime, exact);
                if (toldFirst)
                    fx.hostValues.tellHost();
                const int sets = fx.setCalls.load();
                HostSets (fx, kTime, AsStored (exact, format));
                EXPECT_EQ (fx.getIndexedParameter (kTime), exact) << format << " of " << exact;
                EXPECT_EQ (fx.setCalls.load(), sets);
            }
        const float changed = std::nextafter (0.5f + HostValueMirror::kHostPrecision, 1.0f);
        fx.setParameterNotifyingHost (kTime, 0.5f);
        HostSets (fx, kTime, changed);
        EXPECT_EQ (fx.getIndexedParameter (kTime), changed);
    }
}

// A state the host loads is the host's own: nothing of it is reported, not even
// by a tick in the middle of the load. A state refused changes nothing, and what
// was left to report before it still is.
TEST (HostValueMirror, AStateTheHostLoadsIsNotReported)
{
    TestEffect fx;
    HostCopy host (fx);
    {
        HostValueMirror::HostLoad load (fx.hostValues);
        fx.setIndexedParameter (kMix, 0.3f); // the state's values come in
        fx.hostValues.tellHost();
        fx.setIndexedParameter (kTime, 0.9f);
        load.taken();
    }
    fx.hostValues.tellHost();
    EXPECT_EQ (host.totalReports(), 0);
    fx.getParameters()[kTime]->setValue (AsStored (0.9f, "%.6g")); // the wrappers' way in
    EXPECT_EQ (fx.getIndexedParameter (kTime), 0.9f);

    fx.setParameterNotifyingHost (kGain, 0.7f);
    {
        const HostValueMirror::HostLoad refused (fx.hostValues);
    }
    fx.hostValues.tellHost();
    EXPECT_EQ (host.reportsOf (kGain), 1);
    EXPECT_EQ (host.totalReports(), 1);
}

// A VST3 host passes the values it is told back to the processor at its next
// block. When the effect's value has moved on since, that echo is no step back.
TEST (HostValueMirror, AnEchoOfAnEarlierReportIsNoStepBack)
{
    TestEffect fx;
    HostCopy host (fx);
    fx.setParameterNotifyingHost (kMix, 0.3f);
    fx.hostValues.tellHost();
    fx.setParameterNotifyingHost (kMix, 0.6f);

    std::thread audio (
        [&fx]
        {
            const MyEffect::HostDeliveryScope delivery (fx);
            HostSets (fx, kMix, 0.3f);
        });
    audio.join();
    EXPECT_EQ (fx.getIndexedParameter (kMix), 0.6f);
    fx.hostValues.tellHost();
    EXPECT_EQ (host.value (kMix), 0.6f);

    // What the host sets itself is the host's already: nothing to report back.
    HostSets (fx, kMix, 0.42f);
    EXPECT_EQ (fx.getIndexedParameter (kMix), 0.42f);
    host.clearCounts(); // the setter's own notice, which the wrappers keep from the host
    fx.hostValues.tellHost();
    EXPECT_EQ (host.reportsOf (kMix), 0);
}

// Values changed inside a block, or by a host's thread, wait for the message
// thread's tick; a report asked anywhere else reports nothing.
TEST (HostValueMirror, NothingIsReportedOffTheMessageThreadOrInsideABlock)
{
    TestEffect fx;
    HostCopy host (fx);
    std::thread audio (
        [&fx]
        {
            const MyEffect::AudioThreadScope block (fx);
            fx.setIndexedParameter (kGain, 0.25f);
            fx.hostValues.tellHost();
            fx.hostValues.tellHost (kGain);
        });
    audio.join();
    std::thread other ([&fx] { fx.hostValues.tellHost(); });
    other.join();
    EXPECT_EQ (host.totalReports(), 0);

    fx.hostValues.tellHost();
    EXPECT_EQ (host.value (kGain), 0.25f);
    EXPECT_EQ (host.offMessageThread(), 0);
    EXPECT_EQ (host.fromTheBlock(), 0);
}
} // namespace olv
