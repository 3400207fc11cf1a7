#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace olv
{
namespace mouse = SyntheticMouse;

namespace
{
// Writes down what reaches it: "down 2 (5,6)" is a press of the second click of
// a double click at (5, 6).
struct Recorder : juce::Component
{
    explicit Recorder (const juce::String& name)
        : juce::Component (name)
    {
    }
    void note (const char* what, const juce::MouseEvent& e, int clicks)
    {
        events.push_back (std::string (what) + " " + std::to_string (clicks) + " (" +
                          std::to_string (e.getPosition().x) + "," + std::to_string (e.getPosition().y) + ")");
    }
    void mouseDown (const juce::MouseEvent& e) override { note ("down", e, e.getNumberOfClicks()); }
    void mouseDrag (const juce::MouseEvent& e) override { note ("drag", e, e.getNumberOfClicks()); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        note (e.mouseWasDraggedSinceMouseDown() ? "up-dragged" : "up", e, e.getNumberOfClicks());
    }
    void mouseDoubleClick (const juce::MouseEvent& e) override { note ("double", e, e.getNumberOfClicks()); }
    void mouseEnter (const juce::MouseEvent& e) override { note ("enter", e, 0); }
    void mouseExit (const juce::MouseEvent& e) override { note ("exit", e, 0); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override { note ("wheel", e, 0); }
    std::vector<std::string> events;
};

struct Window
{
    Window()
    {
        top.setSize (200, 100);
        top.addAndMakeVisible (left);
        top.addAndMakeVisible (right);
        left.setBounds (0, 0, 100, 100);
        right.setBounds (100, 0, 100, 100);
    }
    ~Window() { mouse::setLiveModifiers (mouse::none); }
    juce::Component top;
    Recorder left { "left" }, right { "right" };
};

using Events = std::vector<std::string>;
} // namespace

TEST (SyntheticMouse, EventsGoThroughTheWindowToWhatLiesAtThePoint)
{
    Window w;
    // Off the desktop at first: the first event puts the window there.
    mouse::click (w.left, 10, 20);
    EXPECT_TRUE (w.top.isOnDesktop());
    EXPECT_EQ (w.left.events, (Events { "enter 0 (10,20)", "down 1 (10,20)", "up 1 (10,20)" }));

    // A point of left that lies over right reaches right.
    w.left.events.clear();
    mouse::click (w.left, 150, 20);
    EXPECT_EQ (w.left.events, (Events { "exit 0 (150,20)" }));
    EXPECT_EQ (w.right.events, (Events { "enter 0 (50,20)", "down 1 (50,20)", "up 1 (50,20)" }));

    // A component that lets clicks through passes them to the one below.
    w.right.events.clear();
    juce::Component cover;
    w.top.addAndMakeVisible (cover);
    cover.setBounds (w.top.getLocalBounds());
    cover.setInterceptsMouseClicks (false, false);
    mouse::wheel (w.right, 0.125f, mouse::none, 30, 30);
    EXPECT_EQ (w.right.events, (Events { "wheel 0 (30,30)" }));
}

TEST (SyntheticMouse, ClicksInARowAreSingleUnlessADoubleClickAndTheDraggedComponentKeepsTheEvents)
{
    Window w;
    mouse::click (w.left, 10, 10);
    mouse::click (w.left, 10, 10);
    mouse::doubleClick (w.left, 10, 10);
    EXPECT_EQ (w.left.events,
               (Events { "enter 0 (10,10)", "down 1 (10,10)", "up 1 (10,10)", "down 1 (10,10)", "up 1 (10,10)",
                         "down 1 (10,10)", "up 1 (10,10)", "down 2 (10,10)", "up 2 (10,10)", "double 2 (10,10)" }));

    // Dragged onto right and released there: left has every event.
    w.left.events.clear();
    mouse::press (w.left, 10, 10);
    mouse::drag (w.left, 150, 10);
    mouse::release (w.left, 150, 10);
    EXPECT_EQ (w.left.events,
               (Events { "down 1 (10,10)", "drag 1 (150,10)", "up-dragged 1 (150,10)", "exit 0 (150,10)" }));
    EXPECT_EQ (w.right.events, (Events { "enter 0 (50,10)" }));

    // A press left without its release goes up before the next press.
    w.left.events.clear();
    mouse::press (w.left, 20, 20, mouse::shift);
    EXPECT_TRUE (juce::ModifierKeys::currentModifiers.isShiftDown());
    mouse::press (w.left, 20, 20);
    EXPECT_EQ (w.left.events, (Events { "enter 0 (20,20)", "down 1 (20,20)", "up 1 (20,20)", "down 1 (20,20)" }));
    mouse::release (w.left, 20, 20);
}
} // namespace olv
