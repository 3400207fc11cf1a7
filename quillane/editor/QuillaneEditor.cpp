#include "quillane/editor/QuillaneEditor.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/QuillaneStereo.h"

namespace olv
{
namespace
{
// The transposition converters take the music-scale switch as a third argument.
void incScaleMusic (char* text, bool large)
{
    IncScaleT (text, large, true);
}
void decScaleMusic (char* text, bool large)
{
    DecScaleT (text, large, true);
}
void incScaleContinuous (char* text, bool large)
{
    IncScaleT (text, large, false);
}
void decScaleContinuous (char* text, bool large)
{
    DecScaleT (text, large, false);
}
} // namespace

QuillaneEditor::QuillaneEditor (MyEffect* e)
    : PanelEditor (e)
{
    embedPanel (panel, panel, resizerSize);
}

QuillaneEditor::~QuillaneEditor() = default;

juce::AudioProcessorEditor* QuillaneEditor::create (MyEffect& effect)
{
    auto* editor = new QuillaneEditor (&effect);
    effect.RefreshHighlight (editor);
    return editor;
}

QuillaneStereo& QuillaneEditor::quillane() const
{
    return static_cast<QuillaneStereo&> (*effect);
}

void QuillaneEditor::setParameter (long index, juce::String text)
{
    if (index < 0 || index >= effect->getMyNumParameters())
        return;

    // A not-a-number result (a text without a number) is outside the range too.
    const float value = effect->getIndexedParameterValueFromText ((int) index, text);
    if (value >= 0.0f && value <= 1.0f)
        effect->setParameterNotifyingHost ((int) index, value);
    else
    {
        // The refresh only rewrites a changed parameter's label: mark it, so that
        // the label gets the current text back.
        effect->setParameterChanged ((int) index, true);
        effect->updateEditor();
    }
}

const ConverterFamily* QuillaneEditor::familyOf (QuillaneStereo& e, long index)
{
    static const ConverterFamily seconds { IncSEch, DecSEch, SEchStrToFloat };
    static const ConverterFamily gain { IncGainAC, DecGainAC, GainACStrToFloat };
    static const ConverterFamily threshold { IncThreshold, DecThreshold, ThresholdStrToFloat };
    static const ConverterFamily shift { IncShift, DecShift, ShiftStrToFloat };
    static const ConverterFamily scaleMusic { incScaleMusic, decScaleMusic, ScaleTStrToFloat };
    static const ConverterFamily scaleContinuous { incScaleContinuous, decScaleContinuous, ScaleTStrToFloat };

    using P = QuillaneStereo::Param;
    switch (index)
    {
        case P::pInterSpeed:
            return &ConverterFamilies::interSpeed;
        case P::pSpeed:
            return &seconds;
        case P::pPurity:
        case P::pGrain:
        case P::pMix:
            return &ConverterFamilies::perCent;
        case P::pGain:
            return &gain;
        case P::pThreshold:
            // In random mode the threshold is the longest time between two samples.
            return e.isThresholdRandom() ? &seconds : &threshold;
        case P::pFreqShift:
            return &shift;
        case P::pFreqScale:
            return e.getIndexedParameter (P::pMusicScale) > 0.5f ? &scaleMusic : &scaleContinuous;
        default:
            return nullptr;
    }
}

void QuillaneEditor::timerCallback()
{
    panel.updateQuillaneDisplay();
}

void QuillaneEditor::incColorIndice()
{
    panel.incColorIndice();
}

void QuillaneEditor::setFrozen (bool frozen)
{
    panel.setFrozen (frozen);
}
} // namespace olv
