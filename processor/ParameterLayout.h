#pragma once

#include "processor/ParameterIDs.h"
#include "processor/ParameterTable.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

// The LFO rates use a square law instead of a skew: normalised p gives min + (max - min) * p^2, and
// every value lies on a 0.0001 grid, so slow rates get most of a control's travel and the display
// never shows more digits than a rate can hold. The signatures are those of the range's remap
// functions.
namespace lfoRateMapping
{
float fromNormalised(float rangeStart, float rangeEnd, float normalised) noexcept;
float toNormalised(float rangeStart, float rangeEnd, float value) noexcept;
float snapToLegalValue(float rangeStart, float rangeEnd, float value) noexcept;
} // namespace lfoRateMapping

// The skew that puts `centre` at normalised 0.5, in single precision as the range itself computes.
float skewForCentre(float minimum, float maximum, float centre) noexcept;

juce::NormalisableRange<float> makeParameterRange(const ParameterSpec& spec);
std::unique_ptr<juce::RangedAudioParameter> makeParameter(const ParameterSpec& spec);

// The parameter tree's value holders and parameter objects, resolved once by host index, so the
// audio thread reads a parameter without looking its ID up. Pair with findParameterIndex, evaluated
// at compile time:
//     constexpr auto cutoff = findParameterIndex("filter1Cutoff");
//     const auto value = parameterValues.raw(cutoff);
class ParameterValueTable
{
public:
    explicit ParameterValueTable(juce::AudioProcessorValueTreeState& state);

    // The plain (real-range) value: a choice's index, a switch's 0 or 1.
    float raw(int index) const noexcept { return holder(index).load(std::memory_order_relaxed); }
    std::atomic<float>& holder(int index) const noexcept { return *values[static_cast<std::size_t>(index)]; }
    juce::RangedAudioParameter& parameter(int index) const noexcept
    {
        return *parameters[static_cast<std::size_t>(index)];
    }

private:
    std::array<std::atomic<float>*, parameterCount> values{};
    std::array<juce::RangedAudioParameter*, parameterCount> parameters{};
};
