#include "tests/support/SyntheticMouse.h"

namespace olv
{
namespace
{
using Source = juce::MouseInputSource;

// The events' own clock, in milliseconds. A fresh press comes well past JUCE's
// double-click time after the last one; every other event a short step later.
juce::int64 clockMs = 0;
constexpr juce::int64 freshPressStepMs = 2000;
constexpr juce::int64 stepMs = 10;

juce::int64 tick (juce::int64 step)
{
    if (clockMs == 0)
        clockMs = juce::Time::currentTimeMillis();
    clockMs += step;
    return clockMs;
}

juce::ModifierKeys withButton (juce::ModifierKeys mods)
{
    return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
}

// The window that a user would click: on the desktop, shown, and in front of
// the process's other windows (JUCE's hit-testing lets a window in front take
// the point), as a window manager raises a window that is clicked.
juce::ComponentPeer& windowOf (juce::Component& c)
{
    auto& top = *c.getTopLevelComponent();
    if (! top.isOnDesktop())
        top.addToDesktop (0);
    if (! top.isVisible())
        top.setVisible (true);
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getComponent (desktop.getNumComponents() - 1) != &top)
        top.toFront (false);
    return *top.getPeer();
}

// A point of c in the unscaled coordinates of its window's peer.
juce::Point<float> peerPosition (juce::Component& c, juce::Point<float> local)
{
    auto& top = *c.getTopLevelComponent();
    auto p = top.getLocalPoint (&c, local);
    if (top.isTransformed())
        p = p.transformedBy (top.getTransform());
    return p * top.getDesktopScaleFactor();
}

void send (juce::Component& c, juce::Point<float> local, juce::ModifierKeys mods, juce::int64 step)
{
    auto& peer = windowOf (c);
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent (Source::InputSourceType::mouse, peerPosition (c, local), mods, Source::defaultPressure,
                           Source::defaultOrientation, tick (step));
}

// A button still down from an earlier press goes up first (where the new
// press is), as it must have before a real button can go down again.
void releaseAnyButton (juce::Component& c, juce::Point<float> local)
{
    if (juce::Desktop::getInstance().getMainMouseSource().isDragging())
        send (c, local, juce::ModifierKeys::currentModifiers.withoutMouseButtons(), stepMs);
}

void pressWith (juce::Component& c, float x, float y, juce::ModifierKeys mods, juce::int64 step)
{
    releaseAnyButton (c, { x, y });
    // The pointer arrives before the button goes down, as a hand moves it.
    send (c, { x, y }, mods.withoutMouseButtons(), step);
    send (c, { x, y }, withButton (mods), stepMs);
}
} // namespace

void SyntheticMouse::setLiveModifiers (juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
}

juce::MouseEvent SyntheticMouse::makeEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                            int clicks, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, Source::defaultPressure,
                             Source::defaultOrientation, Source::defaultRotation, Source::defaultTiltX,
                             Source::defaultTiltY, &c, &c, now, position, now, clicks, wasDragged);
}

void SyntheticMouse::press (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    pressWith (c, x, y, mods, freshPressStepMs);
}

void SyntheticMouse::drag (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    send (c, { x, y }, withButton (mods), stepMs);
}

void SyntheticMouse::release (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    // JUCE's mouseUp carries the button that went up, at this position.
    send (c, { x, y }, mods.withoutMouseButtons(), stepMs);
}

void SyntheticMouse::click (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    press (c, x, y, mods);
    release (c, x, y, mods);
}

void SyntheticMouse::doubleClick (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    click (c, x, y, mods);
    pressWith (c, x, y, mods, stepMs);
    release (c, x, y, mods);
}

void SyntheticMouse::move (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    send (c, { x, y }, mods.withoutMouseButtons(), stepMs);
}

void SyntheticMouse::enter (juce::Component& c)
{
    move (c, 1.0f, 1.0f, juce::ModifierKeys::currentModifiers);
}

void SyntheticMouse::exit (juce::Component& c)
{
    move (c, -1.0f, -1.0f, juce::ModifierKeys::currentModifiers);
}

void SyntheticMouse::wheel (juce::Component& c, float deltaY, juce::ModifierKeys mods, float x, float y)
{
    juce::MouseWheelDetails details {};
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    wheel (c, details, mods, x, y);
}

void SyntheticMouse::wheel (juce::Component& c, const juce::MouseWheelDetails& details, juce::ModifierKeys mods,
                            float x, float y)
{
    auto& peer = windowOf (c);
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseWheel (Source::InputSourceType::mouse, peerPosition (c, { x, y }), tick (stepMs), details);
}

void SyntheticMouse::showWindowOf (juce::Component& c)
{
    windowOf (c);
}

juce::Component* SyntheticMouse::componentAt (juce::Component& c, float x, float y)
{
    auto& peer = windowOf (c);
    auto& top = peer.getComponent();
    const auto p = top.getLocalPoint (&c, juce::Point<float> { x, y });
    return top.contains (p) ? top.getComponentAt (p) : nullptr;
}
} // namespace olv
