#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace olv
{
class MyEffect;

// Runs the effect's interpolation-and-agitation step every 30 ms.
class MyThreadAgitator : public juce::Thread
{
public:
    MyThreadAgitator();
    void run() override;

    std::atomic<MyEffect*> owner { nullptr };

    static constexpr int periodMs = 30;
};

// The version check hook: built with every effect, never started.
class MyThreadCheckVersion : public juce::Thread
{
public:
    MyThreadCheckVersion();
    void run() override {}

    std::atomic<MyEffect*> owner { nullptr };
};
} // namespace olv
