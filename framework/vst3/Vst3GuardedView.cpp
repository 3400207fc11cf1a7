/*
 * Forwards a host's view calls to an inner editor view and puts a private frame between that view
 * and the host's frame. setFrame first stores the host's frame and its run loop, then gives the
 * inner view the private frame. Requests from the inner view, to resize or to register handlers
 * and timers, come back through that frame and go on to the host. The host's frame pointer and run
 * loop are shared by both directions, so they must be current before the inner view uses the
 * frame.
 */
#include "framework/vst3/Vst3GuardedView.h"

#include "framework/vst3/SameInterface.h"

namespace olv
{
using namespace Steinberg;

IPlugView* Vst3GuardedView::wrap (IPlugView* view)
{
    return view != nullptr ? new Vst3GuardedView (view) : nullptr;
}

Vst3GuardedView::Vst3GuardedView (IPlugView* viewIn)
    : view (viewIn)
{
}

Vst3GuardedView::~Vst3GuardedView()
{
    // A host that lets go of a view still attached: JUCE's view must drop this
    // view's run loop before the loop goes.
    if (attachedToHost)
        view->removed();
    // The inner view may outlive this object if others hold it, so it must forget the frame, which
    // is a member here. The host's run loop is let go last, as the calls above may still
    // unregister through it.
    view->setFrame (nullptr);
    view->release();
    takeHostFrame (nullptr);
}

void Vst3GuardedView::takeHostFrame (IPlugFrame* newFrame)
{
    // The query below returns a counted loop, so the one from the earlier frame is released first.
    // With a null frame, both pointers end up null.
    if (hostRunLoop != nullptr)
        hostRunLoop->release();
    hostRunLoop = nullptr;
    hostFrame = newFrame;
    void* loop = nullptr;
    if (hostFrame != nullptr && hostFrame->queryInterface (Linux::IRunLoop::iid, &loop) == kResultOk)
        hostRunLoop = static_cast<Linux::IRunLoop*> (loop);
}

tresult PLUGIN_API Vst3GuardedView::queryInterface (const TUID iid, void** obj)
{
    // The host must get this object for IPlugView; otherwise its setFrame would go straight to the
    // inner view and skip the private frame.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPlugView::iid))
    {
        addRef();
        *obj = static_cast<IPlugView*> (this);
        return kResultOk;
    }
    return view->queryInterface (iid, obj);
}

tresult PLUGIN_API Vst3GuardedView::isPlatformTypeSupported (FIDString type)
{
    return view->isPlatformTypeSupported (type);
}

tresult PLUGIN_API Vst3GuardedView::attached (void* parent, FIDString type)
{
    const auto result = view->attached (parent, type);
    // Once set, the flag survives a later failed call, since the first attachment still stands
    // until removed.
    attachedToHost = attachedToHost || result == kResultTrue;
    return result;
}

tresult PLUGIN_API Vst3GuardedView::removed()
{
    // Cleared so that the destructor does not call removed a second time.
    attachedToHost = false;
    return view->removed();
}

tresult PLUGIN_API Vst3GuardedView::onWheel (float distance)
{
    return view->onWheel (distance);
}

tresult PLUGIN_API Vst3GuardedView::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyDown (key, keyCode, modifiers);
}

tresult PLUGIN_API Vst3GuardedView::onKeyUp (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyUp (key, keyCode, modifiers);
}

tresult PLUGIN_API Vst3GuardedView::getSize (ViewRect* size)
{
    return view->getSize (size);
}

tresult PLUGIN_API Vst3GuardedView::onSize (ViewRect* newSize)
{
    return view->onSize (newSize);
}

tresult PLUGIN_API Vst3GuardedView::onFocus (TBool state)
{
    return view->onFocus (state);
}

tresult PLUGIN_API Vst3GuardedView::setFrame (IPlugFrame* newFrame)
{
    // Must come first: the inner view may ask the new frame for a run loop during setFrame, and
    // the frame offers one just when hostRunLoop is set.
    takeHostFrame (newFrame);
    return view->setFrame (newFrame != nullptr ? static_cast<IPlugFrame*> (&frame) : nullptr);
}

tresult PLUGIN_API Vst3GuardedView::canResize()
{
    return view->canResize();
}

tresult PLUGIN_API Vst3GuardedView::checkSizeConstraint (ViewRect* rect)
{
    return view->checkSizeConstraint (rect);
}

//==============================================================================
Vst3GuardedView::Frame::Frame (Vst3GuardedView& ownerIn)
    : owner (ownerIn)
{
}

tresult PLUGIN_API Vst3GuardedView::Frame::queryInterface (const TUID iid, void** obj)
{
    // No reference is added, as the frame's counts are fixed. Each cast matters: the two base
    // classes sit at different addresses, and the caller gets a bare void pointer.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    // Tested before the host is asked, or the inner view would receive the host's own loop.
    if (sameInterface (iid, Linux::IRunLoop::iid) && owner.hostRunLoop != nullptr)
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    if (owner.hostFrame == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return owner.hostFrame->queryInterface (iid, obj);
}

// The host knows the view it was given, not JUCE's inside it.
tresult PLUGIN_API Vst3GuardedView::Frame::resizeView (IPlugView* resized, ViewRect* newSize)
{
    if (owner.hostFrame == nullptr)
        return kResultFalse;
    // Swaps the inner view for its wrapper; a different view is passed on as given.
    return owner.hostFrame->resizeView (resized == owner.view ? &owner : resized, newSize);
}

tresult PLUGIN_API Vst3GuardedView::Frame::registerEventHandler (Linux::IEventHandler* handler,
                                                                 Linux::FileDescriptor fd)
{
    // The handler itself goes to the host's loop, so unregistering works with the same pointer.
    return owner.hostRunLoop != nullptr ? owner.hostRunLoop->registerEventHandler (handler, fd) : kResultFalse;
}

tresult PLUGIN_API Vst3GuardedView::Frame::unregisterEventHandler (Linux::IEventHandler* handler)
{
    return owner.hostRunLoop != nullptr ? owner.hostRunLoop->unregisterEventHandler (handler) : kResultFalse;
}

tresult PLUGIN_API Vst3GuardedView::Frame::registerTimer (Linux::ITimerHandler* handler,
                                                          Linux::TimerInterval milliseconds)
{
    return owner.hostRunLoop != nullptr ? owner.hostRunLoop->registerTimer (handler, milliseconds) : kResultFalse;
}

tresult PLUGIN_API Vst3GuardedView::Frame::unregisterTimer (Linux::ITimerHandler* handler)
{
    return owner.hostRunLoop != nullptr ? owner.hostRunLoop->unregisterTimer (handler) : kResultFalse;
}
} // namespace olv
