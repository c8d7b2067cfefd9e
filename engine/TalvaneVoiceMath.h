#pragma once

#include <cmath>

// Small numeric helpers shared by the voice engine's source files.
namespace talvane::voicemath
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Limits x to [low, high]; NaN gives low, so a bad value can never leak through a clamp.
inline float clampValue(float x, float low, float high) noexcept
{
    if (!(x > low))
        return low;
    return x < high ? x : high;
}

inline bool isFinite(float x) noexcept
{
    return std::abs(x) <= 3.4028235e38f;
}

// Rounds to the nearest integer with halves to even, whatever the thread's rounding mode.
inline float roundHalfEven(float x) noexcept
{
    const float rounded = std::round(x);
    if (std::abs(x - std::trunc(x)) == 0.5f)
        return 2.0f * std::round(0.5f * x);
    return rounded;
}

// The one-pole smoothing step 1 - exp(-1 / (seconds * sampleRate)).
inline float smoothingCoefficient(float seconds, float sampleRate) noexcept
{
    return 1.0f - std::exp(-1.0f / (seconds * sampleRate));
}
} // namespace talvane::voicemath
