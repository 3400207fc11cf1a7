/*
 * Builds, places and paints the control panel of Tambrel's editor. The constructor creates the
 * child controls, loads the pictures, sizes the panel and then connects the controls to the
 * effect's parameters. Sizing runs resized(), which places the children from the panel's right and
 * bottom edges, and paint() later draws the frames behind them, partly from the bounds set there.
 * DelayValueRows::kRows drives the value rows: row k has one title, one slider and one label, and
 * rowOf() and rowParameter() link it to its parameter. The children must therefore all exist
 * before the first layout.
 */
#include "tambrel/editor/DelayComponent.h"

#include "framework/MyArialFont.h"
#include "framework/MyEffect.h"
#include "tambrel/Tambrel.h"
#include "tambrel/editor/DelayRessources.h"
#include "widgets/AboutTexts.h"
#include "widgets/AgitationSwatch.h"
#include "widgets/KitPalette.h"
#include "widgets/MyEditor.h"

#include <OlvImages.h>

#include <cmath>

namespace olv
{
// These members repeat the addresses and sizes held by OlvImages, so no picture bytes are copied.
// A pointer and its size must stay a pair, since decode() reads that many bytes from that address.
const char* const DelayComponent::olvtoolsNew_png = OlvImages::olvtoolsNew_png;
const int DelayComponent::olvtoolsNew_pngSize = OlvImages::olvtoolsNew_pngSize;
const char* const DelayComponent::tambrel_png = OlvImages::tambrel_png;
const int DelayComponent::tambrel_pngSize = OlvImages::tambrel_pngSize;
const char* const DelayComponent::logoPemraOlv_jpg = OlvImages::logoPemraOlv_jpg;
const int DelayComponent::logoPemraOlv_jpgSize = OlvImages::logoPemraOlv_jpgSize;
const char* const DelayComponent::bypemra_png = OlvImages::bypemra_png;
const int DelayComponent::bypemra_pngSize = OlvImages::bypemra_pngSize;

namespace
{
using P = Tambrel::Param;

// Depths first, then speeds, both in the order 1 to 4, so that one position in the two lists
// belongs to one agitation. The base class receives this table in the constructor.
const AgitationParameters tambrelAgitation { { P::pAgitAmpl1, P::pAgitAmpl2, P::pAgitAmpl3, P::pAgitAmpl4 },
                                             { P::pAgitSpeed1, P::pAgitSpeed2, P::pAgitSpeed3, P::pAgitSpeed4 } };

// The alpha of all six colours is 0xFF, so a later fill in paint() fully replaces what lies under
// it; the layering there depends on this.
const juce::Colour panelColour (0xFF4E4E56);
const juce::Colour frameColour (0xFFBCBCC2);
const juce::Colour separatorColour (0xFF8996A0);
const juce::Colour valueFrameColour (0xFFEDEDED);
const juce::Colour editorBackground (0xFF5C5C5C);
const juce::Colour agitationColour (0xFFE2017B);

// JUCE's image cache keeps the decoded picture for a while, so another editor opened meanwhile
// shares it instead of decoding again. Data that can't be decoded gives a null image, not an
// exception.
juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

} // namespace

// Rows count from 1 and index kRows with row - 1, so 0 is out of range. The place is a fraction of
// the value frame's height, height - 96, and the final + 1 is the frame's own top. A product of
// 120.5 rounds to 120 and gives y = 121, while 121.5 rounds to 122 and gives 123.
int DelayComponent::rowY (int row, int height)
{
    // Halves go to even, as the default rounding mode does.
    return (int) std::nearbyint ((float) (height - 96) * DelayValueRows::kRows[row - 1].place) + 1;
}

// The unique_ptr owns the label; the panel only refers to it as a child. Editing opens on a double
// click, not on a single one, and losing the focus keeps the typed text, as the last false says.
// Font and change listener are added later in the constructor.
void DelayComponent::makeValueLabel (std::unique_ptr<MyJuceLabel>& label, const char* tooltip)
{
    label = std::make_unique<MyJuceLabel> ("new label", juce::translate ("123"));
    addAndMakeVisible (*label);
    label->setTooltip (juce::translate (tooltip));
    label->setJustificationType (juce::Justification::centredBottom);
    label->setEditable (false, true, false);
    label->addListener (this);
}

// Unlike a value label, a title can't be edited and has no listener, so nothing needs to handle it
// after this call.
void DelayComponent::makeTitle (std::unique_ptr<juce::Label>& title, const char* text)
{
    title = std::make_unique<juce::Label> ("new label", juce::translate (text));
    addAndMakeVisible (*title);
    title->setFont (MyArialFont::sShared.getArialFont (11.0f, false, false));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setEditable (false, false, false);
    title->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    title->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

// Works in stages whose order matters: children, pictures, setSize(), styles and listeners, then
// values. A child added later lies above the earlier ones, so the order of creation is also the
// stacking order, with the two frames at the bottom and oscPanel on top.
DelayComponent::DelayComponent (MyEditor* ownerEditor)
    : KitPanel (ownerEditor, tambrelAgitation)
{
    setName ("DelayComponent");
    setWantsKeyboardFocus (false);

    // The three frames are plain components that draw nothing themselves. They hold rectangles
    // that resized() sets and paint() fills, and being added first they stay beneath the controls.
    valueFrame = std::make_unique<juce::Component> ("cadreValeurs");
    addAndMakeVisible (*valueFrame);
    labelFrame = std::make_unique<juce::Component> ("cadreLabel");
    addAndMakeVisible (*labelFrame);
    displayFrame = std::make_unique<juce::Component> ("cadreDisplay");
    addAndMakeVisible (*displayFrame);

    presets = std::make_unique<MyJucePresets> ("preset");
    presets->setName ("new preset");
    addAndMakeVisible (*presets);

    interSlider = makeSlider ("interpolation time", juce::Slider::LinearVertical);
    makeValueLabel (interLabel, "interpolation time");
    loadSpeedButton = makeButton ("interpolation time memory recall");

    superPreset = std::make_unique<MyJuceSuperPreset> ("superpreset");
    superPreset->setName ("new superpreset");
    addAndMakeVisible (*superPreset);
    superSlider = makeSlider ("interpolation between presets", juce::Slider::LinearHorizontal);

    makeValueLabel (firstLabel, "value of first delay");
    makeValueLabel (rangeLabel, "delay range");
    for (int k = 0; k < numRows; ++k)
        makeValueLabel (rowLabels[(size_t) k], DelayValueRows::kRows[k].tooltip);
    rowLabels[(size_t) rowOf (P::pGain)]->setColour (juce::TextEditor::backgroundColourId, editorBackground);
    for (int k = 0; k < numRows; ++k)
    {
        const auto& row = DelayValueRows::kRows[k];
        // A row without a slider tooltip of its own uses the one its label has.
        rowSliders[(size_t) k] =
            makeSlider (row.sliderTooltip != nullptr ? row.sliderTooltip : row.tooltip, juce::Slider::LinearHorizontal);
    }

    pad = std::make_unique<MyJuceSlider2D> ("Slider2DLeft");
    pad->setName ("new component");
    addAndMakeVisible (*pad);
    delayView = std::make_unique<MyDelayView> ("vumeter");
    delayView->setName ("delayView");
    addAndMakeVisible (*delayView);

    saveButton = makeButton ("save configuration");
    loadButton = makeButton ("load configuration");

    makeTitle (titles[firstTitle], "first");
    makeTitle (titles[rangeTitle], "range");
    for (int k = 0; k < numRows; ++k)
        makeTitle (titles[(size_t) (firstRowTitle + k)], DelayValueRows::kRows[k].title);

    depthKnob = makeKnob ("agitation depth");
    agitationButton = makeButton ("agitation on/off");
    makeValueLabel (depthLabel, "agitation depth");
    speedKnob = makeKnob ("agitation speed");
    speedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFF2F2F2));
    makeValueLabel (speedLabel, "agitation speed");
    // Replaces the bottom justification that makeValueLabel() gave these two labels, so it has to
    // follow their creation.
    for (auto* label : { depthLabel.get(), speedLabel.get() })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::TextEditor::backgroundColourId, editorBackground);
    }

    for (int k = 0; k < numAgitationButtons; ++k)
    {
        // A reference to the array's slot, so the new button lands in agitButtons itself, where
        // assign() and resized() find it. The panel listens twice because clicks and action
        // messages reach it through separate JUCE listener lists.
        auto& button = agitButtons[(size_t) k];
        button = std::make_unique<MySelectAgitButton> ("new button");
        addAndMakeVisible (*button);
        button->addListener (this);
        button->addActionListener (this);
    }
    // Button k drives the k-th assignment row.
    AssignmentButtons::assign (agitButtons, Tambrel::parameterRows());

    logoButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*logoButton);
    logoButton->setWantsKeyboardFocus (false);
    logoButton->addListener (this);

    newVersionLink =
        std::make_unique<juce::HyperlinkButton> (juce::translate ("new version"), juce::URL (AboutTexts::shopURL));
    addAndMakeVisible (*newVersionLink);
    newVersionLink->setTooltip (AboutTexts::shopURL);
    newVersionLink->setWantsKeyboardFocus (false);

    midiPanel = std::make_unique<MidiBindComponent> (owner);
    midiPanel->setName ("new component");
    addAndMakeVisible (*midiPanel);

    generatorPopup = std::make_unique<MyJucePopup> ("new label", "123");
    addAndMakeVisible (*generatorPopup);
    generatorPopup->setJustificationType (juce::Justification::centredBottom);
    generatorPopup->setEditable (false, true, false);
    generatorPopup->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    generatorPopup->setColour (juce::Label::textColourId, KitPalette::normalColour);
    generatorPopup->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    generatorPopup->setColour (juce::TextEditor::backgroundColourId, editorBackground);
    generatorPopup->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFC8C8C8));
    generatorPopup->addListener (this);

    midiButton = makeButton ("midi configuration");
    oscButton = makeButton ("midi configuration");
    undoButton = makeButton (nullptr);
    undoButton->setButtonText (juce::translate ("undo"));
    redoButton = makeButton (nullptr);
    redoButton->setButtonText (juce::translate ("redo"));

    documentationButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*documentationButton);
    documentationButton->setTooltip (juce::translate ("open documentation"));
    documentationButton->setWantsKeyboardFocus (false);
    documentationButton->addListener (this);

    oscPanel = std::make_unique<OSCConfigComponent> (owner);
    oscPanel->setName ("new component");
    addAndMakeVisible (*oscPanel);

    familyLogo = decode (olvtoolsNew_png, olvtoolsNew_pngSize);
    titleImage = decode (tambrel_png, tambrel_pngSize);
    makerLogo = decode (logoPemraOlv_jpg, logoPemraOlv_jpgSize);
    instituteLogo = decode (bypemra_png, bypemra_pngSize);
    // The first true resizes the button to the picture at once, the second lets the picture follow
    // later size changes. Coming before setSize(), the call leaves the last word on the bounds to
    // resized().
    logoButton->setImages (true, true, true, makerLogo, 1.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});
    // Before the first layout, which scales the tap view's picture to the view.
    pad->setBackground (decode (DelayRessources::fond2d_jpg, DelayRessources::fond2d_jpgSize));
    delayView->setImage (decode (DelayRessources::fondtambrel_jpg, DelayRessources::fondtambrel_jpgSize));
    // The change of size calls resized() before this line returns. That function uses the children
    // without null checks and reads each agitation button's parameterIndex, so both the creation
    // and the assignment above must be finished.
    setSize (naturalWidth, naturalHeight);

    saveButton->setParams ("Save", "Save", false, true);
    loadButton->setParams ("Load", "Load", false, true);
    midiButton->setParams ("Midi", "Midi", false, true);
    oscButton->setParams ("OSC", "OSC", false, true);
    loadSpeedButton->setParams ("M", "M", true, true);
    agitationButton->setParams ("Off", "On", true, true);
    for (auto* b : { loadSpeedButton.get(), saveButton.get(), loadButton.get(), agitationButton.get(), midiButton.get(),
                     oscButton.get() })
    {
        b->textColourOn = juce::Colours::white;
        b->textColourOff = juce::Colours::black;
    }
    // The OSC button lies above the MIDI button and overlaps it by 30 pixels, from W - 86 to W -
    // 56. Hiding it leaves the whole MIDI button reachable.
    oscButton->setVisible (false);

    for (auto& b : agitButtons)
    {
        auto& button = *b;
        button.setParams ("", "", true, true);
        button.textColourOn = juce::Colours::white;
        button.textColourOff = juce::Colours::black;
        // The unlit colour is derived from the lit one: darker (1.5f) divides each channel by 2.5,
        // so red 226 becomes 90 and blue 123 becomes 49. Changing agitationColour changes both
        // states.
        button.backgroundColour = agitationColour.darker (1.5f);
        button.secondColour = juce::Colours::black;
        button.backgroundColourOn = agitationColour;
    }

    const auto valueFont = MyArialFont::sShared.getArialFont (11.0f, true, false);
    for (auto* label : { interLabel.get(), firstLabel.get(), rangeLabel.get(), depthLabel.get(), speedLabel.get() })
    {
        label->addChangeListener (this);
        label->setFont (valueFont);
    }
    for (auto& label : rowLabels)
    {
        label->addChangeListener (this);
        label->setFont (valueFont);
    }
    pad->addListener (this);
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    // A plain pointer without ownership. It stays valid because a JUCE processor outlives its
    // editor.
    presets->effect = &effect();
    generatorPopup->addChangeListener (this);
    generatorPopup->setFont (valueFont);

    // A synced label counts in note values; only those of parameters that follow the tempo may switch.
    interLabel->syncAble = effect().GetSyncAble (P::pInterSpeed);
    firstLabel->syncAble = effect().GetSyncAble (P::pFirst);
    rangeLabel->syncAble = effect().GetSyncAble (P::pRange);
    // One label serves four speed parameters, so the index comes from speedParameter() and not
    // from a fixed constant as for the three labels above.
    speedLabel->syncAble = effect().GetSyncAble (speedParameter());
    for (int k = 0; k < numRows; ++k)
        rowLabels[(size_t) k]->syncAble = effect().GetSyncAble (rowParameter (k));

    for (int g = 1; g <= 4; ++g)
    {
        // release() gives up ownership of the swatch, so this code no longer frees the image once
        // it is passed to addItem().
        auto swatch = std::make_unique<juce::Image> (AgitationSwatch::make (g));
        generatorPopup->addItem (("Agitation " + juce::String (g)).toRawUTF8(), swatch.release());
    }

    // addAndMakeVisible() had shown both panels. They share one rectangle over the bottom strip
    // and would cover the title and buttons there.
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    bindControls();
    initDefaultValues();
    updateParametersFromFilter();

    // The false keeps the text at 11 points high instead of fitting it to the component's height
    // of 17.
    newVersionLink->setFont (MyArialFont::sShared.getArialFont (11.0f, false, false), false,
                             juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    // Overrides the visibility set at creation: with an empty text the link stays hidden.
    newVersionLink->setVisible (effect().getNewVersionText().isNotEmpty());
}

// The timer stops and the about box closes first, so that neither can reach a child already freed.
// The explicit resets then fix the order of destruction, which would otherwise be the reverse of
// the members' declaration, and they run while the panel is still a complete parent.
DelayComponent::~DelayComponent()
{
    stopTimer();
    aboutBox.closeBox();
    // In the order of the table, from the value frame to the OSC settings panel.
    valueFrame.reset();
    labelFrame.reset();
    displayFrame.reset();
    presets.reset();
    interSlider.reset();
    interLabel.reset();
    loadSpeedButton.reset();
    superPreset.reset();
    superSlider.reset();
    firstLabel.reset();
    rangeLabel.reset();
    for (auto& label : rowLabels)
        label.reset();
    for (auto& slider : rowSliders)
        slider.reset();
    pad.reset();
    delayView.reset();
    saveButton.reset();
    loadButton.reset();
    for (auto& title : titles)
        title.reset();
    depthKnob.reset();
    agitationButton.reset();
    depthLabel.reset();
    speedKnob.reset();
    speedLabel.reset();
    for (auto& button : agitButtons)
        button.reset();
    logoButton.reset();
    newVersionLink.reset();
    midiPanel.reset();
    generatorPopup.reset();
    midiButton.reset();
    oscButton.reset();
    undoButton.reset();
    redoButton.reset();
    documentationButton.reset();
    oscPanel.reset();
}

// The cast is unchecked, so this panel may only be used in an editor whose processor is a
// MyEffect. The owner is held by the base class, which makes the call valid inside the constructor
// too.
MyEffect& DelayComponent::effect() const
{
    return *static_cast<MyEffect*> (owner->getAudioProcessor());
}

// Most positions count from the right or bottom edge, so extra room goes mainly to the pad. With W
// = 800 and H = 500 the display frame covers x 1 to 499 and the value frame 499 to 714, both 404
// high, so they meet without a gap.
void DelayComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    // Captures H so that all rows use the same height. The argument counts from 1, hence the k + 1
    // in the calls below.
    auto row = [H] (int k) { return rowY (k, H); };

    valueFrame->setBounds (W - 301, 1, 215, H - 96);
    labelFrame->setBounds (W - 146, 7, 53, H - 106);
    displayFrame->setBounds (1, 1, W - 302, H - 96);
    presets->setBounds (W - 81, 6, 50, 144);
    interSlider->setBounds (W - 23, 6, 16, 144);
    interLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superPreset->setBounds (7, H - 88, W - 15, 13);
    superSlider->setBounds (9, H - 73, W - 19, 16);
    firstLabel->setBounds (47, H - 113, 49, 14);
    rangeLabel->setBounds (W - 364, H - 113, 51, 14);
    for (int k = 0; k < numRows; ++k)
    {
        // The label ends at W - 101, exactly where the agitation button of its row begins, and
        // that button ends at W - 93 with the label frame. Moving one of them means moving all
        // three.
        rowLabels[(size_t) k]->setBounds (W - 144, row (k + 1), 43, 14);
        rowSliders[(size_t) k]->setBounds (W - 233, row (k + 1), 82, 14);
        titles[(size_t) (firstRowTitle + k)]->setBounds (W - 296, row (k + 1), DelayValueRows::kRows[k].titleWidth, 14);
    }
    pad->setBounds (5, 4, W - 310, H - 161);
    delayView->setBounds (5, H - 156, W - 310, 35);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    titles[firstTitle]->setBounds (16, H - 113, 32, 14);
    titles[rangeTitle]->setBounds (W - 399, H - 113, 32, 14);
    depthKnob->setBounds (W - 82, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    depthLabel->setBounds (W - 83, 230, 37, 14);
    speedKnob->setBounds (W - 38, 198, 32, 32);
    speedLabel->setBounds (W - 42, 230, 38, 14);

    // Each agitation button beside its parameter: First's and Range's by their
    // labels, the others by their value rows.
    const ParameterTable table = Tambrel::parameterRows();
    for (auto& button : agitButtons)
    {
        // The button's own parameter is an assignment; the table gives the sound value it moves,
        // and the button goes beside that value. First's label ends at 47 + 49 = 96 and Range's at
        // W - 364 + 51 = W - 313, which are the x positions used here. Another target needs a
        // value row, because its row number indexes kRows.
        const int target = table.agitationTarget (button->parameterIndex);
        if (target == P::pFirst)
            button->setBounds (96, H - 113, 8, 14);
        else if (target == P::pRange)
            button->setBounds (W - 313, H - 113, 8, 14);
        else
            button->setBounds (W - 101, row (rowOf (target) + 1), 8, 14);
    }

    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds ((int) std::nearbyint ((float) W * 0.5109f) - 100, H - 14, 200, 17);
    // Used for both settings panels, so if both were visible, oscPanel, added later, would cover
    // midiPanel.
    const juce::Rectangle<int> panelArea (W / 2 - 127, H - 52, 274, 52);
    midiPanel->setBounds (panelArea);
    generatorPopup->setBounds (W - 81, 181, 75, 14);
    midiButton->setBounds (W - 120, H - 16, 64, 14);
    oscButton->setBounds (W - 86, H - 16, 31, 14);
    undoButton->setBounds (W - 81, H - 113, 36, 14);
    redoButton->setBounds (W - 43, H - 113, 36, 14);
    documentationButton->setBounds (0, H - 46, 158, 46);
    oscPanel->setBounds (panelArea);
}

// Runs before the children paint, so everything here is background. Later fills cover earlier
// ones, which makes the order of the blocks part of the picture.
void DelayComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (panelColour);

    // JUCE draws images with the opacity of the current colour, so an opaque one is set first.
    g.setColour (juce::Colours::black);
    const auto centredDown = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    g.drawImageWithin (familyLogo, 13, H - 40, 128, 27, centredDown);
    g.drawImageWithin (titleImage, W / 2 - 54, H - 37, 108, 24, centredDown);
    // The same rectangle as logoButton's bounds in resized(); the two must change together.
    g.drawImageWithin (makerLogo, W - 49, H - 48, 47, 46, juce::RectanglePlacement::centred);

    g.setColour (frameColour);
    // The plates are 2 pixels apart: with H = 500 the right column spans y 2 to 175 and 177 to
    // 404, and the wide one starts at 406. The two small rectangles after them bridge these gaps,
    // covering 172 to 190 and 390 to 408.
    g.fillRoundedRectangle (juce::Rectangle<int> (W - 85, 2, 83, 173).toFloat(), 1.0f);
    g.fillRoundedRectangle (juce::Rectangle<int> (2, H - 94, W - 4, 40).toFloat(), 1.0f);
    g.fillRoundedRectangle (juce::Rectangle<int> (W - 85, 177, 83, H - 273).toFloat(), 1.0f);
    g.fillRect (W - 62, 172, 35, 18);
    g.fillRect (W - 62, H - 110, 35, 18);

    g.setColour (separatorColour);
    g.fillRect (0, H - 52, W, 2);
    // Must follow the separator: this patch, 35 pixels wide, paints the panel colour over the
    // line's middle and so interrupts it.
    g.setColour (panelColour);
    g.fillRect (W / 2 - 17, H - 54, 35, 9);

    g.setColour (juce::Colours::black);
    g.drawImageWithin (instituteLogo, 130, H - 18, 31, 14, juce::RectanglePlacement::stretchToFit);

    // The bounds come from the components, so the fills follow each layout. Shrinking them by 1
    // leaves a thin border of the colour beneath.
    g.setColour (valueFrameColour);
    g.fillRect (valueFrame->getBounds().reduced (1));
    g.fillRect (displayFrame->getBounds().reduced (1));

    // The label frame lies inside the value frame and the pad inside the display frame, so black
    // has to come after the light fills.
    g.setColour (juce::Colours::black);
    g.fillRect (labelFrame->getBounds());
    g.fillRect (pad->getBounds());
}

// JUCE calls this once the children are painted, so what DrawElas() draws lies over them and isn't
// cut off at a slider's own bounds. Mix and gain are drawn ahead of the loop, which skips them so
// that no row is drawn twice.
void DelayComponent::paintOverChildren (juce::Graphics& g)
{
    superSlider->DrawElas (g);
    interSlider->DrawElas (g);
    // Mix under gain, then the rows below.
    const int mix = rowOf (P::pMix), gain = rowOf (P::pGain);
    rowSliders[(size_t) mix]->DrawElas (g);
    rowSliders[(size_t) gain]->DrawElas (g);
    for (int k = 0; k < numRows; ++k)
        if (k != mix && k != gain)
            rowSliders[(size_t) k]->DrawElas (g);
    pad->DrawElas (g, 0, 0);
}

// Needs the controls built and the effect reachable. Sliders take one default each, but the pad
// takes two, the centre for its X axis and the width for its Y axis.
void DelayComponent::initDefaultValues()
{
    auto& e = effect();
    superSlider->defaultValue = e.getIndexedDefaultValue (P::pSuperSlider);
    interSlider->defaultValue = e.getIndexedDefaultValue (P::pInterSpeed);
    for (int k = 0; k < numRows; ++k)
        rowSliders[(size_t) k]->defaultValue = e.getIndexedDefaultValue (rowParameter (k));
    pad->defaultXValue = e.getIndexedDefaultValue (P::pCenter);
    pad->defaultYValue = e.getIndexedDefaultValue (P::pWidth);
}
} // namespace olv
