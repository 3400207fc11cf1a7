/*
 * Tells which host and plug-in format the effect runs in and what channel layout it has, maps
 * output channels to surround slots, and works out the latency to report. The detected host code
 * is held once per process, shared by all instances, and filled by the first getHostType call that
 * finds it empty. setBlockSize stores the size that updateLatency computes from, and raises a flag
 * when the latency may have changed.
 */
#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyPluginHostType.h"

#include <mutex>

namespace olv
{
namespace
{
// Marks an empty cache, so a real host code must not be -1: getHostType would then detect again on
// each call.
constexpr int notDetected = -1;
std::atomic<int> cachedHostType { notDetected };
std::mutex hostDetectionLock;

} // namespace

//==============================================================================
// Host queries

int MyEffect::getHostType()
{
    int code = cachedHostType.load();
    if (code != notDetected)
        return code;

    const std::lock_guard<std::mutex> guard (hostDetectionLock);
    // Looked up again under the lock: of two threads that both found the cache empty, the second
    // finds the code the first one stored and skips detection.
    code = cachedHostType.load();
    if (code == notDetected)
    {
        code = MyPluginHostType::getHostType();
        cachedHostType.store (code);
    }
    return code;
}

void MyEffect::setHostTypeForTesting (int code)
{
    // Any negative code empties the cache, so the next getHostType call detects the host again.
    cachedHostType.store (code < 0 ? notDetected : code);
}

bool MyEffect::isNonRealtime() const noexcept
{
    // Reads the cache without starting detection, so the detection lock is not taken here. Until
    // getHostType has filled the cache, JUCE's own flag decides.
    const int host = cachedHostType.load (relaxed);
    if (host == MyPluginHostType::adobeAudition || host == MyPluginHostType::izotopeRX7)
        return true;

    return juce::AudioProcessor::isNonRealtime();
}

juce::String MyEffect::getHostName()
{
    // A standalone run has no host to name, and returning here also skips detection.
    if (wrapperType == wrapperType_Standalone)
        return {};

    return MyPluginHostType (getHostType()).getHostDescription();
}

juce::String MyEffect::getPluginType()
{
    switch (wrapperType)
    {
        case wrapperType_VST:
            return "VST";
        case wrapperType_VST3:
            return "VST3";
        case wrapperType_AudioUnit:
            return "AudioUnit";
        case wrapperType_AudioUnitv3:
            return "AudioUnit v3";
        case wrapperType_AAX:
            return "AAX";
        case wrapperType_Standalone:
            return "StandAlone";
        case wrapperType_Unity:
            return "Unity";
        case wrapperType_Undefined:
        case wrapperType_LV2:
        default:
            return "Unknown";
    }
}

juce::String MyEffect::getTrackName()
{
    return trackName;
}

void MyEffect::updateTrackProperties (const TrackProperties& properties)
{
    trackName = properties.name;
}

bool MyEffect::supportMultichannel()
{
    return false;
}
bool MyEffect::checkInOutCompatibility()
{
    return true;
}
bool MyEffect::getAcceptMultichannelFiles()
{
    return false;
}
void MyEffect::forceInitInputOutput() {}
int MyEffect::getMaxInputChannels()
{
    return 2;
}
int MyEffect::getNaxOutputChannels()
{
    return 2;
}
int MyEffect::convertIndexValue (int i)
{
    return i;
}
void MyEffect::setAs (bool on)
{
    asMode = on;
}
bool MyEffect::IsAS()
{
    return asMode;
}
void MyEffect::startLeap() {}
void MyEffect::stopLeap() {}

int MyEffect::getBundleCurrentVersion (juce::PropertiesFile& props)
{
    return props.getIntValue ("versionMac_Brisquel", 0);
}

//==============================================================================
// Channel configuration, block size and latency

bool MyEffect::isMono() const
{
    return numInputs == 1 && numOutputs == 1;
}
bool MyEffect::isStereo() const
{
    return numInputs == 2 && numOutputs == 2;
}
bool MyEffect::isMonoStereo() const
{
    return numInputs == 1 && numOutputs == 2;
}
bool MyEffect::isInMono() const
{
    return numInputs == 1;
}
bool MyEffect::isInStereo() const
{
    return numInputs == 2;
}
bool MyEffect::isOutMono() const
{
    return numOutputs == 1;
}
bool MyEffect::isOutStereo() const
{
    return numOutputs == 2;
}
bool MyEffect::isOutQuad() const
{
    return numOutputs == 4;
}
bool MyEffect::isOut5() const
{
    return numOutputs == 5;
}
bool MyEffect::isOut5p1() const
{
    return numOutputs == 6;
}
bool MyEffect::isOut7() const
{
    return numOutputs == 7;
}
bool MyEffect::isOut8() const
{
    return numOutputs == 8;
}

// Points surroundOut at the buffer's own channels without copying audio, so the pointers last only
// as long as that buffer's storage. Slots that the chosen row does not name are not written.
void MyEffect::allocateSurroundOut (juce::AudioBuffer<float>& buffer)
{
    // Host channel c goes to framework slot map[c]; slots: L R C Ls Rs, then the
    // further gain channels (LFE in 5.1 is slot 7).
    static constexpr int map8[] = { 0, 1, 5, 6, 2, 7, 3, 4 };
    // Channel 3 goes to the LFE slot 7, and channels 4 and 5 to Ls and Rs.
    static constexpr int map6[] = { 0, 1, 2, 7, 3, 4 };
    static constexpr int map5[] = { 0, 1, 2, 3, 4 };
    static constexpr int map5CentreLast[] = { 0, 1, 3, 4, 2 };
    // There is no centre here, so channels 2 and 3 skip slot 2 and land in Ls and Rs.
    static constexpr int map4[] = { 0, 1, 3, 4 };
    static constexpr int map2[] = { 0, 1 };
    static constexpr int map1[] = { 0 };

    // A buffer with fewer channels than the configured outputs picks the row it can fill.
    const int outputs = juce::jmin ((int) numOutputs, buffer.getNumChannels());

    const int* map = map1;
    int count = 1;

    if (outputs >= 8)
    {
        map = map8;
        count = 8;
    }
    else if (outputs == 6)
    {
        map = map6;
        count = 6;
    }
    else if (outputs == 5)
    {
        map = centreFromFifthChannel ? map5CentreLast : map5;
        count = 5;
    }
    else if (outputs == 4)
    {
        map = map4;
        count = 4;
    }
    else if (outputs == 2)
    {
        map = map2;
        count = 2;
    }
    else if (outputs <= 0)
    {
        return;
    }

    for (int c = 0; c < count; ++c)
        surroundOut[map[c]] = buffer.getWritePointer (c);
}

void MyEffect::setBlockSize (int n)
{
    // Requests are capped first: if the maximum were 1024, going from 2048 to 4096 would store
    // nothing and raise no flag.
    const int m = juce::jmin (n, maxBlockSize);
    if (m == blockSize.load (relaxed))
        return;

    const int host = getHostType();
    if (host == MyPluginHostType::reaper)
        return; // that host's varying block sizes are not followed

    blockSize.store (m, relaxed);

    // The new size is stored for this host too, but the latency is not marked as changed.
    if (host != MyPluginHostType::fruityLoops)
        latencyChanged.store (true, relaxed);
}

void MyEffect::updateLatency (int frameSize, float overlap, int extra)
{
    const int b = blockSize.load (relaxed);
    const int n = frameSize;

    int latency;
    // With b = 512, n = 2048 and overlap 0.75 the hop is 512, which covers a block, so the latency
    // is 2048 - 512 = 1536. With b = 1024 the hop is shorter than a block and the full 2048 is
    // used; with b = 4096 the block exceeds the frame and 4096 is used.
    if (b > n)
        latency = b;
    else if ((1.0f - overlap) * (float) n >= (float) b)
        latency = n - b;
    else
        latency = n;

    // Reporting 0 first makes the host see a change even when the value repeats.
    setLatencySamples (0);
    setLatencySamples (latency + extra);
}
} // namespace olv
