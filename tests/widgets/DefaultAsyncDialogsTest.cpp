/*
 * Runs one table of requests through the default dialog implementation and through a scripted one,
 * and counts the answers that come back. A test opens a request in a Scope, pumps the message loop
 * so that windows can come and go, then compares the modal count, the desktop and the answer
 * counter. The implementation is chosen by a static call and so is shared between tests, which is
 * why the tests of the default hold a guard that resets it at both ends.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "widgets/AsyncDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace olv
{
// The default implementation under Xvfb: real menus, alert windows and choosers.
namespace
{
int numModal()
{
    // Counts for the whole process, not for one scope, so a window left by an earlier request
    // would spoil a later count.
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

// Returns the first desktop component that is a Kind, or null. With two of a kind open it could
// return the wrong one, so callers look while one is open.
template <typename Kind>
Kind* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = dynamic_cast<Kind*> (desktop.getComponent (i)))
            return c;
    return nullptr;
}

// Waits until JUCE has finished closing and deleting what was dismissed: no
// modal component, and no window (menu, alert, chooser) left on the desktop
// but the one kept.
bool allClosed (const juce::Component* kept = nullptr)
{
    return pumpMessagesUntil (
        [kept]
        {
            auto& desktop = juce::Desktop::getInstance();
            // Worked out at each poll: a kept window adds one to the expected count only while it
            // is on the desktop.
            const int keptOnDesktop = kept != nullptr && kept->isOnDesktop() ? 1 : 0;
            return numModal() == 0 && desktop.getNumComponents() == keptOnDesktop;
        },
        5000);
}

// A window of the test's own with the keyboard focus. JUCE closes a menu 10 ms
// after it opens while no window of the process has the focus, so without one
// a menu may be gone before a slow test (ThreadSanitizer) looks for it.
struct FocusedWindow : juce::Component
{
    FocusedWindow()
    {
        setWantsKeyboardFocus (true);
        setBounds (0, 0, 40, 40);
        // The native window has to exist before toFront (true) can raise it and ask for the focus.
        addToDesktop (0);
        setVisible (true);
        toFront (true);
    }
};

// One kind of dialog: what names it in failure messages, and open makes the request with a
// callback that adds one to answers. The callback holds answers by reference, so the counter must
// outlive the scope.
struct Request
{
    const char* what;
    std::function<void (AsyncDialogs::Scope&, int& answers)> open;
};

// Shared by three tests, so a kind added here is checked for dismissal, replacement and late
// answers alike.
const Request requests[] = {
    { "menu",
      [] (AsyncDialogs::Scope& s, int& answers)
      {
          AsyncDialogs::MenuRequest menu;
          menu.menu.addItem (1, "Copy");
          menu.menu.addItem (2, "Paste");
          s.showMenu (std::move (menu), [&answers] (int) { ++answers; });
      } },
    { "question",
      [] (AsyncDialogs::Scope& s, int& answers)
      { s.askOkCancel ("Reset All", "Sure?", [&answers] (bool) { ++answers; }); } },
    { "alert",
      [] (AsyncDialogs::Scope& s, int& answers) { s.showAlert ("Load", "Failed", [&answers] { ++answers; }); } },
    { "open chooser",
      [] (AsyncDialogs::Scope& s, int& answers) {
          s.chooseFileToOpen ({ "Load Program", {}, "*.olvp" }, [&answers] (const juce::File&) { ++answers; });
      } },
    { "save chooser",
      [] (AsyncDialogs::Scope& s, int& answers) {
          s.chooseFileToSave ({ "Save Program", {}, "*.olvp" }, [&answers] (const juce::File&) { ++answers; });
      } },
};

// A null implementation selects the default. Declared first in a test, the guard is destroyed
// last, after the scopes that made requests.
struct UseDefault
{
    UseDefault() { AsyncDialogs::setImplementation (nullptr); }
    ~UseDefault() { AsyncDialogs::setImplementation (nullptr); }
};
} // namespace

TEST (DefaultAsyncDialogs, EachRequestShowsAndTheScopesDeathDismissesItWithoutAnAnswer)
{
    const UseDefault dialogs;
    ASSERT_TRUE (allClosed());
    for (const auto& r : requests)
    {
        SCOPED_TRACE (r.what);
        int answers = 0;
        {
            // This scope ends while its request is still open, so the checks after the block see
            // what its destructor did.
            AsyncDialogs::Scope scope;
            r.open (scope, answers);
            pumpMessagesFor (20);
            EXPECT_EQ (numModal(), 1);
            EXPECT_EQ (scope.numOpen(), 1);
        }
        // Waiting pumps messages, so an answer posted during the dismissal would arrive before
        // answers is read.
        EXPECT_TRUE (allClosed());
        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()); // no menu is left open
        EXPECT_EQ (answers, 0);
    }
}

TEST (DefaultAsyncDialogs, AnswersFromTheWindowsReachTheRequesterOnce)
{
    const UseDefault dialogs;
    AsyncDialogs::Scope scope;

    std::vector<bool> questions;
    scope.askOkCancel ("Reset All", "Sure?", [&] (bool ok) { questions.push_back (ok); });
    // Nothing is pumped before this search, so askOkCancel has to put its window up before it
    // returns.
    auto* window = findOnDesktop<juce::AlertWindow>();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Reset All");
    // The callback runs from the message loop, not inside this call, so questions is read only
    // after the wait.
    window->exitModalState (1); // OK
    EXPECT_TRUE (allClosed());
    EXPECT_EQ (questions, std::vector<bool> { true });

    // lastMenu starts at -1 so that the 0 expected below can only have come from the callback.
    int menus = 0, lastMenu = -1;
    AsyncDialogs::MenuRequest menu;
    menu.menu.addItem (1, "Copy");
    scope.showMenu (std::move (menu),
                    [&] (int result)
                    {
                        ++menus;
                        lastMenu = result;
                    });
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // closed from outside: no choice
    EXPECT_TRUE (allClosed());
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (lastMenu, 0);

    std::vector<juce::File> files;
    scope.chooseFileToOpen ({ "Load Program", {}, "*.olvp" }, [&] (const juce::File& f) { files.push_back (f); });
    auto* chooser = findOnDesktop<juce::FileChooserDialogBox>();
    ASSERT_NE (chooser, nullptr);
    chooser->exitModalState (0); // cancelled
    EXPECT_TRUE (allClosed());
    // A cancelled chooser still answers once, with an empty File, so the requester learns that its
    // request is over.
    ASSERT_EQ (files.size(), 1u);
    EXPECT_EQ (files[0], juce::File());
    // Answered requests leave the scope by themselves, although it is still alive.
    EXPECT_EQ (scope.numOpen(), 0);
}

TEST (DefaultAsyncDialogs, ReplacingTheImplementationClosesWhatItShowsAndRunsNoAnswer)
{
    const UseDefault dialogs;
    for (const auto& r : requests)
    {
        SCOPED_TRACE (r.what);
        // Renewed for each kind, since the pass before put a ScriptedDialogs in the default's
        // place.
        AsyncDialogs::setImplementation (nullptr);
        int answers = 0;
        AsyncDialogs::Scope scope;
        r.open (scope, answers);
        EXPECT_EQ (numModal(), 1);
        {
            ScriptedDialogs scripted; // the default goes
            EXPECT_TRUE (allClosed());
            EXPECT_EQ (answers, 0);
            // The scope has outlived the implementation that took its request. Dismissing now must
            // neither run the answer nor reach the new implementation.
            scope.dismissAll(); // not the scripted one's request
            EXPECT_EQ (scripted.requests().size(), 0u);
        }
        EXPECT_EQ (answers, 0);
    }
}

TEST (DefaultAsyncDialogs, AMenuAskedForWhileAButtonIsDownShowsOnlyOnceEveryButtonIsUp)
{
    const UseDefault dialogs;
    ASSERT_TRUE (allClosed());
    // Written into JUCE's static currentModifiers below, this stands for a held button without a
    // real mouse event.
    const juce::ModifierKeys pressed (juce::ModifierKeys::rightButtonModifier);
    auto ask = [] (AsyncDialogs::Scope& scope, int& answers)
    {
        AsyncDialogs::MenuRequest menu;
        menu.menu.addItem (1, "Copy");
        scope.showMenu (std::move (menu), [&answers] (int) { ++answers; });
    };

    const FocusedWindow focused;
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    int answers = 0;
    AsyncDialogs::Scope scope;
    juce::ModifierKeys::currentModifiers = pressed;
    ask (scope, answers);
    pumpMessagesFor (60);
    EXPECT_EQ (numModal(), 0); // its opening press could choose in it
    // The waiting menu already counts as open, which is what lets dismissAll reach it in the
    // second half.
    EXPECT_EQ (scope.numOpen(), 1);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (pumpMessagesUntil ([] { return numModal() == 1; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (allClosed (&focused));
    EXPECT_EQ (answers, 1);

    // Dismissed while it waits: it never shows and never answers.
    juce::ModifierKeys::currentModifiers = pressed;
    ask (scope, answers);
    scope.dismissAll();
    juce::ModifierKeys::currentModifiers = {};
    // The button is up again, so a request that had survived dismissAll would get its chance to
    // show here.
    pumpMessagesFor (60);
    EXPECT_EQ (numModal(), 0);
    EXPECT_TRUE (allClosed (&focused));
    EXPECT_EQ (answers, 1);
}

TEST (ScriptedDialogs, AnAnswerAfterTheScopeDiedRunsNothingForEveryKind)
{
    ScriptedDialogs scripted;
    int answers = 0;
    for (const auto& r : requests)
    {
        // Each scope dies at the end of its pass with its request unanswered, while the scripted
        // record of it stays.
        AsyncDialogs::Scope scope;
        r.open (scope, answers);
    }
    // The loop below indexes both lists with the same i, so a different length must end the test
    // here.
    ASSERT_EQ (scripted.requests().size(), std::size (requests));
    for (int i = 0; i < (int) std::size (requests); ++i)
    {
        EXPECT_TRUE (scripted.request (i).dismissed) << requests[i].what;
        // One call carries an item number, a yes and a file, so each kind that takes a value has a
        // positive answer to pass on.
        scripted.answerLate (i, 1, true, juce::File ("/tmp/x.olvp"));
    }
    EXPECT_EQ (answers, 0);
}
} // namespace olv
