/*
 * Drives the two text buttons with synthetic mouse events and direct calls, and compares the
 * clicks, texts, highlights, fonts and pixels that result. Tests that treat both kinds alike go
 * through makeButton and textOf, which hide the concrete class behind juce::Button; the others
 * build their buttons on the stack. A mouse case sets the mode, bounds and visibility first, then
 * presses, may drag, and releases, while a ClickRecorder or an onClick lambda samples the state
 * during the callback. Colours are read from component snapshots, so those checks need no window
 * on the desktop.
 */
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/KitWidgetTest.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceTextButton.h"

#include <functional>
#include <memory>
#include <vector>

namespace olv
{
namespace
{
namespace mouse = SyntheticMouse;

// What each buttonClicked saw.
struct Click
{
    bool down;
    bool toggleState;
};

// Samples the button inside the callback, because the pressed state is gone once the release is
// over. Tests declare the recorder after the button, so it is destroyed first; they remove it at
// the end so that the button keeps no pointer to it.
struct ClickRecorder : juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override { clicks.push_back ({ b->isDown(), b->getToggleState() }); }
    std::vector<Click> clicks;
};

enum class Kind
{
    simple,
    image
};

// Needs a branch for each class because setParams is not a member of juce::Button. Both get the
// same two texts, so a test can compare textOf with "Off" and "On" whatever the kind.
std::unique_ptr<juce::Button> makeButton (Kind kind, bool isToggle, bool triggerOnMouseDown)
{
    if (kind == Kind::simple)
    {
        auto b = std::make_unique<MyJuceSimpleTextButton> ("new button");
        b->setParams ("Off", "On", isToggle, triggerOnMouseDown);
        return b;
    }
    auto b = std::make_unique<MyJuceTextButton> ("new button");
    b->setParams ("Off", "On", isToggle, triggerOnMouseDown);
    return b;
}

// Asks the concrete class for its text: juce::Button::getButtonText is not virtual, so a call
// through the base could not reach a version declared by the derived class.
juce::String textOf (juce::Button& b)
{
    if (auto* simple = dynamic_cast<MyJuceSimpleTextButton*> (&b))
        return simple->getButtonText();
    // The reference cast throws std::bad_cast for a button of neither class, so a wrong type ends
    // the test instead of yielding an empty text.
    return dynamic_cast<MyJuceTextButton&> (b).getButtonText();
}
} // namespace

using TextButtons = KitWidgetTest;

// Each row runs one press and release on a fresh button. For "simple momentary on press dragged
// off", the press at (10, 7) clicks with isDown() true, the drag leaves the 75 × 14 bounds, and
// the release at (200, 60) still clicks with isDown() false: { true, false }. The same gesture on
// a toggle gives only the click of the press.
TEST_F (TextButtons, PressAndReleaseNotifyOnceOrTwiceAsTheModeSays)
{
    struct Case
    {
        const char* what;
        Kind kind;
        bool isToggle, triggerOnMouseDown, dragOff;
        // One entry for each expected click, in order, so its size is also the expected number of
        // clicks; {} means that none may arrive.
        std::vector<bool> downAtEachClick;
        // Decides the expected text as well as the final toggle state.
        bool onAfter;
    };
    const Case cases[] = {
        // The simple button: a momentary one clicks at every release that follows a press on it.
        { "simple momentary", Kind::simple, false, false, false, { false }, false },
        { "simple momentary dragged off", Kind::simple, false, false, true, { false }, false },
        { "simple momentary on press", Kind::simple, false, true, false, { true, false }, false },
        { "simple momentary on press dragged off", Kind::simple, false, true, true, { true, false }, false },
        { "simple toggle", Kind::simple, true, false, false, { false }, true },
        { "simple toggle dragged off", Kind::simple, true, false, true, {}, false },
        { "simple toggle on press", Kind::simple, true, true, false, { true }, true },
        { "simple toggle on press dragged off", Kind::simple, true, true, true, { true }, true },
        // The image button keeps JUCE's own release.
        { "image momentary", Kind::image, false, false, false, { false }, false },
        { "image momentary dragged off", Kind::image, false, false, true, {}, false },
        { "image momentary on press", Kind::image, false, true, false, { true }, false },
        { "image toggle", Kind::image, true, false, false, { false }, true },
        { "image toggle on press", Kind::image, true, true, false, { true }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto button = makeButton (c.kind, c.isToggle, c.triggerOnMouseDown);
        button->setBounds (0, 0, 75, 14);
        button->setVisible (true);
        ClickRecorder recorder;
        button->addListener (&recorder);

        mouse::press (*button, 10, 7);
        // A frame between press and release; otherwise JUCE's release flashes
        // an unpainted press down for 100 ms and its click sees isDown().
        button->createComponentSnapshot (button->getLocalBounds());
        if (c.dragOff)
            mouse::drag (*button, 200, 60);
        // Releases where the pointer was last: at the drag's end, outside the button, or at the
        // point of the press.
        mouse::release (*button, c.dragOff ? 200.0f : 10.0f, c.dragOff ? 60.0f : 7.0f);

        // Has to stop the test on a mismatch, since the loop below indexes the expected list by
        // the number of recorded clicks.
        ASSERT_EQ (recorder.clicks.size(), c.downAtEachClick.size());
        for (size_t i = 0; i < recorder.clicks.size(); ++i)
            EXPECT_EQ (recorder.clicks[i].down, c.downAtEachClick[i]) << "click " << i;
        EXPECT_EQ (button->getToggleState(), c.onAfter);
        EXPECT_FALSE (button->isDown());
        EXPECT_EQ (textOf (*button), c.onAfter ? "On" : "Off");
        button->removeListener (&recorder);
    }
}

// Both kinds toggle on the press here, so each mouse::click flips the state once and the text must
// follow at once.
TEST_F (TextButtons, ToggleTextFollowsEachClickAndSetParamsStartsOffSilently)
{
    for (auto kind : { Kind::simple, Kind::image })
    {
        auto button = makeButton (kind, true, true);
        button->setBounds (0, 0, 20, 14);
        button->setVisible (true);
        ClickRecorder recorder;
        button->addListener (&recorder);

        // An odd number of clicks from off ends at on, which gives the later setParams call a
        // state to switch off.
        const char* expected[] = { "On", "Off", "On" };
        for (auto* text : expected)
        {
            mouse::click (*button, 5, 5);
            EXPECT_EQ (textOf (*button), text);
        }
        EXPECT_EQ (recorder.clicks.size(), 3u);

        // setParams switches the state off without a click, and never clears the flags.
        if (auto* simple = dynamic_cast<MyJuceSimpleTextButton*> (button.get()))
            simple->setParams ("A", "B", false, false);
        else
            dynamic_cast<MyJuceTextButton&> (*button).setParams ("A", "B", false, false);
        EXPECT_FALSE (button->getToggleState());
        EXPECT_EQ (textOf (*button), "A");
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_TRUE (button->getTriggeredOnMouseDown());
        EXPECT_EQ (recorder.clicks.size(), 3u);
        button->removeListener (&recorder);
    }
}

// Checks the stored modifiers twice: inside onClick, where a panel would choose between a menu and
// a plain action, and after the whole click, when the release must not have wiped them.
TEST_F (TextButtons, SimpleButtonKeepsTheKeysOfItsLastClick)
{
    struct Case
    {
        const char* what;
        bool isToggle, triggerOnMouseDown;
        juce::ModifierKeys keys;
        bool popup, command;
    };
    const Case cases[] = {
        { "plain momentary", false, false, mouse::none, false, false },
        { "right-click momentary", false, false, mouse::rightButton, true, false },
        { "Command-click momentary", false, true, mouse::command, false, true },
        // A toggle clicked at the release: the button that went up is still the event's.
        { "right-click toggle at release", true, false, mouse::rightButton, true, false },
        { "right-click toggle at press", true, true, mouse::rightButton, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MyJuceSimpleTextButton button ("new button");
        button.setParams ("Midi", "Midi", c.isToggle, c.triggerOnMouseDown);
        button.setBounds (0, 0, 64, 14);
        button.setVisible (true);
        // Both start false, so a row that expects true also proves that onClick ran.
        bool popupSeen = false, commandSeen = false;
        button.onClick = [&]
        {
            popupSeen = button.getLastClickModifiers().isPopupMenu();
            commandSeen = button.getLastClickModifiers().isCommandDown();
        };
        mouse::click (button, 5, 5, c.keys);
        EXPECT_EQ (popupSeen, c.popup);
        EXPECT_EQ (commandSeen, c.command);
        EXPECT_EQ (button.getLastClickModifiers().isPopupMenu(), c.popup);
    }
}

// Runs the same highlight steps on both classes, which must report the same numbers even though
// they draw index 1 in different colours.
TEST_F (TextButtons, HighlightTablesAndKeyboard)
{
    MyJuceSimpleTextButton simple ("new button");
    MyJuceTextButton image ("new button");
    EXPECT_FALSE (simple.getWantsKeyboardFocus());
    EXPECT_FALSE (image.getWantsKeyboardFocus());
    // Returning false leaves the key unconsumed, so JUCE offers it to the parent component.
    EXPECT_FALSE (simple.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (image.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));

    struct Step
    {
        bool on;
        short colour;
        // The steps build on each other, as the same two buttons go through all of them. After {
        // true, 2 } reads back as 1 and 2, the out-of-range 7 and -1 still read 1 and 2; { false,
        // 2 } reads back as 0 and 4, not as the 2 passed in. Reordering the rows changes what the
        // out-of-range ones should expect.
        short expectOn, expectColour;
    };
    // Index 7 and -1 (65535 as unsigned) leave the highlight as it was.
    const Step steps[] = { { true, 2, 1, 2 }, { true, 7, 1, 2 },  { true, -1, 1, 2 },
                           { true, 1, 1, 1 }, { false, 2, 0, 4 }, { true, 3, 1, 3 } };
    for (const auto& s : steps)
    {
        // No step expects -1, so a getter that left its outputs untouched would fail the
        // comparisons. The values are reset before the second button for the same reason.
        short on = -1, colour = -1;
        simple.SetControlHighliteInfo (s.on, s.colour);
        ASSERT_TRUE (simple.GetControlHighliteInfo (&on, &colour));
        EXPECT_EQ (on, s.expectOn);
        EXPECT_EQ (colour, s.expectColour);
        on = colour = -1;
        image.SetControlHighliteInfo (s.on, s.colour);
        ASSERT_TRUE (image.GetControlHighliteInfo (&on, &colour));
        EXPECT_EQ (on, s.expectOn);
        EXPECT_EQ (colour, s.expectColour);
    }

    // Each draws its own table's colour as a 1-pixel outline.
    simple.setBounds (0, 0, 40, 14);
    image.setBounds (0, 0, 40, 14);
    simple.SetControlHighliteInfo (true, 1);
    image.SetControlHighliteInfo (true, 1);
    // (20, 0) is in the middle of the top row of a 40 × 14 button, so it hits the outline and not
    // the fill.
    EXPECT_EQ (simple.createComponentSnapshot (simple.getLocalBounds()).getPixelAt (20, 0),
               juce::Colours::cornflowerblue);
    EXPECT_EQ (image.createComponentSnapshot (image.getLocalBounds()).getPixelAt (20, 0), juce::Colours::blue);
}

// With textHeight 0 the component's height counts: 14 × 0.8 = 11.2, while 30 × 0.8 = 24 is cut to
// 15. A textHeight above 0 replaces it: 11 gives (11 - 1) × 0.8 = 8 although the button is 40
// high, and 40 gives 31.2, cut to 15.
TEST_F (TextButtons, FontHeights)
{
    struct Case
    {
        int height, textHeight;
        float points;
    };
    // 0.8 × the height (or × textHeight - 1), at most 15.
    const Case cases[] = { { 14, 0, 11.2f }, { 30, 0, 15.0f }, { 40, 11, 8.0f }, { 14, 40, 15.0f } };
    for (const auto& c : cases)
    {
        MyJuceSimpleTextButton simple ("new button");
        simple.setSize (60, c.height);
        simple.textHeight = c.textHeight;
        EXPECT_FLOAT_EQ (simple.getFont().getHeight(), c.points) << c.height << " " << c.textHeight;
        EXPECT_FALSE (simple.getFont().isBold());
    }
    // The image button scales its height by the same factor: 16 × 0.8 = 12.8, below the limit.
    MyJuceTextButton image ("new button");
    image.setSize (24, 16);
    EXPECT_FLOAT_EQ (image.getFont().getHeight(), 12.8f);
}

TEST_F (TextButtons, SimpleButtonFillsByStateAndDisabledLook)
{
    MyJuceSimpleTextButton button ("new button");
    // Empty texts keep glyphs off the centre pixel, so that it shows the fill alone.
    button.setParams ("", "", true, true);
    button.setBounds (0, 0, 20, 14);
    button.setVisible (true);
    button.backgroundColour = juce::Colours::blue;
    button.backgroundColourOn = juce::Colours::orange;
    button.secondColour = juce::Colours::magenta; // carried for panels; never drawn

    // Renders anew at each call, so it sees state changes without waiting for a repaint.
    auto centre = [&] { return button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (10, 7); };
    EXPECT_EQ (centre(), juce::Colours::blue);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centre(), juce::Colours::orange);
    // The toggle is still on here, so grey shows that the disabled look wins over
    // backgroundColourOn.
    button.setEnabled (false);
    EXPECT_EQ (centre(), juce::Colours::grey);

    // A momentary button is lit while pressed.
    MyJuceSimpleTextButton momentary ("new button");
    momentary.setParams ("", "", false, false);
    momentary.setBounds (0, 0, 20, 14);
    momentary.setVisible (true);
    mouse::press (momentary, 5, 5);
    // This snapshot also serves as the paint between press and release; without one, JUCE would
    // hold the press down for another 100 ms and the check after the release could still see it.
    EXPECT_EQ (momentary.createComponentSnapshot (momentary.getLocalBounds()).getPixelAt (10, 7),
               juce::Colours::darkgrey);
    mouse::release (momentary, 5, 5);
    EXPECT_EQ (momentary.createComponentSnapshot (momentary.getLocalBounds()).getPixelAt (10, 7), juce::Colours::grey);
}

// The normal and over images are both green and the down image is purple. No mouse is involved, so
// purple can only come from the toggle state.
TEST_F (TextButtons, ImageButtonShowsItsDownImageWhileOn)
{
    auto solid = [] (juce::Colour c)
    {
        juce::Image im (juce::Image::ARGB, 24, 16, true);
        im.clear (im.getBounds(), c);
        return im;
    };
    MyJuceTextButton button ("new button");
    button.setImages (false, true, false, solid (juce::Colours::green), 1.0f, {}, solid (juce::Colours::green), 1.0f,
                      {}, solid (juce::Colours::purple), 1.0f, {});
    button.setBounds (0, 0, 24, 16);
    button.setVisible (true);

    // The images are already set at this point, so it is the missing toggle mode, turned on by the
    // setParams call below, that makes the result invalid.
    EXPECT_FALSE (button.getCurrentImage().isValid()); // outside toggle mode: none
    button.setParams ("loop", "loop", true, true);
    EXPECT_EQ (button.getCurrentImage().getPixelAt (1, 1), juce::Colours::green);
    EXPECT_EQ (button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (1, 1), juce::Colours::green);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentImage().getPixelAt (1, 1), juce::Colours::purple);
    EXPECT_EQ (button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (1, 1), juce::Colours::purple);
}

// Puts each look through snapshotAtPanelSizes under a name of its own. The states are reached by
// changing the same buttons step by step, so the order decides what each picture shows.
TEST_F (TextButtons, Snapshots)
{
    // As the Nuvolet panel sets its text buttons up: white text when on, black when off.
    MyJuceSimpleTextButton simple ("new button");
    simple.setParams ("Hold off", "Hold on", true, true);
    simple.textColourOn = juce::Colours::white;
    simple.setVisible (true);

    MyJuceSimpleTextButton momentary ("new button");
    momentary.setParams ("Edit Layout", "", false, true);
    momentary.setVisible (true);

    // Each step adds to the one before: "highlighted" is still toggled on, and "disabled" removes
    // the highlight but stays on. A new state put in between changes all that follow.
    const struct
    {
        const char* state;
        std::function<void()> set;
    } states[] = {
        { "off", [&] {} },
        { "on", [&] { simple.setToggleState (true, juce::dontSendNotification); } },
        { "highlighted", [&] { simple.SetControlHighliteInfo (true, 0); } },
        { "disabled",
          [&]
          {
              simple.SetControlHighliteInfo (false, 0);
              simple.setEnabled (false);
          } },
    };
    for (const auto& s : states)
    {
        s.set();
        snapshotAtPanelSizes (simple, juce::String ("MyJuceSimpleTextButton_toggle_") + s.state, 75, 14);
    }
    snapshotAtPanelSizes (momentary, "MyJuceSimpleTextButton_momentary_normal", 75, 14);
    mouse::press (momentary, 5, 5);
    snapshotAtPanelSizes (momentary, "MyJuceSimpleTextButton_momentary_pressed", 75, 14);
    mouse::release (momentary, 5, 5);

    // The player strip's loop button: 24 × 16, with images the test draws.
    auto picture = [] (juce::Colour fill)
    {
        // Starts cleared to transparent, so the corners outside the 3-pixel rounding stay
        // see-through.
        juce::Image im (juce::Image::ARGB, 24, 16, true);
        juce::Graphics g (im);
        g.setColour (fill);
        g.fillRoundedRectangle (0.0f, 0.0f, 24.0f, 16.0f, 3.0f);
        return im;
    };
    MyJuceTextButton image ("new button");
    image.setImages (false, true, true, picture (juce::Colour (0xffb0b0b0)), 1.0f, {}, {}, 1.0f, {},
                     picture (juce::Colour (0xff4080d0)), 1.0f, {});
    image.setParams ("loop", "loop", true, false);
    image.textColourOn = juce::Colours::white;
    image.setVisible (true);
    snapshotAtPanelSizes (image, "MyJuceTextButton_off", 24, 16);
    image.setToggleState (true, juce::dontSendNotification);
    snapshotAtPanelSizes (image, "MyJuceTextButton_on", 24, 16);
    image.SetControlHighliteInfo (true, 1);
    snapshotAtPanelSizes (image, "MyJuceTextButton_highlighted", 24, 16);
    // Takes the highlight off so that the disabled picture shows only the disabled look; the
    // toggle stays on.
    image.SetControlHighliteInfo (false, 0);
    image.setEnabled (false);
    snapshotAtPanelSizes (image, "MyJuceTextButton_disabled", 24, 16);
}
} // namespace olv
