#include "widgets/MyJuceTabbedComponent.h"

#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct Page : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff4e4e56)); }
};

// The editors make a LookAndFeel_V3 the default before building their panels;
// the tab colours are set on it, not on JUCE's own default.
class TabbedTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Light tabs for the default black front text, dark ones for the dark style.
    static void addPages (MyJuceTabbedComponent& tabs, juce::Colour tabColour = juce::Colour (0xffd4d4d4))
    {
        for (const auto* name : { "Speakers", "Sources", "Routing" })
            tabs.addTab (name, tabColour, new Page, true);
        tabs.setBounds (0, 0, 200, 100);
    }

    static void clickTab (MyJuceTabbedComponent& tabs, int index)
    {
        SyntheticMouse::click (*tabs.getTabbedButtonBar().getTabButton (index), 5.0f, 5.0f);
    }

    TestEffect effect;
    juce::LookAndFeel_V3 look;
};
} // namespace

TEST_F (TabbedTest, AProgramChangeCanBeSilentAndTheUsersClicksAreBroadcastAtOnce)
{
    MyJuceTabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    addPages (tabs);
    ChangeCounter changes;
    tabs.addChangeListener (&changes);

    tabs.setCurrentTabIndex (2, false);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 2);
    EXPECT_EQ (changes.count, 0);

    // The message is synchronous: no message loop runs here.
    clickTab (tabs, 0);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (changes.count, 1);

    // The current index changes nothing, not even the flag: the next click is still broadcast.
    tabs.setCurrentTabIndex (0, false);
    EXPECT_EQ (changes.count, 1);
    clickTab (tabs, 1);
    EXPECT_EQ (changes.count, 2);

    tabs.setCurrentTabIndex (2, true);
    EXPECT_EQ (changes.count, 3);

    // A silent change is silent once: the click after it is heard.
    tabs.setCurrentTabIndex (0, false);
    clickTab (tabs, 2);
    EXPECT_EQ (changes.count, 4);
    tabs.removeChangeListener (&changes);
}

TEST_F (TabbedTest, TabTextColoursAreSetOnTheSharedLook)
{
    MyJuceTabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (&tabs.getTabbedButtonBar().getLookAndFeel(), &look);
    EXPECT_EQ (look.findColour (juce::TabbedButtonBar::tabTextColourId), juce::Colour (0xFF888888));
    EXPECT_EQ (look.findColour (juce::TabbedButtonBar::frontTextColourId), juce::Colour (0xFF000000));
    tabs.setDarkStyle();
    EXPECT_EQ (look.findColour (juce::TabbedButtonBar::tabTextColourId), juce::Colour (0xFF888888));
    EXPECT_EQ (look.findColour (juce::TabbedButtonBar::frontTextColourId), juce::Colour (0xFFFFFFFF));
    EXPECT_FALSE (tabs.getWantsKeyboardFocus());
}

TEST_F (TabbedTest, Snapshots)
{
    for (const auto dark : { false, true })
        for (const auto scale : { 1, 2 })
        {
            MyJuceTabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
            if (dark)
                tabs.setDarkStyle();
            addPages (tabs, dark ? juce::Colour (0xff2a2a30) : juce::Colour (0xffd4d4d4));
            tabs.setBounds (0, 0, 200 * scale, 100 * scale);
            tabs.setCurrentTabIndex (1, false);
            const auto name = juce::String ("MyJuceTabbedComponent_") + (dark ? "dark_" : "") +
                juce::String (200 * scale) + "x" + juce::String (100 * scale);
            EXPECT_TRUE (hasInk (tabs.createComponentSnapshot (tabs.getLocalBounds())));
            writeSnapshot (tabs, "widgets", name);
        }
}
} // namespace olv
