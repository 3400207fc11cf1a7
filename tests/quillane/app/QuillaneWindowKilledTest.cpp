// The player killed outright (kill -9, a crash) a few seconds after the user
// opened a file and drew a loop: the next start opens that file with that loop,
// and the file heads the recent ones. The player runs in a process of its own,
// this executable again, which plays the user's part and waits to be killed.
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace olv
{
namespace
{
namespace mouse = SyntheticMouse;

constexpr const char* fileVariable = "OLV_KILLED_PLAYER_FILE";
constexpr const char* readyVariable = "OLV_KILLED_PLAYER_READY";
} // namespace

// The player's part, run only by the case below (it passes the file to open and
// where to say the loop drawn): opens the file as a drop does, Shift-drags a loop
// on the waveform, says so, and plays on until killed.
TEST (DISABLED_QuillaneWindowKilledPlayer, OpensAFileDrawsALoopAndWaitsToBeKilled)
{
    const char* path = std::getenv (fileVariable);
    const char* ready = std::getenv (readyVariable);
    if (path == nullptr || ready == nullptr)
        GTEST_SKIP() << "run by QuillaneWindowKilled";
    ScriptedDialogs dialogs;
    StoredSettings::getInstance()->init (StandaloneFilterWindow::appName);
    auto window = std::make_unique<StandaloneFilterWindow> (juce::String(), juce::Colours::lightgrey);
    pumpMessagesFor (300);
    window->actionListenerCallback ("Open " + juce::String (path));
    pumpMessagesFor (100);
    auto& view = window->getContent()->getPlayer().getSoundEditor();
    const float from = 0.25f * (float) view.getWidth(), to = 0.6f * (float) view.getWidth();
    mouse::press (view, from, 10, mouse::shift);
    mouse::drag (view, to, 10, mouse::shift);
    mouse::release (view, to, 10, mouse::shift);
    double begin = 0.0, end = 0.0;
    view.getLoop (begin, end);
    juce::File (ready).replaceWithText (juce::String (begin, 9) + " " + juce::String (end, 9));
    pumpMessagesFor (60000);
}

TEST (QuillaneWindowKilled, AKillThreeSecondsAfterAFileAndALoopLosesNeither)
{
    WindowFixture f;
    const auto before = f.stereoFile ("before.wav", 4 * 44100), opened = f.stereoFile ("opened.wav", 4 * 44100);
    f.seed ({ { "CurrentFiles", before.getFullPathName() },
              { "BeginLoop", "0.5" },
              { "EndLoop", "1" },
              { "RecentFiles", before.getFullPathName() } });

    const auto ready = f.fixture ("ready.txt");
    ::setenv (fileVariable, opened.getFullPathName().toRawUTF8(), 1);
    ::setenv (readyVariable, ready.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess player;
    const bool started = player.start (
        juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                            "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_QuillaneWindowKilledPlayer.*" },
        0);
    ::unsetenv (fileVariable);
    ::unsetenv (readyVariable);
    ASSERT_TRUE (started);
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! ready.existsAsFile() && player.isRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);
    ASSERT_TRUE (ready.existsAsFile()) << "the player did not open the file";
    juce::Thread::sleep (200); // its text written whole
    const auto loop = juce::StringArray::fromTokens (ready.loadFileAsString(), " ", {});
    ASSERT_EQ (loop.size(), 2);
    const double begin = loop[0].getDoubleValue(), end = loop[1].getDoubleValue();
    EXPECT_GT (end - begin, 0.5) << "a loop drawn";

    juce::Thread::sleep (3000);
    ASSERT_TRUE (player.kill()); // SIGKILL: nothing runs after it
    player.waitForProcessToFinish (10000);

    auto& w = f.start();
    EXPECT_EQ (w.getCurrentFile(), opened);
    double storedBegin = 0.0, storedEnd = 0.0;
    w.getContent()->getPlayer().getSoundEditor().getLoop (storedBegin, storedEnd);
    EXPECT_NEAR (storedBegin, begin, 1e-6);
    EXPECT_NEAR (storedEnd, end, 1e-6);
    ASSERT_GE (w.getRecentFiles()->getNumFiles(), 2);
    EXPECT_EQ (w.getRecentFiles()->getFile (0), opened);
    EXPECT_EQ (w.getRecentFiles()->getFile (1), before);
    f.quit();
    while (f.dialogs.answerAlert())
        ;
}
} // namespace olv
