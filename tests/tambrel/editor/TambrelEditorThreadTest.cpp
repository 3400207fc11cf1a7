#include "tests/support/PanelEditorThreadContract.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace olv
{
using P = Tambrel::Param;

// Starts the audio thread beside the agitator thread, so make test-tsan runs it.
class TambrelEditorThreadTest : public TambrelEditorTest
{
};

// Tambrel's side of the thread checks its editor shares with Quillane's.
class TambrelEditorThreadContract : public TambrelEditorThreadTest
{
protected:
    static constexpr int kWidth = 550;
    void checkLayoutAt (int, int) {}
};

INSTANTIATE_TYPED_TEST_SUITE_P (TambrelEditorThread, PanelEditorThreadContract, TambrelEditorThreadContract);

TEST_F (TambrelEditorThreadTest, OpenEditorRefreshesAndTicksWhileAudioAndGlidesRun)
{
    openEditor();
    // Taps re-drawn at random in every block, and a glide towards the continuous random preset.
    effect->setParameterNotifyingHost (P::pRandom, 1.0f);
    effect->setParameterNotifyingHost (P::pVariationRate, 1.0f);
    effect->setParameterNotifyingHost (P::pInterSpeed, 0.6f);
    auto& strip = panel().getPresets();
    strip.lastAction = MyJucePresets::recall;
    strip.lastCell = 15;
    strip.sendChangeMessage();
    strip.dispatchPendingMessages();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            while (! stop.load() && blocks.load() < 2000)
            {
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (0, i, (float) std::sin (0.01 * i));
                effect->processBlock (buffer, midi);
                ++blocks;
            }
        });

    // The editor's side: ticks, change messages, refreshes and the tap view.
    for (int tickCount = 0; tickCount < 40; ++tickCount)
    {
        TambrelTest::fakeMilliseconds.store (TambrelTest::fakeMilliseconds.load() + 50.0);
        effect->timerCallback();
        refresh();
        panel().updateParametersFromFilter();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (panel().getDelayView().getCount(), 0);
}
} // namespace olv
