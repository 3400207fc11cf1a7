#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>

namespace olv
{
// While it lives, counts juce::Thread's "killing thread by force" notices: the
// line stopThread writes just before it kills a thread that did not end in
// time. Other log lines go on to stderr.
class ForcedKillLog : public juce::Logger
{
public:
    ForcedKillLog()
        : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }
    ~ForcedKillLog() override { juce::Logger::setCurrentLogger (previous); }

    ForcedKillLog (const ForcedKillLog&) = delete;
    ForcedKillLog& operator= (const ForcedKillLog&) = delete;

    int kills() const { return count.load(); }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("killing thread by force"))
            count.fetch_add (1);
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
    }

    juce::Logger* previous;
    std::atomic<int> count { 0 };
};
} // namespace olv
