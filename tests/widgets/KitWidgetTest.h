#pragma once

#include "tests/support/Snapshots.h"
#include "tests/support/TestEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace olv
{
// The fixture of the kit's widget tests: an effect exists (the kit's fonts are
// made only while one does), and each widget's pictures are taken at the size
// the Nuvolet panel gives it at 561 × 600 and at twice that.
class KitWidgetTest : public testing::Test
{
protected:
    // Counts a widget's change messages; the test flushes them between events.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        // The messages sent since the last call.
        int flush (juce::ChangeBroadcaster& source)
        {
            source.dispatchPendingMessages();
            const int n = count;
            count = 0;
            return n;
        }
        int count = 0;
    };

    // Writes <name>_<w>x<h> at (w, h) and at (2w, 2h), then puts the old size back.
    static void snapshotAtPanelSizes (juce::Component& c, const juce::String& name, int width, int height)
    {
        const auto before = c.getBounds();
        for (int scale = 1; scale <= 2; ++scale)
        {
            c.setSize (width * scale, height * scale);
            const auto file = writeSnapshot (
                c, "widgets", name + "_" + juce::String (c.getWidth()) + "x" + juce::String (c.getHeight()));
            EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << file.getFullPathName();
        }
        c.setBounds (before);
    }

    TestEffect effect;
};
} // namespace olv
