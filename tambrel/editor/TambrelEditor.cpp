#include "tambrel/editor/TambrelEditor.h"

#include "framework/MyEffect.h"
#include "framework/ValueConverters.h"
#include "tambrel/Tambrel.h"
#include "tambrel/TambrelConverters.h"

namespace olv
{
TambrelEditor::TambrelEditor (MyEffect* e)
    : PanelEditor (e)
{
    embedPanel (panel, panel, resizerSize);
}

TambrelEditor::~TambrelEditor() = default;

juce::AudioProcessorEditor* TambrelEditor::create (MyEffect& effect)
{
    auto* editor = new TambrelEditor (&effect);
    effect.RefreshHighlight (editor);
    return editor;
}

const ConverterFamily* TambrelEditor::familyOf (long index)
{
    static const ConverterFamily percent { IncStereo, DecStereo, StereoStrToFloat };
    static const ConverterFamily gain { IncGain, DecGain, GainStrToFloat };
    static const ConverterFamily delay { IncDelay, DecDelay, DelayStrToFloat };
    static const ConverterFamily taps { IncLoop, DecLoop, LoopStrToFloat };
    static const ConverterFamily distribution { IncDist, DecDist, DistStrToFloat };
    static const ConverterFamily random { IncRandom, DecRandom, RandomStrToFloat };
    static const ConverterFamily rate { IncRate, DecRate, RateStrToFloat };

    using P = Tambrel::Param;
    switch (index)
    {
        case P::pInterSpeed:
            return &ConverterFamilies::interSpeed;
        case P::pMix:
        case P::pFeedback:
        case P::pStereo:
            return &percent;
        case P::pGain:
            return &gain;
        case P::pFirst:
        case P::pRange:
        case P::pCenter:
        case P::pWidth:
            return &delay;
        case P::pNr:
            return &taps;
        case P::pAmpDistribution:
        case P::pDelDistribution:
            return &distribution;
        case P::pRandom:
            return &random;
        case P::pVariationRate:
            return &rate;
        default:
            return nullptr;
    }
}

void TambrelEditor::timerCallback()
{
    panel.updateDelayView();
}
} // namespace olv
