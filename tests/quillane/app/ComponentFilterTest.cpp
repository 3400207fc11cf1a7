/*
 * Drives a ComponentFilter, which stacks the player strip above an effect's editor, and checks its
 * layout, its speed snapping and what it passes on to its window and action listeners. Most tests
 * build the Content fixture, with a test effect whose editor has a fixed size and a window that
 * records its calls; the last two use the application's own effect. Sizes run both ways: off
 * screen the content follows its editor, while on the desktop the content's size drives the
 * editor. Keyboard modifiers and the desktop scale outlive a test, so helper destructors put them
 * back.
 */
#include "quillane/app/ComponentFilter.h"
#include "quillane/app/CreatePluginFilter.h"
#include "quillane/editor/QuillaneEditor.h"

#include "tests/quillane/app/PlayerTestSupport.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace olv
{
namespace mouse = SyntheticMouse;

namespace
{
// An editor of known size, so the tests can state whole rectangles: 420 high under a strip of 60
// makes a content of 480.
struct FixedEditor : juce::AudioProcessorEditor
{
    explicit FixedEditor (juce::AudioProcessor& p)
        : juce::AudioProcessorEditor (p)
    {
        setSize (560, 420);
    }
};

// The factory returns a bare new editor, made for whichever effect asks for it.
TestEffect::Config withFixedEditor()
{
    auto config = TestEffect::defaultConfig();
    config.editorFactory = [] (TestEffect& e) { return new FixedEditor (e); };
    return config;
}

// Stands in for the player's window and keeps each call's argument in order, so tests can check
// both the values and the number of calls.
struct RecordingWindow : ComponentFilter::Window
{
    void newMode (int mode) override { modes.push_back (mode); }
    void setVariableSpeed (float speed) override { speeds.push_back (speed); }
    std::vector<int> modes;
    std::vector<float> speeds;
};

// The order of the members matters: content takes the effect's address, so the effect is built
// before it and destroyed after it.
struct Content
{
    Content() { content.setMainWindow (&window); }
    // The modifiers are not part of the fixture, so a test that leaves early through a failed
    // ASSERT would otherwise hand a held Shift to the next one.
    ~Content() { mouse::setLiveModifiers (mouse::none); }
    TestEffect effect { withFixedEditor() };
    ComponentFilter content { &effect };
    RecordingWindow window;
};
} // namespace

TEST (ComponentFilter, ShiftSnapsTheSpeedToTheNearestSemitone)
{
    struct Case
    {
        float position;
        bool shift;
        float speed;
    };
    const Case cases[] = {
        { 0.75f, true, 1.0f },         { 0.8f, true, 1.18920712f }, // 1.2 is 3.16 semitones: 2^(3/12)
        { 0.8f, false, 1.2f },         { 0.2f, true, -1.18920712f }, // the sign is kept
        { 0.5f, true, 0.0f }, // no ratio for a standstill
        { 1.0f, true, 2.0f },          { 0.0f, true, -2.0f },
        { 0.7575f, true, 1.0594631f }, // 1.03 is over half a semitone: one up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position);
        EXPECT_NEAR (ComponentFilter::speedFromPosition (c.position, c.shift), c.speed, 2e-6);
    }

    // The speed slider's move with Shift held reaches the window snapped.
    Content fixture;
    mouse::setLiveModifiers (mouse::shift);
    fixture.content.getPlayer().getSpeedSlider().setValue (0.8, true, true);
    mouse::setLiveModifiers (mouse::none);
    fixture.content.getPlayer().getSpeedSlider().setValue (0.75, true, true);
    // An assertion, because the lines below index the list. Both speeds have arrived by now
    // without any messages being delivered, so the slider notifies synchronously.
    ASSERT_EQ (fixture.window.speeds.size(), 2u);
    EXPECT_NEAR (fixture.window.speeds[0], 1.18920712f, 2e-6);
    EXPECT_FLOAT_EQ (fixture.window.speeds[1], 1.0f);
}

TEST (ComponentFilter, HoldsTheStripAboveTheEditorAndPassesItsCommandsOn)
{
    Content fixture;
    auto& content = fixture.content;
    EXPECT_EQ (content.getStripHeight(), 60);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 560, 480));
    EXPECT_EQ (content.getPlayer().getBounds(), juce::Rectangle<int> (0, 0, 560, 60));
    // The next lines dereference the editor, so a null one has to end the test here.
    ASSERT_NE (content.getEditor(), nullptr);
    EXPECT_EQ (content.getEditor()->getBounds(), juce::Rectangle<int> (0, 60, 560, 420));
    EXPECT_EQ (content.getEditorMinWidth(), 560);
    EXPECT_EQ (content.getEditorMinHeight(), 420);

    MessageLog log;
    content.addActionListener (&log);
    content.getPlayer().getGainSlider().setValue (0.5, juce::sendNotificationSync);
    content.getPlayer().filesDropped ({ "/music/a.wav" }, 1, 1);
    deliverPostedMessages();
    deliverPostedMessages(); // the strip posts, and the content posts again
    EXPECT_EQ (log.messages, juce::StringArray ({ "Gain 0.5", "Open /music/a.wav" }));

    // The mode goes to the window directly, not as an action message, and arrives one lower than
    // the number given here.
    content.getPlayer().updatePlayMode (2);
    EXPECT_EQ (fixture.window.modes, std::vector<int> ({ 1 }));
}

// Off screen the editor leads: its new size, divided by the desktop's scale factor, plus the
// strip's 60 becomes the content's size. The strip widens along with it but keeps its height.
TEST (ComponentFilter, FollowsTheEditorWhenItResizesItself)
{
    Content fixture;
    auto& content = fixture.content;
    content.getEditor()->setSize (700, 500);
    EXPECT_EQ (content.getWidth(), juce::roundToInt (700 / juce::Desktop::getInstance().getGlobalScaleFactor()));
    EXPECT_EQ (content.getHeight(), 60 + juce::roundToInt (500 / juce::Desktop::getInstance().getGlobalScaleFactor()));
    EXPECT_EQ (content.getPlayer().getBounds(), juce::Rectangle<int> (0, 0, 700, 60));
    EXPECT_EQ (content.getEditor()->getBounds(), juce::Rectangle<int> (0, 60, 700, 500));

    // Moved under a taller strip, as the window does for variable speed: no resize.
    content.setStripHeight (80);
    // A move without a change of size: the editor goes down to 80, while the strip stays 60 high
    // and the content keeps the height it had.
    content.getEditor()->setTopLeftPosition (0, 80);
    EXPECT_EQ (content.getPlayer().getBounds(), juce::Rectangle<int> (0, 0, 700, 60));
    EXPECT_EQ (content.getHeight(), 60 + juce::roundToInt (500 / juce::Desktop::getInstance().getGlobalScaleFactor()));

    // Off screen, a size from outside leaves the editor alone.
    content.setSize (900, 700);
    EXPECT_EQ (content.getEditor()->getBounds(), juce::Rectangle<int> (0, 80, 700, 500));
}

TEST (ComponentFilter, OnScreenTheWindowSizeDrivesTheEditorAndTheStrip)
{
    Content fixture;
    auto& content = fixture.content;
    // Being on the desktop is what turns the direction round: from here the content's size
    // decides, and the editor gets what the strip leaves, 700 - 60 = 640.
    content.addToDesktop (0);
    content.setVisible (true);
    content.setSize (800, 700);
    EXPECT_EQ (content.getEditor()->getBounds(), juce::Rectangle<int> (0, 60, 800, 640));
    EXPECT_EQ (content.getPlayer().getBounds(), juce::Rectangle<int> (0, 0, 800, 60));
    content.removeFromDesktop();
}

// The effect is owned here and the content gets a bare pointer, so the inner block ends the
// content first. Its editor must go with it, which the effect shows by having no active editor
// afterwards.
TEST (ComponentFilter, HoldsTheApplicationsOwnEffectsEditor)
{
    std::unique_ptr<juce::AudioProcessor> effect (createPluginFilter());
    {
        ComponentFilter content (effect.get());
        auto* editor = content.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (effect->getActiveEditor(), editor);
        EXPECT_EQ (editor->getPosition(), juce::Point<int> (0, 60));
        EXPECT_EQ (content.getPlayer().getBounds(), juce::Rectangle<int> (0, 0, editor->getWidth(), 60));
        EXPECT_EQ (content.getBounds().getWidth(), editor->getWidth());
        EXPECT_EQ (content.getBounds().getHeight(), 60 + editor->getHeight());
    }
    EXPECT_EQ (effect->getActiveEditor(), nullptr);
}

namespace
{
// Every size the editor takes, as a user would see each layout.
struct SizeLog : juce::ComponentListener
{
    // Registers for as long as the log lives, so the component has to outlive the log.
    explicit SizeLog (juce::Component& c)
        : component (c)
    {
        component.addComponentListener (this);
    }
    ~SizeLog() override { component.removeComponentListener (this); }
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        // Plain moves arrive through the same callback and are left out.
        if (wasResized)
            sizes.push_back ({ c.getWidth(), c.getHeight() });
    }
    juce::Component& component;
    std::vector<juce::Point<int>> sizes;
};

// The scale belongs to the one Desktop object that all tests share, so it is set back even when an
// ASSERT ends the test early.
struct DesktopScaleBack
{
    ~DesktopScaleBack() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};
} // namespace

// Command + then Command - on the player's window: the editor grows by the scale
// and comes back, is never laid out below its natural size on the way, and the
// effect keeps the natural size for the next editor and the next program.
TEST (ComponentFilter, CommandPlusThenMinusBringsTheEditorBackAndKeepsItsStoredSize)
{
    // Declared first and so destroyed last, when the content and the effect are already gone.
    const DesktopScaleBack scaleBack;
    std::unique_ptr<juce::AudioProcessor> effect (createPluginFilter());
    // A cast to a reference throws if the effect is of another type, so there is no null to check,
    // unlike the pointer cast to the editor below.
    auto& own = dynamic_cast<MyEffect&> (*effect);
    ComponentFilter content (effect.get());
    content.addToDesktop (0);
    content.setVisible (true);
    auto* editor = content.getEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 60, 560, 420));
    auto* quillane = dynamic_cast<QuillaneEditor*> (editor);
    ASSERT_NE (quillane, nullptr);
    auto& panel = quillane->getPanel();
    // Starts once the first layout is done, so it holds just the sizes that the two key presses
    // bring about. Declared after the content, it also unregisters before the editor is destroyed.
    const SizeLog log (*editor);

    ASSERT_TRUE (panel.keyPressed (juce::KeyPress ('+', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (editor->getBounds().getWidth(), 616); // 560 x 1.1f
    EXPECT_EQ (editor->getBounds().getHeight(), 462);
    // The scaled size must not find its way into the effect's stored size; otherwise the next
    // editor would open at 616 x 462 and be scaled again.
    EXPECT_EQ (own.getEditorSize().width, 560);
    EXPECT_EQ (own.getEditorSize().height, 420);

    ASSERT_TRUE (panel.keyPressed (juce::KeyPress ('-', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (editor->getBounds().getWidth(), 560);
    EXPECT_EQ (editor->getBounds().getHeight(), 420);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 560, 480));
    EXPECT_EQ (own.getEditorSize().width, 560);
    EXPECT_EQ (own.getEditorSize().height, 420);

    // The end result alone would not show a passing layout that was too small, so each size on the
    // way is checked.
    for (const auto size : log.sizes)
    {
        EXPECT_GE (size.x, 560) << size.toString();
        EXPECT_GE (size.y, 420) << size.toString();
    }
    content.removeFromDesktop();
}
} // namespace olv
