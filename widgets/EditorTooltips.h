#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace olv
{
// An editor's tooltips, with their window only while the pointer is in use over
// the editor. JUCE's tooltip window asks where the pointer is about ten times a
// second for as long as it exists (a timer of its own and the desktop's, each a
// request to the X server); an editor left alone, a stopped player's, would pay
// that for good. The window (an EditorTooltipWindow) is made at the first
// pointer event over the editor and goes once the pointer has rested for the
// tip's delay and kKeptMs more: a tip that showed stays that long. The move
// JUCE makes up when the window goes, the pointer where it rested, is no use of
// the pointer; its leaving the control and coming back is. Message thread.
class EditorTooltips : private juce::MouseListener, private juce::Timer
{
public:
    EditorTooltips (juce::Component& editor, int delayMs);
    ~EditorTooltips() override;

    static constexpr int kKeptMs = 5000;

    // The window, while there is one.
    juce::TooltipWindow* getWindow() const { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent& e) override { moved (e); }
    void mouseMove (const juce::MouseEvent& e) override { moved (e); }
    void mouseExit (const juce::MouseEvent&) override { restedAt.reset(); }
    void mouseDown (const juce::MouseEvent& e) override { wake (e); }
    void mouseDrag (const juce::MouseEvent& e) override { wake (e); }
    void mouseUp (const juce::MouseEvent& e) override { wake (e); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override { wake (e); }
    void moved (const juce::MouseEvent&);
    void wake (const juce::MouseEvent&);
    void timerCallback() override;

    juce::Component& editor;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> window;
    // On the screen: at the last event, and where the pointer rested when the
    // window went.
    juce::Point<int> lastPosition;
    std::optional<juce::Point<int>> restedAt;
};
} // namespace olv
