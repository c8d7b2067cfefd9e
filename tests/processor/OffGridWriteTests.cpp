#include "processor/PluginProcessor.h"
#include "support/LegacyParameters.h"
#include "support/TestFolders.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

// A host may write any normalised value to any parameter, also one between a switch's or a
// choice's steps. What it reads back is what the instrument acts on, and a restored state or an
// applied preset replaces such a value exactly.

namespace
{
using Processor = TalvaneVeskAudioProcessor;

// Between the steps of every switch, choice and stepped range, and near both ends.
constexpr float offGridValues[] = {0.0003f, 0.488f, 0.5f, 0.507f, 0.9996f};

juce::RangedAudioParameter& parameterAt(const Processor& processor, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*>(processor.getParameters()[index]);
}

std::vector<float> normalisedValues(const Processor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

void writeEveryParameter(Processor& processor, float normalised)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(normalised);
}

void randomiseParameters(Processor& processor, juce::int64 seed)
{
    juce::Random random(seed);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(random.nextFloat());
}

// The host indices that a call writes to.
struct WrittenParameters : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        indices.insert(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::set<int> indices;
};
} // namespace

TEST(OffGridWrites, EveryParameterReadsBackWhatTheInstrumentActsOn)
{
    for (const float written : offGridValues)
    {
        SCOPED_TRACE(written);
        Processor processor;
        writeEveryParameter(processor, written);

        for (int index = 0; index < processor.getParameters().size(); ++index)
        {
            const auto& parameter = parameterAt(processor, index);
            SCOPED_TRACE(parameter.paramID);
            const float acted = processor.readParameter(parameter.paramID, -1.0f);
            EXPECT_NEAR(parameter.getValue(), parameter.convertTo0to1(acted), 1e-6f);
            if (parameter.isBoolean())
            {
                EXPECT_EQ(parameter.getValue(), written >= 0.5f ? 1.0f : 0.0f);
                EXPECT_EQ(acted, written >= 0.5f ? 1.0f : 0.0f);
            }
        }
    }
}

// After off-grid writes, a state restore gives back every parameter as saved; a preset writes every
// parameter it covers as it would without the writes and leaves the others as read back after them.
TEST(OffGridWrites, RestoreAndPresetApplyReplaceThemExactly)
{
    const auto folder = uniqueTestFolder("talvane-off-grid");
    ASSERT_TRUE(folder.createDirectory());

    Processor source;
    source.loadFactoryPreset(61);
    randomiseParameters(source, 15);
    const auto saved = normalisedValues(source);
    juce::MemoryBlock state;
    source.getStateInformation(state);
    const auto record = source.captureCurrentPresetData();
    const auto presetFile = folder.getChildFile("Source.qxpreset");
    ASSERT_TRUE(source.writePresetFile(presetFile, record));

    struct Case
    {
        const char* name;
        bool writesEveryParameter;
        std::function<void(Processor&)> replace;
    };
    const Case cases[] = {
        {"state restore", true,
         [&](Processor& p) { p.setStateInformation(state.getData(), static_cast<int>(state.getSize())); }},
        {"preset record applied", false, [&](Processor& p) { p.applyPresetData(record); }},
        {"preset file loaded", false,
         [&](Processor& p) { ASSERT_TRUE(p.loadUserPresetFromFile(presetFile)); }},
    };

    for (const auto& testCase : cases)
    {
        // A preset file holds no legacy values, so what a preset writes is taken from an instance
        // that had no off-grid writes; a state holds every value as saved.
        Processor reference;
        testCase.replace(reference);
        const auto expected = testCase.writesEveryParameter ? saved : normalisedValues(reference);

        for (const float written : offGridValues)
        {
            SCOPED_TRACE(testCase.name + (" after writing " + juce::String(written)));
            Processor processor;
            writeEveryParameter(processor, written);
            const auto readBack = normalisedValues(processor);

            WrittenParameters replaced;
            processor.addListener(&replaced);
            testCase.replace(processor);
            processor.removeListener(&replaced);

            const auto values = normalisedValues(processor);
            for (int index = 0; index < processor.getParameters().size(); ++index)
            {
                const auto& id = parameterAt(processor, index).paramID;
                SCOPED_TRACE(id);
                const auto i = static_cast<std::size_t>(index);
                const bool fromSource = testCase.writesEveryParameter || !isOutsidePresets(id.toRawUTF8());
                if (!testCase.writesEveryParameter)
                {
                    EXPECT_EQ(replaced.indices.count(index) == 1, fromSource);
                }
                EXPECT_NEAR(values[i], fromSource ? expected[i] : readBack[i], 1e-6f);
            }
        }
    }

    folder.deleteRecursively();
}
