#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "widgets/AsyncDialogs.h"
#include "widgets/ControlHighlight.h"

namespace olv
{
class MyEffect;

// The sixteen presets of the current program: two columns of eight numbered
// cells, a text line saying what was done last, and between the columns a bar
// showing a running preset glide. A click on a cell asks the owner to recall,
// store or reset it (Command stores, Option resets, Shift recalls and marks);
// a click on the text line asks it to stop the glide. The owner hears of each
// by a change message and reads lastCell and lastAction. A right-click copies a
// preset to the clipboard as text, or pastes one: the only acts on the effect.
class MyJucePresets : public juce::Component, public juce::SettableTooltipClient, public juce::ChangeBroadcaster
{
public:
    enum Action
    {
        recall = 0,
        store = 1,
        reset = 2,
        recallAndMark = 3,
        stopGlide = 4
    };
    static constexpr int numCells = 16;

    explicit MyJucePresets (const juce::String& name);

    // The layout is made in resized(); this only moves the strip.
    void setBounds (int x, int y, int width, int height);

    void setColours (juce::Colour c0, juce::Colour c1, juce::Colour c2, juce::Colour c3);
    // 16 states as the effect's getPresetStates gives them.
    void setStates (const int* states);
    // Glide progress, 0 to 1; 1: no glide runs.
    void SetValue (float value);
    // With show and 0 <= value <= 1: "Load n" of the normalised preset selector.
    void setText (float value, bool show);

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    // What the layout and the paint use, for the owner's tests and the panel.
    juce::Rectangle<float> getCellBounds (int cell) const { return cells[(size_t) cell]; }
    juce::Rectangle<float> getTextLineBounds() const { return textLine; }
    juce::String getTextLine() const { return text; }
    int getState (int cell) const { return states[(size_t) cell]; }
    bool isLit (int cell) const { return lit[(size_t) cell]; }
    float getValue() const { return value; }
    bool isMenuShown() const { return menuShown; }
    // The cell containing the integer point, -1 in a gap or outside.
    int cellAt (juce::Point<int>) const;

    int lastCell = 0;
    int lastAction = 0;
    MyEffect* effect = nullptr; // its presets are copied and pasted; not owned

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

private:
    void showClipboardMenu (int cell);
    void lightCell (int cell); // unlights the tracked cell, lights and tracks cell (-1: none)

    std::array<juce::Rectangle<float>, numCells> cells;
    juce::Rectangle<float> textLine;
    std::array<int, numCells> states {};
    std::array<bool, numCells> lit {};
    float value = 0.0f;
    float barX = 0.0f, barLength = 0.0f, barBottom = 0.0f;
    juce::String text { "     " };
    int pressedCell = -1; // also the cell tracked by hover
    int pendingAction = 0;
    bool menuShown = false; // from the menu's opening to the next press
    bool textLinePressed = false; // the press stopped the glide: its drag and release do nothing
    float rowHeight = 0.0f, halfWidth = 0.0f;
    juce::Colour c0 { juce::Colours::grey }, c1 { juce::Colours::darkgrey }, c2 { juce::Colours::lightgrey },
        c3 { juce::Colours::black };
    ControlHighlight highlight;
    AsyncDialogs::Scope dialogs;
};
} // namespace olv
