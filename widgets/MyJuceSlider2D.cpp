/*
 * Turns mouse, wheel and timer input into two stored values and reports them to a listener list of
 * its own. Presses, drag events and timer ticks meet in mouseDrag, which works in pad pixels, lets
 * the look convert the ball's place into a value and stores it through setAxisValue; the wheel
 * calls the same setters directly. The flag dragOpen pairs drag start and end for both kinds of
 * gesture, and one timer serves the glide and the end of a wheel run. A listener may delete the
 * pad during a synchronous call, so code that goes on afterwards checks a SafePointer first.
 */
#include "widgets/MyJuceSlider2D.h"

#include "widgets/ElasticLine.h"
#include "widgets/KitClock.h"
#include "widgets/KitOpenGL.h"

namespace olv
{
namespace
{
// Period of the elastic glide and of the wheel gesture's end check.
constexpr int tickMs = 50;
// A wheel gesture ends at the first tick this long after its last event.
constexpr juce::uint32 wheelGestureMs = 501;
// Scale of the elastic law on the pad (the linear slider uses its thickness).
constexpr float elasticScale = 16.0f;
} // namespace

MyJuceSlider2D::MyJuceSlider2D (const juce::String& name)
    : juce::Slider (name)
    , lookAndFeel (std::make_unique<MySlider2DLookAndFeel>())
{
    setLookAndFeel (lookAndFeel.get());
    setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    // A bar-style slider has its look's drawLinearSlider paint the whole pad.
    setSliderStyle (juce::Slider::LinearBar);
    setRange (0.0, 1.0, 0.0);
    setWantsKeyboardFocus (false);
    KitOpenGL::attachContext (openGLContext, *this);
}

// The context goes first, so that it stops rendering the pad before any member is destroyed. The
// slider's reference to the look is cleared next, because a look must not be destroyed while a
// component still uses it.
MyJuceSlider2D::~MyJuceSlider2D()
{
    openGLContext.detach();
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

void MyJuceSlider2D::setXValue (double value, bool sendNotification, bool sendSynchronously)
{
    setAxisValue (xValue, value, sendNotification, sendSynchronously);
}

void MyJuceSlider2D::setYValue (double value, bool sendNotification, bool sendSynchronously)
{
    setAxisValue (yValue, value, sendNotification, sendSynchronously);
}

void MyJuceSlider2D::setAxisValue (double& stored, double value, bool sendNotification, bool sendSynchronously)
{
    // The comparison is exact and the value is stored before anyone is told, so a listener that
    // writes the same number back ends here instead of starting another round.
    if (value == stored)
        return;
    stored = value;
    repaint();
    if (sendNotification)
        triggerChangeMessage (sendSynchronously);
}

void MyJuceSlider2D::setXValue (float value)
{
    setXValue ((double) value, false, false);
}

void MyJuceSlider2D::setYValue (float value)
{
    setYValue ((double) value, false, false);
}

// Queued updates merge: two calls before the message loop runs, as in the Option-click reset of X
// and Y, lead to one callback, by which time both new values are stored.
void MyJuceSlider2D::triggerChangeMessage (bool synchronous)
{
    if (synchronous)
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void MyJuceSlider2D::handleAsyncUpdate()
{
    cancelPendingUpdate();
    tellValueChanged();
}

void MyJuceSlider2D::tellValueChanged()
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l) { l.sliderValueChanged (this); });
}

void MyJuceSlider2D::sendDragStart()
{
    // The flag changes before the listeners run, here and in sendDragEnd, so a repeated call from
    // inside one of them returns at once. A press during an open wheel gesture also returns here
    // and continues that gesture without a second start.
    if (dragOpen)
        return;
    startedDragging();
    dragOpen = true;
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l) { l.sliderDragStarted (this); });
}

void MyJuceSlider2D::sendDragEnd()
{
    if (! dragOpen)
        return;
    stoppedDragging();
    dragOpen = false;
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l) { l.sliderDragEnded (this); });
}

void MyJuceSlider2D::addListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MyJuceSlider2D::removeListener (juce::Slider::Listener* listener)
{
    listeners.remove (listener);
}

void MyJuceSlider2D::SetImage (const juce::Image& ball)
{
    lookAndFeel->setImage (ball);
}

void MyJuceSlider2D::setBackground (const juce::Image& background)
{
    lookAndFeel->setBackground (background);
    updateGeometry();
}

void MyJuceSlider2D::setBounds (int x, int y, int w, int h)
{
    // JUCE moves components through Component*, so the work is in resized(); an
    // unchanged size calls no resized(), yet a new ball still needs its geometry.
    const bool sameSize = getWidth() == w && getHeight() == h;
    juce::Component::setBounds (x, y, w, h);
    if (sameSize)
        resized();
}

void MyJuceSlider2D::resized()
{
    juce::Slider::resized();
    updateGeometry();
    repaint();
}

void MyJuceSlider2D::updateGeometry()
{
    lookAndFeel->setBounds (0, 0, getWidth(), getHeight());
}

void MyJuceSlider2D::DrawElas (juce::Graphics& g, int dx, int dy)
{
    if (! elasticDrag)
        return;
    const auto centre = lookAndFeel->ballCentre (xValue, yValue);
    // An owner's (0, 0) gives parent coordinates, while paint passes the negated position to get
    // local ones: for a pad at (30, 40) the offset is (30, 40) or (0, 0).
    const juce::Point<float> offset ((float) (getX() + dx), (float) (getY() + dy));
    ElasticLine::draw (g, centre + offset, juce::Point<float> (lastX, lastY) + offset);
}

void MyJuceSlider2D::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyJuceSlider2D::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MyJuceSlider2D::paint (juce::Graphics& g)
{
    if (! noBackgroundFill)
        g.fillAll (juce::Colours::black);
    // The look draws background and ball, then the slider outlines the bar.
    juce::Slider::paint (g);
    DrawElas (g, -getX(), -getY());
    highlight.paintOutline (g, getWidth(), getHeight());
}

bool MyJuceSlider2D::keyPressed (const juce::KeyPress&)
{
    return false;
}

void MyJuceSlider2D::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // A listener may delete the pad from any of its calls.
    juce::Component::SafePointer<MyJuceSlider2D> alive (this);
    // With Command held as well, the press starts a glide instead, but mouseDrag returns while
    // Option is down, so the ball waits until that key is released.
    if (e.mods.isAltDown() && ! e.mods.isCommandDown())
    {
        // The listeners hear drag start and end now and the reset from the message loop.
        sendDragStart();
        if (alive == nullptr)
            return;
        setXValue (defaultXValue, true, false);
        setYValue (defaultYValue, true, false);
        sendDragEnd();
        return;
    }

    if (e.mods.isCommandDown())
    {
        elasticDrag = true;
        elasticStamp = KitClock::now();
        elasticFactor = 0.0f; // the ball stays put until the clock moves on
        if (! externalTimer)
            startTimer (tickMs);
    }

    lastX = e.position.x;
    lastY = e.position.y;
    axisLock = noLock;
    sendDragStart();
    if (alive != nullptr)
        mouseDrag (e);
}

void MyJuceSlider2D::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
        return;
    const auto pointer = e.getPosition();
    float px = (float) pointer.x, py = (float) pointer.y;

    if (! e.mods.isShiftDown())
        axisLock = noLock;
    else if (axisLock == verticalOnly)
        px = lastX;
    else if (axisLock == horizontalOnly)
        py = lastY;
    else
    {
        // Distances are from the previous step, not from the press, and one axis must lead by more
        // than 2 pixels. From (100, 100), a move to (105, 102) gives 5 > 4 and holds Y at 100; a
        // move to (103, 102) fails with 3 > 4, so both axes move and the next step is measured
        // from there.
        const float dx = std::abs (lastX - px), dy = std::abs (lastY - py);
        if (dx > dy + 2.0f)
        {
            axisLock = horizontalOnly;
            py = lastY;
        }
        else if (dy > dx + 2.0f)
        {
            axisLock = verticalOnly;
            px = lastX;
        }
    }

    if (! isEnabled())
        return;

    const auto ball = lookAndFeel->ballCentre (xValue, yValue);
    ballX = ball.x;
    ballY = ball.y;

    if (elasticDrag)
    {
        const auto now = KitClock::now();
        const auto elapsed = KitClock::elapsedSince (elasticStamp, now);
        // The factor is the share of the remaining way taken in one step, worked out from the
        // pointer's distance and the time since the last stamp. With no time elapsed, the earlier
        // factor and stamp stay.
        if (elapsed > 0)
        {
            const float distance = juce::Point<float> (px, py).getDistanceFrom (ball);
            elasticFactor = ElasticLine::factor (distance, elasticScale, elapsed);
            elasticStamp = now;
        }
    }

    const float width = (float) getWidth(), height = (float) getHeight();
    juce::Component::SafePointer<MyJuceSlider2D> alive (this);
    if (px != ballX)
    {
        const float target = juce::jlimit (0.0f, width, px);
        // With a factor of 0.25, a ball at 40 and a target of 80 give 40 + 40 * 0.25 = 50. X is
        // told before Y is stored, so a listener still sees the old Y in this call, and a diagonal
        // step can bring two calls.
        ballX = elasticDrag ? juce::jlimit (0.0f, width, ballX + (target - ballX) * elasticFactor) : target;
        setXValue (lookAndFeel->xValueAt (ballX), true, true);
        if (alive == nullptr)
            return;
    }
    if (py != ballY)
    {
        const float target = juce::jlimit (0.0f, height, py);
        ballY = elasticDrag ? juce::jlimit (0.0f, height, ballY + (target - ballY) * elasticFactor) : target;
        setYValue (lookAndFeel->yValueAt (ballY), true, true);
        if (alive == nullptr)
            return;
    }

    // These keep the unclamped pointer, after any axis lock: the timer replays it, the Shift test
    // measures from it and the elastic line ends at it.
    lastX = px;
    lastY = py;
    if (elasticDrag)
        if (auto* parent = getParentComponent())
            parent->repaint(); // an owner's elastic line follows
}

void MyJuceSlider2D::mouseUp (const juce::MouseEvent&)
{
    juce::Component::SafePointer<MyJuceSlider2D> alive (this);
    // There is no enabled check, so a gesture still closes when the pad was disabled during the
    // drag. After an Option-click it is already closed and this does nothing.
    sendDragEnd();
    if (alive == nullptr || ! elasticDrag)
        return;
    if (auto* parent = getParentComponent())
        parent->repaint();
    if (! externalTimer)
        stopTimer();
    elasticDrag = false;
}

void MyJuceSlider2D::timerCallback()
{
    // A wheel event restarts the 50 ms timer, so after the last one the ticks fall at about 50,
    // 100 and so on: 500 is still below 501, and the gesture ends near 550 ms.
    if (wheelGesture && KitClock::elapsedSince (lastWheelTime, KitClock::now()) >= wheelGestureMs)
    {
        wheelGesture = false;
        // With a button down, the mouse up ends the drag.
        juce::Component::SafePointer<MyJuceSlider2D> alive (this);
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            sendDragEnd();
        if (alive == nullptr)
            return;
    }

    if (elasticDrag)
    {
        // The ball keeps gliding toward a pointer that stands still.
        const juce::Point<float> pointer (lastX, lastY);
        const auto now = juce::Time::getCurrentTime();
        // The replayed event takes the modifier keys as they are now, so pressing Option halts the
        // glide and releasing it resumes the glide, even without a mouse move.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), pointer,
                                  juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, this,
                                  this, now, pointer, now, 1, true);
        mouseDrag (e);
    }
}

void MyJuceSlider2D::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;
    juce::Component::SafePointer<MyJuceSlider2D> alive (this);
    if (! wheelGesture)
        sendDragStart();
    if (alive == nullptr)
        return;
    // A delta of 0.1 moves the value by 0.05, or by 0.005 with Command held. The sum is limited to
    // 0 to 1 below because the setters do not clamp.
    const double step = e.mods.isCommandDown() ? 0.05 : 0.5;

    if (wheel.deltaX != 0.0f)
        setXValue (juce::jlimit (0.0, 1.0, xValue + wheel.deltaX * step), true, true);
    if (alive == nullptr)
        return;
    if (wheel.deltaY != 0.0f)
    {
        const double delta = wheel.deltaY * step;
        setYValue (juce::jlimit (0.0, 1.0, yValue + (wheel.isReversed ? -delta : delta)), true, true);
    }
    if (alive == nullptr)
        return;

    // The stamp is renewed by each event that gets this far, so the pause that ends the gesture
    // counts from the latest one.
    wheelGesture = true;
    lastWheelTime = KitClock::now();
    startTimer (tickMs);
}
} // namespace olv
