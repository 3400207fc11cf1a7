// The player's window under a window manager, which frames it: restarts leave
// it where it was, however soon after starting the player quits. Run by
// with-window-manager.sh; skipped on a display without one.
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/X11Desktop.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
bool framed (juce::Component& w)
{
    auto* peer = w.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};
    return w.isShowing() && frame && frame->getTop() > 0;
}
} // namespace

TEST (QuillaneWindowUnderAWindowManager, TenRestartsLeaveTheWindowWhereItWas)
{
    if (! X11Desktop::hasWindowManager())
        GTEST_SKIP() << "needs a window manager (with-window-manager.sh)";
    WindowFixture f;
    // Variable speed: the strip grows at the first refresh, while the manager frames the window.
    f.seed ({ { "windowX", "100" },
              { "windowY", "80" },
              { "CurrentFiles", f.stereoFile().getFullPathName() },
              { "playMode", "2" } });

    // How long each start runs before it quits: from before the manager has
    // framed the window to well after.
    const int runMs[] = { 0, 5, 10, 20, 40, 60, 100, 150, 250, 500 };
    for (int start = 0; start <= 10; ++start)
    {
        SCOPED_TRACE ("start " + juce::String (start));
        auto& w = f.start();
        if (start == 0 || start == 10)
        {
            // The first and the last start: once framed, the frame's corner
            // comes to where the settings say (on a slow machine the manager
            // takes its time).
            ASSERT_TRUE (pumpMessagesUntil ([&] { return framed (w); }, 10000));
            const auto frame = *w.getPeer()->getFrameSizeIfPresent();
            const juce::Point<int> window (100 + frame.getLeft(), 80 + frame.getTop());
            EXPECT_TRUE (pumpMessagesUntil ([&] { return X11Desktop::serverPosition (w) == window; }, 10000))
                << X11Desktop::serverPosition (w).toString() << " for " << window.toString();
        }
        else
            pumpMessagesFor (runMs[start - 1]);
        const auto written = f.quit();
        while (f.dialogs.answerAlert()) // the warning of a machine without an audio device
            ;
        EXPECT_EQ (written->getIntValue ("windowX"), 100);
        EXPECT_EQ (written->getIntValue ("windowY"), 80);
    }
}
} // namespace olv
