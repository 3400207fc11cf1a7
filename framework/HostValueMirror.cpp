#include "framework/HostValueMirror.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyEffect.h"

#include <cmath>

namespace olv
{
HostValueMirror::HostValueMirror (MyEffect& owner)
    : effect (owner)
{
}

HostValueMirror::~HostValueMirror() = default;

void HostValueMirror::start()
{
    if (count.load() > 0)
        return;
    const int n = effect.getMyNumParameters();
    if (n <= 0)
        return;
    copies = std::make_unique<std::atomic<float>[]> ((size_t) n);
    for (int i = 0; i < n; ++i)
        copies[(size_t) i].store (effect.getIndexedParameter (i), relaxed);
    count.store (n); // publishes the copies
}

bool HostValueMirror::sameAtHostPrecision (float a, float b)
{
    return a == b || std::abs (a - b) <= kHostPrecision;
}

bool HostValueMirror::takeHostValue (int i, float v)
{
    if (i < 0 || i >= count.load())
        return false;
    auto& copy = copies[(size_t) i];
    const bool repeats =
        sameAtHostPrecision (v, copy.load (relaxed)) || sameAtHostPrecision (v, effect.getIndexedParameter (i));
    copy.store (v, relaxed);
    return repeats;
}

HostValueMirror::HostLoad::HostLoad (HostValueMirror& m)
    : mirror (m)
{
    ++mirror.hostLoads;
}

HostValueMirror::HostLoad::~HostLoad()
{
    if (loaded)
        mirror.takeSavedValues();
    --mirror.hostLoads;
}

void HostValueMirror::takeSavedValues()
{
    const int n = count.load();
    for (int i = 0; i < n; ++i)
    {
        const float v = effect.getSavedValue (i);
        if (std::isfinite (v))
            copies[(size_t) i].store (v, relaxed);
    }
}

float HostValueMirror::getHostCopy (int i) const
{
    return i >= 0 && i < count.load() ? copies[(size_t) i].load (relaxed) : 0.0f;
}

void HostValueMirror::report (int i)
{
    // The value a state saves: an agitated parameter's centre.
    const float v = effect.getSavedValue (i);
    auto& copy = copies[(size_t) i];
    if (! std::isfinite (v) || sameAtHostPrecision (v, copy.load (relaxed)))
        return;
    // First the copy: the wrappers may hand the value straight back (JUCE's VST3
    // controller sets it on the parameter), and that is then a repeat.
    copy.store (v, relaxed);
    effect.getParameters()[i]->sendValueChangedMessageToListeners (v);
}

// The message thread, and in a VST3 host only the host's own. JUCE takes the
// host's thread for its message thread once the host lends it its run loop
// (an editor opens); until then JUCE runs one of its own, and a VST3 host's
// component handler must not be called from there (the host calls the
// controller from its thread meanwhile, and may update its own display). The
// reports wait: the host's copy catches up at the first tick on its thread.
bool HostValueMirror::onTheHostsThread() const
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;
    return effect.wrapperType != juce::AudioProcessor::wrapperType_VST3 || juce::Thread::getCurrentThread() == nullptr;
}

void HostValueMirror::tellHost()
{
    if (hostLoads.load() > 0 || ! onTheHostsThread())
        return;
    const int n = count.load();
    for (int i = 0; i < n; ++i)
        report (i);
}

void HostValueMirror::tellHost (int i)
{
    if (i >= 0 && i < count.load() && hostLoads.load() == 0 && onTheHostsThread())
        report (i);
}
} // namespace olv
