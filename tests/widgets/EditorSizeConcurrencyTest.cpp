#include "tests/support/TestEffect.h"
#include "widgets/MyEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// A product editor whose panel is 561 x 600; records every size it is given.
class PanelEditor : public MyEditor
{
public:
    explicit PanelEditor (MyEffect* e)
        : MyEditor (e)
    {
        baseWidth = 561;
        baseHeight = 600;
        juce::AudioProcessorEditor::setSize (561, 600);
    }
    void updateParametersFromFilter() override {}
    void setSize (int w, int h) override
    {
        sizes.push_back ({ w, h });
        MyEditor::setSize (w, h);
    }
    std::vector<juce::Point<int>> sizes;
};

TestEffect::Config withPanelEditor()
{
    auto config = TestEffect::defaultConfig();
    config.editorFactory = [] (TestEffect& e) { return new PanelEditor (&e); };
    return config;
}
} // namespace

TEST (EditorSizeConcurrency, ASizeRestoredOnAnotherThreadReachesTheOpenEditorAtItsNextTick)
{
    TestEffect effect (withPanelEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    auto* panel = dynamic_cast<PanelEditor*> (editor.get());
    ASSERT_NE (panel, nullptr);

    // The host restores on a thread of its own, as a state reader does.
    std::thread ([&] { effect.restoreEditorSize (300, 700); }).join();
    EXPECT_EQ (editor->getWidth(), 561); // nothing until the tick
    effect.timerCallback();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 561, 700)); // raised to the natural width

    // A tick with no restore since leaves the size the user gave the window.
    editor->setSize (900, 900);
    panel->sizes.clear();
    effect.timerCallback();
    EXPECT_TRUE (panel->sizes.empty());
    EXPECT_EQ (editor->getWidth(), 900);

    // A state that stored no size changes nothing.
    std::thread ([&] { effect.restoreEditorSize (0, 0); }).join();
    effect.timerCallback();
    EXPECT_EQ (editor->getWidth(), 900);
    editor.reset();
}

TEST (EditorSizeConcurrency, TheEditorNeverSeesHalfOfOneSizeAndHalfOfAnother)
{
    TestEffect effect (withPanelEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    auto* panel = dynamic_cast<PanelEditor*> (editor.get());
    ASSERT_NE (panel, nullptr);

    // Every size stored is w x (w + 100), above the natural size.
    std::atomic<bool> done { false };
    std::thread reader (
        [&]
        {
            for (int w = 700; w < 3000; ++w)
                effect.restoreEditorSize (w, w + 100);
            done.store (true);
        });
    while (! done.load())
        effect.timerCallback();
    reader.join();
    effect.timerCallback();

    ASSERT_FALSE (panel->sizes.empty());
    for (const auto& s : panel->sizes)
        ASSERT_EQ (s.y, s.x + 100) << s.x;
    EXPECT_EQ (panel->sizes.back(), juce::Point<int> (2999, 3099));
    editor.reset();
}
} // namespace olv
