// Hostile state blocks: truncated, random and bit-flipped versions of real
// states through both readers and the comparison. Whatever a block holds, the
// effect must survive it with every value finite and in range, and go on
// rendering finite audio.
#include "NuvoletTestRig.h"
#include "tests/nuvolet/NuvoletRecordOffsets.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr size_t kHeaderEnd = 16;

// The offsets where each chunk ends (after its bytes), in block order.
std::vector<size_t> ChunkEnds (const juce::MemoryBlock& block)
{
    std::vector<size_t> ends;
    for (const auto& chunk : ChunksOf (block))
        ends.push_back (chunk.end());
    return ends;
}

// Every length up to the end of the programs chunk (the reader refuses those
// early), then lengths around every later chunk boundary, a stride between and
// the whole block.
std::vector<size_t> TruncationLengths (const juce::MemoryBlock& block, std::vector<size_t>& refusedBelow)
{
    const auto ends = ChunkEnds (block);
    std::set<size_t> lengths;
    for (size_t n = 0; n <= ends[1]; ++n)
        lengths.insert (n);
    for (size_t k = 2; k < ends.size(); ++k)
        for (long d = -16; d <= 16; ++d)
            lengths.insert ((size_t) std::clamp<long> ((long) ends[k] + d, (long) ends[1], (long) block.getSize()));
    for (size_t n = ends[1]; n < block.getSize(); n += 211)
        lengths.insert (n);
    lengths.insert (block.getSize());
    refusedBelow.assign (1, ends[1]);
    return { lengths.begin(), lengths.end() };
}

class NuvoletStateMutation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source: a state that differs from a fresh one everywhere it can.
        NuvoletRig source;
        Nuvolet& fx = *source.effect;
        fx.setIndexedParameter (Nuvolet::pGain, 0.7f);
        fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.45f);
        fx.setIndexedParameter (Nuvolet::pDuration, 0.3f);
        fx.setCurrentProgram (3);
        fx.setIndexedParameter (Nuvolet::pPitch, 0.6f);
        fx.setIndexedParameter (Nuvolet::pSpeakersLayout, 0.1f);
        if (auto* binding = fx.getMidiBinding (5))
            *binding = MidiBinding { MidiBinding::controlChange, 2, 11, 60, 0 };
        fx.getSpeakersManager().setSpeakersSetName (2, "Renamed");
        uint32_t map[32];
        for (uint32_t c = 0; c < 32; ++c)
            map[c] = (c + 3) % 32;
        fx.getIOConfig().setOutputMap (map, 32);
        fx.getStateInformation (full);
        fx.getCurrentProgramStateInformation (current);
    }

    Nuvolet& fx() { return *target.effect; }

    // Every live value finite and in range, and every value of the current
    // program finite: what a state applied must leave.
    void expectSane (const char* what, size_t detail)
    {
        for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        {
            const float v = fx().getIndexedParameter (i);
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f)
                << what << " " << detail << ": parameter " << i << " = " << v;
        }
        const NuvoletProgram& p = fx().getProgram (fx().getCurrentProgram());
        for (int i = 0; i < Nuvolet::kNumParameters; ++i)
            if (const int offset = NuvoletProgramOffset (i); offset >= 0)
            {
                float v;
                std::memcpy (&v, reinterpret_cast<const char*> (&p) + offset, sizeof (v));
                ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f)
                    << what << " " << detail << ": field of " << i;
            }
        if (++checks % 64 == 0)
            expectFiniteRender (what, detail);
    }

    // A short render on a thread of its own, as a host's audio thread: the test
    // thread must stay the message thread for the next reads.
    void expectFiniteRender (const char* what, size_t detail)
    {
        bool finite = true;
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer;
                for (int b = 0; b < 2; ++b)
                {
                    target.effect->getGrainManager().checkVoices();
                    target.render (buffer, 256);
                    for (int c = 0; c < buffer.getNumChannels(); ++c)
                        for (int t = 0; t < buffer.getNumSamples(); ++t)
                            finite = finite && std::isfinite (buffer.getSample (c, t));
                }
            });
        audio.join();
        ASSERT_TRUE (finite) << what << " " << detail;
    }

    // Both readers and the comparison on one block.
    void applyAll (juce::MemoryBlock& block, size_t size, const char* what, size_t detail)
    {
        fx().compareStateInformation (block.getData(), (int) size);
        fx().setStateInformation (block.getData(), (int) size);
        expectSane (what, detail);
        fx().setCurrentProgramStateInformation (block.getData(), (int) size);
        expectSane (what, detail);
    }

    NuvoletRig target;
    juce::MemoryBlock full, current;
    std::mt19937 random { 20240917u };
    int checks = 0;
};

TEST_F (NuvoletStateMutation, TruncatedBlocksAreRefusedOrAppliedInPart)
{
    for (juce::MemoryBlock* source : { &full, &current })
    {
        const bool isFull = source == &full;
        std::vector<size_t> refused;
        const auto lengths = TruncationLengths (*source, refused);
        const juce::MemoryBlock before = [&]
        {
            juce::MemoryBlock b;
            fx().getStateInformation (b);
            return b;
        }();

        for (const size_t n : lengths)
        {
            // A copy of exactly n bytes, so that a read past the size faults under
            // ASan; inside the programs chunk, away from its ends, the source
            // itself keeps the loop fast (those cuts differ only in a count).
            const bool exact = n < 4096 || n + 4096 > refused[0] || n % 97 == 0;
            juce::MemoryBlock copy;
            if (exact)
                copy.replaceAll (source->getData(), n);
            void* data = exact ? copy.getData() : source->getData();
            fx().compareStateInformation (data, (int) n);
            if (isFull)
                fx().setStateInformation (data, (int) n);
            else
                fx().setCurrentProgramStateInformation (data, (int) n);

            if (n < refused[0])
            {
                // Refused whole: checked on a stride, the state is as it was.
                if (n % 997 == 0)
                {
                    juce::MemoryBlock now;
                    fx().getStateInformation (now);
                    ASSERT_TRUE (now == before) << "cut at " << n;
                }
                continue;
            }
            expectSane (isFull ? "full cut at" : "current cut at", n);
        }
    }
    expectFiniteRender ("after truncations", 0);
}

TEST_F (NuvoletStateMutation, RandomBytesNeverBreakTheEffect)
{
    std::uniform_int_distribution<int> byte (0, 255);

    // Pure noise of every small size, then noise behind a valid header.
    for (int round = 0; round < 150; ++round)
    {
        juce::MemoryBlock block ((size_t) std::uniform_int_distribution<int> (0, 3000) (random));
        for (size_t i = 0; i < block.getSize(); ++i)
            static_cast<uint8_t*> (block.getData())[i] = (uint8_t) byte (random);
        if (round % 2 == 1 && block.getSize() >= kHeaderEnd)
            std::memcpy (block.getData(), full.getData(), kHeaderEnd);
        applyAll (block, block.getSize(), "noise round", (size_t) round);
    }

    // Valid framing with noise in one chunk's bytes: the programs chunk most
    // often, since that is where values are taken from.
    for (juce::MemoryBlock* source : { &full, &current })
    {
        const auto ends = ChunkEnds (*source);
        for (int round = 0; round < 120; ++round)
        {
            juce::MemoryBlock block (*source);
            const size_t chunk = round % 3 == 0
                ? 1 + (size_t) std::uniform_int_distribution<int> (0, (int) ends.size() - 2) (random)
                : 1;
            for (size_t i = ends[chunk - 1] + 4; i < ends[chunk]; ++i)
                static_cast<uint8_t*> (block.getData())[i] = (uint8_t) byte (random);
            applyAll (block, block.getSize(), "noisy chunk", chunk);
        }
    }
    expectFiniteRender ("after noise", 0);
}

TEST_F (NuvoletStateMutation, BitFlipsInValidBlocksNeverBreakTheEffect)
{
    for (juce::MemoryBlock* source : { &full, &current })
    {
        std::uniform_int_distribution<size_t> bit (0, source->getSize() * 8 - 1);
        for (int round = 0; round < 600; ++round)
        {
            juce::MemoryBlock block (*source);
            // Mostly one bit; some rounds several, so values and lengths both break.
            const int flips = round % 5 == 0 ? 8 : 1;
            for (int f = 0; f < flips; ++f)
            {
                const size_t b = bit (random);
                static_cast<uint8_t*> (block.getData())[b / 8] ^= (uint8_t) (1u << (b % 8));
            }
            applyAll (block, block.getSize(), "bit flip round", (size_t) round);
        }
    }
    expectFiniteRender ("after bit flips", 0);
}
} // namespace
} // namespace olv
