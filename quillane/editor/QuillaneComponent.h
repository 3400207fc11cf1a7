#pragma once

#include "quillane/editor/MyJuceQuillaneDisplay.h"
#include "quillane/effect/QuillaneParameterTable.h"
#include "quillane/effect/QuillaneStereo.h"
#include "widgets/AboutBoxOpener.h"
#include "widgets/AssignmentButtons.h"
#include "widgets/AsyncDialogs.h"
#include "widgets/KitPanel.h"
#include "widgets/ManualOpener.h"
#include "widgets/MidiBindComponent.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MyJuceVuMeter.h"
#include "widgets/MySelectAgitButton.h"
#include "widgets/OSCConfigComponent.h"
#include "widgets/PanelPlace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace olv
{
class MyEditor;

// The spectral effect's main panel: the spectrum display with the
// processing rows under it, the threshold, gain and transposition column, the
// preset and agitation column on the right, the super slider and the bottom
// strip. Every child is placed from the panel's width and height. A user change
// goes to the effect through the control map; the refresh puts every child back
// in line with the effect without sending anything back, and the 50 ms tick
// pulls the spectrum, the meters and the glide.
class QuillaneComponent : public KitPanel, private juce::Timer
{
public:
    using P = QuillaneStereo::Param;

    static constexpr int naturalWidth = 560;
    static constexpr int naturalHeight = 420;
    static constexpr int oscHighlightMs = 2000;

    // One value of the panel: its parameter and the children that show it, each at
    // its place (none where the row has no such child). The children, the layout,
    // the bindings, the refresh and the host's highlight all follow the list.
    struct ValueRow
    {
        int parameter = -1;
        const char* caption = nullptr;
        PanelPlace captionAt {};
        const char* sliderTip = nullptr;
        juce::Slider::SliderStyle sliderStyle = juce::Slider::LinearHorizontal;
        PanelPlace sliderAt {};
        const char* labelTip = nullptr;
        int labelJustification = juce::Justification::centredRight;
        PanelPlace labelAt {};
        int labelBinding = plain; // a label hidden from the host is not lit by it either
        PanelPlace selectorAt {}; // the button of the assignment that agitates it

        ValueRow withCaption (const char* text, PanelPlace at) const;
        ValueRow withSlider (const char* tip, juce::Slider::SliderStyle style, PanelPlace at) const;
        ValueRow withLabel (const char* tip, int justification, PanelPlace at, int binding = plain) const;
        ValueRow withSelector (PanelPlace at) const;
    };
    static const std::vector<ValueRow>& valueRows();

    static constexpr int numSelectors = kQuillaneTable.countAssignments(); // one per assignment row

    explicit QuillaneComponent (MyEditor* owner);
    ~QuillaneComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    void updateParametersFromFilter();
    void setSkin (int skin);
    void updateQuillaneDisplay();
    void setFrozen (bool frozen);
    void incColorIndice();
    int SetControlHighliteInfo (long index, short on, short colour);

    // The slider and the value label of parameter i, null where its row has none.
    MyJuceSlider* sliderOf (int i) const;
    MyJuceLabel* labelOf (int i) const;

    // The children, for the editor and for tests.
    MyJuceSlider& getSlider (int i) { return *sliderOf (i); }
    MyJuceLabel& getLabel (int i) { return *labelOf (i); }
    // The labels of the selected generator's depth and speed.
    MyJuceLabel& getDepthLabel() { return *depthLabel; }
    MyJuceLabel& getAgitSpeedLabel() { return *agitSpeedLabel; }
    juce::Slider& getDepthKnob() { return *depthKnob; }
    juce::Slider& getSpeedKnob() { return *speedKnob; }
    MyJuceQuillaneDisplay& getDisplay() { return *display; }
    MyJuceSimpleTextButton& getRunButton() { return *runButton; }
    MyJuceSimpleTextButton& getFreezeButton() { return *freezeButton; }
    MyJuceSimpleTextButton& getSampleButton() { return *sampleButton; }
    MyJuceSimpleTextButton& getSilenceButton() { return *silenceButton; }
    MyJuceSimpleTextButton& getScaleLockButton() { return *scaleLockButton; }
    MyJuceSimpleTextButton& getShiftLockButton() { return *shiftLockButton; }
    MyJuceSimpleTextButton& getMusicScaleButton() { return *musicScaleButton; }
    MyJuceSimpleTextButton& getAgitationButton() { return *agitationButton; }
    MyJuceSimpleTextButton& getSpeedMemoryButton() { return *speedMemoryButton; }
    MyJuceSimpleTextButton& getSaveButton() { return *saveButton; }
    MyJuceSimpleTextButton& getLoadButton() { return *loadButton; }
    MyJuceSimpleTextButton& getMidiButton() { return *midiButton; }
    MyJuceSimpleTextButton& getUndoButton() { return *undoButton; }
    MyJuceSimpleTextButton& getRedoButton() { return *redoButton; }
    // The selector of the k-th assignment row, and the one of assignment parameter a
    // (null when none drives it).
    MySelectAgitButton& getSelector (int k) { return *selectors[(size_t) k]; }
    MySelectAgitButton* selectorOf (int a) const { return AssignmentButtons::of (selectors, a); }
    MyJucePopup& getBandsMenu() { return *bandsMenu; }
    MyJucePopup& getModeMenu() { return *modeMenu; }
    MyJucePopup& getGeneratorMenu() { return *generatorMenu; }
    MyJucePresets& getPresets() { return *presets; }
    MyJuceSuperPreset& getSuperPreset() { return *superPreset; }
    MyJuceVuMeter& getLevelMeter() { return *levelMeter; }
    MyJuceVuMeter& getLoadMeter() { return *loadMeter; }
    juce::Label& getCaption (int k) { return *captions[(size_t) k]; }
    juce::Component& getFrame (int k) { return *frames[(size_t) k]; }
    juce::ImageButton& getLogoButton() { return *logoButton; }
    juce::ImageButton& getDocumentationButton() { return *documentationButton; }
    MidiBindComponent& getMidiPanel() { return *midiPanel; }
    MyJuceSimpleTextButton& getOscButton() { return *oscButton; }
    OSCConfigComponent& getOscPanel() { return *oscPanel; }
    AboutBoxOpener& getAboutBox() { return aboutBox; }
    int getSkin() const { return skin; }

    // Where the documentation button looks; tests point it elsewhere.
    ManualOpener manual { "Quillane" };

    // The six pictures of the panel, embedded at build time.
    static const char* const vumetre_jpg;
    static const int vumetre_jpgSize;
    static const char* const olvtoolsNew_png;
    static const int olvtoolsNew_pngSize;
    static const char* const logoPemraOlv_jpg;
    static const int logoPemraOlv_jpgSize;
    static const char* const vumetreH_jpg;
    static const int vumetreH_jpgSize;
    static const char* const quillane_png;
    static const int quillane_pngSize;
    static const char* const bypemra_png;
    static const int bypemra_pngSize;

private:
    QuillaneStereo& effect() const;
    // Each control to its parameter, once the children are made.
    void bindControls();
    bool panelButtonClicked (juce::Button*) override; // the logo, the documentation, OSC
    bool panelChange (juce::ChangeBroadcaster*) override; // the interpolation label
    void showKnobAndLabel (juce::Slider& knob, MyJuceLabel& label, int index);
    void showValueRows();
    // The place of parameter i's row in the list, -1 for none.
    static int rowOf (int i);
    void showToggle (juce::Button& button, int index);
    void showMode();
    void timerCallback() override; // the end of the OSC identify highlight

    std::unique_ptr<MyJuceLabel> makeLabel (const char* tooltip, juce::Justification);
    std::unique_ptr<juce::Label> makeCaption (const char* text);
    std::unique_ptr<MyJucePopup> makeMenu (const char* tooltip);

    int skin = 0;

    // In the order of creation and of deletion. A row's slider and label are at
    // its place in valueRows(), null where it has none.
    std::vector<std::unique_ptr<MyJuceSlider>> sliders;
    std::unique_ptr<juce::Slider> depthKnob, speedKnob;
    std::unique_ptr<MyJuceQuillaneDisplay> display;
    std::vector<std::unique_ptr<MyJuceLabel>> labels;
    std::unique_ptr<MyJuceLabel> depthLabel, agitSpeedLabel;
    std::unique_ptr<MyJuceSimpleTextButton> runButton, freezeButton, sampleButton, silenceButton, scaleLockButton,
        shiftLockButton, musicScaleButton, agitationButton, speedMemoryButton, saveButton, loadButton, midiButton,
        undoButton, redoButton;
    std::array<std::unique_ptr<MySelectAgitButton>, numSelectors> selectors;
    std::unique_ptr<MyJucePopup> bandsMenu, modeMenu, generatorMenu;
    std::unique_ptr<MyJucePresets> presets;
    std::unique_ptr<MyJuceSuperPreset> superPreset;
    std::unique_ptr<MyJuceVuMeter> levelMeter, loadMeter;
    std::vector<std::unique_ptr<juce::Label>> captions; // the bands', the rows' in their order, the CPU's
    std::array<std::unique_ptr<juce::Component>, 4> frames; // cadre, cadreLabels, cadreLabels2, cadreLabelsAgit
    std::unique_ptr<juce::ImageButton> logoButton, documentationButton;
    std::unique_ptr<MidiBindComponent> midiPanel;
    std::unique_ptr<MyJuceSimpleTextButton> oscButton;
    std::unique_ptr<OSCConfigComponent> oscPanel;

    juce::Image meterFace, familyLogo, makerLogo, loadMeterFace, titleImage, instituteLogo;

    // The processor's snapshot count at the last tick: the display's colour
    // advances by the difference.
    uint32_t lastSnapshotCount = 0;
    bool focusTaken = false;

    AboutBoxOpener aboutBox;
    AsyncDialogs::Scope dialogs; // dismisses whatever the panel opened when it goes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillaneComponent)
};
} // namespace olv
