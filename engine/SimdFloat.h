#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TALVANE_SIMD_SSE2 1
#endif

// The per-sample stages are long chains of these small functions; each must disappear into its
// caller, whatever the inliner's size budget says.
#if defined(__GNUC__)
#define TALVANE_INLINE inline __attribute__((always_inline))
#else
#define TALVANE_INLINE inline
#endif

// Four floats processed at once: what the engines' per-sample stages run on, four samples at a
// time. Every operation gives, lane by lane, exactly what the same operation gives on a single
// float, so a formula written once for `float` and for `Float4` has one result either way.
// min and max follow the x86 rule (min(a, b) = a < b ? a : b, max(a, b) = a > b ? a : b), and
// `float` has the same overloads below.
namespace talvane::simd
{
#if TALVANE_SIMD_SSE2

struct Int4;

struct Float4
{
    __m128 v;

    Float4() noexcept : v(_mm_setzero_ps()) {}
    Float4(__m128 value) noexcept : v(value) {}
    Float4(float value) noexcept : v(_mm_set1_ps(value)) {}

    static Float4 load(const float* p) noexcept { return _mm_loadu_ps(p); }
    void store(float* p) const noexcept { _mm_storeu_ps(p, v); }
};

// A lane-wise condition: all bits set where it holds.
struct Mask4
{
    __m128 v;
};

struct Int4
{
    __m128i v;

    Int4(__m128i value) noexcept : v(value) {}
    Int4(std::int32_t value) noexcept : v(_mm_set1_epi32(value)) {}
};

TALVANE_INLINE Float4 operator+(Float4 a, Float4 b) noexcept
{
    return _mm_add_ps(a.v, b.v);
}
TALVANE_INLINE Float4 operator-(Float4 a, Float4 b) noexcept
{
    return _mm_sub_ps(a.v, b.v);
}
TALVANE_INLINE Float4 operator*(Float4 a, Float4 b) noexcept
{
    return _mm_mul_ps(a.v, b.v);
}
TALVANE_INLINE Float4 operator/(Float4 a, Float4 b) noexcept
{
    return _mm_div_ps(a.v, b.v);
}
TALVANE_INLINE Float4 operator-(Float4 a) noexcept
{
    return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f));
}

TALVANE_INLINE Mask4 operator<(Float4 a, Float4 b) noexcept
{
    return {_mm_cmplt_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator<=(Float4 a, Float4 b) noexcept
{
    return {_mm_cmple_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator>(Float4 a, Float4 b) noexcept
{
    return {_mm_cmpgt_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator>=(Float4 a, Float4 b) noexcept
{
    return {_mm_cmpge_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator==(Float4 a, Float4 b) noexcept
{
    return {_mm_cmpeq_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator!=(Float4 a, Float4 b) noexcept
{
    return {_mm_cmpneq_ps(a.v, b.v)};
}
TALVANE_INLINE Mask4 operator&&(Mask4 a, Mask4 b) noexcept
{
    return {_mm_and_ps(a.v, b.v)};
}
TALVANE_INLINE bool allTrue(Mask4 a) noexcept
{
    return _mm_movemask_ps(a.v) == 0xf;
}
// One bit per lane, lane 0 the lowest, set where the condition holds.
TALVANE_INLINE int laneBits(Mask4 a) noexcept
{
    return _mm_movemask_ps(a.v);
}

// The lanes moved up by Count places (lane i to lane i + Count), zeros coming in at lane 0.
template <int Count> TALVANE_INLINE Float4 shiftLanesUp(Float4 a) noexcept
{
    return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(a.v), 4 * Count));
}
// Lane 3 in every lane.
TALVANE_INLINE Float4 broadcastLast(Float4 a) noexcept
{
    return _mm_shuffle_ps(a.v, a.v, 0xff);
}
TALVANE_INLINE float firstLane(Float4 a) noexcept
{
    return _mm_cvtss_f32(a.v);
}
// Lanes 0 and 1 of a with lanes 0 and 1 of b, interleaved: a0 b0 a1 b1; the high ones: a2 b2 a3 b3.
TALVANE_INLINE Float4 interleaveLow(Float4 a, Float4 b) noexcept
{
    return _mm_unpacklo_ps(a.v, b.v);
}
TALVANE_INLINE Float4 interleaveHigh(Float4 a, Float4 b) noexcept
{
    return _mm_unpackhi_ps(a.v, b.v);
}
// Half HalfOfA of a (0: lanes 0 and 1, 1: lanes 2 and 3) in lanes 0 and 1, then half HalfOfB of b.
template <int HalfOfA, int HalfOfB> TALVANE_INLINE Float4 joinHalves(Float4 a, Float4 b) noexcept
{
    static_assert((HalfOfA == 0 || HalfOfA == 1) && (HalfOfB == 0 || HalfOfB == 1));
    constexpr int order =
        (2 * HalfOfA) | (2 * HalfOfA + 1) << 2 | (2 * HalfOfB) << 4 | (2 * HalfOfB + 1) << 6;
    return _mm_shuffle_ps(a.v, b.v, order);
}
// Two floats into lanes 0 and 1 (lanes 2 and 3 zero), and lanes 0 and 1 back.
TALVANE_INLINE Float4 loadPair(const float* p) noexcept
{
    return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
}
TALVANE_INLINE void storePair(Float4 a, float* p) noexcept
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v);
}
TALVANE_INLINE Mask4 operator||(Mask4 a, Mask4 b) noexcept
{
    return {_mm_or_ps(a.v, b.v)};
}

// condition ? a : b, lane by lane.
TALVANE_INLINE Float4 select(Mask4 condition, Float4 a, Float4 b) noexcept
{
    return _mm_or_ps(_mm_and_ps(condition.v, a.v), _mm_andnot_ps(condition.v, b.v));
}

TALVANE_INLINE Float4 min(Float4 a, Float4 b) noexcept
{
    return _mm_min_ps(a.v, b.v);
}
TALVANE_INLINE Float4 max(Float4 a, Float4 b) noexcept
{
    return _mm_max_ps(a.v, b.v);
}
TALVANE_INLINE Float4 abs(Float4 a) noexcept
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v);
}

// The magnitude of a with the sign of b.
TALVANE_INLINE Float4 copysign(Float4 a, Float4 b) noexcept
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    return _mm_or_ps(_mm_andnot_ps(sign, a.v), _mm_and_ps(sign, b.v));
}

// Truncated towards 0; |a| must be below 2^31.
TALVANE_INLINE Int4 truncate(Float4 a) noexcept
{
    return _mm_cvttps_epi32(a.v);
}
TALVANE_INLINE Float4 toFloat(Int4 a) noexcept
{
    return _mm_cvtepi32_ps(a.v);
}
TALVANE_INLINE Int4 operator+(Int4 a, Int4 b) noexcept
{
    return _mm_add_epi32(a.v, b.v);
}
TALVANE_INLINE Int4 operator-(Int4 a, Int4 b) noexcept
{
    return _mm_sub_epi32(a.v, b.v);
}
TALVANE_INLINE Int4 operator<<(Int4 a, int bits) noexcept
{
    return _mm_slli_epi32(a.v, bits);
}
TALVANE_INLINE Int4 operator>>(Int4 a, int bits) noexcept
{
    return _mm_srai_epi32(a.v, bits);
}
TALVANE_INLINE Int4 shiftLeft(Int4 a, int bits) noexcept
{
    return a << bits;
}
TALVANE_INLINE Float4 bitsToFloat(Int4 a) noexcept
{
    return _mm_castsi128_ps(a.v);
}
TALVANE_INLINE Int4 floatToBits(Float4 a) noexcept
{
    return _mm_castps_si128(a.v);
}

#else

// Elsewhere: four plain floats, with the same operations.
struct Float4
{
    float v[4];

    Float4() noexcept : v{} {}
    Float4(float value) noexcept : v{value, value, value, value} {}

    static Float4 load(const float* p) noexcept
    {
        Float4 r;
        std::memcpy(r.v, p, sizeof r.v);
        return r;
    }
    void store(float* p) const noexcept { std::memcpy(p, v, sizeof v); }
};

struct Mask4
{
    bool v[4];
};

struct Int4
{
    std::int32_t v[4];

    Int4() noexcept : v{} {}
    Int4(std::int32_t value) noexcept : v{value, value, value, value} {}
};

template <typename Op> Float4 lanes(Op op) noexcept
{
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op(i);
    return r;
}

template <typename Op> Mask4 maskLanes(Op op) noexcept
{
    Mask4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op(i);
    return r;
}

template <typename Op> Int4 intLanes(Op op) noexcept
{
    Int4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op(i);
    return r;
}

TALVANE_INLINE Float4 operator+(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] + b.v[i]; });
}
TALVANE_INLINE Float4 operator-(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] - b.v[i]; });
}
TALVANE_INLINE Float4 operator*(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] * b.v[i]; });
}
TALVANE_INLINE Float4 operator/(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] / b.v[i]; });
}
TALVANE_INLINE Float4 operator-(Float4 a) noexcept
{
    return lanes([&](int i) { return -a.v[i]; });
}

TALVANE_INLINE Mask4 operator<(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] < b.v[i]; });
}
TALVANE_INLINE Mask4 operator<=(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] <= b.v[i]; });
}
TALVANE_INLINE Mask4 operator>(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] > b.v[i]; });
}
TALVANE_INLINE Mask4 operator>=(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] >= b.v[i]; });
}
TALVANE_INLINE Mask4 operator==(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] == b.v[i]; });
}
TALVANE_INLINE Mask4 operator!=(Float4 a, Float4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] != b.v[i]; });
}
TALVANE_INLINE Mask4 operator&&(Mask4 a, Mask4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] && b.v[i]; });
}
TALVANE_INLINE Mask4 operator||(Mask4 a, Mask4 b) noexcept
{
    return maskLanes([&](int i) { return a.v[i] || b.v[i]; });
}

TALVANE_INLINE bool allTrue(Mask4 a) noexcept
{
    return a.v[0] && a.v[1] && a.v[2] && a.v[3];
}
TALVANE_INLINE int laneBits(Mask4 a) noexcept
{
    return (a.v[0] ? 1 : 0) | (a.v[1] ? 2 : 0) | (a.v[2] ? 4 : 0) | (a.v[3] ? 8 : 0);
}
template <int Count> TALVANE_INLINE Float4 shiftLanesUp(Float4 a) noexcept
{
    return lanes([&](int i) { return i >= Count ? a.v[i - Count] : 0.0f; });
}
TALVANE_INLINE Float4 broadcastLast(Float4 a) noexcept
{
    return Float4(a.v[3]);
}
TALVANE_INLINE float firstLane(Float4 a) noexcept
{
    return a.v[0];
}
TALVANE_INLINE Float4 interleaveLow(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return i % 2 == 0 ? a.v[i / 2] : b.v[i / 2]; });
}
TALVANE_INLINE Float4 interleaveHigh(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return i % 2 == 0 ? a.v[2 + i / 2] : b.v[2 + i / 2]; });
}
template <int HalfOfA, int HalfOfB> TALVANE_INLINE Float4 joinHalves(Float4 a, Float4 b) noexcept
{
    static_assert((HalfOfA == 0 || HalfOfA == 1) && (HalfOfB == 0 || HalfOfB == 1));
    return lanes([&](int i) { return i < 2 ? a.v[2 * HalfOfA + i] : b.v[2 * HalfOfB + i - 2]; });
}
TALVANE_INLINE Float4 loadPair(const float* p) noexcept
{
    return lanes([&](int i) { return i < 2 ? p[i] : 0.0f; });
}
TALVANE_INLINE void storePair(Float4 a, float* p) noexcept
{
    p[0] = a.v[0];
    p[1] = a.v[1];
}
TALVANE_INLINE Float4 select(Mask4 c, Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return c.v[i] ? a.v[i] : b.v[i]; });
}
TALVANE_INLINE Float4 min(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] < b.v[i] ? a.v[i] : b.v[i]; });
}
TALVANE_INLINE Float4 max(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return a.v[i] > b.v[i] ? a.v[i] : b.v[i]; });
}
TALVANE_INLINE Float4 abs(Float4 a) noexcept
{
    return lanes([&](int i) { return std::abs(a.v[i]); });
}
TALVANE_INLINE Float4 copysign(Float4 a, Float4 b) noexcept
{
    return lanes([&](int i) { return std::copysign(a.v[i], b.v[i]); });
}
TALVANE_INLINE Int4 truncate(Float4 a) noexcept
{
    return intLanes([&](int i) { return static_cast<std::int32_t>(a.v[i]); });
}
TALVANE_INLINE Float4 toFloat(Int4 a) noexcept
{
    return lanes([&](int i) { return static_cast<float>(a.v[i]); });
}
TALVANE_INLINE Int4 operator+(Int4 a, Int4 b) noexcept
{
    return intLanes([&](int i) { return a.v[i] + b.v[i]; });
}
TALVANE_INLINE Int4 operator-(Int4 a, Int4 b) noexcept
{
    return intLanes([&](int i) { return a.v[i] - b.v[i]; });
}
TALVANE_INLINE Int4 operator<<(Int4 a, int bits) noexcept
{
    return intLanes([&](int i)
                    { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.v[i]) << bits); });
}
TALVANE_INLINE Int4 operator>>(Int4 a, int bits) noexcept
{
    return intLanes([&](int i) { return a.v[i] >> bits; });
}
TALVANE_INLINE Int4 shiftLeft(Int4 a, int bits) noexcept
{
    return a << bits;
}
TALVANE_INLINE Float4 bitsToFloat(Int4 a) noexcept
{
    Float4 r;
    std::memcpy(r.v, a.v, sizeof r.v);
    return r;
}
TALVANE_INLINE Int4 floatToBits(Float4 a) noexcept
{
    Int4 r;
    std::memcpy(r.v, a.v, sizeof r.v);
    return r;
}

#endif

// Mixed with plain floats, and compound assignment: the same for every lane type.
TALVANE_INLINE Float4 operator+(Float4 a, float b) noexcept
{
    return a + Float4(b);
}
TALVANE_INLINE Float4 operator+(float a, Float4 b) noexcept
{
    return Float4(a) + b;
}
TALVANE_INLINE Float4 operator-(Float4 a, float b) noexcept
{
    return a - Float4(b);
}
TALVANE_INLINE Float4 operator-(float a, Float4 b) noexcept
{
    return Float4(a) - b;
}
TALVANE_INLINE Float4 operator*(Float4 a, float b) noexcept
{
    return a * Float4(b);
}
TALVANE_INLINE Float4 operator*(float a, Float4 b) noexcept
{
    return Float4(a) * b;
}
TALVANE_INLINE Float4 operator/(Float4 a, float b) noexcept
{
    return a / Float4(b);
}
TALVANE_INLINE Float4 operator/(float a, Float4 b) noexcept
{
    return Float4(a) / b;
}
TALVANE_INLINE Float4& operator+=(Float4& a, Float4 b) noexcept
{
    return a = a + b;
}
TALVANE_INLINE Float4& operator*=(Float4& a, Float4 b) noexcept
{
    return a = a * b;
}

// The same operations on one float, so that one formula serves both.
TALVANE_INLINE float select(bool condition, float a, float b) noexcept
{
    return condition ? a : b;
}
TALVANE_INLINE float min(float a, float b) noexcept
{
    return a < b ? a : b;
}
TALVANE_INLINE float max(float a, float b) noexcept
{
    return a > b ? a : b;
}
TALVANE_INLINE float abs(float a) noexcept
{
    return std::abs(a);
}
TALVANE_INLINE float copysign(float a, float b) noexcept
{
    return std::copysign(a, b);
}
TALVANE_INLINE std::int32_t truncate(float a) noexcept
{
    return static_cast<std::int32_t>(a);
}
TALVANE_INLINE float toFloat(std::int32_t a) noexcept
{
    return static_cast<float>(a);
}
TALVANE_INLINE float bitsToFloat(std::int32_t bits) noexcept
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
// a shifted left by the given bits, for negative a too.
TALVANE_INLINE std::int32_t shiftLeft(std::int32_t a, int bits) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << bits);
}
TALVANE_INLINE std::int32_t floatToBits(float value) noexcept
{
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// x held to [low, high]; NaN becomes low.
template <typename T> TALVANE_INLINE T clamp(T x, float low, float high) noexcept
{
    return min(max(x, T(low)), T(high));
}
} // namespace talvane::simd
