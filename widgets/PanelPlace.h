#pragma once

// Where a child of a resizable panel sits at any size: each coordinate is a
// number of pixels plus, where its flag says so, the panel's width or height. A
// panel's row list keeps one per child, and its layout reads them back.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace olv
{
struct PanelPlace
{
    enum : uint8_t
    {
        fromRight = 1, // x counts from the right edge (x + W)
        fromBottom = 2, // y counts from the bottom edge (y + H)
        widthLess = 4, // the width is the panel's width less -w (w + W)
        heightLess = 8, // the height is the panel's height less -h (h + H)
    };

    int x = 0, y = 0, w = 0, h = 0;
    uint8_t anchors = 0;

    // A place with no size: the row has no such child.
    constexpr bool isNone() const { return w == 0 && h == 0 && anchors == 0; }

    // The place moved down by dy pixels, as the next row of a band.
    constexpr PanelPlace down (int dy) const
    {
        PanelPlace p = *this;
        p.y += dy;
        return p;
    }

    juce::Rectangle<int> at (int W, int H) const
    {
        return { x + ((anchors & fromRight) != 0 ? W : 0), y + ((anchors & fromBottom) != 0 ? H : 0),
                 w + ((anchors & widthLess) != 0 ? W : 0), h + ((anchors & heightLess) != 0 ? H : 0) };
    }
};
} // namespace olv
