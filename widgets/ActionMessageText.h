#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Numbers in the kit's text action messages, written as C's "%d" and "%f" would
// in the "C" locale, whatever the process's C or C++ locale is (hosts run with
// the user's, and a decimal comma would break the owner's reading).
namespace ActionMessageText
{
// "%f": fixed notation with six decimals ("0.285714", "-3.000000"); "nan" and
// "inf" as glibc writes them.
juce::String fixed (double value);
} // namespace ActionMessageText
} // namespace olv
