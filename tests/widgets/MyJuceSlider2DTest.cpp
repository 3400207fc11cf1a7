/*
 * Drives the two-axis slider pad with synthetic mouse events and a hand-moved clock, and checks
 * its values, its geometry and the exact sequence of listener calls. The Pad fixture sizes the pad
 * and attaches a Recorder; a test then performs a gesture and compares the strings heard.
 * Advancing the clock does nothing by itself: the test must call timerCallback afterwards for a
 * glide step or a wheel timeout to happen. Deferred value changes are flushed with
 * handleUpdateNowIfNeeded in place of a message loop. The clock and the live modifiers are global
 * state, which TearDown restores.
 */
#include "tests/support/Snapshots.h"
#include "tests/widgets/DeletedByListener.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/KitClock.h"
#include "widgets/MyJuceSlider2D.h"
#include "widgets/Slider2DRessources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace olv
{
namespace SM = SyntheticMouse;

namespace
{
// The pad's size if a panel gave it 240 × 219: 16-pixel ball, origins 8, ranges 224 and 203.
constexpr int padWidth = 240, padHeight = 219;

// Records what the listeners hear, in order: "start", "end", "value <x> <y>".
struct Recorder : juce::Slider::Listener
{
    juce::StringArray heard;
    // Runs after "start" is recorded, so a test can note the order of several recorders or delete
    // the slider in mid-call.
    std::function<void()> onDragStart;

    void sliderValueChanged (juce::Slider* s) override
    {
        // The cast holds only because recorders are attached to MyJuceSlider2D objects alone; the
        // two axis values are not part of juce::Slider.
        auto* pad = static_cast<MyJuceSlider2D*> (s);
        heard.add ("value " + juce::String (pad->xValue, 3) + " " + juce::String (pad->yValue, 3));
    }
    void sliderDragStarted (juce::Slider*) override
    {
        heard.add ("start");
        if (onDragStart)
            onDragStart();
    }
    void sliderDragEnded (juce::Slider*) override { heard.add ("end"); }
};

// The values are set after the listener is attached, yet the log stays empty, because the
// one-argument setters notify nobody.
struct Pad : ::testing::Test
{
    MyJuceSlider2D pad { "pad" };
    Recorder recorder;

    void SetUp() override
    {
        KitClock::setManual (1000);
        pad.setBounds (0, 0, padWidth, padHeight);
        pad.addListener (&recorder);
        pad.setXValue (0.5f);
        pad.setYValue (0.5f);
    }
    void TearDown() override
    {
        SM::setLiveModifiers (SM::none);
        KitClock::useSystemClock();
    }

    // The modifiers go into both the live state and the event, so code that reads either one sees
    // the same keys.
    void wheel (float deltaX, float deltaY, juce::ModifierKeys mods = SM::none, bool reversed = false)
    {
        SM::setLiveModifiers (mods);
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        SM::wheel (pad, details, mods, 10.0f, 10.0f);
    }
    // Pixels of the ball centre.
    float ballX() const { return (float) (8.0 + pad.xValue * pad.getPadLook().getRangeX()); }
    // Y grows upward as a value and downward in pixels, hence 1 - yValue: on a range of 203, 0.5
    // gives 8 + 101.5 = 109.5. The fixed 8 ties both helpers to the 16-pixel ball.
    float ballY() const { return (float) (8.0 + (1.0 - pad.yValue) * pad.getPadLook().getRangeY()); }

    // A pad whose ranges (224, 128) put the ball at (64, 72) exactly, so a glide
    // along y = 72 moves X alone.
    void placeBallForGlide()
    {
        // 8 + 0.25 × 224 = 64 and 8 + 0.5 × 128 = 72 are exact in floating point, so rounding
        // cannot pass for a move of Y.
        pad.setBounds (0, 0, 240, 144);
        pad.setXValue (0.25f);
        pad.setYValue (0.5f);
        recorder.heard.clear();
    }
};
} // namespace

// A pixel p maps to (p - 8) / range, held to 0..1, with Y turned over. X is stored and reported
// before Y is touched, so the first of two value lines still carries the old Y.
TEST_F (Pad, AClickMovesTheBallToThePointerAndReportsEachChangedAxisXFirst)
{
    struct Case
    {
        juce::Point<float> at;
        double x, y;
        juce::StringArray heard;
    };
    // Pixel 239 gives 231 / 224, cut to 1. Pixel 120 gives 112 / 224 = 0.5, the value already
    // there, so that click reports Y alone.
    const Case cases[] = {
        // The top-left corner, and within half a ball of each edge.
        { { 0, 0 }, 0.0, 1.0, { "start", "value 0.000 0.500", "value 0.000 1.000", "end" } },
        { { 239, 218 }, 1.0, 0.0, { "start", "value 1.000 0.500", "value 1.000 0.000", "end" } },
        { { 5, 213 }, 0.0, 0.0, { "start", "value 0.000 0.500", "value 0.000 0.000", "end" } },
        // Only an axis that changes is reported.
        { { 120, 10 }, 0.5, 1.0 - 2.0 / 203.0, { "start", "value 0.500 0.990", "end" } },
        { { 64, 109 }, 0.25, 1.0 - 101.0 / 203.0, { "start", "value 0.250 0.500", "value 0.250 0.502", "end" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        // Without this reset a case would inherit the last corner: the third would find Y at 0
        // already and lose its second value line.
        pad.setXValue (0.5f);
        pad.setYValue (0.5f);
        recorder.heard.clear();
        SM::click (pad, c.at.x, c.at.y);
        EXPECT_DOUBLE_EQ (pad.xValue, c.x);
        EXPECT_NEAR (pad.yValue, c.y, 1e-9);
        EXPECT_EQ (recorder.heard, c.heard);
    }
}

// The reset stores both axes at once but leaves the notification pending, so "end" is heard before
// the value. One call covers both axes, even when both change.
TEST_F (Pad, AnOptionClickAnnouncesTheGestureFirstAndTheResetFromTheMessageLoop)
{
    struct Case
    {
        float x, y;
        juce::StringArray heardAtOnce, heardLater;
    };
    const Case cases[] = {
        { 0.2f, 0.7f, { "start", "end" }, { "value 0.300 0.400" } },
        { 0.3f, 0.5f, { "start", "end" }, { "value 0.300 0.400" } },
        // Already at the defaults: the gesture alone.
        { 0.3f, 0.4f, { "start", "end" }, {} },
    };
    pad.defaultXValue = 0.3f;
    pad.defaultYValue = 0.4f;
    for (const auto& c : cases)
    {
        pad.setXValue (c.x);
        pad.setYValue (c.y);
        recorder.heard.clear();
        // An ordinary press at 10, 10 would put X near 0.009; ending at the defaults shows that
        // the pointer's position is ignored.
        SM::click (pad, 10, 10, SM::alt);
        EXPECT_EQ (recorder.heard, c.heardAtOnce);
        pad.handleUpdateNowIfNeeded();
        juce::StringArray later (recorder.heard);
        later.removeRange (0, c.heardAtOnce.size());
        EXPECT_EQ (later, c.heardLater);
        EXPECT_FLOAT_EQ ((float) pad.xValue, 0.3f);
        EXPECT_FLOAT_EQ ((float) pad.yValue, 0.4f);
    }
}

// An axis locks once the horizontal and vertical moves differ clearly: 5 against 1 locks Y, while
// 3 against 2 is too close to a tie and leaves both axes free.
TEST_F (Pad, ShiftLocksTheDragToTheAxisOfTheFirstClearMoveUntilShiftIsReleased)
{
    SM::press (pad, 120, 100, SM::shift);
    // The press has already moved the ball to pixel 100, so the value to hold is 1 - 92 / 203,
    // about 0.547, and not the 0.5 from SetUp.
    const double yAtPress = pad.yValue;

    SM::drag (pad, 125, 101, SM::shift); // 5 right, 1 down: horizontal
    EXPECT_NEAR (ballX(), 125.0f, 1e-4);
    EXPECT_DOUBLE_EQ (pad.yValue, yAtPress);

    // Measured from the press this is 20 right and 60 down, which would lock X if the direction
    // were judged afresh on each move.
    SM::drag (pad, 140, 160, SM::shift); // the lock holds
    EXPECT_NEAR (ballX(), 140.0f, 1e-4);
    EXPECT_DOUBLE_EQ (pad.yValue, yAtPress);

    SM::drag (pad, 150, 170, SM::none); // released: both axes follow
    EXPECT_NEAR (ballX(), 150.0f, 1e-4);
    EXPECT_NEAR (ballY(), 170.0f, 1e-4);

    // A fresh Shift move that is clearly vertical locks X.
    SM::drag (pad, 151, 180, SM::shift);
    EXPECT_NEAR (ballX(), 150.0f, 1e-4);
    EXPECT_NEAR (ballY(), 180.0f, 1e-4);
    SM::release (pad, 151, 180, SM::shift);

    // Within 2 pixels of a tie nothing locks.
    SM::press (pad, 100, 100, SM::shift);
    SM::drag (pad, 103, 102, SM::shift);
    EXPECT_NEAR (ballX(), 103.0f, 1e-4);
    EXPECT_NEAR (ballY(), 102.0f, 1e-4);
    SM::release (pad, 103, 102, SM::shift);
}

// The press itself does not move the ball; timer ticks do. For 100 pixels k = 16 / 15000, so 50 ms
// cover about 5.2 pixels. For 10 pixels k is ten times larger, and the same 50 ms cover about 4.1.
TEST_F (Pad, ACommandDragGlidesOnTheKitClockByTheElasticLaw)
{
    struct Case
    {
        float distance;
        double share; // of the distance covered by the first 50 ms step
    };
    // k = 16 / (150 d), share = 1 - (1 - k)^50.
    const Case cases[] = { { 100.0f, 0.0520 }, { 10.0f, 0.4148 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.distance);
        placeBallForGlide();
        SM::press (pad, 64 + c.distance, 72, SM::command);
        EXPECT_TRUE (pad.isTimerRunning());
        // The factor starts at 0: nothing moves within the same millisecond.
        EXPECT_EQ (recorder.heard, juce::StringArray ("start"));
        EXPECT_NEAR (ballX(), 64.0f, 1e-4);

        KitClock::advance (50);
        pad.timerCallback();
        EXPECT_NEAR ((ballX() - 64.0f) / c.distance, c.share, 5e-4);
        EXPECT_NEAR (ballY(), 72.0f, 1e-4);
        // One "start" and one value: the pointer lies on the ball's own line, so Y has nothing to
        // report.
        EXPECT_EQ (recorder.heard.size(), 2);

        // A clock that has not moved keeps the factor: the same share of what is left.
        const float before = ballX();
        pad.timerCallback();
        // The divisor is the distance left before this tick, about 94.8 of the 100 pixels, so an
        // equal ratio shows that the factor was kept rather than worked out from a zero interval.
        EXPECT_NEAR ((ballX() - before) / (64.0f + c.distance - before), c.share, 5e-4);

        SM::release (pad, 64 + c.distance, 109, SM::command);
        EXPECT_FALSE (pad.isTimerRunning());
        EXPECT_EQ (recorder.heard[0], "start");
        EXPECT_EQ (recorder.heard[recorder.heard.size() - 1], "end");
        // Equal first and last positions mean that "end" occurs exactly once.
        EXPECT_EQ (recorder.heard.joinIntoString (",").indexOf ("end"),
                   recorder.heard.joinIntoString (",").lastIndexOf ("end"));
    }
}

// As k falls with distance, distance times share stays near 16 / 150 × 50 = 5.3 pixels while the
// ball is far off; compounding over the 50 ms brings it to about 5.2.
TEST_F (Pad, AnElasticGlideKeepsANearlySteadyPaceAndSettlesOnTheStillPointer)
{
    placeBallForGlide();
    SM::press (pad, 164, 72, SM::command);

    float previous = ballX();
    juce::Array<float> steps;
    // Forty ticks are about twice what 100 pixels need at this pace, which leaves time for the
    // slow end of the glide.
    for (int tick = 0; tick < 40; ++tick)
    {
        KitClock::advance (50);
        pad.timerCallback();
        steps.add (ballX() - previous);
        previous = ballX();
    }
    // About 5.2 pixels a step while far off, slowing only near the pointer, never past it.
    EXPECT_NEAR (steps[0], 5.2f, 0.05f);
    EXPECT_GT (steps[9], 4.9f);
    for (int i = 1; i < steps.size(); ++i)
        EXPECT_LE (steps[i], steps[i - 1] + 1e-3f);
    EXPECT_NEAR (ballX(), 164.0f, 0.5f);
    EXPECT_NEAR (ballY(), 72.0f, 1e-4);
    SM::release (pad, 164, 72, SM::command);
}

// The value moves by half the delta, or by a twentieth with Command: 0.1 gives 0.05 or 0.005. A
// wheel has no release event, so a timeout has to close the gesture.
TEST_F (Pad, TheWheelStepsEachAxisAndItsGestureEndsAtTheFirstTick501MsAfterTheLastEvent)
{
    struct Case
    {
        float deltaX, deltaY;
        juce::ModifierKeys mods;
        bool reversed;
        double x, y;
        int changedAxes;
    };
    const Case cases[] = {
        { 0.1f, 0.0f, SM::none, false, 0.55, 0.5, 1 },
        { 0.1f, 0.0f, SM::command, false, 0.505, 0.5, 1 },
        { 0.0f, 0.1f, SM::none, false, 0.5, 0.55, 1 },
        { 0.0f, 0.1f, SM::none, true, 0.5, 0.45, 1 },
        // The horizontal delta is never negated; the values stay in 0..1.
        { -0.1f, 0.0f, SM::none, true, 0.45, 0.5, 1 },
        { 4.0f, -4.0f, SM::none, false, 1.0, 0.0, 2 },
    };
    for (const auto& c : cases)
    {
        pad.setXValue (0.5f);
        pad.setYValue (0.5f);
        recorder.heard.clear();
        wheel (c.deltaX, c.deltaY, c.mods, c.reversed);
        EXPECT_NEAR (pad.xValue, c.x, 1e-6);
        EXPECT_NEAR (pad.yValue, c.y, 1e-6);
        EXPECT_EQ (recorder.heard.size(), 1 + c.changedAxes); // start, then each axis
        KitClock::advance (501);
        pad.timerCallback();
        EXPECT_EQ (recorder.heard[recorder.heard.size() - 1], "end");
    }

    // A run of events is one gesture, timed from its last event.
    pad.setXValue (0.5f);
    pad.setYValue (0.5f);
    recorder.heard.clear();
    wheel (0.0f, 0.1f);
    KitClock::advance (300);
    pad.timerCallback();
    wheel (0.0f, 0.1f);
    // This is 800 ms after the first event but 500 after the second, and more than 500 must pass,
    // so the gesture is still open.
    KitClock::advance (500);
    pad.timerCallback();
    EXPECT_EQ (recorder.heard, juce::StringArray ("start", "value 0.500 0.550", "value 0.500 0.600"));
    KitClock::advance (1);
    pad.timerCallback();
    EXPECT_EQ (recorder.heard[recorder.heard.size() - 1], "end");

    // With a button down the wheel gesture closes but the mouse up ends the drag.
    recorder.heard.clear();
    SM::press (pad, 120, 109);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.1f;
    // The drag has already opened the gesture, so the wheel adds its 0.05 to the pressed 0.502
    // without a second "start".
    SM::wheel (pad, up, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 120, 109);
    KitClock::advance (600);
    pad.timerCallback();
    EXPECT_FALSE (recorder.heard.contains ("end"));
    SM::release (pad, 120, 109);
    EXPECT_EQ (recorder.heard.joinIntoString (","), "start,value 0.500 0.502,value 0.500 0.552,end");
}

// The origin is half the ball and the range is the pad's side less the ball: 100 - 12 = 88 and 60
// - 12 = 48.
TEST_F (Pad, TheBallSetsTheGeometryAtTheNextBoundsAndATinyPadKeepsRangesOfOne)
{
    pad.SetImage (juce::ImageCache::getFromMemory (Slider2DRessources::boulenormalnew2_png,
                                                   Slider2DRessources::boulenormalnew2_pngSize));
    EXPECT_EQ (pad.getPadLook().getRangeX(), 224); // not before the bounds
    pad.setBounds (0, 0, 100, 60);
    auto& look = pad.getPadLook();
    EXPECT_EQ (look.getOriginX(), 6);
    EXPECT_EQ (look.getOriginY(), 6);
    EXPECT_EQ (look.getRangeX(), 88);
    EXPECT_EQ (look.getRangeY(), 48);
    EXPECT_EQ (look.getSliderThumbRadius (pad), 6);

    // The same size again still takes a new ball.
    pad.SetImage (juce::Image (juce::Image::ARGB, 20, 20, true));
    // juce::Component does not call resized() when the bounds are unchanged, so the pad's own
    // setBounds has to refresh the geometry.
    pad.setBounds (0, 0, 100, 60);
    EXPECT_EQ (pad.getPadLook().getRangeX(), 80);

    // JUCE moves components through Component*, past the typed setBounds.
    static_cast<juce::Component&> (pad).setBounds (0, 0, 50, 40);
    EXPECT_EQ (pad.getPadLook().getRangeX(), 30);
    pad.setBounds (juce::Rectangle<int> (0, 0, 60, 40));
    EXPECT_EQ (pad.getPadLook().getRangeX(), 40);

    // 10 - 20 would be negative. The range is held at 1, so turning a click into a value does not
    // divide by zero.
    pad.setBounds (0, 0, 10, 10);
    EXPECT_EQ (pad.getPadLook().getRangeX(), 1);
    EXPECT_EQ (pad.getPadLook().getRangeY(), 1);
    SM::click (pad, 10, 0);
    EXPECT_TRUE (std::isfinite (pad.xValue) && std::isfinite (pad.yValue));

    // Returning false tells JUCE that the key was not used, so it can travel on to the parent
    // components.
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (pad.getWantsKeyboardFocus());
}

TEST_F (Pad, ListenersAreTakenOnceLastAddedHeardFirstAndALoopStopsWhenThePadIsDeleted)
{
    Recorder second;
    pad.addListener (nullptr);
    pad.addListener (&second);
    pad.addListener (&second);
    juce::StringArray order;
    recorder.onDragStart = [&] { order.add ("first"); };
    second.onDragStart = [&] { order.add ("second"); };
    pad.sendDragStart();
    // The gesture is already open, so this second call is silent and the order holds one entry per
    // listener.
    pad.sendDragStart();
    EXPECT_EQ (order, juce::StringArray ("second", "first"));

    // Values set for display tell nobody; notified ones, now or later.
    recorder.heard.clear();
    pad.setXValue (0.7f);
    EXPECT_TRUE (recorder.heard.isEmpty());
    pad.setXValue (0.8, true, false);
    EXPECT_TRUE (recorder.heard.isEmpty());
    // The second argument asks for a notification and the third for it at once. This call reports
    // X and Y together, so the one left pending by setXValue is no longer due.
    pad.setYValue (0.9, true, true);
    EXPECT_EQ (recorder.heard, juce::StringArray ("value 0.800 0.900"));
    pad.handleUpdateNowIfNeeded();
    EXPECT_EQ (recorder.heard.size(), 1); // the synchronous call took the pending one
    pad.setXValue (0.8, true, true); // unchanged: nothing
    EXPECT_EQ (recorder.heard.size(), 1);

    auto doomed = std::make_unique<MyJuceSlider2D> ("doomed");
    Recorder killer, bystander;
    doomed->addListener (&bystander);
    doomed->addListener (&killer); // heard first
    // The reset happens inside sendDragStart, so the loop must notice the deletion before it goes
    // on to the bystander or reads its list again.
    killer.onDragStart = [&] { doomed.reset(); };
    doomed->sendDragStart();
    EXPECT_EQ (doomed, nullptr);
    EXPECT_TRUE (bystander.heard.isEmpty());
}

// Each case destroys the pad from inside one callback of a gesture; the code that made the call
// must then return without writing to the pad.
TEST_F (Pad, AListenerMayDeleteThePadFromAnyCallOfAGesture)
{
    using Doomed = DeletedByListener<MyJuceSlider2D>;
    using L = DeletingSliderListener;
    auto step = [] (Doomed& d, const std::function<void (MyJuceSlider2D&)>& f)
    {
        if (! d.isDeleted())
            f (d.get());
    };
    auto wheelOn = [] (MyJuceSlider2D& p, float dx, float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        SM::wheel (p, details, SM::none, 10.0f, 10.0f);
    };
    struct Case
    {
        const char* name;
        L::Callback deletesOn;
        std::function<void (Doomed&)> gesture;
    };
    const Case cases[] = {
        { "press, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [] (auto& p) { SM::press (p, 30, 40); }); } },
        { "press, at the first value", L::onValue,
          [&] (Doomed& d) { step (d, [] (auto& p) { SM::press (p, 30, 40); }); } },
        { "Option-click, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [] (auto& p) { SM::press (p, 30, 40, SM::alt); }); } },
        { "elastic release, at drag end", L::onDragEnd,
          [&] (Doomed& d)
          {
              step (d, [] (auto& p) { SM::press (p, 30, 40, SM::command); });
              step (d, [] (auto& p) { SM::release (p, 30, 40, SM::command); });
          } },
        { "wheel, at drag start", L::onDragStart,
          [&] (Doomed& d) { step (d, [&] (auto& p) { wheelOn (p, 0.1f, 0.1f); }); } },
        { "wheel on both axes, at the first value", L::onValue,
          [&] (Doomed& d) { step (d, [&] (auto& p) { wheelOn (p, 0.1f, 0.1f); }); } },
        { "the tick that ends a wheel gesture, at drag end", L::onDragEnd,
          [&] (Doomed& d)
          {
              step (d, [&] (auto& p) { wheelOn (p, 0.0f, 0.1f); });
              // With a button down the tick would not send the drag end on which this case
              // deletes, so the live state is cleared first.
              SM::setLiveModifiers ({});
              KitClock::advance (600);
              step (d, [] (auto& p) { p.timerCallback(); });
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // In a window of its own that outlives it, as in a panel.
        juce::Component window;
        window.setSize (padWidth, padHeight);
        Doomed doomed ("doomed");
        doomed.get().setBounds (0, 0, padWidth, padHeight);
        window.addAndMakeVisible (doomed.get());
        // From 0.5 a press at 30, 40 changes both axes, so a deletion at the first value comes
        // while Y is still to be set.
        doomed.get().setXValue (0.5f);
        doomed.get().setYValue (0.5f);
        L killer (c.deletesOn, [&] { doomed.destroy(); });
        doomed.get().addListener (&killer);
        c.gesture (doomed);
        // Leaves the test here if the callback was not reached; the next check would otherwise
        // pass without a deletion.
        ASSERT_TRUE (doomed.isDeleted());
        EXPECT_TRUE (doomed.untouchedSinceDeletion()) << "the pad wrote to itself after its deletion";
    }
}

TEST_F (Pad, SnapshotsShowTheBallTheElasticLineAndTheHighlight)
{
    juce::Component parent;
    parent.setSize (2 * padWidth, 2 * padHeight);
    parent.addAndMakeVisible (pad);

    for (int scale : { 1, 2 })
    {
        pad.setBounds (0, 0, padWidth * scale, padHeight * scale);
        pad.setXValue (0.3f);
        pad.setYValue (0.7f);
        const auto name = "MyJuceSlider2D_" + juce::String (padWidth * scale) + "x" + juce::String (padHeight * scale);
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
        // The ball's centre shows the default ball's colour on the black pad.
        const auto centre = pad.getPadLook().ballCentre (0.3, 0.7).toInt();
        EXPECT_GT (image.getPixelAt (centre.x, centre.y).getBrightness(), 0.5f);
        // Forty pixels away on both axes is well clear of the 16-pixel ball.
        EXPECT_EQ (image.getPixelAt (centre.x + 40, centre.y + 40), juce::Colours::black);
        writeSnapshot (pad, "widgets", name);

        // The clock stands still, so the ball stays at its value while the line to the pointer is
        // drawn; the release then ends the glide.
        SM::press (pad, 200.0f * scale, 40.0f * scale, SM::command);
        writeSnapshot (pad, "widgets", name + "_elastic");
        SM::release (pad, 200.0f * scale, 40.0f * scale, SM::command);

        pad.SetControlHighliteInfo (true, 0);
        writeSnapshot (pad, "widgets", name + "_highlighted");
        pad.SetControlHighliteInfo (false, 0);
    }
    // The parent is a local and the pad a fixture member, so the pad is detached before the parent
    // goes.
    parent.removeChildComponent (&pad);
}
} // namespace olv
