// Quillane under every thread at once: the audio thread in real time, host
// automation (frame size included), OSC, an editor's reads and clicks, and
// preset glides with agitation on the agitator thread. Under ThreadSanitizer
// nothing races; the frame, the latency and the bands value end in agreement.
#include "framework/NumericHelpers.h"
#include "quillane/effect/SpectralProcessor.h"
#include "tests/quillane/QuillaneLoad.h"
#include "tests/support/UnderLoadChecks.h"
#include "tests/support/WholeValueSetChecks.h"

#include <gtest/gtest.h>

namespace olv
{
// At a musician's pace the host moves the frame size now and then, between
// changes of other parameters, which take the records' lock and so order most
// of what happens on the other threads after it. Moved every few milliseconds,
// the frame size meets the glides and recalls that rebuild it on the agitator
// and the message thread often enough that a frame-size path outside that lock
// is reported.
TEST (QuillaneConcurrencyUnderLoad, ProgramRecordsAndTheFrameHaveOneWriterAtATime)
{
    for (const int rarePeriod : { 100, 5 })
    {
        SCOPED_TRACE ("a frame size or super slider move every " + std::to_string (rarePeriod) + " host changes");
        ThreadLoadPlan plan = QuillaneLoadPlan();
        plan.rarePeriod = rarePeriod;
        auto fx = MakeQuillaneForLoad (plan);
        ExpectLoadRunsAndSettles (*fx, plan, QuillaneStereo::pAgitation);

        // The frame one rebuild made, whole: its size and the latency reported for it.
        const int band =
            FloatToIndexPopup (fx->getIndexedParameter (QuillaneStereo::pBands), QuillaneStereo::kNumBandSizes);
        EXPECT_EQ (fx->getFrameSize(), 1L << (SpectralProcessor::kMinOrder + band));
        EXPECT_EQ (fx->getLatencySamples(), fx->getProcessingLatency());
    }
}

// A frame size a host's thread left queued rebuilds the frame's buffers: never
// inside a block, where the block's own changes wait behind it.
TEST (QuillaneConcurrencyUnderLoad, AQueuedFrameSizeIsNeverRebuiltInsideABlock)
{
    const ThreadLoadPlan plan = QuillaneLoadPlan();
    auto fx = MakeQuillaneForLoad (plan);
    const long before = fx->getFrameSize();
    const int band =
        (FloatToIndexPopup (fx->getIndexedParameter (QuillaneStereo::pBands), QuillaneStereo::kNumBandSizes) + 3) %
        QuillaneStereo::kNumBandSizes;
    {
        WholeValueSetHolder holder (*fx);
        EXPECT_TRUE (holder.returnsOnAnotherThread ([&] { HostSetsValue (*fx, QuillaneStereo::pBands, band / 9.0f); }));
    }
    EXPECT_EQ (fx->wholeValueSet.getNumQueued(), 1);
    {
        const MyEffect::AudioThreadScope block (*fx);
        fx->interpolTask(); // an offline step
        fx->setIndexedParameter (QuillaneStereo::pMix, 0.25f);
    }
    EXPECT_EQ (fx->getFrameSize(), before);
    EXPECT_EQ (fx->wholeValueSet.getNumQueued(), 2);
    EXPECT_NE (fx->getIndexedParameter (QuillaneStereo::pMix), 0.25f);

    fx->interpolTask();
    EXPECT_EQ (fx->wholeValueSet.getNumQueued(), 0);
    EXPECT_EQ (fx->getFrameSize(), 1L << (SpectralProcessor::kMinOrder + band));
    EXPECT_EQ (fx->getIndexedParameter (QuillaneStereo::pMix), 0.25f);
}
} // namespace olv
