#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// True when the file, or what a link of that name leads to, is a regular
// file. Anything read from a path the user or a settings file names goes
// through this first: opening a named pipe waits until something writes to
// it, and a device never ends, while JUCE's existsAsFile is true for both.
bool IsRegularFile (const juce::File& file);
} // namespace olv
