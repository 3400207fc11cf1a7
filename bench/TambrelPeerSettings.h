#pragma once

// The work of the Tambrel pair benchmark, as tables of normalised values and
// the texts each plug-in shows for them once it runs at 48 kHz: the peer,
// Debian's lsp-plugins-vst mono slap-back delay, with all 16 of its taps on at
// 20 to 395 ms, panned from left to right, no filter, dry, wet and output at
// 0 dB; Tambrel with 16 or 128 taps from 22 to 404 ms, spread over the stereo
// field, no random re-draw, no feedback, no agitation, half dry and half wet at
// 0 dB. Both take one input to two outputs.
#include "bench/HostedVst2.h"

#include <string>
#include <vector>

namespace olv
{
namespace bench
{
constexpr const char* kSlapbackPath = "/usr/lib/vst/lsp-plugins/slap-delay-mono.so";
constexpr int kSlapbackTaps = 16;

inline std::vector<ParameterSetting> SlapbackSettings()
{
    // 0 dB on the peer's gain controls; its own default.
    constexpr float k0dB = 0.8001f;
    std::vector<ParameterSetting> table = {
        { "bypass", 0.0f, "off" },  { "pred", 0.0f, "0.000 ms" }, { "strch", 0.2f, "100 %" },
        { "ramp", 0.0f, "off" },    { "sync", 0.0f, "off" },      { "p_in", 0.5f, "0.0 %" },
        { "dry", k0dB, "0.00 dB" }, { "dm", 0.0f, "off" },        { "wet", k0dB, "0.00 dB" },
        { "wm", 0.0f, "off" },      { "mono", 0.0f, "off" },      { "g_out", 0.5716f, "0.00 dB" },
    };
    // Per tap: its delay in ms (1000 ms full scale) and its pan in % (-100 to 100).
    struct Tap
    {
        float time;
        const char* timeText;
        float pan;
        const char* panText;
    };
    const Tap taps[kSlapbackTaps] = {
        { 0.020f, "20.0 ms", 0.0f / 15.0f, "-100 %" },  { 0.045f, "45.0 ms", 1.0f / 15.0f, "-86.7 %" },
        { 0.070f, "70.0 ms", 2.0f / 15.0f, "-73.3 %" }, { 0.095f, "95.0 ms", 3.0f / 15.0f, "-60.0 %" },
        { 0.120f, "120 ms", 4.0f / 15.0f, "-46.7 %" },  { 0.145f, "145 ms", 5.0f / 15.0f, "-33.3 %" },
        { 0.170f, "170 ms", 6.0f / 15.0f, "-20.0 %" },  { 0.195f, "195 ms", 7.0f / 15.0f, "-6.7 %" },
        { 0.220f, "220 ms", 8.0f / 15.0f, "6.7 %" },    { 0.245f, "245 ms", 9.0f / 15.0f, "20.0 %" },
        { 0.270f, "270 ms", 10.0f / 15.0f, "33.3 %" },  { 0.295f, "295 ms", 11.0f / 15.0f, "46.7 %" },
        { 0.320f, "320 ms", 12.0f / 15.0f, "60.0 %" },  { 0.345f, "345 ms", 13.0f / 15.0f, "73.3 %" },
        { 0.370f, "370 ms", 14.0f / 15.0f, "86.7 %" },  { 0.395f, "395 ms", 15.0f / 15.0f, "100 %" },
    };
    for (int i = 0; i < kSlapbackTaps; ++i)
    {
        const std::string n = std::to_string (i);
        // Mode Time (of Off, Time, Distance, Notes), the tap's own gain at 0 dB,
        // no solo, mute, phase inversion or filter.
        table.push_back ({ "dm" + n, 0.5f, "Time" });
        table.push_back ({ "dt" + n, taps[i].time, taps[i].timeText });
        table.push_back ({ "p" + n, taps[i].pan, taps[i].panText });
        table.push_back ({ "dg" + n, k0dB, "0.00 dB" });
        for (const char* off : { "s", "m", "ph", "eq" })
            table.push_back ({ off + n, 0.0f, "off" });
    }
    return table;
}

// taps: 16 or 128.
inline std::vector<ParameterSetting> TambrelSettings (int taps)
{
    return {
        // Tap counts n at (n - 2) / 126.
        { "Nr of Tambrel", float (taps - 2) / 126.0f, std::to_string (taps) },
        { "Agitation", 0.0f, "off" },
        { "Random Tambrel", 0.0f, "0.0 ms" },
        { "Feedback", 0.0f, "0 %" },
        { "Stereo", 1.0f, "100 %" },
        { "Mix", 0.5f, "50 %" },
        { "Gain", 0.8f, "0 dB" },
        // Even spacing, all taps as loud.
        { "Amp Distribution", 0.5f, "1.000" },
        { "Del Distribution", 0.5f, "1.000" },
        // Fractions of the 262144-sample line; Range shows the span from First.
        { "First", 0.004f, "22 ms" },
        { "Range", 0.07f, "382 ms" },
    };
}
} // namespace bench
} // namespace olv
