// The routing dialog edits the maps on the message thread while the audio
// thread renders through them: every block sees whole maps, each side's first
// entries a permutation of its channels. Run under ThreadSanitizer as well.
#include "tests/nuvolet/editor/RoutingDialogDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace olv
{
namespace
{
// The first n entries are 0..n-1 in some order, and the whole map a permutation.
bool routesEveryChannelOnce (const uint32_t* map, int n)
{
    bool seen[IOMaps::kSize] = {};
    for (int i = 0; i < n; ++i)
    {
        if (map[i] >= (uint32_t) n || seen[map[i]])
            return false;
        seen[map[i]] = true;
    }
    return RoutingDialogDriver::isPermutation (map);
}
} // namespace

TEST (RoutingDialogConcurrency, TheAudioThreadSeesOnlyWholeMapsWhileTheDialogEdits)
{
    ScriptedDialogs scripted;
    NuvoletRig rig (2, 6);
    auto& fx = *rig.effect;
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.3f);
    IOConfig& io = fx.getIOConfig();
    IOConfigComponent dialog;
    dialog.setIOConfig (&io);
    std::vector<bool> results;
    dialog.showDialog (nullptr, [&] (bool ok) { results.push_back (ok); });

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, bad { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer;
            while (! stop.load())
            {
                {
                    const auto maps = io.readMaps();
                    if (! routesEveryChannelOnce (maps->inputMap, 2) || ! routesEveryChannelOnce (maps->outputMap, 6))
                        bad.fetch_add (1);
                }
                fx.getGrainManager().checkVoices();
                rig.render (buffer, 64);
                blocks.fetch_add (1);
            }
        });

    juce::Random random (77);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    int edits = 0;
    // Until both sides have had their share: many edits, many blocks heard.
    while ((edits < 3000 || blocks.load() < 300) && std::chrono::steady_clock::now() < end)
    {
        const auto side = random.nextBool() ? IOConfigComponent::inputSide : IOConfigComponent::outputSide;
        const int n = dialog.getNumChannels (side);
        const int pick = random.nextInt (40);
        if (pick == 0)
            RoutingDialogDriver::click (dialog.getResetButton());
        else if (pick < 4)
        {
            if (RoutingDialogDriver::openMenu (dialog, side, scripted) != nullptr)
                scripted.answerMenu (1 + random.nextInt (side == IOConfigComponent::inputSide ? 1 : 8));
        }
        else
            RoutingDialogDriver::pressCell (dialog, side, random.nextInt (n), random.nextInt (n));
        ++edits;
    }
    const int heard = blocks.load();
    RoutingDialogDriver::click (dialog.getCancelButton());
    // Some blocks after the write-back too.
    while (blocks.load() < heard + 20 && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_GE (edits, 3000);
    EXPECT_GE (heard, 300);
    EXPECT_EQ (bad.load(), 0);
    const auto maps = io.getMaps();
    for (uint32_t i = 0; i < 32; ++i)
    {
        EXPECT_EQ (maps.inputMap[i], i);
        EXPECT_EQ (maps.outputMap[i], i);
    }
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
    EXPECT_EQ (results, std::vector<bool> { false });
}
} // namespace olv
