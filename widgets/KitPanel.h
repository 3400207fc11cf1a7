#pragma once

#include "widgets/AgitationParameters.h"
#include "widgets/PanelFootButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace olv
{
class MyEditor;
class MyEffect;
class MyJuceLabel;
class MyJucePopup;
class MyJucePresets;
class MyJuceSimpleTextButton;
class MyJuceSlider;
class MyJuceSlider2D;
class MyJuceSuperPreset;

// What every product's main panel does with its controls, on the message
// thread: the panel binds each control to the parameter it stands for, and a
// drag, a typed text, a click, a label step or a menu choice reaches that
// parameter through the effect, bracketed by the host's gestures. The preset
// strip, the super slider's slots, the generator selector and the buttons at
// the foot act as the kit defines them. A panel handles what is its own alone
// (its logo, its documentation, its dialogs) in the three hooks below, which
// see each event first.
class KitPanel : public juce::Component,
                 public juce::ChangeListener,
                 public juce::ActionListener,
                 public juce::Slider::Listener,
                 public juce::Label::Listener,
                 public juce::Button::Listener
{
public:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String&) override;

    // The parameter a host may automate from c; -1 for a control that stands
    // for none of its own to the host.
    int getControlParameterIndex (juce::Component& c);

    const AgitationParameters& getAgitationParameters() const { return agitation; }

protected:
    // The depth and speed parameters of the product's four generators.
    KitPanel (MyEditor* owner, const AgitationParameters& agitation);

    // What a binding does beyond reaching its parameter.
    enum Binding
    {
        plain = 0,
        hiddenFromHost = 1, // stands for no control of its own to the host
        togglesSync = 2, // a value label whose Shift-click switches the tempo sync
        momentary = 4, // a button: 1 at the press, 0 at the release, one gesture
    };
    void bind (const juce::Component& c, int index, int binding = plain);
    // c stands for the depth (speed) parameter of the selected generator.
    void bindDepth (const juce::Component& c, int binding = plain);
    void bindSpeed (const juce::Component& c, int binding = plain);
    // A pad moves two parameters and stands for x; its gestures bracket both,
    // y first where yFirst.
    void bindPad (MyJuceSlider2D& pad, int x, int y, bool yFirst);
    // The strip is also bound to presetParameter, which its recall sets.
    void bindPresets (MyJucePresets& strip, int presetParameter);
    void bindSuperPreset (MyJuceSuperPreset& slots) { superPreset = &slots; }
    void bindGeneratorSelector (MyJucePopup& selector) { generatorSelector = &selector; }
    void bindFootButtons (const PanelFootButtons& buttons) { foot = buttons; }

    // The parameter a value, a drag, a text edit or a click of c reaches; -1: none.
    int parameterOf (const juce::Component* c) const;
    int depthParameter() const;
    int speedParameter() const;
    void applyGesture (int index, float value);

    // Children made as every panel makes them: shown, the tooltip translated (none
    // for null), listened to by the panel. A value slider runs 0 to 1 with no text
    // box, a knob turns with a vertical drag and takes no focus.
    std::unique_ptr<MyJuceSlider> makeSlider (const char* tooltip, juce::Slider::SliderStyle);
    std::unique_ptr<juce::Slider> makeKnob (const char* tooltip);
    std::unique_ptr<MyJuceSimpleTextButton> makeButton (const char* tooltip);

    // True where the panel took the event itself.
    virtual bool panelButtonClicked (juce::Button*) { return false; }
    virtual bool panelChange (juce::ChangeBroadcaster*) { return false; }
    virtual bool panelAction (const juce::String&) { return false; }

    MyEditor* owner;

private:
    enum class Target
    {
        fixed,
        depth,
        speed
    };
    struct Control
    {
        const juce::Component* component;
        Target target;
        int index;
        int binding;
    };
    struct Pad
    {
        const MyJuceSlider2D* pad = nullptr;
        int x = -1, y = -1;
        bool yFirst = false;
    };

    MyEffect& kitEffect() const;
    const Control* find (const juce::Component* c) const;
    int indexOf (const Control&) const;
    // Each pad event, its gesture brackets in the pad's order; false for another slider.
    bool padChanged (juce::Slider*);
    bool padGesture (juce::Slider*, bool begin);
    void stepLabel (MyJuceLabel& label, const Control& control);

    AgitationParameters agitation;
    std::vector<Control> controls;
    Pad pad;
    MyJucePresets* presets = nullptr;
    int presetParameter = -1;
    MyJuceSuperPreset* superPreset = nullptr;
    MyJucePopup* generatorSelector = nullptr;
    PanelFootButtons foot;
};
} // namespace olv
