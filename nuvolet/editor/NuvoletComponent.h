#pragma once

#include "nuvolet/engine/Nuvolet.h"
#include "widgets/AboutBoxOpener.h"
#include "widgets/AsyncDialogs.h"
#include "widgets/KitPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace olv
{
class MyEditor;
class MyJuceSlider;
class MyJuceLabel;
class MyJucePopup;
class MyJucePresets;
class MyJuceSuperPreset;
class MyJuceSimpleTextButton;
class MySelectAgitButton;
class NuvoletSpaceControl;
class MidiBindComponent;
class OSCConfigComponent;
class SpeakersManager;
class GrainManager;
class IOConfigComponent;
class EditLayoutComponent;

// The one panel of the Nuvolet editor: the space view, one row of caption,
// slider, value label and agitation button per sound parameter (made from the
// list in NuvoletPanelRows.h), presets, super slider, agitation, layouts and the
// buttons. Children are numbered (Child, then the rows without numbers of their
// own) in creation and stacking order; the panel listens to all of them and is
// refreshed by its editor. It is made in NuvoletComponent.cpp, acts on its
// children's events in NuvoletComponentEvents.cpp and follows the effect in
// NuvoletComponentRefresh.cpp.
class NuvoletComponent : public KitPanel
{
public:
    // The children, by number: the creation and stacking order. Tests and
    // stored layouts know them by these numbers: never renumber.
    enum Child : int
    {
        kDisplayFrame = 0,
        kLowerBandFrame = 1,
        kLowerLeftFrame = 2,
        kUpperRightFrame = 3,
        kUpperBandFrame = 4,
        kUpperLeftFrame = 5,
        kSpaceView = 6,
        kPresetStrip = 7,
        kInterSpeedSlider = 8,
        kInterSpeedLabel = 9,
        kLoadSpeedButton = 10,
        kSuperPreset = 11,
        kSaveButton = 12,
        kLoadButton = 13,
        kAmplitudeKnob = 14,
        kAgitationButton = 15,
        kAmplitudeLabel = 16,
        kSpeedKnob = 17,
        kSpeedLabel = 18,
        kSuperSlider = 19,
        kAboutButton = 20,
        kLowerRightFrame = 21,
        kNumberOfGrainsCaption = 22,
        kGrainEnvelopeCaption = 23,
        kGrainEnvelopeAgit = 24,
        kLeftRightCaption = 25,
        kNumberOfGrainsLabel = 26,
        kLeftRightAgit = 27,
        kGrainEnvelopeLabel = 28,
        kNumberOfGrainsAgit = 29,
        kLeftRightLabel = 30,
        kIOButton = 31,
        kSpeakersLayoutPopup = 32,
        kEditLayoutButton = 33,
        kRandomPositionCaption = 34,
        kRandomPositionAgit = 35,
        kRandomPositionLabel = 36,
        kDurationCaption = 37,
        kRandomDurationCaption = 38,
        kRandomDurationAgit = 39,
        kDelayCaption = 40,
        kDurationLabel = 41,
        kDelayAgit = 42,
        kRandomDurationLabel = 43,
        kDurationAgit = 44,
        kDelayLabel = 45,
        kRandomDelayCaption = 46,
        kRandomDelayAgit = 47,
        kRandomDelayLabel = 48,
        kMixCaption = 49,
        kMixSlider = 50,
        kGainSlider = 51,
        kGainCaption = 52,
        kGainAgit = 53,
        kSpreadSlider = 54,
        kSpreadCaption = 55,
        kMixLabel = 56,
        kSpreadAgit = 57,
        kGainLabel = 58,
        kMixAgit = 59,
        kSpreadLabel = 60,
        kHoldButton = 61,
        kPitchAgit = 62,
        kPitchLabel = 63,
        kBackFrontCaption = 64,
        kBackFrontAgit = 65,
        kBackFrontLabel = 66,
        kNumberOfGrainsSlider = 67,
        kGrainEnvelopeSlider = 68,
        kRandomPositionSlider = 69,
        kDurationSlider = 70,
        kRandomDurationSlider = 71,
        kDelaySlider = 72,
        kBackFrontSlider = 73,
        kRandomGainSlider = 74,
        kRandomGainCaption = 75,
        kRandomGainAgit = 76,
        kRandomGainLabel = 77,
        kSourcesLayoutPopup = 78,
        kInputCaption = 79,
        kOutputCaption = 80,
        kNewVersionLink = 81,
        kMidiPanel = 82,
        kAgitationPopup = 83,
        kDensityCaption = 84,
        kDensityAgit = 85,
        kDensityLabel = 86,
        kDensitySlider = 87,
        kRandomPitchAgit = 88,
        kRandomPitchLabel = 89,
        kRandomPitchSlider = 90,
        kLeftRightSlider = 91,
        kPitchModePopup = 92,
        kPitchSlider = 93,
        kRandomDelaySlider = 94,
        kRandomPitchModePopup = 95,
        kMotionCaption = 96,
        kMotionAgit = 97,
        kMotionLabel = 98,
        kMotionSlider = 99,
        kForwardAgit = 100,
        kForwardLabel = 101,
        kForwardSlider = 102,
        kForwardCaption = 103,
        kBackwardCaption = 104,
        kMidiButton = 105,
        kOSCButton = 106,
        kOSCPanel = 107,
        kUndoButton = 108,
        kRedoButton = 109,
        kDocumentationButton = 110,
        kNumChildren
    };
    static constexpr int kNumParameters = Nuvolet::kNumParameters;

    // The panel's pictures.
    static const char* const olvtoolsNew_png;
    static const int olvtoolsNew_pngSize;
    static const char* const grain_png;
    static const int grain_pngSize;
    static const char* const logoPemraOlv_jpg;
    static const int logoPemraOlv_jpgSize;

    explicit NuvoletComponent (MyEditor* editor);
    ~NuvoletComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    void initDefaultValues();
    void updateParametersFromFilter();
    void initPopup();
    void updateNuvoletView();
    void setSpeakersManager (SpeakersManager*);
    void setGrainManager (GrainManager*);
    int SetControlHighliteInfo (long p, short on, short colour);

    // Child number n, for the editor and tests; null past the last.
    juce::Component* getChild (int n) const;
    NuvoletSpaceControl& getSpaceView() const;
    // The controls of parameter p; null where it has none of that kind.
    MyJuceSlider* getSlider (int p) const;
    MyJuceLabel* getValueLabel (int p) const;
    MySelectAgitButton* getAgitationButton (int p) const;
    juce::Button& getEditLayoutButton() const;
    AsyncDialogs::Scope& getDialogScope() { return dialogs; }
    // The random-variation range last drawn on parameter p's slider (low, high).
    std::pair<float, float> getSecondaryRange (int p) const { return secondaryRanges[(size_t) p]; }
    juce::Slider& getAmplitudeKnob() const { return *amplKnob; }
    juce::Slider& getSpeedKnob() const { return *speedKnob; }
    MyJuceLabel& getAmplitudeLabel() const { return *amplLabel; }
    MyJuceLabel& getSpeedLabel() const { return *speedLabel; }
    MyJuceSimpleTextButton& getOSCButton() const { return *oscButton; }
    MidiBindComponent& getMidiPanel() const { return *midiPanel; }
    OSCConfigComponent& getOSCPanel() const { return *oscPanel; }
    AboutComponent* getAboutBox() const { return aboutBox.getBox(); }
    // The routing dialog while it is open, else null.
    IOConfigComponent* getRoutingDialog() const { return routingDialog.get(); }
    // The open layout editor; null when none is open.
    EditLayoutComponent* getLayoutEditor() const { return layoutEditor.get(); }

private:
    Nuvolet& nuvolet() const;
    // Each control to its parameter, once the children are made.
    void bindControls();
    bool panelButtonClicked (juce::Button*) override; // About, documentation, the two dialogs
    bool panelAction (const juce::String&) override; // the space view's position and gestures
    void refreshSliderAndLabel (int p);
    void refreshSync (int p);
    void setSecondary (int p, float low, float high);
    void buildChildren();
    void openManual();
    void identifyOSC();
    void openRoutingDialog();
    void openLayoutEditorDialog();

    // The named children, then those of the value rows without numbers of their own.
    std::vector<std::unique_ptr<juce::Component>> children;
    // Typed views of children, by parameter index.
    std::array<MyJuceSlider*, kNumParameters> sliders {};
    std::array<MyJuceLabel*, kNumParameters> labels {};
    std::array<MySelectAgitButton*, kNumParameters> agitButtons {};
    std::array<MyJucePopup*, kNumParameters> popups {};
    std::array<std::pair<float, float>, kNumParameters> secondaryRanges {};

    NuvoletSpaceControl* spaceView = nullptr;
    MyJucePresets* presetStrip = nullptr;
    MyJuceSuperPreset* superPreset = nullptr;
    MyJucePopup* agitationPopup = nullptr;
    juce::Slider* amplKnob = nullptr;
    juce::Slider* speedKnob = nullptr;
    MyJuceLabel* amplLabel = nullptr;
    MyJuceLabel* speedLabel = nullptr;
    MyJuceSimpleTextButton *loadSpeedButton = nullptr, *agitationButton = nullptr, *holdButton = nullptr;
    MyJuceSimpleTextButton *saveButton = nullptr, *loadButton = nullptr, *editLayoutButton = nullptr;
    MyJuceSimpleTextButton *ioButton = nullptr, *midiButton = nullptr, *oscButton = nullptr;
    MyJuceSimpleTextButton *undoButton = nullptr, *redoButton = nullptr;
    juce::ImageButton *aboutButton = nullptr, *documentationButton = nullptr;
    MidiBindComponent* midiPanel = nullptr;
    OSCConfigComponent* oscPanel = nullptr;
    juce::HyperlinkButton* newVersionLink = nullptr;

    juce::Image familyLogo, titlePicture, makerLogo;
    int lastOutputCount = -1, lastInputCount = -1;
    AsyncDialogs::Scope dialogs;
    AboutBoxOpener aboutBox; // a box still showing goes with the panel
    // Open from "I/O Configuration" until its window is done with.
    std::unique_ptr<IOConfigComponent> routingDialog;
    // Deleted once it has answered, or with the panel without answering.
    std::unique_ptr<EditLayoutComponent> layoutEditor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NuvoletComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvoletComponent)
};
} // namespace olv
