#pragma once

#include "framework/AudioThreadScheduling.h"
#include "framework/WakeupSemaphore.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace olv
{
class QuillaneStereo;

// The spectral worker: woken by every audio block, and at least every 100 ms,
// it processes what the input ring holds. Idle while the host renders offline
// (the audio thread does the work then). The audio thread wakes it through
// `wake`, which never blocks; asking the thread to exit wakes it too. It runs
// one step below the thread that calls processBlock, which notes itself in
// `audioThread`: real time below a real-time one, so that it never preempts the
// thread it feeds.
class MyThreadTraitement : public juce::Thread, private juce::Thread::Listener
{
public:
    MyThreadTraitement()
        : juce::Thread ("Quillane")
    {
        addListener (this);
    }
    ~MyThreadTraitement() override { removeListener (this); }

    void run() override;

    std::atomic<QuillaneStereo*> owner { nullptr };
    WakeupSemaphore wake;
    // Signalled after every pass, for whoever waits for the worker to catch up
    // (never the audio thread).
    juce::WaitableEvent passDone;
    // Tests only: while set, the worker wakes but takes no hop, as a late one would.
    std::atomic<bool> heldForTesting { false };
    // Tests only: while set, a pass the worker has begun stops before its next hop,
    // as one the system stops scheduling would, and stays busy.
    std::atomic<bool> stalledInPassForTesting { false };

    AudioThreadScheduling audioThread;

    static constexpr int maxWaitMs = 100;
    // How far below the audio thread the worker runs.
    static constexpr int stepsBelowAudioThread = 1;

private:
    void exitSignalSent() override { wake.post(); }
};
} // namespace olv
