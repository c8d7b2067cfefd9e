#pragma once

#include "engine/SimdFloat.h"

#include <cstdint>

// Single-precision sine, exponentials, hyperbolic tangent, tangent and power for the per-sample
// paths of the engines. Each stays within a few units in the last place of the exact result
// (a few 1e-7, relative, or absolute where the result nears 0) over the ranges the engines use.
// Each is written once for a float and for four floats at a time (talvane::simd::Float4), with
// lane-for-lane the same result, and without branches or library calls. NaN passes through, as
// it does through the library functions.
namespace talvane::fastmath
{
using simd::Float4;

namespace detail
{
using simd::abs;
using simd::bitsToFloat;
using simd::clamp;
using simd::copysign;
using simd::floatToBits;
using simd::max;
using simd::min;
using simd::select;
using simd::shiftLeft;
using simd::toFloat;
using simd::truncate;

// 2^f for |f| <= 0.5: the Taylor series of e^(f ln 2) to the eighth term (error below 1e-8).
template <typename T> TALVANE_INLINE T exp2Fraction(T f) noexcept
{
    constexpr float c1 = 0.693147181f, c2 = 0.240226507f, c3 = 0.0555041087f, c4 = 0.00961812911f;
    constexpr float c5 = 0.00133335581f, c6 = 0.000154035304f, c7 = 1.52527338e-5f;
    return 1.0f + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * (c5 + f * (c6 + f * c7))))));
}

// The Taylor series of sin(2 pi a) to the a^11 term: below 6e-9 for |a| <= 1/4.
template <typename T> TALVANE_INLINE T sinSeries(T a) noexcept
{
    constexpr float c1 = 6.28318531f, c3 = -41.3417022f, c5 = 81.6052493f, c7 = -76.7058598f;
    constexpr float c9 = 42.0586939f, c11 = -15.0946426f;
    const T a2 = a * a;
    return a * (c1 + a2 * (c3 + a2 * (c5 + a2 * (c7 + a2 * (c9 + a2 * c11)))));
}

// The phase held where an int can hold it (NaN to the bottom: it is put back by the callers),
// folded to r in [-1/2, 1/2].
template <typename T> TALVANE_INLINE T foldedPhase(T phase) noexcept
{
    const T held = clamp(phase, -4194304.0f, 4194304.0f);
    const T q = held - toFloat(truncate(held));
    return q - toFloat(truncate(q + q));
}

template <typename T> TALVANE_INLINE T sinCycles(T phase) noexcept
{
    // |r| folded to a in [0, 1/4], where the series is accurate:
    // sin(2 pi r) = sign(r) sin(2 pi a), a = min(|r|, 1/2 - |r|).
    const T r = foldedPhase(phase);
    const T magnitude = abs(r);
    const T a = min(magnitude, 0.5f - magnitude);
    return select(phase == phase, copysign(sinSeries(a), r), phase);
}

template <typename T> struct SineCosine
{
    T sine;
    T cosine;
};

template <typename T> TALVANE_INLINE SineCosine<T> sinCosCycles(T phase) noexcept
{
    // The sine as sinCycles has it; the cosine from the same fold:
    // cos(2 pi r) = sin(2 pi (1/4 - |r|)), and 1/4 - |r| lies in [-1/4, 1/4].
    const T r = foldedPhase(phase);
    const T magnitude = abs(r);
    const T a = min(magnitude, 0.5f - magnitude);
    const T sine = select(phase == phase, copysign(sinSeries(a), r), phase);
    const T cosine = select(phase == phase, sinSeries(0.25f - magnitude), phase);
    return {sine, cosine};
}

template <typename T> TALVANE_INLINE T exp2(T x) noexcept
{
    // Held where 2^n is a normal float (the engines stay far inside). With x + 126.5 positive,
    // truncation is the floor, so n is x rounded to the nearest whole number.
    const T held = clamp(x, -126.0f, 127.0f);
    const auto shifted = truncate(held + 126.5f);
    const T result = exp2Fraction(held - toFloat(shifted - 126)) * bitsToFloat(shiftLeft(shifted + 1, 23));
    return select(x == x, result, x);
}

// tanh of a magnitude from 1/4 up: 1 - 2 / (e^(2 |x|) + 1).
template <typename T> TALVANE_INLINE T tanhOfLarge(T magnitude) noexcept
{
    const T e = exp2(magnitude * 2.88539008f); // e^(2 |x|)
    return 1.0f - 2.0f / (e + 1.0f);
}

// Near 0 the form above loses its relative precision; the series to x^9 keeps it (below 3e-9
// up to 1/4).
template <typename T> TALVANE_INLINE T tanhOfSmall(T magnitude) noexcept
{
    const T x2 = magnitude * magnitude;
    constexpr float t3 = -1.0f / 3.0f, t5 = 2.0f / 15.0f, t7 = -17.0f / 315.0f, t9 = 62.0f / 2835.0f;
    return magnitude * (1.0f + x2 * (t3 + x2 * (t5 + x2 * (t7 + x2 * t9))));
}

template <typename T> TALVANE_INLINE T tanh(T x) noexcept
{
    const T magnitude = min(abs(x), T(9.1f));
    const T form = select(magnitude < T(0.25f), tanhOfSmall(magnitude), tanhOfLarge(magnitude));
    return select(x == x, copysign(form, x), x);
}

template <typename T> struct Ratio
{
    T numerator;
    T denominator;
};

template <typename T> TALVANE_INLINE Ratio<T> tanOfWarpRatio(T x) noexcept
{
    const T x2 = x * x;
    constexpr float s3 = -1.0f / 6.0f, s5 = 1.0f / 120.0f, s7 = -1.0f / 5040.0f, s9 = 1.0f / 362880.0f;
    constexpr float s11 = -1.0f / 39916800.0f;
    constexpr float c2 = -0.5f, c4 = 1.0f / 24.0f, c6 = -1.0f / 720.0f, c8 = 1.0f / 40320.0f;
    constexpr float c10 = -1.0f / 3628800.0f, c12 = 1.0f / 479001600.0f;
    const T sine = x * (1.0f + x2 * (s3 + x2 * (s5 + x2 * (s7 + x2 * (s9 + x2 * s11)))));
    const T cosine = 1.0f + x2 * (c2 + x2 * (c4 + x2 * (c6 + x2 * (c8 + x2 * (c10 + x2 * c12)))));
    return {sine, cosine};
}

template <typename T> TALVANE_INLINE T tanOfWarp(T x) noexcept
{
    const auto ratio = tanOfWarpRatio(x);
    return ratio.numerator / ratio.denominator;
}

template <typename T> TALVANE_INLINE T log2(T x) noexcept
{
    const auto bits = floatToBits(max(x, T(1.0e-37f)));
    // The mantissa m in [sqrt 1/2, sqrt 2) and the exponent that goes with it.
    const auto exponent = (bits - 0x3f3504f3) >> 23; // 0x3f3504f3: the bits of sqrt(1/2)
    const T m = bitsToFloat(bits - shiftLeft(exponent, 23));
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: the series to s^9 (below 1e-9).
    const T s = (m - 1.0f) / (m + 1.0f);
    const T s2 = s * s;
    constexpr float twoOverLn2 = 2.88539008f;
    const T logM =
        twoOverLn2 * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (0.2f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return toFloat(exponent) + logM;
}
} // namespace detail

// sin(2 pi phase), the phase in cycles (any |phase| below 2^22).
TALVANE_INLINE float sinCycles(float phase) noexcept
{
    return detail::sinCycles(phase);
}
TALVANE_INLINE Float4 sinCycles(Float4 phase) noexcept
{
    return detail::sinCycles(phase);
}

// sin and cos of 2 pi phase together, for less than the cost of two sines; the sine is
// sinCycles's to the bit.
using detail::SineCosine;
TALVANE_INLINE SineCosine<float> sinCosCycles(float phase) noexcept
{
    return detail::sinCosCycles(phase);
}
TALVANE_INLINE SineCosine<Float4> sinCosCycles(Float4 phase) noexcept
{
    return detail::sinCosCycles(phase);
}

// 2^x.
TALVANE_INLINE float exp2(float x) noexcept
{
    return detail::exp2(x);
}
TALVANE_INLINE Float4 exp2(Float4 x) noexcept
{
    return detail::exp2(x);
}

// e^x.
TALVANE_INLINE float exp(float x) noexcept
{
    return detail::exp2(x * 1.44269504f);
}
TALVANE_INLINE Float4 exp(Float4 x) noexcept
{
    return detail::exp2(x * 1.44269504f);
}

// tanh(x): within 2e-7 of it, relative, everywhere; exactly +-1 beyond |x| = 9.1.
TALVANE_INLINE float tanh(float x) noexcept
{
    return detail::tanh(x);
}
TALVANE_INLINE Float4 tanh(Float4 x) noexcept
{
    // The four lanes usually agree on which form they need: only that one is worked out then,
    // with the same result, lane for lane.
    const Float4 magnitude = min(abs(x), Float4(9.1f));
    const int small = laneBits(magnitude < Float4(0.25f));
    if (small == 0)
        return select(x == x, copysign(detail::tanhOfLarge(magnitude), x), x);
    if (small == 0xf) // no lane is NaN
        return copysign(detail::tanhOfSmall(magnitude), x);
    return detail::tanh(x);
}

// tan(x) for 0 <= x <= 1.26 (up to 0.4 pi, the widest warp of a state-variable filter), from
// the Taylor series of sine and cosine (each below 4e-9 there).
TALVANE_INLINE float tanOfWarp(float x) noexcept
{
    return detail::tanOfWarp(x);
}
TALVANE_INLINE Float4 tanOfWarp(Float4 x) noexcept
{
    return detail::tanOfWarp(x);
}
// The same as its sine over its cosine, for a caller that folds the division into its own.
using detail::Ratio;
TALVANE_INLINE Ratio<Float4> tanOfWarpRatio(Float4 x) noexcept
{
    return detail::tanOfWarpRatio(x);
}

// log2(x) for x > 0 (0 and below give a large negative number, not -inf).
TALVANE_INLINE float log2(float x) noexcept
{
    return detail::log2(x);
}
TALVANE_INLINE Float4 log2(Float4 x) noexcept
{
    return detail::log2(x);
}

// base^exponent for base >= 0 (a base of 0, or below, gives 0).
template <typename T> TALVANE_INLINE T pow(T base, float exponent) noexcept
{
    return simd::select(base > T(0.0f), detail::exp2(exponent * detail::log2(base)), T(0.0f));
}
} // namespace talvane::fastmath
