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

// tanh in single precision through one double-precision exp: within 1 ulp of the correctly
// rounded result over the whole float range (checked exhaustively), and faster than the C
// library's tanhf, which dominated the voice's cost. NaN passes through; +-inf gives +-1.
inline float tanhFloat(float x) noexcept
{
    const float magnitude = std::abs(x);
    if (magnitude < 0.0002f)
        return x; // x - x^3/3 rounds to x here
    if (magnitude > 9.1f)
        return std::copysign(1.0f, x); // 1 - tanh(x) is below half an ulp of 1
    const double e = std::exp(2.0 * static_cast<double>(x));
    return static_cast<float>((e - 1.0) / (e + 1.0));
}

// The one-pole smoothing step 1 - exp(-1 / (seconds * sampleRate)).
inline float smoothingCoefficient(float seconds, float sampleRate) noexcept
{
    return 1.0f - std::exp(-1.0f / (seconds * sampleRate));
}
} // namespace talvane::voicemath
