#include "quillane/app/LoadBar.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace olv
{
// The strip's bar is 37 pixels wide; a load shows as a whole number of them.
TEST (LoadBar, RepaintsOnlyWhenItsPixelsChangeAndNeverByItself)
{
    LoadBar bar ("Cpu Usage");
    bar.setBounds (0, 0, 37, 12);
    bar.setLoad (0.25);
    RepaintCounter counter (bar);
    struct Case
    {
        const char* what;
        std::vector<double> loads;
        double shown;
        bool repaints;
    };
    const Case cases[] = {
        { "moves within a pixel", { 0.2501, 0.2503, 0.2499, 0.2502 }, 9.0 / 37.0, false },
        { "moves by pixels", { 0.5 }, 19.0 / 37.0, true },
        { "full load, short of full", { 1.0, 1.2, 1.0 }, 36.5 / 37.0, true },
        { "stays at full load", { 1.1, 1.0, 1.3 }, 36.5 / 37.0, false },
        { "not finite", { std::nan ("") }, 0.0, true },
        { "below nothing", { -0.3, 0.0 }, 0.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        counter.reset();
        for (double load : c.loads)
            bar.setLoad (load);
        EXPECT_DOUBLE_EQ (bar.getShownLoad(), c.shown);
        EXPECT_EQ (counter.count() > 0, c.repaints);

        // Shown, the bar has no tick of its own that would repaint it.
        const int set = counter.count();
        pumpMessagesFor (150);
        EXPECT_EQ (counter.count(), set);
    }
}
} // namespace olv
