/*
 * Turns pointer, wheel and program changes into slider values and reports them through its own
 * listener list. The base class is set silently, and the listeners hear of a new value through
 * handleAsyncUpdate, either at once or from the message loop. Mouse and wheel input is framed by
 * sendDragStart and sendDragEnd, which share dragOpen. A Command-press starts an elastic drag, in
 * which a timer repeats mouseDrag so that the thumb closes in on the pointer. A listener may
 * delete the slider, so code that continues after a report checks a SafePointer first.
 */
#include "widgets/MyJuceSlider.h"

#include "widgets/KitClock.h"

#include <cmath>

namespace olv
{
namespace
{
constexpr int timerMs = 50;
// A wheel gesture ends at the first tick at least this long after its last event.
constexpr juce::uint32 wheelGestureEndMs = 501;
} // namespace

MyJuceSlider::MyJuceSlider (const juce::String& name)
    : juce::Slider (name)
{
    setWantsKeyboardFocus (false);
    setLookAndFeel (&look);
}

MyJuceSlider::~MyJuceSlider()
{
    // look is a member and is destroyed before the base class, so the base must let go of it here.
    setLookAndFeel (nullptr);
}

void MyJuceSlider::addListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MyJuceSlider::removeListener (juce::Slider::Listener* listener)
{
    listeners.remove (listener);
}

template <typename Call>
void MyJuceSlider::callListeners (Call&& call)
{
    // Stops when a listener deletes the slider.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, &call] (juce::Slider::Listener& l) { call (l, this); });
}

void MyJuceSlider::tellValueChanged()
{
    callListeners ([] (juce::Slider::Listener& l, juce::Slider* s) { l.sliderValueChanged (s); });
}

void MyJuceSlider::setValue (double value, bool notify, bool synchronously)
{
    // An equal value returns before the notification, so notify has no effect without a real
    // change.
    if (value == getValue())
        return;
    juce::Slider::setValue (value, juce::dontSendNotification);
    if (notify)
        triggerChangeMessage (synchronously);
}

void MyJuceSlider::triggerChangeMessage (bool synchronously)
{
    // Asynchronous requests made before the message loop runs merge into one report, which carries
    // the latest value.
    if (synchronously)
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

// Stores the value and reports it at once. Returns false when a listener deleted the slider, after
// which the caller must not touch any member.
bool MyJuceSlider::storeAndTell (double value)
{
    if (value == getValue())
        return true;
    juce::Component::SafePointer<MyJuceSlider> alive (this);
    juce::Slider::setValue (value, juce::dontSendNotification);
    handleAsyncUpdate();
    return alive != nullptr;
}

void MyJuceSlider::handleAsyncUpdate()
{
    // A direct call may come while a report is still queued; cancelling it keeps the listeners
    // from hearing of the same value twice.
    cancelPendingUpdate();
    tellValueChanged();
}

void MyJuceSlider::sendDragStart()
{
    // Makes the call harmless while a gesture is open, so a wheel turn during a drag does not
    // announce a second start.
    if (dragOpen)
        return;
    startedDragging();
    dragOpen = true;
    callListeners ([] (juce::Slider::Listener& l, juce::Slider* s) { l.sliderDragStarted (s); });
}

void MyJuceSlider::sendDragEnd()
{
    if (! dragOpen)
        return;
    stoppedDragging();
    // Cleared before the listeners are told, so one that calls back into the slider finds the
    // gesture already closed.
    dragOpen = false;
    callListeners ([] (juce::Slider::Listener& l, juce::Slider* s) { l.sliderDragEnded (s); });
}

void MyJuceSlider::setSliderStyle (juce::Slider::SliderStyle style)
{
    juce::Slider::setSliderStyle (style);
    look.updateButtonSize (*this);
}

void MyJuceSlider::SetImage (const juce::Image& image)
{
    // An invalid image leaves the current one in use.
    if (! image.isValid())
        return;
    look.setImage (image);
    look.updateButtonSize (*this);
    resized();
}

void MyJuceSlider::SetImages (const juce::Image& red, const juce::Image& blue, const juce::Image& green,
                              const juce::Image& fourth, const juce::Image& yellow)
{
    look.setImages (red, blue, green, fourth, yellow);
    look.updateButtonSize (*this);
}

void MyJuceSlider::SetControlHighliteInfo (bool on, short colour)
{
    look.setControlHighliteInfo (on, colour);
    repaint();
}

bool MyJuceSlider::GetControlHighliteInfo (short* on, short* colour)
{
    return look.getControlHighliteInfo (on, colour);
}

void MyJuceSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    juce::Component::SafePointer<MyJuceSlider> alive (this);
    sendDragStart();
    if (alive == nullptr)
        return;

    if (e.mods.isAltDown())
    {
        // The reset reaches the listeners through the message loop; the drag closes at mouse up.
        if (getValue() != (double) defaultValue)
        {
            juce::Slider::setValue (defaultValue, juce::dontSendNotification);
            triggerAsyncUpdate();
        }
        return;
    }

    if (e.mods.isCommandDown())
    {
        elastic = true;
        elasticStamp = KitClock::now();
        // With a factor of 0 the thumb stays put if the mouseDrag below runs before the clock has
        // advanced.
        elasticFactor = 0.0f;
        startTimer (timerMs);
    }

    lastPointer = e.position;
    thumbPositionH = thumbPositionV = getPositionOfValue (getValue());
    // The press counts as the first drag step: a plain press moves the thumb straight to the
    // pointer.
    mouseDrag (e);
}

double MyJuceSlider::valueAtPosition (float position) const
{
    // Maps a pixel on the track to 0..1, inverted for vertical sliders because y grows downwards.
    // With a track start of 10 and length of 100, position 35 gives 0.25 horizontally and 0.75
    // vertically. Positions beyond the track are clamped.
    const double proportion = ((double) position - look.getTrackStart()) / look.getTrackLength();
    return juce::jlimit (0.0, 1.0, isHorizontal() ? proportion : 1.0 - proportion);
}

void MyJuceSlider::elasticStep (const juce::MouseEvent& e)
{
    const auto now = KitClock::now();
    if (now == elasticStamp)
        return; // the counter has not moved: the factor stays
    // The thumb sits on the track's centre line, with or without a thumb picture.
    const auto thumb = isHorizontal() ? juce::Point<float> (thumbPositionH, (float) getHeight() * 0.5f)
                                      : juce::Point<float> ((float) getWidth() * 0.5f, thumbPositionV);
    const double d = e.position.getDistanceFrom (thumb);
    const double s = isHorizontal() ? getHeight() : getWidth();
    // Nearer the pointer, a larger share of the distance per millisecond.
    const double k = s / juce::jmax (150.0 * d, s);
    const double t = (double) KitClock::elapsedSince (elasticStamp, now);
    elasticFactor = (float) juce::jmin (1.0, 1.0 - std::pow (1.0 - k, t));
    elasticStamp = now;
}

void MyJuceSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || ! isEnabled())
        return;

    // Derived from the value each time, because the value may have been changed from outside since
    // the last step.
    thumbPositionH = thumbPositionV = getPositionOfValue (getValue());
    if (elastic)
        elasticStep (e);

    double value = getValue();
    if (isHorizontal())
    {
        if (thumbPositionH != e.position.x)
        {
            const auto w = (float) getWidth();
            const float target = e.position.x < 0.0f ? 0.0f : (e.position.x >= w ? w : e.position.x);
            float p = target;
            if (elastic)
            {
                // From 40 towards 100 with a factor of 0.49, the thumb goes to 69.4.
                p = thumbPositionH + (target - thumbPositionH) * elasticFactor;
                // Held short of the end: the value stays just below 1 until released.
                p = p < 0.0f ? 0.0f : (p >= w ? w - 1.0f : p);
            }
            // An unmoved thumb leaves the value alone; converting it to a pixel and back could
            // alter it slightly.
            if (p != thumbPositionH)
                value = valueAtPosition (p);
            thumbPositionH = p;
        }
    }
    else if (thumbPositionV != e.position.y)
    {
        const auto h = (float) getHeight();
        const float target = e.position.y <= 0.0f ? 0.0f : (e.position.y > h ? h : e.position.y);
        float p = target;
        if (elastic)
        {
            p = thumbPositionV + (target - thumbPositionV) * elasticFactor;
            // The mirror of the horizontal case: the top is the high end here, so the thumb is
            // held one pixel below it.
            p = p <= 0.0f ? 1.0f : (p > h ? h : p);
        }
        if (p != thumbPositionV)
            value = valueAtPosition (p);
        thumbPositionV = p;
    }

    if (! storeAndTell (value))
        return;

    lastPointer = e.position;
    // The line to the pointer can reach beyond the slider's own bounds, so the parent has to be
    // redrawn.
    if (elastic)
        if (auto* parent = getParentComponent())
            parent->repaint();
}

void MyJuceSlider::mouseUp (const juce::MouseEvent&)
{
    juce::Component::SafePointer<MyJuceSlider> alive (this);
    // Not tied to isEnabled, so a slider disabled in the middle of a drag still closes its
    // gesture.
    sendDragEnd();
    if (alive == nullptr || ! elastic)
        return;
    if (auto* parent = getParentComponent())
        parent->repaint();
    stopTimer();
    elastic = false;
}

void MyJuceSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f || ! isEnabled())
        return;
    juce::Component::SafePointer<MyJuceSlider> alive (this);
    // The first event of a series opens the gesture; later ones just extend it through
    // lastWheelTime.
    if (! wheelGesture)
        sendDragStart();
    if (alive == nullptr)
        return;

    // A deltaY of 0.1 moves the value by 0.05, or by 0.005 with Command held.
    double step = wheel.deltaY * (e.mods.isCommandDown() ? 0.05 : 0.5);
    if (wheel.isReversed)
        step = -step;
    const double value = juce::jlimit (0.0, 1.0, getValue() + step);
    if (! storeAndTell (value))
        return;

    wheelGesture = true;
    lastWheelTime = KitClock::now();
    startTimer (timerMs);
}

void MyJuceSlider::timerCallback()
{
    // An elastic drag uses the same timer, so the wheel timeout waits until that drag is over.
    if (wheelGesture && ! elastic && KitClock::elapsedSince (lastWheelTime, KitClock::now()) >= wheelGestureEndMs)
    {
        // With a button held the gesture ends at its mouse up instead.
        wheelGesture = false;
        juce::Component::SafePointer<MyJuceSlider> alive (this);
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            sendDragEnd();
        if (alive == nullptr)
            return;
    }

    if (elastic)
    {
        // The thumb keeps gliding toward a pointer that stands still.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), lastPointer,
                                  juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, this,
                                  this, juce::Time::getCurrentTime(), lastPointer, juce::Time::getCurrentTime(), 1,
                                  true);
        // The live modifiers are passed on, so holding Option pauses the glide, as mouseDrag then
        // returns at once. A listener may delete the slider in this call; no member may be used
        // after it.
        mouseDrag (e);
    }
}

juce::Point<float> MyJuceSlider::thumbPointIn (juce::Point<float> origin) const
{
    // The position is local to the slider, so origin decides the coordinate space of the result.
    const auto p = getPositionOfValue (getValue());
    return isHorizontal() ? origin + juce::Point<float> (p, (float) getHeight() * 0.5f)
                          : origin + juce::Point<float> ((float) getWidth() * 0.5f, p);
}

void MyJuceSlider::DrawElas (juce::Graphics& g)
{
    if (! elastic)
        return;
    // Coordinates are relative to the parent, so g must be the parent's context. The black line,
    // one pixel down and right, is drawn first as a shadow.
    const auto origin = getPosition().toFloat();
    const auto thumb = thumbPointIn (origin);
    const auto pointer = origin + lastPointer;
    g.setColour (juce::Colours::black);
    g.drawLine (thumb.x + 1.0f, thumb.y + 1.0f, pointer.x + 1.0f, pointer.y + 1.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawLine (thumb.x, thumb.y, pointer.x, pointer.y, 1.0f);
}

bool MyJuceSlider::getElas (float* x1, float* y1, float* x2, float* y2)
{
    // The outputs stay untouched when this returns false. Otherwise all four pointers are written
    // without a null test, in screen coordinates.
    if (! elastic)
        return false;
    const auto origin = getScreenPosition().toFloat();
    const auto thumb = thumbPointIn (origin);
    *x1 = thumb.x;
    *y1 = thumb.y;
    *x2 = origin.x + lastPointer.x;
    *y2 = origin.y + lastPointer.y;
    return true;
}
} // namespace olv
