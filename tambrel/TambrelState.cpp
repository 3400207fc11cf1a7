// Tambrel's state chunks: a big-endian header, the program records (all five, or
// the current one) big-endian, the MIDI bindings and the preset reading; and
// the older 5848-byte program format. Host data is untrusted: every chunk is checked against the
// data before it is read, and a state that fails a check changes nothing.

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "tambrel/TambrelProgramOld.h"
#include "tambrel/TambrelValueSet.h"
#include "framework/PresetReadingChunk.h"
#include "framework/StoredEditorSize.h"

#include <cstring>

namespace olv
{
namespace
{
constexpr uint32_t kAcceptedCodes[] = { fourCharCode ("Tmbl"), fourCharCode ("OTmS"), fourCharCode ("OlTb") };

bool IsAcceptedHeader (const stateHeader& h)
{
    if (h.magic != stateHeader::olvMagic || h.version < 102)
        return false;
    for (uint32_t code : kAcceptedCodes)
        if (h.pluginCode == code)
            return true;
    return false;
}

// Reads the header chunk (exactly 12 bytes) and swaps it to host order.
bool ReadHeader (myMemoryBlock& reader, stateHeader& header)
{
    const uint8_t* chunk = reader.getNextBlock();
    if (chunk == nullptr || reader.getLastLength() != sizeof (stateHeader))
        return false;
    std::memcpy (&header, chunk, sizeof (header));
    MyEffect::SwapHeaderToHost (&header);
    return IsAcceptedHeader (header);
}

// One record from a state chunk, made ready for use.
void ReadRecord (TambrelProgram& dest, const uint8_t* bytes, uint32_t version)
{
    std::memcpy (static_cast<void*> (&dest), bytes, sizeof (TambrelProgram));
    dest.SwapToHost();
    if (version == 102)
        dest.MigrateFrom102();
    dest.Sanitise();
    const auto size = StoredEditorSize::normalise (dest.editorWidth, dest.editorHeight);
    dest.editorWidth = size.width;
    dest.editorHeight = size.height;
}

// The one-program form: a header and a chunk of at least one record, read into
// dest. The reader is left after the record's chunk.
bool ReadProgramChunk (myMemoryBlock& reader, const void* data, int size, TambrelProgram& dest)
{
    reader.setDataBlock (data, 0, (size_t) size);
    stateHeader header {};
    if (! ReadHeader (reader, header))
        return false;

    const uint8_t* chunk = reader.getNextBlock();
    if (chunk == nullptr || reader.getLastLength() < (uint32_t) sizeof (TambrelProgram))
        return false;

    ReadRecord (dest, chunk, header.version);
    return true;
}

// The sound values in kCompared, compared exactly. Mix, stored apart after the
// glide settings, is not among them: a program that differs only in its dry/wet
// balance compares equal, as it always has. Nothing in the plug-in asks; a host
// that does gets the answer it always got.
bool SameSound (const TambrelProgram& a, const TambrelProgram& b)
{
    const ParameterTable& table = TambrelRows::kTable;
    bool same = true;
    table.forEachIn (kCompared,
                     [&] (int i) { same = same && *table.programFloat (a, i) == *table.programFloat (b, i); });
    return same;
}
} // namespace

//==============================================================================
// The size an old program takes over: the open editor's, none without one.
int Tambrel::openEditorWidth()
{
    return getActiveEditor() != nullptr ? getEditorSize().width : 0;
}

int Tambrel::openEditorHeight()
{
    return getActiveEditor() != nullptr ? getEditorSize().height : 0;
}

void Tambrel::writeState (juce::MemoryBlock& block, bool bank)
{
    // No agitation step rewrites the records while they are copied. The pause
    // keeps the agitator thread's steps away; the lists' lock also the audio
    // thread's own step, which the pause does not wait for: that step only tries
    // the lock and skips while it is held. Never inside processBlock: there
    // getStateInformation gives the state kept.
    const ScopedAgitationPause pause (*this);
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    AgitationLists::ScopedLock agitationLock (agitationLists, true);

    storeSlotsIntoProgram();
    TambrelProgram& current = programs[(size_t) currentProgram];
    const auto size = getEditorSize();
    current.editorWidth = size.width;
    current.editorHeight = size.height;

    myMemoryBlock writer;
    writer.destination = &block;

    stateHeader header { stateHeader::olvMagic, stateHeader::tambrelCode, stateHeader::currentVersion };
    SwapHeaderToBig (&header);
    writer.appendBlock (&header, sizeof (header));

    const int first = bank ? 0 : currentProgram;
    const int count = bank ? kNumPrograms : 1;
    for (int k = 0; k < count; ++k)
    {
        workBank[(size_t) k] = programs[(size_t) (first + k)];
        workBank[(size_t) k].Sanitise();
        workBank[(size_t) k].SwapToBig();
    }
    writer.appendBlock (workBank.get(), (long) count * (long) sizeof (TambrelProgram));

    appendMidiBindingChunk (writer);
    PresetReadingChunk::append (writer, { live[pPreset].load (relaxed), presetReadingShown.load (relaxed) });
}

void Tambrel::getStateInformation (juce::MemoryBlock& block)
{
    wholeValueSet.writeState (true, block, [this] (juce::MemoryBlock& b) { writeState (b, true); });
}

void Tambrel::getCurrentProgramStateInformation (juce::MemoryBlock& block)
{
    wholeValueSet.writeState (false, block, [this] (juce::MemoryBlock& b) { writeState (b, false); });
}

// The editor size and the bindings after the programs, then the restored
// program made live with the preset and super-slider readings saved: a host
// that sets them again then recalls nothing.
void Tambrel::finishStateRead (myMemoryBlock& reader)
{
    const TambrelProgram& current = programs[(size_t) currentProgram];
    restoreEditorSize (current.editorWidth, current.editorHeight);

    PresetReading reading;
    bool hasReading = false;
    if (const uint8_t* midi = reader.getNextBlock())
    {
        setMidiInformation (midi, reader.getLastLength());
        const uint8_t* chunk = reader.getNextBlock();
        hasReading = PresetReadingChunk::read (chunk, reader.getLastLength(), reading);
    }

    setCurrentProgram (currentProgram);

    restorePresetReadings (live, current.superSlider, hasReading ? &reading : nullptr);
}

void Tambrel::setStateInformation (const void* data, int size)
{
    HostValueMirror::HostLoad load (hostValues);
    if (readBank (data, size))
        load.taken();
}

bool Tambrel::readBank (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    // Inside processBlock the state is kept and read on the next timer tick or agitator step.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::restore (true), data, size);
    if (! lock.runs())
        return false;
    StopInterpolation();

    const auto* bytes = static_cast<const uint8_t*> (data);
    if (size == kNumPrograms * kOldProgramSize)
    {
        for (int p = 0; p < kNumPrograms; ++p)
        {
            TambrelProgramOld old;
            std::memcpy (static_cast<void*> (&old), bytes + (size_t) p * kOldProgramSize, sizeof (old));
            workBank[(size_t) p] = programs[(size_t) p];
            ConvertAndSwapProgram (&workBank[(size_t) p], &old, openEditorWidth(), openEditorHeight());
        }
        for (int p = 0; p < kNumPrograms; ++p)
            programs[(size_t) p] = workBank[(size_t) p];
        setCurrentProgram (currentProgram);
        return true;
    }

    myMemoryBlock reader;
    reader.setDataBlock (data, 0, (size_t) size);
    stateHeader header {};
    if (! ReadHeader (reader, header))
        return false;

    const uint8_t* chunk = reader.getNextBlock();
    if (chunk == nullptr || reader.getLastLength() != (uint32_t) kBankChunkSize)
        return false;

    for (int p = 0; p < kNumPrograms; ++p)
        ReadRecord (workBank[(size_t) p], chunk + (size_t) p * sizeof (TambrelProgram), header.version);
    for (int p = 0; p < kNumPrograms; ++p)
        programs[(size_t) p] = workBank[(size_t) p];

    finishStateRead (reader);
    return true;
}

void Tambrel::setCurrentProgramStateInformation (const void* data, int size)
{
    HostValueMirror::HostLoad load (hostValues);
    if (takeCurrentProgramState (data, size))
        load.taken();
}

bool Tambrel::takeCurrentProgramState (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::restore (false), data, size);
    if (! lock.runs())
        return false;

    // A refused block leaves a glide running as it was.
    TambrelProgram& current = programs[(size_t) currentProgram];
    if (size == kOldProgramSize)
    {
        StopInterpolation();
        TambrelProgramOld old;
        std::memcpy (static_cast<void*> (&old), data, sizeof (old));
        workBank[0] = current;
        ConvertAndSwapProgram (&workBank[0], &old, openEditorWidth(), openEditorHeight());
        current = workBank[0];
        setCurrentProgram (currentProgram);
        return true;
    }

    myMemoryBlock reader;
    if (! ReadProgramChunk (reader, data, size, workBank[0]))
        return false;
    StopInterpolation();
    current = workBank[0];

    finishStateRead (reader);
    return true;
}

bool Tambrel::compareStateInformation (void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return false;
    TambrelProgram& work = workBank[(size_t) currentProgram];
    const TambrelProgram& current = programs[(size_t) currentProgram];

    if (size == kOldProgramSize)
    {
        TambrelProgramOld old;
        std::memcpy (static_cast<void*> (&old), data, sizeof (old));
        work = current;
        ConvertAndSwapProgram (&work, &old, openEditorWidth(), openEditorHeight());
        return SameSound (work, current);
    }

    myMemoryBlock reader;
    return ReadProgramChunk (reader, data, size, work) && SameSound (work, current);
}
} // namespace olv
