#include "framework/OSCPatternMatch.h"

#include <benchmark/benchmark.h>

namespace olv
{
// One hostile request: many stars and a letter no address ends in, against
// every address the endpoint answers.
static void BM_OSCPatternManyStars (benchmark::State& state)
{
    const juce::String pattern = "/OlvTools/" + juce::String::repeatedString ("*", (int) state.range (0)) + "x";
    const char* addresses[] = { "/OlvTools/isAlive",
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
    for (auto _ : state)
        for (const auto* address : addresses)
            benchmark::DoNotOptimize (OSCPatternMatch::matches (pattern, address));
}
BENCHMARK (BM_OSCPatternManyStars)->Arg (14)->Arg (16)->Arg (200)->Unit (benchmark::kMicrosecond);
} // namespace olv
