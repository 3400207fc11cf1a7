// A value label's drag steps, parameter by parameter: the units that have
// steps move their parameter, every other parameter stays as it is and nobody
// is told.
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"

#include <set>

namespace olv
{
namespace
{
class NuvoletEditorSteps : public NuvoletEditorTest
{
};

TEST_F (NuvoletEditorSteps, OnlyTheParametersWithAStepConverterStep)
{
    using P = Nuvolet;
    const std::set<int> stepped = {
        P::pInterpolationSpeed,
        P::pMix,
        P::pGain,
        P::pRandomGain,
        P::pSpread,
        P::pNumberOfGrains,
        P::pGrainEnvelope,
        P::pRandomPosition,
        P::pDuration,
        P::pRandomDuration,
        P::pDelay,
        P::pRandomDelay,
        P::pDensity,
        P::pPitch,
        P::pRandomPitch,
        P::pAgitation1Ampl,
        P::pAgitation2Ampl,
        P::pAgitation3Ampl,
        P::pAgitation4Ampl,
        P::pAgitation1Speed,
        P::pAgitation2Speed,
        P::pAgitation3Speed,
        P::pAgitation4Speed,
        P::pForwardBackward,
    };
    for (int p = 0; p < P::kNumParameters; ++p)
        for (bool up : { true, false })
        {
            // The preset parameter is left alone: setting it recalls a preset.
            if (p != P::pPreset)
                effect().setParameterNotifyingHost (p, 0.5f);
            const float before = effect().getIndexedParameter (p);
            log.take();
            if (up)
                editor->IncrParametre (p);
            else
                editor->DecrParametre (p);
            const float after = effect().getIndexedParameter (p);
            if (stepped.count (p) != 0)
                EXPECT_NE (after, before) << "parameter " << p << (up ? " up" : " down");
            else
            {
                EXPECT_EQ (after, before) << "parameter " << p << (up ? " up" : " down");
                EXPECT_TRUE (log.take().empty()) << "parameter " << p;
            }
        }
}
} // namespace
} // namespace olv
