// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

// JUCE's X headers and window system; kept out of the shared precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/TestEffect.h"
#include "tests/support/X11Atoms.h"
#include "widgets/MyEditor.h"

namespace olv
{
namespace
{
class BareEditor : public MyEditor
{
public:
    explicit BareEditor (MyEffect* e)
        : MyEditor (e)
    {
    }
    void updateParametersFromFilter() override {}
};
} // namespace

// Windows of another client, as the host's and a window manager's are: the walk
// JUCE makes on a focus change gives the right answer for each, and a window
// already destroyed is a plain "no", with no X error for the host's handler.
TEST (X11TreeQuery, JucesWindowWalkOverAnotherClientsWindowsRaisesNoXError)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    if (! windowSystem->isX11Available())
        GTEST_SKIP() << "no X display";

    TestEffect effect;
    BareEditor editor (&effect);
    editor.setSize (200, 100);
    editor.addToDesktop (0);
    const auto peerWindow = (Window) editor.getWindowHandle();
    ASSERT_NE (peerWindow, 0u);

    Display* other = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    const Window root = DefaultRootWindow (other);
    const Window embedded = XCreateSimpleWindow (other, peerWindow, 0, 0, 10, 10, 0, 0, 0);
    const Window embeddedChild = XCreateSimpleWindow (other, embedded, 0, 0, 5, 5, 0, 0, 0);
    const Window frame = XCreateSimpleWindow (other, root, 0, 0, 50, 50, 0, 0, 0);
    const Window framed = XCreateSimpleWindow (other, frame, 0, 0, 40, 40, 0, 0, 0);
    const Window gone = XCreateSimpleWindow (other, frame, 0, 0, 20, 20, 0, 0, 0);
    XDestroyWindow (other, gone);
    XSync (other, False);

    struct Case
    {
        const char* name;
        Window window;
        bool inside;
    };
    const Case cases[] = {
        { "the editor's own window", peerWindow, true }, { "a child window", embedded, true },
        { "a grandchild", embeddedChild, true },         { "another top-level window", frame, false },
        { "a window inside it", framed, false },         { "a destroyed window", gone, false },
    };

    RecordedXErrors errors;
    for (const auto& c : cases)
    {
        EXPECT_EQ (windowSystem->isParentWindowOf (peerWindow, c.window), c.inside) << c.name;
        XSync (windowSystem->getDisplay(), False);
        EXPECT_EQ (errors.count(), 0) << c.name << ": " << errors.describe();
        errors.clear();
    }

    // The child list JUCE frees with XFree.
    Window rootOut = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_NE (juce::X11Symbols::getInstance()->xQueryTree (windowSystem->getDisplay(), frame, &rootOut, &parentOut,
                                                            &children, &count),
               0);
    EXPECT_EQ (rootOut, root);
    EXPECT_EQ (parentOut, root);
    ASSERT_EQ (count, 1u);
    EXPECT_EQ (children[0], framed);
    XFree (children);

    XDestroyWindow (other, frame);
    XCloseDisplay (other);
}
} // namespace olv
