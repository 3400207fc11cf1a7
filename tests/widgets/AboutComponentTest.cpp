/*
 * Checks the about box from opening to closing: its place and texts, its time limit, clicks on it
 * and beside it, its links, and who deletes it. An AboutBoxOpener creates the box, and the tests
 * move KitClock by hand and call timerCallback themselves, so no real time has to pass. The box
 * deletes itself inside that callback, which is why most tests watch it through a SafePointer.
 * Links and dialogs end up in ScriptedDialogs instead of a browser.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "tests/widgets/PanelTestSupport.h"

#include "widgets/AboutBoxOpener.h"
#include "widgets/KitClock.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
using Kind = ScriptedDialogs::Kind;

// A click that comes through a window's peer, the way JUCE routes a user's
// click (and finds a modal box in the way).
void clickThroughPeer (juce::Component& window, juce::Point<float> position)
{
    auto* peer = window.getPeer();
    // Ends only this helper when it fails; the calling test goes on.
    ASSERT_NE (peer, nullptr);
    const auto time = juce::Time::currentTimeMillis();
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, down,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    // No buttons are held any more, so this is the release that completes the click.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            time + 10);
    // Static JUCE state, cleared so that no button seems held afterwards.
    juce::ModifierKeys::currentModifiers = {};
}

// Goes back to the system clock in its destructor, so this also happens when an assertion leaves a
// test early.
struct ClockGuard
{
    explicit ClockGuard (juce::uint32 start) { KitClock::setManual (start); }
    ~ClockGuard() { KitClock::useSystemClock(); }
};

// What the effect's host would show the box over: another window of the program.
struct OtherWindow : juce::Component
{
    OtherWindow()
    {
        setBounds (10, 10, 120, 80);
        // Being on the desktop gives the window its own peer, which clickThroughPeer needs.
        addToDesktop (0);
        setVisible (true);
    }
};
} // namespace

TEST (AboutComponent, OpensCentredAndModalAndClosesAtTheFirstTickAtOrAfterTenSeconds)
{
    TestEffect effect;
    ScriptedDialogs dialogs;
    // Near the end of the 32-bit range, so the close crosses a wrap.
    ClockGuard clock (0xFFFFFFFFu - 5000u);
    AboutBoxOpener opener;
    opener.open (&effect, AboutTexts::nuvoletCredits);

    // Turns null when the box is deleted, which makes the closing visible without touching freed
    // memory.
    juce::Component::SafePointer<AboutComponent> box (opener.getBox());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isOnDesktop());
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (box->isAlwaysOnTop());
    EXPECT_TRUE (box->isCurrentlyModal());
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Half of 528 x 370 is 264 x 185, so the box is centred in the user area of the main display.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (screen.getCentreX() - 264, screen.getCentreY() - 185, 528, 370));
    EXPECT_EQ (box->getVersionLabel().getText(), "3.10.0   (Build 260)");
    EXPECT_EQ (box->getFirstCreditsLabel().getText(), AboutTexts::nuvoletCredits.first);
    EXPECT_EQ (box->getSecondCreditsLabel().getText(), AboutTexts::nuvoletCredits.second);

    writeScaledSnapshot (*box, "AboutComponent-528x370", 1.0f);
    writeScaledSnapshot (*box, "AboutComponent-1056x740", 2.0f);

    struct Step
    {
        juce::uint32 advanceMs;
        bool stillOpen;
    };
    // The first three steps add up to 9999 ms, one short of the limit, and the last reaches 10000
    // exactly. The clock wraps during the 9000 ms step, as it started about 5000 ms before the end
    // of its range.
    for (const auto& step : { Step { 50, true }, Step { 9000, true }, Step { 949, true }, Step { 1, false } })
    {
        KitClock::advance (step.advanceMs);
        box->timerCallback();
        // An assertion, because the next round would call through a null pointer if the box had
        // closed too early.
        ASSERT_EQ (box != nullptr, step.stillOpen) << "after " << step.advanceMs;
        if (! step.stillOpen)
            break;
    }
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (opener.getBox(), nullptr);
}

TEST (AboutComponent, AClickOutsideClosesItAtTheNextTickAndAClickOnItDoesNot)
{
    TestEffect effect;
    ScriptedDialogs dialogs;
    ClockGuard clock (0);
    OtherWindow editor;
    AboutBoxOpener opener;
    opener.open (&effect, AboutTexts::tambrelQuillaneCredits);
    juce::Component::SafePointer<AboutComponent> box (opener.getBox());
    ASSERT_NE (box, nullptr);

    // On the picture and on a credits label: the box stays.
    clickThroughPeer (*box, { 200.0f, 100.0f });
    clickThroughPeer (*box, box->getSecondCreditsLabel().getBounds().getCentre().toFloat());
    // Far below ten seconds, so if the box closes in this test it is due to a click and not to the
    // time limit.
    KitClock::advance (50);
    box->timerCallback();
    ASSERT_NE (box, nullptr);

    // While the box is modal, a click in another window reaches it as an attempt to use blocked
    // input. The box is expected to note this and close at its next tick.
    clickThroughPeer (editor, { 20.0f, 20.0f });
    ASSERT_NE (box, nullptr) << "closed by the tick, not by the click";
    KitClock::advance (50);
    box->timerCallback();
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (AboutComponent, LinksOpenTheirTargetsThroughTheDialogSeamOnly)
{
    TestEffect effect;
    ScriptedDialogs dialogs;
    ClockGuard clock (0);
    AboutBoxOpener opener;
    opener.open (&effect, AboutTexts::nuvoletCredits);
    auto* box = opener.getBox();
    ASSERT_NE (box, nullptr);

    struct Case
    {
        juce::HyperlinkButton* link;
        const char* text;
        const char* url;
    };
    const Case cases[] = {
        { &box->getJuceLink(), "Powered by JUCE", "https://juce.com" },
        { &box->getMakerLink(), "www.pemra-olv.example", "https://www.pemra-olv.example/" },
        { &box->getShopLink(), "shop.pemra-olv.example", "https://shop.pemra-olv.example/" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.link->getButtonText(), c.text);
        EXPECT_EQ (c.link->getTooltip(), c.url);
        EXPECT_EQ (c.link->findColour (juce::HyperlinkButton::textColourId), juce::Colours::white);
        // JUCE's link button opens its own URL when clicked, so an empty one leaves the opening to
        // the dialog seam alone.
        EXPECT_TRUE (c.link->getURL().isEmpty()) << "the button itself starts nothing";

        // Counted anew for each link, so every click must open exactly one address.
        const int before = dialogs.count (Kind::OpenedURL);
        SyntheticMouse::click (*c.link, 3.0f, 3.0f);
        // Has to stop on failure, since the result of last() is dereferenced below.
        ASSERT_EQ (dialogs.count (Kind::OpenedURL), before + 1);
        const auto& opened = dialogs.last (Kind::OpenedURL)->openedURL;
        ASSERT_TRUE (opened.has_value());
        EXPECT_EQ (opened->toString (false), c.url);
    }
    EXPECT_NE (opener.getBox(), nullptr) << "a link leaves the box open";
}

TEST (AboutComponent, TheOpenerDeletesABoxStillShowingAndOnlyThat)
{
    TestEffect effect;
    ScriptedDialogs dialogs;
    ClockGuard clock (0);
    // Declared outside the block so that they outlive the opener and can show what its destructor
    // did.
    juce::Component::SafePointer<AboutComponent> first, second;
    {
        AboutBoxOpener opener;
        opener.open (&effect, AboutTexts::nuvoletCredits);
        first = opener.getBox();
        // Opening again while a box is showing replaces it, and the first pointer turns null.
        opener.open (&effect, AboutTexts::nuvoletCredits);
        second = opener.getBox();
        EXPECT_EQ (first, nullptr) << "one box at a time";
        ASSERT_NE (second, nullptr);
    }
    EXPECT_EQ (second, nullptr) << "the panel went: so did its box";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // A box that closed itself leaves the opener nothing to do.
    AboutBoxOpener opener;
    opener.open (&effect, AboutTexts::nuvoletCredits);
    // Exactly the limit, which is already enough to close at the next tick.
    KitClock::advance (AboutComponent::showTimeMs);
    // The box is gone when this returns, so the opener is asked for it again rather than a kept
    // pointer being used.
    opener.getBox()->timerCallback();
    EXPECT_EQ (opener.getBox(), nullptr);
}

TEST (AboutComponent, BuildNumberKeepsTheDigitsAfterTheFirstColon)
{
    // Without a colon the whole text is searched for digits. "12:345b" loses everything up to the
    // colon and then the b; "1:2:3" is cut at its first colon only, and the 2 and 3 left over join
    // up as 23.
    const std::pair<const char*, const char*> cases[] = {
        { "260", "260" }, { "12:345b", "345" }, { "1:2:3", "23" }, { "r260x", "260" }, { "", "" },
    };
    for (const auto& [text, digits] : cases)
        EXPECT_EQ (AboutComponent::buildNumber (text), digits) << text;
    EXPECT_EQ (AboutComponent::versionText ("260"), "3.10.0   (Build 260)");
}
} // namespace olv
