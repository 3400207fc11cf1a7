#pragma once

namespace olv
{
// Element-wise operations on float arrays for the spectral processing, one
// function per vector routine the design names:
//
//   ours                                         design's routine
//   squares(a, sa, c, sc, n)        c = a * a      vDSP_vsq
//   add(a, sa, b, sb, c, sc, n)     c = a + b      vDSP_vadd
//   multiply(a, sa, b, sb, c, sc, n) c = a * b     vDSP_vmul
//   scale(a, sa, s, c, sc, n)       c = a * s      vDSP_vsmul
//   scaleAdd(a, sa, s, b, sb, d, sd, n)  d = a * s + b   vDSP_vsma
//   squareRoots(x, y, n)            y = sqrt(x)    vvsqrtf
//   arcTangents(yIn, xIn, z, n)     z = atan2(yIn, xIn)  vvatan2f
//   cosines(x, y, n)                y = cos(x)     vvcosf
//   sines(x, y, n)                  y = sin(x)     vvsinf
//   sinesCosines(x, s, c, n)        s = sin(x), c = cos(x)  vvsincosf
//
// Arguments: inputs first, the output last, then the count. Scalars are passed
// by value. Strides count elements (negative ones walk backwards from the
// pointer); stride 1 is the fast path. Any output may be exactly one of its
// inputs (in place); partly overlapping arrays are not allowed, nor two outputs
// in one array. A count below 1
// does nothing. Nothing allocates, so all of it may run on the audio thread.
//
// Accuracy: the arithmetic ones are plain float operations. The trigonometric
// ones are polynomial approximations: sines and cosines within 1e-7 absolute,
// and about 1e-6 relative for |x| <= 64; arc tangents within 3e-7 relative.
// sinesCosines gives exactly what sines and cosines give, in one pass.
// Sines and cosines of |x| > 8192, and non-finite inputs, go through the C
// library.

namespace VectorOps
{
void squares (const float* a, long strideA, float* c, long strideC, long n);
void add (const float* a, long strideA, const float* b, long strideB, float* c, long strideC, long n);
void multiply (const float* a, long strideA, const float* b, long strideB, float* c, long strideC, long n);
void scale (const float* a, long strideA, float s, float* c, long strideC, long n);
void scaleAdd (const float* a, long strideA, float s, const float* b, long strideB, float* d, long strideD, long n);

void squareRoots (const float* x, float* y, long n);
void arcTangents (const float* yIn, const float* xIn, float* z, long n);
void cosines (const float* x, float* y, long n);
void sines (const float* x, float* y, long n);
void sinesCosines (const float* x, float* s, float* c, long n);
} // namespace VectorOps
} // namespace olv
