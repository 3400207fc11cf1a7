// Both plug-ins in a host built on JUCE, the way such a host shows an editor: the
// hosted editor as the content of a window on the desktop, given the keyboard
// focus as a user's click would, then closed, many times over. Any X error on
// any connection of the process counts: a host that leaves Xlib's default
// handler in place ends on the first one.
// Usage: juce_host_editor_cycles <Olv Nuvolet.vst3> <Tambrel .so>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "tests/support/X11Atoms.h"
#include "widgets/X11TreeQuery.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Last: Xlib's macros (None, Bool) clash with the headers above.
#include <X11/Xlib.h>

#include "tests/support/X11Tree.h"

namespace juce
{
// JUCE's Linux message queue, as its plug-in wrappers drive it; this library is
// built without modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace olv
{
namespace
{
juce::String nuvoletBundle, tambrelModule;

// Runs the message loop until done() holds or the time is up.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
    return true;
}

// Every viewable window of width x height inside window, at any depth: the
// host's container and the plug-in's own view inside it.
void collectViewableWindowsOfSize (Display* display, Window window, int width, int height, std::vector<Window>& found)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height)
            found.push_back (children[i]);
        collectViewableWindowsOfSize (display, children[i], width, height, found);
    }
    if (children != nullptr)
        XFree (children);
}

// A viewable window of width x height inside window, at any depth, or 0.
Window viewableWindowOfSize (Display* display, Window window, int width, int height)
{
    std::vector<Window> found;
    collectViewableWindowsOfSize (display, window, width, height, found);
    return found.empty() ? 0 : found.front();
}

// The editor is the window's content and goes with it, as in JUCE's own host.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component* editor, juce::Point<int> position = { 40, 40 })
        : juce::DocumentWindow ("Editor", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setTopLeftPosition (position);
        setVisible (true);
    }
    ~HostWindow() override { clearContentComponent(); }
    void closeButtonPressed() override {}
};

// How the host closes the editor: it deletes the window with the editor, or it
// hides the window and shows the same one again.
enum class Closing
{
    deleteWindow,
    hideWindow
};

void cycleTheEditor (juce::AudioPluginFormat& format, const juce::String& path, Closing closing, int cycles)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path);
    ASSERT_EQ (types.size(), 1) << path;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error.toStdString();

    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    SCOPED_TRACE (closing == Closing::deleteWindow ? "closed by deleting the window" : "closed by hiding the window");
    RecordedXErrors errors;
    std::unique_ptr<HostWindow> window;
    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        SCOPED_TRACE (cycle);
        if (window == nullptr)
        {
            auto* editor = instance->createEditorIfNeeded();
            ASSERT_NE (editor, nullptr);
            window = std::make_unique<HostWindow> (editor);
        }
        else
        {
            window->setVisible (true);
        }
        auto* editor = window->getContentComponent();
        const auto hostWindow = (Window) window->getWindowHandle();
        Window shown = 0;
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                shown = viewableWindowOfSize (display, hostWindow, editor->getWidth(), editor->getHeight());
                return shown != 0;
            },
            30000))
            << "the plug-in's window never showed inside the host's";
        if (shown != 0)
        {
            XSetInputFocus (display, shown, RevertToParent, CurrentTime);
            XSync (display, False);
        }
        pumpUntil ([] { return false; }, 30);

        if (closing == Closing::deleteWindow)
        {
            window.reset();
            EXPECT_TRUE (pumpUntil ([&] { return instance->getActiveEditor() == nullptr; }, 10000));
        }
        else
        {
            window->setVisible (false);
            EXPECT_TRUE (pumpUntil (
                [&]
                { return viewableWindowOfSize (display, hostWindow, editor->getWidth(), editor->getHeight()) == 0; },
                10000));
        }
        pumpUntil ([] { return false; }, 30);
        XSync (display, False);
        ASSERT_EQ (errors.count(), 0) << errors.describe();
    }
    window.reset();
    XCloseDisplay (display);
}
} // namespace

namespace
{
// True once the window manager has framed window and said how thick the frame is.
bool framed (Display* display, Window window)
{
    const auto node = queryX11Tree (display, window);
    if (! node.found || node.parent == node.root)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom (display, "_NET_FRAME_EXTENTS", False);
    const bool found = XGetWindowProperty (display, window, extents, 0, 4, False, AnyPropertyType, &type, &format,
                                           &items, &left, &data) == Success &&
        items == 4;
    if (data != nullptr)
        XFree (data);
    return found;
}

// Where window's top-left corner stands in other's.
juce::Point<int> positionIn (Display* display, Window window, Window other)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, other, 0, 0, &x, &y, &child);
    return { x, y };
}

// Where window's client area stands on the screen.
juce::Point<int> positionOnScreen (Display* display, Window window)
{
    return positionIn (display, window, DefaultRootWindow (display));
}

// Content of the view's size, standing in while no editor is open.
juce::Component* placeholder()
{
    auto* c = new juce::Component();
    c->setOpaque (true);
    c->setSize (561, 600);
    return c;
}
} // namespace

// A host window that stands framed on the desktop, of the size Nuvolet's view
// asks for, takes the editor and lets it go again, several times: the view asks
// for its own size (no frame counted in it, no position) and stands at the
// corner of the host's client area, so the window neither moves nor changes size.
TEST (JuceHostEditorCycles, NuvoletsViewLeavesTheHostWindowWhereAndAsItStands)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, nuvoletBundle);
    ASSERT_EQ (types.size(), 1);
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error.toStdString();
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    auto window = std::make_unique<HostWindow> (placeholder(), juce::Point<int> { 300, 287 });
    const auto top = (Window) window->getWindowHandle();
    const auto settled = [&]
    {
        XWindowAttributes attributes;
        return framed (display, top) && XGetWindowAttributes (display, top, &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.width == 561 && attributes.height == 600;
    };
    ASSERT_TRUE (pumpUntil (settled, 30000));
    pumpUntil ([] { return false; }, 300);
    XSync (display, False);
    const auto position = positionOnScreen (display, top);

    for (int cycle = 1; cycle <= 6; ++cycle)
    {
        SCOPED_TRACE (cycle);
        auto* editor = instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 561);
        EXPECT_EQ (editor->getHeight(), 600);
        window->setContentOwned (editor, true);
        EXPECT_TRUE (pumpUntil ([&] { return viewableWindowOfSize (display, top, 561, 600) != 0; }, 30000))
            << "the plug-in's window never showed inside the host's";
        pumpUntil ([] { return false; }, 300);
        XSync (display, False);
        EXPECT_TRUE (settled());
        EXPECT_EQ (positionOnScreen (display, top), position);
        // The view fills the host's client area from its corner: no frame or
        // title bar is counted into it.
        std::vector<Window> views;
        collectViewableWindowsOfSize (display, top, 561, 600, views);
        EXPECT_GE (views.size(), 2u) << "the host's container and the plug-in's view";
        for (const auto v : views)
            EXPECT_EQ (positionIn (display, v, top).toString().toStdString(), "0, 0");
        EXPECT_EQ (editor->getWidth(), 561);
        EXPECT_EQ (editor->getHeight(), 600);

        window->setContentOwned (placeholder(), true);
        EXPECT_TRUE (pumpUntil ([&] { return instance->getActiveEditor() == nullptr; }, 10000));
        pumpUntil ([] { return false; }, 100);
        XSync (display, False);
        EXPECT_EQ (positionOnScreen (display, top), position);
    }
    window.reset();
    XCloseDisplay (display);
}

TEST (JuceHostEditorCycles, NuvoletsEditorOpensAndClosesFiftyTimesEitherWay)
{
    juce::VST3PluginFormat format;
    for (const auto closing : { Closing::deleteWindow, Closing::hideWindow })
        cycleTheEditor (format, nuvoletBundle, closing, 50);
}

// JUCE's VST 2 hosting clears the child window it found at opening, from its own
// X connection and without waiting; Tambrel's editor window must not be that
// child, or it meets the request after the editor has gone.
TEST (JuceHostEditorCycles, TambrelsEditorOpensAndClosesFiftyTimesEitherWay)
{
    juce::VSTPluginFormat format;
    for (const auto closing : { Closing::deleteWindow, Closing::hideWindow })
        cycleTheEditor (format, tambrelModule, closing, 50);
}
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <Olv Nuvolet.vst3> <Tambrel .so>\n", argv[0]);
        return 2;
    }
    nuvoletBundle = juce::CharPointer_UTF8 (argv[1]);
    tambrelModule = juce::CharPointer_UTF8 (argv[2]);
    makeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juceInit;
    X11TreeQuery::install();
    return RUN_ALL_TESTS();
}
