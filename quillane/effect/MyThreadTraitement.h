#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace olv
{
class QuillaneStereo;

// The spectral worker: woken by every audio block, and at least every 100 ms,
// it processes what the input ring holds. Idle while the host renders offline
// (the audio thread does the work then).
class MyThreadTraitement : public juce::Thread
{
public:
    MyThreadTraitement()
        : juce::Thread ("Quillane")
    {
    }
    void run() override;

    std::atomic<QuillaneStereo*> owner { nullptr };
    // Signalled after every pass, for whoever waits for the worker to catch up.
    juce::WaitableEvent passDone;

    static constexpr int maxWaitMs = 100;
};
} // namespace olv
