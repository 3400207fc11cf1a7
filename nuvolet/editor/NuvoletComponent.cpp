#include "nuvolet/editor/NuvoletComponent.h"

#include "OlvImages.h"
#include "framework/MyArialFont.h"
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/IOConfigComponent.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"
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

namespace
{
using P = Nuvolet;

const AgitationParameters nuvoletAgitation {
    { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl },
    { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed }
};

const juce::String agitationTooltip ("agitation activation (left click)\nagitation selection (right click)");
const juce::Colour panelGrey (0xFFBCC0BC);

// One parameter row: caption, slider, value label, agitation button and the
// agitation parameter it drives; the child numbers are the creation order.
struct Row
{
    int parameter;
    int caption; // -1: a pop-up stands there instead
    const char* captionText;
    int slider, label, agit, agitParameter;
    const char* sliderTip;
    const char* labelTip; // null: the slider's
};

const Row rows[] = {
    { P::pMix, 49, "mix", 50, 56, 59, P::pMixAgit, "mix between the original sound and the processed sound", nullptr },
    { P::pSpread, 55, "spread", 54, 60, 57, P::pSpreadAgit, "area of influence of each speaker",
      "controls the spread of the influence of the output channels" },
    { P::pGain, 52, "gain", 51, 58, 53, P::pGainAgit, nullptr, nullptr }, // tip in UTF-8, set below
    { P::pRandomGain, 75, "random gain", 74, 77, 76, P::pRandomGainAgit,
      "random variation on the amplitude of each grain", nullptr },
    { P::pNumberOfGrains, 22, "number of grains", 67, 26, 29, P::pNumberOfGrainsAgit, "number of grains  from 1 to 50",
      nullptr },
    { P::pGrainEnvelope, 23, "envelope", 68, 28, 24, P::pGrainEnvelopeAgit,
      "amplitude envelope of each grain. \n0% rectangular envelope, 100% triangular envelope", nullptr },
    { P::pLeftRight, 25, "left / right", 91, 30, 27, P::pLeftRightAgit,
      "left/right coordinate of the position of the centre of the source.\nfrom -1 (left) to 1 (right)",
      "left/right coordinate of the position of the centre of the source. \nfrom -1 (left) to 1 (right)" },
    { P::pBackFront, 64, "back / front", 73, 66, 65, P::pBackFrontAgit,
      "back/front coordinate of the position of the centre of the source. \nfrom -1 (back) to 1 (front)", nullptr },
    { P::pRandomPosition, 34, "random position", 69, 36, 35, P::pRandomPositionAgit,
      "random intitial position of the grains", nullptr },
    { P::pDensity, 84, "density", 87, 86, 85, P::pDensityAgit,
      "density of active grains. \nat 0% no grain is active, and 100% all grains are active", nullptr },
    { P::pMotion, 96, "dispersion", 99, 98, 97, P::pMotionAgit, "random move of grains", nullptr },
    { P::pDuration, 37, "duration", 70, 41, 44, P::pDurationAgit, "duration of grains from 1 ms to 10 s", nullptr },
    { P::pRandomDuration, 38, "random duration", 71, 43, 39, P::pRandomDurationAgit,
      "random variation of duration of grains", nullptr },
    { P::pDelay, 40, "delay", 72, 45, 42, P::pDelayAgit, "delay of each grain relative to direct sound", nullptr },
    { P::pRandomDelay, 46, "random delay", 94, 48, 47, P::pRandomDelayAgit, "random variation of delay", nullptr },
    { P::pPitch, -1, nullptr, 93, 63, 62, P::pPitchAgit, nullptr, nullptr },
    { P::pRandomPitch, -1, nullptr, 90, 89, 88, P::pRandomPitchAgit, nullptr, nullptr },
    { P::pForwardBackward, 103, "forward", 102, 101, 100, P::pForwardAgit, "playback direction (forward/backward)",
      nullptr },
};

// The order the elastic overlay walks the sliders in.
const int overlayOrder[] = { 1, 2, 4, 5, 9, 10, 11, 7, 8, 12, 19, 13, 14, 15, 17, 18, 16, 6, 50, 51 };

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

    frame (0, "cadreDisplay");
    for (int n : { 1, 2, 3, 4, 5, 21 })
        frame (n, "new component");
    spaceView = put (6, std::make_unique<NuvoletSpaceControl>());
    spaceView->setName ("nuvoletSpaceControl");
    spaceView->setEffect (&nuvolet());
    spaceView->setDialogScope (&dialogs);
    spaceView->addActionListener (this);

    presetStrip = put (7, std::make_unique<MyJucePresets> ("preset"));
    presetStrip->setName ("new preset");
    presetStrip->effect = &nuvolet();
    presetStrip->addChangeListener (this);
    slider (8, P::pInterpolationSpeed, "interpolation time between presets", true, false);
    auto* speedText = valueLabel (9, P::pInterpolationSpeed, {}, false);
    speedText->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    speedText->syncAble = true;
    loadSpeedButton = textButton (10, "M", "M", true, nullptr);
    superPreset = put (11, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");
    superPreset->addChangeListener (this);
    saveButton = textButton (12, "Save", "Save", false, nullptr);
    loadButton = textButton (13, "Load", "Load", false, nullptr);
    amplKnob = knob (14, "agitation amplitude");
    agitationButton = textButton (15, "Off", "On", true, "agitation on/off");
    amplLabel = valueLabel (16, -1, "agitation amplitude", true);
    speedKnob = knob (17, "agitation speed");
    speedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));
    speedLabel = valueLabel (18, -1, "agitation speed", true);
    speedLabel->syncAble = true;
    slider (19, P::pSuperSlider, {}, false, false);
    aboutButton = put (20, std::make_unique<juce::ImageButton> ("new button"));
    aboutButton->setWantsKeyboardFocus (false);
    aboutButton->addListener (this);

    // The rows, creating every child at its number in ascending order below.
    for (int n = 21; n < kNumChildren; ++n)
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
                l->syncAble = row.parameter == P::pDuration || row.parameter == P::pDelay;
            }
            else if (n == row.agit)
                agit (n, row.agitParameter);
            else
                continue;
            made = true;
            break;
        }
        if (made)
            continue;
        switch (n)
        {
            case 31:
                ioButton =
                    textButton (n, "I/O Configuration", "I/O Configuration", false, "I/O channels configuration");
                break;
            case 32:
                popups[P::pSpeakersLayout] = popup (n, "output layout selection", juce::Justification::centredBottom);
                break;
            case 33:
                editLayoutButton = textButton (n, "Edit Layout", "Edit Layout", false, "open layout editor");
                break;
            case 61:
                holdButton = textButton (n, "Hold off", "Hold on", true, "sample last 40 seconds");
                break;
            case 78:
                popups[P::pSourcesLayout] = popup (n, "input layout selection", juce::Justification::centredBottom);
                break;
            case 79:
                caption (n, "input", juce::Justification::centredLeft);
                break;
            case 80:
                caption (n, "output", juce::Justification::centredLeft);
                break;
            case 81:
                // A placeholder address, kept with the About box's. Given at
                // construction: JUCE 7.0.5's URL assignment copies an empty
                // block from a null pointer.
                newVersionLink = put (n,
                                      std::make_unique<juce::HyperlinkButton> (
                                          "new version", juce::URL ("https://www.pemra-olv.example/download/")));
                break;
            case 82:
                midiPanel = put (n, std::make_unique<MidiBindComponent> (owner));
                midiPanel->setName ("new component");
                break;
            case 83:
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
            case 92:
            case 95:
            {
                const bool pitch = n == 92;
                auto* p = popup (n, pitch ? "Continous or chromatic pitch" : "Continous or chromatic random pitch",
                                 juce::Justification::centredLeft);
                p->addItemText (pitch ? "continuous pitch" : "random continuous pitch");
                p->addItemText (pitch ? "chromatic pitch" : "random chromatic pitch");
                p->setBackgroundColor (juce::Colour (0xffededed));
                p->setTextColor (juce::Colours::black);
                popups[pitch ? P::pPitchMode : P::pRandomPitchMode] = p;
                break;
            }
            case 104:
                caption (n, "backward", juce::Justification::centredRight);
                break;
            case 105:
                midiButton = textButton (n, "Midi", "Midi", false, "midi configuration");
                break;
            case 106:
                oscButton = textButton (n, "OSC", "OSC", false, "midi configuration");
                break;
            case 107:
                oscPanel = put (n, std::make_unique<OSCConfigComponent> (owner));
                oscPanel->setName ("new component");
                break;
            case 108:
                undoButton = plainButton (n, "undo");
                break;
            case 109:
                redoButton = plainButton (n, "redo");
                break;
            case 110:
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

    at (0, 1, 1, w - 87, h - 96);
    at (6, 4, 51, w - 92, h - 284);
    at (4, 4, 2, w - 92, 47);
    at (5, 4, 2, b, 47);
    at (3, w - b - 88, 2, b, 47);
    at (1, 4, h - 230, w - 92, 133);
    at (2, 4, h - 230, a, 133);
    at (21, w - c - 92, h - 230, c, 133);

    // Upper band: two rows on the left, two on the right.
    at (49, 11, 2, 36, 14);
    at (50, 11, 11, b - 68, 14);
    at (56, b - 53, 11, 45, 14);
    at (59, b - 7, 11, 8, 14);
    at (55, 11, 22, 51, 14);
    at (54, 11, 31, b - 68, 14);
    at (60, b - 53, 31, 45, 14);
    at (57, b - 7, 31, 8, 14);
    at (52, w - b - 81, 2, 61, 14);
    at (51, w - b - 81, 11, b - 68, 14);
    at (58, w - 145, 11, 45, 14);
    at (53, w - 99, 11, 8, 14);
    at (75, w - b - 80, 22, 61, 14);
    at (74, w - b - 80, 31, b - 68, 14);
    at (77, w - 145, 31, 45, 14);
    at (76, w - 99, 31, 8, 14);

    // Lower band, left column: caption above each row.
    struct LeftRow
    {
        int y, slider, label, agit, caption, captionY, captionWidth, captionHeight;
    };
    const LeftRow left[] = {
        { h - 221, 67, 26, 29, 22, h - 230, 120, 12 }, { h - 203, 68, 28, 24, 23, h - 212, 61, 14 },
        { h - 185, 91, 30, 27, 25, h - 194, 109, 14 }, { h - 167, 73, 66, 65, 64, h - 176, 114, 14 },
        { h - 149, 69, 36, 35, 34, h - 158, 93, 14 },  { h - 131, 87, 86, 85, 84, h - 140, 93, 14 },
        { h - 113, 99, 98, 97, 96, h - 122, 93, 14 },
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
        { h - 221, 14, h - 221, 70, 41, 44 },    { h - 203, 14, h - 203, 71, 43, 39 },
        { h - 185, 14, h - 185, 72, 45, 42 },    { h - 167, 13, h - 167, 94, 48, 47 },
        { h - 148, 13, h - 149, 93, 63, 62 },    { h - 129, 13, h - 131, 90, 89, 88 },
        { h - 111, 13, h - 113, 102, 101, 100 },
    };
    for (const auto& r : right)
    {
        at (r.slider, w - c - 83, r.sliderY, c - 72, r.sliderHeight);
        at (r.label, w - 151, r.y, 45, 14);
        at (r.agit, w - 105, r.y, 8, 14);
    }
    at (37, w - c - 83, h - 230, 120, 12);
    at (38, w - c - 83, h - 212, 104, 14);
    at (40, w - c - 83, h - 194, 109, 14);
    at (46, w - c - 83, h - 176, 114, 14);
    at (92, w - c - 83, h - 155, 112, 10);
    at (95, w - c - 82, h - 135, 112, 10);
    at (103, w - c - 84, h - 119, 49, 14);
    at (104, w - 215, h - 119, 60, 14);

    // Right strip.
    at (7, w - 81, 6, 50, 144);
    at (8, w - 23, 6, 16, 144);
    at (9, w - 81, 157, 50, 14);
    at (10, w - 26, 157, 20, 14);
    at (83, w - 81, 181, 75, 14);
    at (14, w - 82, 196, 32, 32);
    at (16, w - 83, 228, 37, 14);
    at (17, w - 38, 196, 32, 32);
    at (18, w - 42, 228, 38, 14);
    at (15, w - 81, 246, 75, 14);
    at (79, w - 85, 289, 61, 11);
    at (78, w - 80, 301, 75, 14);
    at (80, w - 85, 327, 61, 11);
    at (32, w - 80, 340, 75, 14);
    at (33, w - 80, 371, 75, 14);
    at (31, w - 80, 394, 75, 14);
    at (61, w - 81, 417, 75, 14);
    at (108, w - 80, h - 114, 36, 14);
    at (109, w - 42, h - 114, 36, 14);

    // Bottom strip.
    at (11, 8, h - 88, w - 15, 13);
    at (19, 10, h - 73, w - 19, 16);
    at (12, w - 120, h - 48, 64, 14);
    at (13, w - 120, h - 32, 64, 14);
    at (105, w - 120, h - 16, 64, 14);
    at (106, w - 87, h - 16, 31, 14);
    at (82, w / 2 - 129, h - 52, 274, 52);
    at (107, w / 2 - 129, h - 52, 274, 52);
    at (20, w - 49, h - 48, 47, 46);
    at (110, 0, h - 46, 158, 46);
    at (81, m - 100, h - 14, 200, 17);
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
    auto frame = children[0]->getBounds().reduced (1);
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
