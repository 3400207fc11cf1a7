#include "nuvolet/editor/NuvoletComponent.h"

#include "OlvImages.h"
#include "framework/MyArialFont.h"
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/IOConfigComponent.h"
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
const char* const NuvoletComponent::olvtoolsNew_png = OlvImages::olvtoolsNew_png;
const int NuvoletComponent::olvtoolsNew_pngSize = OlvImages::olvtoolsNew_pngSize;
const char* const NuvoletComponent::grain_png = OlvImages::grain_png;
const int NuvoletComponent::grain_pngSize = OlvImages::grain_pngSize;
// The panel's own maker logo, not the About box's.
const char* const NuvoletComponent::logoPemraOlv_jpg = OlvImages::nuvoletLogoPemraOlv_jpg;
const int NuvoletComponent::logoPemraOlv_jpgSize = OlvImages::nuvoletLogoPemraOlv_jpgSize;

static_assert (NuvoletComponent::kNumParameters == NuvoletRows::kTable.size(), "one slot per parameter row");

namespace
{
using P = Nuvolet;
using C = NuvoletComponent;

const AgitationParameters nuvoletAgitation {
    { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl },
    { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed }
};

const juce::String agitationTooltip ("agitation activation (left click)\nagitation selection (right click)");
const juce::Colour panelGrey (0xFFBCC0BC);

// One parameter row: caption, slider, value label and agitation button (which
// drives the row's assignment); the child numbers are the creation order.
struct Row
{
    int parameter;
    int caption; // -1: a pop-up stands there instead
    const char* captionText;
    int slider, label, agit;
    const char* sliderTip;
    const char* labelTip; // null: the slider's
};

const Row rows[] = {
    { P::pMix, C::kMixCaption, "mix", C::kMixSlider, C::kMixLabel, C::kMixAgit,
      "mix between the original sound and the processed sound", nullptr },
    { P::pSpread, C::kSpreadCaption, "spread", C::kSpreadSlider, C::kSpreadLabel, C::kSpreadAgit,
      "area of influence of each speaker", "controls the spread of the influence of the output channels" },
    { P::pGain, C::kGainCaption, "gain", C::kGainSlider, C::kGainLabel, C::kGainAgit, nullptr,
      nullptr }, // tip in UTF-8, set below
    { P::pRandomGain, C::kRandomGainCaption, "random gain", C::kRandomGainSlider, C::kRandomGainLabel,
      C::kRandomGainAgit, "random variation on the amplitude of each grain", nullptr },
    { P::pNumberOfGrains, C::kNumberOfGrainsCaption, "number of grains", C::kNumberOfGrainsSlider,
      C::kNumberOfGrainsLabel, C::kNumberOfGrainsAgit, "number of grains  from 1 to 50", nullptr },
    { P::pGrainEnvelope, C::kGrainEnvelopeCaption, "envelope", C::kGrainEnvelopeSlider, C::kGrainEnvelopeLabel,
      C::kGrainEnvelopeAgit, "amplitude envelope of each grain. \n0% rectangular envelope, 100% triangular envelope",
      nullptr },
    { P::pLeftRight, C::kLeftRightCaption, "left / right", C::kLeftRightSlider, C::kLeftRightLabel, C::kLeftRightAgit,
      "left/right coordinate of the position of the centre of the source.\nfrom -1 (left) to 1 (right)",
      "left/right coordinate of the position of the centre of the source. \nfrom -1 (left) to 1 (right)" },
    { P::pBackFront, C::kBackFrontCaption, "back / front", C::kBackFrontSlider, C::kBackFrontLabel, C::kBackFrontAgit,
      "back/front coordinate of the position of the centre of the source. \nfrom -1 (back) to 1 (front)", nullptr },
    { P::pRandomPosition, C::kRandomPositionCaption, "random position", C::kRandomPositionSlider,
      C::kRandomPositionLabel, C::kRandomPositionAgit, "random intitial position of the grains", nullptr },
    { P::pDensity, C::kDensityCaption, "density", C::kDensitySlider, C::kDensityLabel, C::kDensityAgit,
      "density of active grains. \nat 0% no grain is active, and 100% all grains are active", nullptr },
    { P::pMotion, C::kMotionCaption, "dispersion", C::kMotionSlider, C::kMotionLabel, C::kMotionAgit,
      "random move of grains", nullptr },
    { P::pDuration, C::kDurationCaption, "duration", C::kDurationSlider, C::kDurationLabel, C::kDurationAgit,
      "duration of grains from 1 ms to 10 s", nullptr },
    { P::pRandomDuration, C::kRandomDurationCaption, "random duration", C::kRandomDurationSlider,
      C::kRandomDurationLabel, C::kRandomDurationAgit, "random variation of duration of grains", nullptr },
    { P::pDelay, C::kDelayCaption, "delay", C::kDelaySlider, C::kDelayLabel, C::kDelayAgit,
      "delay of each grain relative to direct sound", nullptr },
    { P::pRandomDelay, C::kRandomDelayCaption, "random delay", C::kRandomDelaySlider, C::kRandomDelayLabel,
      C::kRandomDelayAgit, "random variation of delay", nullptr },
    { P::pPitch, -1, nullptr, C::kPitchSlider, C::kPitchLabel, C::kPitchAgit, nullptr, nullptr },
    { P::pRandomPitch, -1, nullptr, C::kRandomPitchSlider, C::kRandomPitchLabel, C::kRandomPitchAgit, nullptr,
      nullptr },
    { P::pForwardBackward, C::kForwardCaption, "forward", C::kForwardSlider, C::kForwardLabel, C::kForwardAgit,
      "playback direction (forward/backward)", nullptr },
};

// The order the elastic overlay walks the sliders in.
const int overlayOrder[] = { P::pSuperSlider,
                             P::pInterpolationSpeed,
                             P::pMix,
                             P::pGain,
                             P::pSpread,
                             P::pNumberOfGrains,
                             P::pGrainEnvelope,
                             P::pLeftRight,
                             P::pBackFront,
                             P::pRandomPosition,
                             P::pRandomPitch,
                             P::pDuration,
                             P::pRandomDuration,
                             P::pDelay,
                             P::pDensity,
                             P::pPitch,
                             P::pRandomDelay,
                             P::pRandomGain,
                             P::pMotion,
                             P::pForwardBackward };

juce::String tipOf (int parameter)
{
    switch (parameter)
    {
        case P::pGain:
            return juce::String::fromUTF8 ("output level from \xe2\x80\x93"
                                           "96 to +24 dB");
        case P::pPitch:
            return juce::String::fromUTF8 ("transposition of + or \xe2\x80\x93 one octave");
        case P::pRandomPitch:
            return juce::String::fromUTF8 ("random transposition of + or \xe2\x80\x93 one octave");
        default:
            return {};
    }
}

juce::Image swatch (juce::Colour c)
{
    juce::Image image (juce::Image::RGB, 20, 20, false);
    image.clear (image.getBounds(), c);
    return image;
}
} // namespace

NuvoletComponent::NuvoletComponent (MyEditor* e)
    : KitPanel (e, nuvoletAgitation)
{
    setName ("NuvoletComponent");
    setWantsKeyboardFocus (false);
    buildChildren();
    bindControls();
    setSize (561, 600);

    familyLogo = juce::ImageCache::getFromMemory (olvtoolsNew_png, olvtoolsNew_pngSize);
    titlePicture = juce::ImageCache::getFromMemory (grain_png, grain_pngSize);
    makerLogo = juce::ImageCache::getFromMemory (logoPemraOlv_jpg, logoPemraOlv_jpgSize);
    aboutButton->setImages (false, true, true, makerLogo, 1.0f, juce::Colours::transparentBlack, {}, 1.0f,
                            juce::Colours::transparentBlack, {}, 1.0f, juce::Colours::transparentBlack);

    initDefaultValues();
    // A new editor shows the generator the effect has selected, not the first.
    nuvolet().setAgitationControlsChanged (true);
    updateParametersFromFilter();
    // The next refresh rebuilds the layout pop-ups once more.
    lastOutputCount = -1;

    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    newVersionLink->setFont (MyArialFont::sShared.getArialFont (11.0f, false, false), false,
                             juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setButtonText (nuvolet().newVersionText);
    newVersionLink->setVisible (false);
}

NuvoletComponent::~NuvoletComponent()
{
    // An open dialog closes without applying anything, and its done never runs.
    routingDialog.reset();
    layoutEditor.reset();
    aboutBox.closeBox();
    dialogs.dismissAll();
    for (auto& child : children)
    {
        if (child != nullptr)
            child->setLookAndFeel (nullptr);
        child.reset();
    }
}

Nuvolet& NuvoletComponent::nuvolet() const
{
    return *static_cast<Nuvolet*> (owner->getAudioProcessor());
}

juce::Component* NuvoletComponent::getChild (int n) const
{
    return n >= 0 && n < kNumChildren ? children[(size_t) n].get() : nullptr;
}

NuvoletSpaceControl& NuvoletComponent::getSpaceView() const
{
    return *spaceView;
}

MyJuceSlider* NuvoletComponent::getSlider (int p) const
{
    return p >= 0 && p < kNumParameters ? sliders[(size_t) p] : nullptr;
}

MyJuceLabel* NuvoletComponent::getValueLabel (int p) const
{
    return p >= 0 && p < kNumParameters ? labels[(size_t) p] : nullptr;
}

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
    auto put = [this] (int n, auto child)
    {
        auto* raw = child.get();
        children[(size_t) n] = std::move (child);
        return raw;
    };
    const auto plain = MyArialFont::sShared.getArialFont (11.0f, false, false);
    const auto bold = MyArialFont::sShared.getArialFont (11.0f, true, false);

    auto frame = [&] (int n, const char* name) { put (n, std::make_unique<juce::Component> (name)); };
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
    auto valueLabel = [&] (int n, int p, const juce::String& tip, bool centred)
    {
        auto* l = put (n, std::make_unique<MyJuceLabel> ("new label", "123"));
        l->setFont (bold);
        l->setJustificationType (centred ? juce::Justification::centred : juce::Justification::centredBottom);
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
    auto popup = [&] (int n, const char* tip, juce::Justification j)
    {
        auto* p = put (n, std::make_unique<MyJucePopup> ("new popup", "123"));
        p->setFont (bold);
        p->setJustificationType (j);
        p->setTooltip (tip);
        p->addChangeListener (this);
        return p;
    };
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
    for (int n :
         { kLowerBandFrame, kLowerLeftFrame, kUpperRightFrame, kUpperBandFrame, kUpperLeftFrame, kLowerRightFrame })
        frame (n, "new component");
    spaceView = put (kSpaceView, std::make_unique<NuvoletSpaceControl>());
    spaceView->setName ("nuvoletSpaceControl");
    spaceView->setEffect (&nuvolet());
    spaceView->setDialogScope (&dialogs);
    spaceView->addActionListener (this);

    presetStrip = put (kPresetStrip, std::make_unique<MyJucePresets> ("preset"));
    presetStrip->setName ("new preset");
    presetStrip->effect = &nuvolet();
    presetStrip->addChangeListener (this);
    slider (kInterSpeedSlider, P::pInterpolationSpeed, "interpolation time between presets", true, false);
    auto* speedText = valueLabel (kInterSpeedLabel, P::pInterpolationSpeed, {}, false);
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
    for (int n = 0; n < kNumChildren; ++n)
    {
        if (children[(size_t) n] != nullptr)
            continue;
        bool made = false;
        for (const auto& row : rows)
        {
            const juce::String sliderTip =
                row.sliderTip != nullptr ? juce::String (row.sliderTip) : tipOf (row.parameter);
            const juce::String labelTip = row.labelTip != nullptr ? juce::String (row.labelTip) : sliderTip;
            if (n == row.caption)
                caption (n, row.captionText, juce::Justification::centredLeft);
            else if (n == row.slider)
                slider (n, row.parameter, sliderTip, false, true);
            else if (n == row.label)
            {
                auto* l = valueLabel (n, row.parameter, labelTip, false);
                l->syncAble = nuvolet().getParameterTable().inList (row.parameter, kTempoSynced);
            }
            else if (n == row.agit)
                agit (n, NuvoletRows::kTable.row (row.parameter)->agitatedBy);
            else
                continue;
            made = true;
            break;
        }
        if (made)
            continue;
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
                documentationButton->setImages (false, true, true, {}, 0.0f, juce::Colours::transparentBlack, {}, 0.0f,
                                                juce::Colours::transparentBlack, {}, 0.0f,
                                                juce::Colours::transparentBlack);
                documentationButton->setTooltip ("open documentation");
                documentationButton->setWantsKeyboardFocus (false);
                documentationButton->addListener (this);
                break;
            default:
                jassertfalse;
                break;
        }
    }
    for (auto& child : children)
        addAndMakeVisible (*child);
    oscButton->setVisible (false);
}

//==============================================================================
// Layout and painting

void NuvoletComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int a = juce::roundToInt ((float) (w - 92) * 0.4925f);
    const int b = juce::roundToInt ((float) (w - 92) * 0.4989f);
    const int c = juce::roundToInt ((float) (w - 92) * 0.5011f);
    const int m = proportionOfWidth (0.5009f);
    auto at = [this] (int n, int x, int y, int width, int height)
    { children[(size_t) n]->setBounds (x, y, width, height); };

    at (kDisplayFrame, 1, 1, w - 87, h - 96);
    at (kSpaceView, 4, 51, w - 92, h - 284);
    at (kUpperBandFrame, 4, 2, w - 92, 47);
    at (kUpperLeftFrame, 4, 2, b, 47);
    at (kUpperRightFrame, w - b - 88, 2, b, 47);
    at (kLowerBandFrame, 4, h - 230, w - 92, 133);
    at (kLowerLeftFrame, 4, h - 230, a, 133);
    at (kLowerRightFrame, w - c - 92, h - 230, c, 133);

    // Upper band: two rows on the left, two on the right.
    at (kMixCaption, 11, 2, 36, 14);
    at (kMixSlider, 11, 11, b - 68, 14);
    at (kMixLabel, b - 53, 11, 45, 14);
    at (kMixAgit, b - 7, 11, 8, 14);
    at (kSpreadCaption, 11, 22, 51, 14);
    at (kSpreadSlider, 11, 31, b - 68, 14);
    at (kSpreadLabel, b - 53, 31, 45, 14);
    at (kSpreadAgit, b - 7, 31, 8, 14);
    at (kGainCaption, w - b - 81, 2, 61, 14);
    at (kGainSlider, w - b - 81, 11, b - 68, 14);
    at (kGainLabel, w - 145, 11, 45, 14);
    at (kGainAgit, w - 99, 11, 8, 14);
    at (kRandomGainCaption, w - b - 80, 22, 61, 14);
    at (kRandomGainSlider, w - b - 80, 31, b - 68, 14);
    at (kRandomGainLabel, w - 145, 31, 45, 14);
    at (kRandomGainAgit, w - 99, 31, 8, 14);

    // Lower band, left column: caption above each row.
    struct LeftRow
    {
        int y, slider, label, agit, caption, captionY, captionWidth, captionHeight;
    };
    const LeftRow left[] = {
        { h - 221, kNumberOfGrainsSlider, kNumberOfGrainsLabel, kNumberOfGrainsAgit, kNumberOfGrainsCaption, h - 230,
          120, 12 },
        { h - 203, kGrainEnvelopeSlider, kGrainEnvelopeLabel, kGrainEnvelopeAgit, kGrainEnvelopeCaption, h - 212, 61,
          14 },
        { h - 185, kLeftRightSlider, kLeftRightLabel, kLeftRightAgit, kLeftRightCaption, h - 194, 109, 14 },
        { h - 167, kBackFrontSlider, kBackFrontLabel, kBackFrontAgit, kBackFrontCaption, h - 176, 114, 14 },
        { h - 149, kRandomPositionSlider, kRandomPositionLabel, kRandomPositionAgit, kRandomPositionCaption, h - 158,
          93, 14 },
        { h - 131, kDensitySlider, kDensityLabel, kDensityAgit, kDensityCaption, h - 140, 93, 14 },
        { h - 113, kMotionSlider, kMotionLabel, kMotionAgit, kMotionCaption, h - 122, 93, 14 },
    };
    for (const auto& r : left)
    {
        at (r.slider, 11, r.y, a - 68, 14);
        at (r.label, a - 53, r.y, 45, 14);
        at (r.agit, a - 7, r.y, 8, 14);
        at (r.caption, 11, r.captionY, r.captionWidth, r.captionHeight);
    }

    // Lower band, right column.
    struct RightRow
    {
        int sliderY, sliderHeight, y, slider, label, agit;
    };
    const RightRow right[] = {
        { h - 221, 14, h - 221, kDurationSlider, kDurationLabel, kDurationAgit },
        { h - 203, 14, h - 203, kRandomDurationSlider, kRandomDurationLabel, kRandomDurationAgit },
        { h - 185, 14, h - 185, kDelaySlider, kDelayLabel, kDelayAgit },
        { h - 167, 13, h - 167, kRandomDelaySlider, kRandomDelayLabel, kRandomDelayAgit },
        { h - 148, 13, h - 149, kPitchSlider, kPitchLabel, kPitchAgit },
        { h - 129, 13, h - 131, kRandomPitchSlider, kRandomPitchLabel, kRandomPitchAgit },
        { h - 111, 13, h - 113, kForwardSlider, kForwardLabel, kForwardAgit },
    };
    for (const auto& r : right)
    {
        at (r.slider, w - c - 83, r.sliderY, c - 72, r.sliderHeight);
        at (r.label, w - 151, r.y, 45, 14);
        at (r.agit, w - 105, r.y, 8, 14);
    }
    at (kDurationCaption, w - c - 83, h - 230, 120, 12);
    at (kRandomDurationCaption, w - c - 83, h - 212, 104, 14);
    at (kDelayCaption, w - c - 83, h - 194, 109, 14);
    at (kRandomDelayCaption, w - c - 83, h - 176, 114, 14);
    at (kPitchModePopup, w - c - 83, h - 155, 112, 10);
    at (kRandomPitchModePopup, w - c - 82, h - 135, 112, 10);
    at (kForwardCaption, w - c - 84, h - 119, 49, 14);
    at (kBackwardCaption, w - 215, h - 119, 60, 14);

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
    at (kMidiPanel, w / 2 - 129, h - 52, 274, 52);
    at (kOSCPanel, w / 2 - 129, h - 52, 274, 52);
    at (kAboutButton, w - 49, h - 48, 47, 46);
    at (kDocumentationButton, 0, h - 46, 158, 46);
    at (kNewVersionLink, m - 100, h - 14, 200, 17);
}

void NuvoletComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xFF4E4E56));

    g.setColour (juce::Colours::black);
    const auto downOnly = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    g.drawImageWithin (familyLogo, 13, h - 40, 128, 27, downOnly);
    g.drawImageWithin (titlePicture, w / 2 - 72, h - 38, 165, 23, downOnly);
    g.drawImageWithin (makerLogo, w - 49, h - 48, 47, 46, juce::RectanglePlacement::centred);

    g.setColour (panelGrey);
    g.fillRoundedRectangle ((float) (w - 85), 2.0f, 83.0f, 173.0f, 1.0f);
    g.fillRoundedRectangle (2.0f, (float) (h - 94), (float) (w - 4), 40.0f, 1.0f);
    g.fillRoundedRectangle ((float) (w - 85), 268.0f, 83.0f, (float) (h - 364), 1.0f);
    g.fillRect (w - 62, 172, 35, 18);
    g.fillRect (w - 62, h - 110, 35, 18);

    g.setColour (juce::Colour (0xFF8996A0));
    g.fillRect (0, h - 52, w, 2);
    g.setColour (juce::Colour (0xFF4E564E));
    g.fillRect (w / 2 - 17, h - 54, 35, 9);

    g.setColour (panelGrey);
    g.fillRoundedRectangle ((float) (w - 85), 177.0f, 83.0f, 89.0f, 1.0f);
    g.fillRect (w - 62, 258, 35, 18);

    g.setColour (juce::Colour (0xFFEDEDED));
    auto frame = children[kDisplayFrame]->getBounds().reduced (1);
    g.fillRect (frame.withSize (std::max (0, frame.getWidth()), std::max (0, frame.getHeight())));
    g.setColour (juce::Colours::black);
    g.fillRect (spaceView->getBounds());
}

void NuvoletComponent::paintOverChildren (juce::Graphics& g)
{
    for (int p : overlayOrder)
        sliders[(size_t) p]->DrawElas (g);
}

} // namespace olv
