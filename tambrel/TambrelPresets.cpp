// Tambrel's presets: recall with a timed glide, store, reset and select, the two
// random presets, the glide step, the super slider and program switching.

#include "tambrel/Tambrel.h"

#include "framework/MyPluginHostType.h"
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

float Blend (float a, float b, double e)
{
    return (float) ((double) a * e + (double) b * (1.0 - e));
}
} // namespace

//==============================================================================
void Tambrel::getPresetStates (int* states)
{
    if (states == nullptr)
        return;
    for (int k = 0; k < kTambrelNumPresets; ++k)
        states[k] = livePresets[k].state;
}

void* Tambrel::getPresetPointer (int k)
{
    return k >= 0 && k < kTambrelNumPresets ? &livePresets[k] : nullptr;
}

void* Tambrel::getPresetPointerAP (int k)
{
    if (k < 0 || k >= kTambrelNumPresets)
        return nullptr;
    return &programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)].presets[k];
}

void Tambrel::initPreset()
{
    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
        return; // the audio thread never waits, and never resets under a running operation
    for (int p = 0; p < kNumPrograms; ++p)
        for (int k = 0; k < kTambrelNumPresets; ++k)
        {
            programs[(size_t) p].presets[k].state = 2;
            InitPreset (&programs[(size_t) p].presets[k], k);
        }
    interpolationProgress.store (1.0f);
    interpolationSpeed.store (1.0f);
    for (int k = 0; k < kTambrelNumPresets; ++k)
    {
        livePresets[k].state = 2;
        InitPreset (&livePresets[k], k);
    }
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

void Tambrel::SetPreset (long k, long action)
{
    if (k < 0 || k > 15)
        return;

    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
    {
        pendingPreset.store ((int) (k * 8 + (action & 7)), relaxed);
        return;
    }

    presetAction.store (true);
    const int i = (int) k;
    TambrelProgram& program = programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    switch (action)
    {
        case pPreset:
        case pMix:
        {
            copyLiveValuesTo (oldPreset);
            interpolationTarget.store (i, relaxed);

            if (i < 14 || livePresets[i].state == 1)
                targetPreset = livePresets[i];
            else
            {
                targetPreset = oldPreset;
                RandomizePreset (i);
            }

            if (action == 3)
                livePresets[i].state = 3;
            startPresetGlide (targetPreset.sync, pInterSpeed, live[pLoadSpeed].load (relaxed) >= 0.5f,
                              targetPreset.interSpeed);
            break;
        }
        case pSuperSlider:
        {
            TambrelPreset stored = livePresets[i];
            copyLiveValuesTo (stored);
            stored.interSpeed = live[pInterSpeed].load (relaxed);
            stored.state = 1;
            livePresets[i] = stored;
            program.presets[i] = stored;
            updateEditor();
            break;
        }
        case pInterSpeed:
            livePresets[i].state = 2;
            InitPreset (&livePresets[i], i);
            program.presets[i] = livePresets[i];
            updateEditor();
            break;
        case pFirst:
            livePresets[i].state = 1;
            presetAction.store (false);
            setIndexedParameter (pPreset, (float) i / 15.0f);
            break;
        default:
            break;
    }

    presetAction.store (false);
}

void Tambrel::RandomizePreset (int k)
{
    auto& t = targetPreset.sound;
    const auto& o = oldPreset.sound;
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
    interpolationProgress.store (1.0f);
    for (int k : { 14, 15 })
        if (livePresets[k].state == 3)
            livePresets[k].state = 0;
}

// The 31 values of a preset, in setAllParameter's order.
void Tambrel::gatherSetValues (const TambrelPreset& p, float* v)
{
    for (int s = 0; s < kTambrelNumSoundValues; ++s)
        v[s] = p.sound[s];
    v[11] = p.agitationAmpl1;
    for (int g = 0; g < 3; ++g)
        v[12 + g] = p.agitationAmpl[g];
    v[15] = p.agitationSpeed1;
    for (int g = 0; g < 3; ++g)
        v[16 + g] = p.agitationSpeed[g];
    v[19] = p.agitation;
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        v[20 + k] = p.agitationIds[k];
}

void Tambrel::DoInterpolation()
{
    if (presetAction.load())
        return;

    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
        return;

    const int64_t now = (int64_t) TickCount();
    const int64_t last = interpolationStartTick.load (relaxed);
    if (now > last + 2)
    {
        float e = interpolationProgress.load (relaxed);
        if (e < 1.0f)
            e += (float) (now - last) * interpolationSpeed.load (relaxed);

        const int target = interpolationTarget.load (relaxed);
        if (e >= 1.0f)
        {
            e = 1.0f;
            interpolationProgress.store (1.0f);
            superSliderRebuild.store (false, relaxed);
            for (int j = 0; j < 8; ++j)
                if (superSliderSlots[j].load (relaxed) == target)
                    setIndexedParameter (pSuperSlider, (float) j / 7.0f);
        }
        else
        {
            interpolationProgress.store (e);
        }

        float a[kNumSetValues], b[kNumSetValues], values[kNumSetValues];
        gatherSetValues (targetPreset, a);
        gatherSetValues (oldPreset, b);
        for (int k = 0; k < 20; ++k)
            values[k] = Blend (a[k], b[k], e);
        for (int k = 20; k < kNumSetValues; ++k)
            values[k] = e < 0.5f ? b[k] : a[k];

        const bool superTouched = isParameterNonInterpolated (pSuperSlider);
        if (anyNonInterpolated.load (relaxed))
        {
            auto touched = [this] (int i) { return isParameterNonInterpolated (i); };
            if (touched (pFirst) || touched (pCenter) || touched (pWidth))
                values[0] = live[pFirst].load (relaxed);
            if (touched (pRange) || touched (pCenter) || touched (pWidth))
                values[1] = live[pRange].load (relaxed);
            for (int k = 2; k < kNumSetValues; ++k)
                if (touched (kSetOrder[k]))
                    values[k] = getIndexedParameter (kSetOrder[k]);
        }

        setAllParameter (values);
        if (superTouched)
            StopInterpolation();
        interpolationStartTick.store (now, relaxed);
    }

    if (interpolationProgress.load() >= 1.0f)
    {
        const int target = interpolationTarget.load (relaxed);
        if (target == 15 && livePresets[15].state == 3)
            SetPreset (15, 3);
        if (interpolationProgress.load() >= 1.0f && target == 14 && livePresets[14].state == 3)
            SetPreset (14, 3);
    }
}

void Tambrel::MakeSuperSlider()
{
    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
    {
        pendingSuperSlider.store (true, relaxed);
        return;
    }

    const float a = live[pSuperSlider].load (relaxed);
    int64_t slots[kNumSuperSlots];
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = superSliderSlots[k].load (relaxed);

    int lower = 0, upper = 0;
    if (! FindSuperSlots (a, slots, lower, upper))
        return; // every slot empty

    double e = 0.0;
    if (a != 1.0f && upper != lower)
    {
        const float above = superSliderPositions[upper] - a;
        const float span = superSliderPositions[upper] - superSliderPositions[lower];
        e = juce::jlimit (0.0, 1.0, (double) above / (double) span);
    }
    if (e < 0.01)
        e = 0.0;

    const TambrelPreset& c = livePresets[slots[upper]];
    const TambrelPreset& d = livePresets[slots[lower]];
    const TambrelPreset& nearer = e < 0.5 ? c : d;

    for (int i : { pAgitSpeed1, pAgitSpeed2, pAgitSpeed3, pAgitSpeed4, pFirst, pRange })
        syncControls.set (i, nearer.sync[i]);

    float cv[kNumSetValues], dv[kNumSetValues], nv[kNumSetValues], values[kNumSetValues];
    gatherSetValues (c, cv);
    gatherSetValues (d, dv);
    gatherSetValues (nearer, nv);
    for (int k = 0; k < 20; ++k)
        values[k] = Blend (dv[k], cv[k], e);
    for (int k = 20; k < kNumSetValues; ++k)
        values[k] = nv[k];
    setAllParameter (values);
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
    TambrelProgram& program = programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)];
    for (int k = 0; k < kNumSuperSlots; ++k)
        program.slots[k] = (int32_t) RepairSuperSlot (superSliderSlots[k].load (relaxed));
}

void Tambrel::setCurrentProgram (int p)
{
    if (p < 0 || p >= kNumPrograms)
        return;

    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
        return; // a program change from the audio thread while another runs: dropped

    const int host = getHostType();
    const bool suspend = host >= 1 && host <= 4;
    const bool wasSuspended = suspend && syncUpdating.exchange (true, relaxed);

    StopInterpolation();
    ReadTimeInfo();

    if (p != currentProgram)
        storeSlotsIntoProgram();

    currentProgram = p;
    TambrelProgram& program = programs[(size_t) p];
    for (int k = 0; k < kTambrelNumPresets; ++k)
        livePresets[k] = program.presets[k];
    for (int k = 0; k < kNumSuperSlots; ++k)
        setSuperState (k, program.slots[k]);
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
    v[11] = program.agitationAmpl1;
    for (int g = 0; g < 3; ++g)
        v[12 + g] = program.agitationAmpl[g];
    v[15] = program.agitationSpeed1;
    for (int g = 0; g < 3; ++g)
        v[16 + g] = program.agitationSpeed[g];
    v[19] = program.agitation;
    for (int k = 0; k < kTambrelNumAgitationIds; ++k)
        v[20 + k] = program.agitationIds[k];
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

    if (suspend)
        syncUpdating.store (wasSuspended, relaxed);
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

void Tambrel::applyPendingRequests()
{
    const int request = pendingPreset.exchange (-1, relaxed);
    if (request >= 0)
        SetPreset (request / 8, request % 8);
    if (pendingSuperSlider.exchange (false, relaxed))
        MakeSuperSlider();
}

void Tambrel::interpolTask()
{
    applyPendingRequests();
    if (interpolationProgress.load() < 1.0f)
        DoInterpolation();
}
