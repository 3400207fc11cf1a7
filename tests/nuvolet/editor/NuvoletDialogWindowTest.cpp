// The window of Nuvolet's dialogs: how its modal state ends, and that deleting it
// answers nobody.
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// The window is declared after the content and so is destroyed before it, which keeps the content
// alive for as long as the window refers to it.
struct Shown
{
    juce::Component content;
    std::unique_ptr<NuvoletDialogWindow> window;
    std::vector<int> results;

    Shown()
    {
        content.setSize (200, 120);
        window = std::make_unique<NuvoletDialogWindow> ("Layout Editor", content);
        window->setVisible (true);
        // Results are gathered in a list and not in one variable, so that a second call would
        // show. The callback keeps this pointer, so the struct has to stay where it was built.
        window->enterModal ([this] (int result) { results.push_back (result); });
    }
};
} // namespace

TEST (NuvoletDialogWindow, EndsWithTheValueItsContentGivesAndEscapeGivesZero)
{
    struct Case
    {
        const char* what;
        std::function<void (NuvoletDialogWindow&)> end;
        int expected;
    };
    const std::vector<Case> cases = {
        { "OK", [] (NuvoletDialogWindow& w) { w.exitModalState (1); }, 1 },
        { "Cancel", [] (NuvoletDialogWindow& w) { w.exitModalState (0); }, 0 },
        { "Escape",
          [] (NuvoletDialogWindow& w)
          { static_cast<juce::Component&> (w).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
          0 },
        { "close button", [] (NuvoletDialogWindow& w) { w.closeButtonPressed(); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Shown shown;
        EXPECT_TRUE (shown.window->isCurrentlyModal());
        c.end (*shown.window);
        // The result comes through the message loop, not from within the call that ends the modal
        // state.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! shown.results.empty(); }));
        // A little more time, in which a second answer would arrive and make the list too long.
        pumpMessagesFor (20);
        EXPECT_EQ (shown.results, std::vector<int> { c.expected });
    }
}

TEST (NuvoletDialogWindow, TakesItsLooksAndFollowsItsContent)
{
    Shown shown;
    auto& w = *shown.window;
    EXPECT_EQ (w.getBackgroundColour(), juce::Colour (0xFFD3D3D3));
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (w.isAlwaysOnTop()); // a test is no application: as inside a host
    EXPECT_EQ (w.getContentComponent(), &shown.content);
    shown.content.setSize (300, 150);
    EXPECT_EQ (w.getContentComponent()->getWidth(), 300);
    // The modal state is ended and its answer awaited here, before the struct that the callback
    // writes to goes away.
    w.exitModalState (0);
    pumpMessagesUntil ([&] { return ! shown.results.empty(); });
}

TEST (NuvoletDialogWindow, DeletedWhileModalItCallsNothingAndLeavesTheContent)
{
    Shown shown;
    // Deleted with no result given. The pumping that follows gives a queued answer the time to
    // arrive, if there were one.
    shown.window.reset();
    pumpMessagesFor (50);
    EXPECT_TRUE (shown.results.empty());
    // The content belongs to the struct, so the window has to let go of it without deleting it.
    EXPECT_EQ (shown.content.getParentComponent(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace olv
