/*
 * Puts a thin wrapper round a plug-in's edit controller so that the views it creates can be
 * wrapped too. The static wrap takes over the instance a factory made, and the host then calls the
 * wrapper, which passes the calls on to the inner controller. createView is the one call whose
 * result is changed on the way back. The wrapper holds one counted reference to the inner
 * controller from wrap until its destructor.
 */
#include "framework/vst3/Vst3GuardedController.h"

#include "framework/vst3/SameInterface.h"
#include "framework/vst3/Vst3GuardedView.h"

namespace olv
{
using namespace Steinberg;

tresult Vst3GuardedController::wrap (FUnknown* instance, const TUID iid, void** result)
{
    *result = instance;
    // A null instance is handed on as null with kResultOk, so the caller has to look at the
    // pointer as well.
    if (instance == nullptr)
        return kResultOk;

    void* controller = nullptr;
    // An instance without IEditController goes back as it came, its reference untouched; *result
    // already holds it.
    if (instance->queryInterface (Vst::IEditController::iid, &controller) != kResultOk || controller == nullptr)
        return kResultOk;

    auto* guard = new Vst3GuardedController (static_cast<Vst::IEditController*> (controller));
    // The query above added a reference, which the wrapper now owns, so the one that came with the
    // instance is given up here. Keeping both would leak the controller.
    instance->release();
    *result = nullptr;
    const auto answer = guard->queryInterface (iid, result);
    // When the wrapper itself was the answer, the host's new reference keeps it alive. Otherwise
    // it goes here, and its destructor releases the controller.
    guard->release();
    return answer;
}

Vst3GuardedController::Vst3GuardedController (Vst::IEditController* controllerIn)
    : controller (controllerIn)
{
}

Vst3GuardedController::~Vst3GuardedController()
{
    controller->release();
}

tresult PLUGIN_API Vst3GuardedController::queryInterface (const TUID iid, void** obj)
{
    // These three interfaces must lead to the wrapper, or the host would call createView on the
    // inner controller and get a bare view.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPluginBase::iid) ||
        sameInterface (iid, Vst::IEditController::iid))
    {
        addRef();
        *obj = static_cast<Vst::IEditController*> (this);
        return kResultOk;
    }
    return controller->queryInterface (iid, obj);
}

tresult PLUGIN_API Vst3GuardedController::initialize (FUnknown* context)
{
    return controller->initialize (context);
}

tresult PLUGIN_API Vst3GuardedController::terminate()
{
    return controller->terminate();
}

tresult PLUGIN_API Vst3GuardedController::setComponentState (IBStream* state)
{
    return controller->setComponentState (state);
}

tresult PLUGIN_API Vst3GuardedController::setState (IBStream* state)
{
    return controller->setState (state);
}

tresult PLUGIN_API Vst3GuardedController::getState (IBStream* state)
{
    return controller->getState (state);
}

int32 PLUGIN_API Vst3GuardedController::getParameterCount()
{
    return controller->getParameterCount();
}

tresult PLUGIN_API Vst3GuardedController::getParameterInfo (int32 paramIndex, Vst::ParameterInfo& info)
{
    return controller->getParameterInfo (paramIndex, info);
}

tresult PLUGIN_API Vst3GuardedController::getParamStringByValue (Vst::ParamID id, Vst::ParamValue valueNormalized,
                                                                 Vst::String128 string)
{
    return controller->getParamStringByValue (id, valueNormalized, string);
}

tresult PLUGIN_API Vst3GuardedController::getParamValueByString (Vst::ParamID id, Vst::TChar* string,
                                                                 Vst::ParamValue& valueNormalized)
{
    return controller->getParamValueByString (id, string, valueNormalized);
}

Vst::ParamValue PLUGIN_API Vst3GuardedController::normalizedParamToPlain (Vst::ParamID id,
                                                                          Vst::ParamValue valueNormalized)
{
    return controller->normalizedParamToPlain (id, valueNormalized);
}

Vst::ParamValue PLUGIN_API Vst3GuardedController::plainParamToNormalized (Vst::ParamID id, Vst::ParamValue plainValue)
{
    return controller->plainParamToNormalized (id, plainValue);
}

Vst::ParamValue PLUGIN_API Vst3GuardedController::getParamNormalized (Vst::ParamID id)
{
    return controller->getParamNormalized (id);
}

tresult PLUGIN_API Vst3GuardedController::setParamNormalized (Vst::ParamID id, Vst::ParamValue value)
{
    return controller->setParamNormalized (id, value);
}

tresult PLUGIN_API Vst3GuardedController::setComponentHandler (Vst::IComponentHandler* handler)
{
    return controller->setComponentHandler (handler);
}

IPlugView* PLUGIN_API Vst3GuardedController::createView (FIDString name)
{
    // The view wrapper takes over the reference createView returned; a null view stays null.
    return Vst3GuardedView::wrap (controller->createView (name));
}
} // namespace olv
