#pragma once

#include <xcb/xcb.h>

namespace olv
{
// The XCB calls the kit makes on JUCE's X connection, loaded at run time as JUCE
// loads Xlib, so no binary links an X library. A checked request or a reply
// hands its error to the caller, never to the process's X error handler, which
// inside a host is the host's.
struct XcbCalls
{
    // From the connection under an Xlib display (libX11-xcb).
    xcb_connection_t* (*connectionOf) (void* xlibDisplay) = nullptr;

    uint32_t (*generateId) (xcb_connection_t*) = nullptr;
    xcb_generic_error_t* (*requestCheck) (xcb_connection_t*, xcb_void_cookie_t) = nullptr;

    xcb_query_tree_cookie_t (*queryTree) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_query_tree_reply_t* (*queryTreeReply) (xcb_connection_t*, xcb_query_tree_cookie_t,
                                               xcb_generic_error_t**) = nullptr;
    xcb_window_t* (*children) (const xcb_query_tree_reply_t*) = nullptr;
    int (*childCount) (const xcb_query_tree_reply_t*) = nullptr;

    xcb_query_pointer_cookie_t (*queryPointer) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_query_pointer_reply_t* (*queryPointerReply) (xcb_connection_t*, xcb_query_pointer_cookie_t,
                                                     xcb_generic_error_t**) = nullptr;

    xcb_get_geometry_cookie_t (*getGeometry) (xcb_connection_t*, xcb_drawable_t) = nullptr;
    xcb_get_geometry_reply_t* (*getGeometryReply) (xcb_connection_t*, xcb_get_geometry_cookie_t,
                                                   xcb_generic_error_t**) = nullptr;

    xcb_void_cookie_t (*createWindowChecked) (xcb_connection_t*, uint8_t depth, xcb_window_t, xcb_window_t parent,
                                              int16_t x, int16_t y, uint16_t width, uint16_t height,
                                              uint16_t borderWidth, uint16_t windowClass, xcb_visualid_t,
                                              uint32_t valueMask, const void* values) = nullptr;
    xcb_void_cookie_t (*destroyWindowChecked) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_void_cookie_t (*mapWindowChecked) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_void_cookie_t (*unmapWindowChecked) (xcb_connection_t*, xcb_window_t) = nullptr;
    xcb_void_cookie_t (*reparentWindowChecked) (xcb_connection_t*, xcb_window_t, xcb_window_t parent, int16_t x,
                                                int16_t y) = nullptr;
    xcb_void_cookie_t (*configureWindowChecked) (xcb_connection_t*, xcb_window_t, uint16_t valueMask,
                                                 const void* values) = nullptr;

    // Every call, or nullptr when a library or a call is missing.
    static const XcbCalls* get();

    // Sends a checked request's error, if any, to the caller: true when it succeeded.
    bool succeeded (xcb_connection_t*, xcb_void_cookie_t) const;
};
} // namespace olv
