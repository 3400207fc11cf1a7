#pragma once

#include <atomic>

namespace olv
{
// Whether the processor is complete. A base built before the framework's, whose
// constructor starts the 50 ms timer: a host without a run loop of its own
// builds and destroys the processor on its thread while the plug-in's JUCE
// message thread already ticks, and a tick must only reach a whole processor.
class NuvoletCompletion
{
protected:
    bool isComplete() const { return complete.load (std::memory_order_acquire); }
    void setComplete (bool whole) { complete.store (whole, std::memory_order_release); }

private:
    std::atomic<bool> complete { false };
};
} // namespace olv
