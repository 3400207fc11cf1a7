#pragma once

// Tambrel's value converters: the display texts, parsers, text steppers and
// engine values of its units. Each family follows the framework's pattern
// (framework/ValueConverters.h):
//   FloatToXStr(v, text)    the display text of the normalised value v;
//   XStrToFloat(text, &v)   v in [0, 1] from the leading number of text; a text
//                           without a finite number leaves v as it was;
//   DecX / IncX(text, large) steps the number in text by the large or the small
//                           step within the family's range, in place;
//   FloatToX(v)             the engine value.
// Texts never depend on LC_NUMERIC; buffers hold kDisplayTextSize bytes. No
// allocation or lock: the audio thread may call any of them.

#include "framework/NumericHelpers.h"

#include <cstdint>

namespace olv
{
// The delay-line length in samples that the delay texts are measured against.
void SetDimBuf (long samples);
long GetDimBuf();
// The line length in ms at the process-wide sample rate.
double DelayLineMs();

// Gain, -96 to +24 dB ("-96 dB" at the bottom); the framework's Gain24 family.
void FloatToGainStr (float v, char* text);
void GainStrToFloat (const char* text, float* v);
void DecGain (char* text, bool large);
void IncGain (char* text, bool large);
float FloatToGain (float v); // linear factor 10^((120v - 96) / 20)

// Delay time, 0 to the line length, "%4.0f ms"; steps 100 / 1 ms.
void FloatToDelayStr (float v, char* text);
void DelayStrToFloat (const char* text, float* v);
void DecDelay (char* text, bool large);
void IncDelay (char* text, bool large);

// Distribution factor 0.5 to 2 (1 at v = 0.5), "%4.3f "; steps 0.01 / 0.001.
void FloatToDistStr (float v, char* text);
void DistStrToFloat (const char* text, float* v);
void DecDist (char* text, bool large);
void IncDist (char* text, bool large);
float FloatToDist (float v);

// Re-draw period, 0 to 1 s, "%5.1f ms"; steps 10 / 1 ms.
void FloatToRateStr (float v, char* text);
void RateStrToFloat (const char* text, float* v);
void DecRate (char* text, bool large);
void IncRate (char* text, bool large);
int64_t FloatToRate (float v); // samples

// Random spread, 0 to 1000 ms, "%5.1f ms"; steps 1 / 0.1 ms.
void FloatToRandomStr (float v, char* text);
void RandomStrToFloat (const char* text, float* v);
void DecRandom (char* text, bool large);
void IncRandom (char* text, bool large);
float FloatToRandom (float v); // samples; 0 below v = 0.001

// Tap count, 2 to 128 and even, "%3d"; steps 6 / 2.
void FloatToLoopStr (float v, char* text);
void LoopStrToFloat (const char* text, float* v);
void DecLoop (char* text, bool large);
void IncLoop (char* text, bool large);
int FloatToLoop (float v);

// Percent, 0 to 100 (Mix, Feedback, Stereo); steps 10 / 1.
void StereoStrToFloat (const char* text, float* v);
void DecStereo (char* text, bool large);
void IncStereo (char* text, bool large);

// A super-slider text: the number divided by 30.
void InterStrToFloat (const char* text, float* v);
} // namespace olv
