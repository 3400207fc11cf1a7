#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <thread>

namespace olv
{
// What the Tambrel and Quillane editors do alike when a host's thread restores
// a state, checked once and run for each with its thread tests' fixture.
// Product derives from that fixture (effect, editor, openEditor) and adds:
//   kWidth                  the natural width;
//   checkLayoutAt (w, h)    what else its panel shows at a size restored later.
template <class Product>
class PanelEditorThreadContract : public Product
{
};

TYPED_TEST_SUITE_P (PanelEditorThreadContract);

TYPED_TEST_P (PanelEditorThreadContract, RestoredSizeReachesTheOpenEditorAtItsNextTick)
{
    auto& effect = *this->effect;
    effect.setEditorSize (700, 500);
    juce::MemoryBlock state;
    effect.getStateInformation (state);
    effect.setEditorSize (0, 0);

    // No editor: only the stored size changes.
    std::thread ([&] { effect.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    EXPECT_EQ (effect.getEditorSize().width, 700);
    EXPECT_EQ (effect.getEditorSize().height, 500);

    effect.setEditorSize (0, 0);
    this->openEditor();
    ASSERT_EQ (this->editor->getWidth(), TypeParam::kWidth);
    std::thread ([&] { effect.setStateInformation (state.getData(), (int) state.getSize()); }).join();
    EXPECT_EQ (this->editor->getWidth(), TypeParam::kWidth) << "not from the restoring thread";
    effect.timerCallback();
    EXPECT_EQ (this->editor->getWidth(), 700);
    EXPECT_EQ (this->editor->getHeight(), 500);
    this->checkLayoutAt (700, 500);
}

REGISTER_TYPED_TEST_SUITE_P (PanelEditorThreadContract, RestoredSizeReachesTheOpenEditorAtItsNextTick);
} // namespace olv
