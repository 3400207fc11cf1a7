// The state chunks: their byte layout, round trips through a second instance,
// the older program format, the comparison and what a reader repairs.
#include "NuvoletTestRig.h"
#include "tests/nuvolet/NuvoletRecordOffsets.h"
#include "StateBlocks.h"

#include "framework/AgitationID.h"
#include "nuvolet/engine/NuvoletProgramOld.h"
#include "framework/StoredEditorSize.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// The preset reading's chunk (13 bytes with its length) came after the others:
// 227,968 and 140,384 bytes and 69 chunks before it; the full state then adds
// the index of the program that plays (12 bytes).
constexpr size_t kReadingChunk = 4 + 9;
// A 4-byte length word and 8 bytes of content: a four-byte tag, then the program index with its
// low byte last. That is why a test below names program 5 by writing byte 7.
constexpr size_t kProgramChunk = 4 + 8;
// 16 bytes of header chunk, 109484 of programs, 1084 of bindings, 32 layouts of 68 + 3592 bytes
// and two maps of 132 bytes make 227968. Each figure includes the chunk's 4-byte length word. With
// the last two chunks the total is 227993.
constexpr size_t kFullSize = 227968 + kReadingChunk + kProgramChunk;
// Smaller than the full state by four program records, 4 * 21896 = 87584 bytes, and by the chunk
// that names the playing program.
constexpr size_t kCurrentSize = 140384 + kReadingChunk;
// Header, programs and bindings, 32 pairs of layout name and layout, two maps, the preset reading
// and the playing program: 3 + 64 + 2 + 1 + 1.
constexpr int kNumFullChunks = 71;
// One fewer, because a one-program state is read into whichever program is current and names none.
constexpr int kNumCurrentChunks = 70;

// Copies the bytes out because an offset in a block need not suit T's alignment. There is no
// bounds check, so the caller keeps offset + sizeof (T) within the block.
template <typename T>
T ReadAt (const juce::MemoryBlock& block, size_t offset)
{
    T v;
    std::memcpy (static_cast<void*> (&v), static_cast<const uint8_t*> (block.getData()) + offset, sizeof (T));
    return v;
}

// Writes exactly sizeof (T) bytes, so the type of the argument decides how much of the block
// changes. The casts at the call sites matter: 5 written as an int would overwrite four bytes
// where a uint8_t field has one.
template <typename T>
void WriteAt (juce::MemoryBlock& block, size_t offset, const T& v)
{
    std::memcpy (static_cast<uint8_t*> (block.getData()) + offset, &v, sizeof (T));
}

// Where a program's field sits in a block: program p of the programs chunk.
size_t ProgramAt (const juce::MemoryBlock& block, int p)
{
    // Chunk 1 holds the program records back to back. In a one-program state only p = 0 exists,
    // whatever that program's number in the effect.
    return ChunksOf (block)[1].offset + (size_t) p * sizeof (NuvoletProgram);
}

juce::MemoryBlock FullState (Nuvolet& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return block;
}

juce::MemoryBlock CurrentState (Nuvolet& fx)
{
    juce::MemoryBlock block;
    fx.getCurrentProgramStateInformation (block);
    return block;
}

bool SameBytes (const void* a, const void* b, size_t n)
{
    return std::memcmp (a, b, n) == 0;
}

// Compares by field and not by bytes, so the result does not depend on anything else the record
// holds.
bool SameBinding (const MidiBinding& a, const MidiBinding& b)
{
    return a.type == b.type && a.channel == b.channel && a.number == b.number && a.note == b.note;
}

// Two blocks of the same chunks that hold the same bytes.
void ExpectSameState (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // Sizes come first and stop the function when they differ, since the byte comparison below
    // uses a's size for both blocks.
    ASSERT_EQ (a.getSize(), b.getSize());
    // The size also tells which of the two forms the block has, and with it the expected number of
    // chunks.
    ASSERT_EQ ((int) ChunksOf (a).size(), a.getSize() == kFullSize ? kNumFullChunks : kNumCurrentChunks);
    EXPECT_TRUE (SameBytes (a.getData(), b.getData(), a.getSize()));
}

// The pointer must reach 32 entries. Copying them into a vector lets gtest compare the whole map
// and print it on failure.
std::vector<uint32_t> MapOf (const uint32_t* map)
{
    return std::vector<uint32_t> (map, map + 32);
}

// An instance with something changed everywhere a state reaches: values in
// three programs, a program name, super-slider slots, a binding, a layout and
// its name, and both maps. Program 2 is current.
void ChangeEverything (Nuvolet& fx)
{
    // A fresh instance stands on program 0, so these edits land there.
    fx.setIndexedParameter (Nuvolet::pGain, 0.61f);
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.4f);
    fx.setIndexedParameter (Nuvolet::pDelay, 0.2f);
    fx.setIndexedParameter (Nuvolet::pPitch, 0.55f);
    fx.setIndexedParameter (Nuvolet::pMotion, 0.3f);

    // From here on edits go to program 4, which proves later that programs other than the current
    // one are saved as well.
    fx.setCurrentProgram (4);
    fx.setIndexedParameter (Nuvolet::pMix, 0.5f);
    fx.setIndexedParameter (Nuvolet::pRandomGain, 0.25f);

    // Names are set by program index, so this works before program 2 becomes current.
    fx.changeProgramName (2, "Wide Cloud");
    fx.setCurrentProgram (2);
    fx.setIndexedParameter (Nuvolet::pSpread, 0.8f);
    fx.setIndexedParameter (Nuvolet::pDensity, 0.6f);
    fx.setSuperState (3, 12);
    // -1 is a valid slot value and has to survive a round trip as it is. The readers also use it
    // in place of a slot value that is out of range.
    fx.setSuperState (5, -1);

    if (auto* binding = fx.getMidiBinding (7))
        *binding = MidiBinding { MidiBinding::controlChange, 3, 74, 60, 0 };

    auto& speakers = fx.getSpeakersManager();
    // The layout is read first, changed in part and put back whole, so the speakers not mentioned
    // here keep their built-in values.
    SpeakerSets layout {};
    speakers.getSpeakersSet (6, &layout);
    layout.count = 5;
    layout.speakers[0].x = 0.1f;
    layout.speakers[0].weight = 2.0f;
    std::snprintf (layout.speakers[0].name, sizeof (layout.speakers[0].name), "%s", "Far left");
    speakers.putSpeakersSet (6, layout);
    // The name is set apart from the record, just as a state stores it in a chunk of its own
    // before the layout.
    speakers.setSpeakersSetName (6, "Studio B");

    uint32_t in[32], out[32];
    for (uint32_t c = 0; c < 32; ++c)
    {
        in[c] = c;
        // Reversed, so output entry 0 becomes 31. Tests that cut a state short look at this entry
        // to see whether the output map was taken.
        out[c] = 31 - c;
    }
    // A swap keeps the map free of duplicates. Input entry 0 becomes 1, which tells a restored map
    // from the identity of a fresh instance.
    std::swap (in[0], in[1]);
    // In a helper ASSERT leaves only the helper: the calling test records the failure but runs on.
    ASSERT_TRUE (fx.getIOConfig().setInputMap (in, 32));
    ASSERT_TRUE (fx.getIOConfig().setOutputMap (out, 32));
}

void ExpectSameLayoutsBindingsAndMaps (Nuvolet& a, Nuvolet& b)
{
    // Covers what a state holds besides the programs. The full and the one-program form both carry
    // these parts.
    for (int k = 0; k < SpeakersManager::kNumSlots; ++k)
    {
        SpeakerSets la {}, lb {};
        a.getSpeakersManager().getSpeakersSet (k, &la);
        b.getSpeakersManager().getSpeakersSet (k, &lb);
        EXPECT_TRUE (SameBytes (&la, &lb, sizeof (SpeakerSets))) << "layout " << k;
        EXPECT_EQ (a.getSpeakersManager().getSpeakersSetName (k), b.getSpeakersManager().getSpeakersSetName (k)) << k;
    }
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        EXPECT_TRUE (SameBinding (*a.getMidiBinding (i), *b.getMidiBinding (i))) << "binding " << i;
    const IOMaps ma = a.getIOConfig().getMaps(), mb = b.getIOConfig().getMaps();
    EXPECT_EQ (MapOf (ma.inputMap), MapOf (mb.inputMap));
    EXPECT_EQ (MapOf (ma.outputMap), MapOf (mb.outputMap));
}

//==============================================================================
TEST (NuvoletState, FreshStatesHaveTheirChunkLayout)
{
    // Pins the byte layout of both forms for an untouched instance. States already saved by hosts
    // depend on it, so a failure here means that the format itself has moved.
    struct Case
    {
        bool full;
        size_t size;
        uint32_t programsLength;
    };
    // 109480 is five records of 21896 bytes; the one-program form holds a single record.
    for (const Case c : { Case { true, kFullSize, 109480 }, Case { false, kCurrentSize, 21896 } })
    {
        NuvoletRig rig;
        Nuvolet& fx = *rig.effect;
        const juce::MemoryBlock block = c.full ? FullState (fx) : CurrentState (fx);
        ASSERT_EQ (block.getSize(), c.size);

        const auto chunks = ChunksOf (block);
        ASSERT_EQ ((int) chunks.size(), c.full ? kNumFullChunks : kNumCurrentChunks);
        // The last chunk must end exactly at the end of the block, so no stray bytes follow it.
        EXPECT_EQ (chunks.back().offset + chunks.back().length, c.size);
        // Three 32-bit words: magic, product code and version.
        EXPECT_EQ (chunks[0].length, 12u);
        EXPECT_EQ (chunks[1].length, c.programsLength);
        EXPECT_EQ (chunks[2].length, 1080u);
        // Names and layouts alternate: layout k has its name in chunk 3 + 2k and its record in
        // chunk 4 + 2k. The last pair is 65 and 66, which puts the input map at 67 and the output
        // map at 68.
        for (int k = 0; k < 32; ++k)
        {
            EXPECT_EQ (chunks[(size_t) (3 + 2 * k)].length, 64u) << k;
            EXPECT_EQ (chunks[(size_t) (4 + 2 * k)].length, 3588u) << k;
        }
        // 32 channels of 4 bytes each.
        EXPECT_EQ (chunks[67].length, 128u);
        EXPECT_EQ (chunks[68].length, 128u);
        EXPECT_EQ (chunks[69].length, 9u); // the preset reading
        if (c.full)
        {
            EXPECT_EQ (chunks[70].length, 8u); // the program that plays
        }

        // Host order (little-endian): "Olv ", "OlNv", 103 as u32 words.
        const uint8_t expectedHeader[12] = { ' ', 'v', 'l', 'O', 'v', 'N', 'l', 'O', 103, 0, 0, 0 };
        EXPECT_TRUE (SameBytes (static_cast<const uint8_t*> (block.getData()) + chunks[0].offset, expectedHeader, 12));

        // The records as they are, layout by layout; fresh maps are identity.
        const int first = c.full ? 0 : fx.getCurrentProgram();
        // The loop runs five times for the full form and once for the other, where `first` points
        // at the current program.
        for (int p = 0; p < (int) (c.programsLength / sizeof (NuvoletProgram)); ++p)
            EXPECT_TRUE (SameBytes (static_cast<const uint8_t*> (block.getData()) + ProgramAt (block, p),
                                    &fx.getProgram (first + p), sizeof (NuvoletProgram)))
                << p;
        for (int k = 0; k < 32; ++k)
        {
            SpeakerSets layout {};
            fx.getSpeakersManager().getSpeakersSet (k, &layout);
            EXPECT_TRUE (SameBytes (static_cast<const uint8_t*> (block.getData()) + chunks[(size_t) (4 + 2 * k)].offset,
                                    &layout, sizeof (layout)))
                << k;
            const auto name = fx.getSpeakersManager().getSpeakersSetName (k);
            // The stored name can be read as a C string because its 64-byte field holds a
            // terminator.
            EXPECT_STREQ (static_cast<const char*> (block.getData()) + chunks[(size_t) (3 + 2 * k)].offset,
                          name.toRawUTF8());
        }
        for (int c2 = 0; c2 < 32; ++c2)
        {
            EXPECT_EQ (ReadAt<int32_t> (block, chunks[67].offset + 4 * (size_t) c2), c2);
            EXPECT_EQ (ReadAt<int32_t> (block, chunks[68].offset + 4 * (size_t) c2), c2);
        }

        // Two writes of the same state are the same bytes.
        const juce::MemoryBlock again = c.full ? FullState (fx) : CurrentState (fx);
        // Also guards against bytes that vary from one write to the next, which would make a host
        // see a change where there is none.
        EXPECT_TRUE (block == again);
        // Writing must not leave agitation paused.
        EXPECT_FALSE (fx.agitationSuspended.load());
    }
}

TEST (NuvoletState, PaddingNeverCarriesMemoryIntoTheBlock)
{
    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    // Taken before the junk goes in. Factory records have zero padding, so this block shows what
    // each later one must equal.
    const juce::MemoryBlock clean = FullState (fx);

    // Whatever sits in padding, reserved bytes and after a name's terminator.
    for (int p = 0; p < 5; ++p)
    {
        // No setter reaches padding, so the test writes straight into the effect's own records.
        auto& program = const_cast<NuvoletProgram&> (fx.getProgram (p));
        std::memset (program.pad, 0xA5, sizeof (program.pad));
        std::memset (program.spareValues, 0x5A, sizeof (program.spareValues));
        // Byte 22 of the 24-byte field lies well after the terminator of "Init Nuvolet", so the
        // name still reads the same while its tail is dirty. Byte 23 stays zero.
        program.name[sizeof (program.name) - 2] = 'z';
        for (auto& record : program.sync)
            record.pad = 0xBEEF;
        for (auto& preset : program.presets)
        {
            std::memset (preset.spareAgitationIds, 0x77, sizeof (preset.spareAgitationIds));
            for (auto& record : preset.sync)
                record.pad = 0xCAFE;
        }
    }
    // The records in memory are still dirty at this point, so equality shows that the junk was
    // cleared on the way into the block.
    EXPECT_TRUE (FullState (fx) == clean);

    const juce::MemoryBlock block = FullState (fx);
    for (int p = 0; p < 5; ++p)
    {
        const auto program = ReadAt<NuvoletProgram> (block, ProgramAt (block, p));
        // The three bytes are joined with OR, so a single non-zero one fails the check.
        EXPECT_EQ (program.pad[0] | program.pad[1] | program.pad[2], 0);
        for (const auto& record : program.sync)
            EXPECT_EQ (record.pad, 0);
        for (const auto& preset : program.presets)
            for (const auto& record : preset.sync)
                ASSERT_EQ (record.pad, 0);
    }
}

TEST (NuvoletState, LayoutNamesAreCutToWholeCharactersInTheirField)
{
    // `stored` is what must remain in a 64-byte field that needs at least one zero at its end.
    struct Case
    {
        std::string name, stored;
    };
    const std::string seventy (70, 'n');
    // 62 letters and a two-byte character make 64 bytes, which leaves no room for the terminator.
    // Cutting at 63 would keep half a character, so the whole character goes and 62 bytes remain.
    const std::string accented = std::string (62, 'a') + "\xc3\xa9"; // the second byte would be the 64th
    const Case cases[] = {
        { seventy, seventy.substr (0, 63) },
        { accented, std::string (62, 'a') },
        { "Octophonie", "Octophonie" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        NuvoletRig rig;
        Nuvolet& fx = *rig.effect;
        fx.getSpeakersManager().setSpeakersSetName (9, juce::String::fromUTF8 (c.name.c_str()));
        const juce::MemoryBlock block = FullState (fx);
        // Layout 9's name is chunk 3 + 18 = 21.
        const StateChunk nameChunk = ChunksOf (block)[3 + 2 * 9];
        const char* field = static_cast<const char*> (block.getData()) + nameChunk.offset;
        EXPECT_EQ (std::string (field), c.stored);
        // Everything after the text has to be zero, terminator included, so the tail of a longer
        // name cannot remain in the block.
        for (size_t i = c.stored.size(); i < 64; ++i)
            ASSERT_EQ (field[i], 0) << c.name << " byte " << i;

        // A second instance reads the shortened name, which must be valid text on its own.
        NuvoletRig other;
        other.effect->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (other.effect->getSpeakersManager().getSpeakersSetName (9),
                   juce::String::fromUTF8 (c.stored.c_str()));
    }
}

//==============================================================================
TEST (NuvoletState, FullStateRestoresEverythingInASecondInstance)
{
    NuvoletRig a;
    ChangeEverything (*a.effect);
    const juce::MemoryBlock saved = FullState (*a.effect);

    NuvoletRig b;
    b.effect->setStateInformation (saved.getData(), (int) saved.getSize());

    // All five records are compared, since edits were made in programs 0, 2 and 4 and the others
    // must not have been disturbed.
    for (int p = 0; p < 5; ++p)
        EXPECT_TRUE (SameBytes (&a.effect->getProgram (p), &b.effect->getProgram (p), sizeof (NuvoletProgram))) << p;
    EXPECT_EQ (b.effect->getProgramName (2), "Wide Cloud");
    ExpectSameLayoutsBindingsAndMaps (*a.effect, *b.effect);

    // The program that played when saved (2) plays, live, not only stored.
    EXPECT_EQ (b.effect->getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pSpread), 0.8f);
    EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pDensity), 0.6f);
    EXPECT_EQ (b.effect->getSuperState (3), 12);
    EXPECT_EQ (b.effect->getSuperState (5), -1);

    // Saving from the second instance gives the same bytes, so reading neither lost nor altered
    // anything on the way.
    ExpectSameState (FullState (*b.effect), saved);
    EXPECT_FALSE (b.effect->agitationSuspended.load());
}

// A host that restores the state alone (JUCE's hosts do) reopens the program
// that played, with its edits. A state written before the program's chunk, or
// with a chunk that names no program, leaves the program as the reader found it.
TEST (NuvoletState, AFullStateReopensTheProgramThatPlayed)
{
    NuvoletRig a;
    a.effect->setCurrentProgram (3);
    a.effect->setIndexedParameter (Nuvolet::pSpread, 0.7f);
    a.effect->setIndexedParameter (Nuvolet::pGain, 0.5f);
    const juce::MemoryBlock saved = FullState (*a.effect);
    // The chunk that names the playing program is the last one, so damage can be aimed at it
    // alone.
    const size_t indexAt = ChunksOf (saved).back().offset;

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
        int programBefore, programAfter;
    };
    // Cutting 12 bytes removes the last chunk whole and leaves a well-formed older state. Index 5
    // is the first past programs 0 to 4. With a changed first tag byte the chunk is no longer
    // recognised, although its index is still good.
    const Case cases[] = {
        { "as saved", [] (juce::MemoryBlock&) {}, 0, 3 },
        { "as saved, over another program", [] (juce::MemoryBlock&) {}, 1, 3 },
        { "written before the chunk", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - kProgramChunk); }, 1, 1 },
        { "a program past the last", [indexAt] (juce::MemoryBlock& b) { b[indexAt + 7] = 5; }, 1, 1 },
        { "another tag", [indexAt] (juce::MemoryBlock& b) { b[indexAt] = 'X'; }, 1, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock state (saved);
        c.damage (state);
        NuvoletRig b;
        // The damaged cases start on program 1 and not 0, so a reader that fell back to program 0
        // would be told apart from one that left the program alone.
        b.effect->setCurrentProgram (c.programBefore);
        b.effect->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (b.effect->getCurrentProgram(), c.programAfter);
        // The 0.7 and 0.5 were set in program 3 only. Where another program stays current, its own
        // stored values must be the live ones.
        const bool edited = c.programAfter == 3;
        EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pSpread),
                         edited ? 0.7f : b.effect->getProgram (c.programAfter).spread);
        EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pGain),
                         edited ? 0.5f : b.effect->getProgram (c.programAfter).gain);
        // Damage to the last chunk must not cost the bank: all programs are restored in each case.
        for (int p = 0; p < 5; ++p)
            EXPECT_TRUE (SameBytes (&a.effect->getProgram (p), &b.effect->getProgram (p), sizeof (NuvoletProgram)))
                << "program " << p << " restored";
    }

    // The one-program state keeps its layout: it is read into the current program.
    EXPECT_EQ (ChunksOf (CurrentState (*a.effect)).size(), (size_t) kNumCurrentChunks);
}

// A program change leaves the super slider where it stood (the program's own
// slider value is not applied); a state saved then reopens it there.
TEST (NuvoletState, AStateReopensTheSuperSliderWhereItStood)
{
    NuvoletRig a;
    a.effect->setIndexedParameter (Nuvolet::pSuperSlider, 0.45f);
    a.effect->setCurrentProgram (3);
    // The premise of the test: the program change itself left the slider at 0.45. Without that,
    // the checks below would prove nothing.
    ASSERT_FLOAT_EQ (a.effect->getIndexedParameter (Nuvolet::pSuperSlider), 0.45f);
    for (const bool full : { true, false })
    {
        SCOPED_TRACE (full ? "full state" : "current-program state");
        const juce::MemoryBlock saved = full ? FullState (*a.effect) : CurrentState (*a.effect);
        NuvoletRig b;
        if (full)
            b.effect->setStateInformation (saved.getData(), (int) saved.getSize());
        else
            b.effect->setCurrentProgramStateInformation (saved.getData(), (int) saved.getSize());
        // The second instance starts with the slider elsewhere, so 0.45 can only come from the
        // state.
        EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pSuperSlider), 0.45f);
    }
}

TEST (NuvoletState, CurrentProgramStateRestoresIntoTheCurrentProgram)
{
    NuvoletRig a;
    ChangeEverything (*a.effect);
    const juce::MemoryBlock saved = CurrentState (*a.effect);
    ASSERT_EQ (saved.getSize(), kCurrentSize);

    NuvoletRig b;
    // The state was saved from program 2 but is read while program 1 is current, so the test can
    // see where the record lands.
    b.effect->setCurrentProgram (1);
    // A copy and not a reference, because a reference would follow any change the read makes and
    // the comparison could not fail.
    const NuvoletProgram untouched = b.effect->getProgram (0);
    b.effect->setCurrentProgramStateInformation (saved.getData(), (int) saved.getSize());

    // Program 2 of the first instance must now be program 1 of the second, with the rest of the
    // bank left alone.
    EXPECT_TRUE (SameBytes (&a.effect->getProgram (2), &b.effect->getProgram (1), sizeof (NuvoletProgram)));
    EXPECT_TRUE (SameBytes (&untouched, &b.effect->getProgram (0), sizeof (NuvoletProgram)));
    EXPECT_EQ (b.effect->getProgramName (1), "Wide Cloud");
    EXPECT_FLOAT_EQ (b.effect->getIndexedParameter (Nuvolet::pSpread), 0.8f);
    EXPECT_EQ (b.effect->getSuperState (3), 12);
    EXPECT_EQ (b.effect->getSuperState (5), -1);
    ExpectSameLayoutsBindingsAndMaps (*a.effect, *b.effect);

    ExpectSameState (CurrentState (*b.effect), saved);
}

// The time handed to the effect. It moves only when the test adds to it, so the agitation steps do
// not depend on the speed of the machine.
double gMilliseconds = 1000.0;
double DrivenMilliseconds()
{
    return gMilliseconds;
}

// Agitation moves parameter values away from the centres the user set. A state must hold the
// centres, or each save and reload would shift the sound to wherever it happened to be at that
// moment.
TEST (NuvoletState, WritingWhileAgitatedStoresTheCentres)
{
    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    // Set again because the global outlives the test, and a repeated run would otherwise start
    // from the time where the last one ended.
    gMilliseconds = 1000.0;
    fx.setMillisecondSource (DrivenMilliseconds);

    fx.setIndexedParameter (Nuvolet::pAgitation1Ampl, 1.0f); // generator 1: full amplitude
    fx.setIndexedParameter (Nuvolet::pAgitation1Speed, 0.05f); // fast
    // Agitated parameters with their assignments, each centred on 0.5.
    const int agitated[][2] = {
        { Nuvolet::pGain, Nuvolet::pGainAgit },
        { Nuvolet::pLeftRight, Nuvolet::pLeftRightAgit },
        { Nuvolet::pRandomDelay, Nuvolet::pRandomDelayAgit },
    };
    for (const auto& a : agitated)
    {
        fx.setIndexedParameter (a[0], 0.5f);
        // Assigns the parameter to an agitation generator, in the on state and with ID 0, which is
        // generator 1, the one set up above.
        fx.setIndexedParameter (a[1], AgitationIDValueFromStateAndID (true, 0));
    }
    // Turned on last, after the values, so 0.5 is the centre in each case and not a value written
    // into a running movement.
    fx.setIndexedParameter (Nuvolet::pAgitation, 1.0f);

    // True only when all three parameters are off 0.5 at the same step. The comparison is exact,
    // so a tiny movement is enough.
    const auto allMoved = [&]
    {
        for (const auto& a : agitated)
            if (fx.getIndexedParameter (a[0]) == 0.5f)
                return false;
        return true;
    };
    bool moved = false;
    // Calls the agitator's step directly instead of waiting for its thread. 200 steps of 100 ms
    // allow 20 s of driven time, and the loop ends at the first step where all three have moved.
    for (int step = 0; step < 200 && ! moved; ++step)
    {
        gMilliseconds += 100.0;
        fx.threadCallback();
        moved = allMoved();
    }
    ASSERT_TRUE (moved) << "agitation never moved every parameter";
    // Makes the test mean something: the program in memory holds the moved value, so a 0.5 found
    // in the block must have been put there by the writer.
    ASSERT_NE (fx.getProgram (0).gain, 0.5f); // the program follows the momentary value
    ASSERT_NE (fx.getProgram (0).randomDelay, 0.5f);

    for (const bool full : { true, false })
    {
        const juce::MemoryBlock block = full ? FullState (fx) : CurrentState (fx);
        // Both forms keep program 0 as their first record here, since it is the current one.
        const auto stored = ReadAt<NuvoletProgram> (block, ProgramAt (block, 0));
        for (const auto& a : agitated)
            EXPECT_FLOAT_EQ (*ProgramFloat (stored, a[0]), 0.5f) << "parameter " << a[0];
        EXPECT_FALSE (fx.agitationSuspended.load());
    }

    // A writer keeps a pause someone else asked for.
    fx.agitationSuspended.store (true);
    // The flag was set before the write. The writer has to put back what it found and not simply
    // clear it, or it would end another caller's pause.
    FullState (fx);
    EXPECT_TRUE (fx.agitationSuspended.load());
    fx.agitationSuspended.store (false);
}

//==============================================================================
// A version-102 record with a distinct value in every carried field.
NuvoletProgramOld MakeOldProgram (float base)
{
    NuvoletProgramOld old;
    // A recognisable fill: a field that the conversion forgets to set, or copies from the wrong
    // place, shows up as a value far outside the range.
    std::memset (static_cast<void*> (&old), 0xEE, sizeof (old)); // what no field may keep
    // Gives each number n its own value in steps of 0.0005. The largest n used is 100 + 15 * 30 +
    // 23 = 573, so even with the highest base of 0.5 the value is 0.7865 and no reader has to
    // clamp it.
    auto value = [base] (int n) { return base + 0.0005f * (float) n; };
    // Fills 23 floats in a row from the first field on, which relies on the old record keeping
    // them next to each other at its start.
    float* header = &old.superSlider;
    for (int i = 0; i < 23; ++i)
        header[i] = value (i);
    old.loadSpeed = 1;
    std::memset (old.pad, 0, sizeof (old.pad));
    // Each group starts at its own number, 30, 40, 50 and 60, so values from different groups
    // cannot be mistaken for one another.
    for (int g = 0; g < 4; ++g)
    {
        old.agitationAmpl[g] = value (30 + g);
        old.agitationSpeed[g] = value (40 + g);
    }
    old.agitation = value (50);
    for (int k = 0; k < kNuvoletOldNumAgitationIds; ++k)
        old.agitationIds[k] = value (60 + k);
    // Slots run backwards from 15 to 8: all valid, and different from the order 0 to 7.
    for (int s = 0; s < 8; ++s)
        old.slots[s] = 15 - s;
    // The count depends on the index: the last old record, 49, gets 51, the value that
    // ExpectConverted looks for.
    for (int i = 0; i < kNuvoletOldNumSyncRecords; ++i)
        old.sync[i] = SyncControl { (uint8_t) (i % 2), 0, 0, (uint32_t) (i + 2), 3 };
    // Each preset has a range of 30 numbers to itself, so a value that ends up in the neighbouring
    // preset is noticed.
    for (int k = 0; k < kNuvoletNumPresets; ++k)
    {
        NuvoletPresetOld& p = old.presets[k];
        p.state = 1;
        for (int v = 0; v < kNuvoletNumPresetValues; ++v)
            p.values[v] = value (100 + k * 30 + v);
        p.interSpeed = value (100 + k * 30 + 21);
        // Only this amplitude and the speed on the next line are set. The other generators keep
        // the fill, so ExpectConverted checks just these two.
        p.agitationAmpl[2] = value (100 + k * 30 + 22);
        p.agitationSpeed[3] = value (100 + k * 30 + 23);
        p.agitation = 1.0f;
        for (int a = 0; a < kNuvoletOldNumAgitationIds; ++a)
            p.agitationIds[a] = 0.5f;
        for (int i = 0; i < kNuvoletOldNumSyncRecords; ++i)
            p.sync[i] = SyncControl { 1, 0, 0, (uint32_t) (k + 1), 2 };
    }
    old.editorWidth = 640;
    old.editorHeight = 480;
    return old;
}

// Tells three kinds of field apart: those carried over must equal the old ones, those the old
// format did not have must get neutral values, and the name must be what the caller expects, since
// an old record has none.
void ExpectConverted (const NuvoletProgram& p, const NuvoletProgramOld& old, const char* name)
{
    EXPECT_FLOAT_EQ (p.superSlider, old.superSlider); // offset 0, not the speed at 4
    EXPECT_FLOAT_EQ (p.interSpeed, old.interSpeed);
    EXPECT_FLOAT_EQ (p.gain, old.gain);
    EXPECT_FLOAT_EQ (p.randomPitchMode, old.randomPitchMode);
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_FLOAT_EQ (p.agitationSpeed[3], old.agitationSpeed[3]);
    EXPECT_FLOAT_EQ (p.agitation, old.agitation);
    // Must be written as zero even when the target held another value: the direct conversion
    // starts from a motion of 0.7.
    EXPECT_EQ (p.motion, 0.0f);
    EXPECT_EQ (p.forwardBackward, 0.0f);
    // 15 is the last assignment the old record has. 16 and 17 are new and must be off.
    EXPECT_FLOAT_EQ (p.agitationIds[15], old.agitationIds[15]);
    EXPECT_EQ (p.agitationIds[16], 0.0f);
    EXPECT_EQ (p.agitationIds[17], 0.0f);
    EXPECT_EQ (p.slots[0], 15);
    // The last sync record of the old format, with count 49 + 2.
    EXPECT_EQ (p.sync[49].count, 51u);
    // These parameters came after the old format's records, so each gets a neutral record.
    for (int i = Nuvolet::pMotion; i <= Nuvolet::pForwardAgit; ++i)
    {
        EXPECT_EQ (p.sync[i].able, 0) << i;
        EXPECT_EQ (p.sync[i].on, 0) << i;
        EXPECT_EQ (p.sync[i].count, 1u) << i;
        EXPECT_EQ (p.sync[i].note, 4u) << i;
    }
    for (int k = 0; k < kNuvoletNumPresets; ++k)
    {
        const NuvoletPreset& preset = p.presets[k];
        EXPECT_EQ (preset.state, 1);
        EXPECT_FLOAT_EQ (preset.values[0], old.presets[k].values[0]);
        EXPECT_FLOAT_EQ (preset.values[20], old.presets[k].values[20]);
        EXPECT_FLOAT_EQ (preset.interSpeed, old.presets[k].interSpeed);
        EXPECT_FLOAT_EQ (preset.agitationAmpl[2], old.presets[k].agitationAmpl[2]);
        EXPECT_FLOAT_EQ (preset.agitationSpeed[3], old.presets[k].agitationSpeed[3]);
        EXPECT_EQ (preset.motion, 0.0f);
        EXPECT_EQ (preset.forwardBackward, 0.0f);
        EXPECT_EQ (preset.agitationIds[15], 0.5f);
        EXPECT_EQ (preset.agitationIds[17], 0.0f);
        // Preset k was given count k + 1, which shows that each preset took its own records and
        // not those of a neighbour.
        EXPECT_EQ (preset.sync[10].count, (uint32_t) (k + 1));
        EXPECT_EQ (preset.sync[Nuvolet::pMotionAgit].count, 1u);
        EXPECT_EQ (preset.sync[Nuvolet::pForwardAgit].note, 4u);
    }
    EXPECT_EQ (p.editorWidth, 640);
    EXPECT_EQ (p.editorHeight, 480);
    EXPECT_STREQ (p.name, name);
}

juce::MemoryBlock OldState (const NuvoletProgramOld* records, int count)
{
    juce::MemoryBlock block;
    // The writer appends to the block it points at, one chunk per call. The header has to go in
    // first, because the reader takes the version from it before it looks at the records.
    myMemoryBlock writer;
    writer.destination = &block;
    const stateHeader header { stateHeader::olvMagic, stateHeader::nuvoletCode, 102 };
    writer.appendBlock (&header, sizeof (header));
    writer.appendBlock (records, (long) count * (long) sizeof (NuvoletProgramOld));
    return block;
}

TEST (NuvoletState, Version102RecordsAreConverted)
{
    const NuvoletProgramOld old = MakeOldProgram (0.2f);

    NuvoletProgram direct;
    // Set on purpose before the conversion: motion has to be overwritten, while the name below has
    // to stay.
    direct.motion = 0.7f;
    std::snprintf (direct.name, sizeof (direct.name), "%s", "Kept");
    Nuvolet::ConvertProgramFrom102To103 (&direct, &old);
    ExpectConverted (direct, old, "Kept");

    // Through the reader: five records, nothing after them.
    std::vector<NuvoletProgramOld> bank (5, old);
    // Bases 0.1 to 0.5, so the five records differ in each numbered value and a record in the
    // wrong place fails.
    for (int p = 0; p < 5; ++p)
        bank[(size_t) p] = MakeOldProgram (0.1f * (float) (p + 1));
    const juce::MemoryBlock block = OldState (bank.data(), 5);
    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    // A program renamed before the load keeps its name, since version 102 has none to replace it.
    fx.changeProgramName (3, "Mine");
    fx.setStateInformation (block.getData(), (int) block.getSize());
    for (int p = 0; p < 5; ++p)
        ExpectConverted (fx.getProgram (p), bank[(size_t) p], p == 3 ? "Mine" : "Init Nuvolet");
    // An old state names no playing program, so program 0 stays current and its converted gain
    // must be live.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pGain), bank[0].gain);

    // The current-program form, and the same record compared.
    const NuvoletProgramOld one = MakeOldProgram (0.4f);
    const juce::MemoryBlock single = OldState (&one, 1);
    // The single record goes into the current program, here 2, whose name stays as it was.
    fx.setCurrentProgram (2);
    fx.setCurrentProgramStateInformation (single.getData(), (int) single.getSize());
    ExpectConverted (fx.getProgram (2), one, "Init Nuvolet");
    juce::MemoryBlock copy (single);
    // The comparison must convert the old record before it compares, or it would report a state
    // that has just been loaded as different.
    EXPECT_TRUE (fx.compareStateInformation (copy.getData(), (int) copy.getSize()));
}

//==============================================================================
TEST (NuvoletState, CompareLooksAtTheSoundOfTheFirstProgramOnly)
{
    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    // The live value that the 0.36 of a case below differs from by only 0.01.
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.35f);
    const juce::MemoryBlock saved = FullState (fx);
    const size_t program = ProgramAt (saved, 0);

    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> edit;
        bool same;
    };
    // Fixed offsets in these edits: 4 is the magic, 8 the product code, 12 the version, 16 the
    // length word of the programs chunk and 20 the first record. 21895 is one byte less than a
    // record. In the case cut after the first program the length word still promises five records,
    // so the chunk is incomplete and the answer is false.
    const Case cases[] = {
        { "unchanged", [] (juce::MemoryBlock&) {}, true },
        { "delay and a preset differ",
          [&] (juce::MemoryBlock& b)
          {
              // Three edits in one case, none of which may count: Delay, a float inside preset 5
              // and the first letter of the name.
              WriteAt (b, program + offsetof (NuvoletProgram, delay), 0.9f);
              WriteAt (b, program + offsetof (NuvoletProgram, presets) + 5 * sizeof (NuvoletPreset) + 8, 0.123f);
              WriteAt (b, program + offsetof (NuvoletProgram, name), 'Q');
          },
          true },
        { "big-endian header",
          [] (juce::MemoryBlock& b)
          {
              stateHeader h = ReadAt<stateHeader> (b, 4);
              // Only the header's words change byte order; the length words stay as they were.
              MyEffect::SwapHeaderToBig (&h);
              WriteAt (b, 4, h);
          },
          true },
        { "number of grains differs",
          [&] (juce::MemoryBlock& b) { WriteAt (b, program + offsetof (NuvoletProgram, numGrains), 0.36f); }, false },
        { "an agitation speed differs",
          [&] (juce::MemoryBlock& b) { WriteAt (b, program + offsetof (NuvoletProgram, agitationSpeed) + 8, 0.5f); },
          false },
        { "motion differs",
          [&] (juce::MemoryBlock& b) { WriteAt (b, program + offsetof (NuvoletProgram, motion), 0.5f); }, false },
        { "NaN gain",
          [&] (juce::MemoryBlock& b) { WriteAt (b, program + offsetof (NuvoletProgram, gain), std::nanf ("")); },
          false },
        { "other product", [] (juce::MemoryBlock& b) { WriteAt (b, 8, stateHeader::tambrelCode); }, false },
        { "version 101", [] (juce::MemoryBlock& b) { WriteAt (b, 12, (uint32_t) 101); }, false },
        { "bad magic", [] (juce::MemoryBlock& b) { WriteAt (b, 4, (uint32_t) 0x12345678); }, false },
        { "programs chunk one byte short", [] (juce::MemoryBlock& b) { WriteAt (b, 16, (uint32_t) 21895); }, false },
        { "cut inside the first program", [] (juce::MemoryBlock& b) { b.setSize (16 + 4 + 21895); }, false },
        { "header only", [] (juce::MemoryBlock& b) { b.setSize (16); }, false },
        { "cut after the first program", [] (juce::MemoryBlock& b) { b.setSize (16 + 4 + 21896); }, false },
        { "chunk length past the end", [] (juce::MemoryBlock& b) { WriteAt (b, 16, (uint32_t) 0xFFFFFFF0u); }, false },
    };
    for (const auto& c : cases)
    {
        // Each case edits its own copy, so changes do not add up from one case to the next.
        juce::MemoryBlock block (saved);
        c.edit (block);
        EXPECT_EQ (fx.compareStateInformation (block.getData(), (int) block.getSize()), c.same) << c.what;
    }
    // A null pointer with a size must be answered with false and not read.
    EXPECT_FALSE (fx.compareStateInformation (nullptr, 1000));

    // A programs chunk holding just the first record is enough.
    juce::MemoryBlock one (saved);
    // The length word is rewritten to match the shorter chunk. That is the whole difference from
    // the cut case above, which must be refused.
    WriteAt (one, 16, (uint32_t) 21896);
    one.setSize (16 + 4 + 21896);
    EXPECT_TRUE (fx.compareStateInformation (one.getData(), (int) one.getSize()));
    // The comparison changes nothing.
    EXPECT_TRUE (FullState (fx) == saved);
}

// Which values a comparison with the current program sees: every sound value,
// switch and agitation control but Hold and Delay; not the assignments, the
// super slider or the glide speed.
TEST (NuvoletState, TheComparisonSeesEachValueOfTheSetButHoldDelayAndTheAssignments)
{
    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    const juce::MemoryBlock saved = FullState (fx);
    const size_t program = ProgramAt (saved, 0);
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
    {
        // Parameters without a float in the program, such as Preset and Load speed, give -1 and
        // have nothing to change in the block.
        const int offset = NuvoletProgramOffset (i);
        if (offset < 0)
            continue;
        juce::MemoryBlock block (saved);
        const float v = ReadAt<float> (block, program + (size_t) offset);
        // Moves the value by 0.25 towards the far side of 0.5, so it stays within 0 to 1: 0.8
        // becomes 0.55 and 0.3 becomes 0.55. Clamping therefore cannot bring it back and hide the
        // difference.
        WriteAt (block, program + (size_t) offset, v < 0.5f ? v + 0.25f : v - 0.25f);
        const bool unseen = i == Nuvolet::pSuperSlider || i == Nuvolet::pInterpolationSpeed || i == Nuvolet::pHold ||
            i == Nuvolet::pDelay || NuvoletRows::kTable.isAssignment (i);
        // The comparison answers true for "same", so a change it does not look at must give true.
        // That is why `unseen` is itself the expected answer.
        EXPECT_EQ (fx.compareStateInformation (block.getData(), (int) block.getSize()), unseen) << "parameter " << i;
    }
}

//==============================================================================
// Renders blocks of 512 and returns every output sample.
std::vector<float> Render (NuvoletRig& rig, int blocks)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer;
    for (int b = 0; b < blocks; ++b)
    {
        rig.effect->getGrainManager().checkVoices();
        rig.render (buffer, 512);
        // Within each block the channels follow one another, so the vector is good for comparing
        // two renders but is not a continuous signal.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples());
    }
    return out;
}

TEST (NuvoletState, ARestoredStateSoundsAsSaved)
{
    NuvoletRig a;
    Nuvolet& fa = *a.effect;
    fa.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.5f); // more grains
    fa.setIndexedParameter (Nuvolet::pDuration, 0.3f); // shorter
    fa.setIndexedParameter (Nuvolet::pDelay, 0.05f); // little delay, so grains sound early
    fa.setIndexedParameter (Nuvolet::pPitch, 0.62f); // higher
    fa.setIndexedParameter (Nuvolet::pGain, 0.7f);
    fa.setIndexedParameter (Nuvolet::pMix, 0.6f); // some dry signal
    fa.setIndexedParameter (Nuvolet::pLeftRight, 0.3f);
    fa.setIndexedParameter (Nuvolet::pRandomPosition, 0.8f);
    // Saved before anything is rendered, so both instances start their render from the same point.
    const juce::MemoryBlock saved = FullState (fa);

    // The grains use random numbers, so equal sound needs an equal seed before each render.
    SeedRand (99);
    const auto before = Render (a, 40);

    NuvoletRig b;
    b.effect->setStateInformation (saved.getData(), (int) saved.getSize());
    // Seeded after the restore, so random numbers drawn while building the rig or reading the
    // state cannot shift the sequence.
    SeedRand (99);
    const auto after = Render (b, 40);

    // An instance with default values and the same seed, for the last check.
    NuvoletRig fresh;
    SeedRand (99);
    const auto unsaved = Render (fresh, 40);

    // The rest makes sense only for renders of equal length, hence ASSERT.
    ASSERT_EQ (before.size(), after.size());
    double energy = 0.0;
    for (float v : before)
        energy += (double) v * v;
    // Two silent renders would also be equal. This rules out passing for that reason.
    EXPECT_GT (energy, 1.0);
    // Exact equality of the samples, without tolerance: the restored values must be the very same
    // floats.
    EXPECT_TRUE (before == after);
    EXPECT_FALSE (before == unsaved); // the check can tell two sounds apart
}

//==============================================================================
// A block whose programs chunk has been edited: what a reader makes of values
// no writer produces.
TEST (NuvoletState, ReadersRepairWhatComesFromOutside)
{
    NuvoletRig source;
    juce::MemoryBlock block = FullState (*source.effect);
    const size_t p0 = ProgramAt (block, 0);
    const size_t p1 = ProgramAt (block, 1);
    const size_t preset3 = p0 + offsetof (NuvoletProgram, presets) + 3 * sizeof (NuvoletPreset);
    const float nan = std::nanf ("");
    const float inf = std::numeric_limits<float>::infinity();

    // The values cover two kinds of damage. Those that are not finite, NaN and both infinities,
    // give way to the default. Finite ones outside the range are clamped: 7.5 becomes 1 and -3
    // becomes 0.
    WriteAt (block, p0 + offsetof (NuvoletProgram, gain), nan);
    WriteAt (block, p0 + offsetof (NuvoletProgram, mix), 7.5f);
    WriteAt (block, p0 + offsetof (NuvoletProgram, spread), -3.0f);
    WriteAt (block, p0 + offsetof (NuvoletProgram, superSlider), inf);
    WriteAt (block, p0 + (size_t) NuvoletProgramOffset (Nuvolet::pGainAgit), -inf);
    WriteAt (block, p0 + offsetof (NuvoletProgram, loadSpeed), (uint8_t) 5);
    // Three slots in a row, 4 bytes apart: 99 and -7 are out of range and become -1, while 15 is
    // the highest valid value and stays.
    WriteAt (block, p0 + offsetof (NuvoletProgram, slots), (int32_t) 99);
    WriteAt (block, p0 + offsetof (NuvoletProgram, slots) + 4, (int32_t) -7);
    WriteAt (block, p0 + offsetof (NuvoletProgram, slots) + 8, (int32_t) 15);
    // Fills all 24 bytes so that no terminator is left. One byte is lost to the terminator and one
    // to the bad lead byte, which leaves the 22 letters expected below.
    for (size_t i = 0; i < 24; ++i)
        WriteAt (block, p1 + offsetof (NuvoletProgram, name) + i, (char) 'x');
    WriteAt (block, p1 + offsetof (NuvoletProgram, name) + 3, (char) 0xC3); // a lone lead byte
    WriteAt (block, preset3 + offsetof (NuvoletPreset, state), (int32_t) 9);
    // A preset value that is not finite falls back to the factory value of the same preset, while
    // the 2.0 on the next line is clamped to 1.
    WriteAt (block, preset3 + (size_t) NuvoletPresetOffset (Nuvolet::pNumberOfGrains), nan);
    WriteAt (block, preset3 + (size_t) NuvoletPresetOffset (Nuvolet::pDensity), 2.0f);

    // A layout no bank holds, and maps that index outside the 32 channels.
    const auto chunks = ChunksOf (block);
    // The first field of a layout record is its speaker count. 65 in layout 4 and -1 in layout 7
    // are both impossible.
    WriteAt (block, chunks[4 + 2 * 4].offset, (int32_t) 65);
    // The name itself is readable, yet it must not be kept: it belongs to a layout that is
    // refused.
    WriteAt (block, chunks[3 + 2 * 4].offset, 'Z');
    WriteAt (block, chunks[4 + 2 * 7].offset, (int32_t) -1);
    // Byte 8 is entry 2 of the input map, and 40 lies outside channels 0 to 31.
    WriteAt (block, chunks[67].offset + 8, (int32_t) 40);
    WriteAt (block, chunks[68].offset + 8, (int32_t) 0); // a duplicate of entry 0

    NuvoletRig rig;
    Nuvolet& fx = *rig.effect;
    // Neighbours swapped, 0 with 1, 2 with 3 and so on. It is a valid map, but not the identity,
    // so finding the identity afterwards shows that a bad map was replaced and not just ignored.
    uint32_t swapped[32];
    for (uint32_t c = 0; c < 32; ++c)
        swapped[c] = c ^ 1u;
    ASSERT_TRUE (fx.getIOConfig().setInputMap (swapped, 32));
    ASSERT_TRUE (fx.getIOConfig().setOutputMap (swapped, 32));
    SpeakerSets damaged {};
    fx.getSpeakersManager().getSpeakersSet (4, &damaged);
    // Layout 4 is changed in the target as well, so the check for the built-in form fails if the
    // reader merely skips the bad record.
    damaged.count = 1;
    fx.getSpeakersManager().putSpeakersSet (4, damaged);

    fx.setStateInformation (block.getData(), (int) block.getSize());

    // A default-constructed program supplies the expected fallbacks, so this test need not repeat
    // their numbers.
    const NuvoletProgram defaults;
    const NuvoletProgram& p = fx.getProgram (0);
    EXPECT_EQ (p.gain, defaults.gain);
    EXPECT_EQ (p.mix, 1.0f);
    EXPECT_EQ (p.spread, 0.0f);
    // Infinity counts as not finite and goes to the default instead of the upper end of the range.
    EXPECT_EQ (p.superSlider, defaults.superSlider);
    EXPECT_EQ (*ProgramFloat (p, Nuvolet::pGainAgit), *ProgramFloat (defaults, Nuvolet::pGainAgit));
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.slots[0], -1);
    EXPECT_EQ (p.slots[1], -1);
    EXPECT_EQ (p.slots[2], 15);
    // The live slots must follow the repaired record too.
    EXPECT_EQ (fx.getSuperState (0), -1);

    NuvoletPreset factory3;
    // Builds preset 3 afresh to get the value that the NaN must have been replaced with.
    fx.InitPreset (&factory3, 3);
    EXPECT_EQ (p.presets[3].state, 0);
    EXPECT_EQ (*PresetFloat (p.presets[3], Nuvolet::pNumberOfGrains),
               *PresetFloat (factory3, Nuvolet::pNumberOfGrains));
    EXPECT_EQ (*PresetFloat (p.presets[3], Nuvolet::pDensity), 1.0f);

    EXPECT_EQ (fx.getProgramName (1), juce::String::repeatedString ("x", 22)) << "the lead byte dropped, the rest kept";
    EXPECT_EQ (fx.getProgram (1).name[23], 0);

    // The bad values went into program 0, which is current, so they would reach the live
    // parameters if the repair missed one.
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
    {
        const float v = fx.getIndexedParameter (i);
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << i;
    }

    // Layouts 4 and 7 are back to their built-in form, names included.
    NuvoletRig reference;
    for (int k : { 4, 7 })
    {
        SpeakerSets got {}, builtIn {};
        fx.getSpeakersManager().getSpeakersSet (k, &got);
        reference.effect->getSpeakersManager().getSpeakersSet (k, &builtIn);
        EXPECT_TRUE (SameBytes (&got, &builtIn, sizeof (SpeakerSets))) << k;
        EXPECT_EQ (fx.getSpeakersManager().getSpeakersSetName (k),
                   reference.effect->getSpeakersManager().getSpeakersSetName (k));
    }
    const IOMaps maps = fx.getIOConfig().getMaps();
    for (uint32_t c = 0; c < 32; ++c)
    {
        EXPECT_EQ (maps.inputMap[c], c);
        EXPECT_EQ (maps.outputMap[c], c);
    }
}

TEST (NuvoletState, ABadChunkEndsTheReadingWithWhatCameBeforeApplied)
{
    NuvoletRig a;
    ChangeEverything (*a.effect);
    const juce::MemoryBlock saved = FullState (*a.effect);
    const auto chunks = ChunksOf (saved);

    // A new rig for each part, so nothing applied by an earlier load can make a later check pass.
    auto fresh = [] { return std::make_unique<NuvoletRig>(); };
    auto boundary = [&] (size_t chunk) { return chunks[chunk].offset - 4; }; // start of its length word

    // Refused: nothing of the block is taken.
    for (const size_t cut : { (size_t) 0, (size_t) 15, (size_t) 16, boundary (2) - 1 })
    {
        // The cuts are: nothing at all, one byte short of the header, the header alone, and one
        // byte short of the complete programs chunk.
        auto b = fresh();
        const juce::MemoryBlock before = FullState (*b->effect);
        b->effect->setStateInformation (saved.getData(), (int) cut);
        EXPECT_TRUE (FullState (*b->effect) == before) << cut;
    }
    {
        juce::MemoryBlock wrong (saved);
        // Four bytes less than 5 * 21896 = 109480. Part of a bank is not accepted, even though
        // four whole records would fit.
        WriteAt (wrong, 16, (uint32_t) 109476); // a chunk shorter than five records
        auto b = fresh();
        const juce::MemoryBlock before = FullState (*b->effect);
        b->effect->setStateInformation (wrong.getData(), (int) wrong.getSize());
        EXPECT_TRUE (FullState (*b->effect) == before);
    }

    // Cut inside layout 6's record: programs, bindings, layouts 0 to 5 and the
    // name of 6 are applied; layout 6 itself and the maps are not.
    {
        auto b = fresh();
        // Layout 6's record is chunk 16. The cut comes 100 bytes into it, after its name in chunk
        // 15.
        b->effect->setStateInformation (saved.getData(), (int) (chunks[4 + 2 * 6].offset + 100));
        EXPECT_TRUE (SameBytes (&a.effect->getProgram (2), &b->effect->getProgram (2), sizeof (NuvoletProgram)));
        EXPECT_EQ (b->effect->getMidiBinding (7)->number, 74u);
        EXPECT_EQ (b->effect->getSpeakersManager().getSpeakersSetName (6), "Studio B");
        // The saved layout has 5 speakers. Any other count shows that the incomplete record was
        // not used.
        EXPECT_NE (b->effect->getSpeakersManager().getNumSpeakersInSet (6), 5);
        // The maps come after the cut, so the input map is still the identity of a fresh instance
        // and not the saved one, which starts with 1.
        EXPECT_EQ (b->effect->getIOConfig().getMaps().inputMap[0], 0u);
        EXPECT_FLOAT_EQ (b->effect->getIndexedParameter (Nuvolet::pGain), 0.61f); // still made live
    }

    // A short binding chunk: its whole records, and the rest of the state.
    {
        // Puts a block together from three parts: everything before the bindings' length word, a
        // shorter bindings chunk, and the rest starting at the length word of the first layout
        // name.
        juce::MemoryBlock shortBindings;
        shortBindings.append (saved.getData(), chunks[2].offset - 4);
        // Eight whole records and 7 stray bytes. The last whole one, index 7, is the binding that
        // ChangeEverything set, so the check shows that all complete records are read.
        const uint32_t length = 8 * sizeof (MidiBinding) + 7;
        shortBindings.append (&length, 4);
        shortBindings.append (static_cast<const uint8_t*> (saved.getData()) + chunks[2].offset, length);
        shortBindings.append (static_cast<const uint8_t*> (saved.getData()) + chunks[3].offset - 4,
                              saved.getSize() - (chunks[3].offset - 4));
        auto b = fresh();
        b->effect->setStateInformation (shortBindings.getData(), (int) shortBindings.getSize());
        EXPECT_EQ (b->effect->getMidiBinding (7)->type, (uint32_t) MidiBinding::controlChange);
        // The chunks after the short one must still be found at their places, which works only if
        // the reader goes by the length word and not by the size it expects.
        EXPECT_EQ (b->effect->getSpeakersManager().getNumSpeakersInSet (6), 5);
        EXPECT_EQ (b->effect->getIOConfig().getMaps().outputMap[0], 31u);
    }

    // Without the output map: the input map is taken.
    {
        auto b = fresh();
        // Takes off the last two chunks and one byte more, so the output map is a single byte
        // short while the input map before it is complete.
        b->effect->setStateInformation (saved.getData(), (int) (saved.getSize() - kProgramChunk - kReadingChunk - 1));
        EXPECT_EQ (b->effect->getIOConfig().getMaps().inputMap[0], 1u);
        // The saved map starts with 31; 0 is the fresh value, so the incomplete map was not used.
        EXPECT_EQ (b->effect->getIOConfig().getMaps().outputMap[0], 0u);
    }
}

//==============================================================================
TEST (NuvoletState, StoredEditorSizeFollowsItsRules)
{
    // `resolve` gives the size to open an editor with and falls back on the natural size, while
    // `normalise` gives the size to keep, with 0 for what is not set.
    struct Case
    {
        int64_t width, height;
        int resolvedWidth, resolvedHeight; // natural 600 x 400
        int keptWidth, keptHeight;
    };
    // The width decides first: 0, a negative width or one over 4000 drops both sides. With a good
    // width, a height over 4000 becomes 4000, and one of 0 or less is kept as 0 and opens at the
    // natural 400. 300 x 200 is kept as stored but opens at 600 x 400, so an editor does not open
    // below its natural size.
    const Case cases[] = {
        { 0, 500, 600, 400, 0, 0 },          { -20, 500, 600, 400, 0, 0 },           { 4001, 500, 600, 400, 0, 0 },
        { 800, 9000, 800, 4000, 800, 4000 }, { 4000, 4000, 4000, 4000, 4000, 4000 }, { 300, 200, 600, 400, 300, 200 },
        { 1000, 0, 1000, 400, 1000, 0 },     { 1000, -50, 1000, 400, 1000, 0 },      { 700, 450, 700, 450, 700, 450 },
    };
    for (const auto& c : cases)
    {
        const auto resolved = StoredEditorSize::resolve (c.width, c.height, 600, 400);
        EXPECT_EQ (resolved.width, c.resolvedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (resolved.height, c.resolvedHeight) << c.width << " x " << c.height;
        const auto kept = StoredEditorSize::normalise (c.width, c.height);
        EXPECT_EQ (kept.width, c.keptWidth) << c.width << " x " << c.height;
        EXPECT_EQ (kept.height, c.keptHeight) << c.width << " x " << c.height;
    }
}

// A restore must not be undone by a glide step running at the same time on the
// agitator thread: the restored program is what plays afterwards. The step is
// parked half-way through applying its values while the restore starts on a
// third thread; a restore that does not wait for it is overwritten by the rest.
std::atomic<double> glideClockMs { 1.0e6 };
// The time is atomic because the test thread sets it while the glide step reads it on another
// thread.
double GlideClock()
{
    return glideClockMs.load();
}

// A Nuvolet that can stop in the middle of applying a whole set of values. The override of
// setIndexedParameter reports through `parked` that it has arrived and then waits for `resume`,
// which lets the test place the restore exactly between two values of one step.
class ParkingNuvolet : public Nuvolet
{
public:
    ParkingNuvolet()
        : Nuvolet (2, 2, false)
    {
    }
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~ParkingNuvolet() override { stopFrameworkServices(); }

    // The next value a whole set applies on thread `on` waits until resumed.
    void parkNextSetValue (std::thread::id on)
    {
        // The thread is recorded before the flag is armed, so an armed flag has the thread it
        // belongs to.
        parkOn = on;
        armed.store (true);
    }

    void setIndexedParameter (int i, float v) override
    {
        // The order of the conditions matters. The exchange comes last, so a call from another
        // thread or outside a whole set does not use up the flag. It also clears the flag, so only
        // the first value parks; a second set_value on the same promise would throw.
        if (settingAllParameters.load() && std::this_thread::get_id() == parkOn && armed.exchange (false))
        {
            parked.set_value();
            // The wait has a limit so that a failed test ends instead of hanging.
            resume.get_future().wait_for (std::chrono::seconds (20));
        }
        // The held value is applied after the wait as well. If the restore had run in the
        // meantime, this and the values after it would overwrite what it restored.
        Nuvolet::setIndexedParameter (i, v);
    }

    // A promise can be fulfilled once, so each object can park a single time.
    std::promise<void> parked, resume;

private:
    std::atomic<bool> armed { false };
    std::thread::id parkOn;
};

TEST (NuvoletStateConcurrency, ARestoreIsNotOverwrittenByARunningGlide)
{
    const int watched[] = { Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope, Nuvolet::pRandomPosition,
                            Nuvolet::pRandomDuration, Nuvolet::pRandomDelay,   Nuvolet::pDensity,
                            Nuvolet::pRandomPitch };
    NuvoletRig saved (2, 2);
    // Each watched parameter gets its own value from its index, so the last loop can tell which
    // one the glide overwrote.
    for (int i : watched)
        saved.effect->setIndexedParameter (i, 0.05f + 0.01f * (float) i);
    const juce::MemoryBlock state = FullState (*saved.effect);

    ParkingNuvolet fx;
    // This effect is not built through a NuvoletRig, so its buses and sample rate have to be set
    // here before it is used.
    fx.setBusesLayout ({ { juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    fx.prepareToPlay (48000.0, 512);
    fx.setMillisecondSource (GlideClock);
    // The glide needs a speed that leaves it unfinished after the 100 ms added below, otherwise
    // there would be no half-done step to park.
    fx.setIndexedParameter (Nuvolet::pInterpolationSpeed,
                            fx.getIndexedParameterValueFromText (Nuvolet::pInterpolationSpeed, "5"));
    // Starts the glide. The clock moves on afterwards, so the next interpolTask finds time passed
    // and has values to apply.
    fx.SetPreset (9, 0);
    glideClockMs.store (glideClockMs.load() + 100.0);

    auto parked = fx.parked.get_future();
    // This thread plays the part of the agitator. It arms the parking itself because the thread's
    // id has to be the one that runs interpolTask.
    std::thread agitator (
        [&fx]
        {
            fx.parkNextSetValue (std::this_thread::get_id());
            fx.interpolTask();
        });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the whole program.
    EXPECT_EQ (parked.wait_for (std::chrono::seconds (20)), std::future_status::ready);

    // The restore runs on its own thread because it is expected to block, and this thread must
    // remain free to resume the parked step.
    auto restored =
        std::async (std::launch::async, [&] { fx.setStateInformation (state.getData(), (int) state.getSize()); });
    // It cannot finish while the step holds the values; give it the chance to.
    EXPECT_EQ (restored.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout);
    // Lets the step finish and then waits for both threads, so the values read below are final.
    fx.resume.set_value();
    agitator.join();
    restored.get();

    // Exact comparison with the saved instance: a single value written by the glide after the
    // restore fails here.
    for (int i : watched)
        EXPECT_EQ (fx.getIndexedParameter (i), saved.effect->getIndexedParameter (i)) << "parameter " << i;
    // The restore must end the glide too. Progress left below 1 would let a later step carry on
    // towards the preset and undo the restored values.
    EXPECT_EQ (fx.interpolationProgress.load(), 1.0f);
}
} // namespace
} // namespace olv
