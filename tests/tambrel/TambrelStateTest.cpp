/*
 * Saves, alters and reloads the state of a Tambrel, as a bank of five programs or as a single
 * program, and checks both the bytes and the live effect. Customise makes a state worth restoring,
 * Bank gives its bytes, and the Be32 and PutBe32 helpers read or patch fields at fixed offsets, so
 * a change of the record layout breaks these tests on purpose or by accident. Loads are judged by
 * the parameters that follow and by saving again. Other tests build states in the older headerless
 * format, feed in random damage, and save while a second thread processes audio.
 */
#include "tambrel/TambrelProgramOld.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include "framework/AgitationID.h"
#include "framework/StateByteOrder.h"
#include "framework/StoredEditorSize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

namespace olv
{
using namespace TambrelTest;

namespace
{
constexpr size_t kHeaderAt = 4; // after the header's length word
constexpr size_t kProgramsAt = 4 + 12 + 4; // after the program chunk's length word

// The casts come before the shifts because a uint8_t is promoted to int, and a first byte of 0x80
// or more shifted by 24 would not fit there. The bytes 0, 0, 0, 0x67 give 103.
uint32_t Be32 (const uint8_t* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
}

void PutBe32 (uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t) (v >> 24);
    p[1] = (uint8_t) (v >> 16);
    p[2] = (uint8_t) (v >> 8);
    p[3] = (uint8_t) v;
}

// Copies the bits, not the value, so a NaN or an infinity reaches the state as it is.
void PutBeFloat (uint8_t* p, float f)
{
    uint32_t v;
    std::memcpy (&v, &f, 4);
    PutBe32 (p, v);
}

// Gives npos for equal vectors. If one is the beginning of the other, the result is the shorter
// length: 12 equal bytes against 13 give 12. A failing test thus prints the offset to look up in
// the record.
size_t FirstDifference (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? std::string::npos : std::min (a.size(), b.size());
}

// Changes a saved program so that a restore is visible.
void Customise (Tambrel& t)
{
    // Comes first because setIndexedParameter writes to the current program; the tests then look
    // for these values in program 2.
    t.setCurrentProgram (2);
    t.setIndexedParameter (Tambrel::pNr, 0.5f); // 64 taps
    t.setIndexedParameter (Tambrel::pFeedback, 0.25f);
    t.setIndexedParameter (Tambrel::pAgitation, 1.0f);
    t.setIndexedParameter (Tambrel::pAgitAmpl1, 0.3f);
    t.setIndexedParameter (Tambrel::pFirstAgit, 0.9f);
    t.changeProgramName (2, "Echoes");
    t.setSuperState (3, 12);
    t.SetPreset (4, 1);
    t.setEditorSize (640, 480);
    // The third field is the number that the round trip looks for, 7.
    if (auto* binding = t.getMidiBinding (Tambrel::pFeedback))
        *binding = MidiBinding { MidiBinding::controlChange, 3, 7, 60, 0 };
}
} // namespace

TEST (TambrelState, BankBeginsWithTheBigEndianHeaderAndHasItsChunks)
{
    auto t = MakeTambrel();
    // The layout must not depend on which program is current; the record checked below is program
    // 0 in both passes.
    for (int p : { 0, 3 })
    {
        t->setCurrentProgram (p);
        // Four chunks, each after a 4-byte length word: the 12-byte header, five programs of 17148
        // bytes (85740), the bindings and 9 bytes for the preset reading.
        const auto bank = Bank (*t);
        // The preset reading's chunk last: readers that know none stop before it.
        ASSERT_EQ (bank.size(), 4 + 12 + 4 + 85740 + 4 + 740u + 4 + 9u);
        EXPECT_EQ (std::memcmp (bank.data() + bank.size() - 9, "OlPr", 4), 0);
        EXPECT_EQ (std::memcmp (bank.data() + kHeaderAt, "Olv OlTb", 8), 0);
        EXPECT_EQ (Be32 (bank.data() + kHeaderAt + 8), 103u);
        // Record marker as is, then Center big-endian.
        EXPECT_EQ (bank[kProgramsAt], 1);
        float centre;
        uint32_t word = Be32 (bank.data() + kProgramsAt + 4);
        std::memcpy (&centre, &word, 4);
        EXPECT_FLOAT_EQ (centre, t->getProgram (0).center);
    }

    juce::MemoryBlock one;
    t->getCurrentProgramStateInformation (one);
    EXPECT_EQ (one.getSize(), 4 + 12 + 4 + 17148 + 4 + 740u + 4 + 9u);
    // 17160 is one record of 17148 plus the 12 bytes of the header, without the length words or
    // the later chunks.
    EXPECT_EQ (t->getProgramSize(), 17160);
    EXPECT_EQ (t->getProgramID(), fourCharCode ("OTmS"));
}

// The preset last recalled and its line on the strip come back with a state; a
// state written before the reading's chunk (the chunk cut off) loads the
// programs as it always did and leaves the reading as it was.
TEST (TambrelState, ThePresetReadingComesBackAndAnOlderStateLeavesItAsItWas)
{
    auto saved = MakeTambrel();
    // With 16 presets the value is index / 15, so this recalls preset 4.
    saved->setIndexedParameter (Tambrel::pPreset, 4.0f / 15.0f);
    saved->StopInterpolation();
    // Changed after the recall, so a load that recalled preset 4 afresh, instead of only restoring
    // its number, would put the preset's feedback in place of 0.27.
    saved->setIndexedParameter (Tambrel::pFeedback, 0.27f);
    const auto bank = Bank (*saved);

    auto reopened = MakeTambrel();
    reopened->setStateInformation (bank.data(), (int) bank.size());
    EXPECT_FLOAT_EQ (reopened->getIndexedParameter (Tambrel::pPreset), 4.0f / 15.0f);
    EXPECT_TRUE (reopened->getUpdatePresetStatus()) << "the strip names it";
    EXPECT_FLOAT_EQ (reopened->getIndexedParameter (Tambrel::pFeedback), 0.27f);

    // The last 13 bytes are the reading's length word (4) and its chunk (9); the rest is a
    // complete state for a reader that does not know the reading.
    const std::vector<uint8_t> older (bank.begin(), bank.end() - 13);
    auto fromOlder = MakeTambrel();
    fromOlder->setStateInformation (older.data(), (int) older.size());
    EXPECT_EQ (fromOlder->getIndexedParameter (Tambrel::pPreset), 0.0f);
    EXPECT_FALSE (fromOlder->getUpdatePresetStatus()) << "the line stays blank, as before";
    const auto again = Bank (*fromOlder);
    // Saving adds the reading's chunk again, so it is left out of the comparison; the programs and
    // bindings before it must be unchanged.
    EXPECT_EQ (FirstDifference (std::vector<uint8_t> (again.begin(), again.end() - 13), older), std::string::npos);

    // Never recalled: no line after the restore either.
    auto plain = MakeTambrel();
    const auto plainBank = Bank (*plain);
    auto plainReopened = MakeTambrel();
    plainReopened->setStateInformation (plainBank.data(), (int) plainBank.size());
    EXPECT_FALSE (plainReopened->getUpdatePresetStatus());
}

TEST (TambrelState, BankRoundTripIsByteIdenticalAndRestoresEverything)
{
    auto a = MakeTambrel (3);
    Customise (*a);
    const auto saved = Bank (*a);
    EXPECT_EQ (FirstDifference (saved, Bank (*a)), std::string::npos) << "saving twice";

    auto b = MakeTambrel (4);
    // The checks of getNDelay and getIndexedParameter read the current program, and Customise
    // worked on program 2. Effect c is not moved there, which shows that the bytes saved do not
    // depend on it.
    b->setCurrentProgram (2);
    b->setStateInformation (saved.data(), (int) saved.size());
    const auto again = Bank (*b);
    // Every byte comes back: header, programs and bindings.
    ASSERT_EQ (again.size(), saved.size());
    EXPECT_EQ (FirstDifference (saved, again), std::string::npos);
    auto c = MakeTambrel (5);
    c->setStateInformation (again.data(), (int) again.size());
    EXPECT_EQ (FirstDifference (again, Bank (*c)), std::string::npos);

    // Restored and live: the program, its values, slots, editor size and bindings.
    EXPECT_EQ (b->getProgramName (2), "Echoes");
    EXPECT_EQ (b->getNDelay(), 64);
    EXPECT_FLOAT_EQ (b->getIndexedParameter (Tambrel::pFeedback), 0.25f);
    EXPECT_EQ (b->getSuperState (3), 12);
    EXPECT_EQ (b->getLivePreset (4).state, 1);
    EXPECT_EQ (b->getEditorSize().width, 640);
    EXPECT_EQ (b->getEditorSize().height, 480);
    ASSERT_NE (b->getMidiBinding (Tambrel::pFeedback), nullptr);
    EXPECT_EQ (b->getMidiBinding (Tambrel::pFeedback)->type, (uint32_t) MidiBinding::controlChange);
    EXPECT_EQ (b->getMidiBinding (Tambrel::pFeedback)->number, 7u);
}

TEST (TambrelState, ProgramChunkRestoresTheCurrentProgramOnly)
{
    auto a = MakeTambrel();
    Customise (*a);
    juce::MemoryBlock one;
    a->getCurrentProgramStateInformation (one);

    auto b = MakeTambrel();
    b->setCurrentProgram (1);
    // The chunk was saved from program 2 but lands in program 1, the current one of the receiver.
    // Program 2 of b keeps its initial name, and the comparison on the last line also works on the
    // current program.
    b->setCurrentProgramStateInformation (one.getData(), (int) one.getSize());
    EXPECT_EQ (b->getProgramName (1), "Echoes");
    EXPECT_EQ (b->getProgramName (2), "Init Delay");
    EXPECT_EQ (b->getNDelay(), 64);
    EXPECT_TRUE (b->compareStateInformation (one.getData(), (int) one.getSize()));
}

TEST (TambrelState, AStoredEditorSizeIsTakenOnlyWithinItsBounds)
{
    struct Case
    {
        int32_t width, height;
        int64_t keptWidth, keptHeight;
    };
    // The width decides whether the pair is taken: 20000 or -5 drops both numbers to 0. With a
    // good width the height is clamped on its own, 1000000 to the maximum and -7 to 0.
    const Case cases[] = {
        { 640, 480, 640, 480 }, { 640, 1000000, 640, kMaxStoredEditorSize }, { 640, -7, 640, 0 }, { 20000, 480, 0, 0 },
        { -5, 300, 0, 0 },
    };
    auto a = MakeTambrel();
    const auto good = Bank (*a);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto bank = good;
        // Offset 17140 follows the 24-byte name at 17116; width and height are the last two words
        // of the 17148-byte record. Only program 0 is patched.
        PutBe32 (bank.data() + kProgramsAt + 17140, (uint32_t) c.width);
        PutBe32 (bank.data() + kProgramsAt + 17144, (uint32_t) c.height);
        auto b = MakeTambrel();
        b->setStateInformation (bank.data(), (int) bank.size());
        EXPECT_EQ (b->getEditorSize().width, c.keptWidth);
        EXPECT_EQ (b->getEditorSize().height, c.keptHeight);

        const auto again = Bank (*b);
        // Going through int32_t keeps the sign: a stored -7 would show as -7 and not as
        // 4294967289. This checks that the bounded size, not the one read, is written back.
        EXPECT_EQ ((int64_t) (int32_t) Be32 (again.data() + kProgramsAt + 17140), c.keptWidth);
        EXPECT_EQ ((int64_t) (int32_t) Be32 (again.data() + kProgramsAt + 17144), c.keptHeight);
    }
}

TEST (TambrelState, RecordsInHostOrderAreTakenAsTheyAre)
{
    auto a = MakeTambrel();
    a->setIndexedParameter (Tambrel::pNr, 1.0f);
    auto bank = Bank (*a);
    // Rewrite program 0 in host order with an editor width of 700.
    TambrelProgram p = a->getProgram (0);
    p.editorWidth = 700;
    p.editorHeight = 500;
    // The other four records stay big-endian, so a single bank holds both orders. On a
    // little-endian host 700 is stored as BC 02 00 00; read big-endian that is a negative width,
    // which a load turns into 0, so the check below would fail.
    std::memcpy (bank.data() + kProgramsAt, &p, sizeof (p));

    auto b = MakeTambrel();
    b->setStateInformation (bank.data(), (int) bank.size());
    EXPECT_EQ (b->getNDelay(), 128);
    EXPECT_EQ (b->getEditorSize().width, 700);
}

TEST (TambrelState, Version102GainsTheLaterAgitationGenerators)
{
    auto a = MakeTambrel();
    a->setIndexedParameter (Tambrel::pAgitAmpl2, 0.7f);
    auto bank = Bank (*a);
    // Only the version word changes. The record still holds 0.7 for the second generator, and the
    // load has to ignore it because the version says that the field was not there yet.
    PutBe32 (bank.data() + kHeaderAt + 8, 102);

    auto b = MakeTambrel();
    b->setStateInformation (bank.data(), (int) bank.size());
    EXPECT_EQ (b->getIndexedParameter (Tambrel::pAgitAmpl2), 0.0f);
    for (int p = 0; p < 5; ++p)
    {
        const auto& program = b->getProgram (p);
        EXPECT_EQ (program.agitationAmpl[0], 0.0f);
        // The added generators also need their sync records: speeds can be synced to the tempo,
        // amplitudes cannot. The presets inside each program get the same treatment.
        EXPECT_EQ (program.sync[Tambrel::pAgitSpeed2].able, 1);
        EXPECT_EQ (program.sync[Tambrel::pAgitAmpl2].able, 0);
        EXPECT_EQ (program.presets[5].sync[Tambrel::pAgitSpeed4].able, 1);
    }
}

TEST (TambrelState, RefusedStatesChangeNothing)
{
    auto a = MakeTambrel();
    // The bank asks for 128 taps while a new effect has 14, so even a partly applied load shows in
    // getNDelay.
    a->setIndexedParameter (Tambrel::pNr, 1.0f);
    const auto good = Bank (*a);

    struct Case
    {
        const char* what;
        size_t at;
        uint8_t value;
        size_t cut; // 0: whole
    };
    // Without a cut, one byte is replaced; with a cut, at and value are not used. Offset 11 in the
    // header is the low byte of the version, 103 becoming 101. Offset 16 is in the programs'
    // length word. The cut at 20 + 40000 leaves two whole records and part of a third, and even
    // those two must not be applied.
    const Case cases[] = {
        { "magic", kHeaderAt, 'X', 0 },
        { "code", kHeaderAt + 4, 'X', 0 },
        { "version 101", kHeaderAt + 11, 101, 0 },
        { "header length", 0, 13, 0 },
        { "bank length", 16, 0x10, 0 },
        { "cut inside the programs", 0, 0, 20 + 40000 },
        { "cut inside the header", 0, 0, 10 },
    };
    for (const auto& c : cases)
    {
        auto b = MakeTambrel();
        const auto before = Bank (*b);
        auto bad = good;
        if (c.cut > 0)
            bad.resize (c.cut);
        else
            bad[c.at] = c.value;
        b->setStateInformation (bad.data(), (int) bad.size());
        EXPECT_EQ (FirstDifference (before, Bank (*b)), std::string::npos) << c.what;
        EXPECT_EQ (b->getNDelay(), 14) << c.what;
    }
}

TEST (TambrelState, AShortBindingChunkKeepsTheBindingsAndAppliesThePrograms)
{
    auto a = MakeTambrel();
    a->setIndexedParameter (Tambrel::pNr, 1.0f);
    auto bank = Bank (*a);
    // The programs are complete and the cut falls in the binding chunk. The load treats the two
    // separately: the programs are applied, the bindings are left alone as a whole.
    bank.resize (bank.size() - 700); // 40 bytes of the binding chunk remain, two records

    auto b = MakeTambrel();
    // A binding set before the load, so that a reader which cleared the table before noticing the
    // short chunk would be caught.
    if (auto* binding = b->getMidiBinding (Tambrel::pMixAgit))
        *binding = MidiBinding { MidiBinding::key, 2, 1, 64, 0 };
    b->setStateInformation (bank.data(), (int) bank.size());
    EXPECT_EQ (b->getNDelay(), 128);
    EXPECT_EQ (b->getMidiBinding (Tambrel::pMixAgit)->type, (uint32_t) MidiBinding::key);
}

TEST (TambrelState, HostileFieldsAreRepairedOnLoad)
{
    auto a = MakeTambrel();
    auto bank = Bank (*a);
    // The offsets are those of a record: presets start at 1052 and take 1004 bytes each, so the
    // sixteen end at 17116, where the name begins.
    uint8_t* p0 = bank.data() + kProgramsAt;
    uint8_t* p1 = p0 + sizeof (TambrelProgram);
    PutBe32 (p0 + 252, 99); // a slot past the presets
    PutBe32 (p0 + 1052, 7); // preset 0's state word
    std::memset (p0 + 17116, 'A', 24); // a name without terminator
    PutBeFloat (p0 + 20, std::nanf ("")); // Nr of taps
    PutBeFloat (p0 + 40, 7.0f); // feedback far above 1
    // Damage in a program that is not current must be repaired too, since nothing would look at it
    // until someone selects it.
    PutBeFloat (p1 + 64, -3.0f); // program 1, not the current one: Mix
    PutBeFloat (p1 + 1052 + 1004 * 2 + 4, std::numeric_limits<float>::infinity()); // its preset 2's First
    PutBeFloat (p1 + 144 + 4 * 3, std::nanf ("")); // its fourth agitation assignment

    auto b = MakeTambrel();
    b->setStateInformation (bank.data(), (int) bank.size());
    EXPECT_EQ (b->getSuperState (0), -1);
    EXPECT_EQ (b->getLivePreset (0).state, 1);
    // 23 letters remain of 24, because the last byte of the field is needed for the terminator.
    EXPECT_EQ (b->getProgramName (0), juce::String (std::string (23, 'A')));

    // Each repaired field itself: clamped, or a new program's value when not finite.
    const TambrelProgram fresh;
    EXPECT_EQ (b->getProgram (0).nr, fresh.nr);
    EXPECT_EQ (b->getProgram (0).feedback, 1.0f);
    EXPECT_EQ (b->getProgram (1).mix, 0.0f);
    // The infinity is replaced by the default and not clamped to 1; only finite values such as 7.0
    // and -3.0 are clamped.
    EXPECT_EQ (b->getProgram (1).presets[2].sound[kSoundFirst], fresh.first);
    EXPECT_EQ (b->getProgram (1).agitationIds[3], fresh.agitationIds[3]);
    EXPECT_EQ (b->getIndexedParameter (Tambrel::pNr), fresh.nr);
    EXPECT_EQ (b->getIndexedParameter (Tambrel::pFeedback), 1.0f);

    // And what is written back is the repaired state.
    auto c = MakeTambrel();
    const auto repaired = Bank (*b);
    c->setStateInformation (repaired.data(), (int) repaired.size());
    // A second load finds nothing left to repair, so the bytes come back the same.
    EXPECT_EQ (FirstDifference (repaired, Bank (*c)), std::string::npos);
}

namespace
{
// An old-format program: every field big-endian.
std::vector<uint8_t> OldProgram (float nr, float gain)
{
    // No header and no length words: 384 bytes of program fields, 16 presets of 340 bytes, and 24
    // bytes that stay zero.
    std::vector<uint8_t> old (5848, 0);
    // The first four agree with each other as Center, Width, First and Last: (0.15 + 0.25) / 2 is
    // 0.2 and 0.25 - 0.15 is 0.1.
    const float values[12] = { 0.2f, 0.1f, 0.15f, 0.25f, nr, 0.5f, 0.5f, 0.0f, 0.0f, 0.1f, 1.0f, gain };
    for (int k = 0; k < 12; ++k)
        PutBeFloat (old.data() + 4 * k, values[k]);
    PutBeFloat (old.data() + 52, 0.2f); // InterSpeed
    old[56] = 1; // LoadSpeed
    PutBeFloat (old.data() + 60, 0.75f); // Mix
    // Slots count down, 7 to 0, so that a conversion which left the slots at their own index would
    // be noticed.
    for (int s = 0; s < 8; ++s)
        PutBe32 (old.data() + 64 + 4 * s, (uint32_t) (7 - s));
    for (int r = 0; r < 16; ++r)
    {
        PutBe32 (old.data() + 96 + 12 * r + 4, 1);
        PutBe32 (old.data() + 96 + 12 * r + 8, 4);
    }
    for (int k = 0; k < 16; ++k)
    {
        uint8_t* preset = old.data() + 384 + 340 * k;
        PutBe32 (preset, 1);
        // Each preset has its own value, 0.01 * k, so preset 3 must give 0.03 and a wrong stride
        // would read another number.
        for (int s = 0; s < 11; ++s)
            PutBeFloat (preset + 4 + 4 * s, 0.01f * (float) k);
        for (int r = 0; r < 16; ++r)
        {
            PutBe32 (preset + 52 + 12 * r + 4, 1);
            PutBe32 (preset + 52 + 12 * r + 8, 4);
        }
    }
    return old;
}
} // namespace

TEST (TambrelState, AnOldSingleProgramConvertsIntoTheCurrentOneAndKeepsItsName)
{
    auto t = MakeTambrel();
    t->setCurrentProgram (1);
    t->changeProgramName (1, "Kept");
    // Set before the load so that the conversion has to reset it; a converter that only copied the
    // fields it finds would leave 0.6.
    t->setIndexedParameter (Tambrel::pAgitAmpl2, 0.6f); // generator 2: the old format predates it
    const auto old = OldProgram (1.0f, 0.8f);
    t->setCurrentProgramStateInformation (old.data(), (int) old.size());

    const auto& p = t->getProgram (1);
    EXPECT_EQ (t->getProgramName (1), "Kept");
    EXPECT_FLOAT_EQ (p.first, 0.15f);
    EXPECT_FLOAT_EQ (p.mix, 0.75f);
    EXPECT_EQ (p.loadSpeed, 1);
    EXPECT_EQ (p.slots[0], 7);
    EXPECT_EQ (p.agitationAmpl[0], 0.0f);
    EXPECT_EQ (p.sync[Tambrel::pFirstAgit].count, 1u);
    EXPECT_EQ (p.presets[3].state, 1);
    EXPECT_FLOAT_EQ (p.presets[3].sound[0], 0.03f);
    EXPECT_EQ (p.presets[3].agitationSpeed[2], 0.0f);
    EXPECT_EQ (t->getNDelay(), 128); // live
    EXPECT_EQ (t->getIndexedParameter (Tambrel::pAgitAmpl2), 0.0f);
    // The comparison takes the old format as well, although its 5848 bytes are far fewer than a
    // current record's 17148.
    EXPECT_TRUE (t->compareStateInformation ((void*) old.data(), (int) old.size()));
}

TEST (TambrelState, AnOldBankConvertsEveryProgram)
{
    auto t = MakeTambrel();
    std::vector<uint8_t> bank;
    for (int p = 0; p < 5; ++p)
    {
        // The tap count differs by program, 0.0 to 0.4, so records that were swapped or read from
        // a wrong offset are told apart.
        const auto old = OldProgram ((float) p / 10.0f, 0.5f);
        bank.insert (bank.end(), old.begin(), old.end());
    }
    ASSERT_EQ (bank.size(), 29240u);
    t->setStateInformation (bank.data(), (int) bank.size());
    for (int p = 0; p < 5; ++p)
    {
        EXPECT_FLOAT_EQ (t->getProgram (p).nr, (float) p / 10.0f);
        EXPECT_EQ (t->getProgramName (p), "Init Delay");
    }
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pGain), 0.5f);
}

TEST (TambrelState, MutatedStatesNeverCrashAndLeaveAUsableEffect)
{
    auto source = MakeTambrel();
    Customise (*source);
    const auto good = Bank (*source);
    juce::MemoryBlock one;
    source->getCurrentProgramStateInformation (one);
    const auto* p = static_cast<const uint8_t*> (one.getData());
    const std::vector<uint8_t> program (p, p + one.getSize());

    auto t = MakeTambrel();
    // The fixed seed makes the same edits on each run; only the time limit can change how many
    // rounds are done.
    std::mt19937 random (20261215);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    int rounds = 0;
    for (; rounds < 400 && std::chrono::steady_clock::now() < end; ++rounds)
    {
        // Even rounds damage a bank and odd ones a single program; the same parity picks the
        // loader below. The effect is kept between rounds, so leftovers of one bad load meet the
        // next.
        auto bytes = rounds % 2 == 0 ? good : program;
        const int edits = 1 + (int) (random() % 16);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % bytes.size();
            switch (random() % 4)
            {
                case 0:
                    bytes[at] = (uint8_t) random();
                    break;
                case 1:
                    // A cut at 0 empties the state. The loop over the edits then ends, because a
                    // position modulo size 0 is undefined, and the round is skipped.
                    bytes.resize (at);
                    break;
                case 2:
                    if (at + 4 <= bytes.size())
                        PutBe32 (bytes.data() + at, (uint32_t) random());
                    break;
                default:
                    // Flips the top bit, which is the sign when the byte is the first of a
                    // big-endian float.
                    bytes[at] ^= 0x80;
                    break;
            }
            if (bytes.empty())
                break;
        }
        if (bytes.empty())
            continue;
        if (rounds % 2 == 0)
            t->setStateInformation (bytes.data(), (int) bytes.size());
        else
            t->setCurrentProgramStateInformation (bytes.data(), (int) bytes.size());
        t->compareStateInformation (bytes.data(), (int) bytes.size());
    }
    // Guards against a machine so slow that the time limit leaves almost nothing tested.
    EXPECT_GT (rounds, 10);

    // Still sound: every value in range, and the output finite.
    for (int i = 0; i < Tambrel::kNumParameters; ++i)
    {
        const float v = t->getIndexedParameter (i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i;
    }
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, std::sin (0.01f * (float) i));
        t->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
}

namespace
{
float BeFloat (const uint8_t* p)
{
    const uint32_t v = Be32 (p);
    float f;
    std::memcpy (&f, &v, 4);
    return f;
}
} // namespace

TEST (TambrelStateConcurrency, SavedProgramsAgreeWithThemselvesWhileAgitationMovesTheRange)
{
    // The audio thread's agitation step moves First and Range, which rewrites
    // First, Last, Center and Width of the current program one after another;
    // a save copies the records meanwhile.
    auto t = MakeTambrel (13);
    t->setIndexedParameter (Tambrel::pNr, 0.0f); // two taps: short blocks
    t->setIndexedParameter (Tambrel::pAgitAmpl1, 0.5f);
    t->setIndexedParameter (Tambrel::pAgitSpeed1, 0.3f); // a glide over several steps: each step moves
    t->setIndexedParameter (Tambrel::pAgitAmpl2, 0.5f);
    t->setIndexedParameter (Tambrel::pAgitSpeed2, 0.3f);
    // First follows the first generator and Range the second, so both ends of the range keep
    // moving independently.
    t->setIndexedParameter (Tambrel::pFirstAgit, AgitationIDValueFromStateAndID (true, 0));
    t->setIndexedParameter (Tambrel::pRangeAgit, AgitationIDValueFromStateAndID (true, 1));
    t->setIndexedParameter (Tambrel::pAgitation, 1.0f);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 2400); // more than three ticks: a step every block
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                buffer.clear();
                t->processBlock (buffer, midi);
                blocks.fetch_add (1);
            }
        });
    const auto start = std::chrono::steady_clock::now();
    // Waits until the audio thread is really running, as saves made before that would prove
    // nothing. The 60 seconds only keep a stuck thread from hanging the test here.
    while (blocks.load() < 10 && std::chrono::steady_clock::now() < start + std::chrono::seconds (60))
        std::this_thread::yield();

    int saves = 0, disagreeing = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    for (; saves < 20000 && std::chrono::steady_clock::now() < end; ++saves)
    {
        const auto bank = Bank (*t);
        for (int p = 0; p < Tambrel::kNumPrograms; ++p)
        {
            const uint8_t* record = bank.data() + kProgramsAt + (size_t) p * sizeof (TambrelProgram);
            const float centre = BeFloat (record + 4), width = BeFloat (record + 8);
            const float first = BeFloat (record + 12), last = BeFloat (record + 16);
            // An exact comparison on purpose: a record copied halfway through an update pairs an
            // old First with a new Center, even if by very little. The count is only raised here,
            // since a fatal assertion would leave the test with the thread unjoined, which ends
            // the process.
            if (centre != (first + last) / 2.0f || width != last - first)
                ++disagreeing;
        }
    }
    stop.store (true);
    // Joined before the checks, so that the thread no longer uses t, stop or blocks when they go
    // out of scope.
    audio.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (disagreeing, 0) << "in " << saves << " saves";
}
} // namespace olv
