#pragma once

#include "quillane/editor/MyJuceQuillaneDisplay.h"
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

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

namespace olv
{
class MyEditor;

// The spectral effect's main panel: the spectrum display with the four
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

    // The eight value sliders, in the order of their table.
    enum SliderRow
    {
        speedRow,
        purityRow,
        grainRow,
        mixRow,
        thresholdRow,
        superRow,
        interRow,
        gainRow,
        numSliders
    };
    // The value labels; the last two stand for the selected generator.
    enum LabelRow
    {
        speedLabel,
        purityLabel,
        grainLabel,
        mixLabel,
        gainLabel,
        thresholdLabel,
        scaleLabel,
        shiftLabel,
        interLabel,
        depthLabel,
        agitSpeedLabel,
        numLabels
    };
    static constexpr int numSelectors = kQuillaneNumAgitTargets; // one per assignment row
    static constexpr int numCaptions = 9;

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

    // The parameter of each value slider and label; a label of the agitation
    // row gives -1 (its parameter follows the selected generator).
    static int sliderParameter (int row);
    static int labelParameter (int row);

    // The children, for the editor and for tests.
    MyJuceSlider& getSlider (int row) { return *sliders[(size_t) row]; }
    MyJuceLabel& getLabel (int row) { return *labels[(size_t) row]; }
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
    void showSliderAndLabel (int sliderRow, int labelRow);
    void showToggle (juce::Button& button, int index);
    void showMode();
    void timerCallback() override; // the end of the OSC identify highlight

    void makeLabel (int row, const char* tooltip, juce::Justification);
    std::unique_ptr<MyJucePopup> makeMenu (const char* tooltip);

    int skin = 0;

    // In the order of creation and of deletion.
    std::array<std::unique_ptr<MyJuceSlider>, numSliders> sliders;
    std::unique_ptr<juce::Slider> depthKnob, speedKnob;
    std::unique_ptr<MyJuceQuillaneDisplay> display;
    std::array<std::unique_ptr<MyJuceLabel>, numLabels> labels;
    std::unique_ptr<MyJuceSimpleTextButton> runButton, freezeButton, sampleButton, silenceButton, scaleLockButton,
        shiftLockButton, musicScaleButton, agitationButton, speedMemoryButton, saveButton, loadButton, midiButton,
        undoButton, redoButton;
    std::array<std::unique_ptr<MySelectAgitButton>, numSelectors> selectors;
    std::unique_ptr<MyJucePopup> bandsMenu, modeMenu, generatorMenu;
    std::unique_ptr<MyJucePresets> presets;
    std::unique_ptr<MyJuceSuperPreset> superPreset;
    std::unique_ptr<MyJuceVuMeter> levelMeter, loadMeter;
    std::array<std::unique_ptr<juce::Label>, numCaptions> captions;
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
