// Nuvolet under every thread at once: the audio thread in real time, host
// automation, OSC, an editor's reads and clicks, and preset glides with
// agitation on the agitator thread. Under ThreadSanitizer nothing races; the
// program record ends as the live values say.
#include "tests/nuvolet/NuvoletLoad.h"
#include "tests/support/UnderLoadChecks.h"

#include <gtest/gtest.h>

namespace olv
{
TEST (NuvoletConcurrencyUnderLoad, ProgramRecordsHaveOneWriterAtATime)
{
    const ThreadLoadPlan plan = NuvoletLoadPlan();
    auto fx = MakeNuvoletForLoad (plan);
    ExpectLoadRunsAndSettles (*fx, plan, Nuvolet::pAgitation);

    const NuvoletProgram& program = fx->getProgram (fx->getCurrentProgram());
    for (const auto& [i, stored] :
         { std::pair { Nuvolet::pMix, program.mix }, std::pair { Nuvolet::pGain, program.gain },
           std::pair { Nuvolet::pSpread, program.spread }, std::pair { Nuvolet::pDensity, program.density } })
        EXPECT_EQ (stored, fx->getIndexedParameter (i)) << "parameter " << i;
}
} // namespace olv
