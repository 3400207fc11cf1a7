#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace olv
{
// A VST 2 host on Linux gives the editor one of its windows and then takes the
// first child it finds there for the plug-in's window: from its own X
// connection it moves, raises and clears that child, and such requests may wait
// in its buffer. JUCE destroys its editor window when the editor closes, at
// once and on our connection, so a waiting request can reach the server after
// it and the host meets a BadWindow (which ends a host that keeps Xlib's
// default error handler). The holder puts a window of ours between the two: the
// host's child is the holder, which follows the editor's size and outlives the
// editor until the next editor of this binary opens. Message thread; where the
// editor is not inside a host's window, or without X, nothing changes.
class X11HostWindowHolder : private juce::ComponentMovementWatcher
{
public:
    explicit X11HostWindowHolder (juce::Component& editor);
    ~X11HostWindowHolder() override;

    // The window between the host's and the editor's, or 0 while there is none.
    uint32_t window() const { return holder; }

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    void hold();
    void followSize();

    // The top-level component, whose window is the one held: the wrapper of a
    // plug-in format resizes it after the editor.
    struct TopLevelSize : juce::ComponentListener
    {
        explicit TopLevelSize (X11HostWindowHolder& h)
            : holder (h)
        {
        }
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
        {
            if (wasResized)
                holder.followSize();
        }
        X11HostWindowHolder& holder;
    };
    void watchTopLevel (juce::Component* top);

    juce::Component& editor;
    TopLevelSize topLevelSize { *this };
    juce::Component::SafePointer<juce::Component> topLevel;
    uint32_t holder = 0, hostWindow = 0;
};
} // namespace olv
