/*
 * Builds a stereo processor that is already prepared and agitated, and the plan that says which
 * parameters are written from which side. The plan's rate and block size go into the processor, so
 * the plan has to exist first. The parameter lists overlap on purpose of the load: Duration stands
 * in all three, so the same value is written from several sides at once.
 */
#pragma once

// A Nuvolet set up for the load of ThreadLoad.h (its grain thread running), and
// the plan of that load: glides with agitation on, and the parameters each
// thread sets.
#include "framework/AgitationID.h"
#include "nuvolet/engine/Nuvolet.h"
#include "tests/support/ThreadLoad.h"

#include <memory>

namespace olv
{
inline std::unique_ptr<Nuvolet> MakeNuvoletForLoad (const ThreadLoadPlan& plan)
{
    auto fx = std::make_unique<Nuvolet> (2, 2);
    fx->prepareToPlay (plan.rate, plan.block);
    fx->setIndexedParameter (Nuvolet::pInterpolationSpeed, 0.5f);
    fx->setIndexedParameter (Nuvolet::pAgitation1Ampl, 0.4f);
    fx->setIndexedParameter (Nuvolet::pAgitation1Speed, 0.5f);
    for (int i : { Nuvolet::pMixAgit, Nuvolet::pSpreadAgit, Nuvolet::pDensityAgit })
        fx->setIndexedParameter (i, AgitationIDValueFromStateAndID (true, 0));
    // The switch comes last, once amplitude, speed and the three agitated parameters are set.
    fx->setIndexedParameter (Nuvolet::pAgitation, 1.0f);
    return fx;
}

inline ThreadLoadPlan NuvoletLoadPlan()
{
    // Fields not set here keep the defaults of ThreadLoadPlan.
    ThreadLoadPlan plan;
    plan.channels = 2;
    plan.hostParameters = { Nuvolet::pMix,
                            Nuvolet::pGain,
                            Nuvolet::pSpread,
                            Nuvolet::pNumberOfGrains,
                            Nuvolet::pDuration,
                            Nuvolet::pDelay,
                            Nuvolet::pDensity,
                            Nuvolet::pPitch,
                            Nuvolet::pMotion,
                            Nuvolet::pSuperSlider,
                            Nuvolet::pInterpolationSpeed };
    plan.oscParameters = { Nuvolet::pRandomGain,     Nuvolet::pLeftRight,     Nuvolet::pBackFront,
                           Nuvolet::pRandomPosition, Nuvolet::pGrainEnvelope, Nuvolet::pDuration };
    plan.syncParameters = { Nuvolet::pDuration, Nuvolet::pDelay, Nuvolet::pInterpolationSpeed };
    return plan;
}
} // namespace olv
