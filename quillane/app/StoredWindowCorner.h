#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace olv
{
// The corner of the window's frame that the settings keep: where the user left
// the window. A window manager frames a new window a while after it shows, and
// later still on a busy machine; until then a position asked for is taken as
// the frame's, afterwards as the window's own. A placement asked for while the
// frame comes can so land one frame's border and title bar off the corner,
// either way, and the window is then put back there: the corner kept is still
// the one asked for. Anywhere else the window is found, the user moved it, and
// that is the corner kept from then on. Message thread only.
class StoredWindowCorner
{
public:
    using Frame = std::optional<juce::BorderSize<int>>;

    // A window manager that keeps a window a frame off is given up after this many puts back.
    static constexpr int kMaxPutsBack = 4;
    // A put-back first asks for this much aside of the place: a manager may take a
    // window placed while it framed it as standing where it was asked to be, and a
    // request for that place as no move. A window left there is still being put back.
    static juce::Point<int> nudge() { return { 0, 1 }; }

    explicit StoredWindowCorner (juce::Point<int> corner)
        : corner (corner)
    {
    }

    // The corner to keep for a window at `position` (its own, inside the frame)
    // with `frame` (none before the manager framed it).
    juce::Point<int> cornerFor (juce::Point<int> position, const Frame& frame) const;

    // At each refresh: the window's position to put it back at when it lies a
    // frame off the corner; else none, and a window moved elsewhere moves the corner.
    std::optional<juce::Point<int>> refresh (juce::Point<int> position, const Frame& frame);

    juce::Point<int> getCorner() const { return corner; }

private:
    // Where the window lies: at the corner, a frame off it, or elsewhere.
    enum class Place
    {
        atCorner,
        aFrameOff,
        atTheNudge,
        elsewhere
    };
    Place placeOf (juce::Point<int> position, const Frame& frame) const;

    juce::Point<int> corner;
    int putsBack = 0;
};
} // namespace olv
