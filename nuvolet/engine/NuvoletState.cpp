// Nuvolet's state chunks: programs, MIDI bindings, speaker layouts and routing.
//
// Layout of a block (host order): header, programs (all five or the current
// one), MIDI bindings, 32 pairs of layout name (64 bytes) and layout record, the
// input map and the output map (32 i32 each), the preset reading and, in the
// full state, the index of the program that plays. Everything read comes from outside
// and is checked before use: a bad header or programs chunk changes nothing; a
// later chunk that is bad ends the reading with what came before applied.

#include "nuvolet/engine/Nuvolet.h"
#include "framework/RelaxedOrder.h"

#include "framework/PresetReadingChunk.h"
#include "framework/ProgramIndexChunk.h"
#include "framework/PresetText.h"
#include "framework/TempoSync.h"
#include "framework/TextHelpers.h"
#include "nuvolet/engine/NuvoletProgramOld.h"
#include "nuvolet/engine/NuvoletRows.h"
#include "framework/StoredEditorSize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{

constexpr uint32_t kOldVersion = 102;
constexpr int kNumLayouts = SpeakersManager::kNumSlots;
constexpr size_t kLayoutNameSize = 64;
constexpr int kMapEntries = 32; // the routing maps index 32 channel pointers
constexpr size_t kMapChunkSize = kMapEntries * sizeof (int32_t);

using NuvoletRows::kTable;

// Non-finite: the default's value; finite: clamped to [0, 1].
void RepairNormalised (float& v, float fallback)
{
    v = std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : fallback;
}

void ClearSyncPadding (SyncControl* records, int n)
{
    for (int i = 0; i < n; ++i)
        records[i].pad = 0;
}

// In range as the table would make them at use, so a state is written back as read.
void RepairSyncRecords (SyncControl* records, int n)
{
    for (int i = 0; i < n; ++i)
        records[i] = RepairSyncControl (records[i]);
}

// The bytes a writer leaves undefined: padding, spare areas and what
// follows a name's terminator. A written block depends on the values only.
void ClearUnusedBytes (NuvoletProgram& p)
{
    std::memset (p.pad, 0, sizeof (p.pad));
    std::memset (p.spareValues, 0, sizeof (p.spareValues));
    std::memset (p.spareAgitationIds, 0, sizeof (p.spareAgitationIds));
    ClearSyncPadding (p.sync, kNuvoletNumSyncRecords);
    for (auto& preset : p.presets)
    {
        std::memset (preset.spareValues, 0, sizeof (preset.spareValues));
        std::memset (preset.spareAgitationIds, 0, sizeof (preset.spareAgitationIds));
        ClearSyncPadding (preset.sync, kNuvoletNumSyncRecords);
    }
    const size_t length = strnlen (p.name, sizeof (p.name) - 1);
    std::memset (p.name + length, 0, sizeof (p.name) - length);
}

const NuvoletProgram& DefaultProgram()
{
    static const NuvoletProgram defaults;
    return defaults;
}

SyncControl DefaultSyncRecord()
{
    return SyncControl { 0, 0, 0, 1, 4 };
}

void SetDefaultSyncRecords (SyncControl* records, int from, int to)
{
    for (int i = from; i < to; ++i)
        records[i] = DefaultSyncRecord();
}

// Starts reading a block at its header chunk; true when it is Nuvolet's, of
// version 102 or later (in either byte order).
bool ReadHeader (myMemoryBlock& block, const void* data, int size, uint32_t& version)
{
    if (data == nullptr || size <= 0)
        return false;
    block.setDataBlock (data, 0, (size_t) size);

    const uint8_t* chunk = block.getNextBlock();
    if (chunk == nullptr || block.getLastLength() != sizeof (stateHeader))
        return false;

    stateHeader header;
    std::memcpy (&header, chunk, sizeof (header));
    MyEffect::SwapHeaderToHost (&header);
    version = header.version;
    return header.magic == stateHeader::olvMagic && header.pluginCode == stateHeader::nuvoletCode &&
        header.version >= kOldVersion;
}

size_t RecordSize (uint32_t version)
{
    return version == kOldVersion ? sizeof (NuvoletProgramOld) : sizeof (NuvoletProgram);
}

// A record of the chunk, converted when old, into dest (which holds the program
// it replaces: a conversion keeps that program's name and newer fields).
void TakeRecord (NuvoletProgram& dest, const uint8_t* bytes, uint32_t version)
{
    if (version == kOldVersion)
    {
        NuvoletProgramOld old;
        std::memcpy (static_cast<void*> (&old), bytes, sizeof (old));
        Nuvolet::ConvertProgramFrom102To103 (&dest, &old);
    }
    else
        std::memcpy (static_cast<void*> (&dest), bytes, sizeof (NuvoletProgram));
}

// The first 32 entries of a map chunk, or identity when they are not distinct
// channel indexes 0..31.
void TakeMap (const uint8_t* chunk, uint32_t* entries)
{
    bool used[kMapEntries] = {};
    bool valid = true;
    for (int c = 0; c < kMapEntries; ++c)
    {
        int32_t v;
        std::memcpy (&v, chunk + (size_t) c * sizeof (int32_t), sizeof (v));
        if (v < 0 || v >= kMapEntries || used[v])
            valid = false;
        else
            used[v] = true;
        entries[c] = (uint32_t) v;
    }
    if (! valid)
        for (int c = 0; c < kMapEntries; ++c)
            entries[c] = (uint32_t) c;
}

void AppendMap (myMemoryBlock& block, const uint32_t* map)
{
    int32_t entries[kMapEntries];
    for (int c = 0; c < kMapEntries; ++c)
        entries[c] = (int32_t) map[c];
    block.appendBlock (entries, (long) sizeof (entries));
}

} // namespace

//==============================================================================
// Writing

void Nuvolet::fixProgram (NuvoletProgram* p)
{
    if (p == nullptr)
        return;
    // Each field on its own: index order.
    kTable.forEachIn (NuvoletRows::kStoresCentre,
                      [this, p] (int i)
                      {
                          if (float* field = kTable.programFloat (*p, i))
                              *field = getOriginalValue (i);
                      });
}

// A speakers-layout value with more speakers than outputs was refused, and the
// layout before it still plays: that layout is stored, so that a restored
// instance plays and names what this one played.
float Nuvolet::playingSpeakersLayout (float asked) const
{
    const int slot = FloatToIndexPopup (asked, SpeakersManager::kNumSlots);
    const int playing = speakers.getCurrentIndex();
    if (playing >= 0 && playing != slot && speakers.speakerSetNotAllowed (slot))
        return IndexPopupToFloat (playing, SpeakersManager::kNumSlots);
    return asked;
}

void Nuvolet::storePlayingSpeakersLayout (NuvoletProgram& p)
{
    p.speakersLayout = playingSpeakersLayout (p.speakersLayout);
}

float Nuvolet::getSavedValue (int i)
{
    const float v = MyEffect::getSavedValue (i);
    return i == pSpeakersLayout ? playingSpeakersLayout (v) : v;
}

void Nuvolet::writeState (juce::MemoryBlock& dest, bool allPrograms)
{
    // Never inside processBlock (getStateInformation gives the state kept there).
    const ScopedAgitationPause pause (*this);
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());

    const int current = juce::jlimit (0, kNumPrograms - 1, currentProgram);
    NuvoletProgram& program = programs[(size_t) current];
    fixProgram (&program);
    storePlayingSpeakersLayout (program);
    // A program change leaves the slider where it stood: the state reopens it there.
    program.superSlider = live[pSuperSlider].load (relaxed);
    storeSuperSlots (program.slots);
    const auto size = getEditorSize();
    program.editorWidth = size.width;
    program.editorHeight = size.height;

    dest.reset();
    myMemoryBlock block;
    block.destination = &dest;

    const stateHeader header { stateHeader::olvMagic, stateHeader::nuvoletCode, stateHeader::currentVersion };
    block.appendBlock (&header, (long) sizeof (header));

    const int first = allPrograms ? 0 : current;
    const int count = allPrograms ? kNumPrograms : 1;
    auto copies = std::make_unique<NuvoletProgram[]> ((size_t) count);
    for (int k = 0; k < count; ++k)
    {
        copies[(size_t) k] = programs[(size_t) (first + k)];
        ClearUnusedBytes (copies[(size_t) k]);
    }
    block.appendBlock (copies.get(), (long) count * (long) sizeof (NuvoletProgram));

    appendMidiBindingChunk (block);

    for (int k = 0; k < kNumLayouts; ++k)
    {
        char name[kLayoutNameSize];
        CopyUtf8Field (name, sizeof (name), speakers.getSpeakersSetName (k).toRawUTF8());
        block.appendBlock (name, (long) sizeof (name));

        SpeakerSets layout {};
        speakers.getSpeakersSet (k, &layout);
        block.appendBlock (&layout, (long) sizeof (layout));
    }

    const IOMaps maps = routing.getMaps();
    AppendMap (block, maps.inputMap);
    AppendMap (block, maps.outputMap);
    PresetReadingChunk::append (block, { live[pPreset].load (relaxed), presetReadingShown.load (relaxed) });
    if (allPrograms)
        ProgramIndexChunk::append (block, current);
}

void Nuvolet::getStateInformation (juce::MemoryBlock& dest)
{
    wholeValueSet.writeState (true, dest, [this] (juce::MemoryBlock& block) { writeState (block, true); });
}

void Nuvolet::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    wholeValueSet.writeState (false, dest, [this] (juce::MemoryBlock& block) { writeState (block, false); });
}

//==============================================================================
// Reading

void Nuvolet::ConvertProgramFrom102To103 (NuvoletProgram* dst, const NuvoletProgramOld* src)
{
    if (dst == nullptr || src == nullptr)
        return;

    // Interpolation speed to agitation master, the load-speed byte included.
    constexpr size_t from = offsetof (NuvoletProgram, interSpeed);
    constexpr size_t to = offsetof (NuvoletProgram, motion);
    std::memcpy (reinterpret_cast<char*> (dst) + from, reinterpret_cast<const char*> (src) + from, to - from);

    dst->superSlider = src->superSlider;
    dst->motion = 0.0f;
    dst->forwardBackward = 0.0f;
    std::copy (src->agitationIds, src->agitationIds + kNuvoletOldNumAgitationIds, dst->agitationIds);
    std::fill (dst->agitationIds + kNuvoletOldNumAgitationIds, dst->agitationIds + kNuvoletNumAgitationIds, 0.0f);
    std::copy (src->slots, src->slots + 8, dst->slots);
    std::copy (src->sync, src->sync + kNuvoletOldNumSyncRecords, dst->sync);
    SetDefaultSyncRecords (dst->sync, kNuvoletOldNumSyncRecords, kNumParameters);

    for (int k = 0; k < kNuvoletNumPresets; ++k)
    {
        const NuvoletPresetOld& s = src->presets[k];
        NuvoletPreset& d = dst->presets[k];
        d.state = s.state;
        std::copy (s.values, s.values + kNuvoletNumPresetValues, d.values);
        d.interSpeed = s.interSpeed;
        std::copy (s.agitationAmpl, s.agitationAmpl + 4, d.agitationAmpl);
        std::copy (s.agitationSpeed, s.agitationSpeed + 4, d.agitationSpeed);
        d.agitation = s.agitation;
        d.motion = 0.0f;
        d.forwardBackward = 0.0f;
        std::copy (s.agitationIds, s.agitationIds + kNuvoletOldNumAgitationIds, d.agitationIds);
        std::fill (d.agitationIds + kNuvoletOldNumAgitationIds, d.agitationIds + kNuvoletNumAgitationIds, 0.0f);
        std::copy (s.sync, s.sync + kNuvoletOldNumSyncRecords, d.sync);
        SetDefaultSyncRecords (d.sync, kNuvoletOldNumSyncRecords, kNumParameters);
    }

    dst->editorWidth = src->editorWidth;
    dst->editorHeight = src->editorHeight;
}

// Makes a record from outside safe to use: every index in range, every
// normalised value finite and in [0, 1], every text terminated.
void Nuvolet::repairProgram (NuvoletProgram& p, NuvoletPreset* factory, bool& factoryReady)
{
    const NuvoletProgram& defaults = DefaultProgram();
    for (int i = 0; i < kNumParameters; ++i)
        if (float* v = ProgramFloat (p, i))
            RepairNormalised (*v, *ProgramFloat (defaults, i));
    p.loadSpeed = p.loadSpeed != 0 ? 1 : 0;
    for (auto& slot : p.slots)
        slot = (int32_t) RepairSuperSlot (slot);
    RepairSyncRecords (p.sync, kNuvoletNumSyncRecords);

    for (int k = 0; k < kNuvoletNumPresets; ++k)
    {
        NuvoletPreset& preset = p.presets[k];
        RepairSyncRecords (preset.sync, kNuvoletNumSyncRecords);
        if (preset.state < 0 || preset.state > 3)
            preset.state = 0;
        for (int i = 0; i < kNumParameters; ++i)
        {
            float* v = PresetFloat (preset, i);
            if (v == nullptr)
                continue;
            if (std::isfinite (*v))
            {
                *v = std::clamp (*v, 0.0f, 1.0f);
                continue;
            }
            // The factory presets are built only when needed: a sound state never pays.
            if (! factoryReady)
            {
                for (int f = 0; f < kNuvoletNumPresets; ++f)
                    InitPreset (&factory[f], f);
                factoryReady = true;
            }
            *v = *PresetFloat (factory[k], i);
        }
    }

    RepairUtf8Field (p.name, sizeof (p.name));
    ClearUnusedBytes (p);

    const auto size = StoredEditorSize::normalise (p.editorWidth, p.editorHeight);
    p.editorWidth = size.width;
    p.editorHeight = size.height;
}

bool Nuvolet::readState (const void* data, int size, bool allPrograms)
{
    myMemoryBlock block;
    uint32_t version = 0;
    if (! ReadHeader (block, data, size, version))
        return false;

    // No program change or glide step while the records change. Inside
    // processBlock the state is kept and read on the next timer tick or agitator step.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::restore (allPrograms), data, size);
    if (! lock.runs())
        return false;
    const ScopedAgitationPause pause (*this);

    const int current = juce::jlimit (0, kNumPrograms - 1, currentProgram);
    const int first = allPrograms ? 0 : current;
    const int count = allPrograms ? kNumPrograms : 1;
    const uint8_t* chunk = block.getNextBlock();
    if (chunk == nullptr || block.getLastLength() != (uint32_t) ((size_t) count * RecordSize (version)))
        return false;

    StopInterpolation();

    // Built aside, so a record is taken whole or not at all.
    NuvoletPreset factory[kNuvoletNumPresets];
    bool factoryReady = false;
    for (int k = 0; k < count; ++k)
    {
        NuvoletProgram& incoming = comparisonPrograms[(size_t) (first + k)];
        incoming = programs[(size_t) (first + k)];
        TakeRecord (incoming, chunk + (size_t) k * RecordSize (version), version);
        repairProgram (incoming, factory, factoryReady);
    }
    for (int k = 0; k < count; ++k)
        programs[(size_t) (first + k)] = comparisonPrograms[(size_t) (first + k)];

    // The maps go in after the program is applied: a layout of another speaker
    // count resets them on the way.
    uint32_t inputMap[kMapEntries], outputMap[kMapEntries];
    const int mapsRead = readLayoutsAndMaps (block, inputMap, outputMap);
    PresetReading reading;
    bool hasReading = false;
    int playing = current;
    if (mapsRead == 2)
    {
        const uint8_t* readingChunk = block.getNextBlock();
        hasReading = PresetReadingChunk::read (readingChunk, block.getLastLength(), reading);
        // The program that played: not stored away as the one left, it is the one restored.
        const uint8_t* indexChunk = allPrograms && readingChunk != nullptr ? block.getNextBlock() : nullptr;
        if (ProgramIndexChunk::read (indexChunk, block.getLastLength(), kNumPrograms, playing))
            currentProgram = playing;
    }

    // An open editor takes the size at its next tick.
    restoreEditorSize (programs[(size_t) playing].editorWidth, programs[(size_t) playing].editorHeight);

    setCurrentProgram (playing);
    layoutsRestored.store (true);

    // The readings saved: a host that sets them again then recalls and blends nothing.
    restorePresetReadings (live, programs[(size_t) playing].superSlider, hasReading ? &reading : nullptr);

    if (mapsRead >= 1)
        routing.setInputMap (inputMap, kMapEntries);
    if (mapsRead >= 2)
        routing.setOutputMap (outputMap, kMapEntries);
    return true;
}

// The chunks after the programs, each applied as it is read (the maps into
// inputMap and outputMap); the number of maps read.
int Nuvolet::readLayoutsAndMaps (myMemoryBlock& block, uint32_t* inputMap, uint32_t* outputMap)
{
    // Only the whole binding records present; a short chunk still lets the rest apply.
    const uint8_t* chunk = block.getNextBlock();
    if (chunk == nullptr)
        return 0;
    setMidiInformation (chunk, block.getLastLength());

    for (int k = 0; k < kNumLayouts; ++k)
    {
        chunk = block.getNextBlock();
        if (chunk == nullptr || block.getLastLength() != kLayoutNameSize)
            return 0;
        char name[kLayoutNameSize];
        std::memcpy (name, chunk, sizeof (name));
        const size_t length = RepairUtf8Field (name, sizeof (name));
        speakers.setSpeakersSetName (k, juce::String::fromUTF8 (name, (int) length));

        chunk = block.getNextBlock();
        if (chunk == nullptr || block.getLastLength() != sizeof (SpeakerSets))
            return 0;
        SpeakerSets layout;
        std::memcpy (&layout, chunk, sizeof (layout));
        // A count no layout can have: the built-in layout and name of the slot.
        if (layout.count < 0 || layout.count > SpeakerSets::kMaxSpeakers)
            speakers.restoreBuiltInSpeakersSet (k);
        else
            speakers.setSpeakersSet (k, &layout, false);
    }

    int maps = 0;
    for (uint32_t* map : { inputMap, outputMap })
    {
        chunk = block.getNextBlock();
        if (chunk == nullptr || block.getLastLength() != kMapChunkSize)
            break;
        TakeMap (chunk, map);
        ++maps;
    }
    return maps;
}

void Nuvolet::setStateInformation (const void* data, int size)
{
    HostValueMirror::HostLoad load (hostValues);
    if (readState (data, size, true))
        load.taken();
}

void Nuvolet::setCurrentProgramStateInformation (const void* data, int size)
{
    HostValueMirror::HostLoad load (hostValues);
    if (readState (data, size, false))
        load.taken();
}

bool Nuvolet::takeCurrentProgramState (const void* data, int size)
{
    return readState (data, size, false);
}

//==============================================================================
// Comparing

bool Nuvolet::compareStateInformation (void* data, int size)
{
    myMemoryBlock block;
    uint32_t version = 0;
    if (! ReadHeader (block, data, size, version))
        return false;

    const uint8_t* chunk = block.getNextBlock();
    if (chunk == nullptr || block.getLastLength() < RecordSize (version))
        return false;

    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return false;

    // The values of the set compared exactly, as this comparison always has, but
    // for the assignments. Hold is not among them: it freezes the grains being
    // played, a switch of the moment. Nor is Delay, though it is part of the
    // sound; it was left out from the start, and a host that asks keeps getting
    // the answer it always got (nothing in the plug-in asks).
    const int current = juce::jlimit (0, kNumPrograms - 1, currentProgram);
    const NuvoletProgram& p = programs[(size_t) current];
    NuvoletProgram& other = comparisonPrograms[(size_t) current];
    other = p;
    TakeRecord (other, chunk, version);

    bool same = true;
    for (int i : NuvoletRows::kValueSet)
        if (! kTable.isAssignment (i) && i != pHold && i != pDelay)
            same = same && *kTable.programFloat (other, i) == *kTable.programFloat (p, i);
    return same;
}
} // namespace olv
