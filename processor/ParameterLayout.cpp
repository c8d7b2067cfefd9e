#include "processor/ParameterLayout.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compile-time checks of the table against itself and against the matrix targets.

constexpr bool equal(const char* a, const char* b)
{
    return std::string_view(a) == std::string_view(b);
}

constexpr bool idsAreUnique()
{
    for (std::size_t i = 0; i < parameterSpecs.size(); ++i)
        for (std::size_t j = i + 1; j < parameterSpecs.size(); ++j)
            if (equal(parameterSpecs[i].id, parameterSpecs[j].id))
                return false;
    return true;
}

constexpr int countOf(ParameterKind kind)
{
    int count = 0;
    for (const auto& spec : parameterSpecs)
        count += spec.kind == kind ? 1 : 0;
    return count;
}

constexpr bool defaultsLieInTheirRanges()
{
    for (const auto& spec : parameterSpecs)
        if (!(spec.minimum < spec.maximum && spec.minimum <= spec.defaultValue &&
              spec.defaultValue <= spec.maximum))
            return false;
    return true;
}

// Each target modulates a distinct continuous parameter: offsets are added in normalised space,
// which only a continuous range gives meaning to.
constexpr bool targetsAreDistinctContinuousParameters()
{
    for (std::size_t t = 1; t < matrixTargetDescriptors.size(); ++t)
    {
        const auto* spec = findParameterSpec(matrixTargetDescriptors[t].parameterID);
        if (spec == nullptr || spec->kind != ParameterKind::continuous)
            return false;
        for (std::size_t u = t + 1; u < matrixTargetDescriptors.size(); ++u)
            if (equal(matrixTargetDescriptors[t].parameterID, matrixTargetDescriptors[u].parameterID))
                return false;
    }
    return true;
}

static_assert(idsAreUnique(), "parameter IDs must be unique");
static_assert(countOf(ParameterKind::continuous) == 272);
static_assert(countOf(ParameterKind::toggle) == 35);
static_assert(countOf(ParameterKind::choice) == 50);
static_assert(defaultsLieInTheirRanges());
static_assert(targetsAreDistinctContinuousParameters());

// 0.0001 as the single-precision constant the rate grid is built on.
constexpr float rateGrid = 0.0001f;

// JUCE 7's switch keeps whatever normalised value a host writes (0.488, say) while the instrument
// and the parameter tree act on the switch's state. A restored state that holds that state then
// skips the switch, and the host goes on showing and automating a value that no state holds. So the
// switch reports the state it acts on.
class SwitchParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

private:
    float getValue() const override { return get() ? 1.0f : 0.0f; }
};

juce::StringArray choiceTexts(const ParameterSpec& spec)
{
    if (spec.vocabulary == ChoiceVocabulary::matrixTargets)
        return TalvaneVeskAudioProcessor::getMatrixTargetNames();

    juce::StringArray texts;
    for (int index = 0; index < spec.numTexts; ++index)
        texts.add(choiceText(spec, index));
    return texts;
}
} // namespace

namespace lfoRateMapping
{
float fromNormalised(float rangeStart, float rangeEnd, float normalised) noexcept
{
    const auto p = std::clamp(normalised, 0.0f, 1.0f);
    return (rangeEnd - rangeStart) * p * p + rangeStart;
}

float toNormalised(float rangeStart, float rangeEnd, float value) noexcept
{
    const auto v = std::clamp(value, rangeStart, rangeEnd);
    return std::sqrt((v - rangeStart) / (rangeEnd - rangeStart));
}

float snapToLegalValue(float rangeStart, float rangeEnd, float value) noexcept
{
    const auto v = std::clamp(value, rangeStart, rangeEnd);
    return std::clamp(std::round(v / rateGrid) * rateGrid, rangeStart, rangeEnd);
}
} // namespace lfoRateMapping

float skewForCentre(float minimum, float maximum, float centre) noexcept
{
    // ln 0.5 as a float literal: the skew must come out the same on every platform's libm.
    constexpr float logOneHalf = -0.6931472f;
    return logOneHalf / std::log((centre - minimum) / (maximum - minimum));
}

juce::NormalisableRange<float> makeParameterRange(const ParameterSpec& spec)
{
    switch (spec.form)
    {
    case RangeForm::rateMapping:
        return {spec.minimum, spec.maximum, lfoRateMapping::fromNormalised, lfoRateMapping::toNormalised,
                lfoRateMapping::snapToLegalValue};
    case RangeForm::centreSkewed:
        return {spec.minimum, spec.maximum, spec.step,
                skewForCentre(spec.minimum, spec.maximum, spec.centre)};
    case RangeForm::linear:
        break;
    }
    return {spec.minimum, spec.maximum, spec.step, 1.0f};
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter(const ParameterSpec& spec)
{
    const juce::ParameterID parameterID(spec.id, 0);
    switch (spec.kind)
    {
    case ParameterKind::toggle:
        return std::make_unique<SwitchParameter>(parameterID, spec.name, spec.defaultValue >= 0.5f);
    case ParameterKind::choice:
        return std::make_unique<juce::AudioParameterChoice>(parameterID, spec.name, choiceTexts(spec),
                                                            static_cast<int>(spec.defaultValue));
    case ParameterKind::continuous:
        break;
    }
    return std::make_unique<juce::AudioParameterFloat>(parameterID, spec.name, makeParameterRange(spec),
                                                       spec.defaultValue);
}

ParameterValueTable::ParameterValueTable(juce::AudioProcessorValueTreeState& state)
{
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
    {
        values[index] = state.getRawParameterValue(parameterSpecs[index].id);
        parameters[index] = state.getParameter(parameterSpecs[index].id);
        // The tree is built from the same table, so every ID resolves.
        jassert(values[index] != nullptr && parameters[index] != nullptr);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout TalvaneVeskAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve(parameterSpecs.size());
    for (const auto& spec : parameterSpecs)
        parameters.push_back(makeParameter(spec));
    return {parameters.begin(), parameters.end()};
}
