#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include "framework/vst3/CountedByHost.h"

namespace olv
{
// The plug-in factory a host sees: JUCE's, except that the audio components it
// makes come wrapped in Vst3GuardedComponent and the edit controllers in
// Vst3GuardedController.
class Vst3GuardedFactory final : public Steinberg::IPluginFactory3, public CountedByHost<Vst3GuardedFactory>
{
public:
    // Takes the one reference `juceFactory` carries; the result carries one.
    static Steinberg::IPluginFactory* wrap (Steinberg::IPluginFactory* juceFactory);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return addReference(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseReference(); }

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                  void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

private:
    friend class CountedByHost<Vst3GuardedFactory>;

    Vst3GuardedFactory (Steinberg::IPluginFactory* factory, Steinberg::IPluginFactory2* second,
                        Steinberg::IPluginFactory3* third);
    ~Vst3GuardedFactory();

    Steinberg::IPluginFactory* const factory;
    Steinberg::IPluginFactory2* const second; // null when the inner factory lacks it
    Steinberg::IPluginFactory3* const third;
};
} // namespace olv
