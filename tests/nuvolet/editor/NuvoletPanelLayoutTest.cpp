/*
 * Pins the geometry of the editor's panel: where its children lie at 561 x 600, which distances
 * stretch when the editor grows to 800 x 900, in what order the children stack, and that the
 * embedded pictures decode to their expected sizes. The tests reach a component by its child
 * number, which is also its place in the stacking order. One table holds the base rectangles and
 * must name each child; the growth test then checks a selection of them at the larger size. The
 * picture test needs no editor and runs without the fixture.
 */
#include "nuvolet/editor/SourceCursorPicture.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"

namespace olv
{
class NuvoletPanelLayoutTest : public NuvoletEditorTest
{
};

namespace
{
// A child number and its rectangle in the panel's coordinates. The lower band shows how the
// columns relate to their rows: child 2 is 231 wide and the sliders over it 231 - 68 = 163; child
// 21 starts at 234 and the sliders over it at 234 + 9 = 243, and its width of 235 leaves them 235
// - 72 = 163.
struct Place
{
    int child, x, y, w, h;
};

// Every child at 561 x 600 (a = 231, b = 234, c = 235, m = 281).
const Place at561x600[] = {
    { 0, 1, 1, 474, 504 },
    { 6, 4, 51, 469, 316 },
    { 4, 4, 2, 469, 47 },
    { 5, 4, 2, 234, 47 },
    { 3, 239, 2, 234, 47 },
    { 1, 4, 370, 469, 133 },
    { 2, 4, 370, 231, 133 },
    { 21, 234, 370, 235, 133 },
    // upper band
    { 49, 11, 2, 36, 14 },
    { 50, 11, 11, 166, 14 },
    { 56, 181, 11, 45, 14 },
    { 59, 227, 11, 8, 14 },
    { 55, 11, 22, 51, 14 },
    { 54, 11, 31, 166, 14 },
    { 60, 181, 31, 45, 14 },
    { 57, 227, 31, 8, 14 },
    { 52, 246, 2, 61, 14 },
    { 51, 246, 11, 166, 14 },
    { 58, 416, 11, 45, 14 },
    { 53, 462, 11, 8, 14 },
    { 75, 247, 22, 61, 14 },
    { 74, 247, 31, 166, 14 },
    { 77, 416, 31, 45, 14 },
    { 76, 462, 31, 8, 14 },
    // lower band, left column
    { 67, 11, 379, 163, 14 },
    { 26, 178, 379, 45, 14 },
    { 29, 224, 379, 8, 14 },
    { 22, 11, 370, 120, 12 },
    { 68, 11, 397, 163, 14 },
    { 28, 178, 397, 45, 14 },
    { 24, 224, 397, 8, 14 },
    { 23, 11, 388, 61, 14 },
    { 91, 11, 415, 163, 14 },
    { 30, 178, 415, 45, 14 },
    { 27, 224, 415, 8, 14 },
    { 25, 11, 406, 109, 14 },
    { 73, 11, 433, 163, 14 },
    { 66, 178, 433, 45, 14 },
    { 65, 224, 433, 8, 14 },
    { 64, 11, 424, 114, 14 },
    { 69, 11, 451, 163, 14 },
    { 36, 178, 451, 45, 14 },
    { 35, 224, 451, 8, 14 },
    { 34, 11, 442, 93, 14 },
    { 87, 11, 469, 163, 14 },
    { 86, 178, 469, 45, 14 },
    { 85, 224, 469, 8, 14 },
    { 84, 11, 460, 93, 14 },
    { 99, 11, 487, 163, 14 },
    { 98, 178, 487, 45, 14 },
    { 97, 224, 487, 8, 14 },
    { 96, 11, 478, 93, 14 },
    // lower band, right column
    { 70, 243, 379, 163, 14 },
    { 41, 410, 379, 45, 14 },
    { 44, 456, 379, 8, 14 },
    { 37, 243, 370, 120, 12 },
    { 71, 243, 397, 163, 14 },
    { 43, 410, 397, 45, 14 },
    { 39, 456, 397, 8, 14 },
    { 38, 243, 388, 104, 14 },
    { 72, 243, 415, 163, 14 },
    { 45, 410, 415, 45, 14 },
    { 42, 456, 415, 8, 14 },
    { 40, 243, 406, 109, 14 },
    { 94, 243, 433, 163, 13 },
    { 48, 410, 433, 45, 14 },
    { 47, 456, 433, 8, 14 },
    { 46, 243, 424, 114, 14 },
    { 93, 243, 452, 163, 13 },
    { 63, 410, 451, 45, 14 },
    { 62, 456, 451, 8, 14 },
    { 92, 243, 445, 112, 10 },
    { 90, 243, 471, 163, 13 },
    { 89, 410, 469, 45, 14 },
    { 88, 456, 469, 8, 14 },
    { 95, 244, 465, 112, 10 },
    { 102, 243, 489, 163, 13 },
    { 101, 410, 487, 45, 14 },
    { 100, 456, 487, 8, 14 },
    { 103, 242, 481, 49, 14 },
    { 104, 346, 481, 60, 14 },
    // right strip
    { 7, 480, 6, 50, 144 },
    { 8, 538, 6, 16, 144 },
    { 9, 480, 157, 50, 14 },
    { 10, 535, 157, 20, 14 },
    { 83, 480, 181, 75, 14 },
    { 14, 479, 196, 32, 32 },
    { 16, 478, 228, 37, 14 },
    { 17, 523, 196, 32, 32 },
    { 18, 519, 228, 38, 14 },
    { 15, 480, 246, 75, 14 },
    { 79, 476, 289, 61, 11 },
    { 78, 481, 301, 75, 14 },
    { 80, 476, 327, 61, 11 },
    { 32, 481, 340, 75, 14 },
    { 33, 481, 371, 75, 14 },
    { 31, 481, 394, 75, 14 },
    { 61, 480, 417, 75, 14 },
    { 108, 481, 486, 36, 14 },
    { 109, 519, 486, 36, 14 },
    // bottom strip; "Midi" is 64 wide, as its builder says
    { 11, 8, 512, 546, 13 },
    { 19, 10, 527, 542, 16 },
    { 12, 441, 552, 64, 14 },
    { 13, 441, 568, 64, 14 },
    { 105, 441, 584, 64, 14 },
    { 106, 474, 584, 31, 14 },
    { 82, 151, 548, 274, 52 },
    { 107, 151, 548, 274, 52 },
    { 20, 512, 552, 47, 46 },
    { 110, 0, 554, 158, 46 },
    { 81, 181, 586, 200, 17 },
};
} // namespace

TEST_F (NuvoletPanelLayoutTest, EveryChildLandsOnItsRectangleAtTheBaseSize)
{
    // Both sizes are asserted first, since at another size a long list of rectangles would fail
    // and hide the real cause.
    ASSERT_EQ (editor->getWidth(), 561);
    ASSERT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 561, 600));
    // Marks the children the table has named, so that a child added to the panel without a row
    // here fails the last loop. The child numbers index this vector unchecked and must stay below
    // kNumChildren.
    std::vector<bool> seen (NuvoletComponent::kNumChildren, false);
    for (const auto& p : at561x600)
    {
        EXPECT_EQ (child (p.child).getBounds(), juce::Rectangle<int> (p.x, p.y, p.w, p.h)) << "child #" << p.child;
        seen[(size_t) p.child] = true;
    }
    for (int n = 0; n < NuvoletComponent::kNumChildren; ++n)
        EXPECT_TRUE (seen[(size_t) n]) << "child #" << n << " is missing from the table";
}

TEST_F (NuvoletPanelLayoutTest, ColumnsUseTheirOwnFactorsWhenTheEditorGrows)
{
    // The editor gains 239 in width and 300 in height over the base size. As 239 is odd, two
    // columns cannot share it evenly.
    editor->setSize (800, 900);
    ASSERT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 800, 900));
    EXPECT_EQ (child (6).getBounds(), juce::Rectangle<int> (4, 51, 708, 616));
    // The left column's sliders keep their x of 11 and widen by 118, from 163 to 281.
    for (int n : { 67, 68, 91, 73, 69, 87, 99 })
    {
        EXPECT_EQ (child (n).getX(), 11) << n;
        EXPECT_EQ (child (n).getWidth(), 281) << n;
    }
    // The right column's sliders move by 119, from 243 to 362, and widen by 120, from 163 to 283,
    // so a factor shared with the left column would miss by a pixel or two.
    for (int n : { 70, 71, 72, 94, 93, 90, 102 })
    {
        EXPECT_EQ (child (n).getX(), 362) << n;
        EXPECT_EQ (child (n).getWidth(), 283) << n;
    }
    // Keeps its size and moves by the whole growth: 441 + 239 = 680 and 584 + 300 = 884.
    EXPECT_EQ (child (105).getBounds(), juce::Rectangle<int> (680, 884, 64, 14));
    // The right strip keeps its distance to the right edge, the footer to the bottom.
    EXPECT_EQ (child (7).getBounds(), juce::Rectangle<int> (719, 6, 50, 144));
    // Moves down by 300 and takes the full growth in width as well, 542 + 239 = 781.
    EXPECT_EQ (child (19).getBounds(), juce::Rectangle<int> (10, 827, 781, 16));
}

TEST_F (NuvoletPanelLayoutTest, ChildrenStackInTheirNumberOrderAndTheHiddenOnesStayHidden)
{
    // JUCE paints children in index order, later ones on top, so this order decides what shows
    // where rectangles overlap, as child 6 does on child 0.
    for (int n = 0; n < NuvoletComponent::kNumChildren; ++n)
        EXPECT_EQ (panel().getIndexOfChildComponent (&child (n)), n);
    EXPECT_EQ (child (0).getName(), "cadreDisplay");
    EXPECT_EQ (child (6).getName(), "nuvoletSpaceControl");
    // Hidden children have rectangles in the table too. Child 106 lies inside the visible 105 and
    // comes after it, so if shown it would paint over part of it.
    for (int n : { 81, 82, 106, 107 })
        EXPECT_FALSE (child (n).isVisible()) << n;
    EXPECT_TRUE (child (105).isVisible());
    // Returning false lets JUCE offer the key to the parent components instead of ending its
    // journey here.
    EXPECT_FALSE (panel().keyPressed (juce::KeyPress ('a')));
}

TEST (NuvoletPanelPictures, DecodeWithinTheirBoxes)
{
    struct Picture
    {
        const char* name;
        const char* data;
        int size, width, height;
    };
    const Picture pictures[] = {
        { "olvtoolsNew", NuvoletComponent::olvtoolsNew_png, NuvoletComponent::olvtoolsNew_pngSize, 128, 27 },
        { "grain", NuvoletComponent::grain_png, NuvoletComponent::grain_pngSize, 165, 23 },
        { "logoPemraOlv", NuvoletComponent::logoPemraOlv_jpg, NuvoletComponent::logoPemraOlv_jpgSize, 47, 46 },
        { "cursorquillane", SourceCursorPicture::png, SourceCursorPicture::pngSize, 18, 18 },
    };
    for (const auto& p : pictures)
    {
        // The format is found from the bytes, so the PNG and JPEG data go through the same call. A
        // failed decode gives an invalid image, and the assertion stops there before its size is
        // read.
        const auto image = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
    }
    // The cursor's ring is centred at 0.444 of its width.
    const auto cursor =
        juce::ImageFileFormat::loadFrom (SourceCursorPicture::png, (size_t) SourceCursorPicture::pngSize);
    // 0.444 * 18 is about 8, so x = 8 is the ring's middle column, and y = 2 must fall on its
    // painted upper arc.
    EXPECT_GT (cursor.getPixelAt (8, 2).getAlpha(), 0);
    // The bottom right corner must be fully transparent, which a picture decoded without its alpha
    // channel would fail.
    EXPECT_EQ (cursor.getPixelAt (17, 17).getAlpha(), 0);
}
} // namespace olv
