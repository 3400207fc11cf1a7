// Nuvolet's programs: reset of the presets, program switching and the
// application of a whole value set.

#include "nuvolet/engine/Nuvolet.h"
#include "framework/RelaxedOrder.h"

#include "framework/PresetText.h"
#include "framework/TextHelpers.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletConverters.h"
#include "nuvolet/engine/NuvoletRows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
using namespace NuvoletUnits;

namespace
{
using NuvoletRows::kTable;
using NuvoletRows::kValueSet;

// The values setAllParameter writes straight, without their side effects: the
// engine takes them all at once from the live values after the writes.
constexpr int kWrittenStraight[] = { Nuvolet::pGain,           Nuvolet::pMix,
                                     Nuvolet::pRandomGain,     Nuvolet::pLeftRight,
                                     Nuvolet::pBackFront,      Nuvolet::pHold,
                                     Nuvolet::pSpread,         Nuvolet::pNumberOfGrains,
                                     Nuvolet::pGrainEnvelope,  Nuvolet::pRandomPosition,
                                     Nuvolet::pRandomPitch,    Nuvolet::pRandomDuration,
                                     Nuvolet::pRandomDelay,    Nuvolet::pDensity,
                                     Nuvolet::pPitch,          Nuvolet::pPitchMode,
                                     Nuvolet::pRandomPitchMode };

constexpr bool IsWrittenStraight (int i)
{
    for (int s : kWrittenStraight)
        if (s == i)
            return true;
    return false;
}

// The layouts: left alone while agitation runs.
constexpr bool IsLayout (int i)
{
    return i == Nuvolet::pSpeakersLayout || i == Nuvolet::pSourcesLayout;
}
} // namespace

//==============================================================================
void Nuvolet::initPreset()
{
    presets.initPresets();
}

void Nuvolet::getPresetStates (int* states)
{
    // Glides on the agitator thread store presets while an editor reads these.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        presets.getPresetStates (states);
}

void* Nuvolet::getPresetPointer (int k)
{
    return presets.getPresetPointer (k);
}

void* Nuvolet::getPresetPointerAP (int k)
{
    return presets.getPresetPointerAP (k);
}

//==============================================================================
const juce::String Nuvolet::getProgramName (int i)
{
    if (i < 0 || i >= kNumPrograms)
        return {};
    // A state restore or program change rewrites the records on another thread.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return {};
    const char* name = programs[(size_t) i].name;
    return juce::String::fromUTF8 (name, (int) strnlen (name, sizeof (NuvoletProgram::name)));
}

void Nuvolet::changeProgramName (int i, const juce::String& newName)
{
    if (i < 0 || i >= kNumPrograms)
        return;

    char name[sizeof (NuvoletProgram::name)];
    CopyUtf8Field (name, sizeof (name), newName.toRawUTF8());
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        std::memcpy (programs[(size_t) i].name, name, sizeof (name));
}

void Nuvolet::gatherProgramValues (const NuvoletProgram& p, float* values) const
{
    for (int k = 0; k < kValueSet.count; ++k)
        values[k] = *ProgramFloat (p, kValueSet.at[k]);
}

void Nuvolet::setCurrentProgram (int i)
{
    if (i < 0 || i >= kNumPrograms)
        return;
    // Inside processBlock the change is left for the next timer tick or agitator step.
    const PresetCoreBase::ProgramChange change (presets, i);
    if (! change.runs())
        return;

    if (i != currentProgram)
        storeSuperSlots (playingProgram().slots);

    currentProgram = i;
    NuvoletProgram& program = programs[(size_t) i];

    presets.loadLivePresets();
    loadSuperSlots (program.slots);
    copySyncControlFrom (program.sync);
    // Each record on its own: the order of the re-applications does not matter.
    kTable.forEachIn (kProgramSync, [this] (int p) { enableSyncControl (p, nullptr, true); });

    float values[kValueSet.count];
    gatherProgramValues (program, values);
    setAllParameter (values);

    setIndexedParameter (pInterpolationSpeed, program.interSpeed);
    setParameterNotifyingHost (pLoadSpeed, program.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, program.agitation);
    SetAgitation();

    kTable.forEachIn (kProgramSync, [this] (int p) { SetSyncMode (p, GetSyncMode (p)); });
}

void Nuvolet::setAllParameter (const float* values)
{
    if (values == nullptr)
        return;
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::glideStep());
    // Busy on the audio thread: the glide's next step brings newer values anyway.
    if (! lock.runs())
        return;

    float byIndex[kNumParameters];
    std::fill_n (byIndex, kNumParameters, std::nanf (""));
    for (int k = 0; k < kValueSet.count; ++k)
        byIndex[kValueSet.at[k]] = values[k];

    settingAllParameters.store (true, relaxed);
    const int savedParameter = currentParameter.load (relaxed);

    // Straight writes skip the per-parameter side effects; the engine is
    // refreshed from the live values below.
    auto straight = [&] (int i)
    {
        if (std::isfinite (byIndex[i]))
            writeStraight (i, Clip (0.0f, 1.0f, byIndex[i]));
    };
    auto indexed = [&] (int i) { setIndexedParameter (i, byIndex[i]); };

    for (int i : kValueSet)
        if (IsWrittenStraight (i))
            straight (i);
    if (! agitationOn.load (relaxed))
    {
        indexed (pSpeakersLayout);
        indexed (pSourcesLayout);
    }
    for (int i : kValueSet)
        if (! IsWrittenStraight (i) && ! IsLayout (i))
            indexed (i);

    float gain = 1.0f;
    FloatToGain24 (live[pGain].load (relaxed), &gain);
    targetGain.store (gain, relaxed);
    grains.setProportionalFade (live[pGrainEnvelope].load (relaxed));
    grains.setRandomPosition (live[pRandomPosition].load (relaxed));
    grains.setPitchRandom (live[pRandomPitch].load (relaxed));
    grains.setDuration (FloatToDuration (live[pDuration].load (relaxed)));
    grains.setDurationRandom (live[pRandomDuration].load (relaxed));
    grains.setDelayRandom (live[pRandomDelay].load (relaxed));
    grains.setDensity (live[pDensity].load (relaxed));
    grains.setPitch (live[pPitch].load (relaxed));
    grains.setRandomPitchMode (live[pRandomPitchMode].load (relaxed));
    grains.setGainRandom (live[pRandomGain].load (relaxed));
    grains.setNumGrains ((unsigned) FloatToGrain (live[pNumberOfGrains].load (relaxed)));

    settingAllParameters.store (false, relaxed);
    currentParameter.store (savedParameter, relaxed);
    setAgitationControlsChanged (true);
    updateEditor();
    initAllParameterChanged (true);
    updateEditor();
}

} // namespace olv
