/*
 * Drives an editor base class through a minimal subclass that counts refreshes and records
 * requested sizes, then drives the resize constrainer on plain components with no editor or
 * window. Global state runs through both halves: the default look, the desktop scale and the live
 * modifier keys outlive a single editor, so helpers put the last two back when a test ends. The
 * editor tests depend on order of creation and closing, because each new editor takes over the
 * default look. The constrainer tests depend on resizeStart() running after the components have
 * their sizes, since that call takes the measurements.
 */
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "widgets/MyEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace olv
{
namespace
{
// The smallest product editor: what the base leaves open, and a window into
// the fields a product uses.
class BareEditor : public MyEditor
{
public:
    explicit BareEditor (MyEffect* e)
        : MyEditor (e)
    {
    }
    void updateParametersFromFilter() override { ++refreshes; }
    // Records each request before the base decides what to do with it, so a refused size is listed
    // too. Virtual calls made while the base constructor runs don't reach this override, so the
    // list starts empty for a new editor.
    void setSize (int w, int h) override
    {
        sizes.push_back ({ w, h });
        MyEditor::setSize (w, h);
    }

    float scale() const { return uiScale; }
    const juce::LookAndFeel* look() const { return lookAndFeel.get(); }
    void makeResizer() { createResizer (12); }
    bool hasResizer() const { return resizer != nullptr; }
    MyBoundsConstrainer& boundsConstrainer() { return constrainer; }

    int refreshes = 0;
    std::vector<juce::Point<int>> sizes;
};

// Reads any text as its number, so out-of-range values reach the editor.
class RawTextEffect : public TestEffect
{
public:
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~RawTextEffect() override { stopFrameworkServices(); }

    float getIndexedParameterValueFromText (int, juce::String text) override { return text.getFloatValue(); }
};

// The desktop's scale factor is global to the process and the scale steps change it. Resetting it
// on entry and exit gives the test a known start and keeps a scaled desktop from reaching later
// tests, even when an ASSERT returns early.
struct DesktopScale
{
    DesktopScale() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    ~DesktopScale() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};
} // namespace

TEST (MyEditor, SetParameterClipsTheTextsValueAndAZeroSizeChangesNothing)
{
    RawTextEffect effect;
    BareEditor editor (&effect);
    struct Case
    {
        const char* text;
        float expected;
    };
    // One value above the range, one below and one inside: 1.7 is stored as 1, -3 as 0, and 0.25
    // passes unchanged.
    for (const auto& c : { Case { "1.7", 1.0f }, Case { "-3", 0.0f }, Case { "0.25", 0.25f } })
    {
        editor.setParameter (1, c.text);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (1), c.expected) << c.text;
    }

    // The qualified call goes round the override to give a known starting size. A zero in either
    // dimension must then leave both at 300 x 200, not just the zero one.
    editor.juce::AudioProcessorEditor::setSize (300, 200);
    editor.setSize (0, 500);
    editor.setSize (400, 0);
    EXPECT_EQ (editor.getWidth(), 300);
    EXPECT_EQ (editor.getHeight(), 200);
    editor.setSize (320, 240);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 320, 240));
}

TEST (MyEditor, EveryChangeMessageIsOneRefreshAndANewEditorMarksEveryParameter)
{
    TestEffect effect;
    // Clears the marks before the editor exists, so a mark found below can only come from its
    // construction.
    effect.initAllParameterChanged (false);
    BareEditor editor (&effect);
    for (int i = 0; i < effect.getMyNumParameters(); ++i)
        EXPECT_TRUE (effect.isParameterChanged (i)) << i;

    effect.sendChangeMessage();
    effect.sendChangeMessage(); // coalesced with the first
    // Delivers the pending message at once, without a running message loop.
    effect.dispatchPendingMessages();
    EXPECT_EQ (editor.refreshes, 1);
}

TEST (MyEditor, ItsLookIsTheDefaultWhileItLivesAndTheLatestEditorsWins)
{
    TestEffect effect;
    auto first = std::make_unique<BareEditor> (&effect);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first->look());
    EXPECT_NE (dynamic_cast<const juce::LookAndFeel_V3*> (first->look()), nullptr);

    auto second = std::make_unique<BareEditor> (&effect);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), second->look());
    first.reset(); // not the default: the default stays
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), second->look());

    // Kept only to compare addresses: the editor that held this look is gone by the time it is
    // used.
    const auto* gone = second->look();
    second.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), gone);
}

TEST (MyEditor, ClosingTheNewestEditorHandsTheLookBackToTheNewestStillOpen)
{
    // Two instances in one host, or two products: each panel keeps the kit's look.
    TestEffect effect;
    auto first = std::make_unique<BareEditor> (&effect);
    juce::Component firstsChild;
    first->addChildComponent (firstsChild);
    auto second = std::make_unique<BareEditor> (&effect);
    auto third = std::make_unique<BareEditor> (&effect);

    // Closing the middle editor also takes it out of the succession: when the third closes, the
    // look must go to the first and not to the second's.
    second.reset(); // not the newest: the newest keeps the default
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), third->look());
    third.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first->look());
    // The child has no look of its own, so this checks what a component inside the surviving
    // editor really draws with.
    EXPECT_EQ (&firstsChild.getLookAndFeel(), first->look());

    first->removeChildComponent (&firstsChild);
    const auto* last = first->look();
    first.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), last) << "none open: JUCE's own";
}

TEST (MyEditor, ScaleStepsStopAfterThirtyOneUpAndThirtyTwoDown)
{
    // Declared before the editor so that it is destroyed after it, and the reset has the last word
    // on the scale.
    const DesktopScale restore;
    TestEffect effect;
    effect.setEditorSize (500, 300);
    BareEditor editor (&effect);
    ASSERT_FLOAT_EQ (editor.scale(), 1.0f);

    // The single-precision sums reach 3.9999983 after 30 steps, still below 4.
    int steps = 0;
    // No scale equals -1, so the body runs at least once. The loop ends on the first call that
    // changes nothing, and that call is counted too, hence steps - 1 below.
    for (float before = -1.0f; before != editor.scale(); ++steps)
    {
        before = editor.scale();
        editor.incrScale();
    }
    EXPECT_EQ (steps - 1, 31);
    EXPECT_NEAR (editor.scale(), 4.1f, 1.0e-4f);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), editor.scale());
    // One resize for each step that changed the scale: the call at the limit asks for none.
    ASSERT_EQ (editor.sizes.size(), 31u);
    EXPECT_EQ (editor.sizes[0], juce::Point<int> (550, 330)); // 500 × 1.1f and 300 × 1.1f, truncated
    // Sizes come from the original 500 x 300, so truncation doesn't build up over the steps. The
    // sum ends just short of 4.1, where 500 times it truncates to 2049 and not 2050; the
    // expectation therefore uses the editor's own scale.
    EXPECT_EQ (editor.sizes.back(),
               juce::Point<int> ((int) (500.0f * editor.scale()), (int) (300.0f * editor.scale())));

    steps = 0;
    for (float before = -1.0f; before != editor.scale(); ++steps)
    {
        before = editor.scale();
        editor.decrScale();
    }
    EXPECT_EQ (steps - 1, 32);
    EXPECT_NEAR (editor.scale(), 0.9f, 1.0e-4f);
    // The 31 sizes from the way up plus 32 from the way down; the refused call at the bottom adds
    // none.
    EXPECT_EQ (editor.sizes.size(), 63u);
}

TEST (MyEditor, AResizingProductEditorTellsTheHostWrapperItsConstrainer)
{
    // JUCE's VST3 wrapper asks the non-virtual isResizable() and
    // AudioProcessorEditor::getConstrainer(); the base's own getConstrainer()
    // stays null for products that keep a fixed size.
    TestEffect effect;
    BareEditor editor (&effect);
    editor.juce::AudioProcessorEditor::setSize (561, 600);
    // Checked before the resizer exists, to show that createResizer() is what makes the editor
    // resizable for the host.
    EXPECT_EQ (editor.getConstrainer(), nullptr);
    editor.makeResizer();
    EXPECT_TRUE (editor.hasResizer());
    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (editor.juce::AudioProcessorEditor::getConstrainer(), &editor.boundsConstrainer());
}

//==============================================================================
namespace
{
// A panel of 600 x 500 holding a content of 400 x 200: margins of 200 and 300.
struct ConstrainerFixture
{
    ConstrainerFixture()
    {
        main.setSize (600, 500);
        content.setSize (400, 200);
        constrainer.setMinimumSize (500, 400);
        constrainer.setRatioComponent (&content, &main);
        // Comes last because it measures the ratio, 400 / 200 = 2, from the sizes and components
        // set above.
        constrainer.resizeStart();
    }
    // The modifiers are global, so a Shift left down would reach the next test.
    ~ConstrainerFixture() { SyntheticMouse::setLiveModifiers ({}); }

    // Works on its own copy of the proposed bounds, which checkBounds() alters in place. The drag
    // always starts from 600 x 500, so cases don't influence each other. The two false flags are
    // the top and left edges, which stay put.
    juce::Rectangle<int> check (juce::Rectangle<int> proposed, bool shift, bool bottom, bool right)
    {
        SyntheticMouse::setLiveModifiers (shift ? SyntheticMouse::shift : SyntheticMouse::none);
        constrainer.checkBounds (proposed, { 0, 0, 600, 500 }, {}, false, false, bottom, right);
        return proposed;
    }

    juce::Component main, content;
    MyBoundsConstrainer constrainer;
};
} // namespace

TEST (MyBoundsConstrainer, ShiftOnTheCornerKeepsTheContentsRatioElseResizingIsFree)
{
    ConstrainerFixture f;
    EXPECT_DOUBLE_EQ (f.constrainer.getRatio(), 2.0);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> proposed;
        bool shift, bottom, right;
        juce::Rectangle<int> expected;
    };
    // In the first case 900 x 800 less the margins is 700 x 500; the height leads, so the content
    // becomes 500 x 2 = 1000 wide, and 1000 + 200 gives 1200. In the last, without Shift, only the
    // width is raised to its minimum of 500 and the height of 800 stands.
    const Case cases[] = {
        // 1200 x 800 leaves a content of 1000 x 500: width / height 2, as at the start.
        { "shift, corner", { 0, 0, 900, 800 }, true, true, true, { 0, 0, 1200, 800 } },
        { "no shift, corner", { 0, 0, 900, 800 }, false, true, true, { 0, 0, 900, 800 } },
        { "shift, right edge", { 0, 0, 900, 500 }, true, false, true, { 0, 0, 900, 500 } },
        { "shift, bottom edge", { 0, 0, 600, 800 }, true, true, false, { 0, 0, 600, 800 } },
        // Below a minimum the other dimension stays as it was.
        { "shift, too narrow", { 0, 0, 400, 800 }, true, true, true, { 0, 0, 600, 500 } },
        { "shift, too low", { 0, 0, 900, 350 }, true, true, true, { 0, 0, 600, 600 } },
        { "no shift, too narrow", { 0, 0, 400, 800 }, false, true, true, { 0, 0, 500, 800 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (f.check (c.proposed, c.shift, c.bottom, c.right), c.expected) << c.what;
}

TEST (MyBoundsConstrainer, TheRatioIsTheOneMeasuredWhenTheDragStarted)
{
    ConstrainerFixture f;
    f.content.setSize (300, 200); // 1.5, and margins of 300 and 300
    // Resizing the content alone doesn't touch the stored ratio; the next resizeStart() picks it
    // up.
    EXPECT_DOUBLE_EQ (f.constrainer.getRatio(), 2.0);
    f.constrainer.resizeStart();
    EXPECT_DOUBLE_EQ (f.constrainer.getRatio(), 1.5);
    // 1200 x 900 leaves 900 x 600.
    EXPECT_EQ (f.check ({ 0, 0, 1000, 900 }, true, true, true), juce::Rectangle<int> (0, 0, 1200, 900));

    MyBoundsConstrainer unset; // no components: Shift changes nothing
    unset.resizeStart();
    // Set directly here, not through check(); the fixture's destructor still clears it at the end
    // of the test.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::shift);
    juce::Rectangle<int> proposed (0, 0, 900, 800);
    unset.checkBounds (proposed, { 0, 0, 600, 500 }, {}, false, false, true, true);
    EXPECT_EQ (proposed, juce::Rectangle<int> (0, 0, 900, 800));
    // With nothing to measure, resizeStart() leaves the initial ratio of 2, which here has nothing
    // to do with the fixture's.
    EXPECT_DOUBLE_EQ (unset.getRatio(), 2.0);
}
} // namespace olv
