#pragma once

#include "tambrel/Tambrel.h"
#include "tambrel/TambrelRows.h"
#include "tambrel/editor/DelayValueRows.h"
#include "tambrel/editor/MyDelayView.h"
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
#include "widgets/MyJuceSlider2D.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MySelectAgitButton.h"
#include "widgets/OSCConfigComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace olv
{
class MyEditor;
class MyEffect;

// Tambrel's main panel: the pad and the tap view, the value rows
// (DelayValueRows), the preset and agitation column, the super slider and the bottom strip. Every
// child is placed from the panel's width and height, so the right-hand columns
// and the bottom strip follow the edges while the pad and the rows stretch.
// A user change goes to the effect through the control map; the refresh puts
// every child back in line with the effect without sending anything back.
class DelayComponent : public KitPanel, private juce::Timer
{
public:
    static constexpr int naturalWidth = 550;
    static constexpr int naturalHeight = 380;
    static constexpr int numRows = DelayValueRows::kCount;
    static constexpr int numAgitationButtons = TambrelRows::kTable.countAssignments(); // one per assignment row
    static constexpr int oscHighlightMs = 2000;
    // The parameter of value row k, top to bottom.
    static constexpr int rowParameter (int k) { return DelayValueRows::kRows[k].parameter; }
    // The value row of parameter i, -1 for one without.
    static constexpr int rowOf (int i) { return DelayValueRows::rowOf (i); }

    explicit DelayComponent (MyEditor* owner);
    ~DelayComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    void initDefaultValues();
    void updateParametersFromFilter();
    void updateDelayView();
    int SetControlHighliteInfo (long index, short on, short colour);

    // The y of value row k (1 to numRows) at panel height h.
    static int rowY (int row, int height);

    // The children, for the editor and for tests.
    MyJucePresets& getPresets() { return *presets; }
    MyJuceSlider& getInterSlider() { return *interSlider; }
    MyJuceLabel& getInterLabel() { return *interLabel; }
    MyJuceSimpleTextButton& getLoadSpeedButton() { return *loadSpeedButton; }
    MyJuceSuperPreset& getSuperPreset() { return *superPreset; }
    MyJuceSlider& getSuperSlider() { return *superSlider; }
    MyJuceLabel& getFirstLabel() { return *firstLabel; }
    MyJuceLabel& getRangeLabel() { return *rangeLabel; }
    // Value row k (DelayValueRows), from 0.
    MyJuceLabel& getRowLabel (int k) { return *rowLabels[(size_t) k]; }
    MyJuceSlider& getRowSlider (int k) { return *rowSliders[(size_t) k]; }
    MyJuceSlider2D& getPad() { return *pad; }
    MyDelayView& getDelayView() { return *delayView; }
    MyJuceSimpleTextButton& getSaveButton() { return *saveButton; }
    MyJuceSimpleTextButton& getLoadButton() { return *loadButton; }
    // 0 "first", 1 "range", then the value rows.
    static constexpr int firstTitle = 0, rangeTitle = 1, firstRowTitle = 2;
    juce::Label& getTitle (int k) { return *titles[(size_t) k]; }
    juce::Slider& getDepthKnob() { return *depthKnob; }
    MyJuceSimpleTextButton& getAgitationButton() { return *agitationButton; }
    MyJuceLabel& getDepthLabel() { return *depthLabel; }
    juce::Slider& getSpeedKnob() { return *speedKnob; }
    MyJuceLabel& getSpeedLabel() { return *speedLabel; }
    // Agitation button k, of the k-th assignment row.
    MySelectAgitButton& getAgitButton (int k) { return *agitButtons[(size_t) k]; }
    juce::ImageButton& getLogoButton() { return *logoButton; }
    juce::HyperlinkButton& getNewVersionLink() { return *newVersionLink; }
    MidiBindComponent& getMidiPanel() { return *midiPanel; }
    MyJucePopup& getGeneratorPopup() { return *generatorPopup; }
    MyJuceSimpleTextButton& getMidiButton() { return *midiButton; }
    MyJuceSimpleTextButton& getOscButton() { return *oscButton; }
    MyJuceSimpleTextButton& getUndoButton() { return *undoButton; }
    MyJuceSimpleTextButton& getRedoButton() { return *redoButton; }
    juce::ImageButton& getDocumentationButton() { return *documentationButton; }
    OSCConfigComponent& getOscPanel() { return *oscPanel; }
    AboutBoxOpener& getAboutBox() { return aboutBox; }

    // Where the documentation button looks; tests point it elsewhere.
    ManualOpener manual { "Tambrel" };

    // The four pictures of the panel, embedded at build time.
    static const char* const olvtoolsNew_png;
    static const int olvtoolsNew_pngSize;
    static const char* const tambrel_png;
    static const int tambrel_pngSize;
    static const char* const logoPemraOlv_jpg;
    static const int logoPemraOlv_jpgSize;
    static const char* const bypemra_png;
    static const int bypemra_pngSize;

private:
    MyEffect& effect() const;
    // Each control to its parameter, once the children are made.
    void bindControls();
    bool panelButtonClicked (juce::Button*) override; // the logo and the documentation
    void setKnobAndLabel (juce::Slider& knob, MyJuceLabel& label, int index);
    void timerCallback() override; // the end of the OSC identify highlight
    void makeValueLabel (std::unique_ptr<MyJuceLabel>& label, const char* tooltip);
    void makeTitle (std::unique_ptr<juce::Label>& title, const char* text);

    // In the order of creation and of deletion.
    std::unique_ptr<juce::Component> valueFrame, labelFrame, displayFrame;
    std::unique_ptr<MyJucePresets> presets;
    std::unique_ptr<MyJuceSlider> interSlider;
    std::unique_ptr<MyJuceLabel> interLabel;
    std::unique_ptr<MyJuceSimpleTextButton> loadSpeedButton;
    std::unique_ptr<MyJuceSuperPreset> superPreset;
    std::unique_ptr<MyJuceSlider> superSlider;
    std::unique_ptr<MyJuceLabel> firstLabel, rangeLabel;
    std::array<std::unique_ptr<MyJuceLabel>, numRows> rowLabels;
    std::array<std::unique_ptr<MyJuceSlider>, numRows> rowSliders;
    std::unique_ptr<MyJuceSlider2D> pad;
    std::unique_ptr<MyDelayView> delayView;
    std::unique_ptr<MyJuceSimpleTextButton> saveButton, loadButton;
    std::array<std::unique_ptr<juce::Label>, firstRowTitle + numRows> titles;
    std::unique_ptr<juce::Slider> depthKnob;
    std::unique_ptr<MyJuceSimpleTextButton> agitationButton;
    std::unique_ptr<MyJuceLabel> depthLabel;
    std::unique_ptr<juce::Slider> speedKnob;
    std::unique_ptr<MyJuceLabel> speedLabel;
    std::array<std::unique_ptr<MySelectAgitButton>, numAgitationButtons> agitButtons;
    std::unique_ptr<juce::ImageButton> logoButton;
    std::unique_ptr<juce::HyperlinkButton> newVersionLink;
    std::unique_ptr<MidiBindComponent> midiPanel;
    std::unique_ptr<MyJucePopup> generatorPopup;
    std::unique_ptr<MyJuceSimpleTextButton> midiButton, oscButton, undoButton, redoButton;
    std::unique_ptr<juce::ImageButton> documentationButton;
    std::unique_ptr<OSCConfigComponent> oscPanel;

    juce::Image familyLogo, titleImage, makerLogo, instituteLogo;
    AboutBoxOpener aboutBox;
    AsyncDialogs::Scope dialogs; // dismisses whatever the panel opened when it goes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayComponent)
};

static_assert (DelayValueRows::RowsFitTheColumn (DelayComponent::naturalHeight - 96),
               "the value rows overlap, leave the value column or repeat a parameter");
} // namespace olv
