/*
 * Checks a MyJucePopup along its whole path: a synthetic click asks for a menu, the scripted
 * dialogs record the request, the test answers it, and the popup updates its index, text and
 * change messages. The index is the state that ties this together: setValue derives it from a raw
 * number, a normalised number or a text, and the ticked entry, the entry to be made visible and
 * the picture follow from it. Tests answer a menu with an item, or with 0 to dismiss it. The last
 * test uses JUCE's own menus and a real window instead of the scripted dialogs.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/widgets/KitStateSnapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "framework/MyArialFont.h"
#include "widgets/KitPalette.h"
#include "widgets/MyJucePopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
namespace sm = SyntheticMouse;

// Counts deliveries only, because the message itself does not say what was chosen; tests read that
// from the popup.
struct MessageCount : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// The two ends at which an oversized value must saturate, followed by the float inputs that have
// no int equivalent.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// The dialogs are declared before the popup, so they are in place when it is built and still there
// when it is destroyed.
struct PopupTest : ::testing::Test
{
    TestEffect effect;
    ScriptedDialogs dialogs;
    MyJucePopup popup { "layout", "123" };
    MessageCount messages;

    PopupTest()
    {
        sm::setLiveModifiers ({});
        popup.setBounds (0, 0, 75, 14);
        popup.addChangeListener (&messages);
    }

    void fill (std::initializer_list<const char*> texts)
    {
        for (auto* t : texts)
            popup.addItemText (t);
    }

    // Opens the menu with a click and returns its request.
    ScriptedDialogs::Request* openMenu()
    {
        // Comparing the count before and after the click tells a new request from one left by an
        // earlier menu. Callers get null when the click opened nothing, as with a disabled popup.
        const auto before = dialogs.count (ScriptedDialogs::Kind::Menu);
        sm::click (popup, 10, 7);
        if (dialogs.count (ScriptedDialogs::Kind::Menu) == before)
            return nullptr;
        return dialogs.last (ScriptedDialogs::Kind::Menu);
    }

    // A count rather than a yes or no, so a test can demand that no entry at all is ticked.
    int tickedItems (const ScriptedDialogs::Request& menu) const
    {
        int n = 0;
        for (const auto& item : menu.items)
            n += item.ticked ? 1 : 0;
        return n;
    }

    // Delivers what is pending, then returns the total since the fixture was built, not the number
    // since the last call. Expected values in a sequence of steps therefore add up.
    int delivered()
    {
        popup.dispatchPendingMessages();
        return messages.count;
    }
};
} // namespace

TEST_F (PopupTest, NormalisedValuesMapToIndicesAndBack)
{
    fill ({ "a", "b", "c", "d", "e" });
    // With raw set, value is an index and its fraction is cut off, so 1.9 gives 1. Otherwise it is
    // a position from 0 to 1 over the items, and normalised is what comes back after rounding to
    // an item.
    struct Case
    {
        float value;
        bool raw;
        int index;
        float normalised;
    };
    // For five items the index is 4 x value + 0.5, truncated, and the way back is index / 4. The
    // rows sit on both sides of a boundary: 0.12 gives 0.98 and so 0, 0.13 gives 1.02 and so 1,
    // which reads back as 0.25.
    const Case cases[] = {
        { 0.6f, false, 2, 0.5f }, // 4 x 0.6 + 0.5 = 2.9, truncated
        { 0.625f, false, 3, 0.75f }, { 0.0f, false, 0, 0.0f }, { 1.0f, false, 4, 1.0f }, { 0.12f, false, 0, 0.0f },
        { 0.13f, false, 1, 0.25f },  { 3.0f, true, 3, 0.75f }, { 1.9f, true, 1, 0.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        popup.setValue (c.value, c.raw);
        EXPECT_EQ (popup.getIndex(), c.index);
        EXPECT_EQ (popup.getValue (true), (float) c.index);
        EXPECT_FLOAT_EQ (popup.getValue (false), c.normalised);
        EXPECT_EQ (popup.getText(), juce::String::charToString ((juce::juce_wchar) ('a' + c.index)));
    }
    EXPECT_EQ (delivered(), 0); // setValue is silent
}

// a NaN is converted to index 0, not through an undefined (int) cast
// (which gives INT_MIN on x86).
TEST_F (PopupTest, ANaNValueSelectsTheFirstItem)
{
    fill ({ "a", "b", "c" });
    for (bool raw : { true, false })
    {
        SCOPED_TRACE (raw);
        // Moves to the third item first, so that index 0 afterwards comes from the NaN and is not
        // left over.
        popup.setValue (2.0f, true);
        popup.setValue (notANumber, raw);
        EXPECT_EQ (popup.getIndex(), 0);
        EXPECT_EQ (popup.getValue (true), 0.0f);
        EXPECT_EQ (popup.getText(), "a");
    }
}

// a value beyond the int range saturates instead of wrapping through an
// undefined cast; an index outside the items is kept, shows nothing, ticks
// nothing and asks for no entry to be made visible.
TEST_F (PopupTest, AnIndexOutsideTheItemsIsKeptAndBoundedOnEveryUse)
{
    fill ({ "a", "b", "c", "d", "e" });
    struct Case
    {
        float value;
        bool raw;
        int index;
    };
    // The raw 3.0e9 is above 2147483647 and stops there. Normalised values are scaled before the
    // conversion: 1.5 gives 4 x 1.5 + 0.5 = 6.5 and so 6, -0.5 gives -1.5, which truncates towards
    // zero to -1, and 1.0e9 passes the int range only after the multiplication by 4.
    const Case cases[] = {
        { 7.0f, true, 7 },         { -1.0f, true, -1 },        { 3.0e9f, true, intMax }, { -3.0e9f, true, intMin },
        { inf, true, intMax },     { -inf, true, intMin },     { 1.5f, false, 6 },       { -0.5f, false, -1 },
        { 1.0e9f, false, intMax }, { -1.0e9f, false, intMin }, { inf, false, intMax },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + (c.raw ? " raw" : ""));
        popup.setValue (c.value, c.raw);
        EXPECT_EQ (popup.getIndex(), c.index);
        // Both sides go through float, which cannot hold 2147483647 exactly and rounds it to
        // 2147483648, so the comparison still holds for the saturated rows.
        EXPECT_EQ (popup.getValue (true), (float) c.index);
        EXPECT_EQ (popup.getText(), "");
        EXPECT_EQ (popup.getCurrentText(), "");
        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (tickedItems (*menu), 0);
        // Menu ids start at 1, so 0 names no entry.
        EXPECT_EQ (menu->menu.itemThatMustBeVisible, 0);
        // Dismissing the menu must not pull the index back into the range of the items.
        dialogs.answerMenu (0);
        EXPECT_EQ (popup.getIndex(), c.index);
    }
}

// fewer than two items normalise to 0 instead of dividing by zero.
TEST_F (PopupTest, WithFewerThanTwoItemsTheNormalisedValueIsZero)
{
    struct Case
    {
        std::vector<const char*> items;
        float raw;
    };
    const Case cases[] = { { { "only" }, 0.0f }, { { "only" }, 3.0f }, { {}, 0.0f }, { {}, 2.0f } };
    for (const auto& c : cases)
    {
        // Packs both inputs into one number: 13 is one item with raw value 3, and 2 is no items
        // with raw value 2.
        SCOPED_TRACE ((int) c.items.size() * 10 + (int) c.raw);
        popup.clear();
        for (auto* t : c.items)
            popup.addItemText (t);
        popup.setValue (c.raw, true);
        const auto v = popup.getValue (false);
        // With one item the divisor would be 0, and index 0 would then give 0 / 0, a NaN. Checked
        // by itself so that a failure names the cause.
        EXPECT_FALSE (std::isnan (v));
        EXPECT_EQ (v, 0.0f);
    }
    popup.clear();
    popup.addItemText ("only");
    popup.setValue (0.7f, false); // 0 x 0.7 + 0.5
    EXPECT_EQ (popup.getIndex(), 0);
    EXPECT_EQ (popup.getText(), "only");
}

TEST_F (PopupTest, TheMenuListsEveryItemWithItsIdTickAndActiveFlag)
{
    fill ({ "a", "", "c", "d" });
    // Flags go by item position and the empty text takes one too, so the two flags cover "a" and
    // the separator.
    popup.setActive (juce::Array<bool> { true, true }); // shorter: items 3 and 4 off
    popup.setValue (2.0f, true);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    ASSERT_EQ (menu->items.size(), 4u);
    EXPECT_TRUE (menu->items[1].separator);
    struct Want
    {
        size_t at;
        int id;
        const char* text;
        bool enabled, ticked;
    };
    // An id is the item's index plus 1, and the separator uses up id 2, so "c" has id 3. That
    // entry is both ticked and disabled: the tick follows the index and does not depend on the
    // active flag.
    const Want wants[] = { { 0, 1, "a", true, false }, { 2, 3, "c", false, true }, { 3, 4, "d", false, false } };
    for (const auto& w : wants)
    {
        SCOPED_TRACE (w.text);
        EXPECT_EQ (menu->items[w.at].id, w.id);
        EXPECT_EQ (menu->items[w.at].text, w.text);
        EXPECT_EQ (menu->items[w.at].enabled, w.enabled);
        EXPECT_EQ (menu->items[w.at].ticked, w.ticked);
    }
    EXPECT_EQ (menu->menu.target, &popup);
    // The current index 2, as a menu id.
    EXPECT_EQ (menu->menu.itemThatMustBeVisible, 3);
    EXPECT_EQ (menu->menu.standardItemHeight, 16);
    EXPECT_EQ (menu->menu.look.background, juce::Colours::black);
    EXPECT_EQ (menu->menu.look.text, KitPalette::normalColour);
    EXPECT_EQ (menu->menu.look.highlightedBackground, juce::Colours::darkred);
    dialogs.answerMenu (0);

    // One flag set alone, one outside the flags ignored; a new item resets them all.
    popup.setActive (0, false);
    // Flag 9 does not exist. The call must neither fail nor lengthen the list of flags.
    popup.setActive (9, false);
    menu = openMenu();
    EXPECT_FALSE (menu->findItem ("a")->enabled);
    dialogs.answerMenu (0);
    // Adding an item switches every item back on, so a caller that wants some of them off has to
    // set the flags after the last addition.
    popup.addItemText ("e");
    menu = openMenu();
    for (const auto& item : menu->items)
        EXPECT_TRUE (item.separator || item.enabled) << item.text;
    dialogs.answerMenu (0);
}

TEST_F (PopupTest, AChoiceShowsTheItemAndSendsAMessageEvenWhenUnchanged)
{
    fill ({ "stereo", "quad", "5.1" });
    popup.setValue (0.0f, true);
    struct Step
    {
        const char* choose; // null: dismiss
        int index;
        int messages;
    };
    // The messages column is a running total. Choosing "quad" again raises it from 1 to 2 although
    // the index stays, while a dismissal leaves it at 2.
    const Step steps[] = { { "quad", 1, 1 }, { "quad", 1, 2 }, { nullptr, 1, 2 }, { "5.1", 2, 3 } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.choose != nullptr ? s.choose : "dismissed");
        ASSERT_NE (openMenu(), nullptr);
        if (s.choose != nullptr)
            EXPECT_TRUE (dialogs.answerMenuItem (s.choose));
        else
            EXPECT_TRUE (dialogs.answerMenu (0));
        EXPECT_EQ (popup.getIndex(), s.index);
        EXPECT_EQ (popup.getText(), popup.getCurrentText());
        EXPECT_EQ (delivered(), s.messages);
    }

    // Without showSelection the label keeps its text.
    popup.showSelection = false;
    // The index still follows the choice and becomes 0. Only the text stays at "5.1", so index and
    // text may differ in this mode.
    openMenu();
    dialogs.answerMenuItem ("stereo");
    EXPECT_EQ (popup.getIndex(), 0);
    EXPECT_EQ (popup.getText(), "5.1");
}

TEST_F (PopupTest, ADisabledPopupSendsNothingAndOpensNoMenu)
{
    fill ({ "a", "b" });
    popup.setEnabled (false);
    // The click reaches the popup but no request is recorded, which openMenu reports as null.
    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_EQ (delivered(), 0);
}

TEST_F (PopupTest, AMenuOpenWhenThePopupDiesIsDismissedAndALateAnswerDoesNothing)
{
    auto doomed = std::make_unique<MyJucePopup> ("doomed", "");
    doomed->setBounds (0, 0, 75, 14);
    doomed->addItemText ("a");
    doomed->addItemText ("b");
    sm::click (*doomed, 5, 5);
    // The request is remembered by its position in the list, so it can still be looked up after
    // the popup that made it is gone.
    const int index = (int) dialogs.requests().size() - 1;
    // Destroying the popup has to dismiss its open menu. The late answer 2 would otherwise select
    // "b" in an object that no longer exists.
    doomed.reset();
    EXPECT_TRUE (dialogs.request (index).dismissed);
    dialogs.answerLate (index, 2); // would write into the dead popup
    EXPECT_EQ (dialogs.numPending(), 0);
}

TEST_F (PopupTest, TextSelectionInitInsertAndClear)
{
    fill ({ "Agitation 1", "Agitation 2" });
    // Texts are compared exactly, so neither the lower-case spelling nor an unknown text selects
    // anything, and the index stays at its initial 0.
    popup.setValue ("agitation 2"); // case counts
    EXPECT_EQ (popup.getIndex(), 0);
    popup.setValue ("Agitation 3");
    EXPECT_EQ (popup.getIndex(), 0);
    popup.setValue ("Agitation 2");
    EXPECT_EQ (popup.getIndex(), 1);
    EXPECT_EQ (popup.getText(), "Agitation 2");

    popup.setActive (0, false);
    popup.init (nullptr); // no texts: the items stay, the flags are all true again
    juce::StringArray none;
    // An empty list is treated like null here: the two items survive. Emptying the popup takes
    // clear.
    popup.init (&none);
    EXPECT_EQ (popup.size(), 2);
    auto* menu = openMenu();
    EXPECT_TRUE (menu->findItem ("Agitation 1")->enabled);
    dialogs.answerMenu (0);

    juce::StringArray texts ("continuous pitch", "chromatic pitch");
    popup.init (&texts);
    // Inserts at index 1 and overwrites nothing: "chromatic pitch" moves from index 1 to 2. The
    // flags stay at the two that init made, which leaves the last item without one.
    popup.setItemText (1, "between");
    EXPECT_EQ (popup.size(), 3);
    menu = openMenu();
    EXPECT_EQ (menu->itemTexts(), juce::StringArray ("continuous pitch", "between", "chromatic pitch"));
    EXPECT_FALSE (menu->items[2].enabled); // inserted after the reset: no flag
    dialogs.answerMenu (0);

    popup.clear();
    EXPECT_EQ (popup.size(), 0);
    EXPECT_EQ (popup.getIndex(), 0);
}

namespace
{
// Returns a new image through a raw pointer, so the caller has to pass it on or delete it. The
// image is created uncleared, and the fill gives every pixel its value.
juce::Image* swatch (juce::Colour colour)
{
    auto* image = new juce::Image (juce::Image::RGB, 20, 20, false);
    juce::Graphics g (*image);
    g.fillAll (colour);
    return image;
}

void addAgitationItems (MyJucePopup& popup)
{
    // Colours and names are paired by position; the snapshot checks rely on yellow belonging to
    // index 1.
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::yellow, juce::Colours::green,
                                     juce::Colours::cornflowerblue };
    const char* names[] = { "Agitation 1", "Agitation 2", "Agitation 3", "Agitation 4" };
    for (int i = 0; i < 4; ++i)
        popup.addItem (names[i], swatch (colours[i]));
}

// Needs an exact match, so a pixel blended at the edge of a picture does not count. Stops at the
// first hit.
bool hasColour (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;
    return false;
}
} // namespace

TEST_F (PopupTest, AnItemWithAPictureIsDrawnAsAMenuEntryWithItsIcon)
{
    addAgitationItems (popup);
    popup.setFont (MyArialFont::sShared.getArialFont (11.0f, true));
    popup.setValue (1.0f, true);
    EXPECT_TRUE (hasColour (popup.createComponentSnapshot (popup.getLocalBounds()), juce::Colours::yellow));
    // Index 9 is kept although there are four items, so painting has to check the range before it
    // looks for a picture.
    popup.setValue (9.0f, true); // outside: no picture, an empty label
    const auto shot = popup.createComponentSnapshot (popup.getLocalBounds());
    EXPECT_FALSE (hasColour (shot, juce::Colours::yellow));
    EXPECT_FALSE (hasInk (shot));
}

TEST_F (PopupTest, KitConventions)
{
    EXPECT_FALSE (popup.getWantsKeyboardFocus());
    EXPECT_FALSE (popup.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (popup.findColour (juce::Label::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (popup.findColour (juce::Label::textColourId), KitPalette::normalColour);
    // The menu takes its colours from the popup when it opens, so both are set before the click.
    popup.setBackgroundColor (juce::Colour (0xffededed));
    popup.setTextColor (juce::Colours::black);
    fill ({ "a" });
    auto* menu = openMenu();
    EXPECT_EQ (menu->menu.look.background, juce::Colour (0xffededed));
    EXPECT_EQ (menu->menu.look.text, juce::Colours::black);
    dialogs.answerMenu (0);

    popup.SetControlHighliteInfo (true, 3);
    const auto shot = popup.createComponentSnapshot (popup.getLocalBounds());
    // Colour 3 is the yellow highlight, and its frame reaches the corner pixel.
    EXPECT_EQ (shot.getPixelAt (0, 0), juce::Colours::yellow);
    short on = 0, colour = 0;
    ASSERT_TRUE (popup.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 3);
}

namespace
{
// agitation and pitch choose the items. With both false the popup gets the two output layouts, and
// agitation is tested first.
struct PopupShot
{
    const char* name;
    int width, height;
    bool agitation, pitch;
};
} // namespace

TEST_F (PopupTest, Snapshots)
{
    // Pop-ups of the Nuvolet panel at 561 x 600: the agitation selection, the
    // output layout and the pitch mode.
    const PopupShot shots[] = { { "agitation", 75, 14, true, false },
                                { "layout", 75, 14, false, false },
                                { "pitchmode", 112, 10, false, true } };
    // The look an open editor makes the default.
    juce::LookAndFeel_V3 editorLook;
    for (const auto& shot : shots)
        for (int scale : { 1, 2 })
        {
            MyJucePopup p (shot.name, "123");
            p.setLookAndFeel (&editorLook);
            p.setFont (MyArialFont::sShared.getArialFont (11.0f * (float) scale, true));
            p.setJustificationType (shot.pitch ? juce::Justification::centredLeft : juce::Justification::centredBottom);
            if (shot.agitation)
                addAgitationItems (p);
            else if (shot.pitch)
            {
                p.addItemText ("continuous pitch");
                p.addItemText ("chromatic pitch");
                p.setBackgroundColor (juce::Colour (0xffededed));
                p.setTextColor (juce::Colours::black);
            }
            else
            {
                p.addItemText ("stereo");
                p.addItemText ("5.1");
            }
            // Raw value 1 selects the second item of whichever set was added: "Agitation 2",
            // "chromatic pitch" or "5.1". It therefore has to come after the items.
            p.setValue (1.0f, true);
            p.setSize (shot.width * scale, shot.height * scale);
            writeStateSnapshots (p, juce::String ("popup_") + shot.name);
            // The look lives outside the loops and outlasts each popup, which lets go of it before
            // it is destroyed.
            p.setLookAndFeel (nullptr);
        }
}

// Stands outside the PopupTest fixture, whose scripted dialogs would record the menu and never
// show one.
TEST (MyJucePopupOnTheDesktop, AClickOpensARealMenuThatThePopupsDeathCloses)
{
    TestEffect effect;
    AsyncDialogs::setImplementation (nullptr); // JUCE's own menus
    auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    // Waits until no modal component is left from before; otherwise the count of 1 expected after
    // the click could belong to something else.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return modal() == 0; }));

    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    // A real menu closes at once in a process that holds no keyboard focus,
    // which an earlier process on the same display may have left with the root.
    window.toFront (true);
    // Held by a pointer so that it can be destroyed while the window stays open.
    auto popup = std::make_unique<MyJucePopup> ("layout", "123");
    popup->setBounds (10, 10, 75, 14);
    window.addAndMakeVisible (*popup);
    popup->addItemText ("stereo");
    popup->addItemText ("quad");
    SyntheticMouse::click (*popup, 5, 5);
    // The menu appears only once messages are processed, so the count is polled and not read
    // straight after the click.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return modal() == 1; }));

    // Only the popup goes and nobody answers the menu, so the count falls back to 0 because the
    // popup's destruction closes it.
    popup.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return modal() == 0; }, 5000));
    window.removeFromDesktop();
    AsyncDialogs::setImplementation (nullptr);
}
} // namespace olv
