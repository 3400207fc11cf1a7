/*
 * Checks the one-value slider: how pixels become values, which listener calls each gesture makes
 * and in what order, how elastic drags and wheel gestures follow the clock, and what gets drawn.
 * The SliderTest fixture builds a horizontal slider, paints it once so that its track takes the
 * real length, and logs its calls as strings. Tests move time through tick, which advances the
 * manual clock and then runs the timer callback by hand. Further tests delete the slider from
 * inside its callbacks, write pictures of its states, and forward its gestures to an audio
 * processor. The fixture's destructor restores the global clock and modifiers.
 */
#include "tests/widgets/DeletedByListener.h"
#include "tests/widgets/KitStateSnapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "widgets/KitClock.h"
#include "widgets/MyJuceSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace olv
{
namespace
{
namespace sm = SyntheticMouse;

// Writes down what the slider tells, in order.
struct SliderLog : juce::Slider::Listener
{
    std::vector<std::string> calls;
    void sliderValueChanged (juce::Slider* s) override
    {
        // Four decimals hide the rounding error of added wheel steps, so 0.3 + 0.05 still reads
        // 0.3500.
        calls.push_back ("value " + juce::String (s->getValue(), 4).toStdString());
    }
    void sliderDragStarted (juce::Slider*) override { calls.push_back ("start"); }
    void sliderDragEnded (juce::Slider*) override { calls.push_back ("end"); }
    void clear() { calls.clear(); }
};

using Calls = std::vector<std::string>;

// The slider measures its track while painting, so a test that depends on pixel positions has to
// paint first. The lower limit of 1 keeps the image valid for a component without a size.
void paintOnce (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

// Without a text box the whole width or height belongs to the track, so on a painted slider 166
// pixels wide, pixel 83 means 0.5.
void styleLinear (MyJuceSlider& s, juce::Slider::SliderStyle style, int width, int height)
{
    s.setRange (0.0, 1.0);
    s.setSliderStyle (style);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    s.setBounds (0, 0, width, height);
}

// The Mix slider of the Nuvolet panel at 561 x 600: 166 x 14, horizontal.
struct SliderTest : ::testing::Test
{
    TestEffect effect;
    MyJuceSlider slider { "mix" };
    SliderLog log;

    SliderTest()
    {
        KitClock::setManual (10000);
        sm::setLiveModifiers ({});
        styleLinear (slider, juce::Slider::LinearHorizontal, 166, 14);
        slider.addListener (&log);
        // Has to come after the bounds are set; until a paint the pixels are mapped on a default
        // track of 100.
        paintOnce (slider);
    }
    ~SliderTest() override
    {
        sm::setLiveModifiers ({});
        KitClock::useSystemClock();
    }

    // The clock moves first, so the callback sees the full interval. With 0 the callback runs
    // again at the same instant.
    void tick (juce::uint32 ms)
    {
        KitClock::advance (ms);
        slider.timerCallback();
    }
};
} // namespace

TEST_F (SliderTest, AClickPutsTheValueAtThePointerInOneGesture)
{
    // Pressed at x and released at releaseX: the pointer may leave the slider
    // while the button is down, and the value stops at either end.
    struct Case
    {
        float x, releaseX;
        Calls calls;
        double value;
    };
    // A press at 0 finds the value already there and reports nothing, so the cases that end at 0
    // hear the bare gesture. Pixel 400 is cut to 1 and pixel -20 to 0.
    const Case cases[] = {
        { 83.0f, 83.0f, { "start", "value 0.5000", "end" }, 0.5 },
        { 0.0f, 166.0f, { "start", "value 1.0000", "end" }, 1.0 },
        { 0.0f, 400.0f, { "start", "value 1.0000", "end" }, 1.0 },
        { 0.0f, 0.0f, { "start", "end" }, 0.0 },
        { 0.0f, -20.0f, { "start", "end" }, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.releaseX);
        // Puts back the starting value silently; the third case would otherwise start from the 1.0
        // that the second left.
        slider.setValue (0.0, false, false);
        log.clear();
        sm::press (slider, c.x, 7.0f);
        if (c.releaseX != c.x)
            sm::drag (slider, c.releaseX, 7.0f);
        sm::release (slider, c.releaseX, 7.0f);
        EXPECT_EQ (log.calls, c.calls);
        EXPECT_DOUBLE_EQ (slider.getValue(), c.value);
        // The release must close the gesture even when the value did not change or the pointer was
        // outside the slider.
        EXPECT_FALSE (slider.isDragOpen());
    }
}

TEST_F (SliderTest, ADragFollowsThePointerAndAVerticalSliderCountsFromTheBottom)
{
    sm::press (slider, 83.0f, 7.0f);
    sm::drag (slider, 41.5f, 7.0f);
    // 124.5 / 166 = 0.75. The y of 30 lies below the 14-pixel slider and has no influence on a
    // horizontal drag.
    sm::drag (slider, 124.5f, 30.0f);
    sm::release (slider, 124.5f, 30.0f);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.5000", "value 0.2500", "value 0.7500", "end" }));

    // The interpolation-time slider: vertical, 16 x 144.
    MyJuceSlider vertical ("speed");
    SliderLog vlog;
    styleLinear (vertical, juce::Slider::LinearVertical, 16, 144);
    vertical.addListener (&vlog);
    paintOnce (vertical);
    // Pixels count down from the top and the value up from the bottom: 1 - 36 / 144 = 0.75.
    sm::click (vertical, 8.0f, 36.0f);
    EXPECT_DOUBLE_EQ (vertical.getValue(), 0.75);
    sm::click (vertical, 8.0f, 0.0f);
    EXPECT_DOUBLE_EQ (vertical.getValue(), 1.0);
    EXPECT_EQ (vlog.calls, (Calls { "start", "value 0.7500", "end", "start", "value 1.0000", "end" }));
}

TEST_F (SliderTest, UntilTheFirstPaintPixelsMapOnTheDefaultTrackOf100)
{
    MyJuceSlider unpainted ("fresh");
    styleLinear (unpainted, juce::Slider::LinearHorizontal, 166, 14);
    // On the default track this is 50 / 100 = 0.5, although the slider is 166 pixels wide.
    sm::click (unpainted, 50.0f, 7.0f);
    EXPECT_DOUBLE_EQ (unpainted.getValue(), 0.5);
    paintOnce (unpainted);
    // After the paint this is 41.5 / 166 = 0.25; the default track would have given 0.415.
    sm::click (unpainted, 41.5f, 7.0f);
    EXPECT_DOUBLE_EQ (unpainted.getValue(), 0.25);
}

// The press stores the default at once but only queues the notification, so the value can be read
// before any listener hears of it.
TEST_F (SliderTest, AnOptionClickRestoresTheDefaultThroughTheMessageLoop)
{
    slider.defaultValue = 0.25f;
    slider.setValue (0.8, false, false);
    sm::press (slider, 120.0f, 7.0f, sm::alt);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_EQ (log.calls, (Calls { "start" })); // the value change is still pending
    sm::drag (slider, 10.0f, 7.0f, sm::alt); // dragging with Option moves nothing
    // Flushed while the button is still down, so the value is heard between "start" and "end".
    slider.handleUpdateNowIfNeeded();
    sm::release (slider, 10.0f, 7.0f, sm::alt);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.2500", "end" }));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);

    // At the default already: the gesture only.
    log.clear();
    sm::click (slider, 120.0f, 7.0f, sm::alt);
    slider.handleUpdateNowIfNeeded();
    EXPECT_EQ (log.calls, (Calls { "start", "end" }));
}

TEST_F (SliderTest, ACommandDragGlidesWithTheShareOfTheDistanceTheClockGives)
{
    // Pointer held still on the thumb's centre line of the 14-pixel-high slider at 0.
    struct Case
    {
        float distance;
        double share; // of the distance covered by one 50 ms step
    };
    // Both shares agree with k = 14 / (150 d) and 1 - (1 - k)^50. For 100 pixels k is about
    // 0.00093 and one step covers 4.56 pixels; for 10 pixels it is 0.0093 and the step covers
    // 3.74.
    const Case cases[] = { { 100.0f, 0.0456 }, { 10.0f, 0.3743 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.distance);
        slider.setValue (0.0, false, false);
        log.clear();
        sm::press (slider, c.distance, 7.0f, sm::command);
        EXPECT_EQ (log.calls, (Calls { "start" })); // the first step moves nothing
        EXPECT_TRUE (slider.isTimerRunning());
        tick (50);
        // Value times 166 is the distance travelled from pixel 0: after the first step of the
        // 100-pixel case the value is about 0.0275, or 4.56 pixels.
        EXPECT_NEAR (slider.getValue() * 166.0 / c.distance, c.share, 0.0005);
        // One tick gives one value call. ASSERT stops here if the step was missed, since the
        // checks that follow build on it.
        ASSERT_EQ (log.calls.size(), 2u);
        const auto first = slider.getValue();
        tick (50);
        EXPECT_GT (slider.getValue(), first); // still gliding toward a pointer that stands still
        tick (0); // the clock has not moved: the factor stays, the thumb steps again by it
        sm::release (slider, c.distance, 7.0f, sm::command);
        EXPECT_EQ (log.calls.back(), "end");
        // However many ticks the glide takes, it stays inside the one gesture opened by the press.
        EXPECT_EQ (std::count (log.calls.begin(), log.calls.end(), "start"), 1);
        EXPECT_FALSE (slider.isTimerRunning());
        EXPECT_FALSE (slider.isElasticDragging());
    }
}

TEST_F (SliderTest, AnElasticDragPastTheEndStaysJustBelowOne)
{
    // Far from the pointer the glide slows down short of the end; with the
    // pointer on the end a full step lands on the width, held at width - 1.
    slider.setValue (0.9997, false, false);
    // 0.9997 × 166 puts the thumb at about 165.95, a twentieth of a pixel from the end, close
    // enough for a single tick to cover the rest.
    sm::press (slider, 165.0f, 7.0f, sm::command);
    sm::drag (slider, 166.0f, 7.0f, sm::command);
    tick (50);
    // 165 / 166 is about 0.994, so the limit even pulls the value back from the 0.9997 it started
    // at.
    EXPECT_DOUBLE_EQ (slider.getValue(), 165.0 / 166.0);
    for (int i = 0; i < 200; ++i)
    {
        tick (50);
        ASSERT_LT (slider.getValue(), 1.0);
    }
    sm::release (slider, 166.0f, 7.0f, sm::command);
    sm::press (slider, 165.0f, 7.0f);
    // An ordinary drag has no such limit: past the end it gives the full 1.0.
    sm::drag (slider, 170.0f, 7.0f);
    sm::release (slider, 170.0f, 7.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);

    // A vertical slider holds its top end at pixel 1.
    MyJuceSlider vertical ("speed");
    styleLinear (vertical, juce::Slider::LinearVertical, 16, 144);
    paintOnce (vertical);
    // Here the thumb starts about 0.04 pixel below the top. The step would land on pixel 0 and is
    // held at pixel 1, which gives 143 / 144.
    vertical.setValue (0.9997, false, false);
    sm::press (vertical, 8.0f, 0.0f, sm::command);
    KitClock::advance (50);
    vertical.timerCallback();
    EXPECT_DOUBLE_EQ (vertical.getValue(), 143.0 / 144.0);
    sm::release (vertical, 8.0f, 0.0f, sm::command);
}

TEST_F (SliderTest, TheElasticLineRunsFromTheThumbToThePointerOnlyWhileGliding)
{
    juce::Component parent;
    parent.setSize (300, 100);
    parent.addAndMakeVisible (slider);
    slider.setTopLeftPosition (10, 20);
    slider.setValue (0.5, false, false);
    float x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    EXPECT_FALSE (slider.getElas (&x1, &y1, &x2, &y2));
    // When there is no glide the call returns false and leaves the caller's coordinates as they
    // were.
    EXPECT_EQ (x1, -1.0f);

    // The clock does not move after this press, so the thumb end of the line stays at the value
    // 0.5, pixel 83.
    sm::press (slider, 150.0f, 12.0f, sm::command);
    ASSERT_TRUE (slider.getElas (&x1, &y1, &x2, &y2));
    // The coordinates are reported on the screen, so the slider's own position is added to the
    // local points 83, 7 and 150, 12.
    const auto origin = slider.getScreenPosition().toFloat();
    EXPECT_FLOAT_EQ (x1, origin.x + 83.0f);
    EXPECT_FLOAT_EQ (y1, origin.y + 7.0f);
    EXPECT_FLOAT_EQ (x2, origin.x + 150.0f);
    EXPECT_FLOAT_EQ (y2, origin.y + 12.0f);

    // As large as the parent, since the line is drawn in the parent's coordinates: from 93, 27 to
    // 160, 32. At x = 130 it passes y = 29.8 and covers pixel 130, 30; at x = 120 it lies about 2
    // pixels below 27.
    juce::Image overlay (juce::Image::ARGB, 300, 100, true);
    {
        juce::Graphics g (overlay);
        slider.DrawElas (g);
    }
    EXPECT_EQ (overlay.getPixelAt (120, 27).getAlpha(), 0); // off the line
    EXPECT_GT (overlay.getPixelAt (10 + 120, 20 + 10).getAlpha(), 0); // on the line, halfway along
    sm::release (slider, 150.0f, 12.0f);
    EXPECT_FALSE (slider.getElas (&x1, &y1, &x2, &y2));
    // The parent is a local, while the slider belongs to the fixture and lives on.
    parent.removeChildComponent (&slider);
}

TEST_F (SliderTest, ADisabledSliderDoesNothing)
{
    slider.setEnabled (false);
    // Setting a value from code still works while disabled. A stray click would give about 0.72, a
    // reset 0.7 and the wheel 0.25, so each would show against 0.2.
    slider.setValue (0.2, false, false);
    slider.defaultValue = 0.7f;
    sm::press (slider, 120.0f, 7.0f);
    sm::drag (slider, 150.0f, 7.0f);
    sm::release (slider, 150.0f, 7.0f);
    sm::click (slider, 120.0f, 7.0f, sm::alt);
    sm::click (slider, 120.0f, 7.0f, sm::command);
    sm::wheel (slider, 0.1f);
    // A reset that was queued in spite of the disabled state would come out here.
    slider.handleUpdateNowIfNeeded();
    EXPECT_TRUE (log.calls.empty());
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.2);
    EXPECT_FALSE (slider.isTimerRunning());

    // Enabled again, it acts as before.
    slider.setEnabled (true);
    sm::click (slider, 83.0f, 7.0f);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.5000", "end" }));
}

// A delta of 0.1 moves the value by 0.05, or by 0.005 with Command, and a reversed event flips the
// sign. Results are cut to the range: 0.98 + 0.05 gives 1.0.
TEST_F (SliderTest, WheelStepsByHalfOrAtTwentiethWithCommandAndClampsToTheRange)
{
    struct Case
    {
        double from;
        float delta;
        juce::ModifierKeys mods;
        bool reversed;
        double to;
    };
    const Case cases[] = {
        { 0.5, 0.1f, sm::none, false, 0.55 },       { 0.5, 0.1f, sm::command, false, 0.505 },
        { 0.5, -0.1f, sm::none, false, 0.45 },      { 0.5, 0.1f, sm::none, true, 0.45 },
        { 0.5, 0.125f, sm::none, false, 0.5625 },   { 0.98, 0.1f, sm::none, false, 1.0 },
        { 0.01, -0.1f, sm::command, false, 0.005 }, { 0.02, -0.1f, sm::none, false, 0.0 },
    };
    for (const auto& c : cases)
    {
        // The added 10 marks the reversed case in a failure message: 10.6 instead of 0.6.
        SCOPED_TRACE (c.from + c.delta + (c.reversed ? 10 : 0));
        slider.setValue (c.from, false, false);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.delta;
        wheel.isReversed = c.reversed;
        sm::wheel (slider, wheel, c.mods, 5.0f, 5.0f);
        EXPECT_NEAR (slider.getValue(), c.to, 1e-9);
        // Long enough to close the gesture, so the next case opens its own.
        tick (600);
    }
}

// The first run lasts 1100 ms in all, yet no pause in it exceeds 500 ms, so it stays one gesture.
// Each new event restarts the wait.
TEST_F (SliderTest, ARunOfWheelEventsIsOneGestureEndingAtTheFirstTick501msAfterTheLast)
{
    slider.setValue (0.3, false, false);
    sm::wheel (slider, 0.1f);
    tick (50);
    tick (250);
    sm::wheel (slider, 0.1f);
    tick (300);
    sm::wheel (slider, -0.1f);
    tick (500);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.3500", "value 0.4000", "value 0.3500" }));
    tick (1); // 501 ms after the last event
    EXPECT_EQ (log.calls.back(), "end");
    // Nothing is open any more, so this tick must not add a second "end".
    tick (600);
    sm::wheel (slider, 0.1f); // a new gesture
    tick (501);
    EXPECT_EQ (
        log.calls,
        (Calls { "start", "value 0.3500", "value 0.4000", "value 0.3500", "end", "start", "value 0.4000", "end" }));
}

TEST_F (SliderTest, WithAButtonHeldTheWheelGestureEndsAtTheMouseUp)
{
    // The wheel turned while the press that set 0.5 is held.
    slider.setValue (0.3, false, false);
    sm::press (slider, 83.0f, 7.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    sm::wheel (slider, wheel, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 83.0f, 7.0f);
    // The timeout has passed, but the button is still down: an "end" sent now would close the
    // gesture in the middle of the drag.
    tick (600);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.5000", "value 0.5500" }));
    sm::release (slider, 83.0f, 7.0f);
    EXPECT_EQ (log.calls, (Calls { "start", "value 0.5000", "value 0.5500", "end" }));
}

TEST_F (SliderTest, AWheelEventWithOnlyAHorizontalDeltaOpensNoGesture)
{
    juce::MouseWheelDetails wheel {};
    // Unlike the two-axis pad, this slider has no use for a horizontal delta, so neither a "start"
    // nor the timer may follow from it.
    wheel.deltaX = 0.5f;
    sm::wheel (slider, wheel, sm::none, 5.0f, 5.0f);
    tick (600);
    EXPECT_TRUE (log.calls.empty());
    EXPECT_FALSE (slider.isTimerRunning());
}

// The second argument of setValue asks for a notification and the third for it to come at once
// instead of through the message loop.
TEST_F (SliderTest, SetValueNotifiesOnlyWhenAskedAndOnlyOnAChange)
{
    slider.setValue (0.4, false, true);
    EXPECT_TRUE (log.calls.empty());
    slider.setValue (0.4, true, true); // unchanged
    EXPECT_TRUE (log.calls.empty());
    slider.setValue (0.6, true, true);
    EXPECT_EQ (log.calls, (Calls { "value 0.6000" }));
    slider.setValue (0.7, true, false);
    EXPECT_EQ (log.calls.size(), 1u);
    slider.handleUpdateNowIfNeeded();
    // Sends the call without comparing values, which is why 0.7000 appears a second time although
    // nothing changed.
    slider.triggerChangeMessage (true);
    EXPECT_EQ (log.calls, (Calls { "value 0.6000", "value 0.7000", "value 0.7000" }));
}

namespace
{
struct NamedLog : juce::Slider::Listener
{
    std::vector<std::string>& out;
    std::string name;
    // Points at the owner rather than at the slider, so the deletion also leaves the test's own
    // pointer null.
    std::unique_ptr<MyJuceSlider>* deleteOnChange = nullptr;
    NamedLog (std::vector<std::string>& o, std::string n)
        : out (o)
        , name (std::move (n))
    {
    }
    void sliderValueChanged (juce::Slider*) override
    {
        // Recorded before the deletion, so the list shows who was called last.
        out.push_back (name);
        if (deleteOnChange != nullptr)
            deleteOnChange->reset();
    }
};
} // namespace

TEST_F (SliderTest, ListenersAreCalledLastAddedFirstOnceEachAndStopWhenTheSliderDies)
{
    std::vector<std::string> order;
    NamedLog a (order, "a"), b (order, "b"), c (order, "c");
    auto owned = std::make_unique<MyJuceSlider> ("owned");
    owned->setRange (0.0, 1.0);
    owned->addListener (&a);
    owned->addListener (&b);
    // Adding a listener again neither doubles it nor moves it: the order stays c, b, a and does
    // not become c, a, b.
    owned->addListener (&a); // already there
    owned->addListener (nullptr);
    owned->addListener (&c);
    owned->setValue (0.5, true, true);
    EXPECT_EQ (order, (std::vector<std::string> { "c", "b", "a" }));

    owned->removeListener (&b);
    order.clear();
    c.deleteOnChange = &owned; // c deletes the slider: a is not called
    // The slider is destroyed while this setValue is still running, so its notification loop has
    // to stop without reading the listener list again.
    owned->setValue (0.6, true, true);
    EXPECT_EQ (order, (std::vector<std::string> { "c" }));
    EXPECT_EQ (owned, nullptr);
}

// Each case names the callback that destroys the slider and the gesture that leads there.
// Afterwards the unfinished part of the gesture must not write to the slider.
TEST_F (SliderTest, AListenerMayDeleteTheSliderFromAnyCallOfAGesture)
{
    using Doomed = DeletedByListener<MyJuceSlider>;
    using L = DeletingSliderListener;
    // Each step stops once the slider is gone, as JUCE stops delivering events to it.
    auto step = [] (Doomed& d, const std::function<void (MyJuceSlider&)>& f)
    {
        if (! d.isDeleted())
            f (d.get());
    };
    struct Case
    {
        const char* name;
        L::Callback deletesOn;
        std::function<void (Doomed&)> gesture;
    };
    const Case cases[] = {
        { "press, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [] (auto& s) { sm::press (s, 83, 7); }); } },
        { "Command-press, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [] (auto& s) { sm::press (s, 83, 7, sm::command); }); } },
        { "press, at the value", L::onValue, [&] (Doomed& d) { step (d, [] (auto& s) { sm::press (s, 83, 7); }); } },
        { "elastic release, at drag end", L::onDragEnd,
          [&] (Doomed& d)
          {
              step (d, [] (auto& s) { sm::press (s, 83, 7, sm::command); });
              step (d, [] (auto& s) { sm::release (s, 83, 7, sm::command); });
          } },
        { "wheel, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [] (auto& s) { sm::wheel (s, 0.1f); }); } },
        { "wheel, at the value", L::onValue, [&] (Doomed& d) { step (d, [] (auto& s) { sm::wheel (s, 0.1f); }); } },
        { "the tick that ends a wheel gesture, at drag end", L::onDragEnd,
          [&] (Doomed& d)
          {
              // The wheel opens a gesture and the tick after the timeout sends its "end", which is
              // where this case deletes the slider from its own timer callback.
              step (d, [] (auto& s) { sm::wheel (s, 0.1f); });
              sm::setLiveModifiers ({});
              KitClock::advance (600);
              step (d, [] (auto& s) { s.timerCallback(); });
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // In a window of its own that outlives it, as in a panel.
        juce::Component window;
        window.setSize (166, 14);
        Doomed doomed ("doomed");
        styleLinear (doomed.get(), juce::Slider::LinearHorizontal, 166, 14);
        window.addAndMakeVisible (doomed.get());
        // 0.2 differs from what the press gives, 0.5, and from what the wheel gives, 0.25. Without
        // a change the value callback would not come and nothing would be deleted.
        doomed.get().setValue (0.2, false, false);
        L killer (c.deletesOn, [&] { doomed.destroy(); });
        doomed.get().addListener (&killer);
        c.gesture (doomed);
        // A gesture that does not reach its callback fails here, before the check on writes after
        // the deletion could pass for nothing.
        ASSERT_TRUE (doomed.isDeleted());
        EXPECT_TRUE (doomed.untouchedSinceDeletion()) << "the slider wrote to itself after its deletion";
    }
}

namespace
{
// A flat colour lets a single pixel tell which picture was painted.
juce::Image drawnThumb (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (colour);
    return image;
}
} // namespace

TEST_F (SliderTest, AThumbImageGivesTheThumbItsGeometryAndInsetsTheTrack)
{
    // An image without pixels must not count as a thumb, so the radius stays 0 and the track is
    // not inset.
    slider.SetImage (juce::Image()); // ignored
    EXPECT_FALSE (slider.getSliderLook().hasThumbImage());
    EXPECT_EQ (slider.getSliderLook().getSliderThumbRadius (slider), 0);

    MyJuceSlider vertical ("v");
    styleLinear (vertical, juce::Slider::LinearVertical, 16, 144);
    vertical.SetImage (drawnThumb (juce::Colours::blue, 12, 13));
    auto& look = vertical.getSliderLook();
    // The thumb is measured for the slider's style and does not simply take the picture's 12 by
    // 13. Half of its 12 pixels along the track is the radius of 6.
    EXPECT_EQ (look.getThumbWidth(), 10);
    EXPECT_EQ (look.getThumbHeight(), 12);
    EXPECT_EQ (look.getSliderThumbRadius (vertical), 6);
    // The track is measured at the paint: it loses one radius at each end, 144 - 2 × 6 = 132.
    paintOnce (vertical);
    EXPECT_EQ (look.getTrackStart(), 6);
    EXPECT_EQ (look.getTrackLength(), 132);
    // (39 - 6) / 132 = 0.25 from the top, so 0.75 counted from the bottom.
    sm::click (vertical, 8.0f, 39.0f); // a quarter down the inset track
    EXPECT_DOUBLE_EQ (vertical.getValue(), 0.75);

    // Changing the style is enough to measure the thumb again along the other axis; the picture
    // need not be set a second time.
    vertical.setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_EQ (look.getThumbWidth(), 12);
    EXPECT_EQ (look.getThumbHeight(), 10);
    EXPECT_EQ (look.getThumbCentre(), 5);
}

TEST_F (SliderTest, TheHighlightPicksItsThumbAndItsColourAndOffRestoresTheBase)
{
    const auto base = drawnThumb (juce::Colours::white, 13, 12);
    // Indices 0 to 2 pick the first three pictures. The other tested indices, -1 included, pick
    // the fifth and are reported as 3; switched off, the slider shows the base and reports 4.
    const juce::Image highlights[] = { drawnThumb (juce::Colours::red, 13, 12),
                                       drawnThumb (juce::Colours::blue, 13, 12),
                                       drawnThumb (juce::Colours::green, 13, 12),
                                       drawnThumb (juce::Colours::orange, 13, 12),
                                       drawnThumb (juce::Colours::yellow, 13, 12) };
    slider.SetImage (base);
    slider.SetImages (highlights[0], highlights[1], highlights[2], highlights[3], highlights[4]);
    auto& look = slider.getSliderLook();
    struct Case
    {
        bool on;
        short index;
        const juce::Image* thumb;
        short wantOn, wantIndex;
    };
    const Case cases[] = {
        { true, 0, &highlights[0], 1, 0 }, { true, 1, &highlights[1], 1, 1 },  { true, 2, &highlights[2], 1, 2 },
        { true, 3, &highlights[4], 1, 3 }, // the fourth image is never picked
        { true, 7, &highlights[4], 1, 3 }, { true, -1, &highlights[4], 1, 3 }, { false, 2, &base, 0, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        slider.SetControlHighliteInfo (c.on, c.index);
        // Two juce::Image objects are equal when they share the same pixel data, so this tells the
        // pictures apart by identity and not by colour.
        EXPECT_EQ (look.getCurrentThumb(), *c.thumb);
        // Starting at -1, which no case expects, shows that the call writes both values.
        short on = -1, index = -1;
        ASSERT_TRUE (slider.GetControlHighliteInfo (&on, &index));
        EXPECT_EQ (on, c.wantOn);
        EXPECT_EQ (index, c.wantIndex);
    }

    // The thumb as painted: the red picture around the value's position.
    slider.setValue (0.5, false, false);
    slider.SetControlHighliteInfo (true, 0);
    const auto shot = slider.createComponentSnapshot (slider.getLocalBounds());
    EXPECT_EQ (shot.getPixelAt (83, 7), juce::Colours::red);
}

// The light grey range must be centred on the track whether or not a thumb picture changes the
// track's geometry.
TEST_F (SliderTest, TheSecondaryRangeLiesOnTheTrack)
{
    // Horizontal sliders of 14 pixels, centre line at y = 7, with and without a thumb picture.
    for (bool withThumb : { false, true })
    {
        SCOPED_TRACE (withThumb ? "with a thumb" : "without a thumb");
        MyJuceSlider s ("mix");
        styleLinear (s, juce::Slider::LinearHorizontal, 166, 14);
        if (withThumb)
            s.SetImage (drawnThumb (juce::Colours::blue, 13, 12));
        // Puts the thumb near the left end, about pixel 17, far from the pixels that are sampled.
        s.setValue (0.1, false, false);
        s.getSliderLook().setSecondaryAxes (0.5f, 0.8f);
        const auto shot = s.createComponentSnapshot (s.getLocalBounds());
        // On the full width the range 0.5 to 0.8 covers pixels 83 to about 133, so 110 is inside
        // and 40 is outside.
        const int x = 110; // inside the range, away from the thumb
        EXPECT_EQ (shot.getPixelAt (x, 7), juce::Colours::lightgrey);
        EXPECT_EQ (shot.getPixelAt (x, 6), juce::Colours::lightgrey);
        EXPECT_NE (shot.getPixelAt (x, 11), juce::Colours::lightgrey) << "4 pixels below the track";
        EXPECT_NE (shot.getPixelAt (40, 7), juce::Colours::lightgrey) << "outside the range";
    }
}

namespace
{
struct SliderShot
{
    const char* name;
    int width, height;
    bool vertical;
};

void shootStates (MyJuceSlider& slider, const SliderShot& shot, int scale)
{
    styleLinear (slider, shot.vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal,
                 shot.width * scale, shot.height * scale);
    slider.setValue (0.3, false, false);
    const auto base = juce::String ("slider_") + shot.name;
    // Written before the secondary range is set, so the plain states are drawn without one.
    writeStateSnapshots (slider, base);
    slider.getSliderLook().setSecondaryAxes (0.5f, 0.8f);
    writeSnapshot (slider, "widgets", stateSnapshotName (slider, base, "secondary"));
    slider.getSliderLook().setSecondaryAxes (-1.0f, 0.0f);
}
} // namespace

TEST_F (SliderTest, Snapshots)
{
    // The sizes the Nuvolet panel gives its sliders at 561 x 600: Mix, the super
    // slider and the interpolation time.
    const SliderShot shots[] = { { "mix", 166, 14, false },
                                 { "superslider", 542, 16, false },
                                 { "interpolation", 16, 144, true } };
    for (const auto& shot : shots)
        for (int scale : { 1, 2 })
        {
            // A new slider for each size keeps the state left by one set of pictures out of the
            // next.
            MyJuceSlider s (shot.name);
            shootStates (s, shot, scale);
        }

    // With a thumb picture the test draws (no panel uses one).
    MyJuceSlider pictured ("pictured");
    styleLinear (pictured, juce::Slider::LinearHorizontal, 166, 14);
    pictured.SetImage (drawnThumb (juce::Colours::white, 13, 12));
    // Only the first highlight is filled, since index 0 is the one switched on below.
    pictured.SetImages (drawnThumb (juce::Colours::red, 13, 12), {}, {}, {}, {});
    pictured.setValue (0.3, false, false);
    writeSnapshot (pictured, "widgets", "slider_thumbimage_normal_166x14");
    pictured.SetControlHighliteInfo (true, 0);
    writeSnapshot (pictured, "widgets", "slider_thumbimage_highlighted_166x14");
}

namespace
{
// What a panel does with its slider: one host gesture per slider gesture.
struct PanelStandIn : juce::Slider::Listener
{
    TestEffect& effect;
    int index;
    PanelStandIn (TestEffect& e, int i)
        : effect (e)
        , index (i)
    {
    }
    void sliderValueChanged (juce::Slider* s) override
    {
        effect.setParameterNotifyingHost (index, (float) s->getValue());
    }
    // JUCE expects gesture begins and ends to be paired for each parameter. Passing the calls
    // straight through keeps the pairs intact as long as the slider sends one "end" for each
    // "start".
    void sliderDragStarted (juce::Slider*) override { effect.beginParameterChangeGesture (index); }
    void sliderDragEnded (juce::Slider*) override { effect.endParameterChangeGesture (index); }
};

// Begins and ends are counted apart, so a gesture left open shows as a difference between the two.
// The empty overrides are there because the base class declares them pure virtual.
struct HostGestures : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int begins = 0, ends = 0;
};
} // namespace

TEST_F (SliderTest, EachGestureReachesTheHostAsOneGestureOnTheEffect)
{
    constexpr int mix = 1;
    PanelStandIn panel (effect, mix);
    HostGestures host;
    // The qualified name calls JUCE's own addListener, whatever TestEffect may declare under the
    // same name.
    effect.juce::AudioProcessor::addListener (&host);
    slider.removeListener (&log);
    slider.addListener (&panel);
    // Takes the default from the effect, so the Option-click below must bring the parameter to the
    // effect's own 0.5.
    slider.defaultValue = effect.getIndexedDefaultValue (mix);

    struct Step
    {
        const char* gesture;
        std::function<void()> run;
        float value;
    };
    // The steps run in order on one slider, and each starts from the value the last one left: the
    // wheel run begins at the restored 0.5 and adds 3 × 0.05 to reach 0.65.
    const Step steps[] = {
        { "click", [&] { sm::click (slider, 41.5f, 7.0f); }, 0.25f },
        { "drag",
          [&]
          {
              sm::press (slider, 83.0f, 7.0f);
              sm::drag (slider, 100.0f, 7.0f);
              sm::drag (slider, 124.5f, 7.0f);
              sm::release (slider, 124.5f, 7.0f);
          },
          0.75f },
        { "elastic drag",
          [&]
          {
              sm::press (slider, 10.0f, 0.0f, sm::command);
              // Five seconds of ticks let the thumb come down from pixel 124.5 to the pointer at
              // 10, and 10 / 166 is about 0.06.
              for (int i = 0; i < 100; ++i)
                  tick (50);
              sm::release (slider, 10.0f, 0.0f, sm::command);
          },
          0.06f },
        { "Option-click",
          [&]
          {
              sm::press (slider, 150.0f, 7.0f, sm::alt);
              // Delivers the reset while the button is down, so the parameter changes between the
              // host's begin and end.
              slider.handleUpdateNowIfNeeded();
              sm::release (slider, 150.0f, 7.0f, sm::alt);
          },
          0.5f },
        { "wheel run",
          [&]
          {
              for (int i = 0; i < 3; ++i)
              {
                  sm::wheel (slider, 0.1f);
                  tick (100);
              }
              // With the last 100 ms this makes 550 ms since the final event, past the timeout, so
              // the gesture closes before the counts are read.
              tick (450);
          },
          0.65f },
    };
    int gestures = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.gesture);
        s.run();
        // The counts run on over all steps: a gesture too many or left open shows at its own step.
        ++gestures;
        EXPECT_EQ (host.begins, gestures);
        EXPECT_EQ (host.ends, gestures);
        EXPECT_NEAR (effect.getIndexedParameter (mix), s.value, 0.005f);
    }
    // The panel and the host are locals, while the slider and the effect belong to the fixture and
    // outlive them, so both are unregistered before the test returns.
    slider.removeListener (&panel);
    effect.juce::AudioProcessor::removeListener (&host);
}
} // namespace olv
