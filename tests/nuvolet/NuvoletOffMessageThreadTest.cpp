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
#include <memory>
#include <thread>

namespace olv
{
// The default bank is a pipe, so the processor's first member stops reading it
// until the test writes; meanwhile this thread dispatches several timer ticks.
TEST (NuvoletOffMessageThread, ATickWhileTheProcessorIsBuiltDoesNotReachIt)
{
    const ScratchFolder folder ("olv-pipe-bank");
    const juce::File user = folder.file ("user");
    ASSERT_TRUE (user.createDirectory());
    const juce::File bank = user.getChildFile ("defaultUserLayout.ala");
    ASSERT_EQ (mkfifo (bank.getFullPathName().toRawUTF8(), 0600), 0);
    SpeakersManager::setDataFolders (user, folder.file ("common"));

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
    EXPECT_FALSE (built.load()) << "the bank read did not wait for the pipe";

    // An empty bank: refused, the built-in layouts are used.
    const int writer = open (bank.getFullPathName().toRawUTF8(), O_WRONLY);
    ASSERT_GE (writer, 0);
    close (writer);
    while (! built.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    host.join();
    UseEmptyLayoutFolders();
}
} // namespace olv
