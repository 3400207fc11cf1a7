// What an input from outside can cost at most once the readers' bounds hold:
// the XML reader at its caps.
#include "framework/SafeXml.h"

#include <benchmark/benchmark.h>

namespace olv
{
namespace
{
// One element with n distinct attribute names (JUCE pools every name).
juce::String distinctAttributes (int n)
{
    juce::MemoryOutputStream text;
    text << "<PROPERTIES";
    for (int k = 0; k < n; ++k)
        text << " a" << k << "=\"1\"";
    text << "/>";
    return text.toString();
}

// n empty elements inside one root.
juce::String manyElements (int n)
{
    juce::MemoryOutputStream text;
    text << "<PROPERTIES>";
    for (int k = 0; k < n; ++k)
        text << "<V/>";
    text << "</PROPERTIES>";
    return text.toString();
}

void BM_SafeXmlDistinctAttributes (benchmark::State& state)
{
    const auto text = distinctAttributes ((int) state.range (0));
    for (auto _ : state)
    {
        auto xml = SafeXml::parseText (text);
        benchmark::DoNotOptimize (xml);
        if ((xml != nullptr) != (state.range (0) <= SafeXml::kMaxAttributes))
            state.SkipWithError ("the cap was not applied");
    }
}
BENCHMARK (BM_SafeXmlDistinctAttributes)
    ->Arg (SafeXml::kMaxAttributes)
    ->Arg (SafeXml::kMaxAttributes + 1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);

void BM_SafeXmlManyElements (benchmark::State& state)
{
    const auto text = manyElements ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (SafeXml::parseText (text));
}
BENCHMARK (BM_SafeXmlManyElements)->Arg (SafeXml::kMaxElements - 1)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
} // namespace olv
