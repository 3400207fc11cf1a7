#pragma once

// Clamping, range mapping, decibel and pop-up helpers, and locale-safe number
// texts shared by every effect. Plain C++: no JUCE, no allocation, no lock, so
// every function here is safe on the audio thread (except MyMilliSleep).

#include <atomic>

namespace olv
{
// Size of every display-text buffer handed to the converters and formatters.
// Writers never write more than this many bytes, terminator included.
constexpr int kDisplayTextSize = 64;

// Process-wide sample rate in Hz (44100 until first set). Written by the thread
// that prepares the audio, read by converters on any thread: relaxed atomic.
extern std::atomic<float> fSampleRate;
float GetUtilSampleRate();
// Stores rate as the process-wide sample rate; a rate of 0 or below is ignored.
void SetUtilSampleRate (long rate);

// x limited to [lo, hi]; NaN gives lo.
float Clip (float lo, float hi, float x);
// x limited to the normalised range [0, 1]; NaN gives 0.
double ClampToUnit (double x);
// Stores x limited to [0, 1] as the normalised value *v; nothing for a null v.
void StoreUnitValue (float* v, double x);
// Normalised v in [0, 1] to [lo, hi]: v * (hi - lo) + lo.
double ConvertRange (double v, double lo, double hi);
// x in [lo, hi] to normalised, unclamped. 2147483647 gives 1 and 2147483648 gives 0
// (the integer limits); an empty range (hi == lo) gives 0.
double ConvertToFloat (double x, double lo, double hi);
// true when |a - b| < eps.
bool Compare (float a, float b, float eps);
// true when the first n bytes of a and b are equal (always true for n <= 0).
bool EqualData (const char* a, const char* b, long n);

// Reads the leading number of text the way "%f" does (blanks, sign, digits,
// exponent, hex, inf, nan) but independently of LC_NUMERIC, and accepts ',' as
// well as '.' for the decimal mark. false when text holds no leading number.
bool ReadLeadingNumber (const char* text, double* value);
// The same, but a NaN or infinite number counts as no number: it would give no
// order to clamp by.
bool ReadFiniteNumber (const char* text, double* value);

// Reads a whole token as "%d" would if it had to take all of it: an optional
// sign and 1 to 9 digits, nothing else. false otherwise.
bool ReadWholeInteger (const char* token, int* value);

// Formats v with format (one floating-point conversion) into at most
// kDisplayTextSize bytes, then turns the first ',' into '.', so the text never
// shows the locale's decimal comma.
void mySprintf (char* text, const char* format, float v);
// The same for a double, for texts computed in double precision.
void FormatDisplayText (char* text, const char* format, double v);
// A text stepper: adds step to the finite leading number of text, bounds the sum
// to [lo, hi] and rewrites text with format. Any other text stays as it was.
void StepTextNumber (char* text, double step, double lo, double hi, const char* format);
// Reads one float as sscanf(text, format, v) would, through ReadLeadingNumber for
// a "%f"-style conversion. Returns the number of fields read (1 or 0), or -1 (EOF)
// when the text ends before the number.
int mySscanf (const char* text, const char* format, float* v);

// Sleeps ms milliseconds on the calling thread; returns 0, or -1 when interrupted.
int MyMilliSleep (int ms);
// Wall-clock time in microseconds.
double GetMicroseconds();

// Gain factor to dB; a gain of 0 or below (or NaN) gives -120.
float linearToDB (float x);
// dB to gain factor; below -120 dB (or NaN) gives exactly 0.
float dBtoLinear (float d);

// Normalised value to the index of an n-entry pop-up, within [0, n - 1].
int FloatToIndexPopup (float v, int n);
// Index of an n-entry pop-up to its normalised value; 0 for n <= 1.
float IndexPopupToFloat (int i, int n);

// Exponential curve 2^(k x) / 2^k for x in [0, 1]; 0 below x = 0.001.
float fLinTofLog (float x, float k);
// Inverse of fLinTofLog; 0 for y <= 0 or k = 0.
float fLogTofLin (float y, float k);
} // namespace olv
