/*
 * Tests how the processor reads and writes parameters. Reads by ID or by host index return the
 * given fallback when an ID is unknown. A write is wrapped in one host gesture. A modulated read
 * shifts the value in normalised space. Two helpers round floats to whole numbers. GestureLog
 * turns listener callbacks into text lines so their order can be compared directly.
 * TalvaneVeskProcessorTestAccess puts parameters at their layout defaults and sets modulation
 * offsets by target index. The rounding test changes the thread's floating-point rounding mode and
 * restores it before its last checks.
 */
#include "processor/ParameterReads.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestAccess.h"

#include <cfenv>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Processor = TalvaneVeskAudioProcessor;

// Records each gesture begin, value change and gesture end in arrival order, so a test can require
// that one write yields exactly begin, change, end for a single host index.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // The value is the normalised one, formatted with four decimals, so 0.5 is stored as
        // "0.5000" and compared as text.
        events.push_back("change " + std::to_string(index) + " " + juce::String(value, 4).toStdString());
    }
    // Required by the listener interface; whole-processor changes are not recorded.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + std::to_string(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + std::to_string(index));
    }

    std::vector<std::string> events;
};
} // namespace

TEST(ParameterAccess, ReadsRawValuesOrTheFallback)
{
    Processor processor;
    // Construction loads a preset, so the parameters are reset to the layout defaults to make the
    // expected values fixed, for example cutoff 10000 and core index 3.
    TalvaneVeskProcessorTestAccess(processor).restoreLayoutDefaults();
    EXPECT_EQ(processor.readParameter("filter1Cutoff", -1.0f), 10000.0f);
    EXPECT_EQ(processor.readParameter("mainVeskCore", -1.0f), 3.0f);
    EXPECT_EQ(processor.readParameter("softClipEnabled", -1.0f), 1.0f);
    EXPECT_EQ(processor.readParameter("chorus", -1.0f), 0.0f);
    // Lookup is by exact ID. An unknown ID, the same ID in other case, and the empty ID all give
    // back the fallback.
    EXPECT_EQ(processor.readParameter("noSuchParameter", 0.25f), 0.25f);
    EXPECT_EQ(processor.readParameter("FILTER1CUTOFF", 0.25f), 0.25f);
    EXPECT_EQ(processor.readParameter("", -2.0f), -2.0f);
}

TEST(ParameterAccess, WritesInOneGestureAndTellsTheHost)
{
    Processor processor;
    GestureLog log;
    processor.addListener(&log);

    processor.writeParameter("filter2Cutoff", 1000.0f);
    // Host index 294 is filter2Cutoff. Its centre-skewed range puts 1000 Hz at normalised 0.5,
    // which is why the change reads 0.5000.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0], "begin 294");
    EXPECT_EQ(log.events[1], "change 294 0.5000");
    EXPECT_EQ(log.events[2], "end 294");
    EXPECT_EQ(processor.readParameter("filter2Cutoff", 0.0f), 1000.0f);

    // Unknown IDs are ignored; out-of-range values end up clamped and snapped by the parameter.
    log.events.clear();
    processor.writeParameter("noSuchParameter", 1.0f);
    EXPECT_TRUE(log.events.empty());

    // Each row pairs a write with the value read back; the second entry's ID is unused. Examples:
    // 5e5 clamps to the 20000 maximum, core 9 clamps to the last choice 6, 1.4 rounds to choice 1,
    // 1.23456 snaps to the 0.0001 grid as 1.2346, 0.7 turns the chorus switch on, and -3 clamps
    // attack to its 0.001 minimum.
    const std::pair<const char*, float> writes[][2] = {
        {{"filter1Cutoff", 5.0e5f}, {nullptr, 20000.0f}},
        {{"mainVeskCore", 9.0f}, {nullptr, 6.0f}},
        {{"mainVeskCore", 1.4f}, {nullptr, 1.0f}},
        {{"lfo1Rate", 1.23456f}, {nullptr, 1.2346f}},
        {{"chorus", 0.7f}, {nullptr, 1.0f}},
        {{"attack", -3.0f}, {nullptr, 0.001f}},
    };
    for (const auto& write : writes)
    {
        processor.writeParameter(write[0].first, write[0].second);
        EXPECT_NEAR(processor.readParameter(write[0].first, -1.0f), write[1].second, 1e-6f) << write[0].first;
    }

    // Values that are not numbers leave the parameter alone and tell the host nothing.
    processor.writeParameter("mainVeskCore", 2.0f);
    // Cleared after the finite write, so any event from here on can only come from the non-number
    // writes.
    log.events.clear();
    // NaN and both infinities, each tried on a choice and on a rate parameter.
    for (const auto bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()})
    {
        processor.writeParameter("mainVeskCore", bad);
        processor.writeParameter("lfo1Rate", bad);
    }
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(processor.readParameter("mainVeskCore", -1.0f), 2.0f);
    EXPECT_NEAR(processor.readParameter("lfo1Rate", -1.0f), 1.2346f, 1e-6f);
    processor.removeListener(&log);
}

TEST(ParameterAccess, ModulatedReadsMoveInNormalisedSpace)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    access.restoreLayoutDefaults();
    auto& cutoff = *processor.apvts.getParameter("filter1Cutoff");

    // No offset: the raw value, for targets and other parameters alike.
    EXPECT_EQ(processor.readModulatedParameter("filter1Cutoff", 0.0f), 10000.0f);
    EXPECT_EQ(processor.readModulatedParameter("output", 0.0f), processor.readParameter("output", 0.0f));
    EXPECT_EQ(processor.readModulatedParameter("noSuchParameter", 0.3f), 0.3f);

    // Matrix target 55 is filter1Cutoff. The offset is added to the normalised position, and the
    // sum is converted back to a plain value.
    access.modulationOffset(55) = -0.1f;
    EXPECT_EQ(processor.readModulatedParameter("filter1Cutoff", 0.0f),
              cutoff.convertFrom0to1(cutoff.convertTo0to1(10000.0f) - 0.1f));
    EXPECT_LT(processor.readModulatedParameter("filter1Cutoff", 0.0f), 10000.0f);

    // Clamped at the ends of the range.
    processor.writeParameter("filter1Cutoff", 20000.0f);
    // From the top of the range, +0.5 would pass normalised 1, so the read stays at the 20000
    // maximum.
    access.modulationOffset(55) = 0.5f;
    EXPECT_EQ(processor.readModulatedParameter("filter1Cutoff", 0.0f), 20000.0f);
    access.modulationOffset(55) = -0.95f;
    EXPECT_LT(processor.readModulatedParameter("filter1Cutoff", 0.0f), 20000.0f);

    // A negligible offset leaves the value untouched; a just-larger one moves it.
    processor.writeParameter("lfo1Rate", 5.0f);
    // Target 79 is lfo1Rate. An offset of 5e-8 changes nothing in the converted read, which still
    // equals 5.0 exactly.
    access.modulationOffset(79) = 5e-8f;
    EXPECT_EQ(processor.readModulatedParameter("lfo1Rate", 0.0f), 5.0f);
    // Worked value: 5.0 sits at p = sqrt(4.999/19.999) ≈ 0.49996. Adding 0.02 gives 0.51996, and
    // 19.999 × 0.51996² + 0.001 ≈ 5.408.
    access.modulationOffset(79) = 0.02f;
    EXPECT_NEAR(processor.readModulatedParameter("lfo1Rate", 0.0f),
                19.999f * std::pow(std::sqrt(4.999f / 19.999f) + 0.02f, 2.0f) + 0.001f, 1e-4f);
}

TEST(ParameterAccess, ReadsByHostIndexEqualReadsByID)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    juce::Random random(11);
    // Random offsets in [-0.95, 0.95) on every target from 1 up, so the index-based and ID-based
    // reads are compared with real modulation in place.
    for (int target = 1; target < matrixTargetCount; ++target)
        access.modulationOffset(target) = random.nextFloat() * 1.9f - 0.95f;
    // Target 60 is held at zero, so at least one target is also compared with no offset.
    access.modulationOffset(60) = 0.0f;

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto* id = parameterSpecs[static_cast<std::size_t>(index)].id;
        EXPECT_EQ(processor.readParameter(index), processor.readParameter(id, -1.0f)) << id;
        EXPECT_EQ(processor.readModulatedParameter(index), processor.readModulatedParameter(id, -1.0f)) << id;
    }
}

// Whole numbers round halves to even in every rounding mode a host may leave set, and values no
// int can hold stay defined.
TEST(ParameterAccess, WholeNumbersRoundHalvesToEvenInEveryRoundingMode)
{
    struct Case
    {
        float value;
        int expected;
    };
    // Exact halves go to the even neighbour and the sign is kept. Other values go to the nearest
    // integer.
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},  {-0.5f, 0}, {-1.5f, -2},
                          {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {7.0f, 7},  {-3.0f, -3}};
    // Saved so later tests run in the rounding mode this test started in.
    const int previousMode = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
    {
        // fesetround returns 0 on success; the test stops if the platform cannot set the mode.
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const auto& c : cases)
        {
            EXPECT_EQ(parameterReads::choiceOf(c.value), c.expected) << c.value << " in mode " << mode;
            EXPECT_EQ(parameterReads::nearestIntegerTiesToEven(c.value), c.expected) << c.value;
        }
    }
    std::fesetround(previousMode);

    // choiceOf maps NaN to 0 and clamps to ±1000000000. nearestIntegerTiesToEven maps NaN and
    // infinity to 0 and saturates large finite values at the int limits.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(parameterReads::choiceOf(nan), 0);
    EXPECT_EQ(parameterReads::choiceOf(3.0e9f), 1000000000);
    EXPECT_EQ(parameterReads::choiceOf(-infinity), -1000000000);
    EXPECT_EQ(parameterReads::nearestIntegerTiesToEven(nan), 0);
    EXPECT_EQ(parameterReads::nearestIntegerTiesToEven(infinity), 0);
    EXPECT_EQ(parameterReads::nearestIntegerTiesToEven(3.0e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(parameterReads::nearestIntegerTiesToEven(-3.0e9f), std::numeric_limits<int>::lowest());
}
