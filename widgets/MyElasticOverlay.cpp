/*
 * Keeps a line's end points in local coordinates and draws them while display is on.
 */
#include "widgets/MyElasticOverlay.h"

#include "widgets/ElasticLine.h"

namespace olv
{
MyElasticOverlay::MyElasticOverlay (const juce::String& name)
    : juce::Component (name)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void MyElasticOverlay::setDisplay (bool show)
{
    if (! show && ! display)
        return;
    display = show;
    repaint();
}

void MyElasticOverlay::setLine (float newX1, float newY1, float newX2, float newY2)
{
    // With the overlay at (100, 50), screen point (130, 90) becomes (30, 40); after the overlay
    // moves, setLine must run again.
    const auto screen = getScreenPosition().toFloat();
    x1 = newX1 - screen.x;
    y1 = newY1 - screen.y;
    x2 = newX2 - screen.x;
    y2 = newY2 - screen.y;
}

void MyElasticOverlay::paint (juce::Graphics& g)
{
    if (display)
        ElasticLine::draw (g, { x1, y1 }, { x2, y2 });
}
} // namespace olv
