#pragma once

// A small mutation fuzzer shared by the readers' fuzz tests. Each test gives
// sound inputs to start from, the hostile inputs found so far as fixed cases,
// and a check that returns what went wrong (empty when nothing did). The count
// is small in `make test`; `make fuzz` sets OLV_FUZZ_COUNT for the long runs.
// With OLV_FUZZ_FAILURES naming a folder, each failing input is also written
// there whole, to be made a fixed case.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace olv
{
namespace fuzz
{
using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    return Bytes (p, p + size);
}

inline Bytes bytesOf (const juce::String& text)
{
    return bytesOf (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline int inputCount (int defaultCount)
{
    if (const char* env = std::getenv ("OLV_FUZZ_COUNT"))
        if (const int n = std::atoi (env); n > 0)
            return n;
    return defaultCount;
}

// One to four edits: flipped bits, bytes set to edge values, words overwritten,
// bytes inserted or removed, the input cut short.
inline Bytes mutate (Bytes b, juce::Random& r)
{
    static const uint32_t edges[] = { 0u, 1u, 0x7fu, 0x80u, 0xffu, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xafu };
    const int edits = 1 + r.nextInt (4);
    for (int e = 0; e < edits; ++e)
    {
        const auto size = (int) b.size();
        const int at = size > 0 ? r.nextInt (size) : 0;
        switch (r.nextInt (6))
        {
            case 0:
                if (size > 0)
                    b[(size_t) at] ^= (uint8_t) (1u << r.nextInt (8));
                break;
            case 1:
                if (size > 0)
                    b[(size_t) at] = (uint8_t) edges[r.nextInt ((int) std::size (edges))];
                break;
            case 2:
                if (size >= 4)
                {
                    const uint32_t v = edges[r.nextInt ((int) std::size (edges))];
                    const int w = r.nextInt (size - 3);
                    for (int k = 0; k < 4; ++k)
                        b[(size_t) (w + k)] = (uint8_t) (v >> (8 * (r.nextBool() ? k : 3 - k)));
                }
                break;
            case 3:
                b.insert (b.begin() + at, (uint8_t) r.nextInt (256));
                break;
            case 4:
                if (size > 0)
                    b.erase (b.begin() + at);
                break;
            default:
                if (size > 0)
                    b.resize ((size_t) r.nextInt (size));
                break;
        }
    }
    return b;
}

inline std::string hex (const Bytes& b)
{
    std::string s;
    for (size_t k = 0; k < b.size() && k < 64; ++k)
        s += juce::String::toHexString ((int) b[k]).paddedLeft ('0', 2).toStdString();
    return b.size() > 64 ? s + "..." : s;
}

inline void keepFailure (const char* name, const std::string& label, const Bytes& input)
{
    const char* folder = std::getenv ("OLV_FUZZ_FAILURES");
    if (folder == nullptr || *folder == 0)
        return;
    const auto file = juce::File (folder).getChildFile (juce::String (name).replaceCharacter (' ', '-') + "-" +
                                                        juce::String (label).replaceCharacter (' ', '-') + ".bin");
    file.replaceWithData (input.data(), input.size());
}

using Check = std::function<std::string (const Bytes& input)>;

// Fixed cases first, then mutations of the seeds; stops at the first few
// failures and says which inputs they were.
inline void run (const char* name, const std::vector<Bytes>& seeds, const std::vector<Bytes>& fixedCases,
                 int64_t randomSeed, int defaultCount, const Check& check)
{
    int failures = 0;
    const auto tryInput = [&] (const Bytes& input, const std::string& label)
    {
        const auto problem = check (input);
        if (! problem.empty())
        {
            ADD_FAILURE() << name << " " << label << ": " << problem << " (" << input.size() << " bytes " << hex (input)
                          << ")";
            keepFailure (name, label, input);
            ++failures;
        }
    };

    for (size_t k = 0; k < fixedCases.size(); ++k)
        tryInput (fixedCases[k], "fixed case " + std::to_string (k));

    juce::Random random (randomSeed);
    const int count = inputCount (defaultCount);
    for (int n = 0; n < count && failures < 5 && ! seeds.empty(); ++n)
        tryInput (mutate (seeds[(size_t) random.nextInt ((int) seeds.size())], random), "input " + std::to_string (n));

    std::printf ("[ fuzz ] %s: %zu fixed cases, %d inputs, %d failures\n", name, fixedCases.size(), count, failures);
}
} // namespace fuzz
} // namespace olv
