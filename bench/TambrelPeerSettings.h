#pragma once

// The work of the Tambrel pair benchmark, as tables of normalised values and
// the texts each plug-in shows for them once it runs at 48 kHz: the peer,
// Debian's lsp-plugins-vst mono slap-back delay, with all 16 of its taps on at
// 20 to 395 ms, panned from left to right, no filter, dry, wet and output at
// 0 dB; Tambrel with 16 or 128 taps from 22 to 404 ms, spread over the stereo
// field, no random re-draw, no feedback, no agitation, half dry and half wet at
// 0 dB. Both take one input to two outputs. Every row is checked by its text
// alone: a step of either grid off a row's value shows another text.
#include "bench/PeerSettings.h"

#include <vector>

namespace olv
{
namespace bench
{
constexpr const char* kSlapbackPath = "/usr/lib/vst/lsp-plugins/slap-delay-mono.so";

// 0 dB on the peer's gain controls; its own default.
constexpr float k0dB = 0.8001f;

// Per tap: mode Time (of Off, Time, Distance, Notes), its delay in ms (1000 ms
// full scale), its pan in % (-100 to 100), its own gain at 0 dB, and no solo,
// mute, phase inversion or filter.
constexpr PeerSetting kSlapbackSettings[] = {
    { "bypass", 0.0f, "off", false },
    { "pred", 0.0f, "0.000 ms", false },
    { "strch", 0.2f, "100 %", false },
    { "ramp", 0.0f, "off", false },
    { "sync", 0.0f, "off", false },
    { "p_in", 0.5f, "0.0 %", false },
    { "dry", k0dB, "0.00 dB", false },
    { "dm", 0.0f, "off", false },
    { "wet", k0dB, "0.00 dB", false },
    { "wm", 0.0f, "off", false },
    { "mono", 0.0f, "off", false },
    { "g_out", 0.5716f, "0.00 dB", false },
    { "dm0", 0.5f, "Time", false },
    { "dt0", 0.020f, "20.0 ms", false },
    { "p0", 0.0f / 15.0f, "-100 %", false },
    { "dg0", k0dB, "0.00 dB", false },
    { "s0", 0.0f, "off", false },
    { "m0", 0.0f, "off", false },
    { "ph0", 0.0f, "off", false },
    { "eq0", 0.0f, "off", false },
    { "dm1", 0.5f, "Time", false },
    { "dt1", 0.045f, "45.0 ms", false },
    { "p1", 1.0f / 15.0f, "-86.7 %", false },
    { "dg1", k0dB, "0.00 dB", false },
    { "s1", 0.0f, "off", false },
    { "m1", 0.0f, "off", false },
    { "ph1", 0.0f, "off", false },
    { "eq1", 0.0f, "off", false },
    { "dm2", 0.5f, "Time", false },
    { "dt2", 0.070f, "70.0 ms", false },
    { "p2", 2.0f / 15.0f, "-73.3 %", false },
    { "dg2", k0dB, "0.00 dB", false },
    { "s2", 0.0f, "off", false },
    { "m2", 0.0f, "off", false },
    { "ph2", 0.0f, "off", false },
    { "eq2", 0.0f, "off", false },
    { "dm3", 0.5f, "Time", false },
    { "dt3", 0.095f, "95.0 ms", false },
    { "p3", 3.0f / 15.0f, "-60.0 %", false },
    { "dg3", k0dB, "0.00 dB", false },
    { "s3", 0.0f, "off", false },
    { "m3", 0.0f, "off", false },
    { "ph3", 0.0f, "off", false },
    { "eq3", 0.0f, "off", false },
    { "dm4", 0.5f, "Time", false },
    { "dt4", 0.120f, "120 ms", false },
    { "p4", 4.0f / 15.0f, "-46.7 %", false },
    { "dg4", k0dB, "0.00 dB", false },
    { "s4", 0.0f, "off", false },
    { "m4", 0.0f, "off", false },
    { "ph4", 0.0f, "off", false },
    { "eq4", 0.0f, "off", false },
    { "dm5", 0.5f, "Time", false },
    { "dt5", 0.145f, "145 ms", false },
    { "p5", 5.0f / 15.0f, "-33.3 %", false },
    { "dg5", k0dB, "0.00 dB", false },
    { "s5", 0.0f, "off", false },
    { "m5", 0.0f, "off", false },
    { "ph5", 0.0f, "off", false },
    { "eq5", 0.0f, "off", false },
    { "dm6", 0.5f, "Time", false },
    { "dt6", 0.170f, "170 ms", false },
    { "p6", 6.0f / 15.0f, "-20.0 %", false },
    { "dg6", k0dB, "0.00 dB", false },
    { "s6", 0.0f, "off", false },
    { "m6", 0.0f, "off", false },
    { "ph6", 0.0f, "off", false },
    { "eq6", 0.0f, "off", false },
    { "dm7", 0.5f, "Time", false },
    { "dt7", 0.195f, "195 ms", false },
    { "p7", 7.0f / 15.0f, "-6.7 %", false },
    { "dg7", k0dB, "0.00 dB", false },
    { "s7", 0.0f, "off", false },
    { "m7", 0.0f, "off", false },
    { "ph7", 0.0f, "off", false },
    { "eq7", 0.0f, "off", false },
    { "dm8", 0.5f, "Time", false },
    { "dt8", 0.220f, "220 ms", false },
    { "p8", 8.0f / 15.0f, "6.7 %", false },
    { "dg8", k0dB, "0.00 dB", false },
    { "s8", 0.0f, "off", false },
    { "m8", 0.0f, "off", false },
    { "ph8", 0.0f, "off", false },
    { "eq8", 0.0f, "off", false },
    { "dm9", 0.5f, "Time", false },
    { "dt9", 0.245f, "245 ms", false },
    { "p9", 9.0f / 15.0f, "20.0 %", false },
    { "dg9", k0dB, "0.00 dB", false },
    { "s9", 0.0f, "off", false },
    { "m9", 0.0f, "off", false },
    { "ph9", 0.0f, "off", false },
    { "eq9", 0.0f, "off", false },
    { "dm10", 0.5f, "Time", false },
    { "dt10", 0.270f, "270 ms", false },
    { "p10", 10.0f / 15.0f, "33.3 %", false },
    { "dg10", k0dB, "0.00 dB", false },
    { "s10", 0.0f, "off", false },
    { "m10", 0.0f, "off", false },
    { "ph10", 0.0f, "off", false },
    { "eq10", 0.0f, "off", false },
    { "dm11", 0.5f, "Time", false },
    { "dt11", 0.295f, "295 ms", false },
    { "p11", 11.0f / 15.0f, "46.7 %", false },
    { "dg11", k0dB, "0.00 dB", false },
    { "s11", 0.0f, "off", false },
    { "m11", 0.0f, "off", false },
    { "ph11", 0.0f, "off", false },
    { "eq11", 0.0f, "off", false },
    { "dm12", 0.5f, "Time", false },
    { "dt12", 0.320f, "320 ms", false },
    { "p12", 12.0f / 15.0f, "60.0 %", false },
    { "dg12", k0dB, "0.00 dB", false },
    { "s12", 0.0f, "off", false },
    { "m12", 0.0f, "off", false },
    { "ph12", 0.0f, "off", false },
    { "eq12", 0.0f, "off", false },
    { "dm13", 0.5f, "Time", false },
    { "dt13", 0.345f, "345 ms", false },
    { "p13", 13.0f / 15.0f, "73.3 %", false },
    { "dg13", k0dB, "0.00 dB", false },
    { "s13", 0.0f, "off", false },
    { "m13", 0.0f, "off", false },
    { "ph13", 0.0f, "off", false },
    { "eq13", 0.0f, "off", false },
    { "dm14", 0.5f, "Time", false },
    { "dt14", 0.370f, "370 ms", false },
    { "p14", 14.0f / 15.0f, "86.7 %", false },
    { "dg14", k0dB, "0.00 dB", false },
    { "s14", 0.0f, "off", false },
    { "m14", 0.0f, "off", false },
    { "ph14", 0.0f, "off", false },
    { "eq14", 0.0f, "off", false },
    { "dm15", 0.5f, "Time", false },
    { "dt15", 0.395f, "395 ms", false },
    { "p15", 15.0f / 15.0f, "100 %", false },
    { "dg15", k0dB, "0.00 dB", false },
    { "s15", 0.0f, "off", false },
    { "m15", 0.0f, "off", false },
    { "ph15", 0.0f, "off", false },
    { "eq15", 0.0f, "off", false },
};

// taps: 16 or 128.
inline std::vector<PeerSetting> TambrelSettings (int taps)
{
    return {
        // Tap counts n at (n - 2) / 126.
        { "Nr of Tambrel", float (taps - 2) / 126.0f, taps == 16 ? "16" : "128", false },
        { "Agitation", 0.0f, "off", false },
        { "Random Tambrel", 0.0f, "0.0 ms", false },
        { "Feedback", 0.0f, "0 %", false },
        { "Stereo", 1.0f, "100 %", false },
        { "Mix", 0.5f, "50 %", false },
        { "Gain", 0.8f, "0 dB", false },
        // Even spacing, all taps as loud.
        { "Amp Distribution", 0.5f, "1.000", false },
        { "Del Distribution", 0.5f, "1.000", false },
        // Fractions of the 262144-sample line; Range shows the span from First.
        { "First", 0.004f, "22 ms", false },
        { "Range", 0.07f, "382 ms", false },
    };
}
} // namespace bench
} // namespace olv
