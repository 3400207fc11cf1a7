#include "tests/support/TestEffect.h"

#include "framework/MidiLearn.h"
#include "framework/RandomGenerator.h"
#include "framework/myMemoryBlock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace olv
{
// Hostile state data: truncations, random bytes and bit flips of a valid state.
// Every case is copied into a buffer of exactly its size, so the sanitizers see
// any read past the end; the effect must stay usable and its values in range.
namespace
{
std::vector<uint8_t> mutate (const std::vector<uint8_t>& valid, int kind)
{
    std::vector<uint8_t> data (valid);
    switch (kind)
    {
        case 0: // truncation
            data.resize ((size_t) RandIndex ((int) valid.size() + 1));
            break;
        case 1: // a few random bytes
            for (int k = 0, n = 1 + RandIndex (8); k < n && ! data.empty(); ++k)
                data[(size_t) RandIndex ((int) data.size())] = (uint8_t) RandIndex (256);
            break;
        case 2: // bit flips, often in the length words
            for (int k = 0, n = 1 + RandIndex (4); k < n && ! data.empty(); ++k)
                data[(size_t) RandIndex ((int) data.size())] ^= (uint8_t) (1u << RandIndex (8));
            break;
        case 3: // a random length word at a chunk boundary
        {
            const size_t at = (size_t) (RandIndex (3) == 0 ? 0 : RandIndex (2) == 0 ? 16 : 48);
            if (at + 4 <= data.size())
                for (int k = 0; k < 4; ++k)
                    data[at + (size_t) k] = (uint8_t) RandIndex (256);
            break;
        }
        default: // pure noise of a random length
            data.assign ((size_t) RandIndex (300), 0);
            for (auto& b : data)
                b = (uint8_t) RandIndex (256);
            break;
    }
    return data;
}
} // namespace

TEST (StateMutation, ChunkReaderAndBindingReaderSurviveMutatedStates)
{
    SeedRand (20261215u);

    TestEffect source;
    for (int p = 0; p < 7; ++p)
    {
        source.setIndexedParameter (p, 0.1f * (float) p);
        *source.getMidiBinding (p) = { (uint32_t) (1 + p % 4), (uint32_t) (1 + p), (uint32_t) p, 60, 0 };
    }
    juce::MemoryBlock state;
    source.getStateInformation (state);
    const auto* bytes = static_cast<const uint8_t*> (state.getData());
    const std::vector<uint8_t> valid (bytes, bytes + state.getSize());

    TestEffect effect;
    const auto start = std::chrono::steady_clock::now();
    int cases = 0;

    for (; cases < 4000; ++cases)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds (20))
            break;

        const auto data = mutate (valid, cases % 5);
        std::vector<uint8_t> exact (data); // exactly sized heap copy
        exact.shrink_to_fit();

        // The chunk reader alone: every chunk lies inside the data.
        myMemoryBlock reader;
        reader.setDataBlock (exact.empty() ? nullptr : exact.data(), 0, exact.size());
        size_t covered = 0;
        while (const uint8_t* chunk = reader.getNextBlock())
        {
            covered += 4 + reader.getLastLength();
            ASSERT_LE ((size_t) (chunk - exact.data()) + reader.getLastLength(), exact.size());
        }
        ASSERT_LE (covered, exact.size());

        // The binding reader alone, at every length.
        std::vector<MidiBinding> table (7, MidiBinding { 0, 1, 1, 60, 0 });
        const int read = MidiLearn::readBindings (table.data(), 7, exact.data(), exact.size());
        ASSERT_EQ (read, (int) juce::jmin<size_t> (7, exact.size() / 20));
        for (const auto& b : table)
        {
            ASSERT_LE (b.type, 4u);
            ASSERT_GE (b.channel, 1u);
            ASSERT_LE (b.channel, 16u);
        }

        // The whole product reader.
        effect.setStateInformation (exact.empty() ? nullptr : exact.data(), (int) exact.size());
        effect.setMidiInformation (exact.data(), exact.size());
        for (int p = 0; p < 7; ++p)
        {
            const float v = effect.getIndexedParameter (p);
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "case " << cases;
            const auto* b = effect.getMidiBinding (p);
            ASSERT_LE (b->type, 4u);
            ASSERT_TRUE (b->channel >= 1 && b->channel <= 16);
        }
    }

    EXPECT_GE (cases, 1000) << "too few cases in the time box";

    // Still usable: the valid state applies in full.
    effect.setStateInformation (valid.data(), (int) valid.size());
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (3), 0.3f);
    EXPECT_EQ (effect.getMidiBinding (6)->channel, 7u);
}
} // namespace olv
