/*
 * Passes a plug-in factory's calls through and steps in where objects are made. wrap asks the
 * inner factory for its two newer interfaces and keeps what it gets, and that decides which
 * interfaces the wrapper offers in turn. createInstance lets the inner factory build the object,
 * then hands it to the controller wrapper or the component wrapper.
 */
#include "framework/vst3/Vst3GuardedFactory.h"

#include "framework/vst3/Vst3GuardedComponent.h"
#include "framework/vst3/Vst3GuardedController.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

namespace olv
{
using namespace Steinberg;

namespace
{

// The pointer returned carries a reference of its own, which the caller must release; null means
// that the object lacks the interface.
template <typename Interface>
Interface* query (FUnknown* object)
{
    void* result = nullptr;
    if (object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

} // namespace

IPluginFactory* Vst3GuardedFactory::wrap (IPluginFactory* juceFactory)
{
    if (juceFactory == nullptr)
        return nullptr;
    // Up to three references are held, even if they lead to one object, so the destructor releases
    // each pointer separately.
    return new Vst3GuardedFactory (juceFactory, query<IPluginFactory2> (juceFactory),
                                   query<IPluginFactory3> (juceFactory));
}

Vst3GuardedFactory::Vst3GuardedFactory (IPluginFactory* factoryIn, IPluginFactory2* secondIn, IPluginFactory3* thirdIn)
    : factory (factoryIn)
    , second (secondIn)
    , third (thirdIn)
{
}

Vst3GuardedFactory::~Vst3GuardedFactory()
{
    if (third != nullptr)
        third->release();
    if (second != nullptr)
        second->release();
    factory->release();
}

tresult PLUGIN_API Vst3GuardedFactory::queryInterface (const TUID iid, void** obj)
{
    *obj = nullptr;
    // The newer interfaces are offered just when the inner factory has them, so that a host does
    // not count on calls that nothing stands behind.
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPluginFactory::iid) ||
        (second != nullptr && FUnknownPrivate::iidEqual (iid, IPluginFactory2::iid)) ||
        (third != nullptr && FUnknownPrivate::iidEqual (iid, IPluginFactory3::iid)))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*> (this);
        return kResultOk;
    }
    return kNoInterface;
}

tresult PLUGIN_API Vst3GuardedFactory::getFactoryInfo (PFactoryInfo* info)
{
    return factory->getFactoryInfo (info);
}

int32 PLUGIN_API Vst3GuardedFactory::countClasses()
{
    return factory->countClasses();
}

tresult PLUGIN_API Vst3GuardedFactory::getClassInfo (int32 index, PClassInfo* info)
{
    return factory->getClassInfo (index, info);
}

tresult PLUGIN_API Vst3GuardedFactory::createInstance (FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr || iid == nullptr)
        return kInvalidArgument;
    void* made = nullptr;
    const auto result = factory->createInstance (cid, iid, &made);
    // A failure goes back with the inner factory's own result code, and nothing is wrapped.
    if (result != kResultOk || made == nullptr)
    {
        *obj = made;
        return result;
    }
    auto* instance = static_cast<FUnknown*> (made);
    const auto* wanted = reinterpret_cast<const char*> (iid);
    // The query serves as a test. Its extra reference is dropped at once, and the one from
    // createInstance passes to the wrapper. An object that is not a controller goes to the
    // component wrapper.
    if (auto* controller = query<Vst::IEditController> (instance))
    {
        controller->release();
        return Vst3GuardedController::wrap (instance, wanted, obj);
    }
    return Vst3GuardedComponent::wrap (instance, wanted, obj);
}

tresult PLUGIN_API Vst3GuardedFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
    // Callable through the class's interface even when the inner factory lacks it, hence the null
    // check.
    return second != nullptr ? second->getClassInfo2 (index, info) : kNotImplemented;
}

tresult PLUGIN_API Vst3GuardedFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    return third != nullptr ? third->getClassInfoUnicode (index, info) : kNotImplemented;
}

tresult PLUGIN_API Vst3GuardedFactory::setHostContext (FUnknown* context)
{
    return third != nullptr ? third->setHostContext (context) : kNotImplemented;
}
} // namespace olv
