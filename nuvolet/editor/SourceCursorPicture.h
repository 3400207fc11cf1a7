#pragma once

namespace olv
{
// The picture of the space view's source cursor, drawn by the kit's picture
// generator (the spectral display of Quillane draws the same one).
struct SourceCursorPicture
{
    static const char* const png;
    static const int pngSize;
};
} // namespace olv
