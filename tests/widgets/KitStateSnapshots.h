#pragma once

#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

namespace olv
{
// The name a widget's snapshot in a state gets: <base>_<state>_<width>x<height>.
inline juce::String stateSnapshotName (const juce::Component& widget, const juce::String& base,
                                       const juce::String& state)
{
    return base + "_" + state + "_" + juce::String (widget.getWidth()) + "x" + juce::String (widget.getHeight());
}

// Writes a kit widget normal, highlighted and disabled, and leaves it normal.
template <typename Widget>
void writeStateSnapshots (Widget& widget, const juce::String& base)
{
    EXPECT_TRUE (hasInk (widget.createComponentSnapshot (widget.getLocalBounds()))) << base;
    writeSnapshot (widget, "widgets", stateSnapshotName (widget, base, "normal"));
    widget.SetControlHighliteInfo (true, 0);
    writeSnapshot (widget, "widgets", stateSnapshotName (widget, base, "highlighted"));
    widget.SetControlHighliteInfo (false, 0);
    widget.setEnabled (false);
    writeSnapshot (widget, "widgets", stateSnapshotName (widget, base, "disabled"));
    widget.setEnabled (true);
}
} // namespace olv
