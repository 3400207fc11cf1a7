/*
 * Pins down the panel's fixed appearance: where each listed child sits, which texts, colours and
 * defaults it has, what the bands menu offers under different hosts, and whether the embedded
 * pictures decode. Positions are compared with a table of literal bounds at two sizes, and the
 * value rows are also checked against the panel's own row descriptions at three. A deliberate
 * change of layout therefore needs its numbers changed here as well. The two tables are matched by
 * position, so a child added to one must be added at the same place in the other.
 */
#include "tests/quillane/editor/QuillaneEditorFixture.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"

#include "quillane/effect/QuillaneParameterTable.h"

namespace olv
{
using Rect = juce::Rectangle<int>;

class QuillaneComponentLayoutTest : public QuillaneEditorTest
{
};

namespace
{
// One child's bounds as x, y, width and height within its parent, at the natural size and at 840
// by 630. The larger panel is 280 wider and 210 higher, and a child takes up that room by
// stretching, moving or both: the speed slider widens from 260 to 540 and moves down from 248 to
// 458, while the depth knob keeps its size and only moves right by 280. The run button and the
// MIDI learn panel move by 140, half the extra width.
struct Expected
{
    // Must equal the name at the same position in children(), which is how the test notices that
    // the two lists have drifted apart.
    const char* what;
    Rect at560x420, at840x630;
};

// Pairs a readable name with each child of the open panel. The pointers are borrowed from the
// panel and are good only while the editor exists. Sliders and value labels are looked up by
// parameter, while selectors, captions and frames go by position, so "selector 22" is position 0
// and "selector 29" is position 7.
std::vector<std::pair<const char*, juce::Component*>> children (QuillaneComponent& p)
{
    return {
        { "speed slider", &p.getSlider (QuillaneStereo::pSpeed) },
        { "purity slider", &p.getSlider (QuillaneStereo::pPurity) },
        { "grain slider", &p.getSlider (QuillaneStereo::pGrain) },
        { "mix slider", &p.getSlider (QuillaneStereo::pMix) },
        { "threshold slider", &p.getSlider (QuillaneStereo::pThreshold) },
        { "super slider", &p.getSlider (QuillaneStereo::pSuperSlider) },
        { "interpolation slider", &p.getSlider (QuillaneStereo::pInterSpeed) },
        { "gain slider", &p.getSlider (QuillaneStereo::pGain) },
        { "depth knob", &p.getDepthKnob() },
        { "speed knob", &p.getSpeedKnob() },
        { "display", &p.getDisplay() },
        { "speed label", &p.getLabel (QuillaneStereo::pSpeed) },
        { "purity label", &p.getLabel (QuillaneStereo::pPurity) },
        { "grain label", &p.getLabel (QuillaneStereo::pGrain) },
        { "mix label", &p.getLabel (QuillaneStereo::pMix) },
        { "gain label", &p.getLabel (QuillaneStereo::pGain) },
        { "threshold label", &p.getLabel (QuillaneStereo::pThreshold) },
        { "scale label", &p.getLabel (QuillaneStereo::pFreqScale) },
        { "shift label", &p.getLabel (QuillaneStereo::pFreqShift) },
        { "interpolation label", &p.getLabel (QuillaneStereo::pInterSpeed) },
        { "depth label", &p.getDepthLabel() },
        { "agitation speed label", &p.getAgitSpeedLabel() },
        { "run", &p.getRunButton() },
        { "freeze", &p.getFreezeButton() },
        { "sample", &p.getSampleButton() },
        { "silence", &p.getSilenceButton() },
        { "scale lock", &p.getScaleLockButton() },
        { "shift lock", &p.getShiftLockButton() },
        { "music scale", &p.getMusicScaleButton() },
        { "agitation on/off", &p.getAgitationButton() },
        { "speed memory", &p.getSpeedMemoryButton() },
        { "Save", &p.getSaveButton() },
        { "Load", &p.getLoadButton() },
        { "Midi", &p.getMidiButton() },
        { "undo", &p.getUndoButton() },
        { "redo", &p.getRedoButton() },
        { "selector 22", &p.getSelector (0) },
        { "selector 23", &p.getSelector (1) },
        { "selector 24", &p.getSelector (2) },
        { "selector 25", &p.getSelector (3) },
        { "selector 26", &p.getSelector (4) },
        { "selector 27", &p.getSelector (5) },
        { "selector 28", &p.getSelector (6) },
        { "selector 29", &p.getSelector (7) },
        { "bands menu", &p.getBandsMenu() },
        { "mode menu", &p.getModeMenu() },
        { "generator menu", &p.getGeneratorMenu() },
        { "preset strip", &p.getPresets() },
        { "super preset", &p.getSuperPreset() },
        { "level meter", &p.getLevelMeter() },
        { "load meter", &p.getLoadMeter() },
        { "bands caption", &p.getCaption (0) },
        { "speed caption", &p.getCaption (1) },
        { "purity caption", &p.getCaption (2) },
        { "grain caption", &p.getCaption (3) },
        { "mix caption", &p.getCaption (4) },
        { "gain caption", &p.getCaption (5) },
        { "scale caption", &p.getCaption (6) },
        { "shift caption", &p.getCaption (7) },
        { "CPU caption", &p.getCaption (8) },
        { "cadre", &p.getFrame (0) },
        { "cadreLabels", &p.getFrame (1) },
        { "cadreLabels2", &p.getFrame (2) },
        { "cadreLabelsAgit", &p.getFrame (3) },
        { "logo", &p.getLogoButton() },
        { "documentation", &p.getDocumentationButton() },
        { "MIDI learn panel", &p.getMidiPanel() },
        { "OSC button", &p.getOscButton() },
        { "OSC settings panel", &p.getOscPanel() },
    };
}

// The same order as children(): at the natural size, and half as large again.
const Expected expected[] = {
    { "speed slider", { 44, 248, 260, 12 }, { 44, 458, 540, 12 } },
    { "purity slider", { 44, 267, 260, 12 }, { 44, 477, 540, 12 } },
    { "grain slider", { 44, 286, 260, 12 }, { 44, 496, 540, 12 } },
    { "mix slider", { 44, 305, 260, 12 }, { 44, 515, 540, 12 } },
    { "threshold slider", { 410, 30, 12, 192 }, { 690, 30, 12, 402 } },
    { "super slider", { 9, 347, 541, 16 }, { 9, 557, 821, 16 } },
    { "interpolation slider", { 537, 6, 16, 144 }, { 817, 6, 16, 144 } },
    { "gain slider", { 444, 30, 12, 192 }, { 724, 30, 12, 402 } },
    { "depth knob", { 478, 197, 34, 34 }, { 758, 197, 34, 34 } },
    { "speed knob", { 521, 197, 34, 34 }, { 801, 197, 34, 34 } },
    { "display", { 6, 28, 371, 215 }, { 6, 28, 651, 425 } },
    { "speed label", { 331, 247, 38, 14 }, { 611, 457, 38, 14 } },
    { "purity label", { 331, 266, 38, 14 }, { 611, 476, 38, 14 } },
    { "grain label", { 331, 285, 38, 14 }, { 611, 495, 38, 14 } },
    { "mix label", { 331, 304, 38, 14 }, { 611, 514, 38, 14 } },
    { "gain label", { 427, 229, 35, 14 }, { 707, 439, 35, 14 } },
    { "threshold label", { 388, 229, 31, 14 }, { 668, 439, 31, 14 } },
    { "scale label", { 389, 267, 73, 14 }, { 669, 477, 73, 14 } },
    { "shift label", { 389, 304, 74, 14 }, { 669, 514, 74, 14 } },
    { "interpolation label", { 479, 157, 50, 14 }, { 759, 157, 50, 14 } },
    { "depth label", { 477, 235, 40, 14 }, { 757, 235, 40, 14 } },
    { "agitation speed label", { 518, 235, 38, 14 }, { 798, 235, 38, 14 } },
    { "run", { 86, 11, 129, 14 }, { 226, 11, 129, 14 } },
    { "freeze", { 217, 11, 50, 14 }, { 357, 11, 50, 14 } },
    { "sample", { 274, 11, 50, 14 }, { 554, 11, 50, 14 } },
    { "silence", { 326, 11, 50, 14 }, { 606, 11, 50, 14 } },
    { "scale lock", { 420, 250, 27, 14 }, { 700, 460, 27, 14 } },
    { "shift lock", { 420, 287, 50, 14 }, { 700, 497, 50, 14 } },
    { "music scale", { 443, 250, 27, 14 }, { 723, 460, 27, 14 } },
    { "agitation on/off", { 479, 254, 75, 14 }, { 759, 254, 75, 14 } },
    { "speed memory", { 534, 157, 20, 14 }, { 814, 157, 20, 14 } },
    { "Save", { 440, 372, 64, 14 }, { 720, 582, 64, 14 } },
    { "Load", { 440, 388, 64, 14 }, { 720, 598, 64, 14 } },
    { "Midi", { 440, 404, 64, 14 }, { 720, 614, 64, 14 } },
    { "undo", { 480, 273, 36, 14 }, { 760, 483, 36, 14 } },
    { "redo", { 518, 273, 36, 14 }, { 798, 483, 36, 14 } },
    { "selector 22", { 462, 267, 8, 14 }, { 742, 477, 8, 14 } },
    { "selector 23", { 463, 304, 8, 14 }, { 743, 514, 8, 14 } },
    { "selector 24", { 369, 247, 8, 14 }, { 649, 457, 8, 14 } },
    { "selector 25", { 369, 266, 8, 14 }, { 649, 476, 8, 14 } },
    { "selector 26", { 369, 285, 8, 14 }, { 649, 495, 8, 14 } },
    { "selector 27", { 419, 229, 8, 14 }, { 699, 439, 8, 14 } },
    { "selector 28", { 462, 229, 8, 14 }, { 742, 439, 8, 14 } },
    { "selector 29", { 369, 304, 8, 14 }, { 649, 514, 8, 14 } },
    { "bands menu", { 40, 12, 38, 14 }, { 40, 12, 38, 14 } },
    { "mode menu", { 384, 12, 43, 14 }, { 664, 12, 43, 14 } },
    { "generator menu", { 479, 181, 75, 14 }, { 759, 181, 75, 14 } },
    { "preset strip", { 479, 6, 50, 144 }, { 759, 6, 50, 144 } },
    { "super preset", { 7, 332, 545, 13 }, { 7, 542, 825, 13 } },
    { "level meter", { 388, 29, 13, 194 }, { 668, 29, 13, 404 } },
    { "load meter", { 479, 305, 75, 11 }, { 759, 515, 75, 11 } },
    { "bands caption", { 4, 13, 36, 14 }, { 4, 13, 36, 14 } },
    { "speed caption", { 5, 247, 36, 14 }, { 5, 457, 36, 14 } },
    { "purity caption", { 4, 266, 36, 14 }, { 4, 476, 36, 14 } },
    { "grain caption", { 4, 285, 36, 14 }, { 4, 495, 36, 14 } },
    { "mix caption", { 4, 304, 36, 14 }, { 4, 514, 36, 14 } },
    { "gain caption", { 435, 13, 28, 14 }, { 715, 13, 28, 14 } },
    { "scale caption", { 381, 251, 36, 14 }, { 661, 461, 36, 14 } },
    { "shift caption", { 386, 288, 30, 14 }, { 666, 498, 30, 14 } },
    { "CPU caption", { 502, 293, 30, 14 }, { 782, 503, 30, 14 } },
    { "cadre", { 1, 1, 473, 324 }, { 1, 1, 753, 534 } },
    { "cadreLabels", { 330, 246, 47, 73 }, { 610, 456, 47, 73 } },
    { "cadreLabels2", { 387, 229, 83, 14 }, { 667, 439, 83, 14 } },
    { "cadreLabelsAgit", { 479, 235, 76, 14 }, { 759, 235, 76, 14 } },
    { "logo", { 511, 372, 47, 46 }, { 791, 582, 47, 46 } },
    { "documentation", { 0, 374, 158, 46 }, { 0, 584, 158, 46 } },
    { "MIDI learn panel", { 153, 368, 274, 52 }, { 293, 578, 274, 52 } },
    { "OSC button", { 473, 404, 31, 14 }, { 753, 614, 31, 14 } },
    { "OSC settings panel", { 153, 368, 274, 52 }, { 293, 578, 274, 52 } },
};
} // namespace

// The second pass resizes the editor that is already open, so the table covers both the layout
// made at opening and the one made by a later resize.
TEST_F (QuillaneComponentLayoutTest, ChildrenAtTheNaturalSizeAndHalfAsLargeAgainFollowTheTables)
{
    openEditor();
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
            editor->setSize (840, 630);
        const auto list = children (panel());
        // The loop indexes the expected table with positions from the list, so unequal lengths
        // must stop the test before anything is read past the end.
        ASSERT_EQ (list.size(), std::size (expected));
        for (size_t i = 0; i < list.size(); ++i)
        {
            // Checked before the bounds: once the names are out of step, every comparison after
            // this point would blame the wrong child.
            ASSERT_STREQ (list[i].first, expected[i].what);
            EXPECT_EQ (list[i].second->getBounds(), pass == 0 ? expected[i].at560x420 : expected[i].at840x630)
                << expected[i].what << " at " << panel().getWidth() << " x " << panel().getHeight();
        }
    }
}

// Each value row's children come from its row: one slider, value label, caption
// and agitation button where the row has one, with its texts; none overlaps
// another row's or leaves the panel, at any size.
TEST_F (QuillaneComponentLayoutTest, EachValueRowHasItsChildrenApartInsideThePanel)
{
    openEditor();
    auto& p = panel();
    // The natural size, half as large again and twice as large. The last is not in the table
    // above, so there only the rules below speak for the layout.
    for (const auto size : { juce::Point<int> (560, 420), juce::Point<int> (840, 630), juce::Point<int> (1120, 840) })
    {
        editor->setSize (size.x, size.y);
        SCOPED_TRACE (p.getWidth());
        std::vector<std::pair<int, juce::Component*>> shown; // row, child
        // Moves on only when a row has a caption, which ties the order of the captions to the
        // order of the rows.
        size_t caption = 1; // after the bands'
        const auto& rows = QuillaneComponent::valueRows();
        for (size_t r = 0; r < rows.size(); ++r)
        {
            const auto& row = rows[r];
            SCOPED_TRACE (row.parameter);
            auto* slider = p.sliderOf (row.parameter);
            auto* label = p.labelOf (row.parameter);
            // A row without a slider tip must have no slider, and one with a tip must have it; the
            // same goes for the label. The check works both ways, so a child that is missing and
            // one that is surplus both fail.
            ASSERT_EQ (slider != nullptr, row.sliderTip != nullptr);
            ASSERT_EQ (label != nullptr, row.labelTip != nullptr);
            if (slider != nullptr)
            {
                EXPECT_EQ (slider->getTooltip(), row.sliderTip);
                shown.push_back ({ (int) r, slider });
            }
            if (label != nullptr)
            {
                EXPECT_EQ (label->getTooltip(), row.labelTip);
                shown.push_back ({ (int) r, label });
            }
            if (row.caption != nullptr)
            {
                // Read with the present position first; the push below then advances it, so the
                // two lines must stay in this order.
                EXPECT_EQ (p.getCaption ((int) caption).getText(), row.caption);
                shown.push_back ({ (int) r, &p.getCaption ((int) caption++) });
            }
            // Selectors are found by the assignment parameter, not by the value they act on, so
            // the row's parameter is first translated through the table's agitatedBy. The
            // parameter of each row must have an entry in that table, since the result is used at
            // once.
            auto* selector = p.selectorOf (kQuillaneTable.row (row.parameter)->agitatedBy);
            // An empty selectorAt marks a row without an agitation button.
            EXPECT_EQ (selector != nullptr, ! row.selectorAt.isNone());
            if (selector != nullptr)
                shown.push_back ({ (int) r, selector });
        }
        // After the last row the position must have reached the CPU caption. A row that lost or
        // gained a caption would leave it one off.
        EXPECT_EQ (p.getCaption ((int) caption).getText(), "CPU");

        for (const auto& [r, child] : shown)
        {
            EXPECT_TRUE (p.getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
            // Children of the same row are not compared with each other. Touching edges are
            // allowed, since intersects asks for shared area: selector 27 covers x from 419 to 427
            // and the gain label starts at 427 on the same line, yet the two do not overlap.
            for (const auto& [other, otherChild] : shown)
                if (other != r)
                {
                    EXPECT_FALSE (child->getBounds().intersects (otherChild->getBounds()))
                        << rows[(size_t) r].parameter << " and " << rows[(size_t) other].parameter;
                }
        }
    }
}

// Covers what the panel shows straight after opening, before any tick or click has been sent by
// the test.
TEST_F (QuillaneComponentLayoutTest, HiddenChildrenNamesTextsAndLooks)
{
    openEditor();
    auto& p = panel();
    EXPECT_EQ (p.getName(), "QuillaneComponent");
    EXPECT_EQ (p.getDisplay().getName(), "QuillaneDisplay");
    EXPECT_EQ (p.getLevelMeter().getName(), "vumeter");
    EXPECT_EQ (p.getLoadMeter().getName(), "vumeterCPU");
    EXPECT_TRUE (p.getLevelMeter().isVertical());
    EXPECT_FALSE (p.getLoadMeter().isVertical());
    // These children have bounds in the table although they are hidden. They share space with
    // others: the OSC button lies inside the Midi button, at x 473 to 504 within 440 to 504, and
    // the MIDI learn panel and the OSC settings panel have identical bounds. Shown from the start,
    // they would cover each other.
    EXPECT_FALSE (p.getOscButton().isVisible());
    EXPECT_FALSE (p.getMidiPanel().isVisible());
    EXPECT_FALSE (p.getOscPanel().isVisible());
    EXPECT_EQ (p.getSkin(), 0);

    const std::pair<juce::String, juce::String> texts[] = {
        { p.getCaption (0).getText(), "bands" },
        { p.getCaption (8).getText(), "CPU" },
        { p.getRunButton().getButtonText(), "Quillane" },
        { p.getScaleLockButton().getButtonText(), "U" },
        { p.getMusicScaleButton().getButtonText(), "C" },
        { p.getAgitationButton().getButtonText(), "Off" },
        { p.getUndoButton().getButtonText(), "undo" },
        { p.getRedoButton().getButtonText(), "redo" },
        { p.getMidiButton().getTooltip(), "midi configuration" },
        { p.getOscButton().getTooltip(), "midi configuration" },
        { p.getSlider (QuillaneStereo::pSpeed).getTooltip(), "quillane time in seconds" },
        { p.getLabel (QuillaneStereo::pSpeed).getTooltip(), "interpolation speed" },
        { p.getBandsMenu().getTooltip(), "number of sinusoid for processing audio" },
        { p.getDocumentationButton().getTooltip(), "open documentation" },
    };
    for (const auto& [actual, want] : texts)
        EXPECT_EQ (actual, want);

    // The number of bands has to agree with the scaling of its parameter, which spreads ten
    // entries over 0 to 1 in steps of a ninth.
    EXPECT_EQ (p.getBandsMenu().size(), 10);
    EXPECT_EQ (p.getModeMenu().size(), 4);
    EXPECT_EQ (p.getGeneratorMenu().size(), 4);
    // This menu takes a plain position counted from zero, not a value between 0 and 1, so 2
    // selects the third generator.
    p.getGeneratorMenu().setValue (2.0f, true);
    EXPECT_EQ (p.getGeneratorMenu().getCurrentText(), "Agitation 3");

    // Only the labels of tempo-synced values switch on a Shift-click.
    for (const auto& row : QuillaneComponent::valueRows())
    {
        // Some rows have no label, and labelOf then returns null.
        if (auto* label = p.labelOf (row.parameter))
        {
            EXPECT_EQ (label->syncAble,
                       row.parameter == QuillaneStereo::pSpeed || row.parameter == QuillaneStereo::pInterSpeed)
                << row.parameter;
        }
    }
    // The labels of the agitation knobs are reached by their own accessors and not through the
    // value rows. The speed can be tied to the tempo, the depth cannot.
    EXPECT_TRUE (p.getAgitSpeedLabel().syncAble);
    EXPECT_FALSE (p.getDepthLabel().syncAble);
    // Edited, the threshold label shows no background of its own.
    EXPECT_EQ (p.getLabel (QuillaneStereo::pThreshold).findColour (juce::TextEditor::backgroundColourId).getAlpha(), 0);
    // The mix label serves as the contrast to the threshold label: its edit background is an
    // opaque grey.
    EXPECT_EQ (p.getLabel (QuillaneStereo::pMix).findColour (juce::TextEditor::backgroundColourId),
               juce::Colour (0xFF5C5C5C));

    // One selector stands for its kind here, with a dark shade while off and a bright one while
    // on.
    EXPECT_EQ (p.getSelector (0).backgroundColour, juce::Colour (118, 0, 64));
    EXPECT_EQ (p.getSelector (0).backgroundColourOn, juce::Colour (226, 1, 123));
    EXPECT_EQ (p.getRunButton().backgroundColourOn, juce::Colour (64, 132, 217));
    EXPECT_EQ (p.getSlider (QuillaneStereo::pGain).getSliderLook().colourA, juce::Colour (0xFFC8C8C8));
    EXPECT_EQ (p.getSlider (QuillaneStereo::pGain).getSliderLook().colourB, juce::Colours::darkgrey);
    for (const auto& row : QuillaneComponent::valueRows())
    {
        if (auto* slider = p.sliderOf (row.parameter))
        {
            // The expected default is asked of the effect, so a changed default needs no new
            // number here, but a slider that keeps its own copy fails.
            EXPECT_FLOAT_EQ (slider->defaultValue, effect->getIndexedDefaultValue (row.parameter)) << row.parameter;
        }
    }
    // Shift belongs to x and scale to y. The display holds both defaults itself because neither
    // value has a slider to carry it.
    EXPECT_FLOAT_EQ (p.getDisplay().defaultXValue, effect->getIndexedDefaultValue (QuillaneStereo::pFreqShift));
    EXPECT_FLOAT_EQ (p.getDisplay().defaultYValue, effect->getIndexedDefaultValue (QuillaneStereo::pFreqScale));
}

namespace
{
// The bands the menu offers as active items, from the menu it shows.
std::vector<bool> activeBands (QuillaneComponent& p, ScriptedDialogs& dialogs)
{
    // The click goes through the real menu button, and the scripted dialogs record the menu in
    // place of a person choosing from it.
    SyntheticMouse::click (p.getBandsMenu(), 5.0f, 5.0f);
    std::vector<bool> active;
    // If no menu was recorded the result stays empty, which the caller notices by its size.
    if (const auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu))
        for (const auto& item : menu->items)
            active.push_back (item.enabled);
    // Answering 0 closes the menu without a choice, so the bands parameter is left alone and no
    // dialog stays pending for the next round.
    dialogs.answerMenu (0);
    return active;
}
} // namespace

TEST_F (QuillaneComponentLayoutTest, InAuditionTheBandsMenuOffersNoFrameAbove16384)
{
    // Only host type 5 is expected to limit the menu; the other three stand for hosts that get the
    // full choice.
    for (const int hostType : { 5, 0, 4, 22 })
    {
        SCOPED_TRACE (hostType);
        // Set before the editor opens, and the editor is closed at the end of each round, so that
        // each panel is built and asked under a single host type.
        MyEffect::setHostTypeForTesting (hostType);
        openEditor();
        const auto active = activeBands (panel(), dialogs);
        // Both a menu that did not appear and one that left items out would fail here. Items that
        // are not allowed must still be listed, only disabled.
        ASSERT_EQ (active.size(), 10u);
        // Under type 5, positions 0 to 7 are enabled and 8 and 9 are not. Under the other types
        // the first half of the condition is true and all ten must be enabled.
        for (size_t i = 0; i < active.size(); ++i)
            EXPECT_EQ (active[i], hostType != 5 || i < 8) << i;
        closeEditor();
    }
    // The host type is set through a static call and would outlast this test, so the override is
    // ended here; otherwise later tests would run as type 22.
    MyEffect::setHostTypeForTesting (-1);
}

// Needs no editor or effect, as the pictures are static data of the component. This catches
// embedded bytes that were cut short or replaced by a picture of another size.
TEST (QuillanePictures, ThePanelsOwnPicturesDecodeAtTheirSizes)
{
    struct Picture
    {
        const char* name;
        const char* data;
        // The size is in bytes and the other two are in pixels. The first picture's 13 by 194 is
        // also the size of the level meter at the panel's natural size.
        int size, width, height;
        // Whether the top right pixel is fully transparent. JPEG has no alpha channel, so this can
        // be true only for the PNG.
        bool transparent;
    };
    const Picture pictures[] = {
        { "vumetre", QuillaneComponent::vumetre_jpg, QuillaneComponent::vumetre_jpgSize, 13, 194, false },
        { "vumetreH", QuillaneComponent::vumetreH_jpg, QuillaneComponent::vumetreH_jpgSize, 75, 10, false },
        { "quillane", QuillaneComponent::quillane_png, QuillaneComponent::quillane_pngSize, 146, 24, true },
    };
    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.name);
        const auto image = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        // Must stop here on a failed decode, since the size and pixel checks below mean nothing
        // for an invalid image.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        // Columns count from zero, so the last one of the 146 pixel wide picture is 145. One
        // corner is enough to show that the alpha channel survived decoding.
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, 0).getAlpha() == 0, p.transparent);
    }
}
} // namespace olv
