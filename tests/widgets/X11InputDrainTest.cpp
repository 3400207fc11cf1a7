#include "widgets/X11InputDrain.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/X11Desktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace olv
{
namespace
{
// A window on the desktop that counts its key presses and holds a drain, as the
// kit's editors do.
struct KeyWindow : juce::Component
{
    KeyWindow()
    {
        setSize (120, 80);
        addToDesktop (0);
        setVisible (true);
    }
    bool keyPressed (const juce::KeyPress&) override
    {
        ++keys;
        if (onKey)
            onKey();
        return true;
    }
    int keys = 0;
    std::function<void()> onKey;
    X11InputDrain drain { *this };
};

// A key sent to the window, then read into Xlib's queue by a round trip of JUCE's
// own (the pointer's position, as an open menu asks every 50 ms): JUCE's handler
// would wait for the next event on its connection's socket.
void keyLeftInXlibsQueue (KeyWindow& window)
{
    X11Desktop::sendKey (window, "a", true);
    juce::Desktop::getMousePosition();
}
} // namespace

TEST (X11InputDrain, AnEventARoundTripLeftInXlibsQueueReachesTheWindowAtTheNextBlank)
{
    KeyWindow window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    pumpMessagesFor (200); // the window's own events handled

    keyLeftInXlibsQueue (window);
    ASSERT_GT (X11InputDrain::eventsWaiting(), 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window.keys == 1; }));
    // Whatever came after it is taken at a later blank.
    EXPECT_TRUE (pumpMessagesUntil ([] { return X11InputDrain::eventsWaiting() == 0; }));

    // With nothing waiting, a handling does nothing.
    X11InputDrain::handleWaitingEvents();
    pumpMessagesFor (100);
    EXPECT_EQ (window.keys, 1);
}

TEST (X11InputDrain, AnEventThatDeletesTheWindowItWaitedForEndsNothingElse)
{
    auto window = std::make_unique<KeyWindow>();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));
    pumpMessagesFor (200);
    window->onKey = [&] { window.reset(); };

    keyLeftInXlibsQueue (*window);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
    pumpMessagesFor (100);
}
} // namespace olv
