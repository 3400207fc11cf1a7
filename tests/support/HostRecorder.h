/*
 * Writes a processor's listener callbacks down as text events that a test can compare. The
 * callbacks append under a mutex, and take() or takeOf() moves the list out, leaving it empty, so
 * a call returns only what came since the previous one. The class does not register itself: its
 * owner adds it to the processor as a listener and removes it.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace olv
{
// What the host hears of the effect's parameters: gestures and value changes,
// in order, as "begin 7", "set 7", "end 7".
class HostRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        add ("set " + std::to_string (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ("end " + std::to_string (index));
    }

    std::vector<std::string> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (events, {});
    }
    // The events of one parameter only.
    std::vector<std::string> takeOf (int index)
    {
        std::vector<std::string> of;
        // Draining through take() discards the other parameters' events too. The whole text after
        // the space is compared, so 7 does not match "set 17".
        for (auto& e : take())
            if (e.substr (e.find (' ') + 1) == std::to_string (index))
                of.push_back (e);
        return of;
    }

private:
    void add (std::string e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (std::move (e));
    }
    std::mutex mutex;
    std::vector<std::string> events;
};
} // namespace olv
