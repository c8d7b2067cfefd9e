#pragma once

#include <algorithm>

// The clamps of the preset builders (the factory descriptions and the generators). Plain single
// precision comparisons, so the same inputs give the same records on every platform.
namespace presetClamps
{
// lo when x < lo, else the smaller of x and hi.
constexpr float clampTo(float x, float lo, float hi) noexcept
{
    return x < lo ? lo : std::min(x, hi);
}

constexpr float clamp01(float x) noexcept
{
    return clampTo(x, 0.0f, 1.0f);
}

constexpr float clampSigned(float x) noexcept
{
    return clampTo(x, -1.0f, 1.0f);
}
} // namespace presetClamps
