// JUCE's X headers, for its display lock; kept out of the shared precompiled
// header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/EditorTooltipWindow.h"

#include "widgets/JuceXcbConnection.h"
#include "widgets/XcbCalls.h"

#include <cstdlib>

namespace olv
{
namespace
{
enum class Pointer
{
    unknown, // no X
    elsewhere,
    on
};

// From the root down the windows the server shows under the pointer: on when
// the path passes the control's window and the pointer is inside the control.
Pointer pointerOn (juce::Component& control)
{
    auto* peer = control.getPeer();
    auto* c = juceXcbConnection();
    if (peer == nullptr || c == nullptr)
        return Pointer::unknown;

    const auto& x = *XcbCalls::get();
    const auto window = (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    auto query = [&x, c] (xcb_window_t w)
    {
        xcb_generic_error_t* error = nullptr;
        auto* reply = x.queryPointerReply (c, x.queryPointer (c, w), &error);
        std::free (error);
        return reply;
    };

    auto* reply = query (window);
    if (reply == nullptr)
        return Pointer::elsewhere;
    xcb_window_t step = reply->root;
    std::free (reply);

    // A path of a few windows: the host's, a frame, a holder; no tree is deeper.
    for (int depth = 0; depth < 32 && step != XCB_WINDOW_NONE; ++depth)
    {
        reply = query (step);
        if (reply == nullptr || ! reply->same_screen)
        {
            std::free (reply);
            return Pointer::elsewhere;
        }
        if (step == window)
        {
            const auto scale = peer->getPlatformScaleFactor();
            const auto area = peer->getComponent().getLocalArea (&control, control.getLocalBounds()).toDouble() * scale;
            const bool inside = area.contains ((double) reply->win_x, (double) reply->win_y);
            std::free (reply);
            return inside ? Pointer::on : Pointer::elsewhere;
        }
        step = reply->child;
        std::free (reply);
    }
    return Pointer::elsewhere;
}
} // namespace

EditorTooltipWindow::EditorTooltipWindow (juce::Component* editor, int delayMs)
    : juce::TooltipWindow (editor, delayMs)
{
}

juce::String EditorTooltipWindow::getTipFor (juce::Component& control)
{
    // JUCE asks while it takes the pointer to be over a control of this editor;
    // the server only about a control that has a tip.
    auto tip = juce::TooltipWindow::getTipFor (control);
    if (tip.isEmpty() || pointerOn (control) == Pointer::elsewhere)
        return {};
    return tip;
}
} // namespace olv
