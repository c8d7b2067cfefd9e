/*
 * Checks the factory preset library the processor builds: names and banks in list order, sample
 * records field by field, the thresholds and clamps of buildFactoryPreset, counts over the whole
 * library, the output trim table, the column ranges of the descriptions, rebuilding, the host
 * program list and the parameter ranges. The fixture constructs one processor for the whole suite
 * and copies its built list once, so most tests read that shared snapshot. Tests of single
 * decisions skip the library and feed buildFactoryPreset a probe description from neutralSpec,
 * changing only the fields under test. A last test constructs its own processor to check where it
 * starts.
 */
#include "processor/FactoryPresets.h"
#include "processor/ProcessorTestAccess.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace
{
using PresetData = TalvaneVeskAudioProcessor::PresetData;

// The library's names, by bank, in list order: 20 full descriptions, then 10 compact rows.
const std::vector<std::pair<const char*, std::vector<const char*>>>& namesByBank()
{
    // Built on the first call and kept for the run: eight banks of 30 names, 240 in all, matching
    // the size the built list must have.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> names{
        {"Soft Foundations",
         {"Velvet Root",      "Warm Sine Hold",      "Gentle Deep Line",   "Soft Night Bass",
          "Pillow Sub",       "Round Root",          "Satin Low",          "Calm Weight",
          "Smooth Pedal",     "Tender Pulse",        "Slow Warmth",        "Mellow Vesk",
          "Pure Low Note",    "Clouded Fundamental", "Soft Fifth Body",    "Dark Velvet",
          "Gentle Glide",     "Amber Subline",       "Warm Hollow",        "Quiet Doom",
          "Silk Fundamental", "Rosewood Sub",        "Featherweight Root", "Warm Carbon",
          "Muted Ember",      "Soft Voltage",        "Rounded Mono",       "Velour Low",
          "Quiet Current",    "Honeyed Sub"}},
        {"Deep Lines",
         {"Vesk Foundation", "Abyss Line",    "Midnight Runner", "Deep Velvet Line", "Shadow Step",
          "Root Engine",     "Black Current", "Lowline Motion",  "Dark Groove",      "Moonless Bass",
          "Subway Pulse",    "Talvane Line",  "Night Drive",     "Heavy Root",       "Warm Abyss",
          "Deep Ladder",     "Hollow Runner", "Thick Minor",     "Stable Vesk",      "Underline",
          "Concrete Line",   "Night Transit", "Carbon Runner",   "Deep Pocket",      "Tunnel Groove",
          "Obsidian Line",   "Low Circuit",   "Afterhours Root", "Weight Shift",     "Midnight Mono"}},
        {"Sub Pressure",
         {"Void Sub",         "Iron Fundamental", "Pressure Root",   "Monolith Low",    "Gravity Core",
          "Doom Pedal",       "Heavy Floor",      "Deep Anchor",     "Below Zero",      "Abyss Pedal",
          "Stone Sub",        "Basement Weight",  "Dark Matter Low", "Core Pressure",   "Mass Driver",
          "Black Anchor",     "Sub Furnace",      "Low Temple",      "Dread Root",      "Nocturnal Sub",
          "Infra Anchor",     "Subduction",       "Gravity Well",    "Floor Shaker",    "Seismic Root",
          "Pressure Chamber", "Below Deck",       "Deep Vacuum",     "Foundation Drop", "Pure Pressure"}},
        {"Dark Pulse",
         {"Black Pulse",  "Clocked Abyss",    "Minor Engine",    "Pulse Below",    "Dark Octave Tap",
          "Vesk Stepper", "Low Gate",         "Hollow Pulse",    "Sub Motor",      "Night Sequencer",
          "Doom Clock",   "Ritual Pulse",     "Heavy Sixteen",   "Tight Eighth",   "Shadow Trigger",
          "Pulsar Root",  "Deep Tick",        "Gated Vesk",      "Dark Staccato",  "Pulse Ritual",
          "Black Eighth", "Low Voltage Gate", "Sub Clockwork",   "Night Grid",     "Tight Ritual",
          "Dark Relay",   "Pulse Monolith",   "Abyss Step Bass", "Vesk Metronome", "Mechanical Root"}},
        {"Growl Bass",
         {"Growl Rift",     "Vesk Teeth",     "Gravel Core",  "Dark Roar",         "Hollow Beast",
          "Basalt Growl",   "Low Snarl",      "Rift Engine",  "Iron Throat",       "Talvane Growler",
          "Black Grit",     "Harmonic Fang",  "Deep Ripper",  "Vesk Furnace",      "Broken Temple",
          "Night Beast",    "Growl Current",  "Abyss Claw",   "Dark Servo",        "Heavy Gnar",
          "Granite Throat", "Rift Jaw",       "Carbon Snarl", "Subterranean Roar", "Feral Low",
          "Vesk Grinder",   "Obsidian Teeth", "Heavy Vowel",  "Dark Maw",          "Rusted Core"}},
        {"Acid Bite",
         {"Acid Vesk",      "Silver Bite",    "Reso Fang",       "Dark Acid Line",  "Liquid Teeth",
          "Phased Bite",    "Cutoff Serpent", "Vesk Squelch",    "Black Resonator", "Acid Pedal",
          "Needle Bass",    "Sharp Root",     "Resonant Claw",   "Ladder Venom",    "Bite Runner",
          "Filter Bite",    "Abyss Acid",     "Toxic Lowline",   "Tight Squelch",   "Talvane Acid",
          "Neon Squelch",   "Ladder Fang",    "Acid Pressure",   "Resonant Venom",  "Night Squelch",
          "Filter Serpent", "Caustic Root",   "Tight Resonance", "Liquid Vesk",     "Biting Line"}},
        {"Cinematic Low",
         {"Cinematic Vesk",  "Sub Horizon",      "Distant Weight", "Black Trailer",     "Low Omen",
          "Temple Rumble",   "Deep Arrival",     "Pressure Scene", "Abyssal Cue",       "Nightfall Low",
          "Doom Frame",      "Shadow Impact",    "Fallen Gate",    "Sub Atmos Core",    "Dark Establishing",
          "Monolith Scene",  "Vesk Tension Bed", "Slow Dark Bass", "Cavern Root",       "Epic Underline",
          "Trailer Bedrock", "Dread Horizon",    "Titan Footfall", "Underworld Cue",    "Cathedral Sub",
          "Omen Descent",    "Dark Reveal",      "Colossus Low",   "Void Establishing", "Ancient Machine"}},
        {"Mystic Movement",
         {"Mystic Low Motion", "Ritual Drift",    "Slow Vesk Pulse", "Abyss Breathless", "Dark Orbit",
          "Sub Ritual",        "Moving Root",     "Nocturne Mod",    "Deep Circle",      "Low Ceremony",
          "Talvane Motion",    "Hollow Rotation", "Night Current",   "Murmur Bass",      "Void Movement",
          "Black Spiral",      "Ancient Step",    "Vesk Tide",       "Shadow Wave",      "Ritual Engine",
          "Orbital Low",       "Ritual Current",  "Abyssal Motion",  "Vesk Pendulum",    "Shadow Cycle",
          "Deep Sigil",        "Lunar Pulse",     "Temple Rotation", "Midnight Tide",    "Mystic Undertow"}},
    };
    return names;
}

// Copies the processor's built records into a vector the caller owns, so a snapshot taken earlier
// stays as it was when the processor rebuilds its list.
std::vector<PresetData> builtList(TalvaneVeskAudioProcessor& processor)
{
    const auto& built = TalvaneVeskProcessorTestAccess(processor).factoryPresets();
    return {built.begin(), built.end()};
}

// A probe description that starts from the first compact row, so every field already has a value
// inside its column range, as DescriptionsStayWithinTheirColumnRanges checks; tests then overwrite
// only the fields they probe.
FactoryPresetSpec neutralSpec()
{
    auto spec = expandCompactFactoryPresetSpec(compactFactoryPresetSpecs[0]);
    spec.name = "Probe";
    spec.category = "Deep Lines";
    return spec;
}

// Tolerance for values quoted to four decimals, e.g. 0.78 - 1.8881 / 33 = 0.722785 checked against
// 0.7228.
constexpr float tolerance = 1.0e-4f;
} // namespace

// The processor builds its list once; the tests share one instance and its list.
class FactoryPresets : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the processor and its presets are built a single
    // time for every TEST_F below.
    static void SetUpTestSuite()
    {
        processor = std::make_unique<TalvaneVeskAudioProcessor>();
        list = builtList(*processor);
    }

    // Drops the copied list, then the processor, when the suite ends rather than at static
    // destruction.
    static void TearDownTestSuite()
    {
        list.clear();
        processor.reset();
    }

    // Shared by all tests of the suite; RebuildingGivesTheSameList rebuilds this processor's list,
    // while list keeps the snapshot from set-up.
    static inline std::unique_ptr<TalvaneVeskAudioProcessor> processor;
    static inline std::vector<PresetData> list;
};

TEST_F(FactoryPresets, NamesAreInOrderAndGroupedByBank)
{
    // 8 banks × 30 names; asserted first because the indexing below reads every position up to
    // 239.
    ASSERT_EQ(list.size(), 240u);

    for (size_t bank = 0; bank < namesByBank().size(); ++bank)
    {
        const auto& [category, names] = namesByBank()[bank];
        ASSERT_EQ(names.size(), 30u);
        for (size_t n = 0; n < names.size(); ++n)
        {
            // A bank owns 20 full rows at 20b and 10 compact rows at 160 + 10b.
            const size_t position = n < 20 ? 20 * bank + n : 160 + 10 * bank + (n - 20);
            // For example bank 2, name 4 lands at 20 × 2 + 4 = 44, the program
            // TheHostProgramListNamesThem expects as "Gravity Core"; bank 7, name 29 lands at 160
            // + 70 + 9 = 239.
            EXPECT_EQ(list[position].name, juce::String(names[n])) << "position " << position;
            EXPECT_EQ(list[position].category, juce::String(category)) << "position " << position;
        }
    }

    // Counts each name as it goes; a second use of any name makes its count 2 and the failure
    // message names it.
    std::map<juce::String, int> seen;
    for (const auto& preset : list)
        EXPECT_EQ(++seen[preset.name], 1) << preset.name;
}

TEST_F(FactoryPresets, VelvetRootBuildsAsDescribed)
{
    // The first full description, the one a freshly constructed processor starts on (see
    // LandsOnVelvetRoot).
    const auto p = list[0];
    EXPECT_EQ(p.name, "Velvet Root");
    EXPECT_NEAR(p.mainGesture, 1.0f / 3.0f, 1.0e-6f);
    EXPECT_EQ(p.mainField, 0.0f);
    EXPECT_EQ(p.mainVeskCore, 0);
    EXPECT_NEAR(p.mainAir, 0.01f, 1.0e-6f);
    EXPECT_EQ(p.filter1Model, static_cast<int>(FilterModel::silk));
    EXPECT_EQ(p.filter1Slope, static_cast<int>(FilterSlope::slope12dB));
    EXPECT_FLOAT_EQ(p.filter1Cutoff, 1603.6177f);
    EXPECT_FALSE(p.filter2Enabled);
    // The second cutoff follows the first at 1.55 times even while the second filter is off.
    EXPECT_FLOAT_EQ(p.filter2Cutoff, 1.55f * 1603.6177f);
    EXPECT_FALSE(p.lfo1Enabled);
    EXPECT_FALSE(p.dimensionEnabled);
    EXPECT_FALSE(p.reverbEnabled);
    // 0.78 plus this position's trim of -1.8881 dB over 33 gives 0.722785; the next line pins the
    // same value to four decimals.
    EXPECT_NEAR(p.output, 0.78f - 1.8881f / 33.0f, 1.0e-6f);
    EXPECT_NEAR(p.output, 0.7228f, tolerance);
    // Layers a description does not ask for stay silent.
    EXPECT_FALSE(p.chorusEnabled);
    EXPECT_FALSE(p.atmosphereEnabled);
    EXPECT_FALSE(p.lfo2Enabled);
    EXPECT_FALSE(p.rnd1Enabled);
    // Of the layers listed here, only the first modulation envelope is on in this record.
    EXPECT_TRUE(p.modEnv1Enabled);
    EXPECT_EQ(p.reverbType, static_cast<int>(ReverbType::hall));
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_FALSE(p.matrixEnabled[slot]);
    EXPECT_EQ(p.unisonVoices, 1);
    // The record's plain cutoff field equals filter 1's cutoff.
    EXPECT_EQ(p.cutoff, p.filter1Cutoff);
}

TEST_F(FactoryPresets, CompactRowsDeriveTheirFiveValues)
{
    // Compact rows do not store these five values; expandCompactFactoryPresetSpec works them out,
    // here for the first row.
    const auto spec = expandCompactFactoryPresetSpec(compactFactoryPresetSpecs[0]);
    EXPECT_NEAR(spec.lowFocus, 0.7758f, 1.0e-6f);
    EXPECT_NEAR(spec.filterDriveAmount, 0.0192f, 1.0e-6f);
    EXPECT_NEAR(spec.gestureEnvDepth, 0.1268f, 1.0e-6f);
    EXPECT_NEAR(spec.bodyEnvDepth, 0.2604f, 1.0e-6f);
    EXPECT_NEAR(spec.spectralEnvDepth, 0.0312f, 1.0e-6f);

    const auto p = list[160];
    EXPECT_EQ(p.name, "Silk Fundamental");
    EXPECT_EQ(p.category, "Soft Foundations");
    EXPECT_NEAR(p.filterLowFocus, 0.5516f, 1.0e-5f);
    EXPECT_FLOAT_EQ(p.filter2Cutoff, 1.55f * 1250.0f);
    // The first compact row of the first bank comes through the same build as the full rows, down
    // to its second cutoff of 1.55 × 1250.
    EXPECT_NEAR(p.output, 0.7115f, tolerance);

    const auto foundation = list[20];
    EXPECT_EQ(foundation.name, "Vesk Foundation");
    // 0.8 plus the position-20 trim of -2.3453 dB over 33.
    EXPECT_NEAR(foundation.output, 0.8f - 2.3453f / 33.0f, 1.0e-6f);
    EXPECT_EQ(list[239].name, "Mystic Undertow");
}

TEST_F(FactoryPresets, ThresholdsAreStrict)
{
    // Per the test's name, these first values sit on each threshold and must leave every layer
    // off; each switch needs a value above its threshold, not equal to it.
    auto spec = neutralSpec();
    spec.motion = 0.1f;
    spec.tremoloDepth = 0.1f;
    spec.space = 0.5f;
    spec.secondFilter = 0.5f;
    spec.depth = 0.78f;
    auto p = buildFactoryPreset(spec);
    EXPECT_FALSE(p.lfo1Enabled);
    // A layer left off also keeps its amount at exactly zero, not merely small.
    EXPECT_EQ(p.lfo1Depth, 0.0f);
    EXPECT_FALSE(p.dimensionEnabled);
    EXPECT_FALSE(p.reverbEnabled);
    EXPECT_EQ(p.reverbMix, 0.0f);
    EXPECT_FALSE(p.filter2Enabled);
    // A depth of 0.78 keeps the 12 dB slope; the 0.8 set below moves it to 24 dB.
    EXPECT_EQ(p.filter1Slope, static_cast<int>(FilterSlope::slope12dB));

    spec.motion = 0.2f;
    spec.space = 0.8f;
    spec.secondFilter = 1.0f;
    spec.depth = 0.8f;
    p = buildFactoryPreset(spec);
    EXPECT_TRUE(p.lfo1Enabled);
    EXPECT_NEAR(p.lfo1Depth, 0.068f, 1.0e-6f);
    // The tremolo rate passes unchanged into LFO 1's rate.
    EXPECT_FLOAT_EQ(p.lfo1Rate, spec.tremoloRate);
    EXPECT_TRUE(p.dimensionEnabled);
    EXPECT_TRUE(p.reverbEnabled);
    // Space at 0.8 picks the room reverb; the first record showed hall as the type of a reverb
    // left off.
    EXPECT_EQ(p.reverbType, static_cast<int>(ReverbType::room));
    EXPECT_NEAR(p.reverbAmount, 0.164f, 1.0e-6f);
    EXPECT_NEAR(p.reverbMix, 0.053f, 1.0e-6f);
    EXPECT_TRUE(p.filter2Enabled);
    EXPECT_EQ(p.filter1Slope, static_cast<int>(FilterSlope::slope24dB));
}

TEST_F(FactoryPresets, FilterModelFollowsResonanceBeforeGrowl)
{
    struct Case
    {
        float resonance;
        float growl;
        FilterModel model;
    };
    // Traced: resonance 0.33 picks ladder even with growl 0.9; at 0.32 growl decides, 0.9 giving
    // ripple and 0.52 silk, and at 0.1 growl 0.53 gives ripple, so resonance is tested first and
    // growl's split lies between 0.52 and 0.53.
    for (const auto& c : {Case{0.33f, 0.9f, FilterModel::ladder}, Case{0.32f, 0.9f, FilterModel::ripple},
                          Case{0.32f, 0.52f, FilterModel::silk}, Case{0.1f, 0.53f, FilterModel::ripple}})
    {
        auto spec = neutralSpec();
        spec.filterResonance = c.resonance;
        spec.growlAmount = c.growl;
        EXPECT_EQ(buildFactoryPreset(spec).filter1Model, static_cast<int>(c.model))
            << c.resonance << " / " << c.growl;
    }
}

TEST_F(FactoryPresets, OutOfRangeDescriptionsAreClamped)
{
    auto spec = neutralSpec();
    spec.veskCore = 9;
    spec.cutoffHz = 100.0f;
    spec.outputLevel = 0.3f;
    auto p = buildFactoryPreset(spec);
    // A core of 9 clamps to 6, while the two fields below still expect 9.
    EXPECT_EQ(p.mainVeskCore, 6);
    EXPECT_EQ(p.waveType, 9);
    EXPECT_EQ(p.engine1Mode, 9);
    // A 100 Hz cutoff rises to 220 Hz; the second cutoff is 260, not 1.55 × 220 = 341, so it is
    // clamped on its own rather than derived from the clamped first.
    EXPECT_EQ(p.filter1Cutoff, 220.0f);
    EXPECT_EQ(p.filter2Cutoff, 260.0f);
    // An output level of 0.3 comes out at exactly 0.5.
    EXPECT_EQ(p.output, 0.5f);

    spec.veskCore = -1;
    spec.cutoffHz = 9500.0f;
    p = buildFactoryPreset(spec);
    EXPECT_EQ(p.mainVeskCore, 0);
    EXPECT_EQ(p.filter1Cutoff, 9000.0f);
    // 9500 Hz falls to 9000, and the second cutoff to 12000 rather than 1.55 × 9000 = 13950.
    EXPECT_EQ(p.filter2Cutoff, 12000.0f);
}

TEST_F(FactoryPresets, LibraryMeetsItsCounts)
{
    int silk = 0, ladder = 0, ripple = 0, slope24 = 0, filter2 = 0, lfo1 = 0, space = 0;
    float lowestOutput = 1.0f, highestOutput = 0.0f;
    // Every record falls in one of the three models: 177 + 30 + 33 = 240.
    for (const auto& p : list)
    {
        silk += p.filter1Model == static_cast<int>(FilterModel::silk);
        ladder += p.filter1Model == static_cast<int>(FilterModel::ladder);
        ripple += p.filter1Model == static_cast<int>(FilterModel::ripple);
        slope24 += p.filter1Slope == static_cast<int>(FilterSlope::slope24dB);
        filter2 += p.filter2Enabled;
        lfo1 += p.lfo1Enabled;
        // Dimension and reverb switch together, so space counts the records where either is on.
        EXPECT_EQ(p.dimensionEnabled, p.reverbEnabled) << p.name;
        space += p.dimensionEnabled && p.reverbEnabled;
        lowestOutput = std::min(lowestOutput, p.output);
        highestOutput = std::max(highestOutput, p.output);
    }
    EXPECT_EQ(silk, 177);
    EXPECT_EQ(ladder, 30);
    EXPECT_EQ(ripple, 33);
    EXPECT_EQ(slope24, 107);
    EXPECT_EQ(filter2, 48);
    EXPECT_EQ(lfo1, 86);
    EXPECT_EQ(space, 36);
    EXPECT_NEAR(lowestOutput, 0.5767f, 0.5e-4f);
    EXPECT_NEAR(highestOutput, 0.8809f, 0.5e-4f);
}

TEST_F(FactoryPresets, TrimsKeepTheirFixedPointsAndLimits)
{
    // These positions, with 44 and 139 below, are exactly the given trims for which the loudness
    // test widens its window to 1.25 dB.
    const float firstFive[] = {-1.8881f, -1.9779f, -2.1710f, -2.4640f, -2.4742f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(factoryOutputTrimDb[i], firstFive[i]);
    EXPECT_EQ(factoryOutputTrimDb[20], -2.3453f);
    EXPECT_EQ(factoryOutputTrimDb[160], -2.5905f);

    int positive = 0;
    for (size_t i = 0; i < factoryOutputTrimDb.size(); ++i)
    {
        const float trim = factoryOutputTrimDb[i];
        EXPECT_NE(trim, 0.0f) << i;
        positive += trim > 0.0f;
        // Only the two pinned positions reach the extremes.
        EXPECT_TRUE(i == 139 || trim > -4.5068f) << i;
        EXPECT_TRUE(i == 44 || trim < 3.0f) << i;
    }
    // With no trim at zero, 47 of the 240 raise the level and the other 193 lower it.
    EXPECT_EQ(positive, 47);
    EXPECT_EQ(factoryOutputTrimDb[139], -4.5068f);
    EXPECT_EQ(factoryOutputTrimDb[44], 3.0f);
}

TEST_F(FactoryPresets, DescriptionsStayWithinTheirColumnRanges)
{
    // full selects the five columns only full descriptions store; compact rows are expanded and
    // checked on the shared columns alone, their derived five being covered by
    // CompactRowsDeriveTheirFiveValues.
    auto within = [](const FactoryPresetSpec& s, bool full)
    {
        auto in = [](float x, float lo, float hi) { return x >= lo && x <= hi; };
        return s.gestureStep >= 1 && s.gestureStep <= 6 && s.veskCore >= 0 && s.veskCore <= 6 &&
               s.fieldStep >= 0 && s.fieldStep <= 6 && in(s.depth, 0.5525f, 0.99f) &&
               in(s.punchAmount, 0.09f, 0.88f) && in(s.weight, 0.4647f, 0.99f) &&
               in(s.tension, 0.14f, 0.92f) && in(s.bite, 0.0f, 0.98f) && in(s.growlAmount, 0.008f, 0.96f) &&
               in(s.subDrive, 0.0f, 0.84f) && in(s.lowBody, 0.4192f, 0.99f) &&
               in(s.cutoffHz, 520.0f, 5836.8f) && in(s.filterResonance, 0.02f, 0.86f) &&
               in(s.filterEnvDepth, -0.03f, 0.94f) && in(s.ampAttack, 0.002f, 0.32f) &&
               in(s.ampDecay, 0.09f, 0.7f) && in(s.ampSustain, 0.3f, 0.98f) &&
               in(s.ampRelease, 0.04f, 0.98f) && in(s.glide, 0.0f, 0.22f) && in(s.width, 0.0f, 0.28f) &&
               in(s.motion, 0.0f, 0.62f) && in(s.damping, 0.27f, 0.94f) && in(s.space, 0.0f, 1.0f) &&
               in(s.secondFilter, 0.0f, 1.0f) && in(s.tremoloDepth, 0.0f, 0.72f) &&
               in(s.tremoloRate, 0.04f, 0.5208f) && in(s.outputLevel, 0.64f, 0.8f) &&
               (!full || (in(s.lowFocus, 0.326f, 0.934f) && in(s.filterDriveAmount, 0.0f, 0.309f) &&
                          in(s.gestureEnvDepth, -0.036f, 0.396f) && in(s.bodyEnvDepth, -0.0538f, 0.2538f) &&
                          in(s.spectralEnvDepth, -0.024f, 0.344f)));
    };
    for (const auto& spec : factoryPresetSpecs)
        EXPECT_TRUE(within(spec, true)) << spec.name;
    for (const auto& row : compactFactoryPresetSpecs)
        EXPECT_TRUE(within(expandCompactFactoryPresetSpec(row), false)) << row.name;
}

TEST_F(FactoryPresets, RebuildingGivesTheSameList)
{
    // Rebuilds the shared processor's list in place; the snapshot copied at set-up is what it must
    // match in name, output and first cutoff.
    processor->initialiseFactoryPresets();
    const auto after = builtList(*processor);
    ASSERT_EQ(after.size(), 240u);
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(after[i].name, list[i].name);
        EXPECT_EQ(after[i].output, list[i].output);
        EXPECT_EQ(after[i].filter1Cutoff, list[i].filter1Cutoff);
    }
}

TEST_F(FactoryPresets, TheHostProgramListNamesThem)
{
    EXPECT_EQ(processor->getNumPrograms(), 240);
    EXPECT_EQ(processor->getProgramName(0), "Velvet Root");
    EXPECT_EQ(processor->getProgramName(44), "Gravity Core");
    EXPECT_EQ(processor->getProgramName(239), "Mystic Undertow");
    // One past the last program yields an empty name rather than failing.
    EXPECT_EQ(processor->getProgramName(240), "");
}

TEST_F(FactoryPresets, EveryBuiltRecordLiesWithinItsParameterRanges)
{
    // The file keys name the parameters, except where the effects block was renamed.
    const std::map<juce::String, juce::String> renamed{{"chorusEnabled", "chorus"},
                                                       {"upperWidthFxEnabled", "upperWidthFx"},
                                                       {"dimensionEnabled", "dimension"},
                                                       {"reverbEnabled", "reverb"},
                                                       {"atmosphereEnabled", "sparkleGlowEnabled"},
                                                       {"glassAmount", "sparkleAmount"},
                                                       {"glassColor", "sparkleColor"},
                                                       {"glassMotion", "sparkleMotion"},
                                                       {"glassMix", "sparkleMix"}};
    // Bookkeeping keys with no parameter behind them, skipped below.
    const juce::StringArray header{"formatVersion", "product",  "pluginVersion",
                                   "name",          "category", "matrixTargetSchemaVersion"};

    for (const auto& preset : list)
    {
        const auto tree = processor->presetToValueTree(preset);
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto key = tree.getPropertyName(i).toString();
            if (header.contains(key))
                continue;
            const auto it = renamed.find(key);
            const auto id = it != renamed.end() ? it->second : key;
            // Any other key must name a ranged parameter; a missing one ends the whole test at the
            // ASSERT, not just this preset.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(processor->apvts.getParameter(id));
            ASSERT_NE(parameter, nullptr) << id;
            const auto& range = parameter->getNormalisableRange();
            // Switches and choices compare as numbers against the range's start and end.
            const auto value = static_cast<float>(tree.getProperty(key));
            EXPECT_GE(value, range.start) << preset.name << " " << key;
            EXPECT_LE(value, range.end) << preset.name << " " << key;
        }
    }
}

TEST(FactoryPresetStartUp, LandsOnVelvetRoot)
{
    // A fresh processor outside the fixture: construction alone must select program 0 and apply it
    // to the parameters.
    TalvaneVeskAudioProcessor processor;
    EXPECT_EQ(processor.getCurrentPresetName(), "Velvet Root");
    EXPECT_EQ(processor.getCurrentPresetCategory(), "Soft Foundations");
    EXPECT_TRUE(processor.isCurrentPresetFactory());
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getNumPrograms(), 240);
    EXPECT_EQ(processor.getProgramName(239), "Mystic Undertow");
    // The preset reached the parameters, not only the bookkeeping.
    EXPECT_NEAR(processor.apvts.getRawParameterValue("filter1Cutoff")->load(), 1604.0f, 0.5f);
    EXPECT_NEAR(processor.apvts.getRawParameterValue("output")->load(), 0.723f, 0.0006f);
    EXPECT_EQ(processor.apvts.getRawParameterValue("lfo1Enabled")->load(), 0.0f);
}
