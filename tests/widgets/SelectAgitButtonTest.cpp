#include "framework/AgitationID.h"
#include "framework/NumericHelpers.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/DecimalCommaLocale.h"
#include "tests/widgets/KitWidgetTest.h"
#include "widgets/MySelectAgitButton.h"

#include <vector>

namespace olv
{
namespace
{
namespace mouse = SyntheticMouse;

struct ActionRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// The owner's reading of the message: whole tokens, an integer token for the
// index, the framework's leading-number reader for the value.
bool readChangeAgitation (const juce::String& message, int& index, double& value)
{
    const auto tokens = juce::StringArray::fromTokens (message, " ", "");
    if (tokens.size() != 3 || tokens[0] != "ChangeAgitation")
        return false;
    const auto digits = tokens[1].trimCharactersAtStart ("-");
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        return false;
    index = tokens[1].getIntValue();
    return ReadLeadingNumber (tokens[2].toRawUTF8(), &value);
}

// As the Nuvolet panel sets up its agitation buttons.
void setUpAsPanel (MySelectAgitButton& b, int parameterIndex)
{
    b.setParams ("", "", true, true);
    b.textColourOn = juce::Colours::white;
    b.textColourOff = juce::Colours::black;
    b.cornerSize = 0.0f;
    b.parameterIndex = parameterIndex;
    b.setBounds (0, 0, 8, 14);
    b.setVisible (true);
}

juce::Colour centreOf (MySelectAgitButton& b)
{
    return b.createComponentSnapshot (b.getLocalBounds()).getPixelAt (b.getWidth() / 2, b.getHeight() / 2);
}
} // namespace

using SelectAgitButton = KitWidgetTest;
// Real menus close in a process that loses the shared X server's focus: this
// suite runs with no other test process beside it.
using SelectAgitButtonOnTheDesktop = KitWidgetTest;

TEST_F (SelectAgitButton, MenuPicksSendTheirMessageUnderADecimalCommaLocale)
{
    DecimalCommaLocale comma;
    ASSERT_TRUE (DecimalCommaLocale::cppWritesComma());
    if (! DecimalCommaLocale::cWritesComma())
        std::printf ("note: no de_DE.UTF-8 here; only the C++ locale has a decimal comma\n");

    struct Case
    {
        const char* what;
        int parameterIndex;
        float shown; // the value set before the pick
        int pick; // menu result; 0 dismisses
        const char* message; // null: none
        int numberAfter;
    };
    const Case cases[] = {
        { "off, pick 3", 34, 0.0f, 3, "ChangeAgitation 34 0.285714", 3 },
        { "on, pick 3", 34, 1.0f, 3, "ChangeAgitation 34 0.714286", 3 },
        { "off at 3, pick 1", 49, 2.0f / 7.0f, 1, "ChangeAgitation 49 0.000000", 1 },
        { "on, pick 4", 53, 1.0f, 4, "ChangeAgitation 53 0.571429", 4 },
        { "off, pick 2", 0, 0.0f, 2, "ChangeAgitation 0 0.142857", 2 },
        { "no parameter", -1, 0.0f, 3, nullptr, 3 },
        { "dismissed", 34, 5.0f / 7.0f, 0, nullptr, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScriptedDialogs dialogs;
        MySelectAgitButton button ("new button");
        setUpAsPanel (button, c.parameterIndex);
        button.setValue (c.shown);
        const bool onBefore = button.getToggleState();
        ActionRecorder recorder;
        button.addActionListener (&recorder);

        mouse::click (button, 4, 7, mouse::rightButton);
        ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Menu), 1);
        EXPECT_EQ (button.getToggleState(), onBefore) << "a pop-up click does not toggle";
        ASSERT_TRUE (dialogs.answerMenu (c.pick));
        EXPECT_EQ (button.getAgitationNumber(), c.numberAfter);

        if (c.message == nullptr)
        {
            pumpMessagesFor (20);
            EXPECT_TRUE (recorder.messages.isEmpty());
            button.removeActionListener (&recorder);
            continue;
        }
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! recorder.messages.isEmpty(); }));
        ASSERT_EQ (recorder.messages.size(), 1);
        EXPECT_EQ (recorder.messages[0], c.message);

        int index = -2;
        double value = -1.0;
        ASSERT_TRUE (readChangeAgitation (recorder.messages[0], index, value));
        EXPECT_EQ (index, c.parameterIndex);
        EXPECT_NEAR (value, button.getAgitationID(), 1e-6);
        button.removeActionListener (&recorder);
    }
}

TEST_F (SelectAgitButton, MessageTextIsCFormatWhateverTheLocale)
{
    const struct
    {
        int index;
        float value;
        const char* text;
    } cases[] = { { 34, 2.0f / 7.0f, "ChangeAgitation 34 0.285714" },
                  { 34, 5.0f / 7.0f, "ChangeAgitation 34 0.714286" },
                  { 7, 1.0f, "ChangeAgitation 7 1.000000" },
                  { -1, -0.5f, "ChangeAgitation -1 -0.500000" },
                  { 12, 1234.5f, "ChangeAgitation 12 1234.500000" } };
    for (int pass = 0; pass < 2; ++pass)
    {
        std::unique_ptr<DecimalCommaLocale> comma;
        if (pass == 1)
            comma = std::make_unique<DecimalCommaLocale>();
        for (const auto& c : cases)
        {
            // The C library's "%f" in the "C" locale is the reference.
            char expected[64];
            std::snprintf (expected, sizeof (expected), "ChangeAgitation %d %f", c.index, (double) c.value);
            if (pass == 0)
            {
                EXPECT_STREQ (expected, c.text);
            }
            EXPECT_EQ (MySelectAgitButton::changeAgitationMessage (c.index, c.value), c.text) << "pass " << pass;
        }
    }
}

TEST_F (SelectAgitButton, MenuOffersTheGeneratorsWithSwatches)
{
    ScriptedDialogs dialogs;
    MySelectAgitButton button ("new button");
    setUpAsPanel (button, 34);
    button.setValue (1.0f / 7.0f); // off, agitation 2

    struct Count
    {
        int set, expected;
    };
    // 0 and 5 leave the count as it was.
    const Count counts[] = { { 4, 4 }, { 2, 2 }, { 0, 2 }, { 5, 2 }, { 3, 3 }, { 1, 1 }, { 4, 4 } };
    for (const auto& n : counts)
    {
        button.setNumItems (n.set);
        EXPECT_EQ (button.getNumItems(), n.expected);
    }

    button.setNumItems (3);
    mouse::click (button, 4, 7, mouse::rightButton);
    auto* request = dialogs.last (ScriptedDialogs::Kind::Menu);
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (request->itemTexts(), juce::StringArray ("Agitation 1", "Agitation 2", "Agitation 3"));
    EXPECT_EQ (request->menu.itemThatMustBeVisible, 1);
    EXPECT_EQ (request->menu.standardItemHeight, 16);
    EXPECT_EQ (request->menu.look.background, juce::Colours::black);
    EXPECT_EQ (request->menu.look.text, juce::Colour (0xFFFFD79D));
    EXPECT_EQ (request->menu.look.highlightedBackground, juce::Colours::darkred);

    // The current generator is ticked and has no swatch; the others carry theirs.
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::yellow, juce::Colours::green };
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it (request->menu.menu); it.next(); ++index)
    {
        const auto& item = it.getItem();
        EXPECT_EQ (item.itemID, index + 1);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, index == 1);
        if (index == 1)
        {
            EXPECT_EQ (item.image, nullptr);
            continue;
        }
        auto* swatch = dynamic_cast<juce::DrawableImage*> (item.image.get());
        ASSERT_NE (swatch, nullptr);
        const auto image = swatch->getImage();
        EXPECT_EQ (image.getWidth(), 20);
        EXPECT_EQ (image.getHeight(), 20);
        EXPECT_EQ (image.getPixelAt (0, 0), colours[index]);
        EXPECT_EQ (image.getPixelAt (19, 19), colours[index]);
    }
    EXPECT_EQ (index, 3);
    dialogs.answerMenu (0);
}

TEST_F (SelectAgitButton, ValueAndLeftClicks)
{
    MySelectAgitButton button ("new button");
    setUpAsPanel (button, 34);
    struct Case
    {
        float value;
        bool on;
        int number;
        float id;
    };
    const Case cases[] = { { 5.0f / 7.0f, true, 3, 5.0f / 7.0f },
                           { 0.0f, false, 1, 0.0f },
                           { 1.0f, true, 1, 1.0f },
                           { 3.0f / 7.0f, false, 4, 3.0f / 7.0f } };
    for (const auto& c : cases)
    {
        button.setValue (c.value);
        EXPECT_EQ (button.getToggleState(), c.on);
        EXPECT_EQ (button.getAgitationNumber(), c.number);
        EXPECT_FLOAT_EQ (button.getAgitationID(), c.id);
    }

    // A left click toggles at the press and reports once; the owner reads the new value.
    std::vector<float> seen;
    button.onClick = [&] { seen.push_back (button.getAgitationID()); };
    button.setValue (1.0f / 7.0f); // off, agitation 2
    mouse::click (button, 4, 7);
    mouse::click (button, 4, 7);
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_FLOAT_EQ (seen[0], AgitationIDValueFromStateAndID (true, 1));
    EXPECT_FLOAT_EQ (seen[1], AgitationIDValueFromStateAndID (false, 1));
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_FALSE (button.keyPressed (juce::KeyPress ('x')));
}

TEST_F (SelectAgitButton, FillsComeFromTheGeneratorAtEveryPaint)
{
    MySelectAgitButton button ("new button");
    setUpAsPanel (button, 34);
    // Fills a panel sets are overwritten by the next paint.
    button.backgroundColour = juce::Colour (0xFFE2017B).darker (1.5f);
    button.secondColour = juce::Colours::black;
    button.backgroundColourOn = juce::Colour (0xFFE2017B);

    struct Case
    {
        float value;
        bool enabled;
        juce::Colour fill;
    };
    const auto yellowOff = juce::Colours::yellow.darker (0.8f);
    const Case cases[] = {
        { 1.0f / 7.0f, true, yellowOff }, // off, agitation 2
        { 6.0f / 7.0f, true, juce::Colours::yellow }, // on, agitation 2
        { 6.0f / 7.0f, false, yellowOff.brighter (0.8f) },
        { 0.0f, true, juce::Colours::red.darker (0.8f) },
        { 4.0f / 7.0f, true, juce::Colours::cornflowerblue },
    };
    for (const auto& c : cases)
    {
        button.setValue (c.value);
        button.setEnabled (c.enabled);
        EXPECT_EQ (centreOf (button), c.fill) << c.value;
    }
    EXPECT_EQ (button.backgroundColourOn, juce::Colours::cornflowerblue);
    EXPECT_EQ (button.backgroundColour, juce::Colours::cornflowerblue.darker (0.8f));
    EXPECT_EQ (button.secondColour, juce::Colours::black);

    short on = -1, colour = -1;
    button.SetControlHighliteInfo (true, 3);
    ASSERT_TRUE (button.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 3);
    button.setSize (16, 28);
    EXPECT_EQ (button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (8, 0), juce::Colours::yellow);
    button.SetControlHighliteInfo (true, 9);
    ASSERT_TRUE (button.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 3);
    button.SetControlHighliteInfo (false, 0);
    ASSERT_TRUE (button.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (on, 0);
    EXPECT_EQ (colour, 4);
}

TEST_F (SelectAgitButton, Snapshots)
{
    MySelectAgitButton button ("new button");
    setUpAsPanel (button, 34);
    for (int number = 1; number <= 4; ++number)
        for (bool on : { false, true })
        {
            button.setValue (AgitationIDValueFromStateAndID (on, number - 1));
            snapshotAtPanelSizes (button, "MySelectAgitButton_" + juce::String (number) + (on ? "_on" : "_off"), 8, 14);
        }
    button.setValue (AgitationIDValueFromStateAndID (true, 0));
    button.SetControlHighliteInfo (true, 1);
    snapshotAtPanelSizes (button, "MySelectAgitButton_highlighted", 8, 14);
    button.SetControlHighliteInfo (false, 0);
    button.setEnabled (false);
    snapshotAtPanelSizes (button, "MySelectAgitButton_disabled", 8, 14);
}

TEST_F (SelectAgitButtonOnTheDesktop, TheRealMenuShowsTheSwatchesInTheKitsLook)
{
    // The default seam: a real JUCE menu on the Xvfb display, at the pointer.
    auto button = std::make_unique<MySelectAgitButton> ("new button");
    setUpAsPanel (*button, 34);
    button->setValue (AgitationIDValueFromStateAndID (true, 1)); // on, agitation 2

    const int before = juce::Desktop::getInstance().getNumComponents();
    mouse::click (*button, 4, 7, mouse::rightButton);
    // The menu window exists as soon as the request is made. It is pictured
    // before any message runs: on a bare X server no window has the focus, and
    // the menu's own timer closes a menu that sees no focus.
    juce::Component* menu = nullptr;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->isShowing() && desktop.getComponent (i) != button.get())
            menu = desktop.getComponent (i);
    ASSERT_NE (menu, nullptr);
    // The button's own window, which the click came through, and the menu's.
    ASSERT_EQ (desktop.getNumComponents(), before + 2);
    const auto file = writeSnapshot (*menu, "widgets", "MySelectAgitButton_menu");
    const auto image = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (hasInk (image));

    // Black behind the entries; each unticked entry carries its swatch.
    int red = 0, black = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            red += c == juce::Colours::red ? 1 : 0;
            black += c == juce::Colours::black ? 1 : 0;
        }
    EXPECT_GT (red, 50);
    EXPECT_GT (black, image.getWidth() * image.getHeight() / 4);

    // The button goes with its scope: the menu closes and nothing runs.
    button.reset();
    // The closed menu's callback comes through a message the close has already
    // posted; this later one marks that it has been delivered, here, while the
    // seam that made the menu is still the one installed.
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return delivered && juce::Desktop::getInstance().getNumComponents() == before; }));
}
} // namespace olv
