/*
 * Checks the instrument's parameters as a host sees them against the table parameterSpecs: their
 * count and order, hashed IDs, names, automation flags, normalised defaults, step counts and
 * texts. expectedNormalisedDefault works out each default from the table row's own range form, so
 * a mismatch with getDefaultValue points at what the host is given rather than at the table. The
 * framework's own Bypass and MIDI CC parameters are counted apart from the instrument's. The
 * second test pins the displayed text at fixed normalised positions, one for each range form.
 */
#include "host/HostedPlugin.h"
#include "processor/ParameterTable.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Where a host expects each default on its 0..1 scale, worked out from the row alone.
double expectedNormalisedDefault(const ParameterSpec& spec)
{
    const double minimum = spec.minimum, maximum = spec.maximum, value = spec.defaultValue;
    switch (spec.form)
    {
    case RangeForm::rateMapping:
        // The default is rounded to 0.0001, and its linear fraction of the range goes through a
        // square root; a default a quarter of the way up sits at 0.5.
        return std::sqrt((std::round(value / 0.0001) * 0.0001 - minimum) / (maximum - minimum));
    case RangeForm::centreSkewed:
    {
        // The skew maps the centre to 0.5. A centre a quarter of the way up gives log 0.5 / log
        // 0.25 = 0.5, and 0.25^0.5 = 0.5.
        const auto skew = std::log(0.5) / std::log((spec.centre - minimum) / (maximum - minimum));
        // The default snaps to the nearest step before skewing, since floor(x + 0.5) rounds halves
        // up.
        const auto snapped = minimum + spec.step * std::floor((value - minimum) / spec.step + 0.5);
        return std::pow((snapped - minimum) / (maximum - minimum), skew);
    }
    case RangeForm::linear:
        break;
    }
    // For a linear row with minimum 0, maximum 10 and step 1, a default of 3.4 snaps to 3 and
    // reads 0.3.
    const auto snapped = minimum + spec.step * std::floor((value - minimum) / spec.step + 0.5);
    return (snapped - minimum) / (maximum - minimum);
}
} // namespace

TEST(HostParameters, HostSeesTheLayoutBesidesTheFrameworksOwn)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);

    const auto ours = hosted::instrumentParameters(*plugin);
    // 357 instrument parameters come first; getParameters also holds the framework's.
    ASSERT_EQ(ours.size(), 357u);

    int bypass = 0, midiControllers = 0;
    for (auto* parameter : plugin->getParameters())
    {
        bypass += parameter->getName(64) == "Bypass" ? 1 : 0;
        midiControllers += parameter->getName(64).startsWith("MIDI CC ") ? 1 : 0;
    }
    EXPECT_EQ(bypass, 1);
    // This makes 2080 MIDI CC parameters, 130 for each of 16 channels.
    EXPECT_EQ(midiControllers, 16 * 130);

    for (std::size_t index = 0; index < ours.size(); ++index)
    {
        const auto& spec = parameterSpecs[index];
        auto& parameter = *ours[index];
        SCOPED_TRACE(spec.id);

        // Hosts store automation under the hashed string ID and list parameters in table order.
        ASSERT_EQ(parameter.getParameterIndex(), static_cast<int>(index));
        // The cast reaches the string ID. If it fails, the ASSERT ends the test.
        auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*>(&parameter);
        ASSERT_NE(withID, nullptr);
        EXPECT_EQ(withID->getParameterID(), hosted::vst3ParameterID(spec.id));
        EXPECT_EQ(parameter.getName(256), spec.name);
        EXPECT_TRUE(parameter.isAutomatable());
        EXPECT_NEAR(parameter.getDefaultValue(), expectedNormalisedDefault(spec), 1e-5);

        if (spec.kind == ParameterKind::choice)
        {
            // A choice has one step per text, and its default text is the text at the default's
            // integer index.
            EXPECT_EQ(parameter.getNumSteps(), spec.numTexts);
            EXPECT_EQ(parameter.getText(parameter.getDefaultValue(), 256),
                      choiceText(spec, static_cast<int>(spec.defaultValue)));
        }
        else if (spec.kind == ParameterKind::toggle)
        {
            EXPECT_EQ(parameter.getNumSteps(), 2);
            EXPECT_EQ(parameter.getText(parameter.getDefaultValue(), 256),
                      spec.defaultValue > 0.5f ? "On" : "Off");
        }
    }
}

TEST(HostParameters, TextsFollowTheRangeForms)
{
    auto plugin = hosted::instantiate();
    ASSERT_NE(plugin, nullptr);
    const auto ours = hosted::instrumentParameters(*plugin);
    ASSERT_EQ(ours.size(), 357u);
    auto parameter = [&](const char* id) -> juce::AudioProcessorParameter&
    { return *ours[static_cast<std::size_t>(findParameterIndex(id))]; };

    // The two cutoffs read differently at 0.5 because their range forms differ.
    EXPECT_EQ(parameter("filter1Cutoff").getText(0.5f, 64), "1000");
    EXPECT_EQ(parameter("lfo1Rate").getText(0.5f, 64), "5.0007997");
    EXPECT_EQ(parameter("lfo1Rate").getText(0.0f, 64), "0.0010000");
    EXPECT_EQ(parameter("cutoff").getText(0.5f, 64), "10010");
    EXPECT_EQ(parameter("mainDynamics").getText(0.25f, 64), "0.250");
    EXPECT_EQ(parameter("matrix3Target").getText(55.0f / 157.0f, 64), "Filter 1 Cutoff");
    EXPECT_EQ(parameter("matrix3Source").getText(1.0f, 64), "Aftertouch");
    EXPECT_EQ(parameter("mainVeskCore").getText(1.0f, 64), "Otherworld");
}
