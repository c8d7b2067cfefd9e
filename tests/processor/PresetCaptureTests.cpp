/*
 * Tests how a preset record (PresetData) is captured from parameters and applied back. It checks
 * which parameters an apply writes and in what order, that each write gets one host gesture, and
 * that out-of-range fields are clamped while non-number fields are skipped. It also checks that
 * the current preset's name and category change before the first write. HostNotifications records
 * listener callbacks by host index, and it can run a hook at each gesture begin to look at
 * processor state partway through an apply. Parameters are randomised with a seeded std::mt19937,
 * so every run sees the same values.
 */
#include "processor/PluginProcessor.h"
#include "processor/PresetFields.h"
#include "support/LegacyParameters.h"
#include "tests/processor/PresetRecordChecks.h"
#include "tests/processor/ProcessorTestAccess.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace
{
using PresetData = TalvaneVeskAudioProcessor::PresetData;

juce::String parameterID(const juce::AudioProcessor& processor, int index)
{
    const auto* parameter =
        dynamic_cast<const juce::AudioProcessorParameterWithID*>(processor.getParameters()[index]);
    // An empty string for a parameter without an ID.
    return parameter != nullptr ? parameter->paramID : juce::String();
}

float raw(const TalvaneVeskAudioProcessor& processor, const char* id)
{
    // The plain, unnormalised value held for that ID.
    return processor.apvts.getRawParameterValue(id)->load();
}

// Every parameter moved to a random legal value, as a host might leave them.
void randomiseParameters(TalvaneVeskAudioProcessor& processor, unsigned seed)
{
    // Seeded, so a given seed always produces the same set of values.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> normalised(0.0f, 1.0f);
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(normalised(random));
}

std::vector<float> rawValues(const TalvaneVeskAudioProcessor& processor)
{
    std::vector<float> values;
    // Plain values in host order, looked up by each index's ID.
    for (int index = 0; index < processor.getParameters().size(); ++index)
        values.push_back(raw(processor, parameterID(processor, index).toRawUTF8()));
    return values;
}

// What a host hears of the parameter writes: gestures and value changes, by host index.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changes.push_back(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        // Runs before the index is stored, so the hook sees the processor just as a write starts.
        if (onGestureBegin)
            onGestureBegin();
        gestureBegins.push_back(index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestureEnds.push_back(index);
    }

    // Optional; left empty, gesture begins are only recorded.
    std::function<void()> onGestureBegin;
    std::vector<int> changes, gestureBegins, gestureEnds;
};
} // namespace

TEST(PresetCapture, CapturedSoundAppliedElsewhereSetsEveryPresetParameterAndNothingElse)
{
    for (unsigned seed : {11u, 12u})
    {
        SCOPED_TRACE(seed);
        TalvaneVeskAudioProcessor source;
        randomiseParameters(source, seed);
        const auto sourceValues = rawValues(source);
        const auto captured = source.captureCurrentPresetData();

        TalvaneVeskAudioProcessor destination;
        // A different seed, so the destination starts mostly unlike the source and a missed write
        // would show.
        randomiseParameters(destination, seed + 100);
        const auto valuesBefore = rawValues(destination);

        HostNotifications notifications;
        destination.addListener(&notifications);
        destination.applyPresetData(captured);
        destination.removeListener(&notifications);

        // One gesture around one change for each written parameter.
        EXPECT_EQ(notifications.gestureBegins.size(), 303u);
        // The same indices in the same order in all three lists, so each written parameter gets
        // one begin, one change and one end.
        EXPECT_EQ(notifications.gestureBegins, notifications.changes);
        EXPECT_EQ(notifications.gestureBegins, notifications.gestureEnds);

        const std::set<int> written(notifications.gestureBegins.begin(), notifications.gestureBegins.end());
        // 303 distinct indices, so no parameter is written twice.
        EXPECT_EQ(written.size(), 303u);

        const auto valuesAfter = rawValues(destination);
        ASSERT_EQ(valuesAfter.size(), 357u);
        for (size_t index = 0; index < valuesAfter.size(); ++index)
        {
            const auto id = parameterID(destination, static_cast<int>(index));
            SCOPED_TRACE(id);
            const bool outsidePresets = isOutsidePresets(id.toRawUTF8());
            EXPECT_EQ(written.count(static_cast<int>(index)) == 0, outsidePresets);
            // Parameters outside presets keep the destination's own random values; all the others
            // take the source's.
            EXPECT_EQ(valuesAfter[index], outsidePresets ? valuesBefore[index] : sourceValues[index]);
        }

        // Capturing again from the destination gives the same record, so capture and apply cover
        // the same fields.
        presetChecks::expectSameRecord(captured, destination.captureCurrentPresetData());
    }
}

TEST(PresetCapture, ApplyVisitsParametersInTheFixedOrder)
{
    TalvaneVeskAudioProcessor processor;
    HostNotifications notifications;
    processor.addListener(&notifications);
    processor.applyPresetData(PresetData{});
    processor.removeListener(&notifications);
    ASSERT_EQ(notifications.gestureBegins.size(), 303u);

    // Sound fields, the matrix slot by slot, the legacy block, then the effects block.
    const std::pair<size_t, const char*> expected[] = {
        {0, "mainGesture"},
        {10, "mainVeskCore"},
        {201, "modEnv4Velocity"},
        {202, "matrix1Enabled"},
        {203, "matrix1Source"},
        {204, "matrix1Target"},
        {205, "matrix1Amount"},
        {206, "matrix2Enabled"},
        {249, "matrix12Amount"},
        {250, "waveType"},
        {255, "output"},
        {264, "engine3Mode"},
        {265, "chorus"},
        {270, "upperWidthFx"},
        {276, "dimension"},
        {288, "reverb"},
        {294, "sparkleGlowEnabled"},
        {298, "sparkleMix"},
        {302, "glowMix"},
    };
    for (const auto& [position, id] : expected)
        EXPECT_EQ(parameterID(processor, notifications.gestureBegins[position]), id) << position;
}

TEST(PresetCapture, ApplyMakesTheRecordCurrentBeforeTheFirstWrite)
{
    TalvaneVeskAudioProcessor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    // Set to a factory index first, so the test can see the apply clear it to -1.
    access.currentFactoryIndex() = 5;

    PresetData preset;
    preset.name = "Applied Directly";
    preset.category = "Growl Bass";

    HostNotifications notifications;
    juce::String nameAtFirstWrite;
    notifications.onGestureBegin = [&]
    {
        // Only the first gesture's name is kept, which is the name in place before any parameter
        // has changed.
        if (nameAtFirstWrite.isEmpty())
            nameAtFirstWrite = access.currentPresetName();
    };
    processor.addListener(&notifications);
    processor.applyPresetData(preset);
    processor.removeListener(&notifications);

    EXPECT_EQ(nameAtFirstWrite, "Applied Directly");
    EXPECT_EQ(access.currentPresetName(), "Applied Directly");
    EXPECT_EQ(access.currentPresetCategory(), "Growl Bass");
    EXPECT_FALSE(access.currentPresetIsFactory());
    EXPECT_EQ(access.currentFactoryIndex(), -1);

    const auto captured = processor.captureCurrentPresetData();
    EXPECT_EQ(captured.name, "Applied Directly");
    EXPECT_EQ(captured.category, "Growl Bass");
}

TEST(PresetCapture, ParametersConfineWhatTheRecordHolds)
{
    TalvaneVeskAudioProcessor processor;
    PresetData preset;
    // Out-of-range fields: core 9 clamps to 6, cutoff to 20000, and release to 0. Matrix source 15
    // clamps to the last source 11, target 200 to 157, and amount 1.7 to 1. The negative source
    // and target go to 0, and the amount to -1.
    preset.mainVeskCore = 9;
    preset.filter1Cutoff = 25000.0f;
    preset.envBodyRelease = -2.0f;
    preset.matrixSource[0] = 15;
    preset.matrixTarget[0] = 200;
    preset.matrixAmount[0] = 1.7f;
    preset.matrixSource[1] = -3;
    preset.matrixTarget[1] = -1;
    preset.matrixAmount[1] = -2.5f;
    processor.applyPresetData(preset);

    // The default record's first two macros step in sixths.
    EXPECT_FLOAT_EQ(raw(processor, "mainGesture"), 0.5f);
    EXPECT_FLOAT_EQ(raw(processor, "mainField"), 1.0f / 3.0f);
    EXPECT_EQ(raw(processor, "mainVeskCore"), 6.0f);
    EXPECT_EQ(raw(processor, "filter1Cutoff"), 20000.0f);
    EXPECT_EQ(raw(processor, "envBodyRelease"), 0.0f);
    EXPECT_EQ(raw(processor, "matrix1Source"), 11.0f);
    EXPECT_EQ(raw(processor, "matrix1Target"), 157.0f);
    EXPECT_EQ(raw(processor, "matrix1Amount"), 1.0f);
    EXPECT_EQ(raw(processor, "matrix2Source"), 0.0f);
    EXPECT_EQ(raw(processor, "matrix2Target"), 0.0f);
    EXPECT_EQ(raw(processor, "matrix2Amount"), -1.0f);

    // Capture reads the clamped values back, not the ones in the record that was applied.
    const auto captured = processor.captureCurrentPresetData();
    EXPECT_FLOAT_EQ(captured.mainGesture, 0.5f);
    EXPECT_FLOAT_EQ(captured.mainField, 1.0f / 3.0f);
    EXPECT_EQ(captured.mainVeskCore, 6);
    EXPECT_EQ(captured.matrixSource[0], 11);
    EXPECT_EQ(captured.matrixTarget[0], 157);
    EXPECT_EQ(captured.matrixAmount[0], 1.0f);
}

TEST(PresetCapture, EffectsFieldsMeetTheirOwnParameterIDs)
{
    TalvaneVeskAudioProcessor processor;
    PresetData preset;
    // Some record fields have other names than their parameters: glass fields land on the sparkle
    // parameters, and atmosphereEnabled on sparkleGlowEnabled.
    preset.chorusEnabled = false;
    preset.upperWidthFxEnabled = true;
    preset.dimensionEnabled = true;
    preset.reverbEnabled = false;
    preset.atmosphereEnabled = false;
    preset.glassAmount = 0.11f;
    preset.glassColor = 0.22f;
    preset.glassMotion = 0.33f;
    preset.glassMix = 0.44f;
    processor.applyPresetData(preset);

    EXPECT_EQ(raw(processor, "chorus"), 0.0f);
    EXPECT_EQ(raw(processor, "upperWidthFx"), 1.0f);
    EXPECT_EQ(raw(processor, "dimension"), 1.0f);
    EXPECT_EQ(raw(processor, "reverb"), 0.0f);
    EXPECT_EQ(raw(processor, "sparkleGlowEnabled"), 0.0f);
    EXPECT_FLOAT_EQ(raw(processor, "sparkleAmount"), 0.11f);
    EXPECT_FLOAT_EQ(raw(processor, "sparkleColor"), 0.22f);
    EXPECT_FLOAT_EQ(raw(processor, "sparkleMotion"), 0.33f);
    EXPECT_FLOAT_EQ(raw(processor, "sparkleMix"), 0.44f);

    // The same pairing holds in reverse: a host write to sparkleMix comes back as glassMix.
    processor.apvts.getParameter("sparkleMix")->setValueNotifyingHost(0.75f);
    EXPECT_FLOAT_EQ(processor.captureCurrentPresetData().glassMix, 0.75f);
}

TEST(PresetCapture, LegacyParametersTravelWithPresets)
{
    TalvaneVeskAudioProcessor processor;
    PresetData preset;
    preset.waveType = 4;
    preset.osc2WaveType = 1;
    preset.osc1Coarse = -12;
    preset.osc2Coarse = 7;
    preset.oscMix = 0.3f;
    preset.output = 0.5f;
    preset.cutoff = 500.0f;
    preset.resonance = 1.2f;
    preset.filterDrive = 2.5f;
    preset.glideTime = 0.2f;
    preset.unisonVoices = 3;
    preset.unisonSpread = 20.0f;
    preset.engine1Mode = 0;
    preset.engine2Mode = 4;
    preset.engine3Mode = 4;
    processor.applyPresetData(preset);

    const std::pair<const char*, float> expected[] = {
        {"waveType", 4.0f},    {"osc2WaveType", 1.0f}, {"osc1Coarse", -12.0f}, {"osc2Coarse", 7.0f},
        {"oscMix", 0.3f},      {"output", 0.5f},       {"cutoff", 500.0f},     {"resonance", 1.2f},
        {"filterDrive", 2.5f}, {"glideTime", 0.2f},    {"unisonVoices", 3.0f}, {"unisonSpread", 20.0f},
        {"engine1Mode", 0.0f}, {"engine2Mode", 4.0f},  {"engine3Mode", 4.0f},
    };
    const auto captured = processor.captureCurrentPresetData();
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ(raw(processor, id), value) << id;
    // Each legacy field entry has either a real or an integer member pointer; the real one is used
    // when set.
    for (const auto& field : presetLegacyFields)
    {
        if (field.real != nullptr)
            EXPECT_FLOAT_EQ(captured.*field.real, preset.*field.real) << field.key;
        else
            EXPECT_EQ(captured.*field.integer, preset.*field.integer) << field.key;
    }
}

TEST(PresetCapture, ValuesThatAreNotNumbersNeverReachAParameter)
{
    TalvaneVeskAudioProcessor processor;
    // Applying the default record first gives known starting values for the skipped fields to
    // keep.
    processor.applyPresetData(PresetData{});

    PresetData preset;
    preset.mainAir = std::numeric_limits<float>::quiet_NaN();
    preset.delayTime = std::numeric_limits<float>::infinity();
    preset.matrixAmount[3] = std::numeric_limits<float>::quiet_NaN();
    preset.glowMix = 0.1f;
    processor.applyPresetData(preset);

    // The NaN and infinite fields are skipped, so these parameters keep the default record's
    // values. The finite glowMix from the same record is still applied.
    EXPECT_FLOAT_EQ(raw(processor, "mainAir"), PresetData{}.mainAir);
    EXPECT_FLOAT_EQ(raw(processor, "delayTime"), PresetData{}.delayTime);
    EXPECT_EQ(raw(processor, "matrix4Amount"), 0.0f);
    EXPECT_FLOAT_EQ(raw(processor, "glowMix"), 0.1f);
}
