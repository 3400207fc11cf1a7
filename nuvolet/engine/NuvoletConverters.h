#pragma once

namespace olv
{
// The unit converters only the granular spatialiser uses, in the framework's
// shapes (see framework/ValueConverters.h): display text, text to normalised
// value (clamped to [0, 1]; a text without a finite leading number leaves the
// value as it was), steppers that rewrite a text in place, and the engine value.
// Texts never depend on LC_NUMERIC. Kept in their own namespace: other products
// have converter families of the same names.

namespace NuvoletUnits
{
// Grain duration: 0.001 s at 0 to 10 s at 1, "%6.3f" seconds; steps 1 / 0.1 s.
void FloatToDurationStr (float v, char* text);
void DurationStrToFloat (const char* text, float* v);
void DecDuration (char* text, bool large);
void IncDuration (char* text, bool large);
double FloatToDuration (float v);
float DurationToFloat (float seconds);

// Grain delay (how far back a grain starts): 0 to 10 s, "%6.3f"; steps 1 / 0.1 s.
void FloatToDelayStr (float v, char* text);
void DelayStrToFloat (const char* text, float* v);
void DecDelay (char* text, bool large);
void IncDelay (char* text, bool large);
double FloatToDelay (float v);
float DelayToFloat (float seconds);

// Number of grain voices, 1 to maxGrains, "%3d"; steps 10 / 1.
void FloatToGrainStr (float v, char* text);
void GrainStrToFloat (const char* text, float* v);
void DecGrain (char* text, bool large);
void IncGrain (char* text, bool large);
float FloatToGrain (float v);

// Left/right and back/front, shown from -1.00 to 1.00 ("%5.2f").
void FloatToPositionStr (float v, char* text);
void PositionStrToFloat (const char* text, float* v);

// Pitch in semitones, -12 to 12, "%4.1f"; steps 1 / 0.1.
void FloatToFreqStr (float v, char* text);
void FreqStrToFloat (const char* text, float* v);
void DecFreq (char* text, bool large);
void IncFreq (char* text, bool large);
// The playback-rate offset the grains use: 2^(2v - 1) - 1, for any v (a grain's
// transposition with its random part runs from -0.5 to 1.5).
void FloatToSFreq (float v, float* out);

// The largest number of grain voices (50), which the Grain family reads.
void setNumGrainForUtils (int n);
int getNumGrainForUtils();

// A screen y (down) as a space y (towards the front).
float invertY (float v);
} // namespace NuvoletUnits
} // namespace olv
