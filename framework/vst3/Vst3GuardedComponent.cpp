/*
 * Forwards a host's calls to a wrapped component and steps in on a few. setState reads the stream
 * into memory and passes on only the length checkedStateLength allows. setActive records the
 * channel count of each bus, and process compares the host's buffers with those counts: a block
 * that fits goes straight through, one with extra channels goes in as narrowed copies of the bus
 * structures. wrap builds the guard, which holds one reference to each of the two interfaces it
 * forwards to.
 */
#include "framework/vst3/Vst3GuardedComponent.h"

#include "framework/RelaxedOrder.h"
#include "framework/vst3/CheckedStateLength.h"
#include "framework/vst3/SameInterface.h"

#include <juce_core/juce_core.h>
#include <pluginterfaces/vst/vstspeaker.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstring>

namespace olv
{
using namespace Steinberg;

namespace
{

// Zeroes channels from up to but not including to, and marks them silent. From 2 to 4 clears
// channels 2 and 3 and sets flag bits 2 and 3, which adds 12. A null channel pointer is not
// written to but is still flagged.
template <typename Sample>
void clearChannels (Sample** channels, int from, int to, int32 numSamples, uint64& silenceFlags)
{
    if (channels == nullptr)
        return;
    for (int c = from; c < to; ++c)
    {
        if (channels[c] != nullptr)
            std::memset (channels[c], 0, sizeof (Sample) * (size_t) std::max<int32> (numSamples, 0));
        // The flags have 64 bits, and a shift by 64 or more is undefined.
        if (c < 64)
            silenceFlags |= (uint64) 1 << c;
    }
}

} // namespace

tresult Vst3GuardedComponent::wrap (FUnknown* instance, const TUID iid, void** result)
{
    *result = instance;
    if (instance == nullptr)
        return kResultOk;

    void* component = nullptr;
    if (instance->queryInterface (Vst::IComponent::iid, &component) != kResultOk || component == nullptr)
        return kResultOk;
    void* processor = nullptr;
    if (instance->queryInterface (Vst::IAudioProcessor::iid, &processor) != kResultOk || processor == nullptr)
    {
        // The instance goes back unwrapped, so the reference taken by the first query must be
        // given up.
        static_cast<Vst::IComponent*> (component)->release();
        return kResultOk;
    }

    auto* guard = new Vst3GuardedComponent (static_cast<Vst::IComponent*> (component),
                                            static_cast<Vst::IAudioProcessor*> (processor));
    // The two queried interfaces hold references of their own, so the one passed in can go.
    instance->release();
    *result = nullptr;
    const auto answer = guard->queryInterface (iid, result);
    // Drops the reference the guard was born with; the caller's comes from the query above. If the
    // query added none to the guard, it is deleted here and releases both interfaces.
    guard->release();
    return answer;
}

Vst3GuardedComponent::Vst3GuardedComponent (Vst::IComponent* componentIn, Vst::IAudioProcessor* processorIn)
    : component (componentIn)
    , processor (processorIn)
{
    // With every count unknown, process passes blocks on untouched until the first activation.
    for (auto* counts : { &inputChannels, &outputChannels })
        for (auto& count : *counts)
            count.store (-1, relaxed);
}

Vst3GuardedComponent::~Vst3GuardedComponent()
{
    processor->release();
    component->release();
}

tresult PLUGIN_API Vst3GuardedComponent::queryInterface (const TUID iid, void** obj)
{
    // IComponent and IAudioProcessor both derive from FUnknown, so the cast must name one of them.
    // Using IComponent each time gives a host the same FUnknown pointer for the same object.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPluginBase::iid) ||
        sameInterface (iid, Vst::IComponent::iid))
    {
        addRef();
        *obj = static_cast<Vst::IComponent*> (this);
        return kResultOk;
    }
    if (sameInterface (iid, Vst::IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<Vst::IAudioProcessor*> (this);
        return kResultOk;
    }
    // The reference added here is counted by the component, not by the guard.
    return component->queryInterface (iid, obj);
}

tresult PLUGIN_API Vst3GuardedComponent::initialize (FUnknown* context)
{
    return component->initialize (context);
}

tresult PLUGIN_API Vst3GuardedComponent::terminate()
{
    return component->terminate();
}

tresult PLUGIN_API Vst3GuardedComponent::getControllerClassId (TUID classId)
{
    return component->getControllerClassId (classId);
}

tresult PLUGIN_API Vst3GuardedComponent::setIoMode (Vst::IoMode mode)
{
    return component->setIoMode (mode);
}

int32 PLUGIN_API Vst3GuardedComponent::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return component->getBusCount (type, dir);
}

tresult PLUGIN_API Vst3GuardedComponent::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index,
                                                     Vst::BusInfo& bus)
{
    return component->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API Vst3GuardedComponent::getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo)
{
    return component->getRoutingInfo (inInfo, outInfo);
}

tresult PLUGIN_API Vst3GuardedComponent::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index,
                                                      TBool state)
{
    return component->activateBus (type, dir, index, state);
}

tresult PLUGIN_API Vst3GuardedComponent::setActive (TBool state)
{
    // The counts are read after the component has handled the activation, whatever it answered.
    // Deactivating leaves the old counts in place.
    const auto result = component->setActive (state);
    if (state != 0)
        takeGrantedChannels();
    return result;
}

tresult PLUGIN_API Vst3GuardedComponent::setState (IBStream* state)
{
    // A stream that cannot be rewound goes to the component as it is, since the check needs the
    // state from its first byte.
    if (state == nullptr || state->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return component->setState (state);

    juce::MemoryBlock bytes;
    char buffer[4096];
    for (;;)
    {
        // The size is not known beforehand, so the stream is read in pieces until one brings no
        // bytes. Bytes that arrive with a failing status are still kept, and reading then stops.
        int32 read = 0;
        const auto status = state->read (buffer, (int32) sizeof (buffer), &read);
        if (read <= 0)
            break;
        bytes.append (buffer, (size_t) read);
        if (status != kResultTrue || bytes.getSize() >= 0x7fffffff)
            break;
    }
    // At 2147483647 bytes, the largest signed 32-bit value, the state is refused rather than
    // passed on cut short.
    if (bytes.getSize() >= 0x7fffffff)
        return kResultFalse;

    // This MemoryStream uses the memory in place without owning it, so bytes must live until the
    // component is done with the stream.
    auto* checked = new MemoryStream (bytes.getData(), (TSize) checkedStateLength (bytes.getData(), bytes.getSize()));
    const auto result = component->setState (checked);
    checked->release();
    return result;
}

tresult PLUGIN_API Vst3GuardedComponent::getState (IBStream* state)
{
    return component->getState (state);
}

tresult PLUGIN_API Vst3GuardedComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                                             Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return processor->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API Vst3GuardedComponent::getBusArrangement (Vst::BusDirection dir, int32 index,
                                                            Vst::SpeakerArrangement& arr)
{
    return processor->getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API Vst3GuardedComponent::canProcessSampleSize (int32 symbolicSampleSize)
{
    return processor->canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API Vst3GuardedComponent::getLatencySamples()
{
    return processor->getLatencySamples();
}

tresult PLUGIN_API Vst3GuardedComponent::setupProcessing (Vst::ProcessSetup& setup)
{
    return processor->setupProcessing (setup);
}

tresult PLUGIN_API Vst3GuardedComponent::setProcessing (TBool state)
{
    return processor->setProcessing (state);
}

uint32 PLUGIN_API Vst3GuardedComponent::getTailSamples()
{
    return processor->getTailSamples();
}

// The arrangements cannot change while the component is active.
void Vst3GuardedComponent::takeGrantedChannels()
{
    // All 16 entries are rewritten, so a bus that has gone since the last activation falls back to
    // -1 instead of keeping an old count. A stereo arrangement stores 2.
    for (const auto dir : { Vst::kInput, Vst::kOutput })
    {
        auto& counts = dir == Vst::kInput ? inputChannels : outputChannels;
        const auto buses = component->getBusCount (Vst::kAudio, dir);
        for (int i = 0; i < kMaxBuses; ++i)
        {
            Vst::SpeakerArrangement arrangement = 0;
            const bool known = i < buses && processor->getBusArrangement (dir, i, arrangement) == kResultTrue;
            counts[(size_t) i].store (known ? Vst::SpeakerArr::getChannelCount (arrangement) : -1, relaxed);
        }
    }
}

tresult PLUGIN_API Vst3GuardedComponent::process (Vst::ProcessData& data)
{
    if (! hostHandsExtraChannels (data))
        return processor->process (data);
    return processGrantedChannels (data);
}

bool Vst3GuardedComponent::hostHandsExtraChannels (const Vst::ProcessData& data) const
{
    // processGrantedChannels keeps its copies in arrays of kMaxBuses entries. Sending larger
    // blocks straight through is what keeps its loops within them.
    if (data.numInputs > kMaxBuses || data.numOutputs > kMaxBuses)
        return false;
    const auto extra = [] (const Vst::AudioBusBuffers* buses, int32 count, const ChannelCounts& granted)
    {
        for (int i = 0; buses != nullptr && i < count; ++i)
        {
            const int channels = granted[(size_t) i].load (relaxed);
            // Only a surplus counts: with 2 granted, 4 channels answer true, while 1 or 2 do not.
            // An unknown count never triggers narrowing.
            if (channels >= 0 && buses[i].numChannels > channels)
                return true;
        }
        return false;
    };
    return extra (data.inputs, data.numInputs, inputChannels) || extra (data.outputs, data.numOutputs, outputChannels);
}

// Runs one block with each bus cut to its granted channels. If a host hands 4 output channels to a
// bus granted 2, the component sees 2 and fills channels 0 and 1; channels 2 and 3 are then zeroed
// and flagged silent.
tresult Vst3GuardedComponent::processGrantedChannels (Vst::ProcessData& data)
{
    Vst::AudioBusBuffers inputs[kMaxBuses];
    Vst::AudioBusBuffers outputs[kMaxBuses];
    int granted[kMaxBuses];

    // Only the bus structures are copied. Their channel pointers still lead to the host's buffers,
    // so the component writes its output there directly, and the host's own channel counts stay as
    // they were.
    Vst::ProcessData narrowed = data;
    for (int i = 0; data.inputs != nullptr && i < data.numInputs; ++i)
    {
        inputs[i] = data.inputs[i];
        const int channels = inputChannels[(size_t) i].load (relaxed);
        if (channels >= 0)
            inputs[i].numChannels = std::min (inputs[i].numChannels, channels);
    }
    for (int i = 0; data.outputs != nullptr && i < data.numOutputs; ++i)
    {
        outputs[i] = data.outputs[i];
        const int channels = outputChannels[(size_t) i].load (relaxed);
        // The smaller number wins, so a host handing 1 channel where 2 are granted keeps 1. The
        // result is also where clearing starts after the block.
        granted[i] = channels >= 0 ? std::min (outputs[i].numChannels, channels) : outputs[i].numChannels;
        outputs[i].numChannels = granted[i];
    }
    if (data.inputs != nullptr)
        narrowed.inputs = inputs;
    if (data.outputs != nullptr)
        narrowed.outputs = outputs;

    const auto result = processor->process (narrowed);

    // The extra channels are cleared after the block: a host may share them with inputs.
    for (int i = 0; data.outputs != nullptr && i < data.numOutputs; ++i)
    {
        auto& bus = data.outputs[i];
        // The component set its silence flags in the copy, so they are brought back first;
        // clearChannels then adds the bits of the extra channels.
        bus.silenceFlags = outputs[i].silenceFlags;
        // The 32-bit and 64-bit channel pointers share a union, so the sample size decides which
        // one is valid and how many bytes to clear.
        if (data.symbolicSampleSize == Vst::kSample64)
            clearChannels (bus.channelBuffers64, granted[i], bus.numChannels, data.numSamples, bus.silenceFlags);
        else
            clearChannels (bus.channelBuffers32, granted[i], bus.numChannels, data.numSamples, bus.silenceFlags);
    }
    return result;
}
} // namespace olv
