/*
 * Builds, places and paints the single panel of an effect editor. The constructor makes the
 * numbered child components, binds them to parameters and then sets the size, which runs the
 * layout at once; that order matters because the layout dereferences the children it places. One
 * vector owns the children, while arrays indexed by parameter and named pointers give typed access
 * to the same objects. A row table supplies the parts of the value rows, both when they are made
 * and when they are placed. Painting draws plates and pictures behind the children, then lets the
 * sliders draw again on top.
 */
#include "nuvolet/editor/NuvoletComponent.h"

#include "OlvImages.h"
#include "framework/MyArialFont.h"
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/IOConfigComponent.h"
#include "nuvolet/editor/NuvoletPanelRows.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletRows.h"
#include "widgets/MidiBindComponent.h"
#include "widgets/OSCConfigComponent.h"
#include "widgets/MyEditor.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MySelectAgitButton.h"

namespace olv
{
// Pointer and size go together: the constructor hands both to the image decoder, so a picture must
// be swapped in pairs.
const char* const NuvoletComponent::olvtoolsNew_png = OlvImages::olvtoolsNew_png;
const int NuvoletComponent::olvtoolsNew_pngSize = OlvImages::olvtoolsNew_pngSize;
const char* const NuvoletComponent::grain_png = OlvImages::grain_png;
const int NuvoletComponent::grain_pngSize = OlvImages::grain_pngSize;
// The panel's own maker logo, not the About box's.
const char* const NuvoletComponent::logoPemraOlv_jpg = OlvImages::nuvoletLogoPemraOlv_jpg;
const int NuvoletComponent::logoPemraOlv_jpgSize = OlvImages::nuvoletLogoPemraOlv_jpgSize;

// The typed arrays (sliders, labels, agitButtons, popups) have kNumParameters slots and are
// indexed by the parameter numbers of table rows, so the two counts must agree.
static_assert (NuvoletComponent::kNumParameters == NuvoletRows::kTable.size(), "one slot per parameter row");

namespace
{
using P = Nuvolet;
using C = NuvoletComponent;

// Amplitudes first, speeds second, and position i in both lists belongs to the same generator. The
// order is that of the items "Agitation 1" to "Agitation 4" in the agitation pop-up.
const AgitationParameters nuvoletAgitation {
    { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl },
    { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed }
};

const juce::String agitationTooltip ("agitation activation (left click)\nagitation selection (right click)");
const juce::Colour panelGrey (0xFFBCC0BC);

// A 20 by 20 single-colour picture, used as the icon of a pop-up item.
juce::Image swatch (juce::Colour c)
{
    // The last argument leaves the pixels uninitialised, which is fine because the fill on the
    // next line covers the whole image.
    juce::Image image (juce::Image::RGB, 20, 20, false);
    image.clear (image.getBounds(), c);
    return image;
}
} // namespace

// The steps depend on their order: bindControls needs the children, setSize needs them too, and
// the value refresh further down needs the finished controls.
NuvoletComponent::NuvoletComponent (MyEditor* e)
    : KitPanel (e, nuvoletAgitation)
{
    setName ("NuvoletComponent");
    setWantsKeyboardFocus (false);
    buildChildren();
    bindControls();
    // The change from the initial empty size calls resized() before this line returns, so the
    // children must exist by now.
    setSize (561, 600);

    familyLogo = juce::ImageCache::getFromMemory (olvtoolsNew_png, olvtoolsNew_pngSize);
    titlePicture = juce::ImageCache::getFromMemory (grain_png, grain_pngSize);
    makerLogo = juce::ImageCache::getFromMemory (logoPemraOlv_jpg, logoPemraOlv_jpgSize);
    // The leading false keeps the bounds that resized() gave the button instead of fitting it to
    // the picture. With no separate pictures for hover and press, the button falls back to the
    // normal one in those states.
    aboutButton->setImages (false, true, true, makerLogo, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
                            juce::Colours::transparentBlack, {}, 1.0f, juce::Colours::transparentBlack);

    initDefaultValues();
    // A new editor shows the generator the effect has selected, not the first.
    nuvolet().setAgitationControlsChanged (true);
    updateParametersFromFilter();
    // The next refresh rebuilds the layout pop-ups once more.
    lastOutputCount = -1;

    // Hidden explicitly because buildChildren makes the children visible. These two panels share
    // one rectangle over the bottom strip and would otherwise cover the title picture there.
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    newVersionLink->setFont (MyArialFont::sShared.getArialFont (11.0f, false, false), false,
                             juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setButtonText (nuvolet().newVersionText);
    newVersionLink->setVisible (false);
}

// Dialogs go first, then the children. The typed pointers and arrays are not cleared, so nothing
// may use them once the loop below has started.
NuvoletComponent::~NuvoletComponent()
{
    // An open dialog closes without applying anything, and its done never runs.
    routingDialog.reset();
    layoutEditor.reset();
    aboutBox.closeBox();
    dialogs.dismissAll();
    // The children are emptied here and not left to member destruction: dialogs is declared after
    // children, so it would be destroyed first, while the space view still held the address it was
    // given in buildChildren.
    for (auto& child : children)
    {
        // Drops a child's reference to a custom look before the child itself is deleted.
        if (child != nullptr)
            child->setLookAndFeel (nullptr);
        child.reset();
    }
}

// The cast is unchecked, so the panel may be made only for an editor whose processor is a Nuvolet.
Nuvolet& NuvoletComponent::nuvolet() const
{
    return *static_cast<Nuvolet*> (owner->getAudioProcessor());
}

// Negative numbers give null as well. The panel keeps ownership of what is returned.
juce::Component* NuvoletComponent::getChild (int n) const
{
    return n >= 0 && n < (int) children.size() ? children[(size_t) n].get() : nullptr;
}

// Needs no null check: buildChildren sets the pointer during construction and nothing here resets
// it before the destructor.
NuvoletSpaceControl& NuvoletComponent::getSpaceView() const
{
    return *spaceView;
}

// A parameter number outside the table gives null too, so callers may pass an unchecked index. The
// two rotary knobs are not in this array; they have getters of their own.
MyJuceSlider* NuvoletComponent::getSlider (int p) const
{
    return p >= 0 && p < kNumParameters ? sliders[(size_t) p] : nullptr;
}

MyJuceLabel* NuvoletComponent::getValueLabel (int p) const
{
    return p >= 0 && p < kNumParameters ? labels[(size_t) p] : nullptr;
}

// The index is the parameter that agitates a row (agitatedBy in the table), not the parameter the
// row's slider shows.
MySelectAgitButton* NuvoletComponent::getAgitationButton (int p) const
{
    return p >= 0 && p < kNumParameters ? agitButtons[(size_t) p] : nullptr;
}

juce::Button& NuvoletComponent::getEditLayoutButton() const
{
    return *editLayoutButton;
}

//==============================================================================
// Construction

void NuvoletComponent::buildChildren()
{
    // Sized once, with null slots, so that a child can be stored under its number whatever the
    // order it is made in. A slot that is still null means "not made yet" to the loop further
    // down.
    children.resize ((size_t) NuvoletPanelRows::CountChildren());
    // Stores a child under number n and returns a plain pointer of its concrete type, so the
    // caller can go on configuring it. The pointer is taken before the move, which empties the
    // unique_ptr. Using a number twice would delete the first child and leave its typed pointers
    // dangling.
    auto put = [this] (int n, auto child)
    {
        auto* raw = child.get();
        children[(size_t) n] = std::move (child);
        return raw;
    };
    const auto plain = MyArialFont::sShared.getArialFont (11.0f, false, false);
    const auto bold = MyArialFont::sShared.getArialFont (11.0f, true, false);

    auto frame = [&] (int n, const char* name) { put (n, std::make_unique<juce::Component> (name)); };
    // Makes a parameter slider and records it under p, which must be a valid parameter number. The
    // range is 0 to 1, and the interval of 0 means continuous, without steps.
    auto slider = [&] (int n, int p, const juce::String& tip, bool vertical, bool rotaryFill)
    {
        auto* s = put (n, std::make_unique<MyJuceSlider> ("new slider"));
        s->setRange (0.0, 1.0, 0.0);
        s->setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcfdfd));
        if (rotaryFill)
            s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
        s->setTooltip (tip);
        s->addListener (this);
        sliders[(size_t) p] = s;
    };
    // Makes a value label and registers the panel twice: as label listener for typed text and as
    // change listener for the label's own messages. A p of -1 leaves the label out of the labels
    // array; the agitation amplitude and speed labels use this, as they are reached through their
    // own pointers.
    auto valueLabel = [&] (int n, int p, const juce::String& tip, bool centred)
    {
        auto* l = put (n, std::make_unique<MyJuceLabel> ("new label", "123"));
        l->setFont (bold);
        l->setJustificationType (centred ? juce::Justification::centred : juce::Justification::centredBottom);
        // Editing starts on a double click and not on a single one; the last false keeps the typed
        // text when the focus is lost.
        l->setEditable (false, true, false);
        l->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        l->setColour (juce::Label::textColourId, juce::Colour (0xffffd79d));
        l->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff5c5c5c));
        l->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
        l->setTooltip (tip);
        l->addListener (this);
        l->addChangeListener (this);
        if (p >= 0)
            labels[(size_t) p] = l;
        return l;
    };
    auto caption = [&] (int n, const char* text, juce::Justification j)
    {
        auto* l = put (n, std::make_unique<juce::Label> ("new label", text));
        l->setFont (plain);
        l->setJustificationType (j);
        l->setEditable (false, false, false);
    };
    // Here p is the agitation parameter, which serves both as the button's own parameterIndex and
    // as its slot in agitButtons.
    auto agit = [&] (int n, int p)
    {
        auto* b = put (n, std::make_unique<MySelectAgitButton> ("new button"));
        b->setParams ("", "", true, true);
        b->textColourOn = juce::Colours::white;
        b->textColourOff = juce::Colours::black;
        b->cornerSize = 0.0f;
        b->parameterIndex = p;
        b->setTooltip (agitationTooltip);
        b->addListener (this);
        b->addActionListener (this);
        agitButtons[(size_t) p] = b;
    };
    // Makes a button with separate texts for its two states; toggle selects whether it latches. A
    // null tip leaves the tooltip unset.
    auto textButton = [&] (int n, const char* off, const char* on, bool toggle, const char* tip)
    {
        auto* b = put (n, std::make_unique<MyJuceSimpleTextButton> ("new button"));
        b->setParams (off, on, toggle, true);
        b->textColourOn = juce::Colours::white;
        b->textColourOff = juce::Colours::black;
        if (tip != nullptr)
            b->setTooltip (tip);
        b->addListener (this);
        return b;
    };
    auto plainButton = [&] (int n, const char* text)
    {
        // Kept at the kit's defaults: momentary, one click at the release.
        auto* b = put (n, std::make_unique<MyJuceSimpleTextButton> ("new button"));
        b->setButtonText (text);
        b->addListener (this);
        return b;
    };
    // The pop-up is not recorded by parameter here: the caller stores it in popups, or in a
    // pointer of its own as the agitation pop-up does.
    auto popup = [&] (int n, const char* tip, juce::Justification j)
    {
        auto* p = put (n, std::make_unique<MyJucePopup> ("new popup", "123"));
        p->setFont (bold);
        p->setJustificationType (j);
        p->setTooltip (tip);
        p->addChangeListener (this);
        return p;
    };
    // A plain rotary juce::Slider, unlike the parameter sliders. It has no entry in the sliders
    // array, so paintOverChildren and getSlider do not reach it.
    auto knob = [&] (int n, const char* tip)
    {
        auto* s = put (n, std::make_unique<juce::Slider> ("new slider"));
        s->setRange (0.0, 1.0, 0.0);
        s->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
        s->setTooltip (tip);
        s->setWantsKeyboardFocus (false);
        s->addListener (this);
        return s;
    };

    frame (kDisplayFrame, "cadreDisplay");
    // Number 21, kLowerRightFrame, is made here ahead of lower numbers such as 7. Stacking is not
    // affected, because the children are added to the panel later, in number order.
    for (int n :
         { kLowerBandFrame, kLowerLeftFrame, kUpperRightFrame, kUpperBandFrame, kUpperLeftFrame, kLowerRightFrame })
        frame (n, "new component");
    spaceView = put (kSpaceView, std::make_unique<NuvoletSpaceControl>());
    spaceView->setName ("nuvoletSpaceControl");
    // The space view keeps working with objects it does not own: the effect, and on the next line
    // the panel's dialog scope, which has to outlive it.
    spaceView->setEffect (&nuvolet());
    spaceView->setDialogScope (&dialogs);
    spaceView->addActionListener (this);

    presetStrip = put (kPresetStrip, std::make_unique<MyJucePresets> ("preset"));
    presetStrip->setName ("new preset");
    presetStrip->effect = &nuvolet();
    presetStrip->addChangeListener (this);
    slider (kInterSpeedSlider, P::pInterpolationSpeed, "interpolation time between presets", true, false);
    auto* speedText = valueLabel (kInterSpeedLabel, P::pInterpolationSpeed, {}, false);
    // Overrides the opaque editor background set by valueLabel: the alpha byte is 00, so this one
    // is fully transparent.
    speedText->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    speedText->syncAble = true;
    loadSpeedButton = textButton (kLoadSpeedButton, "M", "M", true, nullptr);
    superPreset = put (kSuperPreset, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");
    superPreset->addChangeListener (this);
    saveButton = textButton (kSaveButton, "Save", "Save", false, nullptr);
    loadButton = textButton (kLoadButton, "Load", "Load", false, nullptr);
    amplKnob = knob (kAmplitudeKnob, "agitation amplitude");
    agitationButton = textButton (kAgitationButton, "Off", "On", true, "agitation on/off");
    amplLabel = valueLabel (kAmplitudeLabel, -1, "agitation amplitude", true);
    speedKnob = knob (kSpeedKnob, "agitation speed");
    speedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));
    speedLabel = valueLabel (kSpeedLabel, -1, "agitation speed", true);
    speedLabel->syncAble = true;
    slider (kSuperSlider, P::pSuperSlider, {}, false, false);
    aboutButton = put (kAboutButton, std::make_unique<juce::ImageButton> ("new button"));
    aboutButton->setWantsKeyboardFocus (false);
    aboutButton->addListener (this);

    // The rows and the rest, creating every child not made yet in ascending order.
    for (int n = 0; n < (int) children.size(); ++n)
    {
        // Made by name above; making it again would delete a child that the typed pointers refer
        // to.
        if (children[(size_t) n] != nullptr)
            continue;
        bool made = false;
        // Looks for the row that owns number n. made is set to true before the comparisons and
        // cleared by the last else, so the search stops at the first row with a match. A row
        // without a caption has a negative caption number, which cannot equal n.
        for (int r = 0; r < (int) std::size (NuvoletPanelRows::kRows) && ! made; ++r)
        {
            const auto& row = NuvoletPanelRows::kRows[r];
            const auto numbers = NuvoletPanelRows::ChildrenOf (r);
            const auto sliderTip = juce::String::fromUTF8 (row.sliderTip != nullptr ? row.sliderTip : "");
            // Without a text of its own, the label shares the slider's tooltip, which is itself
            // empty when the row gives none.
            const auto labelTip = row.labelTip != nullptr ? juce::String::fromUTF8 (row.labelTip) : sliderTip;
            made = true;
            if (n == numbers.caption)
                caption (n, row.caption, juce::Justification::centredLeft);
            else if (n == numbers.slider)
                slider (n, row.parameter, sliderTip, false, true);
            else if (n == numbers.label)
            {
                auto* l = valueLabel (n, row.parameter, labelTip, false);
                // Limits the tempo-synced mode of the label to parameters on the kTempoSynced
                // list.
                l->syncAble = nuvolet().getParameterTable().inList (row.parameter, kTempoSynced);
            }
            else if (n == numbers.agit)
                agit (n, NuvoletRows::kTable.row (row.parameter)->agitatedBy);
            else
                made = false;
        }
        if (made)
            continue;
        // Numbers that no row claims. Most cases also set the typed pointer that the rest of the
        // panel uses, so a case must not be dropped without its users.
        switch (n)
        {
            case kIOButton:
                ioButton =
                    textButton (n, "I/O Configuration", "I/O Configuration", false, "I/O channels configuration");
                break;
            case kSpeakersLayoutPopup:
                popups[P::pSpeakersLayout] = popup (n, "output layout selection", juce::Justification::centredBottom);
                break;
            case kEditLayoutButton:
                editLayoutButton = textButton (n, "Edit Layout", "Edit Layout", false, "open layout editor");
                break;
            case kHoldButton:
                holdButton = textButton (n, "Hold off", "Hold on", true, "sample last 40 seconds");
                break;
            case kSourcesLayoutPopup:
                popups[P::pSourcesLayout] = popup (n, "input layout selection", juce::Justification::centredBottom);
                break;
            case kInputCaption:
                caption (n, "input", juce::Justification::centredLeft);
                break;
            case kOutputCaption:
                caption (n, "output", juce::Justification::centredLeft);
                break;
            case kNewVersionLink:
                // A placeholder address, kept with the About box's. Given at
                // construction: JUCE 7.0.5's URL assignment copies an empty
                // block from a null pointer.
                newVersionLink = put (n,
                                      std::make_unique<juce::HyperlinkButton> (
                                          "new version", juce::URL ("https://www.pemra-olv.example/download/")));
                break;
            case kMidiPanel:
                midiPanel = put (n, std::make_unique<MidiBindComponent> (owner));
                midiPanel->setName ("new component");
                break;
            // The colours and names are matched by index, item 0 being the red "Agitation 1". Keep
            // both lists in the order of nuvoletAgitation.
            case kAgitationPopup:
            {
                agitationPopup = popup (n, "agitation selection", juce::Justification::centredBottom);
                agitationPopup->setEditable (false, true, false);
                const juce::Colour colours[] = { juce::Colours::red, juce::Colours::yellow, juce::Colours::green,
                                                 juce::Colours::cornflowerblue };
                const char* names[] = { "Agitation 1", "Agitation 2", "Agitation 3", "Agitation 4" };
                for (int i = 0; i < 4; ++i)
                    agitationPopup->addItem (names[i], new juce::Image (swatch (colours[i])));
                break;
            }
            // The two pitch pop-ups differ in tooltip, item texts and parameter slot. Both list
            // continuous as item 0 and chromatic as item 1, so an index has the same meaning in
            // either.
            case kPitchModePopup:
            case kRandomPitchModePopup:
            {
                const bool pitch = n == kPitchModePopup;
                auto* p = popup (n, pitch ? "Continous or chromatic pitch" : "Continous or chromatic random pitch",
                                 juce::Justification::centredLeft);
                p->addItemText (pitch ? "continuous pitch" : "random continuous pitch");
                p->addItemText (pitch ? "chromatic pitch" : "random chromatic pitch");
                p->setBackgroundColor (juce::Colour (0xffededed));
                p->setTextColor (juce::Colours::black);
                popups[pitch ? P::pPitchMode : P::pRandomPitchMode] = p;
                break;
            }
            case kBackwardCaption:
                caption (n, "backward", juce::Justification::centredRight);
                break;
            case kMidiButton:
                midiButton = textButton (n, "Midi", "Midi", false, "midi configuration");
                break;
            case kOSCButton:
                oscButton = textButton (n, "OSC", "OSC", false, "midi configuration");
                break;
            case kOSCPanel:
                oscPanel = put (n, std::make_unique<OSCConfigComponent> (owner));
                oscPanel->setName ("new component");
                break;
            case kUndoButton:
                undoButton = plainButton (n, "undo");
                break;
            case kRedoButton:
                redoButton = plainButton (n, "redo");
                break;
            case kDocumentationButton:
                documentationButton = put (n, std::make_unique<juce::ImageButton> ("new button"));
                // Empty pictures at opacity 0 make this an invisible click area. It lies over the
                // family logo that paint() draws, so a click on the logo reaches this button.
                documentationButton->setImages (false, true, true, {}, 0.0f, juce::Colours::transparentBlack, {}, 0.0f,
                                                juce::Colours::transparentBlack, {}, 0.0f,
                                                juce::Colours::transparentBlack);
                documentationButton->setTooltip ("open documentation");
                documentationButton->setWantsKeyboardFocus (false);
                documentationButton->addListener (this);
                break;
            default:
                // A number that neither a row nor a case covers ends here, with its slot still
                // null, and the next loop dereferences every slot. A new Child number therefore
                // needs a row or a case.
                jassertfalse;
                break;
        }
    }
    // Adding in vector order makes the number the stacking order: a higher number lies in front of
    // a lower one.
    for (auto& child : children)
        addAndMakeVisible (*child);
    // Must follow the loop, which shows everything. The OSC button is in front of the Midi button
    // and shares its right edge: at width 561 Midi spans x 441 to 505 and OSC 474 to 505, so it
    // would cover part of it.
    oscButton->setVisible (false);
}

//==============================================================================
// Layout and painting

void NuvoletComponent::resized()
{
    // The factors give the widths of the half bands, taken from the 469 pixels left beside the
    // right strip at width 561: a is 231, b 234 and c 235. The upper halves both use b; below, the
    // left one uses a and the right one c.
    const int w = getWidth(), h = getHeight();
    const int a = juce::roundToInt ((float) (w - 92) * 0.4925f);
    const int b = juce::roundToInt ((float) (w - 92) * 0.4989f);
    const int c = juce::roundToInt ((float) (w - 92) * 0.5011f);
    const int m = proportionOfWidth (0.5009f);
    auto at = [this] (int n, int x, int y, int width, int height)
    { children[(size_t) n]->setBounds (x, y, width, height); };

    using NuvoletPanelRows::Band;
    using NuvoletPanelRows::kRows;
    // The bands hold their lines, 20 pixels apart above the space view, 18
    // below it; the space view takes what is left between them.
    const int upperHeight = 20 * NuvoletPanelRows::kUpperLines + 7;
    // The lower band is anchored to the bottom, the upper one to the top, so an extra line in
    // either is paid for by the space view: one more lower line costs it 18 pixels.
    const int lowerHeight = 18 * NuvoletPanelRows::kLowerLines + 7;
    const int lowerTop = h - 97 - lowerHeight;
    const int viewTop = upperHeight + 4;
    auto lineTop = [&] (const NuvoletPanelRows::Place& place)
    { return NuvoletPanelRows::InUpperBand (place.band) ? 11 + 20 * place.line : lowerTop + 9 + 18 * place.line; };
    // For parameters that have a row: the result of RowOf is used as an index without a check.
    auto rowTop = [&] (int p) { return lineTop (kRows[NuvoletPanelRows::RowOf (p)].place); };

    at (kDisplayFrame, 1, 1, w - 87, h - 96);
    at (kSpaceView, 4, viewTop, w - 92, lowerTop - 3 - viewTop);
    at (kUpperBandFrame, 4, 2, w - 92, upperHeight);
    at (kUpperLeftFrame, 4, 2, b, upperHeight);
    at (kUpperRightFrame, w - b - 88, 2, b, upperHeight);
    at (kLowerBandFrame, 4, lowerTop, w - 92, lowerHeight);
    at (kLowerLeftFrame, 4, lowerTop, a, lowerHeight);
    at (kLowerRightFrame, w - c - 92, lowerTop, c, lowerHeight);

    // The value rows, from their places, each column sized by its own factor
    // (in the order of Band).
    struct Column
    {
        int sliderX, sliderWidth, labelX;
    };
    // Indexed by the numeric value of Band, so the order here must follow that enum. At width 561
    // the first column has its slider at x 11, 166 wide and ending at 177, its label from 181 to
    // 226 and its agitation button from 227 to 235, inside the upper left frame that ends at 238.
    const Column columns[] = {
        { 11, b - 68, b - 53 },
        { w - b - 81, b - 68, w - 145 },
        { 11, a - 68, a - 53 },
        { w - c - 83, c - 72, w - 151 },
    };
    for (int r = 0; r < (int) std::size (kRows); ++r)
    {
        const auto& place = kRows[r].place;
        const auto numbers = NuvoletPanelRows::ChildrenOf (r);
        const int y = lineTop (place);
        const auto& column = columns[(size_t) place.band];
        // dx moves the slider, and with it the caption, while the label and the agitation button
        // stay aligned with the rest of their column.
        const int sliderX = column.sliderX + place.dx, labelX = column.labelX;
        at (numbers.slider, sliderX, y + place.sliderDy, column.sliderWidth, place.sliderHeight);
        at (numbers.label, labelX, y, 45, 14);
        at (numbers.agit, labelX + 46, y, 8, 14);
        // A negative number means the row has no caption child; using it as an index would run
        // outside the vector.
        if (numbers.caption >= 0)
            at (numbers.caption, sliderX + place.captionDx, y + place.captionDy, place.captionWidth,
                place.captionHeight);
    }
    // In the caption places of their rows.
    at (kPitchModePopup, w - c - 83, rowTop (P::pPitch) - 6, 112, 10);
    at (kRandomPitchModePopup, w - c - 82, rowTop (P::pRandomPitch) - 4, 112, 10);
    at (kBackwardCaption, w - 215, rowTop (P::pForwardBackward) - 6, 60, 14);

    // Right strip.
    at (kPresetStrip, w - 81, 6, 50, 144);
    at (kInterSpeedSlider, w - 23, 6, 16, 144);
    at (kInterSpeedLabel, w - 81, 157, 50, 14);
    at (kLoadSpeedButton, w - 26, 157, 20, 14);
    at (kAgitationPopup, w - 81, 181, 75, 14);
    at (kAmplitudeKnob, w - 82, 196, 32, 32);
    at (kAmplitudeLabel, w - 83, 228, 37, 14);
    at (kSpeedKnob, w - 38, 196, 32, 32);
    at (kSpeedLabel, w - 42, 228, 38, 14);
    at (kAgitationButton, w - 81, 246, 75, 14);
    at (kInputCaption, w - 85, 289, 61, 11);
    at (kSourcesLayoutPopup, w - 80, 301, 75, 14);
    at (kOutputCaption, w - 85, 327, 61, 11);
    at (kSpeakersLayoutPopup, w - 80, 340, 75, 14);
    at (kEditLayoutButton, w - 80, 371, 75, 14);
    at (kIOButton, w - 80, 394, 75, 14);
    at (kHoldButton, w - 81, 417, 75, 14);
    at (kUndoButton, w - 80, h - 114, 36, 14);
    at (kRedoButton, w - 42, h - 114, 36, 14);

    // Bottom strip.
    at (kSuperPreset, 8, h - 88, w - 15, 13);
    at (kSuperSlider, 10, h - 73, w - 19, 16);
    at (kSaveButton, w - 120, h - 48, 64, 14);
    at (kLoadButton, w - 120, h - 32, 64, 14);
    at (kMidiButton, w - 120, h - 16, 64, 14);
    at (kOSCButton, w - 87, h - 16, 31, 14);
    // The same rectangle as the OSC panel below. With both visible, the OSC panel hides this one,
    // having the higher number.
    at (kMidiPanel, w / 2 - 129, h - 52, 274, 52);
    at (kOSCPanel, w / 2 - 129, h - 52, 274, 52);
    at (kAboutButton, w - 49, h - 48, 47, 46);
    at (kDocumentationButton, 0, h - 46, 158, 46);
    at (kNewVersionLink, m - 100, h - 14, 200, 17);
}

// Paints from back to front: ground, pictures, grey plates, then the display area. The plates are
// opaque, so moving a fill further down can hide what was drawn before it.
void NuvoletComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xFF4E4E56));

    // Images are drawn with the opacity of the current colour, so an opaque one has to be set
    // before the pictures.
    g.setColour (juce::Colours::black);
    // The first two pictures may shrink to fit their boxes but are not enlarged; the maker logo
    // below may scale both ways, to fill the same box as the About button.
    const auto downOnly = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    g.drawImageWithin (familyLogo, 13, h - 40, 128, 27, downOnly);
    g.drawImageWithin (titlePicture, w / 2 - 72, h - 38, 165, 23, downOnly);
    g.drawImageWithin (makerLogo, w - 49, h - 48, 47, 46, juce::RectanglePlacement::centred);

    g.setColour (panelGrey);
    g.fillRoundedRectangle ((float) (w - 85), 2.0f, 83.0f, 173.0f, 1.0f);
    g.fillRoundedRectangle (2.0f, (float) (h - 94), (float) (w - 4), 40.0f, 1.0f);
    g.fillRoundedRectangle ((float) (w - 85), 268.0f, 83.0f, (float) (h - 364), 1.0f);
    // The small rectangles bridge the gaps between plates. This one spans y 172 to 190, joining
    // the plate that ends at 175 to the one starting at 177; the next joins the plate ending at h
    // - 96 to the bottom plate at h - 94.
    g.fillRect (w - 62, 172, 35, 18);
    g.fillRect (w - 62, h - 110, 35, 18);

    g.setColour (juce::Colour (0xFF8996A0));
    g.fillRect (0, h - 52, w, 2);
    g.setColour (juce::Colour (0xFF4E564E));
    // Drawn after the separator line so that it interrupts it: it starts at h - 54, where the
    // bottom plate ends, and reaches over the line at h - 52.
    g.fillRect (w / 2 - 17, h - 54, 35, 9);

    g.setColour (panelGrey);
    g.fillRoundedRectangle ((float) (w - 85), 177.0f, 83.0f, 89.0f, 1.0f);
    // Bridges the agitation plate, which ends at 266, to the plate starting at 268.
    g.fillRect (w - 62, 258, 35, 18);

    g.setColour (juce::Colour (0xFFEDEDED));
    // One pixel inside the frame child's bounds, so the dark ground stays visible as a thin
    // border. The bounds come from resized(), so the painted area follows the layout.
    auto frame = children[kDisplayFrame]->getBounds().reduced (1);
    g.fillRect (frame.withSize (std::max (0, frame.getWidth()), std::max (0, frame.getHeight())));
    g.setColour (juce::Colours::black);
    // A black ground under the space view, painted after the light fill because it lies within it.
    g.fillRect (spaceView->getBounds());
}

// Called by JUCE after the children have painted, so what the sliders draw here lands on top of
// them and may reach beyond a slider's own bounds. Parameters without a slider have null entries
// and are skipped.
void NuvoletComponent::paintOverChildren (juce::Graphics& g)
{
    for (auto* s : sliders)
        if (s != nullptr)
            s->DrawElas (g);
}

} // namespace olv
