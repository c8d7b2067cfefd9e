/*
 * Tests the processor's preset reading and writing, both through its value-tree conversion and
 * through files on disk. One processor is built per suite and shared by every test, and each test
 * gets its own folder, which TearDown deletes. Helpers build trees from key/value lists, write raw
 * text to files, and read files into a record marked "untouched" so that a refusal can be seen to
 * leave it alone. The tests cover the exact key order and XML text, round trips of randomised
 * records, fallbacks from older keys, matrix schema migration and clamping, non-finite numbers,
 * name cleaning, and refusal of files that are not presets.
 */
#include "processor/PluginProcessor.h"
#include "processor/PresetFields.h"
#include "support/TestFolders.h"
#include "tests/processor/PresetRecordChecks.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
using PresetData = TalvaneVeskAudioProcessor::PresetData;

// The property keys of a preset tree in their file order, before the twelve matrix slot groups.
constexpr const char* keysBeforeMatrixSlots = R"(
    formatVersion product pluginVersion name category matrixTargetSchemaVersion output mainGesture
    mainField mainDynamics mainDensity mainSpread mainTension mainBrightness mainAir mainAttack
    mainRelease mainVeskCore bassCoreSize bassLowCore bassMidCore bassHighCore bassRegisterSpread
    bassOctaveDistribution bassTimingDivergence bassAttackVariation bassToneVariation bassPhaseLife
    bassResonanceVariation bassControlledDetune upperSectionWidth upperPlayerSpread monoCenterWeight
    bassNearFarBalance upperStereoDepth bassPositionRandomness bassCohesion bassFoundationMix
    bassResonanceMix bassAirMix bassSectionMotion bassSectionWeight subWeight subMotion
    gestureContactPosition gestureRosin gestureFriction edgeNoise gestureAttackTransient
    gestureBloomTime gestureSwellDepth gestureTremoloRate gestureTremoloDepth gesturePulseShape
    gestureScrape gestureHarmonicExcitation gestureEdge gestureGrain gestureBodySend gestureDamping
    gestureRetrigger gestureHumanize gestureWeight gestureWidth gestureMotion gestureVelocity
    shapeFundamental shapeEvenHarmonics shapeOddHarmonics shapeSpectralTilt shapeInharmonicity
    shapeHarmonicFocus shapeLowBody shapeMidBody shapeHighBody shapeBodyWeight shapeCavity
    shapeBodyDensity shapeWood shapeGlass shapeMetal shapeCrystal shapeGrain shapeEdge shapeAirLayer
    shapeShimmer shapeBreath shapeFrost shapeDamping shapeDrive envAmpDecay envAmpSustain envAmpCurve
    envAmpVelocity envGestureAttack envGestureDecay envGestureSustain envGestureRelease
    envGestureAmount envGestureVelocity envBodyAttack envBodyDecay envBodySustain envBodyRelease
    envBodyAmount envBodyVelocity envSpectralAttack envSpectralDecay envSpectralSustain
    envSpectralRelease envSpectralAmount envSpectralVelocity filter1Enabled filter2Enabled
    filterRouting filter1Model filter1Mode filter1Slope filter1Cutoff filter1Resonance filter1Drive
    filter1KeyTrack filter1EnvAmount filter1Velocity filter2Model filter2Mode filter2Slope
    filter2Cutoff filter2Resonance filter2Drive filter2KeyTrack filter2EnvAmount filterBalance
    filterEnvAttack filterEnvDecay filterEnvSustain filterEnvRelease filterEnvCurve filterEnvVelocity
    filterFormantShift filterAirDamping filterLowFocus filterHarmonicTracking filterStereo filterMotion
    lfo1Enabled lfo1Rate lfo1Sync lfo1Depth lfo1Phase lfo1Smooth lfo1Bend lfo1Bias lfo1Shape
    lfo2Enabled lfo2Rate lfo2Sync lfo2Depth lfo2Phase lfo2Smooth lfo2Bend lfo2Bias lfo2Shape
    lfo3Enabled lfo3Rate lfo3Depth lfo3Phase lfo3Smooth lfo3Bend lfo3Bias lfo3Shape rnd1Enabled
    rnd1Rate rnd1Depth rnd1Smooth rnd1Bias rnd2Enabled rnd2Rate rnd2Depth rnd2Smooth rnd2Bias
    modEnv1Enabled modEnv1Attack modEnv1Decay modEnv1Sustain modEnv1Release modEnv1Curve
    modEnv1Velocity modEnv2Enabled modEnv2Attack modEnv2Decay modEnv2Sustain modEnv2Release
    modEnv2Curve modEnv2Velocity modEnv3Enabled modEnv3Attack modEnv3Decay modEnv3Sustain
    modEnv3Release modEnv3Curve modEnv3Velocity modEnv4Enabled modEnv4Attack modEnv4Decay
    modEnv4Sustain modEnv4Release modEnv4Curve modEnv4Velocity chorusEnabled chorusAmount chorusRate
    chorusDepth chorusMix upperWidthFxEnabled upperWidthFxAmount upperWidthFxRate upperWidthFxDepth
    upperWidthFxSpread upperWidthFxMix dimensionEnabled dimensionAmount dimensionRate dimensionDepth
    dimensionSpread dimensionTone dimensionMix delayEnabled delayType delayTime delayFeedback delayMix
    reverbEnabled reverbType reverbAmount reverbSize reverbDamp reverbMix atmosphereEnabled glassAmount
    glassColor glassMotion glassMix sparkleMix glowAmount glowWarmth glowBloom glowMix
)";

// Builds the full key list: the raw string's whitespace-separated tokens, followed by four keys
// per slot for slots 1 to 12 in the order Enabled, Source, Target, Amount. That adds 48 keys, from
// matrix1Enabled through matrix12Amount.
juce::StringArray expectedPresetKeys()
{
    // Passing false means quote characters get no special treatment, so every run of whitespace
    // separates tokens.
    auto keys = juce::StringArray::fromTokens(keysBeforeMatrixSlots, false);
    // Drops any empty tokens, such as those that could come from the string's leading and trailing
    // line breaks, so they do not count toward the 296 keys.
    keys.removeEmptyStrings();
    for (int slot = 1; slot <= 12; ++slot)
        for (const char* part : {"Enabled", "Source", "Target", "Amount"})
            keys.add("matrix" + juce::String(slot) + part);
    return keys;
}

class PresetFileTest : public ::testing::Test
{
protected:
    // The processor is created once for the whole suite and destroyed after the last test; keeping
    // it static lets the read helpers be static too.
    static void SetUpTestSuite() { processor = std::make_unique<TalvaneVeskAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    void SetUp() override
    {
        // Each test writes into a folder returned by uniqueTestFolder, and ASSERT_TRUE stops the
        // test if that folder cannot be made.
        folder = uniqueTestFolder("talvane-preset-test");
        ASSERT_TRUE(folder.createDirectory());
    }

    // Removes the folder and everything the test wrote into it, including the files that were
    // refused.
    void TearDown() override { folder.deleteRecursively(); }

    static PresetData read(const juce::ValueTree& tree) { return processor->presetFromValueTree(tree); }

    // Builds a tree of the preset root type that holds only the given properties, so every key
    // left out is absent and the reader must supply its fallback. Values are juce::var, so one key
    // can be given as a number, a bool or a string.
    static PresetData read(std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree tree("TalvaneVeskPreset");
        for (const auto& [key, value] : properties)
            tree.setProperty(key, value, nullptr);
        return read(tree);
    }

    // Writes the text as given, without Unicode header bytes and with "\n" line ends. EXPECT_TRUE
    // rather than ASSERT_TRUE lets the test carry on, so a failed write shows up again as a failed
    // read.
    juce::File writeText(const juce::String& text, const char* fileName = "preset.qxpreset") const
    {
        const auto file = folder.getChildFile(fileName);
        EXPECT_TRUE(file.replaceWithText(text, false, false, "\n"));
        return file;
    }

    // Reads a file into a record that starts with a marker name, so a refused file shows that
    // the record was left alone.
    static bool readFile(const juce::File& file, PresetData& preset)
    {
        // Resetting first keeps values from an earlier use of the same record out of the result.
        preset = PresetData{};
        preset.name = "untouched";
        return processor->readPresetFile(file, preset);
    }

    // static inline lets the shared pointer be defined inside the class, with no separate
    // definition.
    static inline std::unique_ptr<TalvaneVeskAudioProcessor> processor;
    juce::File folder;
};

// Every field that a preset file stores set to a value the defaults never hold.
PresetData recordWithDistinctValues(unsigned seed)
{
    // A fixed seed makes each call with the same seed build the same record, so a failure can be
    // reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> realValue(-50.0f, 50.0f);
    std::uniform_int_distribution<int> intValue(-5, 300);
    std::bernoulli_distribution flagValue(0.5);

    PresetData preset;
    // The name mixes XML's special characters with a multi-byte UTF-8 sequence, so both escaping
    // and encoding are exercised on the way out and back.
    preset.name = "Distinct <\"&'> \xc3\xa9";
    preset.category = "Somewhere";
    // output is drawn from 0 to 1 because the reader clamps output to that range, as the gain and
    // output cases below show; a value outside it would not survive the round trip.
    preset.output = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);

    // Walks a field table in which each entry has a real pointer or an integer pointer set; an
    // entry with neither is treated as a flag. The ranges -50..50 and -5..300 lie outside what
    // applying a preset allows, which the reader leaves untouched.
    const auto randomise = [&](const auto& fields)
    {
        for (const auto& field : fields)
        {
            if (field.real != nullptr)
                preset.*field.real = realValue(random);
            else if (field.integer != nullptr)
                preset.*field.integer = intValue(random);
            else
                preset.*field.flag = !(preset.*field.flag);
        }
    };
    randomise(presetSoundFields);
    randomise(presetEffectsFields);

    // Matrix values stay inside the reader's clamp ranges (source 0..11, target 0..157, amount
    // -1..1), since anything beyond them would come back changed.
    for (size_t slot = 0; slot < 12; ++slot)
    {
        preset.matrixEnabled[slot] = flagValue(random);
        preset.matrixSource[slot] = std::uniform_int_distribution<int>(0, 11)(random);
        preset.matrixTarget[slot] = std::uniform_int_distribution<int>(0, 157)(random);
        preset.matrixAmount[slot] = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    }
    return preset;
}

// What a preset file keeps: the record without the legacy block, which carries only output.
void expectSameStoredFields(const PresetData& expected, const PresetData& actual)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.category, expected.category);
    EXPECT_EQ(actual.output, expected.output);
    presetChecks::expectSameFields(expected, actual, presetSoundFields);
    presetChecks::expectSameFields(expected, actual, presetEffectsFields);
    presetChecks::expectSameMatrix(expected, actual);
}

// Checks that the legacy real and integer fields came back at their defaults. Legacy flags are not
// checked by this loop.
void expectLegacyDefaults(const PresetData& preset)
{
    const PresetData defaults;
    for (const auto& field : presetLegacyFields)
    {
        SCOPED_TRACE(field.key);
        // output appears in the legacy table but is a stored field with its own check, so it is
        // skipped here.
        if (field.real != nullptr && field.real != &PresetData::output)
        {
            EXPECT_EQ(preset.*field.real, defaults.*field.real);
        }
        else if (field.integer != nullptr)
        {
            EXPECT_EQ(preset.*field.integer, defaults.*field.integer);
        }
    }
}
} // namespace

TEST_F(PresetFileTest, TreeHoldsEveryKeyInFileOrder)
{
    // A default record must give a tree of the preset type with no children, whose properties are
    // exactly the expected keys in order.
    const auto tree = processor->presetToValueTree(PresetData{});
    EXPECT_TRUE(tree.hasType("TalvaneVeskPreset"));
    EXPECT_EQ(tree.getNumChildren(), 0);

    const auto expected = expectedPresetKeys();
    ASSERT_EQ(expected.size(), 296);
    // Asserting the count first keeps the loop from reading past the end of either list.
    ASSERT_EQ(tree.getNumProperties(), expected.size());
    for (int position = 0; position < expected.size(); ++position)
        EXPECT_EQ(tree.getPropertyName(position).toString(), expected[position])
            << "position " << position + 1;
}

TEST_F(PresetFileTest, XmlTextOfAKnownRecord)
{
    PresetData preset;
    preset.name = "Velvet Root";
    preset.category = "User";
    preset.matrixEnabled[0] = true;
    preset.matrixSource[0] = 6;
    preset.matrixTarget[0] = 42;
    preset.matrixAmount[0] = -0.35f;

    const auto text = processor->presetToValueTree(preset).createXml()->toString();
    // The text must be a UTF-8 header with CRLF line ends, then a blank line, then the root
    // element beginning with formatVersion 2.
    EXPECT_TRUE(text.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TalvaneVeskPreset formatVersion=\"2\""))
        << text.substring(0, 120);
    EXPECT_TRUE(text.endsWith("/>\r\n"));
    EXPECT_FALSE(
        text.contains("\n\n<TalvaneVeskPreset formatVersion=\"2\" product=\"Talvane Vesk\" pluginVersion"))
        << "the attribute list wraps at 60 characters";

    // Parsing the text back confirms that it is well-formed and that the attributes keep the
    // tree's order.
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 0);
    const auto expectedKeys = expectedPresetKeys();
    ASSERT_EQ(xml->getNumAttributes(), expectedKeys.size());
    for (int position = 0; position < expectedKeys.size(); ++position)
        EXPECT_EQ(xml->getAttributeName(position), expectedKeys[position]);

    // Expected texts: ints print in decimal, whole doubles keep ".0", and switches print as 1 and
    // 0. Untouched values such as mainVeskCore 3 and filter1Cutoff 10000 come from the record's
    // defaults, and matrix12 shows an unused slot being written in full.
    const std::pair<const char*, const char*> texts[] = {
        {"formatVersion", "2"},       {"product", "Talvane Vesk"}, {"pluginVersion", "1.0.2"},
        {"name", "Velvet Root"},      {"category", "User"},        {"matrixTargetSchemaVersion", "3"},
        {"mainVeskCore", "3"},                                // an int in decimal
        {"filter1Cutoff", "10000.0"},                         // a whole double keeps its point
        {"envAmpSustain", "1.0"},     {"chorusEnabled", "1"}, // switches as 1 and 0
        {"delayEnabled", "0"},        {"matrix1Enabled", "1"},     {"matrix1Source", "6"},
        {"matrix1Target", "42"},      {"matrix12Enabled", "0"},    {"matrix12Amount", "0.0"},
    };
    for (const auto& [key, expectedText] : texts)
        EXPECT_EQ(xml->getStringAttribute(key), expectedText) << key;

    // Doubles are written with enough digits to come back as the same float.
    EXPECT_EQ(static_cast<float>(xml->getDoubleAttribute("output")), 0.8181818f);
    EXPECT_EQ(static_cast<float>(xml->getDoubleAttribute("matrix1Amount")), -0.35f);
    // The writer stores sparkleMix with the same text as glassMix; the reader consults sparkleMix
    // only when glassMix is absent.
    EXPECT_EQ(xml->getStringAttribute("sparkleMix"), xml->getStringAttribute("glassMix"));
}

TEST_F(PresetFileTest, WrittenRecordReadsBackInEveryStoredField)
{
    // Three seeds give three different randomised records. oscMix and unisonVoices are legacy
    // fields moved off their defaults, to show they are dropped on the way through.
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        auto preset = recordWithDistinctValues(seed);
        preset.oscMix = 0.99f; // legacy fields are not stored and come back with their defaults
        preset.unisonVoices = 2;

        // Reading the tree directly first means properties keep their var types, unlike the file
        // pass below.
        const auto fromTree = read(processor->presetToValueTree(preset));
        expectSameStoredFields(preset, fromTree);
        expectLegacyDefaults(fromTree);

        // The same through the file's text, where every property arrives as a string.
        const auto file = folder.getChildFile("round trip.qxpreset");
        // The same file name is reused for each seed, so every write must replace the last one;
        // ASSERT_TRUE stops a stale file from being read.
        ASSERT_TRUE(processor->writePresetFile(file, preset));
        PresetData fromFile;
        ASSERT_TRUE(readFile(file, fromFile));
        expectSameStoredFields(preset, fromFile);
        expectLegacyDefaults(fromFile);
    }
}

TEST_F(PresetFileTest, EmptyOrInvalidTreeReadsAsTheDefaultUserRecord)
{
    // A tree of the right type with no properties and an invalid tree must read alike: the default
    // record with category "User", default name and output, and both filters off.
    for (const auto& tree : {juce::ValueTree("TalvaneVeskPreset"), juce::ValueTree()})
    {
        auto expected = PresetData{};
        expected.category = "User";
        const auto preset = read(tree);
        expectSameStoredFields(expected, preset);
        EXPECT_EQ(preset.name, "Vesk Foundation");
        EXPECT_EQ(preset.output, 0.8181818f);
        EXPECT_FALSE(preset.filter1Enabled);
        EXPECT_FALSE(preset.filter2Enabled);
    }
}

TEST_F(PresetFileTest, OlderKeysStandInForMissingNewerOnes)
{
    // An older "gain" key stands in for a missing output and is clamped to 0..1, so 1.7 gives 1.0
    // and -0.3 gives 0.0; when output is present, gain is ignored.
    EXPECT_EQ(read({{"gain", 0.5}}).output, 0.5f);
    EXPECT_EQ(read({{"gain", 1.7}}).output, 1.0f);
    EXPECT_EQ(read({{"output", -0.3}}).output, 0.0f);
    EXPECT_EQ(read({{"output", 0.25}, {"gain", 0.5}}).output, 0.25f);

    // The single older filterEnabled key switches both filters on, unless a per-filter key is
    // present to override it.
    const auto bothOn = read({{"filterEnabled", 1}});
    EXPECT_TRUE(bothOn.filter1Enabled);
    EXPECT_TRUE(bothOn.filter2Enabled);
    const auto secondOff = read({{"filterEnabled", 1}, {"filter2Enabled", 0}});
    EXPECT_TRUE(secondOff.filter1Enabled);
    EXPECT_FALSE(secondOff.filter2Enabled);

    // sparkleMix supplies glassMix only when glassMix itself is absent.
    EXPECT_EQ(read({{"sparkleMix", 0.7}}).glassMix, 0.7f);
    EXPECT_EQ(read({{"sparkleMix", 0.7}, {"glassMix", 0.1}}).glassMix, 0.1f);
}

TEST_F(PresetFileTest, MatrixTargetsOfOlderSchemasAreMigrated)
{
    // schema is a var so that a void value can mean "leave the schema property out of the tree".
    struct Case
    {
        juce::var schema; // void: the tree has no schema, as in the first files
        int storedTarget;
        int expectedTarget;
        bool expectedEnabled;
    };
    // Traced cases. With no schema or schema 1, target 127 becomes 0 and the slot turns off, while
    // 130 and 128 move up by one. Schema 2 maps 250 to 128 and 127 to 129. Schema 3 clamps 200 to
    // 157 and -5 to 0. Schema 7 leaves 42 as stored.
    const Case cases[] = {
        {{}, 127, 0, false}, // the removed target switches its slot off, whatever "Enabled" says
        {{}, 130, 131, true}, {{}, 128, 129, true}, {1, 127, 0, false}, {2, 250, 128, true},
        {2, 127, 129, true},  {3, 200, 157, true},  {3, -5, 0, true},   {7, 42, 42, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.storedTarget);
        juce::ValueTree tree("TalvaneVeskPreset");
        if (!testCase.schema.isVoid())
            tree.setProperty("matrixTargetSchemaVersion", testCase.schema, nullptr);
        // Slot 3 is index 2. Source, amount and Enabled are all set so that the slot would stay on
        // if the target alone did not decide.
        tree.setProperty("matrix3Source", 3, nullptr);
        tree.setProperty("matrix3Target", testCase.storedTarget, nullptr);
        tree.setProperty("matrix3Amount", 0.5, nullptr);
        tree.setProperty("matrix3Enabled", true, nullptr);

        const auto preset = read(tree);
        EXPECT_EQ(preset.matrixTarget[2], testCase.expectedTarget);
        EXPECT_EQ(preset.matrixEnabled[2], testCase.expectedEnabled);
    }
}

TEST_F(PresetFileTest, MatrixValuesAreClampedAndMissingEnablesDerived)
{
    // Out-of-range values are clamped: source 14 to 11, source -2 to 0, amount 2.5 to 1, and
    // amount -9 to -1.
    const auto clamped = read({{"matrixTargetSchemaVersion", 3},
                               {"matrix1Source", 14},
                               {"matrix1Amount", 2.5},
                               {"matrix2Source", -2},
                               {"matrix2Amount", -9.0}});
    EXPECT_EQ(clamped.matrixSource[0], 11);
    EXPECT_EQ(clamped.matrixAmount[0], 1.0f);
    EXPECT_EQ(clamped.matrixSource[1], 0);
    EXPECT_EQ(clamped.matrixAmount[1], -1.0f);

    struct Case
    {
        juce::var schema;
        int source;
        double amount;
        bool expectedEnabled;
    };
    // With no Enabled key the slot's state is derived: it is on for source 3 with amount 0.5, but
    // off when the amount is as small as 0.0000005 or when the source is 0.
    const Case cases[] = {
        {3, 3, 0.5, true},
        {3, 3, 0.0000005, false},
        {3, 0, 0.5, false},
        {{}, 3, 0.5, false}, // target 20 of the first schema has no successor in the current one
    };
    for (const auto& testCase : cases)
    {
        juce::ValueTree tree("TalvaneVeskPreset");
        if (!testCase.schema.isVoid())
            tree.setProperty("matrixTargetSchemaVersion", testCase.schema, nullptr);
        tree.setProperty("matrix5Source", testCase.source, nullptr);
        tree.setProperty("matrix5Target", 20, nullptr);
        tree.setProperty("matrix5Amount", testCase.amount, nullptr);
        EXPECT_EQ(read(tree).matrixEnabled[4], testCase.expectedEnabled)
            << "source " << testCase.source << " amount " << testCase.amount;
    }
}

TEST_F(PresetFileTest, PresentValuesWinAndStayUnconfined)
{
    // A present empty string wins over the default name and category instead of falling back.
    EXPECT_EQ(read({{"name", ""}}).name, "");
    EXPECT_EQ(read({{"category", ""}}).category, "");

    // A tree from another format version or product is still read at this level: mainAir is taken,
    // and the absent name falls back.
    const auto foreign = read({{"formatVersion", 7}, {"product", "Something Else"}, {"mainAir", 0.9}});
    EXPECT_EQ(foreign.mainAir, 0.9f);
    EXPECT_EQ(foreign.name, "Vesk Foundation");

    // Only output and the matrix are confined by the reader; applying confines the rest.
    const auto loose = read({{"mainVeskCore", "9"},
                             {"delayType", "-3"},
                             {"envBodyRelease", "-2.5"},
                             {"reverbEnabled", "no"},
                             {"delayEnabled", " yes "},
                             {"dimensionEnabled", "TRUE"},
                             {"lfo1Enabled", "0"},
                             {"filter1Cutoff", "abc"},
                             {"filterRouting", "2.9"}});
    EXPECT_EQ(loose.mainVeskCore, 9);
    EXPECT_EQ(loose.delayType, -3);
    EXPECT_EQ(loose.envBodyRelease, -2.5f);
    EXPECT_FALSE(loose.reverbEnabled);
    EXPECT_TRUE(loose.delayEnabled);
    EXPECT_TRUE(loose.dimensionEnabled);
    EXPECT_FALSE(loose.lfo1Enabled);
    // A non-numeric float string reads as 0 rather than falling back to the default, which differs
    // from the non-finite case below.
    EXPECT_EQ(loose.filter1Cutoff, 0.0f);
    EXPECT_EQ(loose.filterRouting, 2);
}

TEST_F(PresetFileTest, NumbersThatAreNotFiniteCountAsAbsent)
{
    const PresetData defaults;
    // NaN and infinite text, a real NaN var, and 1e39 (which overflows a float) all count as
    // absent. 1e30 fits in a float and is kept. Absent output and glassMix let gain and sparkleMix
    // supply them.
    const auto preset = read({{"mainGesture", "nan"},
                              {"mainField", "inf"},
                              {"mainDynamics", "-Infinity"},
                              {"mainDensity", std::numeric_limits<double>::quiet_NaN()},
                              {"filter1Cutoff", "1e39"}, // beyond any float
                              {"filter2Cutoff", "1e30"}, // a float still, confined when applied
                              {"output", "nan"},
                              {"gain", "0.4"},
                              {"glassMix", "NaN"},
                              {"sparkleMix", "0.7"},
                              {"mainVeskCore", "nan"},
                              {"chorusEnabled", "inf"},
                              {"matrixTargetSchemaVersion", "nan"},
                              {"matrix1Source", "5"},
                              {"matrix1Target", "127"},
                              {"matrix1Amount", "-inf"},
                              {"matrix2Source", 1e300},
                              {"matrix2Target", "99999999999"},
                              {"matrix2Amount", "0.5"},
                              {"matrix2Enabled", "99999999999"}});

    EXPECT_EQ(preset.mainGesture, defaults.mainGesture);
    EXPECT_EQ(preset.mainField, defaults.mainField);
    EXPECT_EQ(preset.mainDynamics, defaults.mainDynamics);
    EXPECT_EQ(preset.mainDensity, defaults.mainDensity);
    EXPECT_EQ(preset.filter1Cutoff, defaults.filter1Cutoff);
    EXPECT_EQ(preset.filter2Cutoff, 1e30f);
    EXPECT_EQ(preset.output, 0.4f);
    EXPECT_EQ(preset.glassMix, 0.7f);
    EXPECT_EQ(preset.mainVeskCore, defaults.mainVeskCore);
    EXPECT_EQ(preset.chorusEnabled, defaults.chorusEnabled);

    // An unreadable schema is no schema: target 127 of the first schema switches slot 1 off.
    EXPECT_EQ(preset.matrixSource[0], 5);
    EXPECT_EQ(preset.matrixTarget[0], 0);
    // The -inf amount counts as absent and reads as 0, while target 127 read under the first
    // schema turns the slot off.
    EXPECT_EQ(preset.matrixAmount[0], 0.0f);
    EXPECT_FALSE(preset.matrixEnabled[0]);

    // Huge whole numbers are held at the end of the range rather than wrapping round.
    EXPECT_EQ(preset.matrixSource[1], 11);
    EXPECT_EQ(preset.matrixTarget[1], 128);
    EXPECT_TRUE(preset.matrixEnabled[1]);
}

TEST_F(PresetFileTest, LineBreaksAndCharactersXmlCannotHoldInNamesBecomeSpaces)
{
    // A CRLF pair becomes two spaces, because each break character is replaced on its own, while a
    // lone LF or CR becomes a single space.
    EXPECT_EQ(read({{"name", "Deep\r\nRoot\nTwo\rThree"}}).name, "Deep  Root Two Three");

    // A tab, the multi-byte UTF-8 letters and symbol, and the 0x7f byte stay as they are. Bytes
    // 0x01 and 0x1f, and each three-byte sequence in the last pair, become one space each.
    const std::pair<juce::String, juce::String> names[] = {
        {"Plain Name", "Plain Name"},
        {"A\nB", "A B"},
        {"Tab\tStop", "Tab\tStop"},
        {"Bell\x01Ring\x1f", "Bell Ring "},
        {juce::String::fromUTF8("Caf\xc3\xa9 \xe2\x98\x85 \x7f"),
         juce::String::fromUTF8("Caf\xc3\xa9 \xe2\x98\x85 \x7f")},
        {juce::String::fromUTF8("Non\xef\xbf\xbe"
                                "char\xef\xbf\xbf"),
         "Non char "},
    };
    for (const auto& [name, storable] : names)
        EXPECT_EQ(TalvaneVeskAudioProcessor::storablePresetName(name), storable) << name;

    // Through a file, where the break travels as a character reference.
    auto preset = PresetData{};
    // loaded starts marked "untouched", so the cleaned name can only have come from the file.
    preset.name = "Split\nName";
    const auto file = folder.getChildFile("split.qxpreset");
    ASSERT_TRUE(processor->writePresetFile(file, preset));
    PresetData loaded;
    ASSERT_TRUE(readFile(file, loaded));
    EXPECT_EQ(loaded.name, "Split Name");
}

TEST_F(PresetFileTest, FilesThatAreNoPresetsAreRefused)
{
    // A neighbouring file with known text gives the entity cases something to point at, so a
    // reader that followed them would be able to pull that text in.
    const auto secret = folder.getChildFile("secret.txt");
    ASSERT_TRUE(secret.replaceWithText("do-not-leak"));

    // Each text is refused: empty, not XML, cut short, a wrong root, an external or parameter
    // entity naming the neighbouring file, an entity that names itself, 100000 nested elements,
    // and a valid root padded with 2 << 20 = 2,097,152 spaces.
    const std::pair<const char*, juce::String> refused[] = {
        {"empty", ""},
        {"not xml", "this is not a preset"},
        {"cut short", "<?xml version=\"1.0\"?>\n<TalvaneVeskPreset name=\"A"},
        {"other root", "<SomethingElse name=\"A\"/>"},
        {"external entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE TalvaneVeskPreset [<!ENTITY leak SYSTEM \"" +
                                secret.getFullPathName() + "\">]>\n<TalvaneVeskPreset name=\"&leak;\"/>"},
        {"parameter entity", "<!DOCTYPE x [<!ENTITY % p SYSTEM \"" + secret.getFullPathName() +
                                 "\"> %p;]>\n<TalvaneVeskPreset/>"},
        {"entity naming itself", "<!DOCTYPE x [<!ENTITY a \"x&a;y\">]>\n<TalvaneVeskPreset name=\"&a;\"/>"},
        {"deep nesting", "<TalvaneVeskPreset>" + juce::String::repeatedString("<a>", 100000) +
                             juce::String::repeatedString("</a>", 100000) + "</TalvaneVeskPreset>"},
        {"far too large", "<TalvaneVeskPreset name=\"Big\"/>" + juce::String::repeatedString(" ", 2 << 20)},
    };
    for (const auto& [label, text] : refused)
    {
        SCOPED_TRACE(label);
        PresetData preset;
        // Every case writes to the same preset.qxpreset, so each write replaces the text of the
        // case before it.
        EXPECT_FALSE(readFile(writeText(text), preset));
        EXPECT_EQ(preset.name, "untouched");
    }

    PresetData preset;
    // A missing file and a folder path are refused too. The record is reused across both reads, so
    // "untouched" after both shows neither read changed it.
    EXPECT_FALSE(readFile(folder.getChildFile("missing.qxpreset"), preset));
    EXPECT_FALSE(readFile(folder, preset));
    EXPECT_EQ(preset.name, "untouched");
}

TEST_F(PresetFileTest, AnyLayoutThatParsesIsRead)
{
    // Hand-edited: no header, other line ends, a comment, keys in another order, a UTF-8 byte
    // order mark, values with blanks around them.
    const juce::String text =
        juce::String::fromUTF8("\xef\xbb\xbf") +
        "<!-- edited by hand -->\n<TalvaneVeskPreset\n  mainAir = ' 0.9 '\tname='Hand Made'\n"
        "  matrixTargetSchemaVersion='3' matrix4Source='2' matrix4Target='10'"
        " matrix4Amount='-0.25'/>\n";
    PresetData preset;
    ASSERT_TRUE(readFile(writeText(text), preset));
    EXPECT_EQ(preset.name, "Hand Made");
    EXPECT_EQ(preset.category, "User");
    EXPECT_EQ(preset.mainAir, 0.9f);
    EXPECT_EQ(preset.matrixTarget[3], 10);
    EXPECT_TRUE(preset.matrixEnabled[3]);
}

TEST_F(PresetFileTest, WritingReplacesTheFileAndReportsFailure)
{
    // The old text is longer than nothing at all, so leftovers would show if the writer did not
    // replace the whole file.
    const auto file = writeText("old contents that are longer than nothing at all");
    PresetData preset;
    preset.name = "Replacement";
    ASSERT_TRUE(processor->writePresetFile(file, preset));
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(file.loadFileAsString().contains("old contents"));

    // Writing into a folder that does not exist returns false.
    EXPECT_FALSE(
        processor->writePresetFile(folder.getChildFile("no such folder").getChildFile("x.qxpreset"), preset));
}
