#pragma once

// A Quillane set up for the load of ThreadLoad.h (its worker running), and the
// plan of that load: glides with agitation on, and the parameters each thread
// sets, the frame size among the host's (now and then, as a musician moves it).
#include "framework/AgitationID.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tests/support/ThreadLoad.h"

#include <memory>

namespace olv
{
inline std::unique_ptr<QuillaneStereo> MakeQuillaneForLoad (const ThreadLoadPlan& plan)
{
    std::unique_ptr<QuillaneStereo> fx (QuillaneStereo::create());
    fx->setBusesLayout ({ { juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    fx->setRateAndBufferSizeDetails (plan.rate, plan.block);
    fx->prepareToPlay (plan.rate, plan.block);
    fx->setIndexedParameter (QuillaneStereo::pInterSpeed, 0.5f);
    fx->setIndexedParameter (QuillaneStereo::pAgitAmpl1, 0.4f);
    fx->setIndexedParameter (QuillaneStereo::pAgitSpeed1, 0.5f);
    for (int i : { QuillaneStereo::pPurityAgit, QuillaneStereo::pGrainAgit, QuillaneStereo::pMixAgit })
        fx->setIndexedParameter (i, AgitationIDValueFromStateAndID (true, 0));
    fx->setIndexedParameter (QuillaneStereo::pAgitation, 1.0f);
    return fx;
}

inline ThreadLoadPlan QuillaneLoadPlan()
{
    ThreadLoadPlan plan;
    plan.channels = 2;
    plan.hostParameters = { QuillaneStereo::pSpeed,     QuillaneStereo::pPurity,    QuillaneStereo::pGrain,
                            QuillaneStereo::pGain,      QuillaneStereo::pMix,       QuillaneStereo::pThreshold,
                            QuillaneStereo::pFreqShift, QuillaneStereo::pFreqScale, QuillaneStereo::pInterSpeed };
    plan.rareHostParameters = { QuillaneStereo::pBands, QuillaneStereo::pSuperSlider };
    plan.oscParameters = { QuillaneStereo::pPurity, QuillaneStereo::pMix, QuillaneStereo::pGrain,
                           QuillaneStereo::pGain };
    plan.syncParameters = { QuillaneStereo::pSpeed, QuillaneStereo::pInterSpeed, QuillaneStereo::pAgitSpeed1 };
    return plan;
}
} // namespace olv
