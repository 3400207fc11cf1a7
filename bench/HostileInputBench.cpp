// What an input from outside can cost at most once the readers' bounds hold:
// the XML reader at its caps, and an OSC flood over loopback against each
// product (how late a message posted meanwhile runs, how much memory grows).
#include "framework/SafeXml.h"
#include "nuvolet/engine/Nuvolet.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tambrel/Tambrel.h"

#include <benchmark/benchmark.h>

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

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

//==============================================================================
// The flood: datagrams at a fixed rate from a thread of the benchmark to an
// effect's port on 127.0.0.1, while the message thread runs its loop and posts
// a probe every 50 ms. Reported: the latest probe's delay, the resident memory
// gained over the flood, and the datagrams the reader dropped.

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Requests of every kind, with and without replies, and the wildcard pattern
// that cost the most to match; replies go to a port nobody reads.
std::vector<juce::OSCMessage> mixedRequests (int replyPort, bool isAliveOnly)
{
    const auto withReplyAddress = [replyPort] (const char* address)
    {
        juce::OSCMessage m (address);
        m.addString ("127.0.0.1");
        m.addFloat32 ((float) replyPort);
        return m;
    };
    std::vector<juce::OSCMessage> requests { withReplyAddress ("/OlvTools/isAlive") };
    if (isAliveOnly)
        return requests;

    requests.push_back (withReplyAddress ("/OlvTools/getPluginInfos"));
    juce::OSCMessage value ("/OlvTools/getParameterValue");
    value.addFloat32 (1.0f);
    requests.push_back (value);
    juce::OSCMessage text ("/OlvTools/getParameterText");
    text.addFloat32 (2.0f);
    requests.push_back (text);
    juce::OSCMessage update ("/OlvTools/updateParameterValue");
    update.addFloat32 (3.0f);
    update.addFloat32 (0.5f);
    requests.push_back (update);
    juce::OSCMessage wildcards ("/OlvTools/" + juce::String::repeatedString ("{", 128) +
                                juce::String::repeatedString (",", 127) + "}");
    requests.push_back (wildcards);
    requests.push_back (juce::OSCMessage ("/OlvTools/nothingOfOurs"));
    return requests;
}

std::unique_ptr<MyEffect> makeEffect (int product)
{
    switch (product)
    {
        case 0:
            return std::make_unique<Tambrel>();
        case 1:
            return std::make_unique<Nuvolet> (2, 2, false);
        default:
            return std::make_unique<QuillaneStereo>();
    }
}

// Arguments: product (0 Tambrel, 1 Nuvolet, 2 Quillane), datagrams per second,
// seconds, 1 for isAlive alone.
void BM_OSCFlood (benchmark::State& state)
{
    const int product = (int) state.range (0);
    const int perSecond = (int) state.range (1);
    const double seconds = (double) state.range (2);

    auto effect = makeEffect (product);
    effect->listenAddress = "127.0.0.1";
    if (! effect->setLocalPort (0))
    {
        state.SkipWithError ("no port to listen on");
        return;
    }
    juce::DatagramSocket sink (false);
    sink.bindToPort (0, "127.0.0.1");
    const auto requests = mixedRequests (sink.getBoundPort(), state.range (3) != 0);
    const int port = effect->getLocalPort();

    for (auto _ : state)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        const double memoryBefore = residentMB();
        std::atomic<bool> flooding { true };
        std::atomic<int64_t> sentInAll { 0 };
        std::thread flood (
            [&]
            {
                juce::OSCSender out;
                if (! out.connect ("127.0.0.1", port))
                    return;
                const double start = juce::Time::getMillisecondCounterHiRes();
                int64_t sent = 0;
                size_t next = 0;
                while (flooding.load())
                {
                    // Paced per millisecond: as many as the rate allows by now.
                    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
                    const auto due = (int64_t) (elapsed * perSecond / 1000.0);
                    for (; sent < due; ++sent, next = (next + 1) % requests.size())
                        out.send (requests[next]);
                    sentInAll.store (sent);
                    juce::Thread::sleep (1);
                }
            });

        // Probes: each records how late it ran.
        auto latestMs = std::make_shared<double> (0.0);
        auto pending = std::make_shared<int> (0);
        double memoryMax = memoryBefore;
        const double start = juce::Time::getMillisecondCounterHiRes();
        double nextProbe = start;
        while (juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000.0)
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (now >= nextProbe)
            {
                ++*pending;
                juce::MessageManager::callAsync (
                    [latestMs, pending, now]
                    {
                        *latestMs = juce::jmax (*latestMs, juce::Time::getMillisecondCounterHiRes() - now);
                        --*pending;
                    });
                nextProbe = now + 50.0;
                memoryMax = juce::jmax (memoryMax, residentMB());
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        flooding = false;
        flood.join();
        // Probes still queued count with the delay they end up with.
        while (*pending > 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        state.counters["latest_probe_ms"] = *latestMs;
        state.counters["memory_gained_MB"] = juce::jmax (memoryMax, residentMB()) - memoryBefore;
        state.counters["dropped"] = (double) effect->getNumDroppedDatagrams();
        state.counters["sent"] = (double) sentInAll.load();
    }
}
// The floods of the reports: 50,000 mixed datagrams a second for 20 s against
// each product, and isAlive alone at 20,000 a second for 40 s against Quillane.
BENCHMARK (BM_OSCFlood)
    ->Args ({ 0, 50000, 20, 0 })
    ->Args ({ 1, 50000, 20, 0 })
    ->Args ({ 2, 50000, 20, 0 })
    ->Args ({ 2, 20000, 40, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
