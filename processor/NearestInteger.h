#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace parameterReads
{
// The nearest integer with halves to even, whatever rounding mode the host has left set; held at
// the int range, and 0 for a value that is not finite.
inline int nearestIntegerTiesToEven(float value) noexcept
{
    const double x = value;
    const double below = std::floor(x);
    const double fraction = x - below;
    double rounded = below + 1.0;
    if (fraction < 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) == 0.0))
        rounded = below;

    constexpr double lowest = std::numeric_limits<int>::lowest();
    constexpr double highest = std::numeric_limits<int>::max();
    return std::isfinite(rounded) ? static_cast<int>(std::clamp(rounded, lowest, highest)) : 0;
}
} // namespace parameterReads
