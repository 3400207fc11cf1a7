/*
 * Pins the place, visibility and texts of the panel's children at two editor sizes, 550 x 380 and
 * 650 x 480. The main test walks two parallel lists, children() for the live components and
 * expected[] for their rectangles, so a new entry has to go into both at the same position. The
 * other tests take the value rows, the tap view's background, the children hidden at opening, and
 * the wording one by one. Each opens the editor first, and its layout at that moment is taken as
 * the natural size.
 */
#include "tests/tambrel/editor/TambrelEditorFixture.h"

namespace olv
{
using Rect = juce::Rectangle<int>;

class DelayComponentLayoutTest : public TambrelEditorTest
{
};

namespace
{
// One child's rectangles at both sizes. Read together they show how it follows the editor: the pad
// grows from 240 to 340 wide, the gain slider keeps its 82 pixels and moves from x = 317 to 417,
// and the MIDI panel moves by half the growth, from 148 to 198.
struct Expected
{
    // Must equal the name in children() at the same position; the test compares the two before it
    // compares rectangles.
    const char* what;
    Rect at550x380, at650x480;
};

// Pairs each name with a pointer to the live child. The pointers are not owning and are good only
// while the panel exists. Agitation buttons are numbered differently from rows: Gain is row 0 but
// button 9, while Stereo is 8 in both.
std::vector<std::pair<const char*, juce::Component*>> children (DelayComponent& p)
{
    return {
        { "gain slider", &p.getRowSlider (0) },
        { "stereo slider", &p.getRowSlider (8) },
        { "gain label", &p.getRowLabel (0) },
        { "pad", &p.getPad() },
        { "tap view", &p.getDelayView() },
        { "MIDI learn panel", &p.getMidiPanel() },
        { "OSC settings panel", &p.getOscPanel() },
        { "Midi button", &p.getMidiButton() },
        { "OSC button", &p.getOscButton() },
        { "preset strip", &p.getPresets() },
        { "interpolation slider", &p.getInterSlider() },
        { "super preset", &p.getSuperPreset() },
        { "super slider", &p.getSuperSlider() },
        { "Save", &p.getSaveButton() },
        { "Load", &p.getLoadButton() },
        { "maker logo", &p.getLogoButton() },
        { "documentation", &p.getDocumentationButton() },
        { "new version", &p.getNewVersionLink() },
        { "generator pop-up", &p.getGeneratorPopup() },
        { "First label", &p.getFirstLabel() },
        { "Range label", &p.getRangeLabel() },
        { "first title", &p.getTitle (0) },
        { "range title", &p.getTitle (1) },
        { "mono/stereo title", &p.getTitle (10) },
        { "undo", &p.getUndoButton() },
        { "redo", &p.getRedoButton() },
        { "First agitation", &p.getAgitButton (0) },
        { "Range agitation", &p.getAgitButton (1) },
        { "Stereo agitation", &p.getAgitButton (8) },
        { "Gain agitation", &p.getAgitButton (9) },
        { "depth knob", &p.getDepthKnob() },
        { "speed label", &p.getSpeedLabel() },
        { "agitation on/off", &p.getAgitationButton() },
    };
}

// The same order as children(): at the natural size, and 100 pixels wider and taller.
const Expected expected[] = {
    { "gain slider", { 317, 15, 82, 14 }, { 417, 20, 82, 14 } },
    { "stereo slider", { 317, 259, 82, 14 }, { 417, 350, 82, 14 } },
    { "gain label", { 406, 15, 43, 14 }, { 506, 20, 43, 14 } },
    { "pad", { 5, 4, 240, 219 }, { 5, 4, 340, 319 } },
    { "tap view", { 5, 224, 240, 35 }, { 5, 324, 340, 35 } },
    { "MIDI learn panel", { 148, 328, 274, 52 }, { 198, 428, 274, 52 } },
    { "OSC settings panel", { 148, 328, 274, 52 }, { 198, 428, 274, 52 } },
    { "Midi button", { 430, 364, 64, 14 }, { 530, 464, 64, 14 } },
    { "OSC button", { 464, 364, 31, 14 }, { 564, 464, 31, 14 } },
    { "preset strip", { 469, 6, 50, 144 }, { 569, 6, 50, 144 } },
    { "interpolation slider", { 527, 6, 16, 144 }, { 627, 6, 16, 144 } },
    { "super preset", { 7, 292, 535, 13 }, { 7, 392, 635, 13 } },
    { "super slider", { 9, 307, 531, 16 }, { 9, 407, 631, 16 } },
    { "Save", { 430, 332, 64, 14 }, { 530, 432, 64, 14 } },
    { "Load", { 430, 348, 64, 14 }, { 530, 448, 64, 14 } },
    { "maker logo", { 501, 332, 47, 46 }, { 601, 432, 47, 46 } },
    { "documentation", { 0, 334, 158, 46 }, { 0, 434, 158, 46 } },
    { "new version", { 181, 366, 200, 17 }, { 232, 466, 200, 17 } },
    { "generator pop-up", { 469, 181, 75, 14 }, { 569, 181, 75, 14 } },
    { "First label", { 47, 267, 49, 14 }, { 47, 367, 49, 14 } },
    { "Range label", { 186, 267, 51, 14 }, { 286, 367, 51, 14 } },
    { "first title", { 16, 267, 32, 14 }, { 16, 367, 32, 14 } },
    { "range title", { 151, 267, 32, 14 }, { 251, 367, 32, 14 } },
    { "mono/stereo title", { 254, 259, 65, 14 }, { 354, 350, 65, 14 } },
    { "undo", { 469, 267, 36, 14 }, { 569, 367, 36, 14 } },
    { "redo", { 507, 267, 36, 14 }, { 607, 367, 36, 14 } },
    { "First agitation", { 96, 267, 8, 14 }, { 96, 367, 8, 14 } },
    { "Range agitation", { 237, 267, 8, 14 }, { 337, 367, 8, 14 } },
    { "Stereo agitation", { 449, 259, 8, 14 }, { 549, 350, 8, 14 } },
    { "Gain agitation", { 449, 15, 8, 14 }, { 549, 20, 8, 14 } },
    { "depth knob", { 468, 198, 32, 32 }, { 568, 198, 32, 32 } },
    { "speed label", { 508, 230, 38, 14 }, { 608, 230, 38, 14 } },
    { "agitation on/off", { 469, 248, 75, 14 }, { 569, 248, 75, 14 } },
};
} // namespace

TEST_F (DelayComponentLayoutTest, ChildrenAtTheNaturalSizeAndOneHundredPixelsLargerFollowTheTables)
{
    openEditor();
    for (int pass = 0; pass < 2; ++pass)
    {
        // The first pass does not set a size, so it checks the layout that opening the editor
        // produces by itself.
        if (pass == 1)
            editor->setSize (650, 480);
        const auto list = children (panel());
        // The loop indexes both lists with the same i, so unequal lengths would read past the end
        // of the shorter one. The ASSERT ends the test before that.
        ASSERT_EQ (list.size(), std::size (expected));
        for (size_t i = 0; i < list.size(); ++i)
        {
            // Catches an entry inserted in only one list. Without it, each later child would be
            // measured against its neighbour's rectangle.
            ASSERT_STREQ (list[i].first, expected[i].what);
            EXPECT_EQ (list[i].second->getBounds(), pass == 0 ? expected[i].at550x380 : expected[i].at650x480)
                << expected[i].what << " at " << panel().getWidth() << " x " << panel().getHeight();
        }
    }
}

// The tap view draws its background from its top-left corner: one pixel
// larger than the view each way, at the natural size as after any resize.
TEST_F (DelayComponentLayoutTest, TheTapViewsBackgroundCoversTheViewAtTheNaturalSizeAndAfterAResize)
{
    openEditor();
    auto& view = panel().getDelayView();
    for (const auto size : { juce::Point<int> (550, 380), juce::Point<int> (650, 480) })
    {
        // The first size is the one the editor already has, and JUCE does not call resized() when
        // the size stays the same. The first check therefore rests on the layout made at opening.
        editor->setSize (size.x, size.y);
        // A view of 240 x 35 needs an image of 241 x 36; after the resize, 340 x 35 needs 341 x
        // 36.
        EXPECT_EQ (view.getWorkingImage().getBounds(), Rect (0, 0, view.getWidth() + 1, view.getHeight() + 1))
            << size.toString();
    }
}

// The rows spread out as the editor grows and do not shift as a block: for 100 pixels more height
// the first row moves down 5, from 15 to 20, and the last 91, from 259 to 350.
TEST_F (DelayComponentLayoutTest, RowsSitAtTheirHeightFractions)
{
    openEditor();
    const int at380[] = { 15, 45, 78, 106, 138, 168, 199, 229, 259 };
    const int at480[] = { 20, 60, 105, 143, 186, 227, 269, 309, 350 };
    for (int k = 0; k < DelayComponent::numRows; ++k)
    {
        // rowY counts rows from one, while the sliders and labels count from zero, hence k + 1. It
        // takes the height as an argument, so both heights are checked without resizing the
        // editor.
        EXPECT_EQ (DelayComponent::rowY (k + 1, 380), at380[k]) << "row " << k + 1;
        EXPECT_EQ (DelayComponent::rowY (k + 1, 480), at480[k]) << "row " << k + 1;
        EXPECT_EQ (panel().getRowSlider (k).getY(), at380[k]);
        EXPECT_EQ (panel().getRowLabel (k).getY(), at380[k]);
        // Titles 0 and 1 belong to First and Range, so the title of row k is number 2 + k, up to
        // 10 for the last row.
        EXPECT_EQ (panel().getTitle (2 + k).getY(), at380[k]);
    }
}

TEST_F (DelayComponentLayoutTest, HiddenChildrenStayHiddenAfterConstruction)
{
    openEditor();
    auto& p = panel();
    EXPECT_FALSE (p.getOscButton().isVisible());
    EXPECT_FALSE (p.getMidiPanel().isVisible());
    EXPECT_FALSE (p.getOscPanel().isVisible());
    EXPECT_FALSE (p.getNewVersionLink().isVisible());
    EXPECT_TRUE (p.getMidiButton().isVisible());
    // The hidden OSC button lies under the right half of the Midi button.
    EXPECT_EQ (p.getMidiButton().getWidth(), 64);
    // The Midi button runs from x = 430 for 64 pixels, so its centre is 462; the OSC button starts
    // at 464. If both were visible they would compete for the same clicks.
    EXPECT_GE (p.getOscButton().getX(), p.getMidiButton().getBounds().getCentreX());
    EXPECT_EQ (p.getName(), "DelayComponent");
    EXPECT_EQ (p.getDelayView().getName(), "delayView");
    EXPECT_EQ (p.getPresets().getName(), "new preset");
}

TEST_F (DelayComponentLayoutTest, TextsAndTooltipsAreTheSystemsOwn)
{
    openEditor();
    auto& p = panel();
    // The expected words are kept exactly as the panel shows them, even where they look uneven:
    // the stereo row says "spread" on its label and "width" on its slider, and the Midi and OSC
    // buttons share one tooltip.
    const std::pair<juce::String, juce::String> texts[] = {
        { p.getTitle (0).getText(), "first" },
        { p.getTitle (2).getText(), "gain" },
        { p.getTitle (4).getText(), "nr of tambrel" },
        { p.getTitle (10).getText(), "mono/stereo" },
        { p.getRowLabel (2).getTooltip(), "number of tap tambrel" },
        { p.getRowLabel (8).getTooltip(), "stereo spread" },
        { p.getRowSlider (8).getTooltip(), "stereo width" },
        { p.getSaveButton().getButtonText(), "Save" },
        { p.getMidiButton().getTooltip(), "midi configuration" },
        { p.getOscButton().getTooltip(), "midi configuration" },
        { p.getUndoButton().getButtonText(), "undo" },
        { p.getAgitationButton().getButtonText(), "Off" },
        { p.getLoadSpeedButton().getButtonText(), "M" },
        { p.getDocumentationButton().getTooltip(), "open documentation" },
        { p.getNewVersionLink().getButtonText(), "new version" },
    };
    for (const auto& [actual, want] : texts)
        EXPECT_EQ (actual, want);
    EXPECT_EQ (p.getGeneratorPopup().size(), 4);
    // The value is a zero-based item number and not a 0 to 1 proportion: 1.0 picks the second of
    // four items.
    p.getGeneratorPopup().setValue (1.0f, true);
    EXPECT_EQ (p.getGeneratorPopup().getCurrentText(), "Agitation 2");
}
} // namespace olv
