// Tambrel under every thread at once: the audio thread in real time, host
// automation, OSC, an editor's reads and clicks, and preset glides with
// agitation on the agitator thread. Under ThreadSanitizer nothing races; the
// program record ends as the live values say.
#include "tests/support/MessageLoop.h"
#include "tests/tambrel/TambrelLoad.h"

#include <gtest/gtest.h>

namespace olv
{
TEST (TambrelConcurrencyUnderLoad, ProgramRecordsHaveOneWriterAtATime)
{
    const ThreadLoadPlan plan = TambrelLoadPlan();
    auto fx = MakeTambrelForLoad (plan);
    const auto figures = RunThreadLoad (*fx, plan);
    EXPECT_GT (figures.blocks, 0);
    EXPECT_GT (figures.hostChanges, 0);
    EXPECT_GT (figures.oscRequests, 0);
    EXPECT_GT (figures.presetActions, 0);

    // Quiet again: what the host's thread left queued is applied by the next tick.
    fx->setIndexedParameter (Tambrel::pAgitation, 0.0f);
    fx->StopInterpolation();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fx->wholeValueSet.getNumQueued() == 0; }));
    EXPECT_EQ (fx->wholeValueSet.getNumRefused(), 0);

    const TambrelProgram& program = fx->getProgram (fx->getCurrentProgram());
    for (const auto& [i, stored] :
         { std::pair { Tambrel::pMix, program.mix }, std::pair { Tambrel::pGain, program.gain },
           std::pair { Tambrel::pStereo, program.stereo }, std::pair { Tambrel::pFeedback, program.feedback } })
        EXPECT_EQ (stored, fx->getIndexedParameter (i)) << "parameter " << i;
}
} // namespace olv
