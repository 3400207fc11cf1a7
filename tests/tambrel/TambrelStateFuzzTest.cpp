// Mutated banks and programs through the state reader: whatever they hold, a
// loaded state has valid names, sync records and values in range, and is
// written back as it was read.
#include "tests/support/SyncRecordCheck.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ProgramFileChecks.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include "tambrel/TambrelConverters.h"

#include "framework/TempoSync.h"
#include "framework/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace olv
{
using namespace TambrelTest;

namespace
{
constexpr size_t kFirstProgramAt = 4 + 12 + 4; // after the header chunk and the programs' length word

fuzz::Bytes ProgramState (Tambrel& t)
{
    juce::MemoryBlock block;
    t.getCurrentProgramStateInformation (block);
    return fuzz::bytesOf (block.getData(), block.getSize());
}

std::unique_ptr<Tambrel> Customised()
{
    auto t = MakeTambrel();
    t->setCurrentProgram (1);
    t->setIndexedParameter (Tambrel::pFeedback, 0.25f);
    t->setIndexedParameter (Tambrel::pAgitation, 1.0f);
    t->changeProgramName (1,
                          juce::CharPointer_UTF8 ("\xc3\x89"
                                                  "chos"));
    t->SetPreset (4, 1);
    return t;
}

std::string LoadedStateProblem (Tambrel& t)
{
    for (int i = 0; i < Tambrel::kNumParameters; ++i)
    {
        const float v = t.getIndexedParameter (i);
        if (! (v >= 0.0f && v <= 1.0f))
            return "parameter " + std::to_string (i) + " out of range";
    }
    for (int k = 0; k < Tambrel::kNumPrograms; ++k)
    {
        const auto& p = t.getProgram (k);
        const auto length = strnlen (p.name, sizeof (p.name));
        if (length == sizeof (p.name) || ! IsStrictUtf8 (p.name, length))
            return "program " + std::to_string (k) + " has a name that is not UTF-8 text";
        if (auto problem = SyncRecordsProblem (p, k); ! problem.empty())
            return problem;
    }
    return {};
}

// Loads the input, then checks the loaded state and that a save, load and
// save again gives the same bytes.
fuzz::Check StateCheck (bool wholeBank)
{
    auto loaded = std::shared_ptr<Tambrel> (MakeTambrel());
    auto again = std::shared_ptr<Tambrel> (MakeTambrel());
    return [=] (const fuzz::Bytes& input) -> std::string
    {
        if (wholeBank)
            loaded->setStateInformation (input.data(), (int) input.size());
        else
            loaded->setCurrentProgramStateInformation (input.data(), (int) input.size());
        if (auto problem = LoadedStateProblem (*loaded); ! problem.empty())
            return problem;
        const auto saved = Bank (*loaded);
        again->setStateInformation (saved.data(), (int) saved.size());
        if (Bank (*again) != saved)
            return "a saved state reads back different";
        return {};
    };
}

void PutWord (fuzz::Bytes& b, size_t at, uint32_t v)
{
    std::memcpy (b.data() + at, &v, 4);
}

void PutBigEndianFloat (fuzz::Bytes& b, size_t at, float v)
{
    uint32_t word = 0;
    std::memcpy (&word, &v, 4);
    for (size_t k = 0; k < 4; ++k)
        b[at + k] = (uint8_t) (word >> (24 - 8 * k));
}
} // namespace

TEST (TambrelStateFuzz, MutatedBanksLoadSoundAndRoundTrip)
{
    auto source = Customised();
    const auto bank = Bank (*source);
    ASSERT_EQ (std::string (reinterpret_cast<const char*> (bank.data()) + kFirstProgramAt + sizeof (TambrelProgram) +
                            offsetof (TambrelProgram, name)),
               "\xc3\x89"
               "chos");

    // A name without terminator and not UTF-8; once a heap overflow in the
    // host's first question after a load.
    auto badName = bank;
    std::memset (badName.data() + kFirstProgramAt + offsetof (TambrelProgram, name), 0xc3,
                 sizeof (TambrelProgram::name));

    // The first sync record in the other byte order than the rest.
    auto mixedSync = bank;
    PutWord (mixedSync, kFirstProgramAt + offsetof (TambrelProgram, sync) + 4, 1u);
    PutWord (mixedSync, kFirstProgramAt + offsetof (TambrelProgram, sync) + 8, 4u);

    fuzz::run ("Tambrel banks", { bank }, { badName, mixedSync }, 0x7a4b, 150, StateCheck (true));
}

TEST (TambrelStateFuzz, MutatedProgramsLoadSoundAndRoundTrip)
{
    auto source = Customised();
    const auto program = ProgramState (*source);
    auto badName = program;
    std::memset (badName.data() + kFirstProgramAt + offsetof (TambrelProgram, name), 0xff,
                 sizeof (TambrelProgram::name));

    // Range synced above a triplet eighth (333.3 ms at 60 bpm, shown as "333 ms"):
    // the load snaps it to the triplet, and each later load stepped it one note
    // value lower.
    auto triplet = Customised();
    triplet->setIndexedParameter (Tambrel::pFirst, 0.0f);
    ASSERT_TRUE (triplet->SetSyncMode (Tambrel::pRange, true));
    auto tripletProgram = ProgramState (*triplet);
    PutBigEndianFloat (tripletProgram, kFirstProgramAt + offsetof (TambrelProgram, last),
                       (float) (340.0 / DelayLineMs()));

    // The same fault, as the long run found it: the seed with five edits.
    auto found = program;
    found[3032] = 0x80;
    found.erase (found.begin() + 2167, found.begin() + 2169);
    found.insert (found.begin() + 2167, 0x80);
    found.insert (found.begin() + 2165, 0x80);
    found.insert (found.begin() + 75, 0xa0);
    for (size_t k = 0; k < 4; ++k)
        found[37 + k] = (uint8_t) "\x7f\xff\xff\x7f"[k];

    // A lead byte before plain letters, and characters no strict reader takes:
    // an encoded surrogate, an overlong slash and a code point above U+10FFFF.
    const auto named = [&] (const char* name)
    {
        auto p = program;
        std::memset (p.data() + kFirstProgramAt + offsetof (TambrelProgram, name), 0, sizeof (TambrelProgram::name));
        std::memcpy (p.data() + kFirstProgramAt + offsetof (TambrelProgram, name), name, std::strlen (name));
        return p;
    };
    const auto leadByte = named ("\xf0"
                                 "ABCDEFGHIJKLMNOPQRSTUV");
    const auto notStrict = named ("a\xed\xa0\x80"
                                  "b\xc0\xaf"
                                  "c\xf4\x90\x80\x80"
                                  "d");
    for (const auto& [input, kept] : { std::pair { &leadByte, "ABCDEFGHIJKLMNOPQRSTUV" }, { &notStrict, "abcd" } })
    {
        auto t = MakeTambrel();
        ASSERT_TRUE (t->takeCurrentProgramState (input->data(), (int) input->size()));
        EXPECT_EQ (t->getProgramName (t->getCurrentProgram()), kept);
    }

    fuzz::run ("Tambrel programs", { program }, { badName, tripletProgram, found, leadByte, notStrict }, 0x7a4c, 150,
               StateCheck (false));
}
TEST (TambrelStateFuzz, ProgramFilesOfOtherProductsOrOfJunkAreFailedLoads)
{
    auto t = Customised();
    ProgramFileChecks::ExpectForeignAndJunkFilesRefused (*t, { stateHeader::nuvoletCode, stateHeader::quillaneCode },
                                                         true);
}
} // namespace olv
