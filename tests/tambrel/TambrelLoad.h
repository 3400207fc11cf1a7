/*
 * Gives a multi-thread load test its effect and its lists of parameters. TambrelLoadPlan sets the
 * channels and the lists and leaves the other fields as ThreadLoadPlan has them;
 * MakeTambrelForLoad reads the rate and the block size from such a plan.
 */
#pragma once

// A Tambrel set up for the load of ThreadLoad.h, and the plan of that load:
// glides with agitation on, and the parameters each thread sets.
#include "framework/AgitationID.h"
#include "tambrel/Tambrel.h"
#include "tests/support/ThreadLoad.h"

#include <memory>

namespace olv
{
inline std::unique_ptr<Tambrel> MakeTambrelForLoad (const ThreadLoadPlan& plan)
{
    auto fx = std::make_unique<Tambrel>();
    // One input and two outputs, set before prepareToPlay; the plan's two channels give a buffer
    // room for both outputs.
    fx->setPlayConfigDetails (1, 2, plan.rate, plan.block);
    fx->prepareToPlay (plan.rate, plan.block);
    fx->setIndexedParameter (Tambrel::pInterSpeed, 0.5f);
    fx->setIndexedParameter (Tambrel::pAgitAmpl1, 0.4f);
    fx->setIndexedParameter (Tambrel::pAgitSpeed1, 0.5f);
    for (int i : { Tambrel::pMixAgit, Tambrel::pFeedbackAgit, Tambrel::pStereoAgit })
        fx->setIndexedParameter (i, AgitationIDValueFromStateAndID (true, 0));
    fx->setIndexedParameter (Tambrel::pAgitation, 1.0f);
    return fx;
}

inline ThreadLoadPlan TambrelLoadPlan()
{
    ThreadLoadPlan plan;
    plan.channels = 2;
    plan.hostParameters = { Tambrel::pMix,        Tambrel::pFirst,      Tambrel::pRange,    Tambrel::pCenter,
                            Tambrel::pNr,         Tambrel::pGain,       Tambrel::pFeedback, Tambrel::pStereo,
                            Tambrel::pInterSpeed, Tambrel::pSuperSlider };
    // First and Feedback are in the host's list too, so two sources can write the same parameter
    // at once.
    plan.oscParameters = { Tambrel::pWidth,         Tambrel::pFeedback, Tambrel::pRandom,
                           Tambrel::pVariationRate, Tambrel::pFirst,    Tambrel::pAmpDistribution };
    plan.syncParameters = { Tambrel::pFirst, Tambrel::pRange, Tambrel::pInterSpeed };
    return plan;
}
} // namespace olv
