#pragma once

// A window's place in the X window tree, for the host checks. Include it after
// JUCE's and the other headers: Xlib's macros (None, Bool) clash with them.
#include <X11/Xlib.h>

namespace olv
{
struct X11TreeNode
{
    bool found = false;
    Window root = 0, parent = 0;
    unsigned int children = 0;
};

inline X11TreeNode queryX11Tree (Display* display, Window window)
{
    X11TreeNode node;
    Window* children = nullptr;
    if (XQueryTree (display, window, &node.root, &node.parent, &children, &node.children) == 0)
        return {};
    if (children != nullptr)
        XFree (children);
    node.found = true;
    return node;
}
} // namespace olv
