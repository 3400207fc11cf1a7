// JUCE's X headers and its table of X functions; kept out of the shared
// precompiled header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/X11TreeQuery.h"

#include "widgets/XcbCalls.h"

#include <cstdlib>

namespace olv
{
namespace
{
// XQueryTree's contract, with the error taken by the reply instead of the
// process's handler. The child list is malloc'd because JUCE frees it with XFree.
Status queryTree (Display* display, Window window, Window* root, Window* parent, Window** children, unsigned int* count)
{
    *children = nullptr;
    *count = 0;
    const auto& x = *XcbCalls::get();
    auto* connection = x.connectionOf (display);
    xcb_generic_error_t* error = nullptr;
    auto* reply = x.queryTreeReply (connection, x.queryTree (connection, (xcb_window_t) window), &error);
    std::free (error);
    if (reply == nullptr)
        return 0;

    *root = reply->root;
    *parent = reply->parent;
    const int n = x.childCount (reply);
    auto* list = n > 0 ? static_cast<Window*> (std::malloc (sizeof (Window) * (size_t) n)) : nullptr;
    if (list != nullptr)
    {
        const auto* ids = x.children (reply);
        for (int i = 0; i < n; ++i)
            list[i] = ids[i];
        *children = list;
        *count = (unsigned int) n;
    }
    std::free (reply);
    return n > 0 && list == nullptr ? 0 : 1;
}
} // namespace

void X11TreeQuery::install()
{
    if (! juce::XWindowSystem::getInstance()->isX11Available() || XcbCalls::get() == nullptr)
        return;
    juce::X11Symbols::getInstance()->xQueryTree = queryTree;
}
} // namespace olv
