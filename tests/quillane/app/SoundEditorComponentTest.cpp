/*
 * Drives SoundEditorComponent with synthetic and real mouse input and checks the loop, the play
 * position messages, the time text and the time menu that result. Tests that need a file build a
 * Waveform, which joins a view to the thumbnail of a generated tone file and listens to what the
 * view sends. The messages come through JUCE's message queue, so a test delivers the posted ones
 * before it reads the log. The time menu is tested twice: answered by ScriptedDialogs, and as
 * JUCE's own menu window on an X display.
 */
#include "quillane/app/SoundEditorComponent.h"

#include "tests/quillane/app/PlayerTestSupport.h"
#include "tests/support/RealMenus.h"
#include "tests/support/RealPointer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/X11Desktop.h"
#include "widgets/X11InputDrain.h"

#include <gtest/gtest.h>

#include <functional>

namespace olv
{
namespace mouse = SyntheticMouse;

namespace
{
// A 10 s file in a view 1000 pixels wide: 100 pixels per second.
struct Waveform : PlayerTest, juce::ChangeListener
{
    // The length matters to every expected number: at 10 s one pixel is 0.01 s, and at 0 s the
    // view has no scale at all.
    explicit Waveform (double seconds = 10.0)
    {
        formats.registerBasicFormats();
        thumbnail.setSource (new juce::FileInputSource (writeToneFile (folder.file ("tone.wav"), seconds)));
        view.setBounds (0, 0, 1000, 35);
        view.setThumbnail (&thumbnail);
        view.addActionListener (&log);
        view.addChangeListener (this);
    }
    ~Waveform() override
    {
        // Detached while both still exist. The modifiers are reset because they are set by a free
        // function, not on the view, and would outlast this object.
        view.setThumbnail (nullptr);
        mouse::setLiveModifiers (mouse::none);
    }
    // JUCE may fold several change messages into one callback, so a test can ask for at least one,
    // not for an exact count.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++loopChanges; }

    std::pair<double, double> loop() const
    {
        double b = 0.0, e = 0.0;
        view.getLoop (b, e);
        return { b, e };
    }
    // The loop's edges in view pixels, as a pair so that one comparison covers both.
    std::pair<int, int> loopX() const
    {
        int b = 0, e = 0;
        view.getLoopX (b, e);
        return { b, e };
    }

    ScratchFolder folder { "qlstrip-waveform" };
    // The thumbnail keeps references to the formats and the cache, so both must be declared before
    // it and go after it.
    juce::AudioFormatManager formats;
    juce::AudioThumbnailCache cache { 2 };
    juce::AudioThumbnail thumbnail { 1024, formats, cache };
    SoundEditorComponent view { nullptr };
    MessageLog log;
    int loopChanges = 0;
};
} // namespace

TEST (SoundEditorComponent, ClicksEditTheLoopAndReportPlayPositions)
{
    struct Case
    {
        const char* what;
        std::pair<double, double> loopBefore;
        std::function<void (SoundEditorComponent&)> gesture;
        std::pair<double, double> loopAfter;
        // The messages expected, in order: none for a drag, and the same position twice for a
        // double-click.
        juce::StringArray sent;
    };
    const Case cases[] = {
        { "click inside the selection",
          { 2.0, 6.0 },
          [] (auto& v) { mouse::click (v, 400, 10); },
          { 2.0, 6.0 },
          { "Position " + juce::String (4.0) } },
        { "click left of the selection",
          { 2.0, 6.0 },
          [] (auto& v) { mouse::click (v, 100, 10); },
          { 0.0, 6.0 },
          { "Position " + juce::String (1.0) } },
        { "click right of the selection",
          { 2.0, 6.0 },
          [] (auto& v) { mouse::click (v, 800, 10); },
          { 2.0, 10.0 },
          { "Position " + juce::String (8.0) } },
        { "Control-click is a click",
          { 2.0, 6.0 },
          [] (auto& v) { mouse::click (v, 500, 10, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)); },
          { 2.0, 6.0 },
          { "Position " + juce::String (5.0) } },
        { "Shift-drag draws a new selection",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              mouse::press (v, 300, 10, mouse::shift);
              mouse::drag (v, 500, 10, mouse::shift);
              mouse::release (v, 500, 10, mouse::shift);
          },
          { 3.0, 5.0 },
          {} },
        { "dragging the begin edge",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // The pointer hovers first, then presses 3 pixels right of the edge at 200. The edge
              // lands under the pointer, 100 pixels or 1.0 s, so the 3 pixels of the grab are not
              // carried along.
              mouse::move (v, 203, 10);
              mouse::press (v, 203, 10);
              mouse::drag (v, 100, 10);
              mouse::release (v, 100, 10);
          },
          { 1.0, 6.0 },
          {} },
        { "the begin edge stops 2 pixels before the end",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // The end is at pixel 600, so a pointer dragged on to 900 leaves the begin at 598,
              // which is 5.98 s.
              mouse::move (v, 198, 10);
              mouse::press (v, 198, 10);
              mouse::drag (v, 900, 10);
              mouse::release (v, 900, 10);
          },
          { 5.98, 6.0 },
          {} },
        { "dragging the end edge",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              mouse::move (v, 604, 10);
              mouse::press (v, 604, 10);
              mouse::drag (v, 750, 10);
              mouse::release (v, 750, 10);
          },
          { 2.0, 7.5 },
          {} },
        { "moving the selection with Shift keeps its width",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // Shift joins only after the press: held from the press on, it would draw a new
              // selection, as in the case above. The move of 100 pixels shifts both edges by 1.0
              // s.
              mouse::press (v, 400, 10);
              mouse::drag (v, 500, 10, mouse::shift);
              mouse::release (v, 500, 10, mouse::shift);
          },
          { 3.0, 7.0 },
          {} },
        { "moving it up widens it",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // Going from 20 up to 0 widens the loop by 20 pixels, 10 on each side: 2.0 becomes
              // 1.9 and 6.0 becomes 6.1. The pointer ends at its first x, so the loop is not
              // shifted as well.
              mouse::press (v, 400, 20);
              mouse::drag (v, 401, 20); // a horizontal move starts it
              mouse::drag (v, 400, 0);
              mouse::release (v, 400, 0);
          },
          { 1.9, 6.1 },
          {} },
        { "moving it down narrows it to 3 pixels at most",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // 1000 pixels down is far more than the loop's 400, so the lower limit decides:
              // pixels 399 to 402 remain around the pressed 400.
              mouse::press (v, 400, 0);
              mouse::drag (v, 401, 0);
              mouse::drag (v, 400, 1000);
              mouse::release (v, 400, 1000);
          },
          { 3.99, 4.02 },
          {} },
        { "a press without a move is a click",
          { 2.0, 6.0 },
          [] (auto& v)
          {
              // Only the height changes here. Without a horizontal move no drag starts, so the 20
              // pixels down must not narrow the loop.
              mouse::press (v, 300, 0);
              mouse::drag (v, 300, 20);
              mouse::release (v, 300, 20);
          },
          { 2.0, 6.0 },
          { "Position " + juce::String (3.0) } },
        { "double-click selects the whole file",
          { 2.0, 6.0 },
          [] (auto& v) { mouse::doubleClick (v, 300, 10); },
          { 0.0, 10.0 },
          { "Position " + juce::String (3.0), "Position " + juce::String (3.0) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new view for each case, so that no loop, message or count carries over from the one
        // before.
        Waveform w;
        w.view.setLoop (c.loopBefore.first, c.loopBefore.second, false);
        c.gesture (w.view);
        deliverPostedMessages();
        EXPECT_NEAR (w.loop().first, c.loopAfter.first, 1e-9);
        EXPECT_NEAR (w.loop().second, c.loopAfter.second, 1e-9);
        // Comparing the whole list also catches a message too many.
        EXPECT_EQ (w.log.messages, c.sent);
        EXPECT_GE (w.loopChanges, 1); // every press reports the loop
        // The mode must be back at 0 after the release, or the next mouse move would still belong
        // to this gesture.
        EXPECT_EQ (w.view.getMouseMode(), 0);
    }
}

TEST (SoundEditorComponent, ValidateLoopKeepsTheLoopInTheViewAndTwoPixelsWide)
{
    struct Case
    {
        const char* what;
        double viewBegin, viewEnd; // fractions of the 10 s file
        std::pair<double, double> loop, validated;
        // A loop cut off at the view's right side is expected at 999, the last pixel, while the
        // narrowed one reads 998 to 1000 so that it stays 2 pixels wide.
        std::pair<int, int> x;
    };
    // A view from 0.2 to 0.6 shows 2.0 to 6.0 s at 250 pixels per second, so a loop moved to 2.0
    // to 3.0 spans pixels 0 to 250. The file's two ends differ: a loop before the begin is moved
    // and keeps its width, one past the end is cut. The loop of half a pixel at 5.0 s grows to a
    // pixel either side of pixel 500.
    const Case cases[] = {
        { "inside", 0.0, 1.0, { 2.0, 6.0 }, { 2.0, 6.0 }, { 200, 600 } },
        { "before the view: moved in whole", 0.2, 0.6, { 1.0, 2.0 }, { 2.0, 3.0 }, { 0, 250 } },
        { "wider than what is left of the view: ends at its end", 0.2, 0.6, { 1.0, 6.0 }, { 1.0, 6.0 }, { 0, 999 } },
        { "before the file", 0.0, 1.0, { -1.0, 3.0 }, { 0.0, 4.0 }, { 0, 400 } },
        { "past the file's end", 0.0, 1.0, { 5.0, 12.0 }, { 5.0, 10.0 }, { 500, 999 } },
        { "narrowed at the right edge: 2 pixels ending there",
          0.0,
          1.0,
          { 9.995, 10.0 },
          { 9.98, 10.0 },
          { 998, 1000 } },
        { "narrowed in the middle: 2 pixels around its centre",
          0.0,
          1.0,
          { 5.0, 5.005 },
          { 4.99, 5.01 },
          { 499, 501 } },
        { "narrowed at the left edge: 2 pixels from 0", 0.0, 1.0, { 0.0, 0.001 }, { 0.0, 0.02 }, { 0, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Waveform w;
        // The range comes first, because validateLoop() fits the loop to the part of the file on
        // view.
        w.view.setDisplayNorm (c.viewBegin, c.viewEnd);
        w.view.setLoop (c.loop.first, c.loop.second, false);
        w.view.validateLoop();
        EXPECT_NEAR (w.loop().first, c.validated.first, 1e-9);
        EXPECT_NEAR (w.loop().second, c.validated.second, 1e-9);
        EXPECT_EQ (w.loopX(), c.x);
    }
}

// The last field is hundredths of a second, and the minutes are padded with spaces to three
// places.
TEST (SoundEditorComponent, TimeTextShowsMinutesInAFieldOfThreeOnlyFromOneMinute)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    // 75.5 s is 1 minute, 15 seconds and 50 hundredths. 59.999 s gives 59:99 because the
    // hundredths are cut, not rounded; rounding would carry it into the form with minutes.
    for (const auto& c : { Case { 75.5, "  1:15:50" }, Case { 9.25, "09:25" }, Case { 0.0, "00:00" },
                           Case { 59.999, "59:99" }, Case { 600.0, " 10:00:00" } })
        EXPECT_EQ (SoundEditorComponent::timeText (c.seconds), juce::String (c.text)) << c.seconds;
}

TEST (SoundEditorComponent, TheRightButtonOpensTheTimeMenuThroughTheDialogSeam)
{
    // Declared before the view, so it is still there to be asked about open menus once a view has
    // gone.
    ScriptedDialogs dialogs;
    Waveform w;
    EXPECT_FALSE (w.view.isTimeOnCursor());
    EXPECT_TRUE (w.view.isTimeOnMouse());

    // Control is Command here: a Control-click is a plain click.
    mouse::click (w.view, 300, 10, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Menu), 0);
    deliverPostedMessages();
    EXPECT_EQ (w.log.messages, juce::StringArray ({ "Position " + juce::String (3.0) }));
    // Emptied so that the check further down sees only what the right-clicks send.
    w.log.messages.clear();

    mouse::click (w.view, 300, 10, mouse::rightButton);
    ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Menu), 1);
    const auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
    EXPECT_EQ (menu->itemTexts(), juce::StringArray ({ "Time at cursor", "Time at mouse" }));
    EXPECT_FALSE (menu->findItem ("Time at cursor")->ticked);
    EXPECT_TRUE (menu->findItem ("Time at mouse")->ticked);
    EXPECT_EQ (menu->menu.look.text, juce::Colour (0xFFFFD79D));
    ASSERT_TRUE (dialogs.answerMenuItem ("Time at cursor"));
    EXPECT_TRUE (w.view.isTimeOnCursor());

    mouse::click (w.view, 300, 10, mouse::rightButton);
    ASSERT_TRUE (dialogs.answerMenuItem ("Time at mouse"));
    // Time at mouse was on from the start, so choosing it turns it off. The two items are separate
    // switches: choosing one does not clear or set the other.
    EXPECT_FALSE (w.view.isTimeOnMouse());

    // The right button moved no loop and sent no position.
    deliverPostedMessages();
    EXPECT_TRUE (w.log.messages.isEmpty());

    // A menu still open when the view goes answers nothing.
    {
        Waveform other;
        mouse::click (other.view, 300, 10, mouse::rightButton);
    }
    // Both earlier menus were answered, so this count is about the menu of the view just
    // destroyed.
    EXPECT_EQ (dialogs.numPending(), 0);
}

// A right-click on the view on the desktop, through its window, opens JUCE's
// own menu at the mouse; its keys choose an item.
TEST (SoundEditorComponentRealMenu, TheTimeMenuOpensAtTheMouse)
{
    if (! RealMenus::usable())
        GTEST_SKIP() << "needs an X display of its own";
    AsyncDialogs::setImplementation (nullptr); // JUCE's menus
    {
        Waveform w;
        // As in the player's window, whose editor holds one: the menu's pointer
        // round trips may leave the keys in Xlib's queue.
        X11InputDrain drain (w.view);
        // Far from the left edge, so a menu opened there could not pass the 4 pixel tolerance
        // below.
        const juce::Point<float> at (700.0f, 10.0f);
        // The real pointer, as a user's right-click: the menu opens at its release.
        RealPointer::showWindow (w.view, { 100, 200 });
        // Button 3 is the right button in X11.
        RealPointer::click (w.view, at, 3);
        auto* menu = RealMenus::waitForMenu();
        ASSERT_NE (menu, nullptr);
        // At the click, not at the view's left edge.
        const auto click = w.view.localPointToGlobal (at.roundToInt());
        EXPECT_NEAR (menu->getScreenX(), click.x, 4) << menu->getScreenBounds().toString();
        EXPECT_NEAR (menu->getScreenY(), click.y, 4) << menu->getScreenBounds().toString();

        EXPECT_FALSE (w.view.isTimeOnCursor());
        // Down highlights the first item, Time at cursor, and Return chooses it.
        for (const char* key : { "Down", "Return" })
        {
            X11Desktop::sendKey (*menu, key, true);
            X11Desktop::sendKey (*menu, key, false);
            // Lets the menu handle each key before the next is sent; Return needs the highlight
            // that Down sets.
            pumpMessagesFor (20);
        }
        // The choice comes back through the message loop after the menu closes, so it is waited
        // for.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return w.view.isTimeOnCursor(); }));
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesFor (20);
        w.view.removeFromDesktop();
    }
    AsyncDialogs::setImplementation (nullptr);
}

TEST (SoundEditorComponent, WithoutAFileOrWithAnEmptyOneTheMouseDoesNoHarm)
{
    // Nothing reads this object; it gives the bare view the set-up that a Waveform inherits from
    // PlayerTest.
    PlayerTest fonts;
    SoundEditorComponent bare (nullptr);
    bare.setBounds (0, 0, 300, 35);
    MessageLog log;
    bare.addActionListener (&log);
    mouse::click (bare, 100, 10);
    mouse::doubleClick (bare, 100, 10);
    // A snapshot runs the view's painting, here with no thumbnail set.
    bare.createComponentSnapshot (bare.getLocalBounds());
    deliverPostedMessages();
    EXPECT_TRUE (log.messages.isEmpty());

    // A file without frames gives the view no scale; a click reports the view's begin.
    Waveform empty (0.0);
    EXPECT_DOUBLE_EQ (empty.thumbnail.getTotalLength(), 0.0);
    mouse::click (empty.view, 100, 10);
    empty.view.setDisplayNorm (0.2, 0.6);
    // With a length of 0 s a pixel stands for no time, so the range and the two-pixel minimum must
    // cope with a zero scale.
    empty.view.validateLoop();
    empty.view.createComponentSnapshot (empty.view.getLocalBounds());
    deliverPostedMessages();
    // One click, one message: pixel 100 has no time of its own here, and the position must still
    // be a plain 0.
    EXPECT_EQ (empty.log.messages, juce::StringArray ({ "Position " + juce::String (0.0) }));
}
} // namespace olv
