#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/EditorLink.h"
#include "widgets/MyBoundsConstrainer.h"

#include <cstdint>
#include <memory>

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

protected:
    // For a product editor that resizes by its corner: the resizer acts under
    // constrainer. JUCE's VST3 wrapper reads the non-virtual isResizable() and
    // AudioProcessorEditor::getConstrainer(), not this class's getConstrainer(),
    // so this also calls setResizable (true, false) and
    // AudioProcessorEditor::setConstrainer (&constrainer).
    void createResizer (int size);

    // The construction steps every product editor shares, once its panel is a
    // child at its natural size: that size becomes the natural size and the
    // constrainer's minimum, and the editor opens at the stored size resolved
    // against it, which is written back.
    void openAtStoredSize (const juce::Component& panel);

    // The panel fills the editor, the resizer keeps its corner, and the size at
    // UI scale 1 is stored with the effect.
    void fitPanelAndStoreSize (juce::Component& panel);

    MyEffect* effect;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    MyBoundsConstrainer constrainer;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    float uiScale = 1.0f;
    std::unique_ptr<juce::LookAndFeel_V3> lookAndFeel;
    int64_t baseWidth = 0, baseHeight = 0; // the panel's natural size, set by the product

private:
    void applyScale();

    int cornerSize = 0;
};
