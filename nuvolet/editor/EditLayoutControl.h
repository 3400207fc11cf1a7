#pragma once

#include "nuvolet/editor/GridChoice.h"
#include "nuvolet/engine/AlgoDBAP.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
struct SpeakerSets;

// The layout editor's canvas: the shown layout's speakers over a picture of one
// speaker's area of influence, computed with the engine's panner, with an
// optional rectangular or polar grid. Hovering picks a speaker; a press, drag and
// release move the picked one, snapping to the grid. It tells its owner
// "Selected <i>" when a speaker is picked or dragged and "Speakers update" when a
// drag ends. It edits the record it is given, which its owner keeps. Message
// thread only.
class EditLayoutControl : public juce::Component, public juce::ActionBroadcaster
{
public:
    EditLayoutControl();
    ~EditLayoutControl() override;

    // The record shown and moved; not owned; null: nothing is drawn.
    void setLayout (SpeakerSets* shown);
    // Recomputes the picture of the selected speaker and repaints.
    void update();
    void computeInfluenceImage (int speaker);
    // 1 toggles the rectangular grid, 2 the polar one; each switches the other off.
    void setGrid (int choice);
    // 1 rectangular, 2 polar, 0 none.
    int getCurrentGrid() const;
    // Snaps a point in the canvas' own unit square (v downwards) to the grid on;
    // Command held snaps nothing.
    void magneticGrid (float& u, float& v) const;

    // The speaker whose picture was computed last.
    int getShownSpeaker() const { return shownSpeaker; }

    int selectedSpeaker = -1; // -1: none; the owner writes it
    float spread = 0.1f; // the owner writes it from its spread slider

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    int readCount();
    bool hasSelection();
    // Puts the selected speaker at the pointer, clamped to the square and snapped.
    void placeSelected (const juce::MouseEvent&, bool snap);
    void refresh();
    void paintGrid (juce::Graphics&) const;
    void paintSpeakers (juce::Graphics&);

    SpeakerSets* layout = nullptr;
    int count = 2;
    int shownSpeaker = 0;
    GridChoice grid;
    juce::Image scaledImage, influenceImage;
    AlgoDBAP panner;
    juce::uint32 lastRefresh = 0; // KitClock ms

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditLayoutControl)
};
} // namespace olv
