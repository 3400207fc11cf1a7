// Hosts without a run loop of their own (Ardour's plug-in scanner, its headless
// session) build the processor on their thread while the plug-in's JUCE message
// thread already runs the timer the framework started.
#include "nuvolet/engine/Nuvolet.h"
#include "tests/nuvolet/EmptyLayoutFolders.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

namespace olv
{
// The default bank is a regular file under a write lease, so the processor's
// first member waits in the bank's open until the test lets the lease go
// (a pipe, which did the same, is no longer opened at all); meanwhile this
// thread dispatches several timer ticks.
TEST (NuvoletOffMessageThread, ATickWhileTheProcessorIsBuiltDoesNotReachIt)
{
    const ScratchFolder folder ("olv-leased-bank");
    const juce::File user = folder.file ("user");
    ASSERT_TRUE (user.createDirectory());
    const juce::File bank = user.getChildFile ("defaultUserLayout.ala");
    // An empty bank: refused, the built-in layouts are used.
    ASSERT_TRUE (bank.replaceWithText (""));
    SpeakersManager::setDataFolders (user, folder.file ("common"));

    // The lease's holder hears of the open through SIGIO, which would end the process.
    const auto previousHandler = std::signal (SIGIO, SIG_IGN);
    const int holder = open (bank.getFullPathName().toRawUTF8(), O_WRONLY);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (fcntl (holder, F_SETLEASE, F_WRLCK), 0);

    std::atomic<bool> built { false };
    std::thread host (
        [&]
        {
            auto effect = std::make_unique<Nuvolet> (2, 2);
            built = true;
            effect.reset();
        });

    const auto until = juce::Time::getMillisecondCounter() + 400;
    while (juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_FALSE (built.load()) << "the bank read did not wait for the lease";

    EXPECT_EQ (fcntl (holder, F_SETLEASE, F_UNLCK), 0);
    close (holder);
    while (! built.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    host.join();
    std::signal (SIGIO, previousHandler);
    UseEmptyLayoutFolders();
}
} // namespace olv
