// Tambrel under every thread at once: the audio thread in real time, host
// automation, OSC, an editor's reads and clicks, and preset glides with
// agitation on the agitator thread. Under ThreadSanitizer nothing races; the
// program record ends as the live values say.
#include "tests/support/UnderLoadChecks.h"
#include "tests/tambrel/TambrelLoad.h"

#include <gtest/gtest.h>

namespace olv
{
TEST (TambrelConcurrencyUnderLoad, ProgramRecordsHaveOneWriterAtATime)
{
    const ThreadLoadPlan plan = TambrelLoadPlan();
    auto fx = MakeTambrelForLoad (plan);
    ExpectLoadRunsAndSettles (*fx, plan, Tambrel::pAgitation);

    const TambrelProgram& program = fx->getProgram (fx->getCurrentProgram());
    for (const auto& [i, stored] :
         { std::pair { Tambrel::pMix, program.mix }, std::pair { Tambrel::pGain, program.gain },
           std::pair { Tambrel::pStereo, program.stereo }, std::pair { Tambrel::pFeedback, program.feedback } })
        EXPECT_EQ (stored, fx->getIndexedParameter (i)) << "parameter " << i;
}
} // namespace olv
