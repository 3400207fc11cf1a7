#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/PanelEditorThreadContract.h"

#include <atomic>
#include <thread>

namespace olv
{
using P = QuillaneStereo::Param;

// The worker and agitator threads beside the editor's, so make test-tsan runs it.
class QuillaneEditorThreadTest : public QuillaneEditorTest
{
protected:
    QuillaneEditorThreadTest()
        : QuillaneEditorTest (false)
    {
    }
};

// Quillane's side of the thread checks its editor shares with Tambrel's.
class QuillaneEditorThreadContract : public QuillaneEditorThreadTest
{
protected:
    static constexpr int kWidth = 560;
    void checkLayoutAt (int width, int height)
    {
        EXPECT_EQ (panel().getDisplay().getBounds(), juce::Rectangle<int> (6, 28, width - 189, height - 205));
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P (QuillaneEditorThread, PanelEditorThreadContract, QuillaneEditorThreadContract);

TEST_F (QuillaneEditorThreadTest, OpenEditorTicksWhileTheWorkerProcessesAndTheAgitatorGlides)
{
    replaceEffect (std::unique_ptr<QuillaneStereo> (QuillaneStereo::create()), 2, false);
    effect->setParameterNotifyingHost (P::pBands, 0.0f);
    effect->setParameterNotifyingHost (P::pQuillane, 1.0f);
    effect->setParameterNotifyingHost (P::pAgitation, 1.0f);
    effect->setParameterNotifyingHost (P::pAgitAmpl1, 0.8f);
    effect->setParameterNotifyingHost (P::pInterSpeed, 0.6f);
    openEditor();
    // A glide towards preset 15 on the agitator thread.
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
            juce::AudioBuffer<float> buffer (2, kBlock);
            juce::MidiBuffer midi;
            long t = 0;
            while (! stop.load() && blocks.load() < 4000)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kBlock; ++i)
                        buffer.setSample (c, i, QuillaneTest::testSignal (c, t + i));
                t += kBlock;
                effect->processBlock (buffer, midi);
                ++blocks;
            }
        });

    // The editor's side: ticks, change messages, refreshes and the display's pull.
    for (int ticks = 0; ticks < 40; ++ticks)
    {
        tick();
        panel().updateParametersFromFilter();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}

TEST_F (QuillaneEditorThreadTest, TheGlideSwitchSetFromTheAgitatorThreadFreezesTheLookAtTheNextTick)
{
    openEditor();
    auto& display = panel().getDisplay();
    editor->timerCallback();
    for (const bool on : { true, false, true })
    {
        SCOPED_TRACE (on);
        // As a preset glide sets it: on another thread, straight into the processor.
        std::thread ([&] { effect->setIndexedParameter (P::pQuillane, on ? 1.0f : 0.0f); }).join();
        EXPECT_EQ (display.isFrozen(), ! on) << "nothing before the tick";
        editor->timerCallback();
        EXPECT_EQ (display.isFrozen(), on);
    }
}
} // namespace olv
