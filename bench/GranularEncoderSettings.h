#pragma once

// The peer of Nuvolet's pair benchmark, Debian's iem-plugin-suite-vst
// GranularEncoder, set to the benchmark's work: first order (four channels),
// a grain of 0.25 s started every 5 ms (200 a second, some 50 sounding at any
// time), no modulation of either, the recorded pitch, wet only, and the
// peer's defaults for the rest of the sound.
#include "bench/PeerSettings.h"

namespace olv
{
namespace bench
{
constexpr const char* kGranularEncoderPath = "/usr/lib/x86_64-linux-gnu/iem-plugin-suite/vst/libGranularEncoder.so";

constexpr PeerSetting kGranularEncoderSettings[] = {
    { "Ambisonics Order", 0.25f, "1st", false },
    { "Delta Time", 0.0447325f, "0.005 s", true },
    { "Delta Time Modulation", 0.0f, "0.0 %", true },
    { "Grain Length", 0.3529338f, "0.250 s", true },
    { "Grain Length Modulation", 0.0f, "0.0 %", true },
    { "Pitch", 0.5f, "0.0 st", true },
    { "Pitch Modulation", 0.0f, "0.00 st", true },
    { "Mix", 1.0f, "100.0 %", true },
    { "Freeze Mode", 0.0f, "No", false },
    { "2D mode", 0.0f, "3D", false },
    { "Sample-wise Panning", 0.0f, "OFF", false },
};
} // namespace bench
} // namespace olv
