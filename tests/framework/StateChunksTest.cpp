/*
 * Tests the byte layout of saved state, first chunk by chunk and then for a whole effect. A chunk
 * is a 4-byte length word followed by that many bytes; the writer appends chunks to a memory
 * block, and the reader walks them in order until it returns null. Layout checks compare with
 * bytes written out by hand, so a change shows even if writer and reader change together. The swap
 * tests cover words, headers and records in either byte order, and the effect tests pass a state
 * from one effect to another, whole or cut short.
 */
#include "tests/support/TestEffect.h"

#include "framework/myMemoryBlock.h"
#include "framework/stateHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace olv
{
namespace
{
std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (p, p + block.getSize());
}

std::vector<uint8_t> bytesOf (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    return std::vector<uint8_t> (p, p + size);
}

void appendLE (std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back ((uint8_t) (v >> (8 * k)));
}
} // namespace

TEST (StateChunks, HeaderAndFiveByteChunkMakeTwentyFiveBytesAndReadBack)
{
    juce::MemoryBlock block;
    myMemoryBlock writer;
    writer.destination = &block;

    const stateHeader header { stateHeader::olvMagic, stateHeader::nuvoletCode, stateHeader::currentVersion };
    const uint8_t five[5] = { 1, 2, 3, 4, 5 };
    writer.appendBlock (&header, sizeof (header));
    writer.appendBlock (five, 5);
    ASSERT_EQ (block.getSize(), 25u);

    myMemoryBlock reader;
    reader.setDataBlock (block.getData(), 0, block.getSize());
    const uint8_t* first = reader.getNextBlock();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (reader.getLastLength(), 12u);
    EXPECT_EQ (std::memcmp (first, &header, 12), 0);

    const uint8_t* second = reader.getNextBlock();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (reader.getLastLength(), 5u);
    EXPECT_EQ (bytesOf (second, 5), bytesOf (five, 5));
    EXPECT_EQ (reader.getBytesLeft(), 0u);

    EXPECT_EQ (reader.getNextBlock(), nullptr) << "nothing past the end";
    EXPECT_EQ (reader.getLastLength(), 0u);
}

TEST (StateChunks, ReaderStopsWhereALengthOrAChunkRunsPastTheEnd)
{
    // Chunks of 12, 0 and 5 bytes: 4 + 12 + 4 + 0 + 4 + 5 = 29 bytes.
    std::vector<uint8_t> data;
    appendLE (data, 12);
    data.insert (data.end(), 12, 0xaa);
    appendLE (data, 0);
    appendLE (data, 5);
    data.insert (data.end(), 5, 0xbb);
    ASSERT_EQ (data.size(), 29u);

    struct Case
    {
        size_t size;
        int chunksRead;
    };
    // The chunks end at 16, 20 and 29 bytes. At 3 bytes the length word itself is incomplete, at
    // 15 the word promises 12 bytes and 11 follow, and at 20 the empty chunk counts as read.
    const Case cases[] = { { 0, 0 },  { 3, 0 },  { 4, 0 },  { 15, 0 }, { 16, 1 },
                           { 19, 1 }, { 20, 2 }, { 23, 2 }, { 28, 2 }, { 29, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        // A copy of exactly that many bytes, so ASan sees any read past it.
        std::vector<uint8_t> cut (data.begin(), data.begin() + (long) c.size);
        myMemoryBlock reader;
        reader.setDataBlock (cut.data(), 0, cut.size());

        int read = 0;
        // The empty chunk must come back as a non-null pointer, or this loop would end before the
        // third chunk.
        while (reader.getNextBlock() != nullptr)
            ++read;
        EXPECT_EQ (read, c.chunksRead);
        EXPECT_EQ (reader.getNextBlock(), nullptr) << "stays stopped";
    }

    // A length word that lies: 0xffffffff, and one that only just overshoots.
    for (uint32_t lie : { 0xffffffffu, 0x80000000u, 13u })
    {
        // Twelve bytes follow the word, so 13 is one too many. The large values matter for the
        // arithmetic: 0xffffffff + 4 wraps to 3 in 32 bits, and 0x80000000 is negative as a signed
        // 32-bit int.
        std::vector<uint8_t> bad;
        appendLE (bad, lie);
        bad.insert (bad.end(), 12, 0);
        myMemoryBlock reader;
        reader.setDataBlock (bad.data(), 0, bad.size());
        EXPECT_EQ (reader.getNextBlock(), nullptr) << lie;
    }

    myMemoryBlock reader;
    reader.setDataBlock (nullptr, 0, 100);
    EXPECT_EQ (reader.getNextBlock(), nullptr);
    reader.setDataBlock (data.data(), 30, data.size());
    EXPECT_EQ (reader.getNextBlock(), nullptr) << "a skip past the end";
    // Offset 16 is the length word of the empty chunk, so the call returns a pointer with length
    // 0.
    reader.setDataBlock (data.data(), 16, data.size());
    EXPECT_NE (reader.getNextBlock(), nullptr) << "a skip steps over the first chunk";
    EXPECT_EQ (reader.getLastLength(), 0u);
}

TEST (StateChunks, HeaderBytesInBothOrdersAndTheirDetection)
{
    stateHeader host { stateHeader::olvMagic, stateHeader::tambrelCode, stateHeader::currentVersion };
    const std::vector<uint8_t> hostBytes = { 0x20, 'v', 'l', 'O', 'b', 'T', 'l', 'O', 103, 0, 0, 0 };
    EXPECT_EQ (bytesOf (&host, 12), hostBytes);

    stateHeader big = host;
    MyEffect::SwapHeaderToBig (&big);
    // Each 4-byte word is reversed on its own and the words keep their places; 103 moves from the
    // first to the last byte of its word.
    const std::vector<uint8_t> bigBytes = { 'O', 'l', 'v', ' ', 'O', 'l', 'T', 'b', 0, 0, 0, 103 };
    EXPECT_EQ (bytesOf (&big, 12), bigBytes);

    for (const auto& stored : { hostBytes, bigBytes })
    {
        stateHeader read;
        std::memcpy (&read, stored.data(), 12);
        // One call handles both orders, so it has to tell from the header's own content whether to
        // swap; host-order input must pass unchanged.
        MyEffect::SwapHeaderToHost (&read);
        EXPECT_EQ (read.magic, stateHeader::olvMagic);
        EXPECT_EQ (read.pluginCode, stateHeader::tambrelCode);
        EXPECT_EQ (read.version, 103u);
    }

    EXPECT_EQ (stateHeader::nuvoletCode, 0x4f6c4e76u);
    EXPECT_EQ (stateHeader::quillaneCode, 0x4f6c5175u);
}

TEST (StateChunks, WordSwapsAndTheContentDecidedOnes)
{
    EXPECT_EQ (MyEffect::SwapLongToBig (0x01020304u), 0x04030201u);
    EXPECT_EQ (MyEffect::SwapLongToHost (0x0a0b0c0dL), 0x0d0c0b0au);
    EXPECT_EQ (MyEffect::SwapFloatToHost (MyEffect::SwapFloatToBig (-1.25f)), -1.25f);
    EXPECT_EQ (MyEffect::SwapDoubleToHost (MyEffect::SwapDoubleToBig (3.0e100)), 3.0e100);
    // 1.0f has the bits 0x3f800000, so the most significant byte 0x3f comes first in memory.
    const float one = MyEffect::SwapFloatToBig (1.0f);
    EXPECT_EQ (bytesOf (&one, 4), (std::vector<uint8_t> { 0x3f, 0x80, 0, 0 }));
    const double two = MyEffect::SwapDoubleToBig (2.0);
    EXPECT_EQ (bytesOf (&two, 8), (std::vector<uint8_t> { 0x40, 0, 0, 0, 0, 0, 0, 0 }));

    int plain[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    MyEffect::SwapSuperConfigToHost (plain);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (plain[k], k);

    int big[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    MyEffect::SwapSuperConfigToBig (big);
    EXPECT_EQ (big[1], 0x01000000);
    MyEffect::SwapSuperConfigToHost (big);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (big[k], k);

    // -1 has the same bytes in both orders and says nothing about the order, so 3 and 15 have to
    // settle it.
    int withEmpty[8] = { -1, 3, -1, 15, -1, -1, -1, -1 };
    MyEffect::SwapSuperConfigToBig (withEmpty);
    MyEffect::SwapSuperConfigToHost (withEmpty);
    EXPECT_EQ (withEmpty[0], -1);
    EXPECT_EQ (withEmpty[3], 15);

    // Decided per record: one record in the other order leaves its neighbours alone.
    struct SyncCase
    {
        SyncControl stored;
        uint32_t count, note;
    };
    // count and note decide together, and one order must suit both. 0x65000000 and 0x15000000
    // reverse to 101 and 21; with a count of 0 the note alone decides, as 0x05000000 becomes 5. In
    // the last row a swap would give count 7 but turn note 22 into 0x16000000, so the record stays
    // as stored.
    const SyncCase cases[] = {
        { { 1, 1, 0, 1, 4 }, 1, 4 },
        { { 1, 1, 0, 0x01000000, 0x04000000 }, 1, 4 },
        { { 0, 1, 0, 0, 0 }, 0, 0 },
        { { 0, 1, 0, 101, 21 }, 101, 21 },
        { { 0, 1, 0, 0x65000000, 0x15000000 }, 101, 21 },
        { { 0, 1, 0, 0, 0x05000000 }, 0, 5 },
        { { 0, 1, 0, 102, 4 }, 102, 4 }, // neither order is in range: left to the repair
        { { 0, 1, 0, 0x07000000, 22 }, 0x07000000, 22 },
    };
    SyncControl records[std::size (cases)];
    for (size_t k = 0; k < std::size (cases); ++k)
        records[k] = cases[k].stored;
    MyEffect::SwapSyncControlToHost (records, (int) std::size (cases));
    for (size_t k = 0; k < std::size (cases); ++k)
    {
        EXPECT_EQ (records[k].count, cases[k].count) << k;
        EXPECT_EQ (records[k].note, cases[k].note) << k;
        EXPECT_EQ (records[k].able, cases[k].stored.able) << "flag bytes stay";
        EXPECT_EQ (records[k].on, 1);
    }
    SyncControl none[1] = { { 0, 0, 0, 0, 0 } };
    MyEffect::SwapSyncControlToHost (none, 0);
    EXPECT_EQ (none[0].count, 0u);
}

TEST (StateChunks, ProductStateEndsWithTheBindingChunkInHostOrder)
{
    TestEffect effect; // 7 parameters
    *effect.getMidiBinding (1) = { 1, 3, 74, 60, 0xdead };
    *effect.getMidiBinding (6) = { 2, 16, 0, 48, 0 };

    juce::MemoryBlock state;
    effect.getStateInformation (state);
    const auto bytes = bytesOf (state);

    // Header chunk, values chunk, then 4 + 7 × 20 bytes of bindings.
    const size_t bindingsAt = 4 + 12 + 4 + 7 * 4;
    // The bindings start at 48, after 16 bytes of header chunk and 32 of values chunk; the whole
    // state has 48 + 4 + 140 = 192 bytes.
    ASSERT_EQ (bytes.size(), bindingsAt + 4 + 140);

    std::vector<uint8_t> expected;
    appendLE (expected, 140);
    for (int p = 0; p < 7; ++p)
    {
        // Parameters without a binding of their own are written too, with the words 0, 1, 1, 60,
        // so a record's position tells which parameter it belongs to.
        const uint32_t words[7][4] = { { 0, 1, 1, 60 }, { 1, 3, 74, 60 }, { 0, 1, 1, 60 }, { 0, 1, 1, 60 },
                                       { 0, 1, 1, 60 }, { 0, 1, 1, 60 },  { 2, 16, 0, 48 } };
        for (uint32_t w : words[p])
            appendLE (expected, w);
        appendLE (expected, 0); // reserved is written as 0
    }
    EXPECT_EQ (std::vector<uint8_t> (bytes.begin() + (long) bindingsAt, bytes.end()), expected);

    // And it reads back into another instance.
    TestEffect other;
    other.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (other.statesApplied.load(), 1);
    EXPECT_EQ (other.getMidiBinding (1)->number, 74u);
    EXPECT_EQ (other.getMidiBinding (6)->note, 48u);
    EXPECT_FLOAT_EQ (other.getIndexedParameter (0), effect.getIndexedParameter (0));
}

TEST (StateChunks, AStateCutInsideTheBindingsKeepsTheOtherBindingsAndTheValues)
{
    TestEffect source;
    source.setIndexedParameter (1, 0.75f);
    for (int p = 0; p < 7; ++p)
        *source.getMidiBinding (p) = { 1, 2, (uint32_t) (10 + p), 60, 0 };
    juce::MemoryBlock state;
    source.getStateInformation (state);

    struct Case
    {
        int cutBytes;
        int bindingsRead; // records that arrive
        bool valuesApplied;
    };
    // The whole state has 192 bytes. Cutting 1 leaves 139 of the 140 binding bytes, and the chunk
    // is dropped whole instead of read up to its last full record. Cutting 145 leaves 27 of the 28
    // value bytes, so the values go too.
    const Case cases[] = {
        { 0, 7, true },         { 1, 0, true }, // the binding chunk's length runs past the end: no records
        { 140, 0, true }, // only its length word is left, and it lies
        { 144, 0, true }, // no binding chunk at all
        { 144 + 1, 0, false }, // values chunk one byte short: not applied
        { 144 + 28, 0, false }, // values chunk cut
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutBytes);
        TestEffect effect;
        *effect.getMidiBinding (3) = { 4, 9, 0, 60, 0 };
        std::vector<uint8_t> cut (bytesOf (state));
        cut.resize (cut.size() - (size_t) c.cutBytes);
        effect.setStateInformation (cut.data(), (int) cut.size());

        // Parameter 1 is at 0.5 in a fresh effect, so 0.75 shows that the values chunk was applied
        // even where the bindings were lost.
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (1), c.valuesApplied ? 0.75f : 0.5f);
        const auto& b = *effect.getMidiBinding (3);
        if (c.bindingsRead > 3)
            EXPECT_EQ (b.number, 13u);
        else
            EXPECT_EQ (b.type, 4u) << "missing records keep their bindings";
    }
}

TEST (StateChunks, ResetStateSetsEveryDefaultAndInitialisesPresets)
{
    TestEffect effect;
    for (int i = 0; i < 7; ++i)
        effect.setIndexedParameter (i, 0.9f);
    // Marks one preset so the check below can show that the reset clears presets as well as the
    // current values.
    static_cast<uint8_t*> (effect.getPresetPointer (2))[0] = 5;

    effect.resetStateInformation();
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (i), effect.getIndexedDefaultValue (i));
    EXPECT_EQ (static_cast<uint8_t*> (effect.getPresetPointer (2))[0], 0);
    // The third argument is the tolerance: a difference of 0.00001 is within 0.001, while 0.1
    // exceeds 0.05.
    EXPECT_TRUE (MyEffect::compareValue (0.5f, 0.50001f, 0.001f));
    EXPECT_FALSE (MyEffect::compareValue (0.5f, 0.6f, 0.05f));
}
} // namespace olv
