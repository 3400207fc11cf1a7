#pragma once

// Quillane's value converters, in the framework's style: x is the normalised
// value in [0, 1]; texts go into buffers of at least kDisplayTextSize bytes and
// never depend on LC_NUMERIC; a parser that finds no finite leading number
// leaves its result as it was; the steppers rewrite the text in place.

#include "framework/NumericHelpers.h"

namespace olv
{
// Output gain, -96 to +24 dB (the framework's Gain24 law and texts).
void FloatToGainACStr (float x, char* text);
void GainACStrToFloat (const char* text, float* x);
void DecGainAC (char* text, bool large);
void IncGainAC (char* text, bool large);
float FloatToACGain (float x); // 10^(6x - 4.8)

// Frequency shift, -4000 to +4000 Hz, exponential on both sides of 0.5; "%6.1f".
void FloatToShiftStr (float x, char* text);
void ShiftStrToFloat (const char* text, float* x);
void DecShift (char* text, bool large);
void IncShift (char* text, bool large);
float FloatToShift (float x); // Hz

// Frequency scale, -24 to +24 semitones; whole semitones while music is set.
void FloatToScaleTStr (float x, char* text, bool music);
void ScaleTStrToFloat (const char* text, float* x);
void DecScaleT (char* text, bool large, bool music);
void IncScaleT (char* text, bool large, bool music);
float FloatToScaleT (float x, bool music); // frequency ratio 2^(st/12)

// The snapshot-time law, 0 to 60 s; "%4.2f".
float FloatToSEchSec (float x);
void FloatToSEchStr (float x, char* text);
void SEchStrToFloat (const char* text, float* x);
void DecSEch (char* text, bool large);
void IncSEch (char* text, bool large);
// Hops of bins/2 samples in that time (at the converters' rate), at least 1.
void FloatToSEch (float x, long bins, float* out);

// Band count text ("8192") to the Bands value of a steps-entry pop-up.
void FFTStrToFloat (const char* text, float* out, int steps);

// Onset threshold factor 0.5 to 2.0; "%3.1f".
void FloatToThresholdStr (float x, char* text);
void ThresholdStrToFloat (const char* text, float* x);
void DecThreshold (char* text, bool large);
void IncThreshold (char* text, bool large);
float FloatToThreshold (float x);
} // namespace olv
