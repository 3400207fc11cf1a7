/*
 * Saves and loads the state of QuillaneStereo as raw bytes and checks the layout, the byte order,
 * the refusal of foreign data and the repair of damaged fields. A state is a 12-byte header, a
 * program record and a block of MIDI bindings, each preceded by its length in host order. The
 * record's numbers are written big-endian, apart from its marker word, and the bindings in host
 * order, so the helpers below come in both kinds. Most tests take the state of a customised
 * effect, alter bytes at fixed offsets and load the result into another instance. A change to the
 * record's layout therefore means changing the offsets here too.
 */
#include "quillane/effect/QuillaneStereo.h"

#include "framework/RandomGenerator.h"
#include "tests/support/ProgramFileChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
using Bytes = std::vector<uint8_t>;

// Yields 0 when fewer than four bytes are left, so a record cut off in both states counts as
// unbound and nothing is read past the end.
uint32_t hostWordAt (const Bytes& b, size_t at)
{
    uint32_t w = 0;
    if (at + 4 <= b.size())
        std::memcpy (&w, &b[at], 4);
    return w;
}

// 20 bytes up to the program record, its 17144 bytes, then the 4-byte length of the binding chunk.
constexpr size_t kBindingsAt = 17168;

// The first offset at which two states differ, -1 when equal. The framework's
// binding reader writes unbound records back as {none, 1, 0, 0} where a fresh
// table holds {none, 1, 1, 60}: the bytes of unbound records are not compared.
long firstDifference (const Bytes& a, const Bytes& b)
{
    for (size_t k = 0; k < std::min (a.size(), b.size()); ++k)
    {
        // Integer division finds the start of the 20-byte record that byte k lies in: for k =
        // 17200, 32 / 20 * 20 is 20, so the record at 17188. Its first word is 0 when unbound, and
        // the record is skipped only if that holds in both states.
        const bool unboundRecord = k >= kBindingsAt && hostWordAt (a, kBindingsAt + (k - kBindingsAt) / 20 * 20) == 0 &&
            hostWordAt (b, kBindingsAt + (k - kBindingsAt) / 20 * 20) == 0;
        if (a[k] != b[k] && ! unboundRecord)
            return (long) k;
    }
    // When one state is merely the beginning of the other, the shorter length is the first offset
    // at which they differ.
    return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
}

Bytes stateOf (QuillaneStereo& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

// Does not check the range; the caller must make sure that four bytes follow. The cast before the
// shift matters, as a byte would otherwise be promoted to a signed int and a high one shifted into
// its sign bit.
uint32_t bigEndianWord (const Bytes& b, size_t at)
{
    return (uint32_t) b[at] << 24 | (uint32_t) b[at + 1] << 16 | (uint32_t) b[at + 2] << 8 | b[at + 3];
}

// Unlike hostWordAt this has no range check, so callers assert the size of the state first.
uint32_t hostWord (const Bytes& b, size_t at)
{
    uint32_t w;
    std::memcpy (&w, &b[at], 4);
    return w;
}

void setBigEndianWord (Bytes& b, size_t at, uint32_t w)
{
    // The highest byte goes first: k = 0 shifts by 24 and k = 3 by 0, so 102 is stored as 0, 0, 0,
    // 102.
    for (int k = 0; k < 4; ++k)
        b[at + (size_t) k] = (uint8_t) (w >> (24 - 8 * k));
}

// Moves the bit pattern and not the value, so NaN and infinity reach the buffer unchanged.
void setBigEndianFloat (Bytes& b, size_t at, float f)
{
    uint32_t w;
    std::memcpy (&w, &f, 4);
    setBigEndianWord (b, at, w);
}

float bigEndianFloat (const Bytes& b, size_t at)
{
    const uint32_t w = bigEndianWord (b, at);
    float f;
    std::memcpy (&f, &w, 4);
    return f;
}

// The header's length word, the 12-byte header and the record's length word: 4 + 12 + 4.
constexpr size_t kProgramAt = 20;

void customise (QuillaneStereo& fx)
{
    // The ten frame sizes run from 256 to 131072 in powers of two, so step 3 of 9 is 256 * 8 =
    // 2048, which the round trip checks.
    fx.setIndexedParameter (QuillaneStereo::pBands, 3.0f / 9.0f);
    fx.setIndexedParameter (QuillaneStereo::pPurity, 0.42f);
    fx.setIndexedParameter (QuillaneStereo::pFreqShift, 0.61f);
    fx.setIndexedParameter (QuillaneStereo::pMode, 1.0f);
    fx.setIndexedParameter (QuillaneStereo::pQuillane, 1.0f);
    fx.setIndexedParameter (31, 0.3f);
    fx.setIndexedParameter (34, 0.4f);
    // Has to follow the parameter changes above: the preset takes a copy of the present sound, and
    // the layout test expects to find Purity 0.42 in preset 9.
    fx.SetPreset (9, 1);
    fx.setSuperState (3, 9);
    // One slot is left empty so that -1 goes through saving and loading as well.
    fx.setSuperState (5, -1);
    fx.setEditorSize (640, 480);
    fx.changeProgramName (0, "Saved");
    *fx.getMidiBinding (7) = { 1, 3, 21, 60, 0 };
}
} // namespace

TEST (QuillaneState, RoundTripIsByteIdenticalAndLive)
{
    QuillaneStereo source;
    customise (source);
    const Bytes saved = stateOf (source);

    QuillaneStereo target;
    // The target is a fresh instance, so every customised value it shows afterwards was carried by
    // the bytes.
    target.setStateInformation (saved.data(), (int) saved.size());
    EXPECT_EQ (firstDifference (stateOf (target), saved), -1);

    // Live: the values, the frame size and the bindings are those saved.
    EXPECT_EQ (target.getFrameSize(), 2048);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (QuillaneStereo::pPurity), 0.42f);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (QuillaneStereo::pFreqShift), 0.61f);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (31), 0.3f);
    EXPECT_EQ (target.getIndexedParameter (QuillaneStereo::pQuillane), 1.0f);
    EXPECT_EQ (target.getSuperState (3), 9);
    EXPECT_EQ (target.getSuperState (5), -1);
    EXPECT_EQ (target.getEditorSize().width, 640);
    EXPECT_EQ (target.getProgramName (0), "Saved");
    EXPECT_EQ (target.getMidiBinding (7)->number, 21u);
    EXPECT_EQ (static_cast<QuillanePreset*> (target.getPresetPointer (9))->state, 1);
    EXPECT_TRUE (target.compareStateInformation ((void*) saved.data(), (int) saved.size()));
}

TEST (QuillaneState, ByteLayoutIsBigEndianWhereItShouldBe)
{
    QuillaneStereo fx;
    customise (fx);
    const Bytes s = stateOf (fx);
    // Adds up to 17928 bytes. It is an ASSERT because the checks below read at fixed offsets
    // without looking at the size.
    ASSERT_EQ (s.size(), 4u + 12u + 4u + 17144u + 4u + 760u);
    EXPECT_EQ (hostWord (s, 0), 12u);
    EXPECT_EQ (std::memcmp (&s[4], "Olv OlQu", 8), 0);
    EXPECT_EQ (bigEndianWord (s, 12), 103u);
    EXPECT_EQ (hostWord (s, 16), 17144u);
    EXPECT_EQ (hostWord (s, kProgramAt), 1u) << "the record marker is never swapped";
    EXPECT_FLOAT_EQ (bigEndianFloat (s, kProgramAt + 56), 0.42f);
    // The super slots begin at 248 with four bytes each, so slot 3 is at 260.
    EXPECT_EQ (bigEndianWord (s, kProgramAt + 248 + 3 * 4), 9u);
    // A sync record takes 12 bytes, with the able byte first, the count at 4 and the note at 8.
    // Parameter 6 therefore starts at 280 + 72.
    EXPECT_EQ (bigEndianWord (s, kProgramAt + 280 + 6 * 12 + 8), 4u) << "sync note of Speed";
    EXPECT_EQ (s[kProgramAt + 280 + 6 * 12], 1) << "able byte as it is";
    // Presets begin at 1048 and take 1004 bytes each. Sixteen of them end at 1048 + 16064 = 17112,
    // where the name starts.
    EXPECT_EQ (bigEndianWord (s, kProgramAt + 1048 + 9 * 1004), 1u) << "preset 9 state";
    EXPECT_FLOAT_EQ (bigEndianFloat (s, kProgramAt + 1048 + 9 * 1004 + 40), 0.42f) << "preset 9 purity";
    // Six bytes, so the terminator is compared along with the five letters.
    EXPECT_EQ (std::memcmp (&s[kProgramAt + 17112], "Saved", 6), 0);
    EXPECT_EQ (bigEndianWord (s, kProgramAt + 17136), 640u);
    EXPECT_EQ (hostWord (s, 17164), 760u);
    // A binding is five 4-byte words, and the number is the third of them, hence the offset 8
    // within record 7.
    EXPECT_EQ (hostWord (s, 17168 + 7 * 20 + 8), 21u) << "bindings in host order";
}

TEST (QuillaneState, HostOrderRecordsAreReadWithoutConversion)
{
    QuillaneStereo source;
    customise (source);
    Bytes s = stateOf (source);

    // The same record in host order, as a writer that never swapped would store it.
    QuillaneProgram host = source.getProgram();
    // Replaces only the record; the header and the chunk lengths stay as saved, so the state is
    // still recognised.
    std::memcpy (&s[kProgramAt], &host, sizeof (host));

    QuillaneStereo target;
    target.setStateInformation (s.data(), (int) s.size());
    EXPECT_FLOAT_EQ (target.getIndexedParameter (QuillaneStereo::pPurity), 0.42f);
    EXPECT_EQ (target.getEditorSize().width, 640);

    // With a width of 0 the record counts as big-endian and is converted.
    source.setEditorSize (0, 480);
    // A width of 0 reads the same in either byte order and so cannot tell which one the record
    // uses. This record was saved big-endian, and Purity comes out right only if it is converted.
    const Bytes big = stateOf (source);
    QuillaneStereo other;
    other.setStateInformation (big.data(), (int) big.size());
    EXPECT_FLOAT_EQ (other.getIndexedParameter (QuillaneStereo::pPurity), 0.42f);
}

TEST (QuillaneState, Version102ClearsTheLaterAgitationGenerators)
{
    QuillaneStereo source;
    customise (source);
    // Stores the non-zero generator settings in preset 2 as well, so the clearing can be seen in a
    // preset and not just in the program.
    source.SetPreset (2, 1);
    Bytes s = stateOf (source);
    // Only the version word changes. The record still carries the later generators' values, and
    // the loader must drop them on the strength of the version alone.
    setBigEndianWord (s, 12, 102);

    QuillaneStereo target;
    target.setStateInformation (s.data(), (int) s.size());
    const auto& p = target.getProgram();
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ (p.agitAmpl[g], 0.0f);
        EXPECT_EQ (p.agitSpeed[g], 0.0f);
        EXPECT_EQ (p.presets[2].agitAmpl[g], 0.0f);
    }
    EXPECT_FLOAT_EQ (target.getIndexedParameter (31), 0.0f) << "and the live values follow";
    // The sync records of parameters 30 to 35 are rebuilt too: the first three cannot be synced,
    // the last three can, and all of them get the length of count 1 and note 4.
    for (int i = 30; i <= 35; ++i)
    {
        EXPECT_EQ (p.sync[i].able, i >= 33 ? 1 : 0) << i;
        EXPECT_EQ (p.presets[2].sync[i].able, i >= 33 ? 1 : 0) << i;
        EXPECT_EQ (p.sync[i].count, 1u);
        EXPECT_EQ (p.sync[i].note, 4u);
    }
    // A record outside that range keeps its able flag, and Purity keeps its saved value: the
    // clearing is limited to the later generators.
    EXPECT_EQ (p.sync[20].able, 1);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (QuillaneStereo::pPurity), 0.42f);
}

TEST (QuillaneState, ForeignOldOrShortStatesChangeNothing)
{
    QuillaneStereo source;
    customise (source);
    const Bytes valid = stateOf (source);

    // An offset of 0 means that no word is overwritten and the case consists of the shortened size
    // alone.
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t word;
        size_t size;
    };
    // Version 101 is refused, whereas the test above loads 102. The short program chunk has 17000
    // bytes after its length word, fewer than the 17144 a record needs.
    const Case cases[] = {
        { "version 101", 12, 101, valid.size() },
        { "other product", 8, 0x4f6c5462, valid.size() },
        { "other magic", 4, 0x4f6c7621, valid.size() },
        { "short program chunk", 0, 0, 20 + 17000 },
        { "header only", 0, 0, 16 },
    };
    for (const auto& c : cases)
    {
        Bytes s = valid;
        if (c.at != 0)
            setBigEndianWord (s, c.at, c.word);
        s.resize (c.size);

        QuillaneStereo target;
        // Taken from the fresh target before the load, so that even a partly applied state would
        // show as a difference.
        const Bytes before = stateOf (target);
        target.setStateInformation (s.data(), (int) s.size());
        EXPECT_EQ (firstDifference (stateOf (target), before), -1) << c.what;
        EXPECT_FALSE (target.compareStateInformation (s.data(), (int) s.size())) << c.what;
    }

    // Without the binding chunk the bindings stay, the rest applies.
    QuillaneStereo target;
    *target.getMidiBinding (7) = { 2, 5, 0, 64, 0 };
    // Cuts off the 760 bytes of bindings and the length word before them. The type stays at the
    // target's own 2 and does not become the 1 of the saved state.
    target.setStateInformation (valid.data(), (int) valid.size() - 764);
    EXPECT_EQ (target.getMidiBinding (7)->type, 2u);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (QuillaneStereo::pPurity), 0.42f);
}

TEST (QuillaneState, ProgramFilesOfOtherProductsOrOfJunkAreFailedLoads)
{
    QuillaneStereo effect;
    customise (effect);
    ProgramFileChecks::ExpectForeignAndJunkFilesRefused (effect, { stateHeader::tambrelCode, stateHeader::nuvoletCode },
                                                         true);
}

// Fields that a broken or hostile writer leaves are repaired on the way in: the next
// save writes the repaired record (which reads back the same), and the state
// compares equal to what was read from it.
TEST (QuillaneState, HostileFieldsAreRepairedOnLoad)
{
    QuillaneStereo source;
    customise (source);
    const Bytes valid = stateOf (source);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    constexpr size_t presets = kProgramAt + 1048;
    constexpr size_t name = kProgramAt + 17112;
    // The returned lambda keeps its own copies of offset and value, as it runs long after this
    // call has returned.
    const auto setFloat = [] (size_t at, float v) { return [=] (Bytes& b) { setBigEndianFloat (b, at, v); }; };
    // Clears the whole 24-byte field before copying, so nothing of the saved name is left behind.
    // With n = 24 no terminator remains, which one of the cases needs. The lambda keeps just the
    // pointer, so the bytes must be a string literal or live as long.
    const auto setName = [] (const char* bytes, size_t n)
    {
        return [=] (Bytes& b)
        {
            std::memset (&b[name], 0, 24);
            std::memcpy (&b[name], bytes, n);
        };
    };

    // Each case pairs one change to the bytes with a test on the record after loading.
    struct Case
    {
        const char* what;
        std::function<void (Bytes&)> spoil;
        std::function<bool (const QuillaneProgram&)> repaired;
    };
    // A value that is not finite gives way to a default and not to what was saved: Purity was 0.42
    // and becomes 0. Inside a preset the default is that preset's own factory row, so Purity of
    // preset 2 returns to 0.5. Slots and states outside their range become empty or 0.
    const Case cases[] = {
        { "NaN Bands", setFloat (kProgramAt + 12, nan), [] (auto& p) { return p.bands == 6.0f / 9.0f; } },
        { "NaN Purity", setFloat (kProgramAt + 56, nan), [] (auto& p) { return p.purity == 0.0f; } },
        { "infinite Gain", setFloat (kProgramAt + 20, inf), [] (auto& p) { return p.gain == 0.8f; } },
        { "Mix above 1", setFloat (kProgramAt + 16, 1.5f), [] (auto& p) { return p.mix == 1.0f; } },
        { "negative Grain", setFloat (kProgramAt + 60, -0.5f), [] (auto& p) { return p.grain == 0.0f; } },
        { "NaN agitation target", setFloat (kProgramAt + 152, nan), [] (auto& p) { return p.agitTargets[0] == 0.0f; } },
        { "Load Speed 7", [] (Bytes& b) { b[kProgramAt + 28] = 7; }, [] (auto& p) { return p.loadSpeed == 1; } },
        { "super slot 99", [] (Bytes& b) { setBigEndianWord (b, kProgramAt + 248 + 4, 99); },
          [] (auto& p) { return p.superSlots[1] == -1; } },
        { "sync note 200", [] (Bytes& b) { setBigEndianWord (b, kProgramAt + 280 + 6 * 12 + 8, 200); },
          [] (auto& p) { return p.sync[6].note <= 21; } },
        { "preset state 99", [] (Bytes& b) { setBigEndianWord (b, presets + 4 * 1004, 99); },
          [] (auto& p) { return p.presets[4].state == 0; } },
        { "preset state -1", [] (Bytes& b) { setBigEndianWord (b, presets + 5 * 1004, 0xffffffffu); },
          [] (auto& p) { return p.presets[5].state == 0; } },
        { "NaN preset Purity", setFloat (presets + 2 * 1004 + 40, nan),
          [] (auto& p) { return p.presets[2].purity == 0.5f; } }, // factory row 2: 50 %
        { "infinite preset Speed", setFloat (presets + 6 * 1004 + 16, -inf),
          [] (auto& p) { return p.presets[6].speed == 1.0f; } }, // factory row 6: 60 s
        { "preset sync count", [] (Bytes& b) { setBigEndianWord (b, presets + 1004 + 236 + 2 * 12 + 4, 5000); },
          [] (auto& p) { return p.presets[1].sync[2].count <= 101; } },
        { "name cut inside a character", setName ("Ab\xc3", 3), [] (auto& p) { return std::string (p.name) == "Ab"; } },
        { "name of invalid bytes", setName ("\xff\xfeok", 4), [] (auto& p) { return std::string (p.name) == "ok"; } },
        { "name without terminator", setName ("xxxxxxxxxxxxxxxxxxxxxxxx", 24),
          [] (auto& p) { return std::string (p.name) == std::string (23, 'x'); } },
    };

    for (const auto& c : cases)
    {
        // Starts again from the intact state, so every case tests its one fault alone.
        Bytes hostile = valid;
        c.spoil (hostile);

        QuillaneStereo fx;
        fx.setStateInformation (hostile.data(), (int) hostile.size());
        EXPECT_TRUE (c.repaired (fx.getProgram())) << c.what;
        // The live parameters are checked besides the record, since they are what the sound uses.
        // NaN fails this test too, as it compares false with any bound.
        for (int i = 0; i < kQuillaneNumParameters; ++i)
        {
            const float v = fx.getIndexedParameter (i);
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << c.what << ": parameter " << i << " " << v;
        }

        // Loading what the repaired effect saves must change nothing more: one repair has to be
        // enough.
        const Bytes saved = stateOf (fx);
        QuillaneStereo again;
        again.setStateInformation (saved.data(), (int) saved.size());
        EXPECT_EQ (firstDifference (stateOf (again), saved), -1) << c.what;
        // The damaged bytes still compare equal to the effect that loaded them, so the comparison
        // has to apply the same repairs before it looks at the values.
        EXPECT_TRUE (fx.compareStateInformation (hostile.data(), (int) hostile.size())) << c.what;
        EXPECT_TRUE (fx.compareStateInformation ((void*) saved.data(), (int) saved.size())) << c.what;
    }
}

TEST (QuillaneState, CompareSeesEachValueOfTheSound)
{
    QuillaneStereo fx;
    const Bytes s = stateOf (fx);
    EXPECT_TRUE (fx.compareStateInformation ((void*) s.data(), (int) s.size()));
    // A new instance for each index, so exactly one parameter is moved away from the saved sound
    // at a time.
    for (int i : { 5, 9, 10, 6, 7, 15, 14, 17, 16, 18, 8, 13, 4 })
    {
        QuillaneStereo other;
        // Goes to the far side of 0.5, a move of at least 0.4, which is enough to flip a switch as
        // well as to shift a continuous value.
        other.setIndexedParameter (i, other.getIndexedParameter (i) > 0.5f ? 0.1f : 0.9f);
        EXPECT_FALSE (other.compareStateInformation ((void*) s.data(), (int) s.size())) << i;
    }
}

// Hostile states (truncated, flipped, noise): the processor stays usable, its
// frame size valid and its values in range. Every case lives in a buffer of
// exactly its size, so the sanitizers see any read past the end.
TEST (QuillaneState, MutatedStatesNeverBreakTheProcessor)
{
    // The fixed seed repeats the same sequence of mutations, so a failing case number can be
    // reproduced.
    SeedRand (20261216u);
    QuillaneStereo source;
    customise (source);
    const Bytes valid = stateOf (source);

    // One instance takes all the mutated states in turn, so harm done by one load can also surface
    // in a later one.
    QuillaneStereo fx;
    const auto start = std::chrono::steady_clock::now();
    // Ends after 600 cases, 150 of each kind, or after 15 seconds on a slow machine, whichever
    // comes first.
    for (int n = 0; n < 600 && std::chrono::steady_clock::now() - start < std::chrono::seconds (15); ++n)
    {
        Bytes data = valid;
        switch (n % 4)
        {
            case 0:
                // The added 1 lets the length run from 0 up to and including the full size.
                data.resize ((size_t) RandIndex ((int) valid.size() + 1));
                break;
            case 1:
                // The limit is drawn again on every pass, which gives at least one and at most 16
                // changed bytes.
                for (int k = 0; k < 1 + RandIndex (16); ++k)
                    data[(size_t) RandIndex ((int) data.size())] = (uint8_t) RandIndex (256);
                break;
            case 2:
                // Aims at the length words of the program chunk at 16 and of the binding chunk at
                // 17164. The choice is made for each byte, so one case can damage both.
                for (int k = 0; k < 4; ++k)
                    data[(size_t) (RandIndex (2) == 0 ? 16 : 17164) + (size_t) k] = (uint8_t) RandIndex (256);
                break;
            default:
                // Garbage inside the program record only: the header still matches.
                for (size_t k = kProgramAt; k < kProgramAt + sizeof (QuillaneProgram); k += 1 + (size_t) RandIndex (64))
                    data[k] = (uint8_t) RandIndex (256);
                break;
        }
        // A truncated vector keeps its old capacity, and reads past its end would still fall into
        // memory it owns. Copying gives a buffer of the new size.
        std::vector<uint8_t> exact (data);
        exact.shrink_to_fit();
        fx.setStateInformation (exact.empty() ? nullptr : exact.data(), (int) exact.size());

        const long N = fx.getFrameSize();
        // A power of two has a single bit set, so N & (N - 1) is 0: 4096 & 4095 gives 0, while
        // 3000 & 2999 does not.
        ASSERT_TRUE (N >= 256 && N <= 131072 && (N & (N - 1)) == 0) << n;
        for (int i = 0; i < kQuillaneNumParameters; ++i)
        {
            const float v = fx.getIndexedParameter (i);
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "case " << n << " parameter " << i << " " << v;
        }
        for (int s = 0; s < 8; ++s)
            ASSERT_GE (fx.getSuperState (s), -1);
        // The last byte of the name must be 0 after every load, or reading the name as a string
        // would run on into the fields behind it.
        ASSERT_EQ (fx.getProgram().name[23], 0);
    }

    // After all the damage, a valid state must still load completely, with nothing left over from
    // the earlier cases.
    fx.setStateInformation (valid.data(), (int) valid.size());
    EXPECT_EQ (firstDifference (stateOf (fx), valid), -1);
}
} // namespace olv
