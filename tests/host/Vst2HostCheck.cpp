// Loads the Tambrel VST 2 plug-in the way a VST 2 host does: dlopen, the entry
// point with a host callback, the dispatcher and processReplacing, and its
// editor in a window of the host's own. No JUCE; the plug-in interface comes
// from the fst header alone.
#include <pluginterfaces/fst/aeffectx.h>

#include "tests/support/AsAHostStores.h"
#include "tests/support/NamedChange.h"
#include "tests/support/X11Atoms.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros (None, Bool) that clash with the headers above.
#include <X11/Xlib.h>

#include "tests/support/X11Tree.h"

namespace olv
{
namespace
{
std::string pluginPath;

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// Where the MIDI bindings start in the bank chunk: after its header and the five programs.
constexpr size_t kBindingsAt = 4 + 12 + 4 + 5 * 17148;

// The last window size the plug-in asked for; the editor may ask from its message thread.
std::atomic<int> sizeWindowWidth { 0 }, sizeWindowHeight { 0 };

// What this host keeps of each instance's values, as a host that saves values
// beside the chunk does: read when it opens the instance, then changed by every
// value the plug-in reports (audioMasterAutomate) and every value it sets itself.
struct HostCopies
{
    std::mutex lock;
    std::map<AEffect*, std::vector<float>> values;
    int reports = 0;
    int reportsFromABlock = 0; // while the reporting thread was inside processReplacing
};
HostCopies hostCopies;
thread_local bool insideProcess = false;

t_fstPtrInt HostCallback (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* const ptr, float opt)
{
    switch (opcode)
    {
        case audioMasterAutomate:
        {
            const std::lock_guard<std::mutex> guard (hostCopies.lock);
            auto found = hostCopies.values.find (effect);
            if (found != hostCopies.values.end() && index >= 0 && index < (int) found->second.size())
                found->second[(size_t) index] = opt;
            ++hostCopies.reports;
            if (insideProcess)
                ++hostCopies.reportsFromABlock;
            return 0;
        }
        case audioMasterCanDo:
            return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0 ? 1 : 0;
        case audioMasterSizeWindow:
            sizeWindowHeight = (int) value;
            sizeWindowWidth = index;
            return 1;
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return (t_fstPtrInt) kRate;
        case audioMasterGetBlockSize:
            return kBlock;
        default:
            return 0; // no time info
    }
}

using EntryPoint = AEffect* (*) (audioMasterCallback);

class HostedTambrel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = dlopen (pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
        ASSERT_NE (entry, nullptr);
        effect = entry (&HostCallback);
        ASSERT_NE (effect, nullptr);
        ASSERT_EQ (effect->magic, 0x56737450); // 'VstP'
        dispatch (effOpen);
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) kRate);
        dispatch (effSetBlockSize, 0, kBlock);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch (effClose);
        // The library stays loaded: JUCE's message thread may outlive the instance.
    }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode, int index = 0)
    {
        char buffer[256] {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
};

TEST_F (HostedTambrel, PresentsItsIdentity)
{
    const int32_t expectedId = ('O' << 24) | ('l' << 16) | ('T' << 8) | 'b';
    EXPECT_EQ (effect->uniqueID, expectedId);
    EXPECT_EQ (effect->version, 0x00030a00);
    EXPECT_EQ (dispatch (effGetVendorVersion), 0x00030a00);
    EXPECT_EQ (text (effGetEffectName), "Olv Tambrel");
    EXPECT_EQ (text (effGetProductString), "Olv Tambrel");
    EXPECT_EQ (text (effGetVendorString), "Pemra-Olv");

    EXPECT_NE (effect->flags & effFlagsHasEditor, 0);
    EXPECT_NE (effect->flags & effFlagsCanReplacing, 0);
    EXPECT_NE (effect->flags & effFlagsProgramChunks, 0);
    EXPECT_EQ (effect->flags & effFlagsIsSynth, 0);

    // Mono in, mono or stereo out: the host sees the widest, one in and two out.
    EXPECT_EQ (effect->numInputs, 1);
    EXPECT_EQ (effect->numOutputs, 2);
}

TEST_F (HostedTambrel, HasItsParametersWithNamesAndTexts)
{
    ASSERT_EQ (effect->numParams, 37);

    const char* const someNames[][2] = { { "0", "Preset" },
                                         { "4", "Gain" },
                                         { "9", "Nr of Tambrel" },
                                         { "28", "Sterero Agit" },
                                         { "36", "Agitation 4 Speed" } };
    for (const auto& entry : someNames)
        EXPECT_EQ (text (effGetParamName, std::stoi (entry[0])), entry[1]);

    for (int i = 0; i < effect->numParams; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_FALSE (text (effGetParamName, i).empty());
        EXPECT_FALSE (text (effGetParamDisplay, i).empty());
        const float v = effect->getParameter (effect, i);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
    }

    // Gain at its default of 0 dB, Mix at 100 %.
    EXPECT_NE (text (effGetParamDisplay, 4).find ("0 dB"), std::string::npos);
    EXPECT_NE (text (effGetParamDisplay, 3).find ("100"), std::string::npos);
}

TEST_F (HostedTambrel, HasFiveNamedPrograms)
{
    ASSERT_EQ (effect->numPrograms, 5);
    for (int p = 0; p < 5; ++p)
    {
        char name[256] {};
        EXPECT_EQ (dispatch (effGetProgramNameIndexed, p, 0, name), 1);
        EXPECT_STREQ (name, "Init Delay");
    }
    dispatch (effSetProgram, 0, 2);
    EXPECT_EQ (dispatch (effGetProgram), 2);
}

TEST_F (HostedTambrel, ProcessesFiniteAudio)
{
    dispatch (effMainsChanged, 0, 1);

    std::vector<float> input ((size_t) kBlock), left ((size_t) kBlock), right ((size_t) kBlock);
    float* inputs[] = { input.data() };
    float* outputs[] = { left.data(), right.data() };

    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < kBlock; ++i)
            input[(size_t) i] = (float) std::sin (0.05 * (block * kBlock + i));
        effect->processReplacing (effect, inputs, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]));
            energy += (double) left[(size_t) i] * left[(size_t) i];
        }
    }
    // The wet mix glides in from silence; half a second later there is sound.
    EXPECT_GT (energy, 1.0);

    dispatch (effMainsChanged, 0, 0);
}

// VST 2 hosts ask for the tail with opcode 52; the fst header leaves that
// number unknown and gives effGetTailSize a placeholder no host sends.
constexpr int kTailSizeOpcode = 52;

TEST_F (HostedTambrel, ReportsTheLongestTailItsSampleCountCarries)
{
    EXPECT_EQ (effect->flags & effFlagsNoSoundInStop, 0) << "the delay sounds on after its input stops";
    // Before the first resume the processor has no rate: the tail fits at any.
    const auto unprepared = dispatch (kTailSizeOpcode);
    EXPECT_GT (unprepared, 0);
    EXPECT_LT (unprepared, 2147483647);

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) rate);
        dispatch (effMainsChanged, 0, 1);
        EXPECT_EQ (dispatch (kTailSizeOpcode), 2147483646) << "one below INT32_MAX, which hosts read as infinite";
        dispatch (effMainsChanged, 0, 0);
    }
}

TEST_F (HostedTambrel, SavesAndRestoresItsBankChunk)
{
    void* chunk = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &chunk);
    ASSERT_GT (size, 12);
    ASSERT_NE (chunk, nullptr);
    std::vector<uint8_t> copy ((const uint8_t*) chunk, (const uint8_t*) chunk + size);
    // Length word (host order), then the big-endian header "Olv " "OlTb" 103.
    EXPECT_EQ (std::memcmp (copy.data() + 4, "Olv OlTb", 8), 0);
    EXPECT_EQ (copy[12], 0);
    EXPECT_EQ (copy[15], 103);

    // Restoring takes the programs back byte for byte (the unbound MIDI records
    // settle after the first restore, so compare the second round).
    dispatch (effSetChunk, 0, size, copy.data());
    void* again = nullptr;
    const auto size2 = dispatch (effGetChunk, 0, 0, &again);
    ASSERT_EQ (size2, size);
    std::vector<uint8_t> second ((const uint8_t*) again, (const uint8_t*) again + size2);
    EXPECT_EQ (std::memcmp (second.data(), copy.data(), kBindingsAt), 0);

    dispatch (effSetChunk, 0, size2, second.data());
    void* third = nullptr;
    ASSERT_EQ (dispatch (effGetChunk, 0, 0, &third), size2);
    EXPECT_EQ (std::memcmp (third, second.data(), (size_t) size2), 0);
}
// A host's play loop on the wall clock: blocks of silence, or of the input
// given, as a host sends them, with the editor's idle calls between.
void playFor (AEffect* effect, int ms, std::vector<float>* leftOut = nullptr, const std::vector<float>* in = nullptr)
{
    std::vector<float> input ((size_t) kBlock), left ((size_t) kBlock), right ((size_t) kBlock);
    float* inputs[] = { input.data() };
    float* outputs[] = { left.data(), right.data() };
    const int blocks = (int) ((double) ms / 1000.0 * kRate / kBlock) + 1;
    auto next = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const size_t at = (size_t) (b * kBlock + i);
            input[(size_t) i] = in != nullptr && at < in->size() ? (*in)[at] : 0.0f;
        }
        insideProcess = true;
        effect->processReplacing (effect, inputs, outputs, kBlock);
        insideProcess = false;
        if (leftOut != nullptr)
            leftOut->insert (leftOut->end(), left.begin(), left.end());
        effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
        next += std::chrono::microseconds ((int64_t) (1.0e6 * kBlock / kRate));
        std::this_thread::sleep_until (next);
    }
}

AEffect* openInstance (void* library)
{
    auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
    AEffect* e = entry != nullptr ? entry (&HostCallback) : nullptr;
    if (e == nullptr)
        return nullptr;
    e->dispatcher (e, effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher (e, effSetSampleRate, 0, 0, nullptr, (float) kRate);
    e->dispatcher (e, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    e->dispatcher (e, effMainsChanged, 0, 1, nullptr, 0.0f);
    return e;
}

std::vector<float> readAll (AEffect* e)
{
    std::vector<float> values ((size_t) e->numParams);
    for (int i = 0; i < e->numParams; ++i)
        values[(size_t) i] = e->getParameter (e, i);
    return values;
}

std::string paramName (AEffect* e, int i)
{
    char name[256] {};
    e->dispatcher (e, effGetParamName, i, 0, name, 0.0f);
    return std::to_string (i) + " " + name;
}

// What two instances play, alike to a ten-thousandth of the original's energy.
void expectTheSameSound (const std::vector<float>& original, const std::vector<float>& restored)
{
    ASSERT_EQ (original.size(), restored.size());
    double difference = 0.0, energy = 0.0;
    for (size_t i = 0; i < original.size(); ++i)
    {
        difference += std::abs ((double) original[i] - (double) restored[i]);
        energy += std::abs ((double) original[i]);
    }
    EXPECT_GT (energy, 1.0);
    EXPECT_LT (difference, 1.0e-4 * energy) << "the reopened project sounds as saved";
}

// A project saved after a preset recall and two edits, reopened by a host that
// loads the chunk and then sets every saved parameter again, as its project
// stores it (6 significant digits): the host's Preset value is the reading
// saved, no new recall, so nothing glides over the restored values.
TEST_F (HostedTambrel, AReopenedProjectKeepsTheEditsMadeAfterARecall)
{
    constexpr int kPreset = 0, kSuperSlider = 1, kFeedback = 14, kStereo = 15;
    dispatch (effMainsChanged, 0, 1);
    playFor (effect, 200);
    effect->setParameter (effect, kPreset, 4.0f / 15.0f);
    // The default glide takes about a second; the agitator thread steps it.
    playFor (effect, 2500);
    // Stereo 0 puts every tap in the centre: wider, the taps' pans are drawn at
    // random and no two instances sound alike.
    effect->setParameter (effect, kFeedback, 0.27f);
    effect->setParameter (effect, kStereo, 0.0f);
    playFor (effect, 300);

    const auto saved = readAll (effect);
    EXPECT_NEAR (saved[kPreset], 4.0f / 15.0f, 1.0e-6f);
    EXPECT_NEAR (saved[kSuperSlider], 4.0f / 7.0f, 1.0e-6f) << "the glide lands on preset 4's slot";
    void* chunk = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &chunk);
    ASSERT_GT (size, 0);
    const std::vector<uint8_t> state ((const uint8_t*) chunk, (const uint8_t*) chunk + size);

    // The saved project's sound, once: after it the original has heard more than silence.
    std::vector<float> impulses ((size_t) (kRate / 2)), original;
    for (size_t i = 0; i < impulses.size(); i += 4410)
        impulses[i] = 0.5f;

    for (const bool fromHostThread : { false, true })
    {
        SCOPED_TRACE (fromHostThread ? "values set from a host thread" : "values set where the chunk was");
        AEffect* reopened = openInstance (library);
        ASSERT_NE (reopened, nullptr);
        reopened->dispatcher (reopened, effSetChunk, 0, (t_fstPtrInt) state.size(), (void*) state.data(), 0.0f);
        {
            SCOPED_TRACE ("after the chunk");
            const auto read = readAll (reopened);
            for (int i = 0; i < reopened->numParams; ++i)
                EXPECT_NEAR (read[(size_t) i], saved[(size_t) i], 1.0e-6f) << paramName (reopened, i);
        }

        // From the thread that calls setChunk, or from a thread of the host's own.
        auto setEverySavedValue = [&]
        {
            for (int i = 0; i < reopened->numParams; ++i)
                reopened->setParameter (reopened, i, AsAHostStores (saved[(size_t) i]));
        };
        if (fromHostThread)
            std::thread (setEverySavedValue).join();
        else
            setEverySavedValue();
        playFor (reopened, 2500);
        if (original.empty())
            playFor (effect, 2500);
        {
            SCOPED_TRACE ("after the chunk and every saved value again, glides over");
            const auto read = readAll (reopened);
            for (int i = 0; i < reopened->numParams; ++i)
                EXPECT_NEAR (read[(size_t) i], saved[(size_t) i], 1.0e-6f) << paramName (reopened, i);
        }

        // Both have only heard silence: the same input sounds the same.
        if (original.empty())
            playFor (effect, 500, &original, &impulses);
        std::vector<float> restored;
        playFor (reopened, 500, &restored, &impulses);
        expectTheSameSound (original, restored);

        reopened->dispatcher (reopened, effMainsChanged, 0, 0, nullptr, 0.0f);
        reopened->dispatcher (reopened, effClose, 0, 0, nullptr, 0.0f);
    }
    dispatch (effMainsChanged, 0, 0);
}

//==============================================================================
// A host that keeps its own copy of the values (hostCopies).

// A host that shows the values, when it opens an instance or loads a chunk, reads them all.
void hostReadsEveryValue (AEffect* e)
{
    const auto values = readAll (e);
    const std::lock_guard<std::mutex> guard (hostCopies.lock);
    hostCopies.values[e] = values;
}

AEffect* openKeptInstance (void* library)
{
    AEffect* e = openInstance (library);
    if (e != nullptr)
        hostReadsEveryValue (e);
    return e;
}

void closeKeptInstance (AEffect* e)
{
    e->dispatcher (e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher (e, effClose, 0, 0, nullptr, 0.0f);
    const std::lock_guard<std::mutex> guard (hostCopies.lock);
    hostCopies.values.erase (e);
}

std::vector<float> hostCopyOf (AEffect* e)
{
    const std::lock_guard<std::mutex> guard (hostCopies.lock);
    return hostCopies.values[e];
}

// A value the host sets, which its copy then holds.
void hostSets (AEffect* e, int i, float v)
{
    e->setParameter (e, i, v);
    const std::lock_guard<std::mutex> guard (hostCopies.lock);
    hostCopies.values[e][(size_t) i] = v;
}

// A value the user types into the host's field: the plug-in parses it.
void hostTypes (AEffect* e, int i, const char* text)
{
    std::string typed (text);
    e->dispatcher (e, effString2Parameter, i, 0, typed.data(), 0.0f);
    const float v = e->getParameter (e, i);
    const std::lock_guard<std::mutex> guard (hostCopies.lock);
    hostCopies.values[e][(size_t) i] = v;
}

std::vector<uint8_t> chunkOf (AEffect* e)
{
    void* chunk = nullptr;
    const auto size = e->dispatcher (e, effGetChunk, 0, 0, &chunk, 0.0f);
    return size > 0 && chunk != nullptr ? std::vector<uint8_t> ((const uint8_t*) chunk, (const uint8_t*) chunk + size)
                                        : std::vector<uint8_t>();
}

void setChunk (AEffect* e, const std::vector<uint8_t>& chunk)
{
    e->dispatcher (e, effSetChunk, 0, (t_fstPtrInt) chunk.size(), (void*) chunk.data(), 0.0f);
}

std::vector<std::string> textsOf (AEffect* e)
{
    std::vector<std::string> texts;
    for (int i = 0; i < e->numParams; ++i)
    {
        char text[256] {};
        e->dispatcher (e, effGetParamDisplay, i, 0, text, 0.0f);
        texts.push_back (text);
    }
    return texts;
}

// The plug-in's message thread (its own while no editor is open) ticks meanwhile.
void letTheMessageThreadTick()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
}

// What a fresh instance holds after the chunk alone, at the program the host kept.
std::vector<float> valuesOfTheChunk (void* library, const std::vector<uint8_t>& chunk, int program)
{
    AEffect* fresh = openInstance (library);
    setChunk (fresh, chunk);
    fresh->dispatcher (fresh, effSetProgram, 0, program, nullptr, 0.0f);
    const auto values = readAll (fresh);
    fresh->dispatcher (fresh, effMainsChanged, 0, 0, nullptr, 0.0f);
    fresh->dispatcher (fresh, effClose, 0, 0, nullptr, 0.0f);
    return values;
}

constexpr int kPresetParameter = 0, kSuperSliderParameter = 1, kInterSpeedParameter = 2, kNrParameter = 9,
              kRandomParameter = 12, kFeedbackParameter = 14, kStereoParameter = 15;

// Impulses every 0.1 s for half a second, and what comes out after the
// instance has heard silence long enough for its glides and ramps to settle.
std::vector<float> soundOf (AEffect* e)
{
    std::vector<float> impulses ((size_t) (kRate / 2)), out;
    for (size_t i = 0; i < impulses.size(); i += 4410)
        impulses[i] = 0.5f;
    playFor (e, 1500);
    playFor (e, 500, &out, &impulses);
    return out;
}

// A project reopened the way hosts do it: the chunk, then every value the host
// saved beside it, written with 6 significant digits and read back, set again
// in an order of the host's own. Every text is the one saved and every value
// exactly the chunk's (a value the host sets back rounded is no change); where
// randomness allows (no random spread, every tap in the centre), the sound too.
TEST_F (HostedTambrel, AProjectReopenedAsHostsDoItKeepsEveryTextAndTheSound)
{
    struct Row
    {
        std::string name;
        std::function<void (AEffect*)> make;
        bool sound;
    };
    std::vector<Row> rows;
    for (int k = 0; k < 16; ++k)
        rows.push_back ({ "factory preset " + std::to_string (k + 1),
                          [k] (AEffect* e)
                          {
                              // No glide: the preset's values at once.
                              hostSets (e, kInterSpeedParameter, 0.0f);
                              hostSets (e, kPresetParameter, (float) k / 15.0f);
                              playFor (e, 300);
                          },
                          false });
    for (const char* taps : { "16", "24", "64" })
        rows.push_back ({ std::string ("tap count typed as ") + taps,
                          [taps] (AEffect* e)
                          {
                              hostSets (e, kStereoParameter, 0.0f);
                              hostTypes (e, kNrParameter, taps);
                              playFor (e, 200);
                          },
                          true });
    rows.push_back ({ "a recall followed by edits",
                      [] (AEffect* e)
                      {
                          hostSets (e, kPresetParameter, 4.0f / 15.0f);
                          playFor (e, 2500);
                          hostSets (e, kFeedbackParameter, 0.27f);
                          hostSets (e, kStereoParameter, 0.0f);
                          hostSets (e, kRandomParameter, 0.0f);
                          playFor (e, 300);
                      },
                      true });
    // The clock follows the blocks: without them the glide stands still, and
    // the host's copy follows it to where it stands.
    rows.push_back ({ "a recall mid-glide",
                      [] (AEffect* e)
                      {
                          hostSets (e, kPresetParameter, 9.0f / 15.0f);
                          playFor (e, 400);
                      },
                      false });

    std::mt19937 shuffle (53);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        AEffect* original = openKeptInstance (library);
        ASSERT_NE (original, nullptr);
        playFor (original, 100);
        row.make (original);
        letTheMessageThreadTick();

        const auto chunk = chunkOf (original);
        const auto texts = textsOf (original);
        std::vector<float> saved = hostCopyOf (original);
        for (auto& v : saved)
            v = AsAHostStores (v);
        ASSERT_FALSE (chunk.empty());

        AEffect* reopened = openKeptInstance (library);
        ASSERT_NE (reopened, nullptr);
        setChunk (reopened, chunk);
        std::vector<int> order ((size_t) reopened->numParams);
        for (int i = 0; i < reopened->numParams; ++i)
            order[(size_t) i] = i;
        std::shuffle (order.begin(), order.end(), shuffle);
        for (const int i : order)
            hostSets (reopened, i, saved[(size_t) i]);
        playFor (reopened, 300);

        const auto reopenedTexts = textsOf (reopened);
        const auto reopenedValues = readAll (reopened);
        const auto chunkValues = valuesOfTheChunk (library, chunk, 0);
        for (int i = 0; i < reopened->numParams; ++i)
        {
            EXPECT_EQ (reopenedTexts[(size_t) i], texts[(size_t) i]) << paramName (reopened, i);
            EXPECT_EQ (reopenedValues[(size_t) i], chunkValues[(size_t) i]) << paramName (reopened, i);
        }
        if (row.sound)
            expectTheSameSound (soundOf (original), soundOf (reopened));

        closeKeptInstance (reopened);
        closeKeptInstance (original);
    }
}

// Each kind of change the plug-in makes itself reaches the host's copy from the
// plug-in's message thread: a tick later, every value the host holds is the
// value the plug-in's own chunk gives a fresh instance; none is reported from
// inside a block or from the host's own thread.
TEST_F (HostedTambrel, ValuesTambrelChangesItselfReachTheHostsCopy)
{
    AEffect* e = openKeptInstance (library);
    ASSERT_NE (e, nullptr);
    playFor (e, 100);
    int program = 0;

    // Program 3 sounds apart from the others; the stereo width follows controller 7.
    e->dispatcher (e, effSetProgram, 0, 3, nullptr, 0.0f);
    hostSets (e, kFeedbackParameter, 0.5f);
    e->dispatcher (e, effSetProgram, 0, 0, nullptr, 0.0f);
    auto bound = chunkOf (e);
    const size_t bindingAt = kBindingsAt + 4 + (size_t) kStereoParameter * 20;
    ASSERT_GT (bound.size(), bindingAt + 20);
    const uint32_t binding[5] = { 1, 1, 7, 0, 0 }; // control change, channel 1, controller 7
    std::memcpy (bound.data() + bindingAt, binding, sizeof (binding));

    const NamedChange kinds[] = {
        { "a recall and its glide",
          [&]
          {
              hostSets (e, kPresetParameter, 6.0f / 15.0f);
              playFor (e, 2500);
          } },
        { "the super slider",
          [&]
          {
              hostSets (e, kSuperSliderParameter, 0.45f);
              playFor (e, 300);
          } },
        { "a program change",
          [&]
          {
              e->dispatcher (e, effSetProgram, 0, 3, nullptr, 0.0f);
              program = 3;
          } },
        { "a MIDI controller",
          [&]
          {
              // The host loads the binding with a chunk and reads the values it brings.
              setChunk (e, bound);
              hostReadsEveryValue (e);
              playFor (e, 100);
              VstMidiEvent cc {};
              cc.type = kVstMidiType;
              cc.byteSize = (int) sizeof (cc);
              cc.midiData[0] = (unsigned char) 0xb0;
              cc.midiData[1] = 7;
              cc.midiData[2] = 32;
              struct
              {
                  int numEvents;
                  t_fstPtrInt reserved;
                  VstEvent* events[1];
              } list { 1, 0, { reinterpret_cast<VstEvent*> (&cc) } };
              e->dispatcher (e, effProcessEvents, 0, 0, &list, 0.0f);
              playFor (e, 300);
          } },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        const auto before = hostCopyOf (e);
        kind.change();
        letTheMessageThreadTick();
        const auto held = hostCopyOf (e);
        const auto expected = valuesOfTheChunk (library, chunkOf (e), program);
        bool changed = false;
        for (int i = 0; i < e->numParams; ++i)
        {
            EXPECT_NEAR (held[(size_t) i], expected[(size_t) i], 1.0e-6f) << paramName (e, i);
            changed = changed || held[(size_t) i] != before[(size_t) i];
        }
        EXPECT_TRUE (changed) << "the change moved no value";
    }

    {
        const std::lock_guard<std::mutex> guard (hostCopies.lock);
        EXPECT_GT (hostCopies.reports, 0);
        // The plug-in's message thread is its own, or the host's while it calls
        // effEditIdle; never the thread inside processReplacing.
        EXPECT_EQ (hostCopies.reportsFromABlock, 0);
    }
    // An instance left open keeps the plug-in's message thread running into
    // the library's static destructors at exit.
    closeKeptInstance (e);
}

// A project reopened as Qtractor does it: the chunk, a while later every saved
// value that differs from the instance's own as the host reads it. The host
// holds what it saved: Tambrel reports nothing, and the host would otherwise
// count the reopened project as changed.
TEST_F (HostedTambrel, AReopenedProjectIsNoChangeToTheHost)
{
    AEffect* original = openKeptInstance (library);
    ASSERT_NE (original, nullptr);
    playFor (original, 100);
    // Factory preset 7 (24 taps, a count stored below its step), then two edits.
    hostSets (original, kPresetParameter, 6.0f / 15.0f);
    playFor (original, 2500);
    hostSets (original, kFeedbackParameter, 0.04f);
    hostSets (original, kStereoParameter, 0.97f);
    playFor (original, 300);
    letTheMessageThreadTick();
    const auto chunk = chunkOf (original);
    const auto saved = hostCopyOf (original);
    closeKeptInstance (original);

    AEffect* reopened = openKeptInstance (library);
    ASSERT_NE (reopened, nullptr);
    const int reportsBefore = []
    {
        const std::lock_guard<std::mutex> guard (hostCopies.lock);
        return hostCopies.reports;
    }();
    setChunk (reopened, chunk);
    letTheMessageThreadTick(); // ticks between the chunk and the values
    std::vector<int> order ((size_t) reopened->numParams);
    for (int i = 0; i < reopened->numParams; ++i)
        order[(size_t) i] = i;
    std::shuffle (order.begin(), order.end(), std::mt19937 (7));
    for (const int i : order)
    {
        const float stored = AsAHostStores (saved[(size_t) i]);
        if (stored != reopened->getParameter (reopened, i))
            hostSets (reopened, i, stored);
    }
    playFor (reopened, 300);
    letTheMessageThreadTick();
    {
        const std::lock_guard<std::mutex> guard (hostCopies.lock);
        EXPECT_EQ (hostCopies.reports, reportsBefore) << "the reopened project reported values";
    }
    EXPECT_EQ (textsOf (reopened)[(size_t) kNrParameter].find ("24") != std::string::npos, true);
    closeKeptInstance (reopened);
}

// Runs the editor's idle calls until done() holds or the time is up.
template <typename Done>
bool idleUntil (HostedTambrel& host, AEffect* effect, Done done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return done();
        effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
        usleep (10 * 1000);
    }
    (void) host;
    return true;
}

bool hasChildWindow (Display* display, Window window)
{
    return queryX11Tree (display, window).children > 0;
}

void putBigEndian (std::vector<uint8_t>& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + (size_t) i] = (uint8_t) ((uint32_t) v >> (24 - 8 * i));
}

TEST_F (HostedTambrel, OpensItsEditorInTheHostsWindowAndAsksForARestoredSize)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
    XMapWindow (display, window);
    XSync (display, False);

    ERect* rect = nullptr;
    dispatch (effEditGetRect, 0, 0, &rect);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, 550);
    EXPECT_EQ (rect->bottom - rect->top, 380);

    dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window));
    EXPECT_TRUE (idleUntil (
        *this, effect, [&] { return hasChildWindow (display, window); }, 5000));
    idleUntil (
        *this, effect, [] { return false; }, 300);

    // A state whose current program stores 700 x 500 (big-endian, as states are written).
    void* chunk = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &chunk);
    ASSERT_GT (size, 0);
    std::vector<uint8_t> state ((const uint8_t*) chunk, (const uint8_t*) chunk + size);
    const size_t program0 = 4 + 12 + 4;
    putBigEndian (state, program0 + 17140, 700);
    putBigEndian (state, program0 + 17144, 500);
    sizeWindowWidth = 0;
    dispatch (effSetChunk, 0, (t_fstPtrInt) state.size(), state.data());
    EXPECT_TRUE (idleUntil (
        *this, effect, [] { return sizeWindowWidth == 700; }, 5000));
    EXPECT_EQ (sizeWindowWidth, 700);
    EXPECT_EQ (sizeWindowHeight, 500);

    dispatch (effEditClose);
    dispatch (effClose);
    effect = nullptr;
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}
} // namespace
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    // Before the plug-in opens the display: a bare X server lacks these atoms.
    makeWindowManagerAtoms();
    logXErrorsAndCarryOn();
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <path of the Tambrel VST 2 .so>\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    return RUN_ALL_TESTS();
}
