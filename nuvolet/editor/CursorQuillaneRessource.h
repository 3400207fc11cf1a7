#pragma once

namespace olv
{
// The source cursor's picture, drawn by the kit's picture generator.
struct CursorQuillaneRessource
{
    static const char* const cursorquillane_png;
    static const int cursorquillane_pngSize;
};
} // namespace olv
