/*
 * Declares the object that stands in for an edit controller. It derives from the SDK interface the
 * host calls and from a counting base to which addRef and release are forwarded. The constructor
 * and destructor are private, so instances start in wrap and end through the count.
 */
#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include "framework/vst3/CountedByHost.h"

namespace olv
{
// The edit controller a host sees: JUCE's, except that the editor views it
// makes come wrapped in Vst3GuardedView. Every other call and interface goes to
// JUCE's controller unchanged.
class Vst3GuardedController final : public Steinberg::Vst::IEditController, public CountedByHost<Vst3GuardedController>
{
public:
    // What createInstance hands the host for `instance` (one reference), asked
    // for as `iid`: the wrapper when `instance` is an edit controller, else
    // `instance` itself.
    static Steinberg::tresult wrap (Steinberg::FUnknown* instance, const Steinberg::TUID iid, void** result);

    // Answers FUnknown, IPluginBase and IEditController with this object; another interface comes
    // from the inner controller and is counted there.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    // Counts references to the wrapper alone. The inner controller keeps its own count, in which
    // the wrapper holds one.
    Steinberg::uint32 PLUGIN_API addRef() override { return addReference(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseReference(); }

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    // Passed on to the inner controller. It does not end the wrapper, which is left to release.
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex,
                                                    Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id,
                                                         Steinberg::Vst::ParamValue valueNormalized,
                                                         Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                         Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id,
                                                                  Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id,
                                                                  Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    // Gives the host a newly wrapped view with one reference, or null when the inner controller
    // makes none.
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

private:
    // Lets the counting base reach the private destructor.
    friend class CountedByHost<Vst3GuardedController>;

    // Takes over one reference to `controller`, which must not be null, since the calls use it
    // unchecked.
    explicit Vst3GuardedController (Steinberg::Vst::IEditController* controller);
    ~Vst3GuardedController();

    // Set once and released in the destructor, so it can be used for the wrapper's whole life.
    Steinberg::Vst::IEditController* const controller;
};
} // namespace olv
