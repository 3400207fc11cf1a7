#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace olv
{
class MyEffect;
class MidiViewComponent;

// The "MIDI Binding" window around the binding table. It runs no loop: it
// enters the modal state with a callback and returns; its close button ends
// that state and the callback tells the opener, which owns and deletes it.
class MidiView : public juce::DocumentWindow
{
public:
    // onClosed runs once the modal state has ended, with this window, or with
    // null when the window was deleted first.
    using Closed = std::function<void (MidiView*)>;
    MidiView (MyEffect* effect, juce::Component* parent, Closed onClosed);
    ~MidiView() override;

    void closeButtonPressed() override;

    MidiViewComponent& getTableComponent();

    static constexpr int defaultWidth = 418;
    static constexpr int defaultHeight = 600;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiView)
};
} // namespace olv
