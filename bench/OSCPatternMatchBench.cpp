#include "framework/OSCPatternMatch.h"

#include <benchmark/benchmark.h>

namespace olv
{
const char* const addresses[] = { "/OlvTools/isAlive",
                                  "/OlvTools/getPluginInfos",
                                  "/OlvTools/getAllParameters",
                                  "/OlvTools/getAllParametersValues",
                                  "/OlvTools/updateParameterValue",
                                  "/OlvTools/getParameterValues",
                                  "/OlvTools/getParameterValue",
                                  "/OlvTools/getParameterText",
                                  "/OlvTools/getParameterName",
                                  "/OlvTools/isSameUUID",
                                  "/OlvTools/sameUUID",
                                  "/OlvTools/identify" };

// One hostile request: many stars and a letter no address ends in, against
// every address the endpoint answers.
static void BM_OSCPatternManyStars (benchmark::State& state)
{
    const juce::String pattern = "/OlvTools/" + juce::String::repeatedString ("*", (int) state.range (0)) + "x";

    for (auto _ : state)
        for (const auto* address : addresses)
            benchmark::DoNotOptimize (OSCPatternMatch::matches (pattern, address));
}
BENCHMARK (BM_OSCPatternManyStars)->Arg (14)->Arg (16)->Arg (200)->Unit (benchmark::kMicrosecond);

// The hostile patterns of a full datagram (1,500 bytes at most), read once and
// matched against every address as the endpoint does: nested set openers, many
// alternatives, many sets, stars between sets.
static void BM_OSCPatternHostileDatagram (benchmark::State& state)
{
    const auto repeated = [] (const char* piece, int n) { return juce::String::repeatedString (piece, n); };
    const juce::String patterns[] = {
        "/OlvTools/" + repeated ("{", 128) + repeated (",", 127) + "}",
        "/" + repeated ("*", 256) + "/{" + repeated ("a,", 63) + "a}" + repeated ("*", 127),
        "/" + repeated ("?", 256) + "/" + repeated ("{ge,is,sa,up}*", 16) + repeated ("*", 32),
        "/OlvTools/" + repeated ("[a-z]*", 40) + "/" + repeated ("{a,b}*", 40),
        "/" + repeated ("*", 250) + "/" + repeated ("?*", 125),
        "/" + repeated ("{*,?}", 50) + "/" + repeated ("[!x]", 62),
    };
    const juce::String& pattern = patterns[state.range (0)];
    for (auto _ : state)
    {
        const OSCPatternMatch compiled (pattern);
        for (const auto* address : addresses)
            benchmark::DoNotOptimize (compiled.matches (address));
    }
    state.SetLabel (juce::String (pattern.getNumBytesAsUTF8()).toStdString() + " bytes");
}
BENCHMARK (BM_OSCPatternHostileDatagram)->DenseRange (0, 5)->Unit (benchmark::kMicrosecond);
} // namespace olv
