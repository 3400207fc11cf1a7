// The editor size kept in a Nuvolet program, as an open editor of the kit takes it.
#include "tests/nuvolet/NuvoletTestRig.h"
#include "tests/nuvolet/StateBlocks.h"

#include "nuvolet/engine/NuvoletProgram.h"
#include "widgets/MyEditor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace olv
{
namespace
{
// Copies bytes, so the offset needs no alignment. It writes sizeof (T) of them without a bounds
// check: the type has to match the stored field, and the offset has to lie within the block.
template <typename T>
void PutAt (juce::MemoryBlock& block, size_t offset, const T& v)
{
    std::memcpy (static_cast<uint8_t*> (block.getData()) + offset, &v, sizeof (T));
}

class SizedEditor : public MyEditor
{
public:
    explicit SizedEditor (MyEffect* e)
        : MyEditor (e)
    {
        juce::AudioProcessorEditor::setSize (600, 400);
        // The base size is what the editor falls back to below: a stored 300 x 200 leaves it at
        // 600 x 400.
        baseWidth = 600;
        baseHeight = 400;
    }
    void updateParametersFromFilter() override {}
};
} // namespace

TEST (NuvoletEditorState, AnOpenEditorTakesTheStoredSizeWithinBounds)
{
    Nuvolet fx (2, 2, false);
    fx.setEditorFactory ([] (MyEffect& e) -> juce::AudioProcessorEditor* { return new SizedEditor (&e); });
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<SizedEditor*> (editor.get()), nullptr);
    juce::MemoryBlock saved;
    fx.getStateInformation (saved);
    const size_t program = ChunksOf (saved)[1].offset; // program 0 of the programs chunk

    struct Case
    {
        int32_t width, height;
        int editorWidth, editorHeight;
        int64_t keptWidth, keptHeight;
    };
    // The rows run in order on one editor. The second stores a width over the limit, so nothing is
    // kept and the editor still has the 800 x 4000 of the first. In the last, the height of 0
    // counts as unset while the width of 1000 is taken.
    const Case cases[] = {
        { 800, 9000, 800, 4000, 800, 4000 }, { 5000, 700, 800, 4000, 0, 0 }, // unset: the editor stays as it is
        { 300, 200, 600, 400, 300, 200 },    { -1, 500, 600, 400, 0, 0 },    { 1000, 0, 1000, 400, 1000, 0 },
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each row, so that no row inherits the bytes patched by the one before.
        juce::MemoryBlock block (saved);
        PutAt (block, program + offsetof (NuvoletProgram, editorWidth), c.width);
        PutAt (block, program + offsetof (NuvoletProgram, editorHeight), c.height);
        fx.setStateInformation (block.getData(), (int) block.getSize());
        fx.timerCallback(); // the editor takes the size at its next tick
        EXPECT_EQ (editor->getWidth(), c.editorWidth) << c.width << " x " << c.height;
        EXPECT_EQ (editor->getHeight(), c.editorHeight) << c.width << " x " << c.height;
        EXPECT_EQ (fx.getEditorSize().width, c.keptWidth);
        EXPECT_EQ (fx.getEditorSize().height, c.keptHeight);
        EXPECT_EQ (fx.getProgram (0).editorWidth, c.keptWidth);
        EXPECT_EQ (fx.getProgram (0).editorHeight, c.keptHeight);
    }
    // The editor goes before the processor it was made by.
    editor.reset();
}
} // namespace olv
