#pragma once

#include "processor/NearestInteger.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace parameterReads
{
// A parameter read by host index, resolved at compile time so that the audio thread never builds or
// compares an ID. The fallback is what a read by ID gives when the tree has no such parameter; an
// index of -1 stands for such a missing parameter.
struct ParameterRead
{
    int index;
    float fallback;
};

constexpr ParameterRead parameterRead(std::string_view id, float fallback)
{
    return {findParameterIndex(id), fallback};
}

// A read that has no parameter behind it and always gives its fallback.
constexpr ParameterRead noParameter{-1, 0.0f};

// True when the layout has the parameter and the fallback is its default, so that a read by index
// gives exactly what a read by ID would, whichever of the two the code uses.
constexpr bool readMatchesLayout(const ParameterRead& read)
{
    return read.index >= 0 &&
           parameterSpecs[static_cast<std::size_t>(read.index)].defaultValue == read.fallback;
}

inline float rawValue(const TalvaneVeskAudioProcessor& processor, const ParameterRead& read) noexcept
{
    return read.index < 0 ? read.fallback : processor.readParameter(read.index);
}

// With this block's matrix offset applied.
inline float modulatedValue(const TalvaneVeskAudioProcessor& processor, const ParameterRead& read) noexcept
{
    return read.index < 0 ? read.fallback : processor.readModulatedParameter(read.index);
}

// A switch is on from 0.5 up.
inline bool switchOf(float value) noexcept
{
    return value >= 0.5f;
}

// A choice or other whole number: nearest integer, halves to even. A value no int can hold gives 0
// (NaN) or the nearest bound far outside every range; the engines clamp.
inline int choiceOf(float value) noexcept
{
    constexpr float limit = 1.0e9f;
    if (!(std::abs(value) < limit))
        return std::isnan(value) ? 0 : static_cast<int>(std::copysign(limit, value));
    return nearestIntegerTiesToEven(value);
}

inline bool switchValue(const TalvaneVeskAudioProcessor& processor, const ParameterRead& read) noexcept
{
    return switchOf(rawValue(processor, read));
}

inline int roundedValue(const TalvaneVeskAudioProcessor& processor, const ParameterRead& read) noexcept
{
    return choiceOf(rawValue(processor, read));
}
} // namespace parameterReads
