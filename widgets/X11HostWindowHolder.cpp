// JUCE's X headers, for its display; kept out of the shared precompiled
// header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/X11HostWindowHolder.h"

#include "widgets/JuceXcbConnection.h"
#include "widgets/XcbCalls.h"

#include <cstdlib>
#include <vector>

namespace olv
{
namespace
{
// JUCE's connection, or nullptr without X; every request under JUCE's display lock.
xcb_connection_t* connection()
{
    return juceXcbConnection();
}

struct Tree
{
    bool found = false;
    uint32_t root = 0, parent = 0;
};

Tree treeOf (xcb_connection_t* c, uint32_t window)
{
    const auto& x = *XcbCalls::get();
    xcb_generic_error_t* error = nullptr;
    auto* reply = x.queryTreeReply (c, x.queryTree (c, window), &error);
    std::free (error);
    if (reply == nullptr)
        return {};
    Tree tree { true, reply->root, reply->parent };
    std::free (reply);
    return tree;
}

// Holders whose editor has closed; requests of the host may still be on their
// way to them. Each goes when the next one is made, on the connection it was
// made on.
struct Retired
{
    xcb_connection_t* connection;
    uint32_t window, parent;
};
std::vector<Retired> retired;

void destroyRetired (xcb_connection_t* c)
{
    const auto& x = *XcbCalls::get();
    for (const auto& r : retired)
    {
        // A host window that has gone took its holder with it.
        if (r.connection == c && treeOf (c, r.window).parent == r.parent)
            x.succeeded (c, x.destroyWindowChecked (c, r.window));
    }
    retired.clear();
}
} // namespace

X11HostWindowHolder::X11HostWindowHolder (juce::Component& e)
    : juce::ComponentMovementWatcher (&e)
    , editor (e)
{
}

X11HostWindowHolder::~X11HostWindowHolder()
{
    watchTopLevel (nullptr);
    auto* c = connection();
    if (holder == 0 || c == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto& x = *XcbCalls::get();
    x.succeeded (c, x.unmapWindowChecked (c, holder));
    retired.push_back ({ c, holder, hostWindow });
}

void X11HostWindowHolder::componentVisibilityChanged()
{
    if (editor.isShowing())
        hold();
}

void X11HostWindowHolder::componentPeerChanged()
{
    if (editor.isShowing())
        hold();
}

void X11HostWindowHolder::watchTopLevel (juce::Component* top)
{
    if (top == topLevel.getComponent())
        return;
    if (topLevel != nullptr)
        topLevel->removeComponentListener (&topLevelSize);
    topLevel = top;
    if (top != nullptr)
        top->addComponentListener (&topLevelSize);
}

void X11HostWindowHolder::hold()
{
    auto* c = connection();
    auto* peer = editor.getPeer();
    if (c == nullptr || peer == nullptr)
        return;
    watchTopLevel (&peer->getComponent());
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto& x = *XcbCalls::get();
    const auto editorWindow = (uint32_t) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto tree = treeOf (c, editorWindow);
    if (! tree.found || tree.parent == tree.root || (holder != 0 && tree.parent == holder))
        return;

    if (holder != 0)
    {
        retired.push_back ({ c, holder, hostWindow });
        holder = 0;
    }
    destroyRetired (c);

    xcb_generic_error_t* error = nullptr;
    auto* geometry = x.getGeometryReply (c, x.getGeometry (c, editorWindow), &error);
    std::free (error);
    if (geometry == nullptr)
        return;
    const uint16_t width = geometry->width, height = geometry->height;
    std::free (geometry);

    const uint32_t window = x.generateId (c);
    const uint32_t noBackground[] = { XCB_BACK_PIXMAP_NONE };
    if (! x.succeeded (c,
                       x.createWindowChecked (c, XCB_COPY_FROM_PARENT, window, tree.parent, 0, 0, width, height, 0,
                                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP,
                                              noBackground)))
        return;
    holder = window;
    hostWindow = tree.parent;
    // Mapped before the editor moves in, so the editor is never unmapped on the way.
    x.succeeded (c, x.mapWindowChecked (c, holder));
    x.succeeded (c, x.reparentWindowChecked (c, editorWindow, holder, 0, 0));
}

void X11HostWindowHolder::followSize()
{
    auto* c = connection();
    auto* peer = editor.getPeer();
    if (holder == 0 || c == nullptr || peer == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto& x = *XcbCalls::get();
    xcb_generic_error_t* error = nullptr;
    auto* geometry = x.getGeometryReply (
        c, x.getGeometry (c, (uint32_t) (juce::pointer_sized_uint) peer->getNativeHandle()), &error);
    std::free (error);
    if (geometry == nullptr)
        return;
    const uint32_t size[] = { geometry->width, geometry->height };
    std::free (geometry);
    x.succeeded (c, x.configureWindowChecked (c, holder, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size));
}
} // namespace olv
