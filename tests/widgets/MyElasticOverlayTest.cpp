#include "tests/support/Snapshots.h"
#include "widgets/MyElasticOverlay.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// Counts the repaints an overlay asks for, through its parent's paint.
struct Host : juce::Component
{
    MyElasticOverlay overlay { "overlay" };
    Host()
    {
        setSize (200, 100);
        overlay.setBounds (20, 10, 160, 80);
        addAndMakeVisible (overlay);
    }
};

int whitePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
    return count;
}
} // namespace

TEST (MyElasticOverlay, ShowsItsLineInOverlayCoordinatesOnlyWhileDisplayedAndLetsClicksThrough)
{
    Host host;
    auto& overlay = host.overlay;
    bool clicks = true, childClicks = true;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks || overlay.getWantsKeyboardFocus());

    EXPECT_EQ (whitePixels (overlay.createComponentSnapshot (overlay.getLocalBounds())), 0);

    // The overlay's screen position is its position in the host, which is not on screen.
    const auto screen = overlay.getScreenPosition().toFloat();
    // Along pixel centres, so the line fills one row and its shadow the next.
    overlay.setLine (screen.x + 10, screen.y + 40.5f, screen.x + 150, screen.y + 40.5f);
    overlay.setDisplay (true);
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (80, 40), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (80, 41), juce::Colours::black); // the shadow below
    EXPECT_EQ (image.getPixelAt (80, 20).getAlpha(), 0); // transparent elsewhere
    writeSnapshot (overlay, "widgets", "MyElasticOverlay_160x80");

    overlay.setDisplay (false);
    EXPECT_EQ (whitePixels (overlay.createComponentSnapshot (overlay.getLocalBounds())), 0);
}

TEST (MyElasticOverlay, HidingAHiddenLineAsksForNoRepaint)
{
    // A repaint of a visible component invalidates its cached image first: count those.
    struct CountingCache : juce::CachedComponentImage
    {
        int* count;
        explicit CountingCache (int* c)
            : count (c)
        {
        }
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++*count, true; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++*count, true; }
        void releaseResources() override {}
    };
    Host host;
    auto& overlay = host.overlay;
    int repaints = 0;
    overlay.setCachedComponentImage (new CountingCache (&repaints));
    repaints = 0; // installing it repaints once

    overlay.setLine (1, 2, 3, 4);
    EXPECT_EQ (repaints, 0);
    overlay.setDisplay (true);
    EXPECT_EQ (repaints, 1);
    overlay.setDisplay (false);
    overlay.setDisplay (false);
    EXPECT_EQ (repaints, 2);
    overlay.setCachedComponentImage (nullptr);
}
} // namespace olv
