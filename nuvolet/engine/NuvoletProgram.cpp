// Nuvolet's program record: where each parameter lives in it, and a new record.

#include "nuvolet/engine/NuvoletProgram.h"

#include "framework/ValueConverters.h"
#include "nuvolet/engine/Nuvolet.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{
// The preset value slot of each parameter, -1 for none.
int PresetValueSlot (int i)
{
    static constexpr int kSlots[] = {
        Nuvolet::pGain,           Nuvolet::pMix,           Nuvolet::pRandomGain,     Nuvolet::pLeftRight,
        Nuvolet::pBackFront,      Nuvolet::pSpread,        Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope,
        Nuvolet::pRandomPosition, Nuvolet::pRandomPitch,   Nuvolet::pDuration,       Nuvolet::pRandomDuration,
        Nuvolet::pDelay,          Nuvolet::pDensity,       Nuvolet::pPitch,          Nuvolet::pRandomDelay,
        Nuvolet::pSpeakersLayout, Nuvolet::pSourcesLayout, Nuvolet::pHold,           Nuvolet::pPitchMode,
        Nuvolet::pRandomPitchMode
    };
    for (int k = 0; k < kNuvoletNumPresetValues; ++k)
        if (kSlots[k] == i)
            return k;
    return -1;
}
} // namespace

//==============================================================================
// Record layout helpers

int NuvoletAgitationIdSlot (int i)
{
    // Stored in the order Mix Agit .. Random Position Agit, Random Pitch Agit,
    // Duration Agit .. Pitch Agit, Motion Agit, Forward Agit.
    if (i >= Nuvolet::pMixAgit && i <= Nuvolet::pRandomPositionAgit)
        return i - Nuvolet::pMixAgit;
    if (i == Nuvolet::pRandomPitchAgit)
        return 9;
    if (i >= Nuvolet::pDurationAgit && i <= Nuvolet::pPitchAgit)
        return i - Nuvolet::pDurationAgit + 10;
    if (i == Nuvolet::pMotionAgit || i == Nuvolet::pForwardAgit)
        return i - Nuvolet::pMotionAgit + 16;
    return -1;
}

bool IsNuvoletSyncParameter (int i)
{
    return i == Nuvolet::pInterpolationSpeed || i == Nuvolet::pDuration || i == Nuvolet::pDelay ||
        (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed);
}

int NuvoletProgramOffset (int i)
{
    switch (i)
    {
        case Nuvolet::pSuperSlider:
            return (int) offsetof (NuvoletProgram, superSlider);
        case Nuvolet::pInterpolationSpeed:
            return (int) offsetof (NuvoletProgram, interSpeed);
        case Nuvolet::pMix:
            return (int) offsetof (NuvoletProgram, mix);
        case Nuvolet::pGain:
            return (int) offsetof (NuvoletProgram, gain);
        case Nuvolet::pRandomGain:
            return (int) offsetof (NuvoletProgram, randomGain);
        case Nuvolet::pLeftRight:
            return (int) offsetof (NuvoletProgram, leftRight);
        case Nuvolet::pBackFront:
            return (int) offsetof (NuvoletProgram, backFront);
        case Nuvolet::pSpread:
            return (int) offsetof (NuvoletProgram, spread);
        case Nuvolet::pNumberOfGrains:
            return (int) offsetof (NuvoletProgram, numGrains);
        case Nuvolet::pGrainEnvelope:
            return (int) offsetof (NuvoletProgram, envelope);
        case Nuvolet::pRandomPosition:
            return (int) offsetof (NuvoletProgram, randomPosition);
        case Nuvolet::pDuration:
            return (int) offsetof (NuvoletProgram, duration);
        case Nuvolet::pRandomDuration:
            return (int) offsetof (NuvoletProgram, randomDuration);
        case Nuvolet::pDelay:
            return (int) offsetof (NuvoletProgram, delay);
        case Nuvolet::pRandomDelay:
            return (int) offsetof (NuvoletProgram, randomDelay);
        case Nuvolet::pDensity:
            return (int) offsetof (NuvoletProgram, density);
        case Nuvolet::pPitch:
            return (int) offsetof (NuvoletProgram, pitch);
        case Nuvolet::pRandomPitch:
            return (int) offsetof (NuvoletProgram, randomPitch);
        case Nuvolet::pSpeakersLayout:
            return (int) offsetof (NuvoletProgram, speakersLayout);
        case Nuvolet::pSourcesLayout:
            return (int) offsetof (NuvoletProgram, sourcesLayout);
        case Nuvolet::pHold:
            return (int) offsetof (NuvoletProgram, hold);
        case Nuvolet::pPitchMode:
            return (int) offsetof (NuvoletProgram, pitchMode);
        case Nuvolet::pRandomPitchMode:
            return (int) offsetof (NuvoletProgram, randomPitchMode);
        case Nuvolet::pAgitation:
            return (int) offsetof (NuvoletProgram, agitation);
        case Nuvolet::pMotion:
            return (int) offsetof (NuvoletProgram, motion);
        case Nuvolet::pForwardBackward:
            return (int) offsetof (NuvoletProgram, forwardBackward);
        default:
            break;
    }
    if (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation4Ampl)
        return (int) (offsetof (NuvoletProgram, agitationAmpl) +
                      sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Ampl));
    if (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed)
        return (int) (offsetof (NuvoletProgram, agitationSpeed) +
                      sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Speed));
    if (const int slot = NuvoletAgitationIdSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletProgram, agitationIds) + sizeof (float) * (size_t) slot);
    return -1;
}

int NuvoletPresetOffset (int i)
{
    if (const int slot = PresetValueSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletPreset, values) + sizeof (float) * (size_t) slot);
    switch (i)
    {
        case Nuvolet::pInterpolationSpeed:
            return (int) offsetof (NuvoletPreset, interSpeed);
        case Nuvolet::pAgitation:
            return (int) offsetof (NuvoletPreset, agitation);
        case Nuvolet::pMotion:
            return (int) offsetof (NuvoletPreset, motion);
        case Nuvolet::pForwardBackward:
            return (int) offsetof (NuvoletPreset, forwardBackward);
        default:
            break;
    }
    if (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation4Ampl)
        return (int) (offsetof (NuvoletPreset, agitationAmpl) +
                      sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Ampl));
    if (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed)
        return (int) (offsetof (NuvoletPreset, agitationSpeed) +
                      sizeof (float) * (size_t) (i - Nuvolet::pAgitation1Speed));
    if (const int slot = NuvoletAgitationIdSlot (i); slot >= 0)
        return (int) (offsetof (NuvoletPreset, agitationIds) + sizeof (float) * (size_t) slot);
    return -1;
}

NuvoletProgram::NuvoletProgram()
{
    std::memset (static_cast<void*> (this), 0, sizeof (*this));
    interSpeed = 1.0f / 15.0f;
    gain = 0.8f;
    mix = 1.0f;
    leftRight = 0.5f;
    backFront = 0.5f;
    spread = 0.3f;
    numGrains = 0.1f;
    envelope = 0.8f;
    randomPosition = 0.3f;
    duration = 0.5f;
    randomDuration = 0.3f;
    delay = 0.5f;
    density = 1.0f;
    pitch = 0.5f;
    randomDelay = 0.3f;
    speakersLayout = IndexPopupToFloat (4, 32);
    sourcesLayout = IndexPopupToFloat (1, 32);
    for (int k = 0; k < 8; ++k)
        slots[k] = k;
    for (int i = 0; i < kNuvoletNumSyncRecords; ++i)
    {
        sync[i].count = 1;
        sync[i].note = 4;
        sync[i].able =
            (i == Nuvolet::pInterpolationSpeed || (i >= Nuvolet::pAgitation1Speed && i <= Nuvolet::pAgitation4Speed))
            ? 1
            : 0;
    }
    std::snprintf (name, sizeof (name), "%s", "Init Nuvolet");
}
} // namespace olv
