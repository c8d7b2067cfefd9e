/*
 * Checks the parameter layout the processor gives to hosts. It covers the count and kind of each
 * parameter, host order against the parameterSpecs table, display names, range forms and their
 * conversions, defaults, skews, step grids, value text, choice lists, and direct access through
 * ParameterValueTable. Most tests use one shared processor, built once and reset to layout
 * defaults. Those tests only read it, so their order doesn't matter. The last test builds its own
 * processor because it writes a value.
 */
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestAccess.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
// One processor for the read-only checks: building 357 parameters per test adds nothing. Its
// parameters start from the layout defaults, not from the preset that construction loads.
TalvaneVeskAudioProcessor& sharedProcessor()
{
    // Built on first use and kept until the program ends, so all read-only tests share its 357
    // parameters.
    static TalvaneVeskAudioProcessor processor;
    // The comma expression runs restoreLayoutDefaults once, during this static's initialisation;
    // the bool exists only to hold that one-time call.
    static const bool atDefaults = (TalvaneVeskProcessorTestAccess(processor).restoreLayoutDefaults(), true);
    (void)atDefaults;
    return processor;
}

juce::RangedAudioParameter& parameter(const char* id)
{
    auto* found = sharedProcessor().apvts.getParameter(id);
    // Throws instead of dereferencing null, so a wrong ID fails the test with the ID named.
    if (found == nullptr)
        throw std::runtime_error(std::string("no parameter ") + id);
    return *found;
}

juce::NormalisableRange<float> rangeOf(const char* id)
{
    // Returns a copy of the range, for reading skew and snapping without touching the parameter.
    return parameter(id).getNormalisableRange();
}

juce::String idAt(int hostIndex)
{
    const auto* withID =
        dynamic_cast<juce::AudioProcessorParameterWithID*>(sharedProcessor().getParameters()[hostIndex]);
    // A parameter without an ID gives an empty string, so the comparison with the table fails
    // instead of crashing.
    return withID == nullptr ? juce::String() : withID->paramID;
}
} // namespace

TEST(ParameterLayout, HasEveryParameterOnceByKindWithElevenSwitchesOn)
{
    const auto& parameters = sharedProcessor().getParameters();
    // 357 = 272 continuous + 35 switches + 50 choices.
    ASSERT_EQ(parameters.size(), 357);

    int continuous = 0, switches = 0, choices = 0;
    std::set<juce::String> switchesOn;
    for (auto* p : parameters)
    {
        // The casts are tried as float, then choice, then bool. A parameter of any other kind
        // would count nowhere, so the three counts adding up to 357 proves each parameter is one
        // of these kinds.
        if (dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr)
            ++continuous;
        else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p))
            ++choices, (void)choice;
        else if (auto* toggle = dynamic_cast<juce::AudioParameterBool*>(p))
        {
            ++switches;
            // Only switches at their default on state are collected; the eleven expected are the
            // soft clip, unison random phase, the LFO, random and motion-envelope enables.
            if (toggle->get())
                switchesOn.insert(toggle->paramID);
        }
    }
    EXPECT_EQ(continuous, 272);
    EXPECT_EQ(switches, 35);
    EXPECT_EQ(choices, 50);
    const std::set<juce::String> expectedOn{"softClipEnabled", "unisonRandomPhaseEnabled",
                                            "lfo1Enabled",     "lfo2Enabled",
                                            "lfo3Enabled",     "rnd1Enabled",
                                            "rnd2Enabled",     "modEnv1Enabled",
                                            "modEnv2Enabled",  "modEnv3Enabled",
                                            "modEnv4Enabled"};
    EXPECT_EQ(switchesOn, expectedOn);
}

TEST(ParameterLayout, HostOrderFollowsTheTableWithoutGroups)
{
    // Host index must equal table position for every parameter, so host automation and
    // parameterSpecs lookups agree.
    for (int index = 0; index < parameterCount; ++index)
        ASSERT_EQ(idAt(index), parameterSpecs[static_cast<std::size_t>(index)].id) << "host index " << index;

    EXPECT_EQ(idAt(0), "mainGesture");
    EXPECT_EQ(idAt(10), "mainVeskCore");
    EXPECT_EQ(idAt(11), "output");
    EXPECT_EQ(idAt(20), "osc2Coarse");
    // osc1Coarse and osc2Coarse are far apart in host order, because the order follows the table
    // and not the name.
    EXPECT_EQ(idAt(166), "osc1Coarse");
    EXPECT_EQ(idAt(117), "matrix1Source");
    EXPECT_EQ(idAt(356), "matrix12Enabled");
    // No subgroups: every parameter sits flat at the top of the tree.
    EXPECT_TRUE(sharedProcessor().getParameterTree().getSubgroups(false).isEmpty());

    EXPECT_EQ(findParameterIndex("filter1Cutoff"), 285);
    EXPECT_EQ(findParameterIndex("noSuchParameter"), -1);
    // findParameterIndex is an exact, case-sensitive match, so "Filter1Cutoff" gives -1.
    EXPECT_EQ(findParameterIndex("Filter1Cutoff"), -1);
}

TEST(ParameterLayout, NamesAreTheHostVisibleOnesIncludingTheDuplicates)
{
    // Different IDs can share one display name, such as mainGesture and mainSpread both showing
    // "Depth"; hosts must tell them apart by ID.
    const std::pair<const char*, const char*> names[] = {
        {"mainGesture", "Depth"},
        {"mainSpread", "Depth"},
        {"decay", "Amp Decay"},
        {"envAmpDecay", "Amp Decay"},
        {"filterEnvAmount", "Filter Env Amount"},
        {"env2Amount", "Filter Env Amount"},
        {"upperWidthFx", "Upper Width"},
        {"gestureWidth", "Upper Width"},
        {"glideTime", "Glide Time"},
        {"gestureBloomTime", "Glide Time"},
        {"sparkleAmount", "Growl Amount"},
        {"glowAmount", "Low Glow Amount"},
        {"sparkleGlowEnabled", "Glass & Glow Enabled"},
        {"velocityToAmp", "Vel->Amp"},
        {"monoCenterWeight", "Center Weight"},
        {"matrix12Amount", "Matrix 12 Amount"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(parameter(id).getName(100), name) << id;

    for (const auto* p : sharedProcessor().getParameters())
        EXPECT_EQ(p->getLabel(), "") << p->getName(100);
}

TEST(ParameterLayout, RangeFormsCountAsListed)
{
    int linearMillis = 0, linearOwnStep = 0, centreSkewed = 0, rateMapped = 0;
    for (const auto& spec : parameterSpecs)
    {
        // Only continuous specs are counted. Each is classified by range form first, then by step:
        // 249 + 15 + 5 + 3 = 272, the continuous total.
        if (spec.kind != ParameterKind::continuous)
            continue;
        if (spec.form == RangeForm::centreSkewed)
            ++centreSkewed;
        else if (spec.form == RangeForm::rateMapping)
            ++rateMapped;
        else if (spec.step == 0.001f)
            ++linearMillis;
        else
            ++linearOwnStep;
    }
    EXPECT_EQ(linearMillis, 249);
    EXPECT_EQ(linearOwnStep, 15);
    EXPECT_EQ(centreSkewed, 5);
    EXPECT_EQ(rateMapped, 3);
}

// Each form checked through the parameter object's own conversions, as a host drives it.
TEST(ParameterLayout, ContinuousRangesMapLikeTheHostSeesThem)
{
    struct Row
    {
        const char* id;
        float normalised;
        float expectedValue;
        float tolerance;
    };
    // Worked rows: cutoff at 0.25 is 20 + 19980 × 0.25 = 5015 for noiseFilterCutoff. mainGesture
    // at 0.4 lands on 2/6. lfo2Rate at 0.5 is 0.001 + 19.999 × 0.25 = 5.00075, which snaps to
    // 5.0008.
    const Row rows[] = {
        // linear, 0.001 grid from the minimum
        {"mainRelease", 0.5f, 0.75f, 1e-6f},
        {"attack", 0.0f, 0.001f, 1e-7f},
        {"matrix1Amount", 0.25f, -0.5f, 1e-6f},
        {"cutoff", 0.5f, 10010.0f, 0.0f}, // linear despite the cutoff range: 20 + 19980 / 2
        {"noiseFilterCutoff", 0.25f, 5015.0f, 0.0f},
        // linear with a step of its own
        {"mainGesture", 0.4f, 2.0f / 6.0f, 1e-6f},
        {"unisonVoices", 0.5f, 9.0f, 0.0f}, // 8.5 rounds up
        {"lfo1Sync", 1.0f, 11.0f, 0.0f},
        {"osc1Fine", 0.5004f, 0.01f, 1e-5f},
        {"whiteNoiseMix", 0.12346f, 0.1235f, 1e-6f},
        // centre-skewed: the centre sits at normalised 0.5
        {"filter1Cutoff", 0.5f, 1000.0f, 0.0f},
        {"filter2Cutoff", 0.5f, 1000.0f, 0.0f},
        {"filterEnvAttack", 0.5f, 0.4f, 1e-5f},
        {"filterEnvDecay", 0.5f, 0.8f, 1e-5f},
        {"filterEnvRelease", 0.5f, 1.2f, 1e-5f},
        {"filter1Cutoff", 0.0f, 20.0f, 0.0f},
        {"filter1Cutoff", 1.0f, 20000.0f, 0.0f},
        // rate mapping: min + (max - min) p^2 on a 0.0001 grid
        {"lfo1Rate", 0.0f, 0.001f, 1e-7f},
        {"lfo1Rate", 0.25f, 1.2509f, 1e-6f},
        {"lfo2Rate", 0.5f, 5.0008f, 1e-6f},
        {"lfo3Rate", 1.0f, 20.0f, 0.0f},
    };
    for (const auto& row : rows)
        EXPECT_NEAR(parameter(row.id).convertFrom0to1(row.normalised), row.expectedValue, row.tolerance)
            << row.id << " at " << row.normalised;
}

TEST(ParameterLayout, DefaultsSitWhereTheirRangeFormPutsThem)
{
    // Defaults are normalised. A choice at index i of n sits at i/(n-1): core 3 of 0..6 gives 0.5,
    // and performanceMode 1 of 0..3 gives 1/3. Skewed and rate-mapped ones sit where their curve
    // puts the plain default.
    const std::pair<const char*, float> defaults[] = {
        {"filter1Cutoff", 0.8525f},    {"filter2Cutoff", 0.7719f},
        {"lfo1Rate", 0.0629f},         {"lfo2Rate", 0.0704f},
        {"lfo3Rate", 0.0892f},         {"mainRelease", 0.62f / 1.5f},
        {"mainVeskCore", 3.0f / 6.0f}, {"performanceMode", 1.0f / 3.0f},
        {"softClipEnabled", 1.0f},     {"matrix1Target", 0.0f},
        {"osc2WaveType", 0.5f},        {"output", 0.818f},
    };
    for (const auto& [id, normalised] : defaults)
        EXPECT_NEAR(parameter(id).getDefaultValue(), normalised, 1e-4f) << id;
}

TEST(ParameterLayout, SkewsAreComputedFromTheCentreInSinglePrecision)
{
    // A skew for a centre follows log(0.5) / log((centre - start) / (end - start)). For
    // filter1Cutoff that is -0.6931472 / log(980/19980) ≈ 0.2299.
    EXPECT_NEAR(rangeOf("filter1Cutoff").skew, 0.22990f, 1e-5f);
    EXPECT_NEAR(rangeOf("filterEnvAttack").skew, 0.21518f, 1e-5f);
    EXPECT_NEAR(rangeOf("filterEnvDecay").skew, 0.21526f, 1e-5f);
    EXPECT_NEAR(rangeOf("filterEnvRelease").skew, 0.19120f, 1e-5f);
    // Exact equality: the range's skew must match this single-precision computation bit for bit.
    EXPECT_EQ(rangeOf("filter1Cutoff").skew, -0.6931472f / std::log(980.0f / 19980.0f));
    // A skew of 1 means linear, even though cutoff spans the same frequencies.
    EXPECT_EQ(rangeOf("cutoff").skew, 1.0f);
    // The curve is not mirrored about the centre.
    EXPECT_FALSE(rangeOf("filter1Cutoff").symmetricSkew);
}

TEST(ParameterLayout, SteppedParametersOnlyTakeTheirGridValues)
{
    // Seven positions for the two stepped main controls.
    for (const auto* id : {"mainGesture", "mainField"})
    {
        std::set<float> values;
        // 1001 evenly spaced normalised inputs must collapse to exactly seven plain values, 0 to 1
        // in sixths.
        for (int i = 0; i <= 1000; ++i)
            values.insert(parameter(id).convertFrom0to1(static_cast<float>(i) / 1000.0f));
        ASSERT_EQ(values.size(), 7u) << id;
        EXPECT_EQ(*values.begin(), 0.0f);
        EXPECT_NEAR(*values.rbegin(), 1.0f, 1e-6f);
    }

    // Rates land on the 0.0001 grid and inside the range, whatever comes in.
    auto& rate = parameter("lfo1Rate");
    // Values outside the range clamp before conversion: 0.00005 comes back as the 0.001 minimum,
    // and 25 as the 20 maximum.
    EXPECT_NEAR(rate.convertFrom0to1(rate.convertTo0to1(0.00005f)), 0.001f, 1e-7f);
    EXPECT_EQ(rate.convertFrom0to1(rate.convertTo0to1(25.0f)), 20.0f);
    EXPECT_NEAR(rate.getNormalisableRange().snapToLegalValue(1.23456f), 1.2346f, 1e-6f);
    EXPECT_NEAR(rate.getNormalisableRange().snapToLegalValue(-3.0f), 0.001f, 1e-7f);
    // 5.00075 snaps to 5.0008 before being normalised, so the result is the square root for
    // 5.0008, not for the value passed in.
    EXPECT_NEAR(rate.convertTo0to1(5.00075f), std::sqrt((5.0008f - 0.001f) / 19.999f), 1e-6f);

    // The 0.001 grid starts at the minimum, not at 0.
    EXPECT_NEAR(rangeOf("attack").snapToLegalValue(0.0064f), 0.006f, 1e-6f);
    EXPECT_NEAR(rangeOf("release").snapToLegalValue(0.0f), 0.01f, 1e-6f);
}

TEST(ParameterLayout, ValuesShowAsManyDecimalsAsTheirStepHolds)
{
    const std::pair<const char*, const char*> texts[] = {
        {"mainDynamics", "0.580"},   {"noiseFilterCutoff", "9000"}, {"osc1Fine", "0.00"},
        {"whiteNoiseMix", "0.0200"}, {"lfo1Rate", "0.0800000"},     {"mainGesture", "0.0000000"},
        {"softClipEnabled", "On"},   {"mainVeskCore", "Vesk Body"}, {"filterSlope", "24 dB"},
    };
    // Compared as exact text, trailing zeros included; switches and choices show their words
    // instead of numbers.
    for (const auto& [id, text] : texts)
        EXPECT_EQ(parameter(id).getCurrentValueAsText(), text) << id;
}

TEST(ParameterLayout, ChoicesCarryTheirTextsAndDefaults)
{
    // Null for a parameter that is not a choice; the asserts below check this before use.
    auto choiceOf = [](const char* id) { return dynamic_cast<juce::AudioParameterChoice*>(&parameter(id)); };

    const juce::StringArray veskCores{"Sub Seed",   "Deep Line", "Dark Pulse", "Vesk Body",
                                      "Growl Core", "Abyssal",   "Otherworld"};
    ASSERT_NE(choiceOf("mainVeskCore"), nullptr);
    EXPECT_EQ(choiceOf("mainVeskCore")->choices, veskCores);
    // The default core is index 3, "Vesk Body".
    EXPECT_EQ(choiceOf("mainVeskCore")->getIndex(), 3);
    EXPECT_EQ(choiceOf("legacyFilter1Mode")->getCurrentChoiceName(), "Ripple");
    EXPECT_EQ(choiceOf("filter3Mode")->getCurrentChoiceName(), "Ladder Tone");
    EXPECT_EQ(choiceOf("reverbType")->getCurrentChoiceName(), "Hall");
    EXPECT_EQ(choiceOf("delayType")->choices[2], "Ping Pong");
    EXPECT_EQ(choiceOf("filter1Mode")->choices,
              juce::StringArray({"Low Pass", "Band Pass", "High Pass", "Notch"}));
    EXPECT_EQ(choiceOf("filterMode")->choices, juce::StringArray({"LP", "BP", "HP"}));
    EXPECT_EQ(choiceOf("auraCharacter")->choices[1], "Subharmonic Body");

    const juce::StringArray sources{"Off",          "LFO 1",        "LFO 2",        "LFO 3",
                                    "Random 1",     "Random 2",     "Motion Env 1", "Motion Env 2",
                                    "Motion Env 3", "Motion Env 4", "Mod Wheel",    "Aftertouch"};
    EXPECT_EQ(TalvaneVeskAudioProcessor::getMatrixSourceNames(), sources);
    // Every matrix slot has the full source list and the shared target list, and both start at
    // index 0.
    for (int slot = 1; slot <= matrixSlotCount; ++slot)
    {
        const auto source = "matrix" + std::to_string(slot) + "Source";
        const auto target = "matrix" + std::to_string(slot) + "Target";
        ASSERT_NE(choiceOf(source.c_str()), nullptr);
        ASSERT_NE(choiceOf(target.c_str()), nullptr);
        EXPECT_EQ(choiceOf(source.c_str())->choices, sources);
        EXPECT_EQ(choiceOf(target.c_str())->choices, TalvaneVeskAudioProcessor::getMatrixTargetNames());
        EXPECT_EQ(choiceOf(source.c_str())->getIndex(), 0);
        EXPECT_EQ(choiceOf(target.c_str())->getIndex(), 0);
    }
    // 158 targets, so index 55 ("Filter 1 Cutoff") sits at normalised 55/157.
    EXPECT_EQ(choiceOf("matrix7Target")->choices.size(), 158);
    EXPECT_EQ(choiceOf("matrix7Target")->choices[157], "Glow Mix");
    // Called through the base parameter class, the text-to-value conversion a host uses.
    EXPECT_NEAR(static_cast<juce::AudioProcessorParameter&>(*choiceOf("matrix7Target"))
                    .getValueForText("Filter 1 Cutoff"),
                55.0f / 157.0f, 1e-6f);
}

TEST(ParameterLayout, RawValuesAreAvailableWithoutLookupByHostIndex)
{
    // Its own processor, because this test writes a value and the shared one must stay at
    // defaults.
    TalvaneVeskAudioProcessor processor;
    TalvaneVeskProcessorTestAccess(processor).restoreLayoutDefaults();
    ParameterValueTable table(processor.apvts);
    // Computed at compile time; the static_assert fails the build if the ID is ever missing from
    // the table.
    constexpr auto cutoff = findParameterIndex("filter1Cutoff");
    static_assert(cutoff >= 0);

    EXPECT_EQ(table.raw(cutoff), 10000.0f);
    // The table holds the same value holder and parameter objects as the tree, so no lookup by ID
    // is needed.
    EXPECT_EQ(&table.holder(cutoff), processor.apvts.getRawParameterValue("filter1Cutoff"));
    EXPECT_EQ(&table.parameter(cutoff), processor.apvts.getParameter("filter1Cutoff"));

    processor.writeParameter("filter1Cutoff", 440.0f);
    // A write through writeParameter shows at once through the table and through the index-based
    // read.
    EXPECT_EQ(table.raw(cutoff), 440.0f);
    EXPECT_EQ(processor.readParameter(cutoff), 440.0f);
}
