/*
 * Checks the two preset generators against a replay of their arithmetic. A DrawReplay seeded like
 * the generator's juce::Random repeats each draw in the expected order, using the centres, spreads
 * and limits held in the inspireBase, archetypes and evolveDraws tables. Record fields are reached
 * by key through the shared field tables, so one float comparison works for real, integer and flag
 * fields alike. Other tests check parameter ranges, how far draws spread, which fields are
 * cleared, that Evolve leaves every other field as it was, and that the processor's wrappers
 * return records without changing the processor. The replays only match while their draw order is
 * the same as the generators'.
 */
#include "processor/PluginProcessor.h"
#include "processor/PresetFields.h"
#include "processor/PresetGenerators.h"
#include "tests/processor/PresetRecordChecks.h"
#include "tests/processor/ProcessorTestAccess.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using PresetData = TalvaneVeskAudioProcessor::PresetData;
namespace generators = talvanePresetGenerators;

// Seeds per seeded test; the spread test uses four times as many (4000), and the core test and
// limit cases choose their own counts.
constexpr int seedCount = 1000;

// Seeds for the seeded runs. juce::Random's first draws hardly differ between neighbouring seeds
// (seeds 1 to 4000 pick only three of the eight archetypes), so the seeds come from a generator.
std::vector<juce::int64> testSeeds(int count)
{
    // A fixed source seed makes the seed list the same on every run, so a seed printed in a
    // failure message can be run again.
    juce::Random source(0x7a1ea5e);
    std::vector<juce::int64> seeds(static_cast<std::size_t>(count));
    for (auto& seed : seeds)
        seed = source.nextInt64();
    return seeds;
}

// ---- Reaching the record's fields by their keys ------------------------------------------------

template <typename Visit> void forEachScalarField(Visit&& visit)
{
    // Visits the sound, legacy and effects tables in that order, so a caller sees every scalar
    // field of the record exactly once per table entry.
    for (const auto& field : presetSoundFields)
        visit(field);
    for (const auto& field : presetLegacyFields)
        visit(field);
    for (const auto& field : presetEffectsFields)
        visit(field);
}

// Scans every table on each call and does not stop at a match, so if a key appears twice the later
// table wins. An unknown key throws std::invalid_argument, so a mistyped key in a test table fails
// loudly instead of reading some other field.
const PresetScalarField& fieldFor(const std::string& key)
{
    const PresetScalarField* found = nullptr;
    forEachScalarField(
        [&](const PresetScalarField& field)
        {
            if (key == field.key)
                found = &field;
        });
    if (found == nullptr)
        throw std::invalid_argument("no preset field " + key);
    return *found;
}

float valueOf(const PresetData& preset, const PresetScalarField& field)
{
    // A field holds a member pointer of one kind. real is tried first, then integer, and anything
    // else is read as a flag, giving 1 or 0.
    if (field.real != nullptr)
        return preset.*field.real;
    if (field.integer != nullptr)
        return static_cast<float>(preset.*field.integer);
    return preset.*field.flag ? 1.0f : 0.0f;
}

float valueOf(const PresetData& preset, const std::string& key)
{
    return valueOf(preset, fieldFor(key));
}

void setValue(PresetData& preset, const PresetScalarField& field, float value)
{
    // The inverse of valueOf. Integers are rounded to nearest (2.5 becomes 3), and a flag is true
    // from 0.5 upward.
    if (field.real != nullptr)
        preset.*field.real = value;
    else if (field.integer != nullptr)
        preset.*field.integer = static_cast<int>(std::lround(value));
    else
        preset.*field.flag = value >= 0.5f;
}

// A record with a random in-range value in every field, so that "kept as it was" means something.
PresetData randomInRangeRecord(juce::Random& random)
{
    PresetData preset;
    // A fixed name and category, so Evolve's renaming is visible in the result.
    preset.name = "Start";
    preset.category = "Deep Lines";
    forEachScalarField(
        [&](const PresetScalarField& field)
        {
            // Every field's parameterID must have a spec, since the result is dereferenced. The
            // value is uniform in [minimum, maximum) and then converted by setValue. For example,
            // a flag with range 0 to 1 and a draw of 0.7 becomes true, and an integer with range 0
            // to 6 and a draw of 0.5 becomes 3.
            const auto& parameter = *findParameterSpec(field.parameterID);
            setValue(preset, field,
                     parameter.minimum + random.nextFloat() * (parameter.maximum - parameter.minimum));
        });
    // Slots get random routing and amounts in [-1, 1), so the clearing checks in expectDryAndStill
    // have non-zero values to clear.
    for (std::size_t slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        preset.matrixEnabled[slot] = random.nextBool();
        preset.matrixSource[slot] = random.nextInt(matrixSourceCount);
        preset.matrixTarget[slot] = random.nextInt(matrixTargetCount);
        preset.matrixAmount[slot] = random.nextFloat() * 2.0f - 1.0f;
    }
    return preset;
}

// The first field outside its parameter's range, if any (a non-finite value is outside).
std::optional<std::string> firstFieldOutOfRange(const PresetData& preset)
{
    std::optional<std::string> offender;
    forEachScalarField(
        [&](const PresetScalarField& field)
        {
            const auto& parameter = *findParameterSpec(field.parameterID);
            const auto value = valueOf(preset, field);
            // Written as "not (finite and within range)", so NaN counts as outside, because every
            // comparison with NaN is false. The !offender guard keeps the first offender from
            // being overwritten.
            if (!offender &&
                !(std::isfinite(value) && value >= parameter.minimum && value <= parameter.maximum))
                offender = std::string(field.key) + " = " + std::to_string(value);
        });
    // Skipped once a scalar field has failed. Slots are reported counting from 1, and !(abs <= 1)
    // also catches a NaN amount.
    for (std::size_t slot = 0; slot < PresetData::numMatrixSlots && !offender; ++slot)
        if (preset.matrixSource[slot] < 0 || preset.matrixSource[slot] >= matrixSourceCount ||
            preset.matrixTarget[slot] < 0 || preset.matrixTarget[slot] >= matrixTargetCount ||
            !(std::abs(preset.matrixAmount[slot]) <= 1.0f))
            offender = "matrix slot " + std::to_string(slot + 1);
    return offender;
}

// What both generators strip: routing, moving sources and every effect.
void expectDryAndStill(const PresetData& preset)
{
    // Each key must exist in the field tables or fieldFor throws. Every value must be exactly
    // zero, and a flag reads 0 only when false.
    for (const char* key : {"lfo1Enabled",
                            "lfo2Enabled",
                            "lfo3Enabled",
                            "rnd1Enabled",
                            "rnd2Enabled",
                            "chorusEnabled",
                            "upperWidthFxEnabled",
                            "dimensionEnabled",
                            "delayEnabled",
                            "reverbEnabled",
                            "atmosphereEnabled",
                            "lfo1Depth",
                            "lfo2Depth",
                            "lfo3Depth",
                            "rnd1Depth",
                            "rnd2Depth",
                            "gestureTremoloDepth",
                            "gestureMotion",
                            "gestureHumanize",
                            "edgeNoise",
                            "gestureGrain",
                            "shapeGlass",
                            "shapeCrystal",
                            "shapeGrain",
                            "shapeAirLayer",
                            "shapeShimmer",
                            "shapeBreath",
                            "shapeFrost",
                            "chorusMix",
                            "upperWidthFxMix",
                            "dimensionMix",
                            "delayMix",
                            "reverbMix",
                            "glassAmount",
                            "glassColor",
                            "glassMotion",
                            "glassMix",
                            "glowAmount",
                            "glowWarmth",
                            "glowBloom",
                            "glowMix"})
        EXPECT_EQ(valueOf(preset, key), 0.0f) << key;

    // A cleared slot must be disabled and have source, target and amount all at zero, not merely
    // be disabled.
    for (std::size_t slot = 0; slot < PresetData::numMatrixSlots; ++slot)
    {
        EXPECT_FALSE(preset.matrixEnabled[slot]);
        EXPECT_EQ(preset.matrixSource[slot], 0);
        EXPECT_EQ(preset.matrixTarget[slot], 0);
        EXPECT_EQ(preset.matrixAmount[slot], 0.0f);
    }
}

// The keys of the clearing above, for the "everything else is kept" checks.
const std::set<std::string> clearedKeys{"lfo1Enabled",
                                        "lfo2Enabled",
                                        "lfo3Enabled",
                                        "rnd1Enabled",
                                        "rnd2Enabled",
                                        "chorusEnabled",
                                        "upperWidthFxEnabled",
                                        "dimensionEnabled",
                                        "delayEnabled",
                                        "reverbEnabled",
                                        "atmosphereEnabled",
                                        "lfo1Depth",
                                        "lfo2Depth",
                                        "lfo3Depth",
                                        "rnd1Depth",
                                        "rnd2Depth",
                                        "gestureTremoloDepth",
                                        "gestureMotion",
                                        "gestureHumanize",
                                        "edgeNoise",
                                        "gestureGrain",
                                        "shapeGlass",
                                        "shapeCrystal",
                                        "shapeGrain",
                                        "shapeAirLayer",
                                        "shapeShimmer",
                                        "shapeBreath",
                                        "shapeFrost",
                                        "chorusMix",
                                        "upperWidthFxMix",
                                        "dimensionMix",
                                        "delayMix",
                                        "reverbMix",
                                        "glassAmount",
                                        "glassColor",
                                        "glassMotion",
                                        "glassMix",
                                        "glowAmount",
                                        "glowWarmth",
                                        "glowBloom",
                                        "glowMix"};

// ---- The generators' own arithmetic, replayed from a second generator with the same seed ---------

float clampTo(float x, float lo, float hi)
{
    // lo is tested first, then hi. For example, clampTo(1.2, 0, 1) is 1 and clampTo(-0.1, 0, 1) is
    // 0.
    return x < lo ? lo : std::min(x, hi);
}

float clamp01(float x)
{
    return clampTo(x, 0.0f, 1.0f);
}

// Every draw, integer or float, is one step of juce::Random, so a replay stays in step.
struct DrawReplay
{
    // Built with the same seed as the generator's juce::Random, so each replayed draw reads the
    // same number from the sequence.
    explicit DrawReplay(juce::int64 seed) : random(seed) {}

    // Maps nextFloat's [0, 1) onto [-1, 1), giving a value in [centre - spread, centre + spread).
    // For example, centre 0.36, spread 0.08 and a draw of 0.75 give 0.36 + 0.5 * 0.08 = 0.40.
    float jitter(float centre, float spread) { return centre + (2.0f * random.nextFloat() - 1.0f) * spread; }

    // nextInt(5) gives 0 to 4, minus 2 gives -2 to +2 semitones, and the factor is 2^(n/12). So n
    // = +1 gives about 1.0595 and n = 0 gives exactly 1.
    float stepFactor() { return std::pow(2.0f, static_cast<float>(random.nextInt(5) - 2) / 12.0f); }

    // Public so replays can take raw draws directly, such as the archetype index and the core
    // test.
    juce::Random random;
};

struct CentreDraw
{
    const char* key;
    // For normalised fields the value is centre ± spread; for the cutoff it is centre up to centre
    // + spread.
    float centre; // for a cutoff: the lowest value in hertz
    float spread; // for a cutoff: the span in hertz above it
};

bool isHertzDraw(const CentreDraw& draw)
{
    // The case is chosen by key alone: only filter1Cutoff is drawn in hertz, whatever its numbers.
    return std::string(draw.key) == "filter1Cutoff";
}

float drawValue(const CentreDraw& draw, DrawReplay& replay)
{
    // Uniform in [centre, centre + spread) with no unit clamp. For example, 900 + 2800 * 0.5 =
    // 2300 Hz.
    if (isHertzDraw(draw))
        return draw.centre + draw.spread * replay.random.nextFloat();
    // All other draws are jittered and then clamped into [0, 1]. For example, centre 0.02 with
    // spread 0.012 gives [0.008, 0.032).
    return clamp01(replay.jitter(draw.centre, draw.spread));
}

// One draw per entry, taken in this order after the archetype index. Reordering, adding or
// removing an entry shifts every later replayed value.
const std::vector<CentreDraw> inspireBase{
    {"mainGesture", 0.36f, 0.08f},
    {"mainField", 0.42f, 0.1f},
    {"mainDynamics", 0.46f, 0.1f},
    {"mainDensity", 0.68f, 0.1f},
    {"mainSpread", 0.76f, 0.08f},
    {"mainTension", 0.5f, 0.1f},
    {"mainBrightness", 0.28f, 0.08f},
    {"mainAttack", 0.02f, 0.012f},
    {"envAmpDecay", 0.16f, 0.07f},
    {"envAmpSustain", 0.76f, 0.1f},
    {"mainRelease", 0.16f, 0.06f},
    {"envAmpCurve", 0.54f, 0.1f},
    {"envAmpVelocity", 0.42f, 0.12f},
    {"bassFoundationMix", 0.94f, 0.04f},
    {"bassResonanceMix", 0.26f, 0.08f},
    {"bassAirMix", 0.02f, 0.02f},
    {"bassSectionWeight", 0.76f, 0.1f},
    {"subWeight", 0.64f, 0.1f},
    {"gestureFriction", 0.18f, 0.06f},
    {"gestureAttackTransient", 0.44f, 0.1f},
    {"gestureBloomTime", 0.04f, 0.04f},
    {"gestureSwellDepth", 0.08f, 0.05f},
    {"gestureHarmonicExcitation", 0.36f, 0.1f},
    {"gestureEdge", 0.26f, 0.1f},
    {"gestureBodySend", 0.74f, 0.08f},
    {"gestureDamping", 0.64f, 0.08f},
    {"gestureWeight", 0.76f, 0.08f},
    {"gestureVelocity", 0.5f, 0.12f},
    {"shapeFundamental", 0.82f, 0.08f},
    {"shapeEvenHarmonics", 0.22f, 0.1f},
    {"shapeOddHarmonics", 0.24f, 0.1f},
    {"shapeSpectralTilt", 0.28f, 0.1f},
    {"shapeHarmonicFocus", 0.62f, 0.12f},
    {"shapeLowBody", 0.78f, 0.08f},
    {"shapeMidBody", 0.38f, 0.1f},
    {"shapeHighBody", 0.1f, 0.06f},
    {"shapeBodyWeight", 0.76f, 0.08f},
    {"shapeCavity", 0.1f, 0.06f},
    {"shapeBodyDensity", 0.66f, 0.1f},
    {"shapeDrive", 0.1f, 0.06f},
    {"shapeEdge", 0.22f, 0.08f},
    {"envGestureAttack", 0.008f, 0.006f},
    {"envGestureDecay", 0.12f, 0.05f},
    {"envGestureSustain", 0.42f, 0.12f},
    {"envGestureRelease", 0.12f, 0.05f},
    {"envGestureAmount", 0.24f, 0.12f},
    {"envGestureVelocity", 0.42f, 0.12f},
    {"envBodyAttack", 0.015f, 0.01f},
    {"envBodyDecay", 0.22f, 0.08f},
    {"envBodySustain", 0.7f, 0.1f},
    {"envBodyRelease", 0.22f, 0.08f},
    {"envBodyAmount", 0.18f, 0.1f},
    {"envBodyVelocity", 0.36f, 0.12f},
    {"envSpectralAttack", 0.008f, 0.006f},
    {"envSpectralDecay", 0.14f, 0.06f},
    {"envSpectralSustain", 0.3f, 0.12f},
    {"envSpectralRelease", 0.14f, 0.06f},
    {"envSpectralAmount", 0.16f, 0.12f},
    {"envSpectralVelocity", 0.4f, 0.12f},
    {"filter1Cutoff", 900.0f, 2800.0f},
    {"filter1Resonance", 0.16f, 0.08f},
    {"filter1Drive", 0.1f, 0.08f},
    {"filter1KeyTrack", 0.18f, 0.1f},
    {"filter1EnvAmount", 0.18f, 0.16f},
    {"filter1Velocity", 0.22f, 0.12f},
    {"filterEnvAttack", 0.01f, 0.006f},
    {"filterEnvDecay", 0.2f, 0.08f},
    {"filterEnvSustain", 0.36f, 0.12f},
    {"filterEnvRelease", 0.18f, 0.08f},
    {"filterEnvCurve", 0.54f, 0.12f},
    {"filterEnvVelocity", 0.32f, 0.14f},
    {"filterLowFocus", 0.48f, 0.18f},
    {"filterAirDamping", 0.26f, 0.12f},
    {"filterHarmonicTracking", 0.16f, 0.1f},
    {"oscMix", 0.42f, 0.12f},
};

// name must match the record's name, core is the expected mainVeskCore, and draws are taken after
// the whole base. Each one replaces the base value for its key.
struct Archetype
{
    const char* name;
    int core;
    std::vector<CentreDraw> draws;
};

// nextInt(8) indexes this vector, so the order of entries decides which archetype a seed selects.
const std::vector<Archetype> archetypes{
    {"Root Sub Line",
     0,
     {{"mainGesture", 0.18f, 0.04f},
      {"mainField", 0.22f, 0.04f},
      {"mainSpread", 0.88f, 0.04f},
      {"mainBrightness", 0.16f, 0.04f},
      {"filter1Cutoff", 720.0f, 850.0f},
      {"envAmpSustain", 0.9f, 0.06f}}},
    {"Tight Minor Pulse",
     2,
     {{"mainGesture", 0.36f, 0.04f},
      {"mainField", 0.36f, 0.05f},
      {"mainDynamics", 0.7f, 0.08f},
      {"mainAttack", 0.01f, 0.005f},
      {"envAmpDecay", 0.11f, 0.04f},
      {"envAmpSustain", 0.5f, 0.08f},
      {"filter1EnvAmount", 0.34f, 0.08f}}},
    {"Fifth Growl",
     3,
     {{"oscMix", 0.56f, 0.08f},
      {"gestureHarmonicExcitation", 0.62f, 0.1f},
      {"gestureEdge", 0.52f, 0.1f},
      {"shapeOddHarmonics", 0.58f, 0.1f},
      {"shapeDrive", 0.22f, 0.08f},
      {"filter1Cutoff", 1200.0f, 2300.0f}}},
    {"Doom Pedal",
     5,
     {{"mainGesture", 0.8f, 0.04f},
      {"mainField", 0.7f, 0.05f},
      {"mainDensity", 0.92f, 0.04f},
      {"mainSpread", 0.96f, 0.02f},
      {"mainBrightness", 0.2f, 0.04f},
      {"filter1Cutoff", 540.0f, 620.0f},
      {"envAmpSustain", 0.96f, 0.03f},
      {"mainRelease", 0.26f, 0.08f}}},
    {"Acid Bite",
     2,
     {{"mainBrightness", 0.66f, 0.08f},
      {"gestureEdge", 0.7f, 0.08f},
      {"gestureHarmonicExcitation", 0.68f, 0.08f},
      {"filter1Cutoff", 1500.0f, 3300.0f},
      {"filter1Resonance", 0.36f, 0.08f},
      {"filter1EnvAmount", 0.46f, 0.1f},
      {"filter1Drive", 0.24f, 0.08f}}},
    {"Cinematic Low",
     4,
     {{"mainGesture", 0.6f, 0.06f},
      {"mainField", 0.46f, 0.06f},
      {"mainDensity", 0.82f, 0.06f},
      {"gestureBodySend", 0.88f, 0.06f},
      {"shapeLowBody", 0.92f, 0.04f},
      {"envBodyAmount", 0.3f, 0.08f},
      {"filter1Cutoff", 760.0f, 1400.0f}}},
    {"Impact Pluck",
     1,
     {{"mainDynamics", 0.86f, 0.06f},
      {"mainAttack", 0.006f, 0.003f},
      {"envAmpDecay", 0.07f, 0.025f},
      {"envAmpSustain", 0.28f, 0.08f},
      {"mainRelease", 0.07f, 0.03f},
      {"gestureAttackTransient", 0.78f, 0.08f},
      {"filter1EnvAmount", 0.4f, 0.1f}}},
    {"Vesk Mass",
     6,
     {{"mainGesture", 0.92f, 0.04f},
      {"mainField", 0.82f, 0.05f},
      {"mainTension", 0.74f, 0.06f},
      {"gestureHarmonicExcitation", 0.7f, 0.08f},
      {"gestureEdge", 0.56f, 0.08f},
      {"shapeDrive", 0.3f, 0.08f},
      {"filter1Cutoff", 1100.0f, 2600.0f}}},
};

// Inspire's last word on a few fields, after the archetype has drawn.
float inspireFinalLimit(const std::string& key, float value)
{
    // Keys missing from the map pass through unchanged. For example, Impact Pluck draws mainAttack
    // in [0.003, 0.009), and its low end is raised here to 0.004. bassOctaveDistribution is not
    // drawn in these tables, so its entry changes no replayed value.
    static const std::map<std::string, std::pair<float, float>> limits{
        {"mainAttack", {0.004f, 0.14f}},      {"envAmpDecay", {0.03f, 0.58f}},
        {"mainRelease", {0.05f, 0.62f}},      {"filter1Cutoff", {260.0f, 6200.0f}},
        {"filter1Resonance", {0.0f, 0.46f}},  {"filter1Drive", {0.0f, 0.42f}},
        {"filter1EnvAmount", {-0.1f, 0.68f}}, {"bassOctaveDistribution", {-1.0f, 1.0f}}};
    const auto limit = limits.find(key);
    return limit == limits.end() ? value : clampTo(value, limit->second.first, limit->second.second);
}

struct InspireExpectation
{
    const Archetype* archetype = nullptr;
    // Keyed by field key; later draws for the same key overwrite earlier ones.
    std::map<std::string, float> drawn; // every drawn field as the final record must hold it
    // Base values of the four fields that also have legacy copies in the record.
    float legacyCutoff = 0.0f, legacyResonance = 0.0f, legacyDrive = 0.0f, legacyGlide = 0.0f;
};

InspireExpectation replayInspire(juce::int64 seed)
{
    DrawReplay replay(seed);
    InspireExpectation expected;
    // The archetype index is the first draw, before any field draw.
    expected.archetype = &archetypes[static_cast<std::size_t>(replay.random.nextInt(8))];

    for (const auto& draw : inspireBase)
        expected.drawn[draw.key] = drawValue(draw, replay);
    // Taken straight after the base draws, so these hold base values even where the archetype
    // redraws the same field, and they are not passed through the final limits.
    expected.legacyCutoff = expected.drawn["filter1Cutoff"];
    expected.legacyResonance = expected.drawn["filter1Resonance"];
    expected.legacyDrive = expected.drawn["filter1Drive"];
    expected.legacyGlide = expected.drawn["gestureBloomTime"];

    // Archetype draws continue the same sequence after all base draws.
    for (const auto& draw : expected.archetype->draws)
        expected.drawn[draw.key] = drawValue(draw, replay);
    // Limits apply last, to base and archetype values alike. For example, an Impact Pluck attack
    // of 0.0035 becomes 0.004.
    for (auto& [key, value] : expected.drawn)
        value = inspireFinalLimit(key, value);
    return expected;
}

} // namespace

// ---- Inspire ---------------------------------------------------------------------------------

TEST(PresetGenerators, InspireRecordsLieWithinEveryParameterRange)
{
    // The streamed message is only evaluated when the assertion fails, so *offender is read only
    // when it holds a value. The first bad seed stops the test.
    for (const auto seed : testSeeds(seedCount))
    {
        juce::Random random(seed);
        const auto offender = firstFieldOutOfRange(generators::createRandomPreset(random));
        ASSERT_FALSE(offender.has_value()) << "seed " << seed << ": " << *offender;
    }
}

TEST(PresetGenerators, InspireDrawsEveryValueInItsPlace)
{
    for (const auto seed : testSeeds(seedCount))
    {
        // Every draw shifts the ones after it, so one extra or missing draw in the generator makes
        // most later fields differ. ASSERT stops at the first mismatch to keep the output
        // readable.
        SCOPED_TRACE("seed " + std::to_string(seed));
        juce::Random random(seed);
        const auto preset = generators::createRandomPreset(random);
        const auto expected = replayInspire(seed);

        // Checked first, because a wrong archetype makes every archetype comparison below
        // meaningless.
        ASSERT_EQ(preset.name, expected.archetype->name);
        for (const auto& [key, value] : expected.drawn)
            ASSERT_FLOAT_EQ(valueOf(preset, key), value) << key;

        // The legacy copies keep the base draws even where the archetype drew again.
        EXPECT_FLOAT_EQ(preset.cutoff, expected.legacyCutoff);
        EXPECT_FLOAT_EQ(preset.resonance, expected.legacyResonance);
        EXPECT_FLOAT_EQ(preset.filterDrive, expected.legacyDrive);
        EXPECT_FLOAT_EQ(preset.glideTime, expected.legacyGlide);
    }
}

TEST(PresetGenerators, InspireArchetypesStayWithinCentreAndSpread)
{
    // Independent of the draw order: over many seeds, every value an archetype draws (its own and
    // the base under it) stays within centre ± spread after the limits, and comes near both ends.
    const auto drawsOf = [](const Archetype& archetype)
    {
        std::map<std::string, CentreDraw> draws;
        for (const auto& draw : inspireBase)
            draws[draw.key] = draw;
        for (const auto& draw : archetype.draws)
            draws[draw.key] = draw;
        return draws;
    };

    struct Extremes
    {
        // Start at ±infinity, so the first value seen sets both ends.
        float lowest = INFINITY;
        float highest = -INFINITY;
    };
    std::map<std::string, std::map<std::string, Extremes>> seen; // archetype -> key -> extremes

    // 4000 seeds give each of the eight archetypes about 500 records, enough to reach near both
    // ends of every range.
    for (const auto seed : testSeeds(4 * seedCount))
    {
        juce::Random random(seed);
        const auto preset = generators::createRandomPreset(random);
        const auto archetype = std::find_if(archetypes.begin(), archetypes.end(),
                                            [&](const Archetype& a) { return preset.name == a.name; });
        // A name outside the table fails here instead of being counted nowhere.
        ASSERT_NE(archetype, archetypes.end()) << preset.name;
        for (const auto& entry : drawsOf(*archetype))
        {
            auto& extremes = seen[archetype->name][entry.first];
            extremes.lowest = std::min(extremes.lowest, valueOf(preset, entry.first));
            extremes.highest = std::max(extremes.highest, valueOf(preset, entry.first));
        }
    }

    // An archetype that never came up would keep infinite extremes and fail below, so this names
    // the cause directly.
    ASSERT_EQ(seen.size(), archetypes.size()) << "every archetype comes up";
    for (const auto& archetype : archetypes)
        for (const auto& [key, draw] : drawsOf(archetype))
        {
            const bool hertz = isHertzDraw(draw);
            // The cutoff range is [centre, centre + spread] and other ranges are clamp01(centre ±
            // spread), both passed through the final limits. For Impact Pluck mainAttack that
            // gives [0.004, 0.009].
            const float lowest =
                inspireFinalLimit(key, hertz ? draw.centre : clamp01(draw.centre - draw.spread));
            const float highest = inspireFinalLimit(key, hertz ? draw.centre + draw.spread
                                                               : clamp01(draw.centre + draw.spread));
            // A relative slack of 1e-5, at least 1e-5 absolute. For a 3700 Hz bound it is 0.037
            // Hz.
            const float slack = 1.0e-5f * std::max(1.0f, highest);
            // The observed ends must come within a tenth of the span, so a generator that draws a
            // narrower range than the table fails. For example, Acid Bite's cutoff of 1500 to 4800
            // Hz must be seen below 1830 and above 4470.
            const float coverage = 0.1f * (highest - lowest);
            const auto& extremes = seen[archetype.name][key];
            SCOPED_TRACE(std::string(archetype.name) + " " + key);
            EXPECT_GE(extremes.lowest, lowest - slack);
            EXPECT_LE(extremes.highest, highest + slack);
            EXPECT_LE(extremes.lowest, lowest + coverage);
            EXPECT_GE(extremes.highest, highest - coverage);
        }
}

TEST(PresetGenerators, InspireSetsTheArchetypeTraitsAndAStillDrySound)
{
    for (const auto seed : testSeeds(seedCount))
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        juce::Random random(seed);
        const auto preset = generators::createRandomPreset(random);
        const auto archetype = std::find_if(archetypes.begin(), archetypes.end(),
                                            [&](const Archetype& a) { return preset.name == a.name; });
        ASSERT_NE(archetype, archetypes.end()) << preset.name;

        EXPECT_EQ(preset.category, "Inspire Bass");
        EXPECT_EQ(preset.mainVeskCore, archetype->core);
        // Only Fifth Growl raises oscillator 2, by 7 semitones; every other archetype leaves it at
        // 0.
        EXPECT_EQ(preset.osc2Coarse, preset.name == "Fifth Growl" ? 7 : 0);
        EXPECT_FLOAT_EQ(preset.output, 0.8181818f);
        EXPECT_TRUE(preset.filter1Enabled);
        EXPECT_EQ(preset.filter1Slope, 1);

        // The fixed ground under every archetype.
        EXPECT_EQ(preset.mainAir, 0.0f);
        EXPECT_FLOAT_EQ(preset.bassOctaveDistribution, -0.62f);
        EXPECT_EQ(preset.bassPhaseLife, 0.0f);
        EXPECT_FLOAT_EQ(preset.upperSectionWidth, 0.02f);
        EXPECT_EQ(preset.upperPlayerSpread, 0.0f);
        EXPECT_FLOAT_EQ(preset.monoCenterWeight, 0.96f);
        EXPECT_EQ(preset.upperStereoDepth, 0.0f);
        EXPECT_FLOAT_EQ(preset.bassCohesion, 0.95f);
        EXPECT_EQ(preset.bassSectionMotion, 0.0f);
        EXPECT_EQ(preset.gestureWidth, 0.0f);
        EXPECT_FLOAT_EQ(preset.filter2Resonance, 0.05f);
        EXPECT_EQ(preset.filterBalance, 0.0f);
        EXPECT_EQ(preset.osc2WaveType, 1);
        EXPECT_EQ(preset.unisonVoices, 1);
        EXPECT_EQ(preset.unisonSpread, 0.0f);
        EXPECT_EQ(preset.engine1Mode, 0);
        EXPECT_EQ(preset.engine2Mode, 0);
        EXPECT_EQ(preset.engine3Mode, 0);

        // Undrawn fields keep the record's defaults: effect settings, motion envelopes, filter 2.
        const PresetData defaults;
        EXPECT_EQ(preset.filterRouting, defaults.filterRouting);
        EXPECT_EQ(preset.filter1Model, defaults.filter1Model);
        EXPECT_EQ(preset.filter2Enabled, defaults.filter2Enabled);
        EXPECT_EQ(preset.filter2Cutoff, defaults.filter2Cutoff);
        EXPECT_EQ(preset.modEnv3Release, defaults.modEnv3Release);
        EXPECT_EQ(preset.reverbSize, defaults.reverbSize);
        EXPECT_EQ(preset.delayTime, defaults.delayTime);
        EXPECT_EQ(preset.lfo2Rate, defaults.lfo2Rate);

        // Matrix slots, motion sources and effects must all be off and zero.
        expectDryAndStill(preset);
    }
}

// ---- Evolve ----------------------------------------------------------------------------------

namespace
{
// One Evolve draw, in draw order.
struct EvolveDraw
{
    enum class Kind
    {
        // For example, a value of 0.5 with spread 0.05 lands in [0.45, 0.55), clamped to [lo, hi].
        nudge,    // clamp(jitter(c, spread), lo, hi)
        step,     // clamp(c * one of five semitone ratios, lo, hi)
        lowFocus, // clamp01(jitter(max(0.3, c), spread))
        coreTest  // one float; below 0.35 an integer moves the core by -1, 0 or +1
    };
    const char* key;
    Kind kind;
    // spread is unused by step and coreTest. lo and hi default to the unit range, so an entry that
    // gives only a spread is clamped to [0, 1].
    float spread = 0.0f;
    float lo = 0.0f;
    float hi = 1.0f;
};

using Kind = EvolveDraw::Kind;

// Replayed in this order against one sequence. coreTest takes one or two draws, so mainGesture and
// mainField read different numbers depending on its outcome.
const std::vector<EvolveDraw> evolveDraws{
    {"mainDynamics", Kind::nudge, 0.055f},
    {"mainDensity", Kind::nudge, 0.05f},
    {"mainSpread", Kind::nudge, 0.04f},
    {"mainTension", Kind::nudge, 0.055f},
    {"mainBrightness", Kind::nudge, 0.055f},
    {"gestureHarmonicExcitation", Kind::nudge, 0.06f},
    {"gestureEdge", Kind::nudge, 0.06f},
    {"gestureAttackTransient", Kind::nudge, 0.055f},
    {"gestureBodySend", Kind::nudge, 0.045f},
    {"gestureDamping", Kind::nudge, 0.045f},
    {"gestureWeight", Kind::nudge, 0.05f},
    {"shapeFundamental", Kind::nudge, 0.04f},
    {"shapeEvenHarmonics", Kind::nudge, 0.055f},
    {"shapeOddHarmonics", Kind::nudge, 0.055f},
    {"shapeSpectralTilt", Kind::nudge, 0.05f},
    {"shapeLowBody", Kind::nudge, 0.045f},
    {"shapeBodyWeight", Kind::nudge, 0.045f},
    {"shapeDrive", Kind::nudge, 0.035f, 0.0f, 0.42f},
    {"filter1Cutoff", Kind::step, 0.0f, 260.0f, 6200.0f},
    {"filter1Resonance", Kind::nudge, 0.045f, 0.0f, 0.46f},
    {"filter1Drive", Kind::nudge, 0.045f, 0.0f, 0.42f},
    {"filter1EnvAmount", Kind::nudge, 0.06f, -0.1f, 0.68f},
    {"filterLowFocus", Kind::lowFocus, 0.06f},
    {"mainAttack", Kind::step, 0.0f, 0.004f, 0.14f},
    {"envAmpDecay", Kind::step, 0.0f, 0.03f, 0.58f},
    {"envAmpSustain", Kind::nudge, 0.04f},
    {"mainRelease", Kind::step, 0.0f, 0.05f, 0.62f},
    {"envGestureAmount", Kind::nudge, 0.045f, -1.0f, 1.0f},
    {"envBodyAmount", Kind::nudge, 0.045f, -1.0f, 1.0f},
    {"envSpectralAmount", Kind::nudge, 0.045f, -1.0f, 1.0f},
    {"mainVeskCore", Kind::coreTest},
    {"mainGesture", Kind::nudge, 0.03f},
    {"mainField", Kind::nudge, 0.03f},
};

// Fields that Evolve sets outright or limits, besides its draws and the clearing.
const std::set<std::string> evolveFixedKeys{"filter1Enabled",
                                            "filterStereo",
                                            "filterMotion",
                                            "bassControlledDetune",
                                            "upperSectionWidth",
                                            "upperPlayerSpread",
                                            "upperStereoDepth",
                                            "monoCenterWeight",
                                            "bassOctaveDistribution",
                                            "gestureWidth",
                                            "output"};

std::map<std::string, float> replayEvolveDraws(const PresetData& start, juce::int64 seed)
{
    DrawReplay replay(seed);
    std::map<std::string, float> expected;
    for (const auto& draw : evolveDraws)
    {
        // Each key appears once, so every draw starts from the start record's value, not from an
        // earlier result.
        const float current = valueOf(start, draw.key);
        switch (draw.kind)
        {
        case Kind::nudge:
            // For example, mainDensity 0.5 with spread 0.055 and a draw of 0.2 gives 0.5 + (-0.6)
            // * 0.055 = 0.467.
            expected[draw.key] = clampTo(replay.jitter(current, draw.spread), draw.lo, draw.hi);
            break;
        case Kind::step:
            // For example, cutoff 1000 with nextInt giving 4 yields 1000 * 2^(2/12), about 1122.5
            // Hz.
            expected[draw.key] = clampTo(current * replay.stepFactor(), draw.lo, draw.hi);
            break;
        case Kind::lowFocus:
            // A start below 0.3 is raised to 0.3 first. So a start of 0.2 with spread 0.06 gives
            // [0.24, 0.36), the range the limit cases expect.
            expected[draw.key] = clamp01(replay.jitter(std::max(0.3f, current), draw.spread));
            break;
        case Kind::coreTest:
            expected[draw.key] = current;
            // The integer is drawn only when the float is under 0.35. The result is clamped to
            // cores 0 to 6, so core 6 plus 1 stays 6.
            if (replay.random.nextFloat() < 0.35f)
                expected[draw.key] =
                    std::clamp(current + static_cast<float>(replay.random.nextInt(3) - 1), 0.0f, 6.0f);
            break;
        }
    }
    return expected;
}

// Evolve of `start` must be the replayed draws, the fixed adjustments and the clearing, and
// nothing else may move.
void expectEvolvedFrom(const PresetData& start, const PresetData& evolved, juce::int64 seed)
{
    EXPECT_EQ(evolved.name, "Evolved Talvane Bass");
    EXPECT_EQ(evolved.category, "User");

    // The replay uses the same seed the caller gave evolvePreset.
    const auto drawn = replayEvolveDraws(start, seed);
    for (const auto& [key, value] : drawn)
        EXPECT_FLOAT_EQ(valueOf(evolved, key), value) << key;

    EXPECT_TRUE(evolved.filter1Enabled);
    EXPECT_EQ(evolved.filterStereo, 0.0f);
    EXPECT_EQ(evolved.filterMotion, 0.0f);
    // Detune is held to a narrow band, 0.492 to 0.508, whatever the start value.
    EXPECT_EQ(evolved.bassControlledDetune, clampTo(start.bassControlledDetune, 0.492f, 0.508f));
    EXPECT_EQ(evolved.upperSectionWidth, 0.0f);
    EXPECT_EQ(evolved.upperPlayerSpread, 0.0f);
    EXPECT_EQ(evolved.upperStereoDepth, 0.0f);
    // A non-positive weight becomes 0.96; anything else is clamped to [0.88, 1]. For example, 0.5
    // becomes 0.88 and -0.3 becomes 0.96.
    EXPECT_EQ(evolved.monoCenterWeight,
              start.monoCenterWeight <= 0.0f ? 0.96f : clampTo(start.monoCenterWeight, 0.88f, 1.0f));
    // Only the upper end moves here, for example 0.5 becomes 0.1; values down to -1 are kept.
    EXPECT_EQ(evolved.bassOctaveDistribution, clampTo(start.bassOctaveDistribution, -1.0f, 0.1f));
    EXPECT_EQ(evolved.gestureWidth, 0.0f);
    EXPECT_FLOAT_EQ(evolved.output, 0.8181818f);
    expectDryAndStill(evolved);

    forEachScalarField(
        [&](const PresetScalarField& field)
        {
            const std::string key = field.key;
            // Any scalar field not drawn, fixed or cleared must come back bit-for-bit equal, hence
            // EXPECT_EQ instead of FLOAT_EQ.
            if (drawn.count(key) == 0 && evolveFixedKeys.count(key) == 0 && clearedKeys.count(key) == 0)
            {
                EXPECT_EQ(valueOf(evolved, field), valueOf(start, field)) << key << " is kept";
            }
        });
}
} // namespace

TEST(PresetGenerators, EvolveMovesOnlyItsFieldsByItsDraws)
{
    // The start records come from their own generator, so each seed evolves a different random
    // record without touching the seed list.
    juce::Random startSource(2024);
    for (const auto seed : testSeeds(seedCount))
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto start = randomInRangeRecord(startSource);
        juce::Random random(seed);
        const auto evolved = generators::evolvePreset(start, random);

        expectEvolvedFrom(start, evolved, seed);
        const auto offender = firstFieldOutOfRange(evolved);
        ASSERT_FALSE(offender.has_value()) << *offender;
        // Stops at the first failing seed so the output stays short.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(PresetGenerators, EvolveStaysCloseToTheCurrentSound)
{
    // Independent of the replay: the size of every move, over many seeds.
    const std::array<float, 5> ratios{std::pow(2.0f, -2.0f / 12.0f), std::pow(2.0f, -1.0f / 12.0f), 1.0f,
                                      std::pow(2.0f, 1.0f / 12.0f), std::pow(2.0f, 2.0f / 12.0f)};
    // Its own start source, different from the other Evolve test, so a different set of start
    // records is checked.
    juce::Random startSource(77);
    for (const auto seed : testSeeds(seedCount))
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto start = randomInRangeRecord(startSource);
        juce::Random random(seed);
        const auto evolved = generators::evolvePreset(start, random);

        for (const auto& draw : evolveDraws)
        {
            const float before = valueOf(start, draw.key);
            const float after = valueOf(evolved, draw.key);
            switch (draw.kind)
            {
            case Kind::nudge:
                // Bounds are computed from the start value alone, so this holds whatever the draw
                // order; 1e-6 absorbs float rounding.
                EXPECT_GE(after, clampTo(before - draw.spread, draw.lo, draw.hi) - 1.0e-6f) << draw.key;
                EXPECT_LE(after, clampTo(before + draw.spread, draw.lo, draw.hi) + 1.0e-6f) << draw.key;
                break;
            case Kind::lowFocus:
                EXPECT_GE(after, clamp01(std::max(0.3f, before) - draw.spread) - 1.0e-6f);
                EXPECT_LE(after, clamp01(std::max(0.3f, before) + draw.spread) + 1.0e-6f);
                break;
            case Kind::step:
                // The result must equal one of the five ratios times the start, clamped, within a
                // relative 1e-6.
                EXPECT_TRUE(std::any_of(ratios.begin(), ratios.end(),
                                        [&](float ratio)
                                        {
                                            const float target = clampTo(before * ratio, draw.lo, draw.hi);
                                            return std::abs(after - target) <= 1.0e-6f * target;
                                        }))
                    << draw.key << " " << before << " -> " << after;
                break;
            case Kind::coreTest:
                // The core moves by one at most. Which direction, and how often, are left to the
                // dedicated core test.
                EXPECT_LE(std::abs(after - before), 1.0f);
                break;
            }
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(PresetGenerators, EvolveLimitsTheFieldsItOwns)
{
    struct Case
    {
        const char* key;
        float current;
        float lowest; // every result lies in [lowest, highest]
        float highest;
    };
    const float down2 = std::pow(2.0f, -2.0f / 12.0f);
    const float up2 = std::pow(2.0f, 2.0f / 12.0f);
    // Each case starts from a default record with one field changed. For example, a 10000 Hz
    // cutoff exceeds 6200 after any step, so every result is 6200, while 1000 Hz stays within
    // about 890.9 to 1122.5 Hz.
    const Case cases[]{
        {"filter1Cutoff", 10000.0f, 6200.0f, 6200.0f},
        {"filter1Cutoff", 100.0f, 260.0f, 260.0f},
        {"filter1Cutoff", 1000.0f, 1000.0f * down2, 1000.0f * up2},
        {"mainAttack", 0.2f, 0.14f, 0.14f},
        {"mainAttack", 0.001f, 0.004f, 0.004f},
        {"envAmpDecay", 0.9f, 0.58f, 0.58f},
        {"mainRelease", 0.0f, 0.05f, 0.05f},
        {"filterLowFocus", -0.5f, 0.24f, 0.36f},
        {"filterLowFocus", 0.2f, 0.24f, 0.36f},
        {"monoCenterWeight", 0.0f, 0.96f, 0.96f},
        {"monoCenterWeight", -0.3f, 0.96f, 0.96f},
        {"monoCenterWeight", 0.5f, 0.88f, 0.88f},
        {"monoCenterWeight", 1.2f, 1.0f, 1.0f},
        {"bassControlledDetune", 0.4f, 0.492f, 0.492f},
        {"bassControlledDetune", 0.6f, 0.508f, 0.508f},
        {"bassOctaveDistribution", 0.5f, 0.1f, 0.1f},
        {"bassOctaveDistribution", -1.5f, -1.0f, -1.0f},
        {"shapeDrive", 0.9f, 0.42f - 0.035f, 0.42f},
        {"filter1EnvAmount", -0.8f, -0.1f, -0.1f},
        {"envGestureAmount", 1.0f, 1.0f - 0.045f, 1.0f},
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.key) + " from " + std::to_string(testCase.current));
        PresetData start;
        setValue(start, fieldFor(testCase.key), testCase.current);
        float lowest = INFINITY, highest = -INFINITY;
        // 200 seeds per case. Only the bounds are checked, not that both ends are reached.
        for (const auto seed : testSeeds(200))
        {
            juce::Random random(seed);
            const float value = valueOf(generators::evolvePreset(start, random), testCase.key);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_GE(lowest, testCase.lowest - 1.0e-5f);
        EXPECT_LE(highest, testCase.highest + 1.0e-5f);
    }
}

TEST(PresetGenerators, EvolveMovesTheCoreOnlyToANeighbourAndOnlySometimes)
{
    for (const int core : {0, 3, 6})
    {
        PresetData start;
        start.mainVeskCore = core;
        std::set<int> reached;
        int changed = 0;
        constexpr int evolutions = 3000;
        for (const auto seed : testSeeds(evolutions))
        {
            juce::Random random(seed);
            const int evolved = generators::evolvePreset(start, random).mainVeskCore;
            reached.insert(evolved);
            changed += evolved != core ? 1 : 0;
        }
        // At the edges the clamp folds one move back onto the core, so core 0 reaches only {0, 1}
        // and core 6 only {5, 6}.
        const std::set<int> neighbours{std::max(0, core - 1), core, std::min(6, core + 1)};
        EXPECT_EQ(reached, neighbours) << "from core " << core;
        // The test passes one draw in 0.35, and two of its three outcomes move an inner core.
        const double expectedShare = core == 3 ? 0.35 * 2.0 / 3.0 : 0.35 / 3.0;
        EXPECT_NEAR(static_cast<double>(changed) / evolutions, expectedShare, 0.03) << "from core " << core;
    }
}

// ---- Through the processor ------------------------------------------------------------------

TEST(PresetGenerators, ProcessorGeneratorsReturnRecordsAndChangeNothing)
{
    TalvaneVeskAudioProcessor processor;
    TalvaneVeskProcessorTestAccess access(processor);

    // A sound of its own, so that Evolve has something to start from.
    processor.writeParameter("mainAir", 0.13f);
    processor.writeParameter("filter2Cutoff", 4321.0f);
    processor.writeParameter("delayTime", 0.7f);
    processor.writeParameter("modEnv2Release", 5.5f);
    processor.writeParameter("filter1Cutoff", 1000.0f);
    processor.writeParameter("mainDensity", 0.5f);

    // A snapshot of the record and the preset identity taken before any generator call.
    const auto before = processor.captureCurrentPresetData();
    const auto name = access.currentPresetName();
    const auto category = access.currentPresetCategory();
    const bool isFactory = access.currentPresetIsFactory();

    const auto inspired = processor.createRandomTalvanePreset();
    const auto inspiredAgain = processor.createRandomTalvanePreset();
    const auto evolved = processor.evolveCurrentTalvanePreset();
    const auto evolvedAgain = processor.evolveCurrentTalvanePreset();

    // Four generator calls later nothing has changed, so both wrappers return records without
    // applying them.
    presetChecks::expectSameRecord(before, processor.captureCurrentPresetData());
    EXPECT_EQ(access.currentPresetName(), name);
    EXPECT_EQ(access.currentPresetCategory(), category);
    EXPECT_EQ(access.currentPresetIsFactory(), isFactory);

    EXPECT_EQ(inspired.category, "Inspire Bass");
    EXPECT_FALSE(firstFieldOutOfRange(inspired).has_value());
    // Every call seeds afresh: two results sharing a continuous draw would be a stuck seed.
    EXPECT_NE(inspired.cutoff, inspiredAgain.cutoff);

    for (const auto* result : {&evolved, &evolvedAgain})
    {
        EXPECT_EQ(result->name, "Evolved Talvane Bass");
        EXPECT_EQ(result->category, "User");
        // These fields are not among Evolve's draws, fixed keys or cleared keys, so they must keep
        // the values written above; the others are compared with the captured record.
        EXPECT_FLOAT_EQ(result->mainAir, 0.13f);
        EXPECT_FLOAT_EQ(result->filter2Cutoff, before.filter2Cutoff);
        EXPECT_FLOAT_EQ(result->delayTime, before.delayTime);
        EXPECT_FLOAT_EQ(result->modEnv2Release, before.modEnv2Release);
        // With the cutoff at 1000 Hz, Evolve's step stays within two semitones; the 0.9999 and
        // 1.0001 factors leave room for float rounding.
        EXPECT_GE(result->filter1Cutoff, 1000.0f * std::pow(2.0f, -2.0f / 12.0f) * 0.9999f);
        EXPECT_LE(result->filter1Cutoff, 1000.0f * std::pow(2.0f, 2.0f / 12.0f) * 1.0001f);
        EXPECT_FALSE(firstFieldOutOfRange(*result).has_value());
    }
    // Two Evolve calls on the same sound differ, so each call draws from a different seed.
    EXPECT_NE(evolved.mainDensity, evolvedAgain.mainDensity);
}

TEST(PresetGenerators, InspireFromTheProcessorReachesEveryArchetype)
{
    // The plug-in seeds each call itself; calls in quick succession must still spread over all eight.
    TalvaneVeskAudioProcessor processor;
    std::map<juce::String, int> counts;
    // 800 calls put about 100 on each of eight archetypes, and each must get more than 50 (calls /
    // 16).
    constexpr int calls = 800;
    for (int call = 0; call < calls; ++call)
        ++counts[processor.createRandomTalvanePreset().name];

    ASSERT_EQ(counts.size(), archetypes.size());
    for (const auto& [name, count] : counts)
        EXPECT_GT(count, calls / 16) << name;
}

TEST(PresetGenerators, EvolvingAnyCapturedSoundStaysInRange)
{
    TalvaneVeskAudioProcessor processor;
    juce::Random random(99);
    for (int round = 0; round < 50; ++round)
    {
        // Normalised random values sent through the host path, so the captured record can sit
        // anywhere in each parameter's range.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost(random.nextFloat());
        const auto evolved = processor.evolveCurrentTalvanePreset();
        const auto offender = firstFieldOutOfRange(evolved);
        ASSERT_FALSE(offender.has_value()) << "round " << round << ": " << *offender;
    }
}
