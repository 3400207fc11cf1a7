// Tambrel's whole value set and program switching.

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/TempoSync.h"
#include "tambrel/TambrelValueSet.h"

namespace olv
{
// The values in v follow kSetOrder. The flag is up only while they are being set, so
// initAllParameterChanged and the second editor update run with it down.
void Tambrel::setAllParameter (const float* v)
{
    settingAllParameters.store (true, relaxed);
    const int generator = currentAgitation.load (relaxed);

    // The modes come from syncControls, so a program's sync records must be copied there before
    // this call.
    SetSyncMode (pFirst, syncControls.get (pFirst).on != 0);
    SetSyncMode (pRange, syncControls.get (pRange).on != 0);

    // The set holds Last; Range is the length.
    setIndexedParameter (pFirst, v[kSlotFirst]);
    // First 20 and Last 50 give a Range of 30.
    setIndexedParameter (pRange, v[kSlotLast] - v[kSlotFirst]);
    for (int k = 0; k < kNumSetValues; ++k)
        if (k != kSlotFirst && k != kSlotLast)
            setIndexedParameter (kSetOrder[k], v[k]);

    // Puts back the generator that was current on entry, whatever the setters did to it.
    currentAgitation.store (generator, relaxed);
    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters.store (false, relaxed);
    initAllParameterChanged (true);
    updateEditor();
}

void Tambrel::storeSlotsIntoProgram()
{
    storeSuperSlots (playingProgram().slots);
}

void Tambrel::setCurrentProgram (int p)
{
    if (p < 0 || p >= kNumPrograms)
        return;

    // Inside processBlock the change is left for the next timer tick or agitator step.
    const PresetCoreBase::ProgramChange change (presets, p);
    if (! change.runs())
        return;

    // Keeps the outgoing program's slots before currentProgram moves on. A state read re-selects
    // the current program after replacing its record; storing the live slots then would overwrite
    // the restored ones.
    if (p != currentProgram)
        storeSlotsIntoProgram();

    currentProgram = p;
    TambrelProgram& program = programs[(size_t) p];
    presets.loadLivePresets();
    loadSuperSlots (program.slots);
    copySyncControlFrom (program.sync);
    const ParameterTable& table = getParameterTable();
    table.forEachIn (kTempoSynced, [this] (int i) { enableSyncControl (i, nullptr, true); });

    // Everything is read out before the first setter runs, so nothing a setter stores into the
    // record can alter values still to be applied.
    float v[kNumSetValues];
    for (int k = 0; k < kNumSetValues; ++k)
        v[k] = *table.programFloat (program, kSetOrder[k]);
    const float interSpeed = program.interSpeed;
    const bool loadSpeed = program.loadSpeed != 0;
    const float agitation = program.agitation;

    setAllParameter (v);
    setIndexedParameter (pInterSpeed, interSpeed);
    setParameterNotifyingHost (pLoadSpeed, loadSpeed ? 1.0f : 0.0f);
    setIndexedParameter (pAgitation, agitation);
    SetAgitation();

    // Each stores its own record into the program: the order is free.
    table.forEachIn (kProgramSync, [this] (int i) { SetSyncMode (i, GetSyncMode (i)); });
}

} // namespace olv
