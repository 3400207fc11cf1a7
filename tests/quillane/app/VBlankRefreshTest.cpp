#include "quillane/app/VBlankRefresh.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace olv
{
// The player's 50 ms refresh on the blanks of displays of common rates: at the
// first blank, then every fifth at 100 Hz (Xvfb's, as JUCE ticks a display that
// tells no rate), every third at 60 Hz, never more often than the period less
// half a 100 Hz frame, and at every blank of a display slower than the period.
TEST (VBlankRefresh, RunsAtTheFirstBlankOnceThePeriodIsUp)
{
    struct Case
    {
        double blankMs;
        int everyNthBlank;
    };
    const Case cases[] = {
        { 10.0, 5 }, { 1000.0 / 60.0, 3 }, { 1000.0 / 144.0, 7 }, { 1000.0 / 30.0, 2 }, { 100.0, 1 }
    };
    juce::Component window;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blankMs);
        std::vector<int> ranAt;
        int blank = 0;
        VBlankRefresh refresh (window, 50, [&] { ranAt.push_back (blank); });
        for (; blank < 4 * c.everyNthBlank + 1; ++blank)
            refresh.blank (1000.0 + blank * c.blankMs);
        std::vector<int> expected;
        for (int k = 0; k < 5; ++k)
            expected.push_back (k * c.everyNthBlank);
        EXPECT_EQ (ranAt, expected);
        EXPECT_EQ (refresh.getNumRuns(), 5);
    }
}

// On a desktop window it runs at the window's own blanks, and not while the
// window has no peer.
TEST (VBlankRefresh, RunsWhileTheWindowIsOnTheDesktop)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";
    juce::Component window;
    window.setSize (200, 100);
    int runs = 0;
    VBlankRefresh refresh (window, 50, [&] { ++runs; });
    pumpMessagesFor (200);
    EXPECT_EQ (runs, 0) << "no peer, no blank";

    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return runs >= 3; }, 5000));
    window.removeFromDesktop();
    const int shown = runs;
    pumpMessagesFor (200);
    EXPECT_EQ (runs, shown);
}
} // namespace olv
