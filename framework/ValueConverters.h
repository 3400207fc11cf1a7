#pragma once

// The framework's value converters. Each family ties one display unit to the
// normalised parameter value v in [0, 1]:
//   FloatToXStr(v, text)   writes the display text of v;
//   XStrToFloat(text, &v)  reads the leading number of text and stores v in [0, 1]
//                          (a text without a finite leading number leaves v as it was);
//   DecX / IncX(text, large) step the number of text by the family's large or small
//                          step within the display range and rewrite text in place
//                          (a text without a finite leading number stays as it was);
//   FloatToX(v, &out)      stores the value the engine or the framework computes with.
// Every text buffer holds at least kDisplayTextSize bytes. Texts never depend on
// LC_NUMERIC.

#include "framework/NumericHelpers.h"

namespace olv
{
// Preset interpolation time, 0 to 60 s, "%3.1f s"; steps 1 s / 0.1 s.
// A new program's and the reset's glide time: 4 s.
constexpr float kDefaultInterSpeed = 1.0f / 15.0f;
void FloatToInterSpeedStr (float v, char* text);
void InterSpeedStrToFloat (const char* text, float* v);
void DecInterSpeed (char* text, bool large);
void IncInterSpeed (char* text, bool large);
// Glide progress per 1/60 s tick, 1 / (60 s); positive infinity for v = 0.
void FloatToInterSpeed (float v, float* perTick);

// Duration of one agitation glide, 0 to 60 s, "%4.2f s"; steps 1 s / 0.1 s.
void FloatToAgitationSpeedStr (float v, char* text);
void AgitationSpeedStrToFloat (const char* text, float* v);
void DecAgitationSpeed (char* text, bool large);
void IncAgitationSpeed (char* text, bool large);
// Glide progress per 1/60 s tick, 1 / (60 s); positive infinity for v = 0.
void FloatToAgitationSpeed (float v, float* perTick);

// Agitation depth, 0 to 100 %, "%3.1f %"; steps 1 / 0.1.
void FloatToAgitationAmplStr (float v, char* text);
void AgitationAmplStrToFloat (const char* text, float* v);
void DecAgitationAmpl (char* text, bool large);
void IncAgitationAmpl (char* text, bool large);
// Depth from 0 to 1.
void FloatToAgitationAmpl (float v, float* depth);

// Percent, 0 to 100, "%3.0f %"; steps 5 / 1.
void FloatToPerCentStr (float v, char* text);
void FloatToPerCentNoUnitStr (float v, char* text); // "%3.0f"
void PerCentStrToFloat (const char* text, float* v);
void DecPerCent (char* text, bool large);
void IncPerCent (char* text, bool large);
void FloatToPerCent (float v, float* out); // v itself

// Plain value 0 to 1, "%4.2f"; steps 0.05 / 0.01.
void FloatToValueStr (float v, char* text);
void ValueStrToFloat (const char* text, float* v);
void DecValue (char* text, bool large);
void IncValue (char* text, bool large);

// Gain from -96 to +24 dB, linear in dB, "%4.0f dB" ("-96 dB" at the bottom);
// steps 6 dB / 1 dB.
void FloatToGain24Str (float v, char* text);
void Gain24StrToFloat (const char* text, float* v);
void DecGain24 (char* text, bool large);
void IncGain24 (char* text, bool large);
// Linear gain factor 10^(6v - 4.8), stored and returned.
float FloatToGain24 (float v, float* gain);

// Gain from -96 to +12 dB, finer near the top, "%5.0f dB"; steps 6 dB / 1 dB
// (the steppers write the bare number, "%f").
void FloatToGain12Str (float v, char* text);
void Gain12StrToFloat (const char* text, float* v);
void DecGain12 (char* text, bool large);
void IncGain12 (char* text, bool large);
// Linear gain factor of the dB value.
void FloatToGain12 (float v, float* gain);
} // namespace olv
