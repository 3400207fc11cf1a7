#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace olv
{
class SpeakersManager;

// How many recorded inputs the grains draw from: the speaker count of the chosen
// sources layout (a slot of the speaker-layout bank), at most the host inputs.
//
// Threads: the layout is chosen on the thread that sets parameters, the counts
// change where the processor learns of new buses, the editor reads the list and
// name on the message thread: the fields are relaxed atomics.
class SourcesManager
{
public:
    static constexpr int kNumSlots = 32;
    static constexpr int kMaxSources = 64;

    explicit SourcesManager (int n);

    // The bank the sources layouts come from (not owned); the processor sets it
    // right after construction.
    void setSpeakersManager (SpeakersManager* bank);

    // Host inputs changed: picks the best layout for n and returns the normalised
    // value of the "Sources Layout" selector.
    float setNumSources (int n);
    // Chooses a sources layout; true when a bank is attached. A slot outside 0..31
    // is ignored (false).
    bool setSourcesSet (int slot);
    // Slot k is usable with 1 to numSources speakers; all false without a bank.
    std::array<bool, kNumSlots> getActiveList() const;
    juce::String getCurrentSourcesSetName() const;
    bool sourceSetNotAllowed (int slot) const;

    int getNumSources() const { return numSources.load (std::memory_order_relaxed); }
    // Sources in use: 0..numSources (0 only for a layout without speakers).
    int getNumActive() const { return numActive.load (std::memory_order_relaxed); }
    int getCurrentSet() const { return currentSet.load (std::memory_order_relaxed); }

private:
    std::atomic<int> numSources;
    std::atomic<int> currentSet { 1 };
    std::atomic<int> numActive;
    std::atomic<SpeakersManager*> speakers { nullptr };
};
} // namespace olv
