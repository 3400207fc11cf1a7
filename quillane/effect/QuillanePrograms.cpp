#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"
#include "quillane/effect/QuillaneFactoryPresets.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"
#include "framework/TextHelpers.h"

#include <cstring>

namespace olv
{
void QuillaneStereo::setAllParameter (const float* v)
{
    const int savedGenerator = currentAgitation.load (relaxed);
    settingAllParameters.store (true, relaxed);
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
        setIndexedParameter (kQuillaneGlideOrder[n], v[n]);
    currentAgitation.store (savedGenerator, relaxed);

    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters.store (false, relaxed);
    initAllParameterChanged (true);
    updateEditor();
}

//==============================================================================
// Program

void QuillaneStereo::setCurrentProgram (int p)
{
    if (p != 0)
        return; // the only program

    // Inside processBlock the change is left for the next timer tick or agitator step.
    const PresetCoreBase::ProgramChange change (presets, p);
    if (! change.runs())
        return;

    QuillaneProgram& prog = *program;
    prog.sync[pFreeze] = SyncControl { 0, 0, 0, 1, 4 };
    prog.name[sizeof (prog.name) - 1] = 0;
    currentProgram = 0;

    presets.loadLivePresets();
    loadSuperSlots (prog.superSlots);
    copySyncControlFrom (prog.sync);
    kQuillaneTable.forEachIn (kTempoSynced, [this] (int i) { enableSyncControl (i, nullptr, true); });

    applyProgramFields (prog);

    SetAgitation();
    kQuillaneTable.forEachIn (kProgramSync, [this] (int i) { SetSyncMode (i, GetSyncMode (i)); });
}

void QuillaneStereo::applyProgramFields (const QuillaneProgram& source)
{
    // setIndexedParameter writes the program as it goes: read from a copy.
    const QuillaneProgram& p = *scratchProgram = source;

    // Unlocked first, so the stored values apply whatever the locks were.
    lockScale.store (false, relaxed);
    lockShift.store (false, relaxed);
    // In a recall's order, then every other stored value but the super slider,
    // which would blend the presets.
    for (int i : kQuillaneGlideOrder)
        setIndexedParameter (i, *kQuillaneTable.programFloat (p, i));
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (! kQuillaneTable.inList (i, kGlides) && ! kQuillaneTable.isAssignment (i) &&
            ! kQuillaneTable.has (i, kMeta))
            if (const float* field = kQuillaneTable.programFloat (p, i))
                setIndexedParameter (i, *field);
    setParameterNotifyingHost (pLoadSpeed, p.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (pFreeze, 0.0f);
}

const juce::String QuillaneStereo::getProgramName (int p)
{
    if (p != 0)
        return {};
    // A state restore rewrites the record on another thread.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return {};
    char name[sizeof (program->name) + 1] {};
    std::memcpy (name, program->name, sizeof (program->name));
    return juce::String::fromUTF8 (name);
}

void QuillaneStereo::changeProgramName (int p, const juce::String& name)
{
    if (p != 0)
        return;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        CopyUtf8Field (program->name, sizeof (program->name), name.toRawUTF8());
}

} // namespace olv
