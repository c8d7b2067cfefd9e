#include "host/HostedPlugin.h"
#include "processor/ParameterTable.h"
#include "support/LegacyParameters.h"
#include "support/StateXml.h"

#include <gtest/gtest.h>
#include <vector>

// A host may write any normalised value to any parameter, also one between a switch's or a
// choice's steps. A state restored or a program selected afterwards holds exactly the values that
// the state or the program holds.

namespace
{
constexpr float offGridValues[] = {0.0003f, 0.488f, 0.5f, 0.507f, 0.9996f};

std::vector<float> hostValues(juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : hosted::instrumentParameters(instance))
        values.push_back(parameter->getValue());
    return values;
}

void writeEveryParameter(juce::AudioPluginInstance& instance, float normalised)
{
    for (auto* parameter : hosted::instrumentParameters(instance))
        parameter->setValueNotifyingHost(normalised);
}

} // namespace

TEST(HostOffGridWrites, RestoredStateReadsBackExactly)
{
    const auto source = hosted::instantiate();
    ASSERT_NE(source, nullptr);
    source->setCurrentProgram(61);
    juce::Random random(15);
    for (auto* parameter : hosted::instrumentParameters(*source))
        parameter->setValueNotifyingHost(random.nextFloat());
    const auto state = stateXml::savedState(*source);
    const auto stored = hosted::pluginState(*source);
    ASSERT_NE(stored, nullptr);

    const auto reference = hosted::instantiate();
    ASSERT_NE(reference, nullptr);
    stateXml::restoreState(*reference, state);
    const auto expected = hostValues(*reference);

    // Each switch reads back exactly the 0 or 1 that the state holds.
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
    {
        const auto& spec = parameterSpecs[index];
        if (spec.kind == ParameterKind::toggle)
        {
            EXPECT_EQ(expected[index],
                      stored->getChildByAttribute("id", spec.id)->getDoubleAttribute("value"))
                << spec.id;
        }
    }

    for (const float written : offGridValues)
    {
        SCOPED_TRACE(written);
        const auto instance = hosted::instantiate();
        ASSERT_NE(instance, nullptr);
        writeEveryParameter(*instance, written);
        stateXml::restoreState(*instance, state);

        const auto values = hostValues(*instance);
        for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
            EXPECT_NEAR(values[index], expected[index], 1e-6f) << parameterSpecs[index].id;
    }
}

// A program change made inside the plug-in reaches JUCE's host only as the controller's values, not
// as its own parameter cache, so the plug-in's state is where to read what the program wrote: every
// value the preset covers as a fresh instance holds it, and every switch as 0 or 1.
TEST(HostOffGridWrites, SelectedProgramHoldsExactlyThePresetsValues)
{
    const auto reference = hosted::instantiate();
    ASSERT_NE(reference, nullptr);
    reference->setCurrentProgram(61);
    const auto expected = hosted::pluginState(*reference);
    ASSERT_NE(expected, nullptr);

    for (const float written : offGridValues)
    {
        SCOPED_TRACE(written);
        const auto instance = hosted::instantiate();
        ASSERT_NE(instance, nullptr);
        writeEveryParameter(*instance, written);
        instance->setCurrentProgram(61);
        const auto state = hosted::pluginState(*instance);
        ASSERT_NE(state, nullptr);

        for (const auto& spec : parameterSpecs)
        {
            SCOPED_TRACE(spec.id);
            const auto value = state->getChildByAttribute("id", spec.id)->getStringAttribute("value");
            if (!isOutsidePresets(spec.id))
            {
                EXPECT_EQ(value, expected->getChildByAttribute("id", spec.id)->getStringAttribute("value"));
            }
            if (spec.kind == ParameterKind::toggle)
            {
                EXPECT_TRUE(value.getDoubleValue() == 0.0 || value.getDoubleValue() == 1.0) << value;
            }
        }
    }
}
