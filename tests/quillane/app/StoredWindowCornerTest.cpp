#include "quillane/app/StoredWindowCorner.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
const juce::BorderSize<int> frame (20, 1, 1, 1); // openbox's title bar and border
const juce::Point<int> corner (100, 80);
const juce::Point<int> atCorner = corner + juce::Point<int> (1, 20); // the window inside the frame
} // namespace

// Where the window is found as the manager frames it, and what is kept: the
// corner asked for while the window lies at it or a frame off it, either way
// (put back then), the place the user moved it to otherwise.
TEST (StoredWindowCorner, AWindowAFrameOffIsPutBackAndKeepsItsCorner)
{
    const struct
    {
        const char* what;
        juce::Point<int> position;
        StoredWindowCorner::Frame frame;
        std::optional<juce::Point<int>> putBack;
        juce::Point<int> kept;
    } cases[] = {
        { "not framed yet, where it was asked to be", corner, {}, {}, corner },
        { "not framed yet, wherever", { 300, 300 }, {}, {}, corner },
        { "framed at its corner", atCorner, frame, {}, corner },
        { "framed, the manager took the frame's corner as the window's", corner, frame, atCorner, corner },
        { "framed a frame down", atCorner + juce::Point<int> (1, 20), frame, atCorner, corner },
        { "moved by the user", { 400, 300 }, frame, {}, juce::Point<int> (399, 280) },
        { "moved by a pixel", atCorner + juce::Point<int> (0, 1), frame, {}, juce::Point<int> (100, 81) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StoredWindowCorner stored (corner);
        EXPECT_EQ (stored.cornerFor (c.position, c.frame), c.kept);
        EXPECT_EQ (stored.refresh (c.position, c.frame), c.putBack);
        EXPECT_EQ (stored.getCorner(), c.kept);
    }
}

// The start the issue saw: placed unframed, framed a frame off, put back, then
// the manager's late report of where it had put it: put back again, and the
// corner kept all along. A user's move afterwards moves the corner, and a frame
// off from there is put back to the new one.
TEST (StoredWindowCorner, ALateManagerIsPutBackUntilTheUserMovesTheWindow)
{
    StoredWindowCorner stored (corner);
    EXPECT_EQ (stored.refresh (corner, {}), std::nullopt);
    EXPECT_EQ (stored.refresh (corner, frame), atCorner);
    EXPECT_EQ (stored.refresh (atCorner, frame), std::nullopt);
    EXPECT_EQ (stored.refresh (corner, frame), atCorner);
    EXPECT_EQ (stored.cornerFor (corner, frame), corner);

    EXPECT_EQ (stored.refresh ({ 501, 420 }, frame), std::nullopt);
    EXPECT_EQ (stored.getCorner(), juce::Point<int> (500, 400));
    EXPECT_EQ (stored.refresh ({ 500, 400 }, frame), juce::Point<int> (501, 420));
    EXPECT_EQ (stored.cornerFor ({ 500, 400 }, frame), juce::Point<int> (500, 400));
}

// A put-back that the manager answered only with its step aside (a pixel down)
// is put back again, the corner kept; a pixel down with no put-back going on
// is the user's move (the table above).
TEST (StoredWindowCorner, AWindowLeftAtThePutBacksStepAsideIsPutBackAgain)
{
    StoredWindowCorner stored (corner);
    const auto aside = atCorner + StoredWindowCorner::nudge();
    EXPECT_EQ (stored.refresh (corner, frame), atCorner);
    EXPECT_EQ (stored.cornerFor (aside, frame), corner);
    EXPECT_EQ (stored.refresh (aside, frame), atCorner);
    EXPECT_EQ (stored.refresh (atCorner, frame), std::nullopt);
    EXPECT_EQ (stored.getCorner(), corner);
}

// A manager that keeps the window a frame off whatever it is asked is given up
// on: the corner follows where it keeps it, so the two stop pulling.
TEST (StoredWindowCorner, AManagerThatKeepsItAFrameOffIsGivenUpOn)
{
    StoredWindowCorner stored (corner);
    for (int i = 0; i < StoredWindowCorner::kMaxPutsBack; ++i)
        EXPECT_EQ (stored.refresh (corner, frame), atCorner) << i;
    EXPECT_EQ (stored.refresh (corner, frame), std::nullopt);
    EXPECT_EQ (stored.getCorner(), juce::Point<int> (99, 60));
    EXPECT_EQ (stored.refresh (corner, frame), std::nullopt);
}
} // namespace olv
