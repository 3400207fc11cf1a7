#pragma once

namespace olv
{
// Test processes share one X server and one pointer. Synthetic events never
// move it, but a window mapped or raised under it gets real crossing and
// motion events, which JUCE would deliver between a test's own. So the pointer
// is kept in the bottom-right corner of the screen, where no test window
// reaches; only the first process of a run finds it elsewhere and moves it,
// before it or any other has a window open. Does nothing without a display.
void parkPointerInTheCorner();
} // namespace olv
