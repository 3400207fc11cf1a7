#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include "framework/vst3/CountedByHost.h"

namespace olv
{
// Stands between a host and the editor view of JUCE's VST3 wrapper, so that each
// view registers with the host's run loop on its own.
//
// JUCE 7.0.5's wrapper keeps the run loops of its attached views in a multiset
// and, when a view is removed, erases that run loop by value
// (EventHandler::unregisterHandlerForFrame): a host that hands every view the
// same run loop (Ardour, JUCE's own hosting) loses all of them at once, and the
// views still open get no more X events, timers or repaints. Here each view
// hands JUCE a run loop of its own that forwards to the host's, so removing one
// view removes only its own entry.
//
// Host's message thread only, as every view call.
class Vst3GuardedView final : public Steinberg::IPlugView, public CountedByHost<Vst3GuardedView>
{
public:
    // Takes the one reference `view` carries (null gives null); the result carries one.
    static Steinberg::IPlugView* wrap (Steinberg::IPlugView* view);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return addReference(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseReference(); }

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel (float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode,
                                             Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16 key, Steinberg::int16 keyCode,
                                           Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;

private:
    friend class CountedByHost<Vst3GuardedView>;

    // The frame JUCE's view sees: the host's, with this view's own run loop. It
    // lives as long as the view; JUCE keeps the run loop it asks for without a
    // reference, so the counts here are fixed.
    class Frame final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
    {
    public:
        explicit Frame (Vst3GuardedView& owner);

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
        Steinberg::uint32 PLUGIN_API release() override { return 1000; }

        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

        Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                            Steinberg::Linux::FileDescriptor fd) override;
        Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
        Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                     Steinberg::Linux::TimerInterval milliseconds) override;
        Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    private:
        Vst3GuardedView& owner;
    };

    explicit Vst3GuardedView (Steinberg::IPlugView* view);
    ~Vst3GuardedView();

    void takeHostFrame (Steinberg::IPlugFrame* frame);

    Steinberg::IPlugView* const view;
    Frame frame { *this };
    Steinberg::IPlugFrame* hostFrame = nullptr; // not counted, as a view keeps its frame
    Steinberg::Linux::IRunLoop* hostRunLoop = nullptr; // counted; null when the host offers none
    bool attachedToHost = false;
};
} // namespace olv
