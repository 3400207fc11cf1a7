#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// The "ChangeAgitation <index> <value>" message an agitation selector sends when
// its menu picks another generator, as the panels read it.
namespace ChangeAgitationMessage
{
// Whole tokens, read without the locale (the selectors write "%d %f" the C way):
// false unless the message is the word and both fields read whole. The index is
// not checked against any table.
bool read (const juce::String& message, int& index, double& value);
} // namespace ChangeAgitationMessage
} // namespace olv
