#pragma once

// A host's own copy of a processor's values, kept the way JUCE's wrappers feed
// one: read once when the host loads the plug-in, then updated by every value
// the processor reports to its listeners (the wrappers turn those into
// audioMasterAutomate or performEdit). It notes where each report came from
// and the order of reports and gesture ends.
#include "framework/MyEffect.h"
#include "tests/support/AsAHostStores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace olv
{
class HostCopy : private juce::AudioProcessorListener
{
public:
    explicit HostCopy (MyEffect& e)
        : effect (e)
    {
        for (auto* parameter : effect.getParameters())
            values.push_back (parameter->getValue());
        reports.assign (values.size(), 0);
        effect.addListener (this);
    }

    ~HostCopy() override { effect.removeListener (this); }

    float value (int i) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return values[(size_t) i];
    }
    int reportsOf (int i) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return reports[(size_t) i];
    }
    int totalReports() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (int r : reports)
            n += r;
        return n;
    }
    void clearCounts()
    {
        const std::lock_guard<std::mutex> guard (lock);
        reports.assign (values.size(), 0);
        events.clear();
    }
    // Reports made off the message thread, or inside the processor's block.
    int offMessageThread() const { return awayReports; }
    int fromTheBlock() const { return blockReports; }
    // "value i" and "end i" in the order the host heard them.
    std::vector<std::string> heard() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return events;
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float v) override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++awayReports;
        if (effect.isAudioThread())
            ++blockReports;
        const std::lock_guard<std::mutex> guard (lock);
        if (i >= 0 && i < (int) values.size())
        {
            values[(size_t) i] = v;
            ++reports[(size_t) i];
            events.push_back ("value " + std::to_string (i));
        }
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.push_back ("end " + std::to_string (i));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    MyEffect& effect;
    mutable std::mutex lock;
    std::vector<float> values;
    std::vector<int> reports;
    std::vector<std::string> events;
    std::atomic<int> awayReports { 0 }, blockReports { 0 };
};

// Once a change has settled and a tick has run, every value of the host's copy
// is the value a fresh instance loaded from the processor's own state holds,
// within 1e-6; skip(i) leaves out what moves under agitation.
template <typename Make>
void ExpectHostCopyIsTheSavedState (MyEffect& fx, const HostCopy& host, Make make,
                                    const std::function<bool (int)>& skip = {})
{
    juce::MemoryBlock state;
    fx.getStateInformation (state);
    auto fresh = make();
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    // A VST 2 host keeps the program itself and sets it after the state.
    if (fresh->getCurrentProgram() != fx.getCurrentProgram())
        fresh->setCurrentProgram (fx.getCurrentProgram());
    for (int i = 0; i < fx.getMyNumParameters(); ++i)
    {
        if (skip && skip (i))
            continue;
        EXPECT_NEAR (host.value (i), fresh->getIndexedParameter (i), 1.0e-6f)
            << i << " " << fx.getIndexedParameterName (i).toStdString();
    }
}

// One kind of change the effect makes itself (an editor gesture, MIDI, OSC, a
// recall and its glide, the super slider, a program change, a state load).
// change runs it, calling tick as the message thread's tick would come between
// its steps, and returns how many ticks it let pass.
template <typename Effect>
struct ChangeKind
{
    const char* name;
    std::function<int (Effect&, const std::function<void()>& tick)> change;
};

// Each kind on a fresh instance: once it has settled and a tick has run, the
// host's copy is the state's, every report came from the message thread and
// none from a block, and no value was reported more than once a tick.
template <typename Effect, typename Make>
void ExpectEveryChangeReachesTheHost (Make make, const std::vector<ChangeKind<Effect>>& kinds)
{
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        auto fx = make();
        HostCopy host (*fx);
        const auto tick = [&fx] { fx->hostValues.tellHost(); };
        const int ticks = kind.change (*fx, tick) + 1;
        tick();
        ExpectHostCopyIsTheSavedState (*fx, host, make);
        EXPECT_EQ (host.offMessageThread(), 0);
        EXPECT_EQ (host.fromTheBlock(), 0);
        for (int i = 0; i < fx->getMyNumParameters(); ++i)
            EXPECT_LE (host.reportsOf (i), ticks) << i;
    }
}

// A state the host loads, as a reopened project does: nothing of it is
// reported (the host would count the project as changed), and every value the
// host then sets again as it stores it changes nothing. prepare makes the state
// on another instance; the full state and the current program's are loaded.
template <typename Make, typename Prepare>
void ExpectAHostsStateLoadIsNoChange (Make make, Prepare prepare)
{
    auto source = make();
    prepare (*source);
    juce::MemoryBlock full, current;
    source->getStateInformation (full);
    source->getCurrentProgramStateInformation (current);
    for (const bool whole : { true, false })
    {
        SCOPED_TRACE (whole ? "full state" : "current program's state");
        auto fx = make();
        HostCopy host (*fx);
        const auto& state = whole ? full : current;
        if (whole)
            fx->setStateInformation (state.getData(), (int) state.getSize());
        else
            fx->setCurrentProgramStateInformation (state.getData(), (int) state.getSize());
        const int n = fx->getMyNumParameters();
        std::vector<float> loaded;
        for (int i = 0; i < n; ++i)
            loaded.push_back (fx->getIndexedParameter (i));
        fx->hostValues.tellHost();
        EXPECT_EQ (host.totalReports(), 0);

        // The wrappers' way in: the parameter's setValue.
        for (int i = n; --i >= 0;)
            fx->getParameters()[i]->setValue (AsAHostStores (loaded[(size_t) i]));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (fx->getIndexedParameter (i), loaded[(size_t) i])
                << i << " " << fx->getIndexedParameterName (i).toStdString();
        fx->hostValues.tellHost();
        EXPECT_EQ (host.totalReports(), 0);
    }
}
} // namespace olv
