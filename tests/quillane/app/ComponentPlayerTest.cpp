/*
 * Drives the player strip as a user and its window would, and checks what the strip reports and
 * shows. Clicks, key presses, drops and slider moves come back as command texts in a message log,
 * while speed positions and play modes go to a listener that stores them in order. Most tests
 * build their own strip, open a short tone file where needed, act, and compare the whole record,
 * so an extra report fails as surely as a missing one. Command texts are posted, so the queue has
 * to be delivered before the log is read; other checks cover layout, visibility and repainting.
 */
#include "quillane/app/ComponentPlayer.h"

#include "tests/quillane/app/PlayerTestSupport.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/X11Desktop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace olv
{
namespace mouse = SyntheticMouse;

namespace
{
// Keeps each reported value in order of arrival, so a test can check how often something was
// reported as well as what.
struct SpeedListener : myComponentPlayerListener
{
    void newMode (int mode) override { modes.push_back (mode); }
    void newVariableSpeed (float value) override { positions.push_back (value); }
    std::vector<int> modes;
    std::vector<float> positions;
};

// A local object in each test instead of a gtest fixture class. Its constructor attaches the log
// and the listener before the test can touch a control, so reports from the setup are recorded too
// and have to be cleared by the test.
struct Strip : PlayerTest
{
    Strip()
    {
        // The layout checks count from this width: the waveform, for instance, is expected to be
        // 560 less the meters' margin.
        player.setSize (560, 80);
        player.addActionListener (&log);
        player.setPlayerListener (&listener);
    }
    // The live modifiers are not part of the strip, so a Command key set by one test would still
    // be held in the next. Resetting them here also covers a test that leaves early through a
    // failed ASSERT.
    ~Strip() { mouse::setLiveModifiers (mouse::none); }

    // Runs the action and returns the texts it caused, and no earlier ones.
    juce::StringArray sent (const std::function<void()>& action)
    {
        // Texts still queued from the setup must arrive before the log is cleared; otherwise they
        // would land in it during the deliveries below and be taken for the action's own.
        deliverPostedMessages();
        log.messages.clear();
        action();
        // What the strip's children post, the strip posts again.
        deliverPostedMessages();
        deliverPostedMessages();
        return log.messages;
    }

    // Declared before the player and therefore destroyed after it, so the folder object outlives
    // the player that opens files in it.
    ScratchFolder folder { "qlstrip-player" };
    ComponentPlayer player { true };
    MessageLog log;
    SpeedListener listener;
};

// The point (4, 4) is measured from the button's own corner and lies inside even the 16 by 16
// transport buttons. A button with empty bounds has no such point, which is why the sync case
// gives it bounds first.
void clickButton (juce::Button& b, juce::ModifierKeys mods = mouse::none)
{
    mouse::click (b, 4.0f, 4.0f, mods);
}
} // namespace

// The cases share one strip and run in table order. Each toggle is clicked twice, so it ends up
// off again and the next case starts from a known state.
TEST (ComponentPlayer, EveryControlSendsItsCommandText)
{
    Strip strip;
    auto& p = strip.player;
    // The length of 4 seconds enters the expected position of the waveform click below.
    const auto file = writeToneFile (strip.folder.file ("tone.wav"), 4.0);
    p.openFile (file);

    struct Case
    {
        const char* what;
        std::function<void()> action;
        // The texts in the order they must arrive; the comparison takes the whole list.
        juce::StringArray expected;
    };
    // The expected texts are built here, before the first action runs. The editor's width in the
    // waveform case is therefore read early, and no case may change the strip's layout.
    const Case cases[] = {
        { "begin", [&] { clickButton (p.getBeginButton()); }, { "Begin" } },
        { "start on, off",
          [&]
          {
              clickButton (p.getStartButton());
              clickButton (p.getStartButton());
          },
          { "Start", "Pause" } },
        { "start with Command",
          [&]
          {
              // Command has to be held for both clicks, since the pausing click carries the
              // "&Record" ending as well.
              clickButton (p.getStartButton(), mouse::command);
              clickButton (p.getStartButton(), mouse::command);
          },
          { "Start&Record", "Pause&Record" } },
        { "loop",
          [&]
          {
              clickButton (p.getLoopButton());
              clickButton (p.getLoopButton());
          },
          { "LoopOn", "LoopOff" } },
        // The record button stays hidden; shown, it sends these.
        { "record",
          [&]
          {
              p.getRecordButton().setVisible (true);
              clickButton (p.getRecordButton());
              clickButton (p.getRecordButton());
              // Hidden again so that the remaining cases meet the strip in its usual state.
              p.getRecordButton().setVisible (false);
          },
          { "RecordOn", "RecordOff" } },
        { "bypass",
          [&]
          {
              clickButton (p.getBypassButton());
              clickButton (p.getBypassButton());
          },
          { "ByPassOn", "ByPassOff" } },
        // The sync button has no place while sync is not shown; placed, it sends these.
        { "sync",
          [&]
          {
              p.getSyncButton().setBounds (150, 42, 32, 16);
              clickButton (p.getSyncButton());
              clickButton (p.getSyncButton());
              p.getSyncButton().setBounds ({});
          },
          { "SyncOn", "SyncOff" } },
        { "gain", [&] { p.getGainSlider().setValue (0.25, juce::sendNotificationSync); }, { "Gain 0.25" } },
        { "loop selection", [&] { p.getSoundEditor().setLoop (1.5, 3.25, true); }, { "Loop 1.5 3.25 " } },
        // A click on the waveform: the press reports the (unchanged) loop, the release the position.
        { "waveform click",
          [&]
          {
              // Replaces the 1.5 to 3.25 loop left by the case before. With false the change
              // itself sends nothing; with true, as in that case, a second "Loop" text would
              // precede the press's. The release position is x times length over width: in an
              // editor 400 pixels wide, x = 200 would give 2 seconds.
              p.getSoundEditor().setLoop (0.0, 4.0, false);
              mouse::click (p.getSoundEditor(), 200.0f, 10.0f);
          },
          { "Loop " + juce::String (0.0) + " " + juce::String (4.0) + " ",
            "Position " + juce::String (200.0 * 4.0 / p.getSoundEditor().getWidth()) } },
        { "drop", [&] { p.filesDropped ({ file.getFullPathName() }, 10, 10); }, { "Open " + file.getFullPathName() } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (strip.sent (c.action), c.expected);
    }
}

// Keys pressed on the strip's window, as the X server delivers them, press the
// transport buttons: space starts and pauses, "L" loops in either case (with
// Shift held, or with Caps Lock on), "B" goes to the begin.
TEST (ComponentPlayer, SpaceLAndBPressTheTransportButtons)
{
    Strip strip;
    auto& p = strip.player;
    p.openFile (writeToneFile (strip.folder.file ("tone.wav"), 2.0));
    // Key events go to a native window, so the strip needs one of its own here.
    p.addToDesktop (0);
    p.setVisible (true);
    pumpMessagesFor (50);
    struct Case
    {
        const char* what;
        const char* key;
        const char* held; // a modifier or lock key pressed before, or null
        unsigned state; // what X reports as held with the key
        const char* sent;
    };
    // The order matters: the loop cases alternate between on and off, each relying on the state
    // the one before left. The Caps Lock case leaves the loop on, which does not matter to "b".
    for (const auto& c :
         { Case { "space", "space", nullptr, 0, "Start" }, Case { "space", "space", nullptr, 0, "Pause" },
           Case { "l", "l", nullptr, 0, "LoopOn" }, Case { "l", "l", nullptr, 0, "LoopOff" },
           Case { "Shift+L", "l", "Shift_L", X11Desktop::shiftMask, "LoopOn" },
           Case { "Shift+L", "l", "Shift_L", X11Desktop::shiftMask, "LoopOff" },
           Case { "L with Caps Lock on", "l", "Caps_Lock", X11Desktop::lockMask, "LoopOn" },
           Case { "b", "b", nullptr, 0, "Begin" } })
    {
        SCOPED_TRACE (c.what);
        deliverPostedMessages();
        strip.log.messages.clear();
        // X reports the modifiers as they were just before an event. The press of the held key
        // therefore carries no mask, while the letter and the held key's release do.
        if (c.held != nullptr)
            X11Desktop::sendKey (p, c.held, true);
        X11Desktop::sendKey (p, c.key, true, c.state);
        pumpMessagesFor (20);
        X11Desktop::sendKey (p, c.key, false, c.state);
        if (c.held != nullptr)
            X11Desktop::sendKey (p, c.held, false, c.state);
        // Waits for the first text instead of a fixed time; the delivery after it lets a doubled
        // command show up as well, so that the comparison can catch it.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return strip.log.messages.size() > 0; }));
        deliverPostedMessages();
        EXPECT_EQ (strip.log.messages, juce::StringArray ({ c.sent }));
        // Caps Lock off again.
        if (c.state == X11Desktop::lockMask)
        {
            // Caps Lock toggles on each press, so releasing it above left it on. This second press
            // still carries the lock mask, and the release after it does not.
            X11Desktop::sendKey (p, c.held, true, X11Desktop::lockMask);
            X11Desktop::sendKey (p, c.held, false);
            pumpMessagesFor (20);
        }
    }
    p.removeFromDesktop();
}

// A running take shows itself: the record button (down) and the take's time,
// which lie over no other control; a click on the button ends the take.
TEST (ComponentPlayer, ARunningTakeShowsTheRecordButtonAndItsTime)
{
    Strip strip;
    auto& p = strip.player;
    p.setVisible (true);
    p.openFile (writeToneFile (strip.folder.file ("tone.wav"), 2.0));
    EXPECT_FALSE (p.getRecordButton().isVisible());
    EXPECT_FALSE (p.getRecordTimeLabel().isVisible());

    // Stands in for the window's report that a take is running: the button must become visible and
    // be down without a click.
    p.updateRecordButton (true);
    p.setRecordTime ("take.wav   0: 1:250");
    EXPECT_TRUE (p.getRecordButton().isVisible());
    EXPECT_TRUE (p.getRecordButton().getToggleState());
    EXPECT_TRUE (p.getRecordTimeLabel().isVisible());
    EXPECT_EQ (p.getRecordTimeLabel().getText(), "take.wav   0: 1:250");
    const auto label = p.getRecordTimeLabel().getBounds();
    // The casts give the list one element type, which the braces need. Rectangles that merely
    // touch do not count as intersecting.
    for (auto* other : { (juce::Component*) &p.getBypassButton(), (juce::Component*) &p.getGainSlider(),
                         (juce::Component*) &p.getGainLabel(), (juce::Component*) &p.getRecordButton() })
        EXPECT_FALSE (label.intersects (other->getBounds())) << other->getName();
    // What lies under it gets the clicks.
    EXPECT_EQ (p.getComponentAt (label.getCentre()), &p);

    // The button is already down, so a single click turns it off and sends just the one text.
    EXPECT_EQ (strip.sent ([&] { clickButton (p.getRecordButton()); }), juce::StringArray ({ "RecordOff" }));
    // The time label must vanish with the button, without its text being cleared first.
    p.updateRecordButton (false);
    EXPECT_FALSE (p.getRecordButton().isVisible());
    EXPECT_FALSE (p.getRecordTimeLabel().isVisible());
}

// The speed slider's thumb stands out from the strip's light grey.
TEST (ComponentPlayer, TheSpeedThumbIsPlainToSee)
{
    Strip strip;
    auto& slider = strip.player.getSpeedSlider();
    slider.setValue (0.75, false, true);
    const auto background = juce::Colours::lightgrey;
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    {
        juce::Graphics g (image);
        // The slider is painted over the strip's colour, so that pixels it leaves clear count as
        // background and not as dark.
        g.fillAll (background);
        slider.paintEntireComponent (g, true);
    }
    // The darkest pixel along the thumb's column against the background.
    const int x = (int) std::lround (slider.getPositionOfValue (0.75));
    float darkest = 1.0f;
    // Searches the whole column, so the check does not depend on the thumb's height or vertical
    // place.
    for (int y = 0; y < image.getHeight(); ++y)
        darkest = juce::jmin (darkest, image.getPixelAt (x, y).getPerceivedBrightness());
    // Light grey has a brightness of about 0.83, so some pixel of the thumb has to be darker than
    // about 0.43.
    EXPECT_GT (background.getPerceivedBrightness() - darkest, 0.4f);
    writeSnapshot (strip.player, "quillane_app", "StripSpeedThumb");
}

// The window's refresh gives a stopped player the same values tick after tick;
// nothing of the strip is painted again for them.
TEST (ComponentPlayer, TheSameRefreshTwiceRepaintsNothing)
{
    Strip strip;
    auto& p = strip.player;
    p.openFile (writeToneFile (strip.folder.file ("tone.wav"), 2.0));
    // These values must stay the same on each call, since one that changed would rightly repaint.
    const auto refresh = [&]
    {
        p.setCurrentTime (0.5);
        p.updateStartButton (false);
        p.updateGain (0.8f);
        p.updateVariableSpeed (1.0f);
        p.updatePlayMode (0);
        p.updateRecordButton (false);
        p.setRecordTime (" ");
        p.setNumChannels (2);
        for (int c = 0; c < 2; ++c)
            p.setVuMeter (c, 0.0f);
        p.setProcessorLoad (0.0);
    };
    // Shown: the load bar's own timer takes its text at its first tick.
    p.setVisible (true);
    auto* thumbnail = p.getSoundEditor().getThumbnail();
    ASSERT_NE (thumbnail, nullptr);
    // A thumbnail still loading changes the waveform's picture, and those repaints would be
    // counted against the refresh.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return thumbnail->isFullyLoaded(); }, 10000));
    // The first refresh may change values and repaint; it and the bar's first tick have to be over
    // before the counter is attached.
    refresh();
    pumpMessagesFor (200);
    RepaintCounter counter (p);
    for (int k = 0; k < 20; ++k)
    {
        refresh();
        // Delivers posted messages within the round, so a repaint triggered through one is counted
        // too.
        deliverPostedMessages();
    }
    EXPECT_EQ (counter.count(), 0);
    // A new play position is painted.
    p.setCurrentTime (1.0);
    // Shows that the counter does notice repaints, without which the zero above would prove
    // nothing.
    EXPECT_GT (counter.count(), 0);
}

// The start and record updates must move their buttons silently. Were they to send commands, the
// window's own refresh would start or stop things.
TEST (ComponentPlayer, UpdatesFromTheWindowSendNoCommandButTheGain)
{
    Strip strip;
    auto& p = strip.player;
    p.openFile (writeToneFile (strip.folder.file ("tone.wav"), 2.0));
    const auto sent = strip.sent (
        [&]
        {
            p.updateStartButton (true);
            p.updateRecordButton (true);
            // Widened to double, 0.8f is about 0.80000001 and not 0.8, so the expected text is
            // built through the same conversion.
            p.updateGain (0.8f);
        });
    EXPECT_TRUE (p.getStartButton().getToggleState());
    EXPECT_TRUE (p.getRecordButton().getToggleState());
    // The gain readout follows the slider; the slider's own move is reported as usual.
    EXPECT_EQ (sent, juce::StringArray ({ "Gain " + juce::String ((double) 0.8f) }));
    // Slider position 0.8 stands for unity gain. The readout is trimmed because padding does not
    // matter here.
    EXPECT_EQ (p.getGainLabel().getText().trim(), "0 dB");
}

// Covers three ways to the same report: a typed speed, a speed shown by the window, and a drag
// step on the readout. The listener gets slider positions from 0 to 1, not speeds.
TEST (ComponentPlayer, SpeedControlsReportSliderPositions)
{
    Strip strip;
    auto& p = strip.player;
    auto& typed = p.getSpeedLabel();

    // Typed speeds become positions 0.25 v + 0.5, within 0..1.
    struct Typed
    {
        const char* text;
        float position;
    };
    // By the formula, -2 gives 0 and 1 gives 0.75, while 5 would give 1.75 and is held at 1.
    for (const auto& t : { Typed { "-2", 0.0f }, Typed { "5", 1.0f }, Typed { "1", 0.75f }, Typed { "-0.5", 0.375f } })
    {
        SCOPED_TRACE (t.text);
        strip.listener.positions.clear();
        typed.setText (t.text, true);
        deliverPostedMessages();
        // An ASSERT, because the next line reads element 0.
        ASSERT_EQ (strip.listener.positions.size(), 1u);
        EXPECT_FLOAT_EQ (strip.listener.positions[0], t.position);
    }

    // Showing the streamer's speed moves the slider, which reports it, and shows "%6.3f".
    strip.listener.positions.clear();
    // 0.25 * -1.5 + 0.5 = 0.125. The text "-1.500" fills the six places exactly, so it has no
    // leading space.
    p.updateVariableSpeed (-1.5f);
    EXPECT_DOUBLE_EQ (p.getSpeedSlider().getValue(), 0.125);
    EXPECT_EQ (typed.getText(), "-1.500");
    ASSERT_EQ (strip.listener.positions.size(), 1u);
    EXPECT_FLOAT_EQ (strip.listener.positions[0], 0.125f);

    // A drag step on the readout moves the position by 0.005, by 0.05 with Command, within 0..1.
    struct Step
    {
        float code;
        juce::ModifierKeys mods;
        float position;
    };
    // Both results count from 0.125, where the update above put the slider: 0.125 + 0.005 = 0.13
    // and 0.125 - 0.05 = 0.075. The second step is not added to the first.
    for (const auto& s :
         { Step { MyJuceLabel::stepUp, mouse::none, 0.13f }, Step { MyJuceLabel::stepDown, mouse::command, 0.075f } })
    {
        strip.listener.positions.clear();
        // The callback finds the kind of step in the label and the step size in the live
        // modifiers, so both are set before it is called.
        typed.stepCode = s.code;
        mouse::setLiveModifiers (s.mods);
        p.changeListenerCallback (&typed);
        ASSERT_EQ (strip.listener.positions.size(), 1u);
        EXPECT_NEAR (strip.listener.positions[0], s.position, 1e-6);
    }
    // Speed 2 is position 1, the upper end. A step up from there is still reported, but held at 1.
    // The update reports too, hence the clear after it.
    p.updateVariableSpeed (2.0f);
    strip.listener.positions.clear();
    typed.stepCode = MyJuceLabel::stepUp;
    p.changeListenerCallback (&typed);
    ASSERT_EQ (strip.listener.positions.size(), 1u);
    EXPECT_FLOAT_EQ (strip.listener.positions[0], 1.0f);

    // The press and release of a step gesture move nothing.
    strip.listener.positions.clear();
    // Both codes arrive through the same callback as the steps, so it has to tell them apart.
    for (float code : { MyJuceLabel::beginGesture, MyJuceLabel::endGesture })
    {
        typed.stepCode = code;
        p.changeListenerCallback (&typed);
    }
    EXPECT_TRUE (strip.listener.positions.empty());
}

TEST (ComponentPlayer, PlayModeFromTheReaderReachesTheListenerOncePerChange)
{
    Strip strip;
    auto& p = strip.player;
    // Of these five calls, just the 1 and the last 0 reach the listener; the first 0 and both 2s
    // add nothing. No messages are delivered before the check, so the listener has to be called
    // within updatePlayMode.
    for (int mode : { 0, 2, 2, 1, 0 })
        p.updatePlayMode (mode);
    EXPECT_EQ (strip.listener.modes, std::vector<int> ({ 1, 0 }));
    EXPECT_EQ (p.getModePopup().getIndex(), 0);
}

// Whether a drag is accepted depends on the first file's name alone. The test creates none of the
// listed files.
TEST (ComponentPlayer, AcceptsDroppedSoundFilesOfTheReadersFormatsOnly)
{
    Strip strip;
    auto& p = strip.player;
    const auto wildcard = p.getFormatManager().getWildcardForAllFormats();
    for (auto* pattern : { "*.wav", "*.aif", "*.flac", "*.ogg", "*.mp3" })
        EXPECT_TRUE (wildcard.contains (pattern)) << pattern << " in " << wildcard;

    struct Case
    {
        juce::StringArray files;
        bool accepted;
    };
    const Case cases[] = {
        { { "/music/a.wav", "/music/b.txt" }, true },
        { { "/music/A.WAV" }, true }, // case does not matter
        { { "/music/take.mp3" }, true },
        { { "/music/notes.txt", "/music/a.wav" }, false }, // only the first file counts
        { { "/music/notes.txt" }, false },
        { {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.files.joinIntoString (","));
        // The empty list has to be refused without reading a first entry.
        EXPECT_EQ (p.isInterestedInFileDrag (c.files), c.accepted);
    }

    // Two files dropped: only the first one opens.
    const auto first = strip.folder.file ("first.wav"), second = strip.folder.file ("second.wav");
    // Neither file is written here: a drop just sends the "Open" text, and that text is all the
    // check needs.
    EXPECT_EQ (strip.sent (
                   [&] {
                       p.filesDropped ({ first.getFullPathName(), second.getFullPathName() }, 5, 5);
                   }),
               juce::StringArray ({ "Open " + first.getFullPathName() }));
}

// The margin is 6 pixels for each meter and 1 more: 5 meters give 31, 64 give 385, and none gives
// 1.
TEST (ComponentPlayer, ShowsUpToSixtyFourMetersLeftOfTheirMargin)
{
    Strip strip;
    auto& p = strip.player;
    // Counts over all possible meters, so one left visible after the number has shrunk is found.
    auto shownMeters = [&p]
    {
        int n = 0;
        for (int i = 0; i < ComponentPlayer::maxMeters; ++i)
            n += p.getMeter (i).isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ (p.getNumMeters(), 5);
    EXPECT_EQ (p.getMeterMargin(), 31);
    EXPECT_EQ (shownMeters(), 5);

    struct Case
    {
        int channels, shown, margin;
    };
    // The numbers go down and up again, so meters have to be hidden and brought back. 70 channels
    // are held at 64 meters.
    for (const auto& c : { Case { 70, 64, 385 }, Case { 2, 2, 13 }, Case { 64, 64, 385 }, Case { 0, 0, 1 } })
    {
        SCOPED_TRACE (c.channels);
        p.setNumChannels (c.channels);
        EXPECT_EQ (p.getNumMeters(), c.shown);
        EXPECT_EQ (p.getMeterMargin(), c.margin);
        EXPECT_EQ (shownMeters(), c.shown);
        EXPECT_EQ (p.getSoundEditor().getWidth(), 560 - c.margin);
        // Without meters, c.shown - 1 would be index -1.
        if (c.shown > 0)
        {
            // Each meter is 5 wide with a gap of 1, and the last ends one pixel short of the right
            // edge. Two meters start at 548 and 554; 64 start at 176, one pixel right of the
            // editor's end at 175.
            EXPECT_EQ (p.getMeter (0).getBounds(), juce::Rectangle<int> (560 - 6 * c.shown, 0, 5, 40));
            EXPECT_EQ (p.getMeter (c.shown - 1).getBounds(), juce::Rectangle<int> (554, 0, 5, 40));
            EXPECT_TRUE (p.getMeter (0).isVertical());
        }
    }

    p.setNumChannels (2);
    p.setVuMeter (1, 0.5f);
    EXPECT_FLOAT_EQ (p.getMeter (1).getLevel(), 0.5f);
    EXPECT_LT (p.getMeter (1).getPeak(), 0.0f);
    // The last valid index is 63. These two calls have no check after them; they just have to
    // return.
    p.setVuMeter (64, 0.5f); // beyond the meters: ignored
    p.setVuMeter (-1, 0.5f);
}

// Follows one strip from no file through an open file and back to none, so each check depends on
// the calls before it.
TEST (ComponentPlayer, OpeningAFileRevealsTheTransportAndTheRecordControlsStayHidden)
{
    Strip strip;
    auto& p = strip.player;
    // Reads each component's own visible flag, in the order begin, start, loop, sync, mode. The
    // strip itself need not be on screen for that.
    auto visible = [&p]
    {
        return juce::Array<bool> ({ p.getBeginButton().isVisible(), p.getStartButton().isVisible(),
                                    p.getLoopButton().isVisible(), p.getSyncButton().isVisible(),
                                    p.getModePopup().isVisible() });
    };
    EXPECT_EQ (visible(), juce::Array<bool> ({ false, false, false, false, false }));
    EXPECT_TRUE (p.getBypassButton().isVisible());
    EXPECT_TRUE (p.getGainSlider().isVisible());
    EXPECT_TRUE (p.getSpeedSlider().isVisible());

    const auto file = writeToneFile (strip.folder.file ("tone.wav"), 3.0);
    p.openFile (file);
    EXPECT_EQ (visible(), juce::Array<bool> ({ true, true, true, true, true }));
    EXPECT_EQ (p.getCurrentFile(), file);
    // Starting at -1 makes the checks fail if getLoop leaves the values untouched. Opening a file
    // sets the loop to all of it, here 0 to 3 seconds.
    double begin = -1.0, end = -1.0;
    p.getSoundEditor().getLoop (begin, end);
    EXPECT_DOUBLE_EQ (begin, 0.0);
    EXPECT_DOUBLE_EQ (end, 3.0);

    // The sync button is shown but has no place while sync is off.
    EXPECT_TRUE (p.getSyncButton().getBounds().isEmpty());
    // The button row starts at y = 42, just below the 40 pixels of the meters. From the left, the
    // popup ends at 46, begin follows at 48, start at 68 and loop at 88.
    EXPECT_EQ (p.getModePopup().getBounds(), juce::Rectangle<int> (2, 42, 44, 16));
    EXPECT_EQ (p.getBeginButton().getBounds(), juce::Rectangle<int> (48, 42, 16, 16));
    EXPECT_EQ (p.getStartButton().getBounds(), juce::Rectangle<int> (68, 42, 16, 16));
    EXPECT_EQ (p.getLoopButton().getBounds(), juce::Rectangle<int> (88, 42, 24, 16));
    EXPECT_EQ (p.getGainSlider().getBounds(), juce::Rectangle<int> (457, 44, 57, 12));
    EXPECT_EQ (p.getBypassButton().getBounds(), juce::Rectangle<int> (377, 42, 40, 16));
    EXPECT_EQ (p.getSpeedSlider().getBounds(), juce::Rectangle<int> (52, 60, 500, 16));

    p.setCurrentTime (1.5);
    EXPECT_DOUBLE_EQ (p.getSoundEditor().getPlayPosition(), 1.5);
    // The zoom control takes the position as a share of the file: 1.5 of 3 seconds is 0.5, while
    // the editor keeps seconds.
    EXPECT_DOUBLE_EQ (p.getZoomControl().getPlayPosition(), 0.5);

    p.clearCurrentFile();
    // Clearing hides begin, start and loop again, but sync and the mode popup stay once a file has
    // shown them.
    EXPECT_EQ (visible(), juce::Array<bool> ({ false, false, false, true, true }));
    EXPECT_EQ (p.getSoundEditor().getThumbnail(), nullptr);
    // With no file there is no length to take a share of, so the zoom control has to read 0
    // whatever time is given.
    p.setCurrentTime (1.0);
    EXPECT_DOUBLE_EQ (p.getZoomControl().getPlayPosition(), 0.0);

    // Checked last, so that neither opening nor clearing a file may have revealed them.
    EXPECT_FALSE (p.getRecordButton().isVisible());
    EXPECT_FALSE (p.getRecordTimeLabel().isVisible());
}
} // namespace olv
