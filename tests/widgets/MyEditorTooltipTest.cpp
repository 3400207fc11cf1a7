// An editor's tooltip as a user meets it in a host: the editor inside the host's
// window, the X pointer resting on a control until its tip shows, then the
// host closing the editor.

// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/MessageLoop.h"
#include "tests/support/RealMenus.h"
#include "tests/support/RealPointer.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestEffect.h"
#include "widgets/EditorTooltips.h"
#include "widgets/MyEditor.h"

#include <functional>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace olv
{
namespace
{
// An editor with one control that has a tip, as the preset strip has.
class TippedEditor : public MyEditor
{
public:
    explicit TippedEditor (MyEffect* e)
        : MyEditor (e)
    {
        control.setTooltip ("16 presets for storage and interpolation");
        addAndMakeVisible (control);
        control.setBounds (20, 20, 160, 40);
        setSize (300, 200);
    }
    void updateParametersFromFilter() override {}

    juce::TextButton control { "presets" };
};

// A host's window on a connection of the host's own, and the editor inside it
// the way a plug-in wrapper puts it there. The host closes the editor by
// hiding its window (the editor lives on, unaware) or by deleting the editor.
struct HostedEditor
{
    explicit HostedEditor (int x)
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, 40, 300, 200, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
        editor = std::make_unique<TippedEditor> (&effect);
        editor->addToDesktop (0, (void*) window);
        editor->setVisible (true);
    }
    ~HostedEditor()
    {
        editor.reset();
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }
    HostedEditor (const HostedEditor&) = delete;
    HostedEditor& operator= (const HostedEditor&) = delete;

    void hideWindow()
    {
        XUnmapWindow (display, window);
        XSync (display, False);
    }
    void showWindow()
    {
        XMapWindow (display, window);
        XSync (display, False);
    }

    Display* display = nullptr;
    Window window = 0;
    TestEffect effect;
    std::unique_ptr<TippedEditor> editor;
};

bool viewable (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void findTips (juce::Component& c, std::vector<juce::TooltipWindow*>& tips)
{
    if (auto* tip = dynamic_cast<juce::TooltipWindow*> (&c))
        tips.push_back (tip);
    for (auto* child : c.getChildren())
        findTips (*child, tips);
}

// The tips the X server shows: a tip window showing, in an X window the server
// shows (which it does not once the host's window is hidden).
int tipsOnScreen (Display* display)
{
    std::vector<juce::TooltipWindow*> tips;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        findTips (*desktop.getComponent (i), tips);
    int shown = 0;
    for (auto* tip : tips)
        if (tip->isShowing() && tip->getPeer() != nullptr &&
            viewable (display, (Window) tip->getPeer()->getNativeHandle()))
            ++shown;
    return shown;
}

constexpr int kTipDelayMs = 5000;

class MyEditorTooltip : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! RealMenus::usable())
            GTEST_SKIP() << "needs an X display of its own: run through CTest";
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // The user rests the pointer on the control of an editor whose window has
    // the focus (JUCE shows tips only while its process has it). A top-level
    // editor gets the focus itself, as a click into it gives it. An editor in a
    // host's window (host != 0) gets it the way a window manager gives it to the
    // host's window with the pointer inside: JUCE hears only a focus-in for the
    // pointer's window, and keeps its process in the foreground through the
    // focus-out that follows.
    bool pointAtTheControl (TippedEditor& editor, Window host = 0)
    {
        if (! RealPointer::waitUntilViewable (editor))
            return false;
        const auto editorWindow = (Window) editor.getWindowHandle();
        if (host == 0)
        {
            XSetInputFocus (display, editorWindow, RevertToParent, CurrentTime);
            XSync (display, False);
            if (! pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }))
                return false;
        }
        // Placed by the server's own coordinates: JUCE keeps one screen position
        // for all the windows it has inside other programs' windows.
        auto& control = editor.control;
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates (display, editorWindow, DefaultRootWindow (display), control.getX() + 80,
                               control.getY() + 20, &x, &y, &child);
        // From outside, so that the pointer moves even when it rests there
        // already, and across the control to its place, as a hand brings it.
        XTestFakeMotionEvent (display, DefaultScreen (display), x + 300, y + 300, CurrentTime);
        XTestFakeMotionEvent (display, DefaultScreen (display), x + 10, y + 5, CurrentTime);
        XTestFakeMotionEvent (display, DefaultScreen (display), x, y, CurrentTime);
        XSync (display, False);
        if (! pumpMessagesUntil (
                [&control]
                { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &control; }))
            return false;
        if (host != 0)
        {
            XSetInputFocus (display, host, RevertToParent, CurrentTime);
            XSync (display, False);
            if (! pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }))
                return false;
        }
        return true;
    }

    bool hoverUntilTheTipShows (TippedEditor& editor, Window host = 0)
    {
        return pointAtTheControl (editor, host) &&
            pumpMessagesUntil ([this] { return tipsOnScreen (display) > 0; }, 3 * kTipDelayMs);
    }

    Display* display = nullptr;
};
} // namespace

// However the host closes the editor, with the tip showing or still due, no tip
// stays or comes later.
TEST_F (MyEditorTooltip, NoTipShowsOnceTheHostHasClosedTheEditor)
{
    struct Case
    {
        const char* name;
        bool tipShownFirst;
        std::function<void (std::unique_ptr<HostedEditor>&)> close;
    };
    const Case cases[] = {
        { "host hides its window", true, [] (auto& hosted) { hosted->hideWindow(); } },
        { "host hides its window before the tip is due", false, [] (auto& hosted) { hosted->hideWindow(); } },
        { "host deletes the editor", true, [] (auto& hosted) { hosted->editor.reset(); } },
        { "host deletes the editor before the tip is due", false, [] (auto& hosted) { hosted->editor.reset(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto hosted = std::make_unique<HostedEditor> (40);
        ASSERT_NE (hosted->display, nullptr);
        if (c.tipShownFirst)
        {
            ASSERT_TRUE (hoverUntilTheTipShows (*hosted->editor))
                << "the tip shows after the pointer rests on the control";
        }
        else
        {
            ASSERT_TRUE (pointAtTheControl (*hosted->editor));
            pumpMessagesFor (kTipDelayMs / 5);
        }
        c.close (hosted);
        EXPECT_EQ (tipsOnScreen (display), 0) << "when the editor closes";
        pumpMessagesFor (kTipDelayMs + 1000);
        EXPECT_EQ (tipsOnScreen (display), 0) << "after the tip's delay";
        hosted.reset();
    }
}

// A VST 2 host may close the editor by hiding its window and reopen it by
// showing the window again, the editor the same: the tip that showed is gone
// with the hidden window and does not come back with the shown one while the
// pointer rests elsewhere (on another window of the host's); it shows again
// once the pointer rests on the control.
TEST_F (MyEditorTooltip, AnEditorShownAgainShowsATipOnlyWhileThePointerRestsOnItsControl)
{
    auto hosted = std::make_unique<HostedEditor> (40);
    ASSERT_NE (hosted->display, nullptr);
    // The host's mixer, beside the editor's window.
    const Window mixer =
        XCreateSimpleWindow (hosted->display, DefaultRootWindow (hosted->display), 600, 40, 300, 200, 0, 0, 0);
    XMapWindow (hosted->display, mixer);
    XSync (hosted->display, False);

    ASSERT_TRUE (hoverUntilTheTipShows (*hosted->editor, hosted->window));
    // The user closes the editor from the host: the host (or its window
    // manager, for a click on the frame) grabs the pointer for the click, and
    // the editor gets only the grab's leave, which tells it nothing of where
    // the pointer goes. The pointer moves to the mixer, the window hides.
    ASSERT_EQ (XGrabPointer (hosted->display, mixer, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                             GrabModeAsync, 0, 0, CurrentTime),
               GrabSuccess);
    XSync (hosted->display, False);
    hosted->hideWindow();
    XTestFakeMotionEvent (display, DefaultScreen (display), 750, 140, CurrentTime);
    XSync (display, False);
    XUngrabPointer (hosted->display, CurrentTime);
    XSync (hosted->display, False);
    pumpMessagesFor (500);
    EXPECT_EQ (tipsOnScreen (display), 0) << "while the window is hidden";
    hosted->showWindow();
    ASSERT_TRUE (RealPointer::waitUntilViewable (*hosted->editor));
    for (int ms = 0; ms < kTipDelayMs + 2000; ms += 250)
    {
        pumpMessagesFor (250);
        ASSERT_EQ (tipsOnScreen (display), 0) << ms << " ms after the window shows again, the pointer on the mixer";
    }

    EXPECT_TRUE (hoverUntilTheTipShows (*hosted->editor, hosted->window)) << "the pointer rests on the control again";
    writeSnapshot (*hosted->editor, "widgets", "editor-shown-again-with-its-tip");

    hosted.reset(); // the mixer goes with the host's connection
}

// A tip belongs to its editor: with two editors open, one tip shows for a
// control of the one, and none stays when that one is deleted.
TEST_F (MyEditorTooltip, AnotherOpenEditorShowsNoneOfTheTipsOfTheOne)
{
    TestEffect firstEffect, secondEffect;
    std::unique_ptr<TippedEditor> first = std::make_unique<TippedEditor> (&firstEffect);
    TippedEditor second (&secondEffect);
    first->setTopLeftPosition (40, 40);
    second.setTopLeftPosition (400, 40);
    for (auto* editor : { first.get(), &second })
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    ASSERT_TRUE (RealPointer::waitUntilViewable (second));
    ASSERT_TRUE (hoverUntilTheTipShows (*first));
    pumpMessagesFor (500);
    EXPECT_EQ (tipsOnScreen (display), 1) << "one tip, the editor's own";
    writeSnapshot (*first, "widgets", "editor-with-its-tip");

    first.reset();
    pumpMessagesFor (500);
    EXPECT_EQ (tipsOnScreen (display), 0);
}

// JUCE's tip window asks the X server where the pointer is ten times a second
// for as long as it exists, so it exists only while the pointer is in use: left
// on the control, the pointer gets its tip, which then goes with the window a
// few seconds later; moved again, it gets the tip again.
TEST_F (MyEditorTooltip, ThePointerLeftAtRestLeavesNoTipWindowPolling)
{
    TestEffect effect;
    TippedEditor editor (&effect);
    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto tipWindows = [&editor]
    {
        std::vector<juce::TooltipWindow*> tips;
        findTips (editor, tips);
        return tips.size();
    };
    ASSERT_TRUE (hoverUntilTheTipShows (editor));
    EXPECT_EQ (tipWindows(), 1u);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tipWindows() == 0; }, kTipDelayMs + EditorTooltips::kKeptMs + 2000))
        << "the pointer has rested since";
    EXPECT_EQ (tipsOnScreen (display), 0);
    pumpMessagesFor (kTipDelayMs + 1000);
    EXPECT_EQ (tipWindows(), 0u) << "nothing moved";
    EXPECT_TRUE (hoverUntilTheTipShows (editor)) << "the pointer moved again";
}
} // namespace olv
