#include "quillane/effect/QuillaneStereo.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/PresetText.h"

#include <cstring>

namespace olv
{
namespace
{
constexpr uint32_t kOldestVersion = 102;
} // namespace

//==============================================================================
// Writing

void QuillaneStereo::writeState (juce::MemoryBlock& dest)
{
    // Never inside processBlock (getStateInformation gives the state kept there).
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());

    storeSuperSlots (program->superSlots);
    const auto size = getEditorSize();
    program->editorWidth = size.width;
    program->editorHeight = size.height;

    dest.reset();
    myMemoryBlock block;
    block.destination = &dest;

    stateHeader header { stateHeader::olvMagic, stateHeader::quillaneCode, stateHeader::currentVersion };
    SwapHeaderToBig (&header);
    block.appendBlock (&header, (long) sizeof (header));

    *scratchProgram = *program;
    scratchProgram->SwapToBig();
    block.appendBlock (scratchProgram.get(), (long) sizeof (QuillaneProgram));

    appendMidiBindingChunk (block);
}

void QuillaneStereo::getStateInformation (juce::MemoryBlock& dest)
{
    wholeValueSet.writeState (true, dest, [this] (juce::MemoryBlock& block) { writeState (block); });
}

// One program: the bank and the current program are the same state.
void QuillaneStereo::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    getStateInformation (dest);
}

//==============================================================================
// Reading

const uint8_t* QuillaneStereo::findProgramChunk (const void* data, int size, myMemoryBlock& block,
                                                 uint32_t& version) const
{
    if (data == nullptr || size <= 0)
        return nullptr;

    block.setDataBlock (data, 0, (size_t) size);
    const uint8_t* headerChunk = block.getNextBlock();
    if (! readHeader (headerChunk, block.getLastLength(), version))
        return nullptr;

    // A program chunk shorter than its record is refused whole, like a bad header.
    const uint8_t* programChunk = block.getNextBlock();
    return programChunk != nullptr && block.getLastLength() >= sizeof (QuillaneProgram) ? programChunk : nullptr;
}

bool QuillaneStereo::readHeader (const uint8_t* chunk, uint32_t length, uint32_t& version) const
{
    if (chunk == nullptr || length < sizeof (stateHeader))
        return false;

    stateHeader header {};
    std::memcpy (&header, chunk, sizeof (header));
    SwapHeaderToHost (&header);

    version = header.version;
    return header.magic == stateHeader::olvMagic && header.pluginCode == stateHeader::quillaneCode &&
        header.version >= kOldestVersion;
}

bool QuillaneStereo::readState (const void* data, int size)
{
    swapRTAS.store (false);
    myMemoryBlock block;
    uint32_t version = 0;
    const uint8_t* programChunk = findProgramChunk (data, size, block, version);
    if (programChunk == nullptr)
        return false;

    // Inside processBlock the state is kept and read on the next timer tick or
    // agitator step. One program: both readers read the same state.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::restore (true), data, size);
    if (! lock.runs())
        return false;
    StopInterpolation();

    std::memcpy (scratchProgram.get(), programChunk, sizeof (QuillaneProgram));
    scratchProgram->SwapToHost();
    if (version == kOldestVersion)
        scratchProgram->MigrateFrom102();
    scratchProgram->Repair();
    *program = *scratchProgram;
    swapRTAS.store (false);

    restoreEditorSize (program->editorWidth, program->editorHeight);

    // Only whole binding records; a missing chunk leaves the bindings as they were.
    if (const uint8_t* bindings = block.getNextBlock())
        setMidiInformation (bindings, block.getLastLength());

    // The state is made live: it sounds and shows as saved.
    setCurrentProgram (0);
    return true;
}

void QuillaneStereo::setStateInformation (const void* data, int size)
{
    readState (data, size);
}

void QuillaneStereo::setCurrentProgramStateInformation (const void* data, int size)
{
    readState (data, size);
}

bool QuillaneStereo::takeCurrentProgramState (const void* data, int size)
{
    return readState (data, size);
}

bool QuillaneStereo::compareStateInformation (void* data, int size)
{
    myMemoryBlock block;
    uint32_t version = 0;
    const uint8_t* programChunk = findProgramChunk (data, size, block, version);
    if (programChunk == nullptr)
        return false;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return false;
    QuillaneProgram& other = *scratchProgram;
    std::memcpy (&other, programChunk, sizeof (QuillaneProgram));
    other.SwapToHost();
    // Compared as the reader makes it: a state just read compares equal.
    other.Repair();

    bool same = true;
    kQuillaneTable.forEachIn (
        kCompared,
        [&] (int i)
        { same = same && *kQuillaneTable.programFloat (other, i) == *kQuillaneTable.programFloat (*program, i); });
    return same;
}
} // namespace olv
