#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/EditorLink.h"
#include "widgets/MyBoundsConstrainer.h"
#include "widgets/X11HostWindowHolder.h"
#include "widgets/X11InputDrain.h"

#include <cstdint>
#include <memory>

namespace olv
{
class EditorTooltips;
class MyEffect;

// The editor base of every product. The effect reaches its open editor only
// through a change message and its EditorLink: the 50 ms tick, the highlight
// and the size. It owns the tooltip window, the default look and the resize
// constrainer.
class MyEditor : public juce::AudioProcessorEditor, public juce::ChangeListener, public EditorLink
{
public:
    explicit MyEditor (MyEffect* effect);
    ~MyEditor() override;

    virtual void IncrParametre (long index);
    virtual void DecrParametre (long index);
    int SetControlHighliteInfo (long index, short on, short colour) override;
    void timerCallback() override;
    virtual void setParameter (long index, juce::String text);
    int getUIWidth() override;
    int getUIHeight() override;
    void setSize (int width, int height) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    virtual juce::ComponentBoundsConstrainer* getConstrainer();
    virtual void updateParametersFromFilter() = 0;

    // The stored size, at least baseWidth x baseHeight; none stored: no change.
    void applyStoredSize() override;

    // One step of 0.1 up (while below 4.0) or down (while above 1.0) of the UI
    // scale, then the stored size at that scale. A product's keys call them.
    void incrScale();
    void decrScale();

    void paint (juce::Graphics&) override {}

    // The kit's colour index of a host's highlight colour: exactly blue 1, green 2,
    // yellow 3; red and any other colour 0.
    static short highlightIndexOf (juce::Colour);

protected:
    // A product editor's shell around its main panel, in the constructor: the panel
    // shown, a corner resizer unless the effect IsAS, no size below the panel's
    // (ratioContent keeps its proportions while Shift is held), the panel's size as
    // the natural one, and the stored size resolved against it, written back and
    // applied.
    void embedPanel (juce::Component& panel, juce::Component& ratioContent, int resizerSize);
    // From resized(): the panel fills the editor, the resizer sits in the corner and
    // the size is stored divided by the UI scale.
    void layOutPanel (juce::Component& panel, int resizerSize);

    // For a product editor that resizes by its corner: the resizer acts under
    // constrainer. JUCE's VST3 wrapper reads the non-virtual isResizable() and
    // AudioProcessorEditor::getConstrainer(), not this class's getConstrainer(),
    // so this also calls setResizable (true, false) and
    // AudioProcessorEditor::setConstrainer (&constrainer).
    void createResizer (int size);

    MyEffect* effect;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    MyBoundsConstrainer constrainer;
    std::unique_ptr<EditorTooltips> tooltips;
    float uiScale = 1.0f;
    std::unique_ptr<juce::LookAndFeel_V3> lookAndFeel;
    int64_t baseWidth = 0, baseHeight = 0; // the panel's natural size, set by the product

private:
    void applyScale();

    // Inside a VST 2 host's window only: see X11HostWindowHolder.
    std::unique_ptr<X11HostWindowHolder> hostWindowHolder;
    // Input that a round trip left in Xlib's queue reaches JUCE at the next blank.
    X11InputDrain inputDrain { *this };
};
} // namespace olv
