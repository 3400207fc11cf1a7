/*
 * Drives the zoom bar with synthetic mouse gestures and reads back its range, its change
 * notifications and its painted pixels. The bar is 1000 pixels wide, so one pixel stands for 0.001
 * of the file and expected ranges follow from drag distances. The first test plays a list of drags
 * on a fresh bar for each case; the second narrows the range once and paints the play marker
 * inside and outside it.
 */
#include "quillane/app/ZoomControl.h"

#include "tests/quillane/app/PlayerTestSupport.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace olv
{
namespace mouse = SyntheticMouse;

namespace
{
struct Bar : juce::ChangeListener
{
    Bar()
    {
        zoom.setBounds (0, 0, 1000, 5);
        zoom.addChangeListener (this);
    }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    void dragFrom (int x0, int y0, int x1, int y1)
    {
        mouse::move (zoom, (float) x0, (float) y0);
        mouse::press (zoom, (float) x0, (float) y0);
        mouse::drag (zoom, (float) x1, (float) y1);
        mouse::release (zoom, (float) x1, (float) y1);
    }
    std::pair<double, double> range() const
    {
        double b = 0.0, e = 0.0;
        zoom.getZoom (b, e);
        return { b, e };
    }
    ZoomControl zoom;
    int changes = 0;
};
} // namespace

TEST (ZoomControl, DragsMoveAndResizeTheVisibleRange)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<int, 4>> drags; // from x, y to x, y
        std::pair<double, double> range;
    };
    // Dragging 400 pixels down takes 0.4 off the width: 0.2 to 0.8. Moving that 400 pixels right
    // would give 0.6 to 1.2, so it is held at 0.4 to 1.0. A left edge dragged 996 pixels would
    // leave just 4, and the range stays whole. The right edge follows the distance moved, not the
    // pointer: pressed at 850 and dragged 150 left, it goes from 0.8 to 0.65.
    const Case cases[] = {
        { "the middle dragged down narrows around the pointer", { { 500, 2, 500, 402 } }, { 0.2, 0.8 } },
        { "the middle dragged up widens, up to the whole file",
          { { 500, 2, 500, 402 }, { 500, 2, 500, -1000 } },
          { 0.0, 1.0 } },
        { "past the right edge: stops there with its width",
          { { 500, 2, 500, 402 }, { 500, 2, 900, 2 } },
          { 0.4, 1.0 } },
        { "past the left edge: stops there with its width",
          { { 500, 2, 500, 402 }, { 500, 2, -300, 2 } },
          { 0.0, 0.6 } },
        { "the left edge", { { 2, 2, 202, 2 } }, { 0.2, 1.0 } },
        { "the left edge keeps more than 4 pixels", { { 2, 2, 998, 2 } }, { 0.0, 1.0 } },
        { "the right edge", { { 500, 2, 500, 402 }, { 850, 2, 700, 2 } }, { 0.2, 0.65 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bar bar;
        for (const auto& d : c.drags)
            bar.dragFrom (d[0], d[1], d[2], d[3]);
        EXPECT_NEAR (bar.range().first, c.range.first, 1e-9);
        EXPECT_NEAR (bar.range().second, c.range.second, 1e-9);
        deliverPostedMessages();
        // At least one, not one per drag: a ChangeBroadcaster may merge pending messages into a
        // single callback.
        EXPECT_GE (bar.changes, 1);
    }

    Bar bar;
    bar.dragFrom (500, 2, 500, 402);
    mouse::doubleClick (bar.zoom, 500, 2);
    EXPECT_EQ (bar.range(), std::make_pair (0.0, 1.0));
}

TEST (ZoomControl, PaintsTheRangeAndThePlayMarker)
{
    Bar bar;
    bar.dragFrom (500, 2, 500, 402); // 0.2 .. 0.8
    struct Case
    {
        double play;
        int x;
        juce::Colour marker;
    };
    for (const auto& c : { Case { 0.5, 500, juce::Colours::red }, Case { 0.9, 900, juce::Colours::lightcoral } })
    {
        bar.zoom.setPlayPosition (c.play);
        const auto image = bar.zoom.createComponentSnapshot (bar.zoom.getLocalBounds());
        // The range covers pixels 200 to 800, so 100 and 850 lie outside it and 300 inside, all
        // clear of the markers at 500 and 900.
        EXPECT_EQ (image.getPixelAt (100, 2), juce::Colours::darkred);
        EXPECT_EQ (image.getPixelAt (300, 2), juce::Colours::darkgreen);
        EXPECT_EQ (image.getPixelAt (850, 2), juce::Colours::darkred);
        EXPECT_EQ (image.getPixelAt (c.x, 2), c.marker);
        EXPECT_EQ (image.getPixelAt (c.x + 1, 2), c.marker);
    }
}
} // namespace olv
