#pragma once

// Marks a hot function whose loops the compiler vectorises: on x86-64 with GCC
// it gets a second copy built for AVX2 machines (twice the vector width),
// chosen once at load time, and everything it calls is inlined into it so the
// inner loops share that copy. The AVX2 copy may fuse multiply-adds, so
// results can differ between machines by float rounding.
//
// OLV_WIDE_SIMD_EXACT is the same for loops whose results must not depend on
// the machine: its AVX2 copy has no fused multiply-adds, so it makes the same
// float operations, element by element, as the baseline copy.
//
// ThreadSanitizer builds keep one copy: its runtime is not up yet when the
// loader runs the copy-selecting resolvers, and the program crashes at start.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__SANITIZE_THREAD__)
#define OLV_WIDE_SIMD __attribute__ ((target_clones ("arch=x86-64-v3", "default"), flatten))
#define OLV_WIDE_SIMD_EXACT __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
#define OLV_WIDE_SIMD
#define OLV_WIDE_SIMD_EXACT
#endif

// OLV_WIDE_SIMD with a third copy for AVX-512 machines, for loops that may
// fuse multiply-adds: the same float operations, the multiply-adds fused as in
// the AVX2 copy, at twice its width. There is no exact variant: GCC fuses
// under avx512f whatever the target string says.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11 && ! defined(__SANITIZE_THREAD__)
#define OLV_WIDEST_SIMD __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten))
#else
#define OLV_WIDEST_SIMD
#endif

// The same two copies written out, for hot paths whose baseline copy the tests
// run on any machine: define the function twice, once with OLV_WIDE_COPY (or
// OLV_WIDE_COPY_EXACT, without fused multiply-adds) and once with
// OLV_BASELINE_COPY, both calling one inline body, and pick the copy with
// UseWideSimd() (UseWideSimdExact()).
//
// Every copy here is flattened: all that the body calls is inlined into it.
// Keep such bodies to a few loops. A body that expands into many cases
// (templates instantiated per case) makes one huge function per copy that the
// optimiser takes minutes over; give its wide copy a unit of its own compiled
// with the target flags instead, as Tambrel's tap sum (tambrel/TapSumWide.cpp).
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && __GNUC__ >= 11
#define OLV_WIDE_COPY __attribute__ ((target ("arch=x86-64-v3"), flatten))
#define OLV_WIDE_COPY_EXACT __attribute__ ((target ("avx2"), flatten))
#define OLV_BASELINE_COPY __attribute__ ((flatten))
#else
#define OLV_WIDE_COPY
#define OLV_WIDE_COPY_EXACT
#define OLV_BASELINE_COPY
#endif

namespace olv
{
// Whether the processor runs the wide copies (x86-64-v3, or AVX2 for the exact
// ones), decided once when the program or plug-in loads. OLV_SIMD=baseline in
// the environment keeps every explicit copy at the baseline: the tests use it
// to run those copies on a machine that would take the wide ones.
bool UseWideSimd();
bool UseWideSimdExact();
// Whether it runs the widest explicit copies, built for x86-64-v4 (AVX-512),
// where a hot path has one. OLV_SIMD=avx2 stops at the wide copies, so that
// the tests run those on an AVX-512 machine; OLV_SIMD=baseline stops before.
bool UseWidestSimd();
} // namespace olv
