#include "quillane/app/StoredPlayerValues.h"

#include <algorithm>
#include <cmath>

namespace olv
{
double StoredPlayerValues::finiteIn (double value, double fallback, double lo, double hi)
{
    return std::clamp (std::isfinite (value) ? value : fallback, lo, hi);
}

bool StoredPlayerValues::decodeState (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 9)
        return false;
    const auto digits = text.substring (0, dot);
    if (! digits.containsOnly ("0123456789"))
        return false;

    // Six bits a character, so the text holds at most this many bytes.
    const auto stated = (size_t) digits.getLargeIntValue();
    const auto characters = (size_t) (text.length() - dot - 1);
    if (stated == 0 || stated > maxStateBytes || stated > characters * 6 / 8 + 1)
        return false;
    return out.fromBase64Encoding (text) && out.getSize() == stated;
}

StoredPlayerValues StoredPlayerValues::read (const juce::PropertySet& settings, double fileSeconds, float defaultGain)
{
    StoredPlayerValues v;
    const double length = std::isfinite (fileSeconds) && fileSeconds > 0.0 ? fileSeconds : 0.0;
    v.variableSpeed = finiteIn (settings.getDoubleValue ("variableSpeed", 1.0), 1.0, -maxSpeed, maxSpeed);
    v.loopBegin = finiteIn (settings.getDoubleValue ("BeginLoop", 0.0), 0.0, 0.0, length);
    v.loopEnd = finiteIn (settings.getDoubleValue ("EndLoop", 1.0), length, v.loopBegin, length);
    v.gain = (float) finiteIn (settings.getDoubleValue ("Gain", defaultGain), defaultGain, 0.0, 1.0);
    if (! decodeState (settings.getValue ("filterState"), v.effectState))
        v.effectState.reset();
    return v;
}
} // namespace olv
