/*
 * Resolves the XCB functions by name into one shared table, which get() hands out and whose
 * pointers succeeded() itself calls through. The table is all or nothing: a single missing library
 * or symbol makes get() return nullptr.
 */
#include "widgets/XcbCalls.h"

#include <dlfcn.h>

#include <cstdlib>

namespace olv
{
namespace
{
template <typename Function>
bool bind (Function& function, void* library, const char* name)
{
    // A library that did not open leaves the pointer at its nullptr default, so it counts as
    // missing, like an unknown symbol.
    if (library != nullptr)
        function = reinterpret_cast<Function> (dlsym (library, name));
    return function != nullptr;
}
} // namespace

const XcbCalls* XcbCalls::get()
{
    // Runs on the first call only; the result is kept, failure included, so later calls never
    // retry the loading.
    static const XcbCalls* const loaded = []() -> const XcbCalls*
    {
        static XcbCalls x;
        // Neither handle is closed, because the table's pointers lead into these libraries.
        void* xlibXcb = dlopen ("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
        void* library = dlopen ("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        const bool complete = bind (x.connectionOf, xlibXcb, "XGetXCBConnection") &
            bind (x.generateId, library, "xcb_generate_id") & bind (x.requestCheck, library, "xcb_request_check") &
            bind (x.queryTree, library, "xcb_query_tree") & bind (x.queryTreeReply, library, "xcb_query_tree_reply") &
            bind (x.children, library, "xcb_query_tree_children") &
            bind (x.childCount, library, "xcb_query_tree_children_length") &
            bind (x.queryPointer, library, "xcb_query_pointer") &
            bind (x.queryPointerReply, library, "xcb_query_pointer_reply") &
            bind (x.getGeometry, library, "xcb_get_geometry") &
            bind (x.getGeometryReply, library, "xcb_get_geometry_reply") &
            bind (x.createWindowChecked, library, "xcb_create_window_checked") &
            bind (x.destroyWindowChecked, library, "xcb_destroy_window_checked") &
            bind (x.mapWindowChecked, library, "xcb_map_window_checked") &
            bind (x.unmapWindowChecked, library, "xcb_unmap_window_checked") &
            bind (x.reparentWindowChecked, library, "xcb_reparent_window_checked") &
            bind (x.configureWindowChecked, library, "xcb_configure_window_checked");
        return complete ? &x : nullptr;
    }();
    return loaded;
}

bool XcbCalls::succeeded (xcb_connection_t* connection, xcb_void_cookie_t cookie) const
{
    // Waits for the server's answer, so each call can cost a round trip; a returned error is ours
    // to free.
    xcb_generic_error_t* error = requestCheck (connection, cookie);
    std::free (error);
    return error == nullptr;
}
} // namespace olv
