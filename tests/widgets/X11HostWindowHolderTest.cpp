// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

// JUCE's X headers and window system; kept out of the shared precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/TestEffect.h"
#include "tests/support/X11Atoms.h"
#include "widgets/MyEditor.h"

#include <memory>
#include <vector>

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

// An effect as JUCE's VST 2 wrapper makes it.
struct Vst2Effect
{
    Vst2Effect()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
        effect = std::make_unique<TestEffect>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
    std::unique_ptr<TestEffect> effect;
};

// The editor inside a host's window, as JUCE's VST 2 wrapper shows it: a
// component of its own on the desktop inside the host's window, the editor its
// child; closing deletes the editor, then that component and its window.
struct EmbeddedEditor
{
    EmbeddedEditor (MyEffect& effect, Window hostWindow)
    {
        editor = std::make_unique<BareEditor> (&effect);
        editor->setSize (200, 100);
        wrapper.setSize (200, 100);
        wrapper.addAndMakeVisible (*editor);
        wrapper.setVisible (false);
        wrapper.addToDesktop (0, (void*) hostWindow);
        wrapper.setVisible (true);
    }
    ~EmbeddedEditor() { editor.reset(); }
    Window window() { return (Window) wrapper.getWindowHandle(); }

    juce::Component wrapper;
    std::unique_ptr<BareEditor> editor;
};

// A host's window, on a connection of the host's own.
struct HostSide
{
    HostSide()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }
    ~HostSide()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }
    HostSide (const HostSide&) = delete;
    HostSide& operator= (const HostSide&) = delete;

    Display* display = nullptr;
    Window window = 0;
};

std::vector<Window> childrenOf (Display* display, Window window, Window* parent = nullptr)
{
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> list;
    if (XQueryTree (display, window, &root, &parentOut, &children, &count) != 0)
        list.assign (children, children + count);
    if (children != nullptr)
        XFree (children);
    if (parent != nullptr)
        *parent = parentOut;
    return list;
}
} // namespace

// A VST 2 host takes the first child of its window for the plug-in's window and
// clears it from its own connection, a request that may wait in its buffer
// while the editor closes. That child is a window of ours, which outlives the
// editor, so the request finds it; the next opening takes its place.
TEST (X11HostWindowHolder, TheHostsChildOutlivesTheEditorSoARequestStillOnItsWayFindsAWindow)
{
    if (! juce::XWindowSystem::getInstance()->isX11Available())
        GTEST_SKIP() << "no X display";
    HostSide hostSide;
    ASSERT_NE (hostSide.display, nullptr);
    Display* host = hostSide.display;
    const Window hostWindow = hostSide.window;

    Vst2Effect vst2;
    RecordedXErrors errors;
    Window previous = 0;
    for (int opening = 1; opening <= 3; ++opening)
    {
        SCOPED_TRACE (opening);
        auto embedded = std::make_unique<EmbeddedEditor> (*vst2.effect, hostWindow);
        const auto children = childrenOf (host, hostWindow);
        ASSERT_EQ (children.size(), 1u) << "the last holder goes when the next editor opens";
        const Window child = children[0];
        Window editorsParent = 0;
        childrenOf (host, embedded->window(), &editorsParent);
        EXPECT_NE (child, embedded->window());
        EXPECT_EQ (editorsParent, child);
        EXPECT_NE (child, previous);

        // The host's paint, left in its buffer; then the editor closes.
        XClearArea (host, child, 0, 0, 0, 0, True);
        embedded.reset();
        XSync (host, False);
        EXPECT_EQ (errors.count(), 0) << errors.describe();
        errors.clear();
        previous = child;
    }
}

TEST (X11HostWindowHolder, TheHostsChildTakesTheEditorsSizeAndNoneIsMadeOutsideAHostOrFormat)
{
    if (! juce::XWindowSystem::getInstance()->isX11Available())
        GTEST_SKIP() << "no X display";
    HostSide hostSide;
    ASSERT_NE (hostSide.display, nullptr);
    Display* host = hostSide.display;
    const Window hostWindow = hostSide.window;

    {
        Vst2Effect vst2;
        EmbeddedEditor embedded (*vst2.effect, hostWindow);
        // The wrapper follows a larger editor, as JUCE's does.
        embedded.editor->setSize (320, 180);
        embedded.wrapper.setSize (320, 180);
        const auto children = childrenOf (host, hostWindow);
        ASSERT_EQ (children.size(), 1u);
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        ASSERT_NE (XGetGeometry (host, children[0], &root, &x, &y, &width, &height, &border, &depth), 0);
        EXPECT_EQ (width, 320u);
        EXPECT_EQ (height, 180u);
    }

    // Another format's editor in the same window, and a VST 2 editor on the
    // desktop on its own: nothing between.
    {
        TestEffect other;
        BareEditor editor (&other);
        juce::Component wrapper;
        wrapper.setSize (200, 100);
        wrapper.addAndMakeVisible (editor);
        wrapper.addToDesktop (0, (void*) hostWindow);
        Window parent = 0;
        childrenOf (host, (Window) wrapper.getWindowHandle(), &parent);
        EXPECT_EQ (parent, hostWindow);
    }
    {
        Vst2Effect vst2;
        BareEditor editor (vst2.effect.get());
        editor.setSize (200, 100);
        editor.addToDesktop (0);
        editor.setVisible (true);
        Window parent = 0;
        childrenOf (host, (Window) editor.getWindowHandle(), &parent);
        EXPECT_EQ (parent, DefaultRootWindow (host));
    }
}
} // namespace olv
