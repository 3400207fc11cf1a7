/*
 * Turns a width and height read from a state into an editor size; the width alone decides whether
 * a pair counts as stored, so a bad width discards its height too.
 */
#include "framework/StoredEditorSize.h"

#include <algorithm>

namespace olv
{
namespace
{
bool IsStoredWidth (int64_t width)
{
    return width > 0 && width <= kMaxStoredEditorSize;
}
} // namespace

StoredEditorSize StoredEditorSize::resolve (int64_t storedWidth, int64_t storedHeight, int naturalWidth,
                                            int naturalHeight)
{
    if (! IsStoredWidth (storedWidth))
        return { naturalWidth, naturalHeight };

    // Capped while still 64-bit, so the cast below cannot overflow; a negative height loses to
    // naturalHeight.
    const int64_t height = std::min<int64_t> (storedHeight, kMaxStoredEditorSize);
    return { (int) std::max<int64_t> (storedWidth, naturalWidth), (int) std::max<int64_t> (height, naturalHeight) };
}

StoredEditorSize StoredEditorSize::normalise (int64_t storedWidth, int64_t storedHeight)
{
    if (! IsStoredWidth (storedWidth))
        return {};
    return { (int) storedWidth, (int) std::clamp<int64_t> (storedHeight, 0, kMaxStoredEditorSize) };
}
} // namespace olv
