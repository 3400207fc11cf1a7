/*
 * Draws the layout editor, its canvas and its list to picture files and checks that each file
 * holds something drawn. Both tests begin from the same eight-speaker slot with one speaker
 * selected. The first draws the whole dialog at two sizes, switching grids through the menu, and
 * the second draws the parts alone at single and double size. The pictures are not compared with
 * references, so a changed look does not fail here.
 */
#include "tests/nuvolet/editor/LayoutEditorFixture.h"
#include "tests/support/Snapshots.h"

namespace olv
{
namespace
{
void expectInk (const juce::File& file)
{
    EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << file.getFullPathName();
}
} // namespace

class LayoutEditorSnapshots : public LayoutEditorTest
{
protected:
    // The editor base makes this look the default; the dialog is drawn in it.
    void SetUp() override
    {
        // Set before the dialog is built, so that its components find this look from the start.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        LayoutEditorTest::SetUp();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the default look is withdrawn, and both happen before the
        // look member itself goes.
        LayoutEditorTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // An eight-speaker slot shown, its third speaker selected and named.
    void showOctophonic()
    {
        // Slot 2 is active while slot 6 is shown, so the list is drawn with the two apart.
        makeActive (2);
        bank().initSetToDefault (6, 8);
        dialog->setItemClicked (6);
        dialog->getList().selectedRow = 6;
        dialog->getList().listBox.selectRow (6);
        dialog->getCanvas().selectedSpeaker = 2;
        dialog->actionListenerCallback ("Selected 2");
        type (dialog->getSpeakerNameField(), "Left");
        dialog->getSpreadSlider().setValue (0.3, true, true);
    }

    juce::LookAndFeel_V3 look;
};

TEST_F (LayoutEditorSnapshots, TheLayoutEditorWithAGridAndASelectedSpeaker)
{
    showOctophonic();
    struct Size
    {
        int w, h;
        const char* grid;
    };
    for (const auto s : { Size { 600, 410, "Rectangular" }, Size { 800, 600, "Polar" } })
    {
        // Through the grid menu, so that the fields follow the grid.
        click ("Grid");
        ASSERT_TRUE (dialogs.answerMenuItem (s.grid));
        dialog->setSize (s.w, s.h);
        expectInk (
            writeSnapshot (*dialog, "nuvolet", "layout_editor_" + juce::String (s.w) + "x" + juce::String (s.h)));
        click ("Grid");
        ASSERT_TRUE (dialogs.answerMenuItem (s.grid)); // off again
    }
}

TEST_F (LayoutEditorSnapshots, TheCanvasAndTheListAloneAtTheirSizeAndTwice)
{
    showOctophonic();
    const auto canvasSize = dialog->getCanvas().getBounds().getWidth();
    ASSERT_EQ (canvasSize, 360);
    // A local copy that outlives every canvas below, since setLayout is given its address.
    SpeakerSets layout = dialog->getShownLayout();
    for (int scale : { 1, 2 })
    {
        for (int grid : { 0, 1, 2 })
        {
            EditLayoutControl canvas;
            canvas.setLayout (&layout);
            canvas.setSize (360 * scale, 394 * scale);
            canvas.setGrid (grid);
            canvas.selectedSpeaker = 2;
            canvas.spread = 0.3f;
            canvas.update();
            // The grid number picks the suffix: scale 2 with grid 2 gives
            // "layout_canvas_2x_polar".
            const juce::String grids[] = { "", "_rectangular", "_polar" };
            expectInk (writeSnapshot (canvas, "nuvolet", "layout_canvas_" + juce::String (scale) + "x" + grids[grid]));
        }
        auto& list = dialog->getList();
        // This resizes the dialog's own list, which nothing else in the test depends on
        // afterwards.
        list.setSize (96 * scale, 394 * scale);
        expectInk (writeSnapshot (list, "nuvolet", "layout_list_" + juce::String (scale) + "x"));
    }
}
} // namespace olv
