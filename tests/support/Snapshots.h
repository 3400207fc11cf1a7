#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// Writes the component's own snapshot (its size as it stands) as PNG to
// snapshots/<area>/<name>.png under the build folder, and returns the file.
juce::File writeSnapshot (juce::Component&, const juce::String& area, const juce::String& name);

// The folder the snapshots of an area go to.
juce::File snapshotFolder (const juce::String& area);

// True when the image has at least one pixel of a colour other than the first's.
bool hasInk (const juce::Image&);
} // namespace olv
