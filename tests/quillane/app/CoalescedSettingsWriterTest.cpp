#include "quillane/app/CoalescedSettingsWriter.h"

#include <gtest/gtest.h>

#include <map>

namespace olv
{
namespace
{
// The window's values as a test sets them, the settings they go to, and the
// saves of the file.
struct Writing
{
    std::map<juce::String, juce::String> values { { "CurrentFiles", "/a.wav" }, { "BeginLoop", "0" } };
    juce::PropertySet settings;
    int saves = 0, collections = 0;
    CoalescedSettingsWriter writer { settings,
                                     [this] (juce::PropertySet& s)
                                     {
                                         ++collections;
                                         for (const auto& [key, value] : values)
                                             s.setValue (key, value);
                                     },
                                     [this]
                                     {
                                         ++saves;
                                         return true;
                                     },
                                     { 500, 1000, 2000 } };
};
} // namespace

// What the window holds at its start counts as written: nothing is saved until
// something changes.
TEST (CoalescedSettingsWriter, NothingChangedNothingWritten)
{
    Writing w;
    for (double t = 0.0; t <= 10000.0; t += 500.0)
        w.writer.poll (t);
    EXPECT_EQ (w.saves, 0);
    EXPECT_FALSE (w.settings.containsKey ("CurrentFiles"));
}

// A change is saved once the values have stood still for a second: a file
// opened and a loop set a moment later go into one save.
TEST (CoalescedSettingsWriter, AChangeIsWrittenASecondAfterTheLastOne)
{
    Writing w;
    w.values["CurrentFiles"] = "/b.wav";
    w.writer.poll (500.0);
    w.values["BeginLoop"] = "1.5";
    w.writer.poll (1000.0);
    w.writer.poll (1500.0);
    EXPECT_EQ (w.saves, 0) << "the loop changed half a second ago";
    w.writer.poll (2000.0);
    EXPECT_EQ (w.saves, 1);
    EXPECT_EQ (w.settings.getValue ("CurrentFiles"), "/b.wav");
    EXPECT_EQ (w.settings.getValue ("BeginLoop"), "1.5");
    for (double t = 2500.0; t <= 6000.0; t += 500.0)
        w.writer.poll (t);
    EXPECT_EQ (w.saves, 1) << "nothing new since";
    EXPECT_EQ (w.writer.getNumSaves(), 1);
}

// A value that keeps moving (an automated parameter in the effect's state) is
// still written, two seconds after its first change at the latest, and again
// two seconds later.
TEST (CoalescedSettingsWriter, AValueThatKeepsMovingIsWrittenEveryTwoSeconds)
{
    Writing w;
    int step = 0;
    std::vector<double> savedAt;
    for (double t = 500.0; t <= 5000.0; t += 500.0)
    {
        w.values["filterState"] = juce::String (++step);
        const int before = w.saves;
        w.writer.poll (t);
        if (w.saves != before)
            savedAt.push_back (t);
    }
    EXPECT_EQ (savedAt, (std::vector<double> { 2500.0, 5000.0 }));
    EXPECT_EQ (w.settings.getValue ("filterState"), "10");
}

// Changed and changed back before it was due: nothing to write. Keys the window
// no longer writes (the loop of a file that went) keep what the settings hold.
TEST (CoalescedSettingsWriter, ChangedBackIsNoChangeAndKeysLeftOutKeepTheirValues)
{
    Writing w;
    w.values["BeginLoop"] = "2";
    w.writer.poll (500.0);
    w.values["BeginLoop"] = "0";
    w.writer.poll (1000.0);
    w.writer.poll (4000.0);
    EXPECT_EQ (w.saves, 0);

    w.settings.setValue ("EndLoop", "8");
    w.values["CurrentFiles"] = "";
    w.writer.poll (4500.0);
    w.writer.poll (5500.0);
    EXPECT_EQ (w.saves, 1);
    EXPECT_EQ (w.settings.getValue ("CurrentFiles"), "");
    EXPECT_EQ (w.settings.getValue ("EndLoop"), "8");
}

// The window's refresh ticks the writer every 50 ms; the values are collected
// twice a second of it (collecting them builds the effect's state), and a
// change is still written a second after it.
TEST (CoalescedSettingsWriter, TicksCollectEveryPollPeriod)
{
    Writing w;
    EXPECT_EQ (w.collections, 1) << "what the window holds at its start";
    int savedAtMs = -1;
    for (int t = 0; t <= 5000; t += 50)
    {
        if (t == 2050)
            w.values["BeginLoop"] = "3";
        w.writer.tick (10000.0 + t);
        if (w.saves == 1 && savedAtMs < 0)
            savedAtMs = t;
    }
    EXPECT_EQ (w.collections, 1 + 11) << "at 0, 500, ... 5000 ms";
    EXPECT_EQ (savedAtMs, 3500) << "seen at 2500, standing still at 3500";
}
} // namespace olv
