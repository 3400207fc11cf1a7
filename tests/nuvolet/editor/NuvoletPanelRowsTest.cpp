// The panel's value rows, made from one list: each row's controls are its
// children, bound to its parameter, laid out from its place and refreshed.
#include "nuvolet/editor/NuvoletPanelRows.h"
#include "nuvolet/engine/NuvoletRows.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MySelectAgitButton.h"

#include <set>

namespace olv
{
class NuvoletPanelRowsTest : public NuvoletEditorTest
{
};

namespace
{
using NuvoletPanelRows::kRows;

// One child's expected rectangle at a given editor size. Within a row the label starts just after
// the slider and the button 46 further on: a slider at 11 with width 281 ends at 292, its label is
// at 296 and its button at 342. Label and button keep their widths of 45 and 8; the slider takes
// up the growth.
struct RowPlace
{
    int child, x, y, w, h;
};

// The rows' children (caption, slider, value label, agitation button) when the
// editor grows, as the panel laid them out when each was placed by hand.
const RowPlace rowsAt800x900[] = {
    { 49, 11, 2, 36, 14 },     { 50, 11, 11, 285, 14 },   { 56, 300, 11, 45, 14 },   { 59, 346, 11, 8, 14 },
    { 55, 11, 22, 51, 14 },    { 54, 11, 31, 285, 14 },   { 60, 300, 31, 45, 14 },   { 57, 346, 31, 8, 14 },
    { 52, 366, 2, 61, 14 },    { 51, 366, 11, 285, 14 },  { 58, 655, 11, 45, 14 },   { 53, 701, 11, 8, 14 },
    { 75, 367, 22, 61, 14 },   { 74, 367, 31, 285, 14 },  { 77, 655, 31, 45, 14 },   { 76, 701, 31, 8, 14 },
    { 22, 11, 670, 120, 12 },  { 67, 11, 679, 281, 14 },  { 26, 296, 679, 45, 14 },  { 29, 342, 679, 8, 14 },
    { 23, 11, 688, 61, 14 },   { 68, 11, 697, 281, 14 },  { 28, 296, 697, 45, 14 },  { 24, 342, 697, 8, 14 },
    { 25, 11, 706, 109, 14 },  { 91, 11, 715, 281, 14 },  { 30, 296, 715, 45, 14 },  { 27, 342, 715, 8, 14 },
    { 64, 11, 724, 114, 14 },  { 73, 11, 733, 281, 14 },  { 66, 296, 733, 45, 14 },  { 65, 342, 733, 8, 14 },
    { 34, 11, 742, 93, 14 },   { 69, 11, 751, 281, 14 },  { 36, 296, 751, 45, 14 },  { 35, 342, 751, 8, 14 },
    { 84, 11, 760, 93, 14 },   { 87, 11, 769, 281, 14 },  { 86, 296, 769, 45, 14 },  { 85, 342, 769, 8, 14 },
    { 96, 11, 778, 93, 14 },   { 99, 11, 787, 281, 14 },  { 98, 296, 787, 45, 14 },  { 97, 342, 787, 8, 14 },
    { 37, 362, 670, 120, 12 }, { 70, 362, 679, 283, 14 }, { 41, 649, 679, 45, 14 },  { 44, 695, 679, 8, 14 },
    { 38, 362, 688, 104, 14 }, { 71, 362, 697, 283, 14 }, { 43, 649, 697, 45, 14 },  { 39, 695, 697, 8, 14 },
    { 40, 362, 706, 109, 14 }, { 72, 362, 715, 283, 14 }, { 45, 649, 715, 45, 14 },  { 42, 695, 715, 8, 14 },
    { 46, 362, 724, 114, 14 }, { 94, 362, 733, 283, 13 }, { 48, 649, 733, 45, 14 },  { 47, 695, 733, 8, 14 },
    { 93, 362, 752, 283, 13 }, { 63, 649, 751, 45, 14 },  { 62, 695, 751, 8, 14 },   { 90, 362, 771, 283, 13 },
    { 89, 649, 769, 45, 14 },  { 88, 695, 769, 8, 14 },   { 103, 361, 781, 49, 14 }, { 102, 362, 789, 283, 13 },
    { 101, 649, 787, 45, 14 }, { 100, 695, 787, 8, 14 },
};

// A second size with another odd growth, 79 over the base width of 561, to catch rounding that
// happens to fit at 800. The left column's sliders gain 39, from 163 to 202, the right column's
// start moves by 39, from 243 to 282, and its sliders gain 40, from 163 to 203. The lower rows
// move down by 100 and the upper band keeps its y.
const RowPlace rowsAt640x700[] = {
    { 49, 11, 2, 36, 14 },     { 50, 11, 11, 205, 14 },   { 56, 220, 11, 45, 14 },   { 59, 266, 11, 8, 14 },
    { 55, 11, 22, 51, 14 },    { 54, 11, 31, 205, 14 },   { 60, 220, 31, 45, 14 },   { 57, 266, 31, 8, 14 },
    { 52, 286, 2, 61, 14 },    { 51, 286, 11, 205, 14 },  { 58, 495, 11, 45, 14 },   { 53, 541, 11, 8, 14 },
    { 75, 287, 22, 61, 14 },   { 74, 287, 31, 205, 14 },  { 77, 495, 31, 45, 14 },   { 76, 541, 31, 8, 14 },
    { 22, 11, 470, 120, 12 },  { 67, 11, 479, 202, 14 },  { 26, 217, 479, 45, 14 },  { 29, 263, 479, 8, 14 },
    { 23, 11, 488, 61, 14 },   { 68, 11, 497, 202, 14 },  { 28, 217, 497, 45, 14 },  { 24, 263, 497, 8, 14 },
    { 25, 11, 506, 109, 14 },  { 91, 11, 515, 202, 14 },  { 30, 217, 515, 45, 14 },  { 27, 263, 515, 8, 14 },
    { 64, 11, 524, 114, 14 },  { 73, 11, 533, 202, 14 },  { 66, 217, 533, 45, 14 },  { 65, 263, 533, 8, 14 },
    { 34, 11, 542, 93, 14 },   { 69, 11, 551, 202, 14 },  { 36, 217, 551, 45, 14 },  { 35, 263, 551, 8, 14 },
    { 84, 11, 560, 93, 14 },   { 87, 11, 569, 202, 14 },  { 86, 217, 569, 45, 14 },  { 85, 263, 569, 8, 14 },
    { 96, 11, 578, 93, 14 },   { 99, 11, 587, 202, 14 },  { 98, 217, 587, 45, 14 },  { 97, 263, 587, 8, 14 },
    { 37, 282, 470, 120, 12 }, { 70, 282, 479, 203, 14 }, { 41, 489, 479, 45, 14 },  { 44, 535, 479, 8, 14 },
    { 38, 282, 488, 104, 14 }, { 71, 282, 497, 203, 14 }, { 43, 489, 497, 45, 14 },  { 39, 535, 497, 8, 14 },
    { 40, 282, 506, 109, 14 }, { 72, 282, 515, 203, 14 }, { 45, 489, 515, 45, 14 },  { 42, 535, 515, 8, 14 },
    { 46, 282, 524, 114, 14 }, { 94, 282, 533, 203, 13 }, { 48, 489, 533, 45, 14 },  { 47, 535, 533, 8, 14 },
    { 93, 282, 552, 203, 13 }, { 63, 489, 551, 45, 14 },  { 62, 535, 551, 8, 14 },   { 90, 282, 571, 203, 13 },
    { 89, 489, 569, 45, 14 },  { 88, 535, 569, 8, 14 },   { 103, 281, 581, 49, 14 }, { 102, 282, 589, 203, 13 },
    { 101, 489, 587, 45, 14 }, { 100, 535, 587, 8, 14 },
};

// Compares the listed children with their rectangles and names the child in each failure. The
// child numbers must exist in the panel, as the pointer is used without a check.
void ExpectPlaces (NuvoletComponent& panel, const RowPlace* places, size_t count)
{
    for (size_t k = 0; k < count; ++k)
    {
        const auto& p = places[k];
        EXPECT_EQ (panel.getChild (p.child)->getBounds(), juce::Rectangle<int> (p.x, p.y, p.w, p.h))
            << "child #" << p.child;
    }
}
} // namespace

TEST_F (NuvoletPanelRowsTest, EveryAgitatedParameterHasOneRowOfItsOwnControls)
{
    const auto& table = NuvoletRows::kTable;
    // listed holds the parameters that have a row and children the child numbers already taken. An
    // insert that reports false reveals a duplicate in either.
    std::set<int> listed, children;
    for (int r = 0; r < (int) std::size (kRows); ++r)
    {
        const int p = kRows[r].parameter;
        const auto numbers = NuvoletPanelRows::ChildrenOf (r);
        EXPECT_TRUE (listed.insert (p).second) << "parameter " << p << " has two rows";
        // Stops the test when the parameter has no agitation, because agitatedBy is used below as
        // the index of another parameter.
        ASSERT_GE (table.row (p)->agitatedBy, 0) << "parameter " << p;
        // The same control is looked up by child number and by parameter. Both ways must end at
        // one object, or a refresh would write to a control other than the one laid out in the
        // row.
        EXPECT_EQ (panel().getChild (numbers.slider), panel().getSlider (p)) << p;
        EXPECT_EQ (panel().getChild (numbers.label), panel().getValueLabel (p)) << p;
        auto* agit = panel().getAgitationButton (table.row (p)->agitatedBy);
        ASSERT_NE (agit, nullptr) << p;
        EXPECT_EQ (panel().getChild (numbers.agit), agit) << p;
        EXPECT_EQ (agit->parameterIndex, table.row (p)->agitatedBy) << p;
        // Only labels of parameters in the tempo synced list may offer sync, so the flag is
        // compared both ways and not just where it is true.
        EXPECT_EQ (panel().getValueLabel (p)->syncAble, table.inList (p, kTempoSynced)) << p;
        // Some rows have no caption of their own; their caption number is not looked up.
        if (kRows[r].caption != nullptr)
        {
            auto* caption = dynamic_cast<juce::Label*> (panel().getChild (numbers.caption));
            ASSERT_NE (caption, nullptr) << p;
            EXPECT_EQ (caption->getText(), kRows[r].caption);
        }
        // A negative number stands for a child the row does not have. It is skipped before the
        // insert, so two rows without a caption do not count as a clash.
        for (int n : { numbers.caption, numbers.slider, numbers.label, numbers.agit })
            EXPECT_TRUE (n < 0 || children.insert (n).second) << "child #" << n << " taken twice";
    }
    // The reverse direction: a parameter that can be agitated but was forgotten in kRows has a
    // count of 0 where 1 is expected, and one without agitation must not be listed.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ (listed.count (i), table.row (i)->agitatedBy >= 0 ? 1u : 0u) << "parameter " << i;
}

TEST_F (NuvoletPanelRowsTest, EachRowsSliderMovesItsParameterAndARefreshShowsEveryRowsValue)
{
    // First direction, from control to effect: a click near the right end must arrive at the row's
    // own parameter.
    for (const auto& row : kRows)
    {
        auto& slider = *panel().getSlider (row.parameter);
        // Two pixels inside the right edge, so that the press still hits the slider. At a width of
        // 163 that is 161 / 163, about 0.99, well above the 0.9 asked for.
        const float right = (float) slider.getWidth() - 2.0f, middle = (float) slider.getHeight() * 0.5f;
        SyntheticMouse::press (slider, right, middle);
        SyntheticMouse::release (slider, right, middle);
        EXPECT_GT (effect().getIndexedParameter (row.parameter), 0.9f) << "parameter " << row.parameter;
    }

    // Second direction, from effect to control. Each row gets its own value, so a slider that
    // showed its neighbour's would fail. With 18 rows, the number of sliders in the tables above,
    // the last value is 0.1 + 17 * 0.04 = 0.78, still within range.
    float v = 0.1f;
    for (const auto& row : kRows)
    {
        effect().setParameterNotifyingHost (row.parameter, v);
        v += 0.04f;
    }
    refresh();
    // Compared with what the effect now holds and not with v, so a value the effect adjusts on the
    // way in is no failure as long as the slider shows it.
    for (const auto& row : kRows)
        EXPECT_FLOAT_EQ ((float) panel().getSlider (row.parameter)->getValue(),
                         effect().getIndexedParameter (row.parameter))
            << "parameter " << row.parameter;
}

TEST_F (NuvoletPanelRowsTest, EveryRowLandsOnItsRectangleWhenTheEditorGrows)
{
    // The panel's own size is asserted before its rows, since a wrong size would make the whole
    // table fail.
    editor->setSize (800, 900);
    ASSERT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 800, 900));
    ExpectPlaces (panel(), rowsAt800x900, std::size (rowsAt800x900));
    // Shrinking from 800 x 900 in the same editor shows that the places come from the current size
    // alone, with no rounding carried over from the previous layout.
    editor->setSize (640, 700);
    ASSERT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 640, 700));
    ExpectPlaces (panel(), rowsAt640x700, std::size (rowsAt640x700));
}
} // namespace olv
