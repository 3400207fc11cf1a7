/*
 * Tracks the host input count, the chosen layout slot and the number of sources in use. A new
 * input count lets the bank pick a slot, and setSourcesSet then derives the active count as the
 * smaller of the layout's speakers and the inputs. Queries read the bank at call time, so its
 * edits show up in them, while the active count changes only when a slot is set.
 */
#include "nuvolet/engine/SourcesManager.h"

#include "framework/NumericHelpers.h"
#include "nuvolet/engine/SpeakersManager.h"

#include <algorithm>

namespace olv
{
namespace
{
int clampSources (int n)
{
    return std::clamp (n, 0, SourcesManager::kMaxSources);
}
} // namespace

// No bank is attached yet, so setSourcesSet only records slot 1 and the active count stays at the
// clamped n.
SourcesManager::SourcesManager (int n)
    : numSources (clampSources (n))
    , numActive (clampSources (n))
{
    setSourcesSet (1);
}

void SourcesManager::setSpeakersManager (SpeakersManager* bank)
{
    speakers.store (bank, std::memory_order_relaxed);
}

float SourcesManager::setNumSources (int n)
{
    numSources.store (clampSources (n), std::memory_order_relaxed);
    const SpeakersManager* bank = speakers.load (std::memory_order_relaxed);
    // Needs the new input count stored first: with 8 inputs, a 12-speaker layout gives 8 active
    // sources.
    setSourcesSet (bank != nullptr ? bank->getBestSetForChannels (getNumSources()) : 1);
    return IndexPopupToFloat (getCurrentSet(), kNumSlots);
}

bool SourcesManager::setSourcesSet (int slot)
{
    if (slot < 0 || slot >= kNumSlots)
        return false;
    // Stored before the bank test, so the choice is kept even when the call returns false for want
    // of a bank.
    currentSet.store (slot, std::memory_order_relaxed);
    const SpeakersManager* bank = speakers.load (std::memory_order_relaxed);
    if (bank == nullptr)
        return false;
    // A layout with more speakers than inputs is not refused: it uses them all.
    numActive.store (std::min (bank->getNumSpeakersInSet (slot), getNumSources()), std::memory_order_relaxed);
    return true;
}

std::array<bool, SourcesManager::kNumSlots> SourcesManager::getActiveList() const
{
    std::array<bool, kNumSlots> active {};
    const SpeakersManager* bank = speakers.load (std::memory_order_relaxed);
    if (bank == nullptr)
        return active;
    const int sources = getNumSources();
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const int count = bank->getNumSpeakersInSet (slot);
        active[size_t (slot)] = count >= 1 && count <= sources;
    }
    return active;
}

juce::String SourcesManager::getCurrentSourcesSetName() const
{
    const SpeakersManager* bank = speakers.load (std::memory_order_relaxed);
    return bank != nullptr ? bank->getSpeakersSetName (getCurrentSet()) : juce::String();
}

bool SourcesManager::sourceSetNotAllowed (int slot) const
{
    const SpeakersManager* bank = speakers.load (std::memory_order_relaxed);
    if (bank == nullptr || slot < 0 || slot >= kNumSlots)
        return false;
    return bank->getNumSpeakersInSet (slot) > getNumSources();
}
} // namespace olv
