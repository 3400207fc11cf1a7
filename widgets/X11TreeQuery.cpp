// JUCE's X headers and its table of X functions; kept out of the shared
// precompiled header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/X11TreeQuery.h"

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdlib>

namespace olv
{
namespace
{
// Loaded at run time as JUCE loads Xlib, so the binary links no X library.
struct Xcb
{
    xcb_connection_t* (*connectionOf) (Display*) = nullptr;
    xcb_query_tree_cookie_t (*queryTree) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_query_tree_reply_t* (*queryTreeReply) (xcb_connection_t*, xcb_query_tree_cookie_t,
                                               xcb_generic_error_t**) = nullptr;
    xcb_window_t* (*children) (const xcb_query_tree_reply_t*) = nullptr;
    int (*childCount) (const xcb_query_tree_reply_t*) = nullptr;

    bool complete() const { return connectionOf && queryTree && queryTreeReply && children && childCount; }
};

template <typename Function>
void bind (Function& function, void* library, const char* name)
{
    if (library != nullptr)
        function = reinterpret_cast<Function> (dlsym (library, name));
}

const Xcb* xcb()
{
    static const Xcb loaded = []
    {
        Xcb x;
        void* xlibXcb = dlopen ("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
        void* library = dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        bind (x.connectionOf, xlibXcb, "XGetXCBConnection");
        bind (x.queryTree, library, "xcb_query_tree");
        bind (x.queryTreeReply, library, "xcb_query_tree_reply");
        bind (x.children, library, "xcb_query_tree_children");
        bind (x.childCount, library, "xcb_query_tree_children_length");
        return x;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

// XQueryTree's contract, with the error taken by the reply instead of the
// process's handler. The child list is malloc'd because JUCE frees it with XFree.
Status queryTree (Display* display, Window window, Window* root, Window* parent, Window** children, unsigned int* count)
{
    *children = nullptr;
    *count = 0;
    const auto& x = *xcb();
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
    if (! juce::XWindowSystem::getInstance()->isX11Available() || xcb() == nullptr)
        return;
    juce::X11Symbols::getInstance()->xQueryTree = queryTree;
}
} // namespace olv
