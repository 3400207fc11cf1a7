// The player's window under a window manager, which frames it: restarts leave
// it where it was, however soon after starting the player quits, and however
// late the manager frames it on a busy core. Run by with-window-manager.sh;
// skipped on a display without one.
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/X11Desktop.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <memory>
#include <vector>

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

// While it lives, the calling thread (and every thread it starts meanwhile, the
// player's) runs on one core, beside two spinning threads.
class BusyCore
{
public:
    BusyCore()
        : core (sched_getcpu())
    {
        CPU_ZERO (&before);
        pthread_getaffinity_np (pthread_self(), sizeof (before), &before);
        BusyMachine::pinToCore (pthread_self(), core);
        spinners = std::make_unique<BusyMachine> (2, core);
    }
    ~BusyCore()
    {
        spinners.reset();
        pthread_setaffinity_np (pthread_self(), sizeof (before), &before);
    }

private:
    const int core;
    cpu_set_t before;
    std::unique_ptr<BusyMachine> spinners;
};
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

// The player on one core beside two busy loops: the manager frames its window
// late, sometimes after the window asked for its place again, and then leaves
// it a frame's border and title bar off that place. Starts that quit before the
// frame comes, as it comes and well after it: each leaves the stored corner where
// it was, and once settled the window stands there.
TEST (QuillaneWindowUnderAWindowManager, RestartsOnABusyCoreLeaveTheWindowWhereItWas)
{
    if (! X11Desktop::hasWindowManager())
        GTEST_SKIP() << "needs a window manager (with-window-manager.sh)";
    const BusyCore busy;
    WindowFixture f;
    // Variable speed, as above: the strip grows while the manager frames the window.
    f.seed ({ { "windowX", "100" },
              { "windowY", "80" },
              { "CurrentFiles", f.stereoFile ("tone.wav", 8 * 44100).getFullPathName() },
              { "playMode", "2" } });

    // How long each start runs: a fixed time from its start (before the frame
    // comes), or a time after the frame came, -1 waiting until the window stands
    // where the settings say.
    struct Run
    {
        int fromStartMs, afterFrameMs;
    };
    std::vector<Run> runs;
    for (int round = 0; round < 6; ++round)
        for (const Run r :
             { Run { 0, 0 }, Run { 10, 0 }, Run { -1, 0 }, Run { -1, 20 }, Run { -1, 100 }, Run { -1, -1 } })
            runs.push_back (r);
    for (size_t start = 0; start < runs.size(); ++start)
    {
        const auto run = runs[start];
        SCOPED_TRACE ("start " + juce::String ((int) start) + " after " + juce::String (run.fromStartMs) + " ms, " +
                      juce::String (run.afterFrameMs) + " ms after the frame");
        auto& w = f.start();
        if (run.fromStartMs >= 0)
            pumpMessagesFor (run.fromStartMs);
        else
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return framed (w); }, 20000));
            if (run.afterFrameMs >= 0)
                pumpMessagesFor (run.afterFrameMs);
            else
            {
                const auto frame = *w.getPeer()->getFrameSizeIfPresent();
                const juce::Point<int> window (100 + frame.getLeft(), 80 + frame.getTop());
                EXPECT_TRUE (pumpMessagesUntil ([&] { return X11Desktop::serverPosition (w) == window; }, 10000))
                    << X11Desktop::serverPosition (w).toString() << " for " << window.toString();
                // A manager that moves it later still gets it put back, not stored.
                pumpMessagesFor (1000);
                EXPECT_EQ (X11Desktop::serverPosition (w), window);
            }
        }
        const auto written = f.quit();
        while (f.dialogs.answerAlert()) // the warning of a machine without an audio device
            ;
        EXPECT_EQ (written->getIntValue ("windowX"), 100);
        EXPECT_EQ (written->getIntValue ("windowY"), 80);
        if (written->getIntValue ("windowX") != 100 || written->getIntValue ("windowY") != 80)
            break; // the next starts would begin elsewhere
    }
}
} // namespace olv
