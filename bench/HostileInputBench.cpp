// What an input from outside can cost at most once the readers' bounds hold:
// the XML reader at its caps, and an OSC flood over loopback against each
// product (how late a message posted meanwhile runs, how much memory grows).
#include "framework/OSCPacketReader.h"
#include "framework/SafeXml.h"
#include "nuvolet/engine/Nuvolet.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tambrel/Tambrel.h"
#include "tests/support/HostileDatagrams.h"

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
        if ((xml != nullptr) != (state.range (0) <= SafeXml::kMaxDistinctNames))
            state.SkipWithError ("the cap was not applied");
    }
}
// With "PROPERTIES"' own none, n names: at the cap, past it, and the count
// that took a second before it.
BENCHMARK (BM_SafeXmlDistinctAttributes)
    ->Arg (SafeXml::kMaxDistinctNames)
    ->Arg (SafeXml::kMaxDistinctNames + 1)
    ->Arg (SafeXml::kMaxAttributes)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);

void BM_SafeXmlManyElements (benchmark::State& state)
{
    const auto text = manyElements ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (SafeXml::parseText (text));
}
BENCHMARK (BM_SafeXmlManyElements)->Arg (SafeXml::kMaxElements - 1)->Unit (benchmark::kMillisecond)->Iterations (1);

// The documents that cost the most among those the reader accepts, and the
// largest this system writes:
// 0: kMaxElements - 1 elements carrying kMaxAttributes - 1 attributes that use
//    all kMaxDistinctNames names at their longest, values filling kMaxBytes;
// 1: one value with character references using all of kMaxReferenceWork;
// 2: a full layout bank, 32 layouts of 64 speakers;
// 3: the player's settings with an effect state of the most it keeps (64 KiB)
//    and ten recent files;
// 4: one value as long as kMaxBytes allows, with as many references at its
//    end as kMaxReferenceWork allows.
juce::String documentAtTheCaps (int kind)
{
    juce::MemoryOutputStream text;
    switch (kind)
    {
        case 0:
        {
            const int names = SafeXml::kMaxDistinctNames;
            const int nameLength = SafeXml::kMaxDistinctNameBytes / names;
            const auto nameOf = [nameLength] (int k)
            {
                const juce::String name = "n" + juce::String (k);
                return name + juce::String::repeatedString ("x", nameLength - name.length());
            };
            const int elements = SafeXml::kMaxElements - 1;
            const int attributes = SafeXml::kMaxAttributes - 1;
            const int valueLength = (int) (SafeXml::kMaxBytes * 9 / 10 / attributes) - nameLength - 8;
            const auto value = juce::String::repeatedString ("v", valueLength);
            text << "<R>";
            int attribute = 0;
            for (int e = 0; e < elements - 1; ++e)
            {
                text << "<E";
                // The first elements take several names each, the rest one.
                const int here = e < names / 16 ? 17 : 1;
                for (int a = 0; a < here && attribute < attributes; ++a, ++attribute)
                    text << " " << nameOf (attribute % names) << "=\"" << value << "\"";
                text << "/>";
            }
            text << "</R>";
            break;
        }
        case 1:
        {
            // As many references after 64 KiB of text as the cap allows.
            const int length = 64 * 1024;
            int references = 0;
            for (juce::int64 work = 0; work + length + 5 * references <= SafeXml::kMaxReferenceWork; ++references)
                work += length + 5 * references;
            text << "<R v=\"" << juce::String::repeatedString ("v", length)
                 << juce::String::repeatedString ("&amp;", references) << "\"/>";
            break;
        }
        case 4:
        {
            const int length = (int) SafeXml::kMaxBytes - 64;
            const int references = juce::jmax (1, (int) (SafeXml::kMaxReferenceWork / length));
            text << "<R v=\"" << juce::String::repeatedString ("v", length - 5 * references)
                 << juce::String::repeatedString ("&amp;", references) << "\"/>";
            break;
        }
        case 2:
        {
            text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SpeakerSet>";
            for (int l = 0; l < 32; ++l)
            {
                text << "<Speakers name=\"Layout " << l << "\">";
                for (int k = 0; k < 64; ++k)
                    text << "<S x=\"0.123456\" y=\"-0.654321\" z=\"0.5\" weight=\"-1.5\" name=\"Speaker " << k
                         << "\"/>";
                text << "</Speakers>";
            }
            text << "</SpeakerSet>";
            break;
        }
        default:
        {
            juce::PropertySet settings;
            juce::MemoryBlock state (64 * 1024);
            for (size_t k = 0; k < state.getSize(); ++k)
                state[k] = (char) (k * 131);
            settings.setValue ("filterState", state.toBase64Encoding());
            settings.setValue ("audioSetup",
                               "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                               "audioInputDeviceName=\"system\" audioDeviceRate=\"48000.0\" "
                               "audioDeviceBufferSize=\"256\" audioDeviceInChans=\"11\" "
                               "audioDeviceOutChans=\"11\"><MIDIINPUT name=\"m\" identifier=\"i\"/>"
                               "</DEVICESETUP>");
            juce::StringArray recent;
            for (int k = 0; k < 10; ++k)
                recent.add ("/home/someone/Music/A folder of sounds/" + juce::String (k) + " a take & more.wav");
            settings.setValue ("RecentFiles", recent.joinIntoString ("\n"));
            for (const char* key : { "windowX", "windowY", "fileOption", "bitsOption", "splitFiles", "srMode",
                                     "srQuality", "playMode", "variableSpeed", "Gain", "BeginLoop", "EndLoop" })
                settings.setValue (key, 0.5);
            text << settings.createXml ("PROPERTIES")->toString();
            break;
        }
    }
    return text.toString();
}

void BM_SafeXmlAtTheCaps (benchmark::State& state)
{
    const auto text = documentAtTheCaps ((int) state.range (0));
    for (auto _ : state)
    {
        auto xml = SafeXml::parseText (text);
        if (xml == nullptr)
            state.SkipWithError ("refused");
        benchmark::DoNotOptimize (xml);
    }
    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
}
BENCHMARK (BM_SafeXmlAtTheCaps)->DenseRange (0, 4)->Unit (benchmark::kMillisecond)->Iterations (3);

//==============================================================================
// What one datagram costs from the socket's bytes to the end of its handling,
// all of it on one thread: the reader's check and JUCE's objects (on the
// reader thread in the products), then the handler and the release (on the
// message thread). First the 64 KiB datagrams of the reports (addresses,
// counts, arguments), then the costliest pattern within the caps, an isAlive
// request, and a bundle and arguments at their caps. The label names each.
std::vector<hostile::Case> costCases()
{
    auto cases = hostile::addressDatagrams();
    for (auto& c : hostile::countDatagrams())
        cases.push_back (c);
    for (auto& c : hostile::argumentDatagrams())
        cases.push_back (c);

    // Two parts as ours have, the second at the longest part the matcher
    // reads with its sets at their limit.
    std::string part;
    for (int k = 0; k < 16; ++k)
        part += "*{a,b,c,d}";
    part += std::string (256 - part.size() - 1, '?') + "*";
    cases.push_back ({ "the costliest pattern within the caps",
                       hostile::withReplyAddress ("/*" + std::string (7, '?') + "/" + part) });
    cases.push_back ({ "an isAlive request", hostile::withReplyAddress ("/OlvTools/isAlive") });
    cases.push_back ({ "a bundle at its cap", hostile::bundleOfEmptyMessages (OSCPacketReader::maxBundleElements) });
    cases.push_back ({ "arguments at their cap", hostile::withIntArguments (OSCPacketReader::maxArguments) });
    cases.push_back ({ "an identifier at the cap on arguments",
                       hostile::withIdentifier (std::string ((size_t) OSCPacketReader::maxArgumentBytes, 'a')) });
    return cases;
}

void BM_OSCDatagramCost (benchmark::State& state)
{
    const auto c = costCases()[(size_t) state.range (0)];
    const auto& datagram = c.datagram;
    Tambrel effect;
    effect.listenAddress = "127.0.0.1";
    effect.setLocalPort (0);
    for (auto _ : state)
    {
        auto element = OSCPacketReader::read (reinterpret_cast<const char*> (datagram.data()), datagram.size());
        if (element && element->isMessage())
            effect.oscMessageReceived (element->getMessage());
        benchmark::DoNotOptimize (element);
    }
    state.counters["bytes"] = (double) datagram.size();
    state.SetLabel (c.what);
}
BENCHMARK (BM_OSCDatagramCost)->DenseRange (0, (int) costCases().size() - 1)->Unit (benchmark::kMicrosecond);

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
// seconds, 0 for mixed requests, 1 for isAlive alone, 2 for the 64 KiB ones.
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
    const auto requests = mixedRequests (sink.getBoundPort(), state.range (3) == 1);
    // 2: the 64 KiB datagrams of the reports, sent as they are.
    std::vector<hostile::Datagram> raw;
    if (state.range (3) == 2)
        for (const auto& c : costCases())
            if (c.datagram.size() > 64000)
                raw.push_back (c.datagram);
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
                juce::DatagramSocket rawOut (false);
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
                    for (; sent < due; ++sent)
                    {
                        if (raw.empty())
                        {
                            out.send (requests[next]);
                            next = (next + 1) % requests.size();
                        }
                        else
                        {
                            rawOut.write ("127.0.0.1", port, raw[next].data(), (int) raw[next].size());
                            next = (next + 1) % raw.size();
                        }
                    }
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
        // What is still held half a second after the flood.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        state.counters["memory_after_MB"] = residentMB() - memoryBefore;
        state.counters["dropped"] = (double) effect->getNumDroppedDatagrams();
        state.counters["sent"] = (double) sentInAll.load();
    }
}
// The floods of the reports: 50,000 mixed datagrams a second for 20 s against
// each product, isAlive alone at 20,000 a second for 40 s against Quillane,
// and the 64 KiB datagrams at 100 a second for 20 s against each product.
BENCHMARK (BM_OSCFlood)
    ->Args ({ 0, 50000, 20, 0 })
    ->Args ({ 1, 50000, 20, 0 })
    ->Args ({ 2, 50000, 20, 0 })
    ->Args ({ 2, 20000, 40, 1 })
    ->Args ({ 0, 100, 20, 2 })
    ->Args ({ 1, 100, 20, 2 })
    ->Args ({ 2, 100, 20, 2 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
} // namespace
} // namespace olv
