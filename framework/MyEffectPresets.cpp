/*
 * Moves programs and presets between the effect, files and text, and gives neutral answers for
 * products without presets. save and load get a file from the dialogs; writeProgramFile and
 * readProgramFile then open it and report failures, while saveSelf and loadSelf convert between
 * the stream and the program's state block. A preset leaves as text through getPresetString and
 * returns through setPresetString, which validates and decodes it before touching the stored
 * bytes. startPresetGlide prepares the sync records, speed, progress and start tick for a glide.
 */
#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetCore.h"
#include "framework/PresetReadingChunk.h"
#include "framework/PresetText.h"
#include "framework/ProgramFile.h"
#include "framework/RegularFile.h"

#include <cstring>

namespace olv
{
namespace
{
} // namespace

//==============================================================================
// Presets, programs and state: neutral defaults

bool MyEffect::getUpdatePresetStatus()
{
    return updatePresetStatus.load (relaxed);
}
bool MyEffect::isPreset (int)
{
    // With this answer no parameter counts as a preset selector, so gestures do not clear the undo
    // history on its account.
    return false;
}
int MyEffect::getPresetSize()
{
    // A size of 0 makes setPresetString refuse every text.
    return 0;
}
void MyEffect::startProcess() {}
bool MyEffect::isLatencyChanged()
{
    return false;
}

void MyEffect::setProgramFileDialogs (std::unique_ptr<ProgramFileDialogs> dialogs)
{
    // The dialogs held before are destroyed. After a null, the next getProgramFileDialogs creates
    // the default ones.
    programFileDialogs = std::move (dialogs);
}

ProgramFileDialogs& MyEffect::getProgramFileDialogs()
{
    if (programFileDialogs == nullptr)
        programFileDialogs = ProgramFileDialogs::createDefault();
    return *programFileDialogs;
}

// An empty file is a cancelled chooser: nothing to do. A name typed without an
// extension gets the program's, or the load chooser would not list the file.
void MyEffect::save()
{
    // The callback captures this, so the effect must still exist when the chooser answers.
    getProgramFileDialogs().chooseFileToSave (
        [this] (const juce::File& f)
        {
            if (f == juce::File())
                return;
            // Takes what follows the first dot of the pattern: "*.abc" would give "abc", and
            // "lead" would be saved as "lead.abc". A name such as "lead.v2" already has an
            // extension and is kept.
            const juce::String extension (
                juce::String (ProgramFileDialogs::filePattern).fromFirstOccurrenceOf (".", false, false));
            writeProgramFile (f.getFileExtension().isEmpty() ? f.withFileExtension (extension) : f);
        });
}

void MyEffect::load()
{
    getProgramFileDialogs().chooseFileToLoad (
        [this] (const juce::File& f)
        {
            if (f != juce::File())
                readProgramFile (f);
        });
}

void MyEffect::writeProgramFile (const juce::File& file)
{
    // Written beside the target and moved over it, so a failure never leaves a
    // half-written program where the old one was.
    juce::TemporaryFile temporary (file);
    bool written = false;
    {
        // The inner scope closes the stream before the move below, since an open file cannot be
        // replaced on every platform.
        juce::FileOutputStream out (temporary.getFile());
        written = saveSelf (&out);
    }
    // The move is tried only after a complete write. Otherwise the target stays as it was, and the
    // TemporaryFile deletes its own file when it goes out of scope.
    written = written && temporary.overwriteTargetFileWithTemporary();

    // The member is tested directly, because the getter would create dialogs just to report an
    // error. Without dialogs the failure is silent.
    if (! written && programFileDialogs != nullptr)
        programFileDialogs->showFailure ("Save Program",
                                         "The program could not be written to\n" + file.getFullPathName());
}

void MyEffect::readProgramFile (const juce::File& file)
{
    // A named pipe would hold the host's message thread in the open.
    bool read = false;
    if (IsRegularFile (file))
    {
        juce::FileInputStream in (file);
        read = loadSelf (&in);
    }
    if (! read && programFileDialogs != nullptr)
        programFileDialogs->showFailure ("Load Program",
                                         "This file could not be read as a program:\n" + file.getFullPathName());
}

bool MyEffect::saveSelf (juce::FileOutputStream* stream)
{
    if (stream == nullptr || ! stream->openedOk())
        return false;

    // A FileOutputStream opens an existing file at its end: start the file afresh.
    if (! stream->setPosition (0) || stream->truncate().failed())
        return false;

    juce::MemoryBlock block;
    getCurrentProgramStateInformation (block);

    const bool written = ProgramFile::write (*stream, getProgramID(), block);
    // The stream buffers its writes, so a full disk may show only at the flush; the status is
    // therefore read after it.
    stream->flush();
    return written && stream->getStatus().wasOk();
}

bool MyEffect::loadSelf (juce::FileInputStream* stream)
{
    if (stream == nullptr || ! stream->openedOk())
        return false;

    // The ID is not compared with the product's: the block's own header decides.
    uint32_t programId = 0;
    juce::MemoryBlock block;
    if (! ProgramFile::read (*stream, programId, block))
        return false;

    // The result also covers the state itself: a file that reads well but whose block is refused
    // still counts as a failure in readProgramFile.
    return takeCurrentProgramState (block.getData(), (int) block.getSize());
}
int MyEffect::getNumChunk()
{
    return 1;
}
bool MyEffect::areMonoAndStereoChunkDifferents()
{
    return false;
}
bool MyEffect::isChunkTypeValid (uint32_t, uint32_t)
{
    return true;
}
bool MyEffect::compareStateInformation (void*, int)
{
    return true;
}
bool MyEffect::noUndoRedo (int)
{
    return false;
}

void MyEffect::resetStateInformation()
{
    const int count = getMyNumParameters();
    // Each default takes the lock by itself and marks its parameter as changed, so other writers
    // may come in between two of them.
    for (int i = 0; i < count; ++i)
        setIndexedParameter (i, getIndexedDefaultValue (i));

    initPreset();
}

bool MyEffect::isSuperSlider (int)
{
    return false;
}
// Tells whether v merely repeats the value in place. For the preset the tolerance is half of a
// 1/15 step, about 0.033: with 0.2 in place, 0.22 is a repeat and 0.24 is not.
bool MyEffect::repeatsPresetReading (int i, float v)
{
    // Hosts store values with fewer digits than a float: the preset is the one
    // the reading names, the slider within a step no user makes.
    if (isPreset (i))
        return std::abs (v - getIndexedParameter (i)) < 0.5f / 15.0f;
    if (isSuperSlider (i))
        return std::abs (v - getIndexedParameter (i)) < 1.0e-5f;
    return false;
}
float MyEffect::getAlfa()
{
    return interpolationProgress.load (relaxed);
}

void MyEffect::setSuperState (long slot, long preset)
{
    // A slot out of range is ignored. Values are repaired on the way in here and in
    // loadSuperSlots, and again on the way out in storeSuperSlots.
    if (slot >= 0 && slot < kNumSuperSlots)
        superSliderSlots[slot].store (RepairSuperSlot (preset), relaxed);
}

void MyEffect::storeSuperSlots (int32_t* slots) const
{
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = (int32_t) RepairSuperSlot (superSliderSlots[k].load (relaxed));
}

void MyEffect::loadSuperSlots (const int32_t* slots)
{
    for (int k = 0; k < kNumSuperSlots; ++k)
        superSliderSlots[k].store (RepairSuperSlot (slots[k]), relaxed);
}

long MyEffect::getSuperState (long slot)
{
    // -1 answers for a slot out of range.
    return slot >= 0 && slot < kNumSuperSlots ? (long) superSliderSlots[slot].load (relaxed) : -1;
}

void MyEffect::getSuperText (float v, char* text)
{
    // The text is built from local copies, so a slot changed meanwhile cannot alter it halfway.
    // The caller's buffer must hold kDisplayTextSize characters.
    int64_t slots[kNumSuperSlots];
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = superSliderSlots[k].load (relaxed);

    FormatSuperText (v, slots, superSliderPositions, text, kDisplayTextSize);
}

//==============================================================================
// Preset text

juce::String MyEffect::getPresetWord() const
{
    // The display name without the maker's prefix: "Olv Nuvolet" gives "Nuvolet".
    const auto name = getName();
    return name.startsWith ("Olv ") ? name.substring (4) : name;
}

juce::String MyEffect::getPresetString (int i)
{
    if (i < 0 || i >= kNumPresets)
        return {};

    // Glides on the agitator thread store presets while the editor copies one.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return {};
    return MakePresetString (getPresetWord(), i, getPresetPointer (i), getPresetSize());
}

bool MyEffect::isPresetStringValid (const juce::String& text)
{
    int p1 = 0, p2 = 0;
    // The word before the first blank must be this product's. The part between the blanks is not
    // compared with a preset index, so text copied from one preset can be pasted into another.
    if (! FindPresetTextBlanks (text, p1, p2) || text.substring (0, p1) != getPresetWord())
        return false;

    // This product's own text gives the length of its preset bytes.
    const auto own = getPresetString (1);
    int r1 = 0, r2 = 0;
    if (! FindPresetTextBlanks (own, r1, r2))
        return false;

    const auto bytes = text.substring (p2 + 1);
    // Counts the characters after the second blank: an own text of 30 characters with that blank
    // at index 9 leaves 20, and the pasted bytes must have the same length.
    return bytes.length() == own.length() - r2 - 1 && IsPresetByteText (bytes, getPresetSize());
}

juce::String MyEffect::getPresetStringTitle (const juce::String& text)
{
    const int p1 = text.indexOfChar (' ');
    const int p2 = p1 < 0 ? -1 : text.indexOfChar (p1 + 1, ' ');
    // "Nuvolet 3 xyz" has blanks at 7 and 9 and gives "preset 3". Without a second blank the rest
    // of the text is taken; without any, the title is just "preset ".
    return "preset " + (p1 < 0 ? juce::String() : p2 < 0 ? text.substring (p1 + 1) : text.substring (p1 + 1, p2));
}

bool MyEffect::setPresetString (int i, const juce::String& text)
{
    // Validation comes before the lock below because it takes the same lock itself, through
    // getPresetString.
    if (i < 0 || i >= kNumPresets || ! isPresetStringValid (text))
        return false;

    auto* live = getPresetPointer (i);
    auto* program = getPresetPointerAP (i);
    const int size = getPresetSize();
    if (live == nullptr || program == nullptr || size < 1)
        return false;

    // Decoded into a buffer of its own, so a text that fails partway leaves both stored copies
    // untouched.
    juce::HeapBlock<uint8_t> decoded ((size_t) size, true);
    if (! DecodePresetString (text, decoded.get(), size))
        return false;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return false;
    // Both copies change under one lock, so that others holding it do not find them different.
    std::memcpy (live, decoded.get(), (size_t) size);
    std::memcpy (program, decoded.get(), (size_t) size);
    SetPreset (i, 5); // tells the product that preset i was pasted
    return true;
}

void MyEffect::restorePresetReadings (std::atomic<float>* live, float superSlider, const PresetReading* reading)
{
    // Stored straight into the live values, not through setIndexedParameter, so restoring a
    // reading does not apply it as a new setting.
    live[PresetCoreBase::superSliderParameter].store (superSlider, std::memory_order_relaxed);
    setParameterChanged (PresetCoreBase::superSliderParameter, true);
    // Without a reading, the super slider is still restored, while the preset value and its shown
    // state stay as they are.
    if (reading == nullptr)
        return;
    live[PresetCoreBase::presetParameter].store (reading->value, std::memory_order_relaxed);
    updatePresetStatus.store (reading->shown, std::memory_order_relaxed);
    presetReadingShown.store (reading->shown, std::memory_order_relaxed);
    setParameterChanged (PresetCoreBase::presetParameter, true);
}

void MyEffect::StopInterpolation() {}

float MyEffect::getOldPreset (int)
{
    return 0.0f;
}
float MyEffect::getNewPreset (int)
{
    return 0.0f;
}
float MyEffect::getOriPreset (int)
{
    return 0.0f;
}
float MyEffect::getOldAgitation (int)
{
    return 0.0f;
}
float MyEffect::getNewAgitation (int)
{
    return 0.0f;
}
float MyEffect::getOriAgitation (int)
{
    return 0.0f;
}

//==============================================================================
// Preset glide start

void MyEffect::startPresetGlide (const SyncControl* targetSync, int speedParameter, bool loadSpeed, float targetSpeed)
{
    // copySyncControlFrom overwrites the whole table. If the target's speed is not to be loaded,
    // the speed's present record is saved first and put back afterwards, so that its sync setting
    // survives. With a null targetSync nothing is copied and the record goes back unchanged.
    const bool keepSpeed = ! loadSpeed && syncControls.contains (speedParameter);
    const SyncControl keptSpeed = keepSpeed ? syncControls.get (speedParameter) : SyncControl {};
    copySyncControlFrom (targetSync);
    if (loadSpeed)
        setIndexedParameter (speedParameter, targetSpeed);
    else if (keepSpeed)
        syncControls.set (speedParameter, keptSpeed);

    interpolationProgress.store (0.0f);
    interpolationStartTick.store ((int64_t) TickCount(), relaxed);
    // Comes after the speed has been set: if the previous glide was still at, say, 0.6,
    // setIndexedParameter may have marked the speed as excluded, and that mark must not reach the
    // new glide.
    InitNonInterpolatedParameters();
}
} // namespace olv
