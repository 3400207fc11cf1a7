#pragma once

// A VST 2 plug-in hosted as a VST 2 host does (dlopen, VSTPluginMain, the
// dispatcher and processReplacing), through the fst header, for the benchmarks
// that time ours beside a peer in one process: 48 kHz, blocks of 512. Also the
// thread CPU clock and the median those benchmarks report.
#include <pluginterfaces/fst/aeffectx.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace olv
{
namespace bench
{
constexpr double kPairRate = 48000.0;
constexpr int kPairBlock = 512;

inline t_fstPtrInt PairHostCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return (t_fstPtrInt) kPairRate;
        case audioMasterGetBlockSize:
            return kPairBlock;
        default:
            return 0;
    }
}

class HostedVst2
{
public:
    ~HostedVst2()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose);
        }
        if (library != nullptr)
            dlclose (library);
    }

    std::string load (const char* path)
    {
        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return std::string ("cannot load ") + path + ": " + dlerror();
        using EntryPoint = AEffect* (*) (audioMasterCallback);
        auto entry = reinterpret_cast<EntryPoint> (dlsym (library, "VSTPluginMain"));
        effect = entry != nullptr ? entry (&PairHostCallback) : nullptr;
        if (effect == nullptr || effect->magic != 0x56737450)
            return std::string ("no VST 2 plug-in in ") + path;
        dispatch (effOpen);
        dispatch (effSetSampleRate, 0, 0, nullptr, float (kPairRate));
        dispatch (effSetBlockSize, 0, kPairBlock);
        return {};
    }

    void start() { dispatch (effMainsChanged, 0, 1); }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    int parameter (const char* name)
    {
        for (int i = 0; i < effect->numParams; ++i)
            if (text (effGetParamName, i) == name)
                return i;
        return -1;
    }

    std::string display (int index) { return text (effGetParamDisplay, index); }

    // Sets the first normalised value, in steps of 1/1000, whose display passes `wanted`.
    bool setShowing (int index, const std::function<bool (const std::string&)>& wanted)
    {
        if (index < 0)
            return false;
        for (int step = 0; step <= 1000; ++step)
        {
            effect->setParameter (effect, index, float (step) / 1000.0f);
            if (wanted (display (index)))
                return true;
        }
        return false;
    }

    void set (int index, float value)
    {
        if (index >= 0)
            effect->setParameter (effect, index, value);
    }

    // The normalised value the plug-in holds, after its own snapping.
    float get (int index) const { return index >= 0 ? effect->getParameter (effect, index) : 0.0f; }

    void process (float** in, float** out, int n) { effect->processReplacing (effect, in, out, n); }

    // The channel counts processReplacing takes buffers for.
    int numInputs() const { return effect->numInputs; }
    int numOutputs() const { return effect->numOutputs; }

private:
    std::string text (int opcode, int index)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
};

inline double ThreadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

inline double Median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace bench
} // namespace olv
