#pragma once

#include <cstdint>

namespace olv
{
// The size an open editor takes from a size stored in a state. A stored width of
// 0 or below, or above kMaxStoredEditorSize, means none was stored: the natural
// size. Otherwise each dimension is at least the natural one, and the height is
// capped like the width (a state may hold any number there).
constexpr int kMaxStoredEditorSize = 4000;

struct StoredEditorSize
{
    int width = 0;
    int height = 0;

    static StoredEditorSize resolve (int64_t storedWidth, int64_t storedHeight, int naturalWidth, int naturalHeight);

    // The pair to keep for a later writer: 0 x 0 when unset, else the width and
    // the height cut to 0..kMaxStoredEditorSize (0 there: the natural height).
    static StoredEditorSize normalise (int64_t storedWidth, int64_t storedHeight);
};
} // namespace olv
