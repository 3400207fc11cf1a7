#include "widgets/ActionMessageText.h"

#include <charconv>
#include <cmath>

namespace olv
{
juce::String ActionMessageText::fixed (double value)
{
    if (std::isnan (value))
        return std::signbit (value) ? "-nan" : "nan";
    if (std::isinf (value))
        return value < 0 ? "-inf" : "inf";

    // to_chars never reads a locale; 1e308 in fixed notation needs about 316 characters.
    char text[400];
    const auto written = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 6);
    return juce::String (text, (size_t) (written.ptr - text));
}
} // namespace olv
