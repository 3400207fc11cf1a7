#include "nuvolet/editor/NuvoletEditor.h"

#include "framework/ValueConverters.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"

namespace olv
{
using namespace NuvoletUnits;

NuvoletEditor::NuvoletEditor (MyEffect* e)
    : PanelEditor (e)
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

void NuvoletEditor::timerCallback()
{
    panel.updateNuvoletView();
}

void NuvoletEditor::openLayoutEditor()
{
    panel.getEditLayoutButton().triggerClick();
}

const ConverterFamily* NuvoletEditor::familyOf (long index)
{
    static const ConverterFamily gain { IncGain24, DecGain24, Gain24StrToFloat };
    static const ConverterFamily grains { IncGrain, DecGrain, GrainStrToFloat };
    static const ConverterFamily duration { IncDuration, DecDuration, DurationStrToFloat };
    static const ConverterFamily delay { IncDelay, DecDelay, DelayStrToFloat };
    static const ConverterFamily freq { IncFreq, DecFreq, FreqStrToFloat };

    using P = Nuvolet;
    switch (index)
    {
        case P::pInterpolationSpeed:
            return &ConverterFamilies::interSpeed;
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
            return &ConverterFamilies::perCent;
        case P::pGain:
            return &gain;
        case P::pNumberOfGrains:
            return &grains;
        case P::pDuration:
            return &duration;
        case P::pDelay:
            return &delay;
        case P::pPitch:
            return &freq;
        default:
            return nullptr;
    }
}
} // namespace olv
