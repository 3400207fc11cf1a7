#include "nuvolet/editor/NuvoletEditor.h"

#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <cstring>

namespace olv
{
using namespace NuvoletUnits;

NuvoletEditor::NuvoletEditor (MyEffect* e)
    : MyEditor (e)
    , panel (this)
{
    embedPanel (panel, panel.getSpaceView(), kResizerSize);

    auto& nuvolet = *static_cast<Nuvolet*> (effect);
    panel.setSpeakersManager (&nuvolet.getSpeakersManager());
    panel.setGrainManager (&nuvolet.getGrainManager());
}

NuvoletEditor::~NuvoletEditor() = default;

juce::AudioProcessorEditor* NuvoletEditor::create (MyEffect& effect)
{
    return new NuvoletEditor (&effect);
}

void NuvoletEditor::resized()
{
    layOutPanel (panel, kResizerSize);
}

void NuvoletEditor::setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo info)
{
    SetControlHighliteInfo (info.parameterIndex, info.isHighlighted ? 1 : 0, highlightIndexOf (info.suggestedColour));
}

int NuvoletEditor::getControlParameterIndex (juce::Component& c)
{
    return panel.getControlParameterIndex (c);
}

int NuvoletEditor::SetControlHighliteInfo (long index, short on, short colour)
{
    panel.setVisible (true);
    return panel.SetControlHighliteInfo (index, on, colour);
}

void NuvoletEditor::timerCallback()
{
    panel.updateNuvoletView();
}

void NuvoletEditor::updateParametersFromFilter()
{
    panel.updateParametersFromFilter();
}

void NuvoletEditor::openLayoutEditor()
{
    panel.getEditLayoutButton().triggerClick();
}

void NuvoletEditor::IncrParametre (long index)
{
    step (index, true);
}

void NuvoletEditor::DecrParametre (long index)
{
    step (index, false);
}

void NuvoletEditor::step (long index, bool up)
{
    using P = Nuvolet;
    using Stepper = void (*) (char*, bool);
    using Parser = void (*) (const char*, float*);
    struct Converter
    {
        Stepper inc, dec;
        Parser parse;
    };
    const Converter interSpeed { IncInterSpeed, DecInterSpeed, InterSpeedStrToFloat };
    const Converter perCent { IncPerCent, DecPerCent, PerCentStrToFloat };
    const Converter gain { IncGain24, DecGain24, Gain24StrToFloat };
    const Converter grains { IncGrain, DecGrain, GrainStrToFloat };
    const Converter duration { IncDuration, DecDuration, DurationStrToFloat };
    const Converter delay { IncDelay, DecDelay, DelayStrToFloat };
    const Converter freq { IncFreq, DecFreq, FreqStrToFloat };
    const Converter ampl { IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat };
    const Converter speed { IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat };

    const Converter* converter = nullptr;
    switch (index)
    {
        case P::pInterpolationSpeed:
            converter = &interSpeed;
            break;
        case P::pMix:
        case P::pRandomGain:
        case P::pSpread:
        case P::pGrainEnvelope:
        case P::pRandomPosition:
        case P::pRandomDuration:
        case P::pRandomDelay:
        case P::pDensity:
        case P::pRandomPitch:
        case P::pForwardBackward:
            converter = &perCent;
            break;
        case P::pGain:
            converter = &gain;
            break;
        case P::pNumberOfGrains:
            converter = &grains;
            break;
        case P::pDuration:
            converter = &duration;
            break;
        case P::pDelay:
            converter = &delay;
            break;
        case P::pPitch:
            converter = &freq;
            break;
        default:
            if (index >= P::pAgitation1Ampl && index <= P::pAgitation4Ampl)
                converter = &ampl;
            else if (index >= P::pAgitation1Speed && index <= P::pAgitation4Speed)
                converter = &speed;
            break;
    }
    if (converter == nullptr)
        return;

    const int i = (int) index;
    const bool large = juce::ModifierKeys::currentModifiers.isCommandDown();
    // A whole display-text buffer, so a step that lengthens the text cannot overrun.
    char text[kDisplayTextSize] {};
    const auto current = effect->getIndexedParameterText (i);
    std::strncpy (text, current.toRawUTF8(), sizeof (text) - 1);

    if (effect->GetSyncMode (i))
    {
        if (up)
            effect->IncSync (i);
        else
            effect->DecSync (i);
        return;
    }
    (up ? converter->inc : converter->dec) (text, large);
    float value = 0.0f;
    converter->parse (text, &value);
    effect->setParameterNotifyingHost (i, value);
}
} // namespace olv
