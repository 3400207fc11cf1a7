// Mutated Nuvolet states through the reader: a loaded state has valid names,
// sync records and values in range, and is written back as it was read.
#include "NuvoletTestRig.h"
#include "StateBlocks.h"
#include "tests/support/SyncRecordCheck.h"
#include "tests/support/Fuzz.h"
#include "tests/support/ProgramFileChecks.h"

#include "framework/TempoSync.h"

#include <gtest/gtest.h>

#include <cstring>

namespace olv
{
namespace
{
// Loads mutated state bytes into one Nuvolet, checks the result, saves it, loads that save into a
// second Nuvolet and requires both saves to be equal byte for byte. Any repair must therefore be
// finished during the first load, because a value mended later or only while writing would make
// the second save differ. The helpers report a problem as text and use an empty string for none,
// which is the form the fuzz callback returns. Both rigs are reused, so each input also meets
// whatever the one before left behind.
fuzz::Bytes NuvoletStateBytes (Nuvolet& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return fuzz::bytesOf (block.getData(), block.getSize());
}

bool IsUtf8Text (const juce::String& s)
{
    return juce::CharPointer_UTF8::isValidString (s.toRawUTF8(), (int) s.getNumBytesAsUTF8());
}

std::string NuvoletLoadedProblem (Nuvolet& fx)
{
    for (int i = 0; i < Nuvolet::kNumParameters; ++i)
    {
        const float v = fx.getIndexedParameter (i);
        // Written as a negated range test so that NaN fails too: each comparison with NaN is
        // false, and the negation makes it a problem.
        if (! (v >= 0.0f && v <= 1.0f))
            return "parameter " + std::to_string (i) + " out of range";
    }
    for (int k = 0; k < Nuvolet::kNumPrograms; ++k)
    {
        const auto& p = fx.getProgram (k);
        if (! IsUtf8Text (fx.getProgramName (k)))
            return "program " + std::to_string (k) + " has a name that is not UTF-8 text";
        // The sync records are checked in the stored program, since parameter values alone would
        // not reveal a bad count or note.
        if (auto problem = SyncRecordsProblem (p, k); ! problem.empty())
            return problem;
    }
    return {};
}
} // namespace

TEST (NuvoletStateFuzz, MutatedStatesLoadSoundAndRoundTrip)
{
    NuvoletRig source;
    source.effect->setIndexedParameter (Nuvolet::pGain, 0.7f);
    source.effect->changeProgramName (0, "Cloud");
    const auto state = NuvoletStateBytes (*source.effect);

    juce::MemoryBlock block (state.data(), state.size());
    const auto chunks = ChunksOf (block);
    ASSERT_GE (chunks.size(), 2u);
    // Chunk 0 is the header and chunk 1 the programs. The offset points at the chunk's bytes, past
    // its length word.
    const size_t programsAt = chunks[1].offset;

    // A sync count that no table holds: once left as stored and rewritten at
    // the next save from what the table made of it.
    auto farCount = state;
    const uint32_t count = 0x01000000u;
    // The count lies 4 bytes into a sync record, after the two flag bytes and the padding. This is
    // the record of parameter 0 in program 0.
    std::memcpy (farCount.data() + programsAt + offsetof (NuvoletProgram, sync) + 4, &count, 4);

    NuvoletRig loaded, again;
    fuzz::run ("Nuvolet states", { state }, { farCount }, 0x4e75, 60,
               [&] (const fuzz::Bytes& input) -> std::string
               {
                   loaded.effect->setStateInformation (input.data(), (int) input.size());
                   if (auto problem = NuvoletLoadedProblem (*loaded.effect); ! problem.empty())
                       return problem;
                   const auto saved = NuvoletStateBytes (*loaded.effect);
                   // The second instance reads a state that the effect wrote itself, so it should
                   // find nothing to repair.
                   again.effect->setStateInformation (saved.data(), (int) saved.size());
                   if (NuvoletStateBytes (*again.effect) != saved)
                       return "a saved state reads back different";
                   return {};
               });
}
TEST (NuvoletStateFuzz, ProgramFilesOfOtherProductsOrOfJunkAreFailedLoads)
{
    NuvoletRig rig;
    rig.effect->setIndexedParameter (Nuvolet::pDensity, 0.3f);
    ProgramFileChecks::ExpectForeignAndJunkFilesRefused (
        *rig.effect, { stateHeader::tambrelCode, stateHeader::quillaneCode }, false);
}
} // namespace olv
