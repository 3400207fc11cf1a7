// The panel's children, where they sit at any size, and how the panel paints
// around them.

#include "quillane/editor/QuillaneComponent.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/MyArialFont.h"
#include "framework/MyEffect.h"
#include "framework/MyPluginHostType.h"
#include "widgets/AgitationSwatch.h"
#include "widgets/KitPalette.h"
#include "widgets/MyEditor.h"

#include <OlvImages.h>

namespace olv
{
// Each pointer and its size name one embedded image. The constructor hands both to decode(), which
// reads that many bytes, so a pointer is changed only together with its size.
const char* const QuillaneComponent::vumetre_jpg = OlvImages::vumetre_jpg;
const int QuillaneComponent::vumetre_jpgSize = OlvImages::vumetre_jpgSize;
const char* const QuillaneComponent::olvtoolsNew_png = OlvImages::olvtoolsNew_png;
const int QuillaneComponent::olvtoolsNew_pngSize = OlvImages::olvtoolsNew_pngSize;
const char* const QuillaneComponent::logoPemraOlv_jpg = OlvImages::logoPemraOlv_jpg;
const int QuillaneComponent::logoPemraOlv_jpgSize = OlvImages::logoPemraOlv_jpgSize;
const char* const QuillaneComponent::vumetreH_jpg = OlvImages::vumetreH_jpg;
const int QuillaneComponent::vumetreH_jpgSize = OlvImages::vumetreH_jpgSize;
const char* const QuillaneComponent::quillane_png = OlvImages::quillane_png;
const int QuillaneComponent::quillane_pngSize = OlvImages::quillane_pngSize;
const char* const QuillaneComponent::bypemra_png = OlvImages::bypemra_png;
const int QuillaneComponent::bypemra_pngSize = OlvImages::bypemra_pngSize;

namespace
{
using P = QuillaneStereo::Param;

// Both lists run from 1 to 4 in the same order, which is also the order of the generator menu's
// items "Agitation 1" to "Agitation 4". Reordering one list alone would pair an amplitude with
// another generator's speed.
const AgitationParameters quillaneAgitation { { P::pAgitAmpl1, P::pAgitAmpl2, P::pAgitAmpl3, P::pAgitAmpl4 },
                                              { P::pAgitSpeed1, P::pAgitSpeed2, P::pAgitSpeed3, P::pAgitSpeed4 } };

const juce::Colour panelColour (0xFF564E47);
const juce::Colour frameColour (0xFFC0BCBA);
const juce::Colour separatorColour (0xFF9391A6);
const juce::Colour valueFrameColour (0xFFEDEDED);
const juce::Colour editorBackground (0xFF5C5C5C);
// Base of both selector states: a lit selector shows it as it is, an unlit one a darkened copy, so
// one edit changes both.
const juce::Colour agitationColour (226, 1, 123);
const juce::Colour glideOnColour (64, 132, 217);

using Row = QuillaneComponent::ValueRow;
// Short names that keep the row table readable. A coordinate counted from the right or bottom edge
// is written negative and carries R or B. A negative width or height carries WL or HL, for a
// control that grows with the panel.
constexpr uint8_t R = PanelPlace::fromRight, B = PanelPlace::fromBottom, WL = PanelPlace::widthLess,
                  HL = PanelPlace::heightLess;
constexpr auto horizontal = juce::Slider::LinearHorizontal, vertical = juce::Slider::LinearVertical;

// The processing band under the display: a slider, its caption, its value and
// its agitation button, one row every bandStep pixels.
constexpr int bandStep = 19;

// Builds one complete row of the band from its place, 0 for the top one. The four parts share the
// same shift, 0, 19, 38 or 57 pixels for places 0 to 3, so they stay level with each other. The
// slider is the only part whose width follows the panel; label and selector hang on the right
// edge.
Row processingRow (int parameter, const char* caption, const char* sliderTip, const char* labelTip, int place,
                   int labelBinding)
{
    const int dy = bandStep * place;
    return Row { parameter }
        .withCaption (caption, PanelPlace { 4, -173, 36, 14, B }.down (dy))
        .withSlider (sliderTip, horizontal, PanelPlace { 44, -172, -300, 12, B | WL }.down (dy))
        .withLabel (labelTip, juce::Justification::centredRight, PanelPlace { -229, -173, 38, 14, R | B }.down (dy),
                    labelBinding)
        .withSelector (PanelPlace { -191, -173, 8, 14, R | B }.down (dy));
}

const char* const thresholdTip = "maximum sample time in random mode amplitude threshold in automatic mode";
} // namespace

// The single description of the parameter rows, built on the first call and shared by every panel.
// The constructor, resized() and rowOf() all walk it, and sliders and labels hold one entry per
// row at the same index. A part that is not given here is not created: scale and shift have no
// slider because the display sets them, and the preset interpolation row has a slider only.
const std::vector<QuillaneComponent::ValueRow>& QuillaneComponent::valueRows()
{
    static const std::vector<Row> rows {
        processingRow (P::pSpeed, "speed", "quillane time in seconds", "interpolation speed", 0, togglesSync)
            .withCaption ("speed", { 5, -173, 36, 14, B }),
        processingRow (P::pPurity, "purity", "low amplitude partials filtering", "low amplitude partials filtering", 1,
                       plain),
        processingRow (P::pGrain, "grain", "spectral granularity", "spectral granularity", 2, plain),
        processingRow (P::pMix, "mix", "dry/wet", "dry/wet", 3, plain),
        Row { P::pGain }
            .withCaption ("gain", { -125, 13, 28, 14, R })
            .withSlider ("output gain", vertical, { -116, 30, 12, -228, R | HL })
            .withLabel ("output gain", juce::Justification::centredBottom, { -133, -191, 35, 14, R | B })
            .withSelector ({ -98, -191, 8, 14, R | B }),
        Row { P::pThreshold }
            .withSlider (thresholdTip, vertical, { -150, 30, 12, -228, R | HL })
            .withLabel (thresholdTip, juce::Justification::centredRight, { -172, -191, 31, 14, R | B })
            .withSelector ({ -141, -191, 8, 14, R | B }),
        Row { P::pFreqScale }
            .withCaption ("scale", { -179, -169, 36, 14, R | B })
            .withLabel ("transposition", juce::Justification::centred, { -171, -153, 73, 14, R | B })
            .withSelector ({ -98, -153, 8, 14, R | B }),
        Row { P::pFreqShift }
            .withCaption ("shift", { -174, -132, 30, 14, R | B })
            .withLabel ("amount of spectral shift", juce::Justification::centred, { -171, -116, 74, 14, R | B })
            .withSelector ({ -97, -116, 8, 14, R | B }),
        // Its label steps without gestures (panelChange).
        Row { P::pInterSpeed }
            .withSlider ("interpolation time", vertical, { -23, 6, 16, 144, R })
            .withLabel ("interpolation time", juce::Justification::centred, { -81, 157, 50, 14, R }, hiddenFromHost),
        Row { P::pSuperSlider }.withSlider ("interpolation between presets", horizontal, { 9, -73, -19, 16, B | WL }),
    };
    return rows;
}

// The with functions each return a changed copy and leave the original alone, so they can be
// chained on a temporary. A later call replaces an earlier one: the speed row calls this twice,
// and its caption ends at x 5 instead of the 4 that processingRow gave it.
QuillaneComponent::ValueRow QuillaneComponent::ValueRow::withCaption (const char* text, PanelPlace at) const
{
    ValueRow r = *this;
    r.caption = text;
    r.captionAt = at;
    return r;
}

// A non-null tip is what makes the constructor create a slider for the row, so a row that wants
// one must pass a text here.
QuillaneComponent::ValueRow QuillaneComponent::ValueRow::withSlider (const char* tip, juce::Slider::SliderStyle style,
                                                                     PanelPlace at) const
{
    ValueRow r = *this;
    r.sliderTip = tip;
    r.sliderStyle = style;
    r.sliderAt = at;
    return r;
}

// As with the slider, the tip doubles as the sign that the row has a label. The binding says how
// the label is tied to its parameter and is only stored here.
QuillaneComponent::ValueRow QuillaneComponent::ValueRow::withLabel (const char* tip, int justification, PanelPlace at,
                                                                    int binding) const
{
    ValueRow r = *this;
    r.labelTip = tip;
    r.labelJustification = justification;
    r.labelAt = at;
    r.labelBinding = binding;
    return r;
}

// Stores a position only. The button itself comes from the fixed set of selectors, and resized()
// looks up which of them belongs to the row's parameter.
QuillaneComponent::ValueRow QuillaneComponent::ValueRow::withSelector (PanelPlace at) const
{
    ValueRow r = *this;
    r.selectorAt = at;
    return r;
}

namespace
{
// One name per entry of frames, read by the same index, so the two must have equal length. The
// order matters too: paint() fills entry 0 as the large light area and the rest as black strips.
const char* const frameNames[] = { "cadre", "cadreLabels", "cadreLabels2", "cadreLabelsAgit" };
// Items enter the menu in this order, so item i reads 128 doubled i times: item 7 is 16384 and
// item 8 is 32768.
const char* const bandTexts[] = { "128", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536" };
const char* const modeTexts[] = { "periodic", "one shot", "random", "auto" };

// Adobe Audition offers no frame above 16384 samples.
constexpr int auditionHostType = MyPluginHostType::adobeAudition;
// An index into bandTexts, not a size: items 8 and 9, "32768" and "65536", are switched off in
// that host. A text inserted ahead of them means moving this number as well.
constexpr int firstBandOverAudition = 8;

// The image cache knows an embedded image by its address and size, so a second panel can share
// pixels that are already decoded. Data that cannot be decoded gives an invalid image.
juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

// Turns a parameter number into its place in valueRows(), the index that sliders and labels use.
// The two numberings are separate: pGain is row 4 whatever its parameter value. A parameter
// without a row gives -1.
int QuillaneComponent::rowOf (int i)
{
    const auto& rows = valueRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].parameter == i)
            return (int) r;
    return -1;
}

// Null has two causes: the parameter has no row, or its row has no slider, as for pFreqScale. The
// panel keeps ownership of what is returned.
MyJuceSlider* QuillaneComponent::sliderOf (int i) const
{
    const int r = rowOf (i);
    return r >= 0 ? sliders[(size_t) r].get() : nullptr;
}

// Null under the same two conditions, for instance for pSuperSlider, whose row has no label. The
// constructor uses the threshold label unchecked, which relies on that row keeping its label tip.
MyJuceLabel* QuillaneComponent::labelOf (int i) const
{
    const int r = rowOf (i);
    return r >= 0 ? labels[(size_t) r].get() : nullptr;
}

std::unique_ptr<MyJuceLabel> QuillaneComponent::makeLabel (const char* tooltip, juce::Justification justification)
{
    auto label = std::make_unique<MyJuceLabel> ("new label", juce::translate ("123"));
    addAndMakeVisible (*label);
    label->setTooltip (juce::translate (tooltip));
    label->setFont (MyArialFont::sShared.getArialFont (11.0f, true, false));
    label->setJustificationType (justification);
    // A double click opens the editor, a single click does not, and losing the focus keeps the
    // typed text. The call also sets the label's wish for keyboard focus, so the line that turns
    // that off has to come after it.
    label->setEditable (false, true, false);
    // JUCE's editable label asks for the focus; the panel keeps it for its keys.
    label->setWantsKeyboardFocus (false);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    label->setColour (juce::Label::textColourId, KitPalette::normalColour);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::backgroundColourId, editorBackground);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFC8C8C8));
    label->addListener (this);
    return label;
}

// Plain text with no listener and no editing. The caller must append the result to captions in the
// order in which resized() places them.
std::unique_ptr<juce::Label> QuillaneComponent::makeCaption (const char* text)
{
    auto caption = std::make_unique<juce::Label> ("new label", juce::translate (text));
    addAndMakeVisible (*caption);
    caption->setFont (MyArialFont::sShared.getArialFont (11.0f, false, false));
    caption->setJustificationType (juce::Justification::centredRight);
    caption->setEditable (false, false, false);
    return caption;
}

// A null tooltip means none, as for the generator menu. Font, colours and the change listener are
// added later by the constructor's loop over the three menus, so a new menu has to join that list
// too.
std::unique_ptr<MyJucePopup> QuillaneComponent::makeMenu (const char* tooltip)
{
    auto menu = std::make_unique<MyJucePopup> ("new label", "123");
    addAndMakeVisible (*menu);
    if (tooltip != nullptr)
        menu->setTooltip (juce::translate (tooltip));
    return menu;
}

// Works in a fixed order: create the children, decode the images, set the size, style the
// controls, connect listeners and defaults, then bind the controls and read the current values.
// The later stages use children without checking them, so a new child belongs in the first stage.
// Creation order is also stacking order, with later children lying above earlier ones.
QuillaneComponent::QuillaneComponent (MyEditor* ownerEditor)
    : KitPanel (ownerEditor, quillaneAgitation)
{
    setName ("QuillaneComponent");
    // Its keys reach it only while it, or a child, has the focus; no child asks for it.
    setWantsKeyboardFocus (true);

    // Rows without a slider still push a null entry. That keeps index r the same row in sliders,
    // labels and valueRows(), and it is why each loop over these lists tests for null.
    const auto& rows = valueRows();
    for (const auto& row : rows)
        sliders.push_back (row.sliderTip != nullptr ? makeSlider (row.sliderTip, row.sliderStyle) : nullptr);
    depthKnob = makeKnob ("agitation depth");
    speedKnob = makeKnob ("agitation speed");
    speedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFF2F2F2));

    display = std::make_unique<MyJuceQuillaneDisplay>();
    display->setName ("QuillaneDisplay");
    addAndMakeVisible (*display);

    for (const auto& row : rows)
        labels.push_back (row.labelTip != nullptr ? makeLabel (row.labelTip, row.labelJustification) : nullptr);
    // The two agitation labels, like the two knobs, stand outside the rows. The loops over labels
    // do not reach them, so their listeners and bounds are set by separate lines.
    depthLabel = makeLabel ("agitation depth", juce::Justification::centred);
    agitSpeedLabel = makeLabel ("agitation speed", juce::Justification::centred);
    // Edited, the threshold label shows the frame behind it.
    labelOf (P::pThreshold)->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x005C5C5C));

    runButton = makeButton ("start/stop quillane");
    freezeButton = makeButton ("freeze the quillane");
    sampleButton = makeButton ("sample a new input sound");
    silenceButton = makeButton ("sample a silence");
    scaleLockButton = makeButton ("transposition lock");
    shiftLockButton = makeButton ("shift lock");
    musicScaleButton = makeButton ("transposition continuous or discrete (semitone)");
    agitationButton = makeButton ("agitation on/off");
    speedMemoryButton = makeButton ("interpolation time memory recall");
    saveButton = makeButton ("save configuration");
    loadButton = makeButton ("load configuration");
    midiButton = makeButton ("midi configuration");
    // Undo and redo have one fixed text each, set here. They are missing from the setParams calls
    // further down but do take part in the loop for the text colours.
    undoButton = makeButton (nullptr);
    undoButton->setButtonText (juce::translate ("undo"));
    redoButton = makeButton (nullptr);
    redoButton->setButtonText (juce::translate ("redo"));

    for (auto& selector : selectors)
    {
        selector = std::make_unique<MySelectAgitButton> ("new button");
        addAndMakeVisible (*selector);
        selector->addListener (this);
    }
    // Selector k drives the k-th assignment row.
    AssignmentButtons::assign (selectors, kQuillaneTable);

    bandsMenu = makeMenu ("number of sinusoid for processing audio");
    modeMenu = makeMenu ("interpolation mode");
    generatorMenu = makeMenu (nullptr);
    presets = std::make_unique<MyJucePresets> ("preset");
    addAndMakeVisible (*presets);
    superPreset = std::make_unique<MyJuceSuperPreset> ("superpreset");
    addAndMakeVisible (*superPreset);

    levelMeter = std::make_unique<MyJuceVuMeter> ("vumeter");
    addAndMakeVisible (*levelMeter);
    loadMeter = std::make_unique<MyJuceVuMeter> ("vumeterCPU");
    addAndMakeVisible (*loadMeter);

    // The list is flat: "bands" first, then the captions of the rows that have one, in row order,
    // then "CPU". resized() counts through it in the same way, so a caption added here needs its
    // line there at the same place.
    captions.push_back (makeCaption ("bands"));
    for (const auto& row : rows)
        if (row.caption != nullptr)
            captions.push_back (makeCaption (row.caption));
    captions.push_back (makeCaption ("CPU"));
    for (size_t k = 0; k < frames.size(); ++k)
    {
        frames[k] = std::make_unique<juce::Component> (frameNames[k]);
        addAndMakeVisible (*frames[k]);
        // They only mark what paint() fills; the controls stacked below take the clicks.
        frames[k]->setInterceptsMouseClicks (false, false);
    }

    logoButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*logoButton);
    logoButton->setWantsKeyboardFocus (false);
    logoButton->addListener (this);
    documentationButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*documentationButton);
    documentationButton->setTooltip (juce::translate ("open documentation"));
    documentationButton->setWantsKeyboardFocus (false);
    documentationButton->addListener (this);

    midiPanel = std::make_unique<MidiBindComponent> (owner);
    addAndMakeVisible (*midiPanel);
    oscButton = makeButton ("midi configuration");
    oscPanel = std::make_unique<OSCConfigComponent> (owner);
    addAndMakeVisible (*oscPanel);

    meterFace = decode (vumetre_jpg, vumetre_jpgSize);
    familyLogo = decode (olvtoolsNew_png, olvtoolsNew_pngSize);
    makerLogo = decode (logoPemraOlv_jpg, logoPemraOlv_jpgSize);
    loadMeterFace = decode (vumetreH_jpg, vumetreH_jpgSize);
    titleImage = decode (quillane_png, quillane_pngSize);
    instituteLogo = decode (bypemra_png, bypemra_pngSize);
    // Needs makerLogo, so it follows the decoding. The hover and pressed states have opacity 0 and
    // draw nothing, yet the logo stays visible in them because paint() draws the same image
    // underneath.
    logoButton->setImages (false, true, true, makerLogo, 1.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});
    // A button without a picture: it only catches clicks over the logos that paint() draws in the
    // bottom left corner.
    documentationButton->setImages (false, true, true, {}, 0.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});

    // Calls resized() at once, and that function uses nearly every child without a null test. All
    // of them must therefore exist before this line.
    setSize (naturalWidth, naturalHeight);

    runButton->setParams ("Quillane", "Quillane", true, true);
    freezeButton->setParams ("Freeze", "Freeze", true, true);
    sampleButton->setParams ("Sample", "Sample", false, true);
    silenceButton->setParams ("Silence", "Silence", false, true);
    scaleLockButton->setParams ("U", "L", true, true);
    shiftLockButton->setParams ("U", "L", true, true);
    musicScaleButton->setParams ("C", "D", true, true);
    agitationButton->setParams ("Off", "On", true, true);
    speedMemoryButton->setParams ("M", "M", true, true);
    saveButton->setParams ("Save", "Save", false, true);
    loadButton->setParams ("Load", "Load", false, true);
    midiButton->setParams ("Midi", "Midi", false, true);
    oscButton->setParams ("OSC", "OSC", false, true);
    for (auto* b :
         { runButton.get(), freezeButton.get(), sampleButton.get(), silenceButton.get(), scaleLockButton.get(),
           shiftLockButton.get(), musicScaleButton.get(), agitationButton.get(), speedMemoryButton.get(),
           saveButton.get(), loadButton.get(), midiButton.get(), undoButton.get(), redoButton.get(), oscButton.get() })
    {
        b->textColourOn = juce::Colours::white;
        b->textColourOff = juce::Colours::black;
    }
    for (auto* b : { runButton.get(), freezeButton.get() })
    {
        b->backgroundColour = juce::Colours::grey;
        b->secondColour = juce::Colours::lightgrey;
        b->backgroundColourOn = glideOnColour;
    }

    for (auto& s : selectors)
    {
        auto& selector = *s;
        selector.setParams ("", "", true, true);
        selector.textColourOn = juce::Colours::white;
        selector.textColourOff = juce::Colours::black;
        // JUCE divides each channel by 1 + 0.9, so 226, 1, 123 becomes 118, 0, 64: the same hue at
        // about half the brightness.
        selector.backgroundColour = agitationColour.darker (0.9f);
        selector.secondColour = juce::Colours::black;
        selector.backgroundColourOn = agitationColour;
        selector.cornerSize = 0.0f;
        selector.addActionListener (this);
    }

    for (auto* text : bandTexts)
        bandsMenu->addItemText (text);
    for (auto* text : modeTexts)
        modeMenu->addItemText (text);
    for (int g = 1; g <= 4; ++g)
    {
        // release() gives up this function's hold on the swatch as it is passed to the menu. The
        // text pointer comes from a temporary string that lives only until the call returns.
        auto swatch = std::make_unique<juce::Image> (AgitationSwatch::make (g));
        generatorMenu->addItem (("Agitation " + juce::String (g)).toRawUTF8(), swatch.release());
    }
    for (auto* menu : { bandsMenu.get(), modeMenu.get(), generatorMenu.get() })
    {
        menu->setFont (MyArialFont::sShared.getArialFont (11.0f, true, false));
        menu->setJustificationType (juce::Justification::centredBottom);
        menu->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        menu->setColour (juce::Label::textColourId, KitPalette::normalColour);
        menu->addChangeListener (this);
    }
    // The framework detects the host once per process and keeps the answer.
    if (MyEffect::getHostType() == auditionHostType)
        for (int item = firstBandOverAudition; item < bandsMenu->size(); ++item)
            bandsMenu->setActive (item, false);

    // A synced label counts in note values; only those of synced texts may switch.
    for (size_t r = 0; r < rows.size(); ++r)
        if (labels[r] != nullptr)
            labels[r]->syncAble = kQuillaneTable.inList (rows[r].parameter, kSyncText);
    // Set by hand because this label has no row, so the table lookup above never meets it.
    agitSpeedLabel->syncAble = true;

    display->addListener (this);
    for (auto& label : labels)
        if (label != nullptr)
            label->addChangeListener (this);
    depthLabel->addChangeListener (this);
    agitSpeedLabel->addChangeListener (this);
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    presets->effect = &effect();

    // The two panels and the OSC button start hidden. They still get their bounds in every
    // resized(), so showing one later needs no layout.
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);
    oscButton->setVisible (false);

    auto& e = effect();
    for (size_t r = 0; r < rows.size(); ++r)
        if (sliders[r] != nullptr)
            sliders[r]->defaultValue = e.getIndexedDefaultValue (rows[r].parameter);
    // Shift and scale have rows but no slider, so the loop above passes them by. The display
    // carries their defaults instead, shift on X and scale on Y.
    display->defaultXValue = e.getIndexedDefaultValue (P::pFreqShift);
    display->defaultYValue = e.getIndexedDefaultValue (P::pFreqScale);

    // The first tick only counts snapshots taken after this.
    lastSnapshotCount = e.getSnapshotCount();

    bindControls();
    updateParametersFromFilter();
    setSkin (0);
}

// The timer stops first, so no tick can reach a child that is already gone. C++ would destroy the
// members in reverse order of declaration; the explicit resets give the forward order instead. The
// vectors keep their length and hold null pointers afterwards.
QuillaneComponent::~QuillaneComponent()
{
    stopTimer();
    aboutBox.closeBox();
    // In the order of the member list.
    for (auto& slider : sliders)
        slider.reset();
    depthKnob.reset();
    speedKnob.reset();
    display.reset();
    for (auto& label : labels)
        label.reset();
    depthLabel.reset();
    agitSpeedLabel.reset();
    for (auto* button : { &runButton, &freezeButton, &sampleButton, &silenceButton, &scaleLockButton, &shiftLockButton,
                          &musicScaleButton, &agitationButton, &speedMemoryButton, &saveButton, &loadButton,
                          &midiButton, &undoButton, &redoButton })
        button->reset();
    for (auto& selector : selectors)
        selector.reset();
    bandsMenu.reset();
    modeMenu.reset();
    generatorMenu.reset();
    presets.reset();
    superPreset.reset();
    levelMeter.reset();
    loadMeter.reset();
    for (auto& caption : captions)
        caption.reset();
    for (auto& frame : frames)
        frame.reset();
    logoButton.reset();
    documentationButton.reset();
    midiPanel.reset();
    // Not in the button list above because its turn comes between the two panels.
    oscButton.reset();
    oscPanel.reset();
}

// The cast is not checked at run time: this panel may only be opened by an editor whose processor
// is a QuillaneStereo. The processor is looked up on each call and is not owned here.
QuillaneStereo& QuillaneComponent::effect() const
{
    return *static_cast<QuillaneStereo*> (owner->getAudioProcessor());
}

// Skin 0 is the one with a look of its own: it sets the slider colours here and adds the light
// area and black strips in paint(). Another number is only stored, and the sliders keep the
// colours they had.
void QuillaneComponent::setSkin (int newSkin)
{
    skin = newSkin;
    if (skin != 0)
        return;
    for (auto& slider : sliders)
    {
        if (slider == nullptr)
            continue;
        auto& look = slider->getSliderLook();
        look.colourA = juce::Colour (0xFFC8C8C8); // beyond the thumb
        look.colourB = juce::Colours::darkgrey; // from the start to the thumb
        slider->repaint();
    }
}

// Being added to a window that is already open can make the panel show without a change of its own
// visible flag, so this route leads to the same check.
void QuillaneComponent::parentHierarchyChanged()
{
    visibilityChanged();
}

void QuillaneComponent::visibilityChanged()
{
    // The first time it shows in a window it takes the keys.
    if (! focusTaken && isShowing())
    {
        // Makes this a one-time act: hiding the panel and showing it again does not pull the focus
        // away from whatever has it by then.
        focusTaken = true;
        grabKeyboardFocus();
    }
}

// Everything is computed from the current width and height, with no memory of the previous size.
// The right column hangs on W, the lower part on H, and the start and freeze buttons on the
// middle. The display, the level meter and the sliders with a reduced width or height take up the
// extra room.
void QuillaneComponent::resized()
{
    const int W = getWidth(), H = getHeight();

    const auto& rows = valueRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (sliders[r] != nullptr)
            sliders[r]->setBounds (rows[r].sliderAt.at (W, H));
    depthKnob->setBounds (W - 82, 197, 34, 34);
    speedKnob->setBounds (W - 39, 197, 34, 34);

    // The right edge falls at W - 183 and the bottom at 28 + H - 205 = H - 177, four pixels above
    // the first caption of the processing band at H - 173.
    display->setBounds (6, 28, W - 189, H - 205);

    for (size_t r = 0; r < rows.size(); ++r)
        if (labels[r] != nullptr)
            labels[r]->setBounds (rows[r].labelAt.at (W, H));
    depthLabel->setBounds (W - 83, 235, 40, 14);
    agitSpeedLabel->setBounds (W - 42, 235, 38, 14);

    runButton->setBounds (W / 2 - 194, 11, 129, 14);
    freezeButton->setBounds (W / 2 - 63, 11, 50, 14);
    sampleButton->setBounds (W - 286, 11, 50, 14);
    silenceButton->setBounds (W - 234, 11, 50, 14);
    scaleLockButton->setBounds (W - 140, H - 170, 27, 14);
    shiftLockButton->setBounds (W - 140, H - 133, 50, 14);
    musicScaleButton->setBounds (W - 117, H - 170, 27, 14);
    agitationButton->setBounds (W - 81, 254, 75, 14);
    speedMemoryButton->setBounds (W - 26, 157, 20, 14);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    midiButton->setBounds (W - 120, H - 16, 64, 14);
    undoButton->setBounds (W - 80, H - 147, 36, 14);
    redoButton->setBounds (W - 42, H - 147, 36, 14);

    // The position comes from the row, the button from the parameter table: agitatedBy names the
    // selector that drives this parameter. A row with a selector position must have an entry in
    // that table, since the result of row() is used directly.
    for (const auto& row : rows)
        if (! row.selectorAt.isNone())
            if (auto* selector = selectorOf (kQuillaneTable.row (row.parameter)->agitatedBy))
                selector->setBounds (row.selectorAt.at (W, H));

    // The bands menu keeps the place it was given at construction.
    if (bandsMenu->getBounds().isEmpty())
        bandsMenu->setBounds (40, 12, 38, 14);
    modeMenu->setBounds (W - 176, 12, 43, 14);
    generatorMenu->setBounds (W - 81, 181, 75, 14);
    presets->setBounds (W - 81, 6, 50, 144);
    superPreset->setBounds (7, H - 88, W - 15, 13);

    levelMeter->setBounds (W - 172, 29, 13, H - 226);
    loadMeter->setBounds (W - 81, H - 115, 75, 11);

    // Counts through captions in the order of their creation. "bands" takes index 0 and the seven
    // rows with a caption take 1 to 7, which leaves index 8 for "CPU".
    size_t caption = 0;
    captions[caption++]->setBounds (4, 13, 36, 14); // bands
    for (const auto& row : rows)
        if (row.caption != nullptr)
            captions[caption++]->setBounds (row.captionAt.at (W, H));
    captions[caption]->setBounds (W - 58, H - 127, 30, 14); // CPU

    frames[0]->setBounds (1, 1, W - 87, H - 96);
    // Backs the four value labels of the processing band with their selectors. The height 73 is
    // three steps of 19 plus a label of 14 plus one pixel above and below, so it changes with
    // bandStep.
    frames[1]->setBounds (W - 230, H - 174, 47, 73);
    // Spans the threshold and gain values side by side: one pixel of margin, then 31 + 8 for the
    // threshold and 35 + 8 for the gain make 83.
    frames[2]->setBounds (W - 173, H - 191, 83, 14);
    frames[3]->setBounds (W - 81, 235, 76, 14);

    logoButton->setBounds (W - 49, H - 48, 47, 46);
    documentationButton->setBounds (0, H - 46, 158, 46);
    // Both configuration panels share this area in the middle of the bottom strip. It includes the
    // place of the title image, which an open panel covers because children are drawn after
    // paint().
    const juce::Rectangle<int> panelArea (W / 2 - 127, H - 52, 274, 52);
    midiPanel->setBounds (panelArea);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    oscPanel->setBounds (panelArea);
}

// Paints from back to front, so the order of the fills is part of the result: a later one covers
// an earlier one. The positions repeat numbers from resized(), and moving a control there usually
// means moving its background here.
void QuillaneComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto centredDown = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    const auto stretched = juce::RectanglePlacement::stretchToFit;
    const juce::Rectangle<int> meterArea (W - 173, 29, 13, H - 226);

    g.fillAll (panelColour);
    g.setColour (frameColour);
    g.fillRoundedRectangle (juce::Rectangle<int> (W - 85, 177, 83, H - 273).toFloat(), 1.0f);

    // JUCE draws an image with the opacity of the current colour, so an opaque one is set before
    // each group of images. Its hue does not tint them.
    g.setColour (juce::Colours::black);
    g.drawImageWithin (meterFace, meterArea.getX(), meterArea.getY(), meterArea.getWidth(), meterArea.getHeight(),
                       stretched);
    g.drawImageWithin (familyLogo, 13, H - 40, 128, 27, centredDown);

    g.setColour (frameColour);
    g.fillRoundedRectangle (juce::Rectangle<int> (W - 85, 2, 83, 173).toFloat(), 1.0f);
    g.fillRoundedRectangle (juce::Rectangle<int> (2, H - 94, W - 4, 40).toFloat(), 1.0f);
    // Two bridges in the frame colour join the three rounded boxes. The upper box ends at 175 and
    // the middle one starts at 177, a gap this strip closes from 172 to 190. The next one does the
    // same between H - 96 and H - 94.
    g.fillRect (W - 62, 172, 35, 18);
    g.fillRect (W - 62, H - 111, 35, 18);

    g.setColour (juce::Colours::black);
    g.drawImageWithin (makerLogo, W - 48, H - 48, 46, 46, juce::RectanglePlacement::centred);
    g.drawImageWithin (loadMeterFace, W - 81, H - 114, 75, 10, stretched);

    g.setColour (separatorColour);
    g.fillRect (0, H - 52, W, 2);
    // Cuts a gap of 35 pixels into the middle of the separator by painting the panel colour over
    // it, so it has to follow the line.
    g.setColour (panelColour);
    g.fillRect (W / 2 - 17, H - 52, 35, 9);

    g.setColour (juce::Colours::black);
    g.drawImageWithin (titleImage, W / 2 - 73, H - 37, 146, 24, centredDown);
    g.drawImageWithin (instituteLogo, 130, H - 18, 31, 14, stretched);

    if (skin == 0)
    {
        g.setColour (valueFrameColour);
        // Ends at W - 87 and H - 96, which leaves two pixels of panel colour before the boxes that
        // start at W - 85 and H - 94.
        g.fillRect (frames[0]->getBounds().reduced (1));
        g.setColour (juce::Colours::black);
        // Drawn a second time because the light fill has just covered the first one.
        g.drawImageWithin (meterFace, meterArea.getX(), meterArea.getY(), meterArea.getWidth(), meterArea.getHeight(),
                           stretched);
        // Starts at 1 since entry 0 is the light area itself. The labels are black too, so these
        // strips close the gaps between them, such as the 5 pixels between labels 14 high and 19
        // apart.
        for (size_t k = 1; k < frames.size(); ++k)
            g.fillRect (frames[k]->getBounds());
        g.fillRect (display->getBounds());
    }
}

// Runs after the children are painted, so these drawings lie on top of them. They use the panel's
// own graphics and can therefore reach beyond the bounds of the slider or display they belong to.
void QuillaneComponent::paintOverChildren (juce::Graphics& g)
{
    for (auto& slider : sliders)
        if (slider != nullptr)
            slider->DrawElas (g);
    display->DrawElas (g, 0, 0);
}
} // namespace olv
