#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <array>
#include "framework/vst3/CountedByHost.h"

#include <atomic>

namespace olv
{
// Stands between a host and JUCE's VST3 audio component, for two things the
// wrapper does not survive:
// - a host that keeps handing a bus more channels than the arrangement it was
//   granted (Ardour with strict I/O hands every block the counts it read at
//   load): the wrapper then silences every output. The component gets the
//   granted channels; the host's extra output channels are cleared.
// - a stored state whose private-data trailer is damaged: the wrapper trusts its
//   size word (see CheckedStateLength).
// Every other call and interface goes to JUCE's component unchanged.
class Vst3GuardedComponent final : public Steinberg::Vst::IComponent,
                                   public Steinberg::Vst::IAudioProcessor,
                                   public CountedByHost<Vst3GuardedComponent>
{
public:
    // Wraps `instance` (one reference, as from createInstance) when it is an
    // audio component; returns it unchanged otherwise. The result carries one
    // reference and answers for `iid`.
    static Steinberg::tresult wrap (Steinberg::FUnknown* instance, const Steinberg::TUID iid, void** result);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return addReference(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseReference(); }

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo,
                                                  Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
                                                      Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    friend class CountedByHost<Vst3GuardedComponent>;

    static constexpr int kMaxBuses = 16;
    using ChannelCounts = std::array<std::atomic<int>, kMaxBuses>;

    Vst3GuardedComponent (Steinberg::Vst::IComponent* component, Steinberg::Vst::IAudioProcessor* processor);
    ~Vst3GuardedComponent();

    void takeGrantedChannels();
    bool hostHandsExtraChannels (const Steinberg::Vst::ProcessData& data) const;
    Steinberg::tresult processGrantedChannels (Steinberg::Vst::ProcessData& data);

    Steinberg::Vst::IComponent* const component;
    Steinberg::Vst::IAudioProcessor* const processor;
    // Channels of each bus's arrangement while active; -1 when unknown.
    ChannelCounts inputChannels, outputChannels;
};
} // namespace olv
