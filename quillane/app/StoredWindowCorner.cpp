#include "quillane/app/StoredWindowCorner.h"

namespace olv
{
namespace
{
juce::Point<int> offsetOf (const juce::BorderSize<int>& frame)
{
    return { frame.getLeft(), frame.getTop() };
}
} // namespace

StoredWindowCorner::Place StoredWindowCorner::placeOf (juce::Point<int> position, const Frame& frame) const
{
    // Unframed, the window stands where it was asked to.
    if (! frame.has_value())
        return Place::atCorner;
    const auto off = offsetOf (*frame);
    const auto found = position - off;
    if (found == corner)
        return Place::atCorner;
    if (found == corner - off || found == corner + off)
        return Place::aFrameOff;
    // The step aside of a put-back the manager answered only in part.
    return putsBack > 0 && found == corner + nudge() ? Place::atTheNudge : Place::elsewhere;
}

juce::Point<int> StoredWindowCorner::cornerFor (juce::Point<int> position, const Frame& frame) const
{
    // A window a frame off is put back at the next refresh, and is kept at the corner.
    return placeOf (position, frame) == Place::elsewhere ? position - offsetOf (*frame) : corner;
}

std::optional<juce::Point<int>> StoredWindowCorner::refresh (juce::Point<int> position, const Frame& frame)
{
    switch (placeOf (position, frame))
    {
        case Place::atCorner:
            return {};
        case Place::aFrameOff:
        case Place::atTheNudge:
            if (putsBack < kMaxPutsBack)
            {
                ++putsBack;
                return corner + offsetOf (*frame);
            }
            break;
        case Place::elsewhere:
            break;
    }
    // Moved by the user, or kept there by the manager: the corner follows.
    corner = position - offsetOf (*frame);
    putsBack = 0;
    return {};
}
} // namespace olv
