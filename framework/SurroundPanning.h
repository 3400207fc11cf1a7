#pragma once

#include <type_traits>

namespace olv
{
// Pan laws that place a source on a circle of loudspeakers. The position p runs
// once around the circle: p * 180 degrees, 0 at the front centre, negative to
// the left. Between the two loudspeakers nearest to p the gains cross-fade
// linearly in amplitude (they sum to 1); the law's other loudspeakers get
// kSilentGain. Positions outside [-1, 1] are taken as the nearest end and a
// non-finite position as the front.
//
// All of them are allocation-free and meant for the audio thread.

// Not 0: the tiny gain the laws give the loudspeakers away from the source.
constexpr float kSilentGain = 1e-13f;

// Eight gains of one panned source. Which loudspeaker a slot stands for
// depends on the output count (see ApplySurroundLaw); the laws leave the slots
// they do not use as they were, so clearing them is the caller's.
struct AmplSurround
{
    enum Slot
    {
        L = 0,
        C = 1,
        R = 2,
        Ls = 3,
        Rs = 4
    };
    float gains[8];
};
static_assert (sizeof (AmplSurround) == 8 * sizeof (float), "AmplSurround is eight packed floats");
static_assert (std::is_trivially_copyable<AmplSurround>::value, "AmplSurround is a plain record");

// right = (p + 1) / 2, left = 1 - right.
void GetAmplStereo (float p, float* left, float* right);
// a -45, b +45, d +135, c -135 degrees.
void GetAmplQuad (float p, float* a, float* b, float* c, float* d);
// a -45, b 0, c +45, e +135, d -135 degrees.
void GetAmpl50 (float p, float* a, float* b, float* c, float* d, float* e);
// a -22.5, c +22.5, h +67.5, f +112.5, e +157.5, d -157.5, b -112.5, g -67.5 degrees.
void GetAmplOcto (float p, float* a, float* b, float* c, float* d, float* e, float* f, float* g, float* h);

// The law that fits the output count, written into r's slots:
//   8 or more: octo, a..h on slots 0..7;
//   5 to 7:    five, a..e on slots 0..4 (L, C, R, Ls, Rs);
//   4:         quad, a, b, c, d on slots 0, 2, 3, 4;
//   below 4:   stereo, left on slot 0 and right on slot 2.
void ApplySurroundLaw (float p, int outputs, AmplSurround* r);

// One source at p = spread * (1 - 2 * Rand()), uniform over (-spread, spread].
// spread is a normalised amount: it is limited to [0, 1], non-finite is 0.
void GetAmplSurround (float spread, int outputs, AmplSurround* r);
// Two sources, each at its own draw (r1's first), each into its own record.
void GetAmplSSurround (float spread, int outputs, AmplSurround* r1, AmplSurround* r2);
// Divides all sixteen gains by 1.414 (that constant, not sqrt(2)).
void CorrectAmplSurround (AmplSurround* r1, AmplSurround* r2);
} // namespace olv
