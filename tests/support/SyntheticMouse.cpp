#include "tests/support/SyntheticMouse.h"

namespace
{
juce::Point<float> downPosition;
juce::Time downTime;
int downClicks = 1;
bool dragged = false;

juce::ModifierKeys withButton (juce::ModifierKeys mods)
{
    return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
}
} // namespace

void SyntheticMouse::setLiveModifiers (juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
}

juce::MouseEvent SyntheticMouse::makeEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                            int clicks, bool wasDragged)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time::getCurrentTime(), downPosition,
                             downTime, clicks, wasDragged);
}

namespace
{
void pressWith (juce::Component& c, float x, float y, juce::ModifierKeys mods, int clicks)
{
    mods = withButton (mods);
    SyntheticMouse::setLiveModifiers (mods);
    downPosition = { x, y };
    downTime = juce::Time::getCurrentTime();
    downClicks = clicks;
    dragged = false;
    const auto e = SyntheticMouse::makeEvent (c, { x, y }, mods, clicks, false);
    c.mouseDown (e);
    if (clicks > 1)
        c.mouseDoubleClick (e);
}
} // namespace

void SyntheticMouse::press (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    pressWith (c, x, y, mods, 1);
}

void SyntheticMouse::drag (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    mods = withButton (mods);
    setLiveModifiers (mods);
    dragged = true;
    c.mouseDrag (makeEvent (c, { x, y }, mods, downClicks, true));
}

void SyntheticMouse::release (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    // JUCE's mouseUp carries the button that went up.
    mods = withButton (mods);
    const auto e = makeEvent (c, { x, y }, mods, downClicks, dragged);
    setLiveModifiers (mods.withoutMouseButtons());
    c.mouseUp (e);
}

void SyntheticMouse::click (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    press (c, x, y, mods);
    release (c, x, y, mods);
}

void SyntheticMouse::doubleClick (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    click (c, x, y, mods);
    pressWith (c, x, y, mods, 2);
    release (c, x, y, mods);
}

void SyntheticMouse::move (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    setLiveModifiers (mods);
    c.mouseMove (makeEvent (c, { x, y }, mods, 0, false));
}

void SyntheticMouse::enter (juce::Component& c)
{
    c.mouseEnter (makeEvent (c, { 1.0f, 1.0f }, juce::ModifierKeys::currentModifiers, 0, false));
}

void SyntheticMouse::exit (juce::Component& c)
{
    c.mouseExit (makeEvent (c, { -1.0f, -1.0f }, juce::ModifierKeys::currentModifiers, 0, false));
}

void SyntheticMouse::wheel (juce::Component& c, float deltaY, juce::ModifierKeys mods, float x, float y)
{
    setLiveModifiers (mods);
    juce::MouseWheelDetails details {};
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    c.mouseWheelMove (makeEvent (c, { x, y }, mods, 0, false), details);
}
