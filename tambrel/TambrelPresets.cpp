// Tambrel's side of the preset core (its value set, which values glide, the
// random targets of presets 14 and 15, what touching Center or Width keeps),
// the whole value set and program switching.

#include "tambrel/Tambrel.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"
#include "tambrel/TambrelFactoryPresets.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int kNumSetValues = 31;

// The parameter index of each of the 31 values of setAllParameter after the first
// two (First and Last): Nr, Amp, Del, Random, Rate, Feedback, Stereo, Gain, Mix,
// agitation amplitudes 1 to 4, speeds 1 to 4, the master value, the assignments.
constexpr int kSetOrder[kNumSetValues] = {
    Tambrel::pFirst, Tambrel::pRange, Tambrel::pNr, Tambrel::pAmpDistribution, Tambrel::pDelDistribution,
    Tambrel::pRandom, Tambrel::pVariationRate, Tambrel::pFeedback, Tambrel::pStereo, Tambrel::pGain,
    Tambrel::pMix, Tambrel::pAgitAmpl1, Tambrel::pAgitAmpl2, Tambrel::pAgitAmpl3, Tambrel::pAgitAmpl4,
    Tambrel::pAgitSpeed1, Tambrel::pAgitSpeed2, Tambrel::pAgitSpeed3, Tambrel::pAgitSpeed4, Tambrel::pAgitation,
    Tambrel::pFirstAgit, Tambrel::pRangeAgit, Tambrel::pNrAgit, Tambrel::pAmpAgit, Tambrel::pDelAgit,
    Tambrel::pRandomAgit, Tambrel::pRateAgit, Tambrel::pFeedbackAgit, Tambrel::pStereoAgit, Tambrel::pGainAgit,
    Tambrel::pMixAgit
};

constexpr int kNumGlidingValues = 20;

// Values 11 to 30 of a whole set: a preset and a program keep them alike.
template <typename Record>
void GatherAgitationValues (const Record& r, float* v)
{
    v[11] = r.agitationAmpl1;
    for (int g = 0; g < 3; ++g)
        v[12 + g] = r.agitationAmpl[g];
    v[15] = r.agitationSpeed1;
    for (int g = 0; g < 3; ++g)
        v[16 + g] = r.agitationSpeed[g];
    v[19] = r.agitation;
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        v[20 + k] = r.agitationIds[k];
}
} // namespace

//==============================================================================
PresetCoreBase::Config Tambrel::presetConfig()
{
    static constexpr int kBlendSyncParameters[] = { pAgitSpeed1, pAgitSpeed2, pAgitSpeed3, pAgitSpeed4, pFirst, pRange };
    PresetCoreBase::Config config (kSetOrder, pLoadSpeed, kBlendSyncParameters);
    config.blendFloor = 0.01;
    config.singlePrecisionSpans = true;
    config.rearmsAfterGlide = true;
    config.acceptsSelect = true;
    return config;
}

void Tambrel::getPresetStates (int* states)
{
    presets.getPresetStates (states);
}

void* Tambrel::getPresetPointer (int k)
{
    return presets.getPresetPointer (k);
}

void* Tambrel::getPresetPointerAP (int k)
{
    return presets.getPresetPointerAP (k);
}

TambrelPreset* Tambrel::programPreset (int p, int k)
{
    if (p >= kNumPrograms)
        return nullptr;
    return &programs[(size_t) (p < 0 ? juce::jlimit (0, kNumPrograms - 1, currentProgram) : p)].presets[k];
}

void Tambrel::initPresetRecord (TambrelPreset& p, int k)
{
    InitPreset (&p, k);
}

void Tambrel::initPreset()
{
    presets.initPresets();
}

// The current live values in the preset layout.
void Tambrel::copyLiveValuesTo (TambrelPreset& p)
{
    p.sound[kSoundFirst] = live[pFirst].load (relaxed);
    p.sound[kSoundLast] = live[pRange].load (relaxed);
    p.sound[kSoundNr] = live[pNr].load (relaxed);
    p.sound[kSoundAmpDist] = live[pAmpDistribution].load (relaxed);
    p.sound[kSoundDelDist] = live[pDelDistribution].load (relaxed);
    p.sound[kSoundRandom] = live[pRandom].load (relaxed);
    p.sound[kSoundRate] = live[pVariationRate].load (relaxed);
    p.sound[kSoundFeedback] = live[pFeedback].load (relaxed);
    p.sound[kSoundStereo] = live[pStereo].load (relaxed);
    p.sound[kSoundGain] = live[pGain].load (relaxed);
    p.sound[kSoundMix] = live[pMix].load (relaxed);
    p.agitationAmpl1 = agitationAmplitudes[0].load (relaxed);
    p.agitationSpeed1 = agitationSpeedValues[0].load (relaxed);
    p.agitation = agitationMasterValue.load (relaxed);
    for (int g = 0; g < 3; ++g)
    {
        p.agitationAmpl[g] = agitationAmplitudes[g + 1].load (relaxed);
        p.agitationSpeed[g] = agitationSpeedValues[g + 1].load (relaxed);
    }
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        p.agitationIds[k] = live[pFirstAgit + k].load (relaxed);
    copySyncControlTo (p.sync);
}

// The 31 values of a preset, in setAllParameter's order.
void Tambrel::gatherPresetValues (const TambrelPreset& p, float* v)
{
    for (int s = 0; s < kTambrelNumSoundValues; ++s)
        v[s] = p.sound[s];
    GatherAgitationValues (p, v);
}

// The sound and agitation values glide, the agitation assignments switch.
bool Tambrel::isGlidingValue (int n) const
{
    return n < kNumGlidingValues;
}

// Center and Width move First and Last: touching either keeps both.
void Tambrel::keepTouchedValues (float* v)
{
    auto touched = [this] (int i) { return isParameterNonInterpolated (i); };
    if (touched (pFirst) || touched (pCenter) || touched (pWidth))
        v[0] = live[pFirst].load (relaxed);
    if (touched (pRange) || touched (pCenter) || touched (pWidth))
        v[1] = live[pRange].load (relaxed);
}

void Tambrel::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void Tambrel::RandomizePreset (int k)
{
    auto& t = presets.interpolationTargetPreset.sound;
    const auto& o = presets.interpolationStart.sound;
    if (k == 15)
    {
        const float c = Rand();
        const float w = Rand();
        t[kSoundFirst] = Clip (0.0f, 1.0f, (float) ((double) c - (double) w / 2.0));
        t[kSoundLast] = Clip (0.0f, 1.0f, (float) ((double) c + (double) w / 2.0));
        for (int s = kSoundNr; s <= kSoundStereo; ++s)
            t[s] = Rand();
    }
    else if (k == 14)
    {
        const float c = Clip (0.0f, 1.0f, (o[kSoundFirst] + o[kSoundLast]) / 2.0f + 0.1f * RandC());
        const float w = Clip (0.0f, 1.0f, o[kSoundLast] - o[kSoundFirst] + 0.1f * RandC());
        t[kSoundFirst] = Clip (0.0f, 1.0f, (float) ((double) c - (double) w / 2.0));
        t[kSoundLast] = Clip (0.0f, 1.0f, (float) ((double) c + (double) w / 2.0));
        for (int s = kSoundNr; s <= kSoundStereo; ++s)
            t[s] = Clip (0.0f, 1.0f, o[s] + 0.1f * RandC());
    }
}

void Tambrel::StopInterpolation()
{
    presets.StopInterpolation();
}

void Tambrel::DoInterpolation()
{
    presets.DoInterpolation();
}

void Tambrel::MakeSuperSlider()
{
    presets.MakeSuperSlider();
}

void Tambrel::setAllParameter (const float* v)
{
    settingAllParameters.store (true, relaxed);
    const int generator = currentAgitation.load (relaxed);

    SetSyncMode (pFirst, syncControls.get (pFirst).on != 0);
    SetSyncMode (pRange, syncControls.get (pRange).on != 0);

    setIndexedParameter (pFirst, v[0]);
    setIndexedParameter (pRange, v[1] - v[0]);
    for (int k = 2; k < kNumSetValues; ++k)
        setIndexedParameter (kSetOrder[k], v[k]);

    currentAgitation.store (generator, relaxed);
    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters.store (false, relaxed);
    initAllParameterChanged (true);
    updateEditor();
}

void Tambrel::storeSlotsIntoProgram()
{
    storeSuperSlots (programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].slots);
}

void Tambrel::setCurrentProgram (int p)
{
    if (p < 0 || p >= kNumPrograms)
        return;

    // Inside processBlock the change is left for the next timer tick or agitator step.
    const PresetCoreBase::ProgramChange change (presets, p);
    if (! change.runs())
        return;

    if (p != currentProgram)
        storeSlotsIntoProgram();

    currentProgram = p;
    TambrelProgram& program = programs[(size_t) p];
    presets.loadLivePresets();
    loadSuperSlots (program.slots);
    copySyncControlFrom (program.sync);
    for (int i : { pFirst, pRange, pAgitSpeed1, pAgitSpeed2, pAgitSpeed3, pAgitSpeed4, pInterSpeed })
        enableSyncControl (i, nullptr, true);

    float v[kNumSetValues];
    v[0] = program.first;
    v[1] = program.last;
    v[2] = program.nr;
    v[3] = program.ampDist;
    v[4] = program.delDist;
    v[5] = program.random;
    v[6] = program.rate;
    v[7] = program.feedback;
    v[8] = program.stereo;
    v[9] = program.gain;
    v[10] = program.mix;
    GatherAgitationValues (program, v);
    const float interSpeed = program.interSpeed;
    const bool loadSpeed = program.loadSpeed != 0;
    const float agitation = program.agitation;

    setAllParameter (v);
    setIndexedParameter (pInterSpeed, interSpeed);
    setParameterNotifyingHost (pLoadSpeed, loadSpeed ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, agitation);
    SetAgitation();

    for (int i : { pInterSpeed, pAgitSpeed1, pAgitSpeed2, pAgitSpeed3, pAgitSpeed4, pFirst, pRange })
        SetSyncMode (i, GetSyncMode (i));
}

bool Tambrel::SetSyncMode (int i, bool on)
{
    if (MyEffect::SetSyncMode (i, on) && i >= 0 && i < kNumParameters)
    {
        StoreSyncSetting (syncControls.get (i), programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].sync[i]);
    }
    return true;
}

float Tambrel::SearchSyncValue (int i, float v)
{
    const float snapped = MyEffect::SearchSyncValue (i, v);
    if (syncControls.contains (i))
    {
        StoreSyncSetting (syncControls.get (i), programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].sync[i]);
    }
    return snapped;
}

void Tambrel::interpolTask()
{
    presets.interpolTask();
}
