/*
 * Generates bass presets from a caller-supplied juce::Random. createRandomPreset picks one of
 * eight archetypes and draws a shared base of fields around fixed centres. It then sets a centred
 * mono ground with one low-pass filter, applies the archetype's own draws, clamps the result to
 * playable ranges, and switches off all modulation, routing and effects. evolvePreset copies a
 * given record and moves chosen fields by small jitters or semitone steps, then forces it mono and
 * dry in the same way. Every draw comes from the Random in a fixed order, so one seed always
 * yields the same preset.
 */
#include "processor/PresetGenerators.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetClamps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
using Preset = TalvaneVeskPresetData;
using FloatField = float Preset::*;

// Every generated sound plays at the preset record's default output level.
constexpr float generatedOutputLevel = 0.8181818f;

using presetClamps::clamp01;
using presetClamps::clampTo;

// One draw: a value in [centre - spread, centre + spread).
float jitter(float centre, float spread, juce::Random& random)
{
    // 2r − 1 maps nextFloat's [0, 1) onto [−1, 1). For example, centre 0.36, spread 0.08 and r =
    // 0.25 give 0.36 − 0.5 · 0.08 = 0.32.
    return centre + (2.0f * random.nextFloat() - 1.0f) * spread;
}

// One draw: a ratio of -2 to +2 semitones, so times and cutoffs move by musical amounts.
float semitoneStep(juce::Random& random)
{
    // nextInt(5) gives 0–4, so the shift is −2 to +2 semitones. The ratios are about 0.891, 0.944,
    // 1, 1.059 and 1.122, so one draw in five leaves the value as it was.
    const auto semitones = static_cast<float>(random.nextInt(5) - 2);
    return std::pow(2.0f, semitones / 12.0f);
}

// One drawn field: clamp01(centre ± spread), or for a cutoff low + span · r in hertz (limited later).
struct PresetDraw
{
    // The record member written by apply; a null field marks an unused archetype slot.
    FloatField field = nullptr;
    float first = 0.0f;  // centre, or the lowest cutoff
    float second = 0.0f; // spread, or the cutoff span
    // Selects the cutoff formula, which is neither jittered nor clamped to 0–1.
    bool hertz = false;

    // Consumes exactly one nextFloat whichever formula runs, so each entry advances the Random by
    // the same amount.
    void apply(Preset& preset, juce::Random& random) const
    {
        // A base cutoff of 900 + 2800 · r spans 900–3700 Hz; r = 0.5 gives 2300 Hz. Range limits
        // come later, from applyInspireLimits.
        if (hertz)
            preset.*field = first + second * random.nextFloat();
        else
            preset.*field = clamp01(jitter(first, second, random));
    }
};

// A normalised field drawn within centre ± spread and then clamped into 0–1.
constexpr PresetDraw around(FloatField field, float centre, float spread)
{
    return {field, centre, spread, false};
}

// A cutoff drawn between lowest and lowest + span, in hertz.
constexpr PresetDraw hertzFrom(FloatField field, float lowest, float span)
{
    return {field, lowest, span, true};
}

// The common ground of every Inspire sound, drawn in this order before the archetype's own draws.
constexpr std::array<PresetDraw, 75> inspireBaseDraws{{
    around(&Preset::mainGesture, 0.36f, 0.08f),
    around(&Preset::mainField, 0.42f, 0.1f),
    around(&Preset::mainDynamics, 0.46f, 0.1f),
    around(&Preset::mainDensity, 0.68f, 0.1f),
    around(&Preset::mainSpread, 0.76f, 0.08f),
    around(&Preset::mainTension, 0.5f, 0.1f),
    around(&Preset::mainBrightness, 0.28f, 0.08f),
    around(&Preset::mainAttack, 0.02f, 0.012f),
    around(&Preset::envAmpDecay, 0.16f, 0.07f),
    around(&Preset::envAmpSustain, 0.76f, 0.1f),
    around(&Preset::mainRelease, 0.16f, 0.06f),
    around(&Preset::envAmpCurve, 0.54f, 0.1f),
    around(&Preset::envAmpVelocity, 0.42f, 0.12f),
    around(&Preset::bassFoundationMix, 0.94f, 0.04f),
    around(&Preset::bassResonanceMix, 0.26f, 0.08f),
    around(&Preset::bassAirMix, 0.02f, 0.02f),
    around(&Preset::bassSectionWeight, 0.76f, 0.1f),
    around(&Preset::subWeight, 0.64f, 0.1f),
    around(&Preset::gestureFriction, 0.18f, 0.06f),
    around(&Preset::gestureAttackTransient, 0.44f, 0.1f),
    around(&Preset::gestureBloomTime, 0.04f, 0.04f),
    around(&Preset::gestureSwellDepth, 0.08f, 0.05f),
    around(&Preset::gestureHarmonicExcitation, 0.36f, 0.1f),
    around(&Preset::gestureEdge, 0.26f, 0.1f),
    around(&Preset::gestureBodySend, 0.74f, 0.08f),
    around(&Preset::gestureDamping, 0.64f, 0.08f),
    around(&Preset::gestureWeight, 0.76f, 0.08f),
    around(&Preset::gestureVelocity, 0.5f, 0.12f),
    around(&Preset::shapeFundamental, 0.82f, 0.08f),
    around(&Preset::shapeEvenHarmonics, 0.22f, 0.1f),
    around(&Preset::shapeOddHarmonics, 0.24f, 0.1f),
    around(&Preset::shapeSpectralTilt, 0.28f, 0.1f),
    around(&Preset::shapeHarmonicFocus, 0.62f, 0.12f),
    around(&Preset::shapeLowBody, 0.78f, 0.08f),
    around(&Preset::shapeMidBody, 0.38f, 0.1f),
    around(&Preset::shapeHighBody, 0.1f, 0.06f),
    around(&Preset::shapeBodyWeight, 0.76f, 0.08f),
    around(&Preset::shapeCavity, 0.1f, 0.06f),
    around(&Preset::shapeBodyDensity, 0.66f, 0.1f),
    around(&Preset::shapeDrive, 0.1f, 0.06f),
    around(&Preset::shapeEdge, 0.22f, 0.08f),
    around(&Preset::envGestureAttack, 0.008f, 0.006f),
    around(&Preset::envGestureDecay, 0.12f, 0.05f),
    around(&Preset::envGestureSustain, 0.42f, 0.12f),
    around(&Preset::envGestureRelease, 0.12f, 0.05f),
    around(&Preset::envGestureAmount, 0.24f, 0.12f),
    around(&Preset::envGestureVelocity, 0.42f, 0.12f),
    around(&Preset::envBodyAttack, 0.015f, 0.01f),
    around(&Preset::envBodyDecay, 0.22f, 0.08f),
    around(&Preset::envBodySustain, 0.7f, 0.1f),
    around(&Preset::envBodyRelease, 0.22f, 0.08f),
    around(&Preset::envBodyAmount, 0.18f, 0.1f),
    around(&Preset::envBodyVelocity, 0.36f, 0.12f),
    around(&Preset::envSpectralAttack, 0.008f, 0.006f),
    around(&Preset::envSpectralDecay, 0.14f, 0.06f),
    around(&Preset::envSpectralSustain, 0.3f, 0.12f),
    around(&Preset::envSpectralRelease, 0.14f, 0.06f),
    around(&Preset::envSpectralAmount, 0.16f, 0.12f),
    around(&Preset::envSpectralVelocity, 0.4f, 0.12f),
    hertzFrom(&Preset::filter1Cutoff, 900.0f, 2800.0f),
    around(&Preset::filter1Resonance, 0.16f, 0.08f),
    around(&Preset::filter1Drive, 0.1f, 0.08f),
    around(&Preset::filter1KeyTrack, 0.18f, 0.1f),
    around(&Preset::filter1EnvAmount, 0.18f, 0.16f),
    around(&Preset::filter1Velocity, 0.22f, 0.12f),
    around(&Preset::filterEnvAttack, 0.01f, 0.006f),
    around(&Preset::filterEnvDecay, 0.2f, 0.08f),
    around(&Preset::filterEnvSustain, 0.36f, 0.12f),
    around(&Preset::filterEnvRelease, 0.18f, 0.08f),
    around(&Preset::filterEnvCurve, 0.54f, 0.12f),
    around(&Preset::filterEnvVelocity, 0.32f, 0.14f),
    around(&Preset::filterLowFocus, 0.48f, 0.18f),
    around(&Preset::filterAirDamping, 0.26f, 0.12f),
    around(&Preset::filterHarmonicTracking, 0.16f, 0.1f),
    around(&Preset::oscMix, 0.42f, 0.12f),
}};

// One flavour of Inspire sound: a name, a core and up to eight draws that overwrite the shared
// base.
struct InspireArchetype
{
    // Becomes the generated preset's name.
    const char* name;
    // Copied into mainVeskCore after the base is built.
    int core;                        // VeskCore index
    // When set, osc2Coarse becomes 7, seven semitones up; otherwise osc2Coarse keeps the record's
    // default.
    bool osc2CoarseFifth;            // the legacy second oscillator a fifth up
    // Archetypes listing fewer than eight draws leave the remaining entries value-initialised,
    // with a null field. Root Sub Line, for example, lists six draws, so two of its entries are
    // empty.
    std::array<PresetDraw, 8> draws; // in draw order; unused entries have no field
};

// Both the array length and the bound passed to nextInt, so each of indices 0–7 is equally likely.
constexpr int inspireArchetypeCount = 8;

// Each archetype's draws replace the base value of the same field, because they run after the base
// draws.
constexpr std::array<InspireArchetype, inspireArchetypeCount> inspireArchetypes{{
    {"Root Sub Line",
     0,
     false,
     {{around(&Preset::mainGesture, 0.18f, 0.04f), around(&Preset::mainField, 0.22f, 0.04f),
       around(&Preset::mainSpread, 0.88f, 0.04f), around(&Preset::mainBrightness, 0.16f, 0.04f),
       hertzFrom(&Preset::filter1Cutoff, 720.0f, 850.0f), around(&Preset::envAmpSustain, 0.9f, 0.06f)}}},
    {"Tight Minor Pulse",
     2,
     false,
     {{around(&Preset::mainGesture, 0.36f, 0.04f), around(&Preset::mainField, 0.36f, 0.05f),
       around(&Preset::mainDynamics, 0.7f, 0.08f), around(&Preset::mainAttack, 0.01f, 0.005f),
       around(&Preset::envAmpDecay, 0.11f, 0.04f), around(&Preset::envAmpSustain, 0.5f, 0.08f),
       around(&Preset::filter1EnvAmount, 0.34f, 0.08f)}}},
    {"Fifth Growl",
     3,
     true,
     {{around(&Preset::oscMix, 0.56f, 0.08f), around(&Preset::gestureHarmonicExcitation, 0.62f, 0.1f),
       around(&Preset::gestureEdge, 0.52f, 0.1f), around(&Preset::shapeOddHarmonics, 0.58f, 0.1f),
       around(&Preset::shapeDrive, 0.22f, 0.08f), hertzFrom(&Preset::filter1Cutoff, 1200.0f, 2300.0f)}}},
    {"Doom Pedal",
     5,
     false,
     {{around(&Preset::mainGesture, 0.8f, 0.04f), around(&Preset::mainField, 0.7f, 0.05f),
       around(&Preset::mainDensity, 0.92f, 0.04f), around(&Preset::mainSpread, 0.96f, 0.02f),
       around(&Preset::mainBrightness, 0.2f, 0.04f), hertzFrom(&Preset::filter1Cutoff, 540.0f, 620.0f),
       around(&Preset::envAmpSustain, 0.96f, 0.03f), around(&Preset::mainRelease, 0.26f, 0.08f)}}},
    {"Acid Bite",
     2,
     false,
     {{around(&Preset::mainBrightness, 0.66f, 0.08f), around(&Preset::gestureEdge, 0.7f, 0.08f),
       around(&Preset::gestureHarmonicExcitation, 0.68f, 0.08f),
       hertzFrom(&Preset::filter1Cutoff, 1500.0f, 3300.0f), around(&Preset::filter1Resonance, 0.36f, 0.08f),
       around(&Preset::filter1EnvAmount, 0.46f, 0.1f), around(&Preset::filter1Drive, 0.24f, 0.08f)}}},
    {"Cinematic Low",
     4,
     false,
     {{around(&Preset::mainGesture, 0.6f, 0.06f), around(&Preset::mainField, 0.46f, 0.06f),
       around(&Preset::mainDensity, 0.82f, 0.06f), around(&Preset::gestureBodySend, 0.88f, 0.06f),
       around(&Preset::shapeLowBody, 0.92f, 0.04f), around(&Preset::envBodyAmount, 0.3f, 0.08f),
       hertzFrom(&Preset::filter1Cutoff, 760.0f, 1400.0f)}}},
    {"Impact Pluck",
     1,
     false,
     {{around(&Preset::mainDynamics, 0.86f, 0.06f), around(&Preset::mainAttack, 0.006f, 0.003f),
       around(&Preset::envAmpDecay, 0.07f, 0.025f), around(&Preset::envAmpSustain, 0.28f, 0.08f),
       around(&Preset::mainRelease, 0.07f, 0.03f), around(&Preset::gestureAttackTransient, 0.78f, 0.08f),
       around(&Preset::filter1EnvAmount, 0.4f, 0.1f)}}},
    {"Vesk Mass",
     6,
     false,
     {{around(&Preset::mainGesture, 0.92f, 0.04f), around(&Preset::mainField, 0.82f, 0.05f),
       around(&Preset::mainTension, 0.74f, 0.06f), around(&Preset::gestureHarmonicExcitation, 0.7f, 0.08f),
       around(&Preset::gestureEdge, 0.56f, 0.08f), around(&Preset::shapeDrive, 0.3f, 0.08f),
       hertzFrom(&Preset::filter1Cutoff, 1100.0f, 2600.0f)}}},
}};

// A generated sound starts dry and still: no routing, no moving sources, no effects. Rates, sizes
// and types stay as they were, so switching an effect back on brings a sensible setting.
void clearModulationAndEffects(Preset& preset)
{
    // Only these switches are turned off; the filter and mod-envelope switches are left as they
    // were.
    for (bool* enabled :
         {&preset.lfo1Enabled, &preset.lfo2Enabled, &preset.lfo3Enabled, &preset.rnd1Enabled,
          &preset.rnd2Enabled, &preset.chorusEnabled, &preset.upperWidthFxEnabled, &preset.dimensionEnabled,
          &preset.delayEnabled, &preset.reverbEnabled, &preset.atmosphereEnabled})
        *enabled = false;

    // Depths, mixes and layer amounts are zeroed so that nothing moves or adds colour, even after
    // an effect is switched back on by hand.
    for (float* amount : {&preset.lfo1Depth,       &preset.lfo2Depth,       &preset.lfo3Depth,
                          &preset.rnd1Depth,       &preset.rnd2Depth,       &preset.gestureTremoloDepth,
                          &preset.gestureMotion,   &preset.gestureHumanize, &preset.edgeNoise,
                          &preset.gestureGrain,    &preset.shapeGlass,      &preset.shapeCrystal,
                          &preset.shapeGrain,      &preset.shapeAirLayer,   &preset.shapeShimmer,
                          &preset.shapeBreath,     &preset.shapeFrost,      &preset.chorusMix,
                          &preset.upperWidthFxMix, &preset.dimensionMix,    &preset.delayMix,
                          &preset.reverbMix,       &preset.glassAmount,     &preset.glassColor,
                          &preset.glassMotion,     &preset.glassMix,        &preset.glowAmount,
                          &preset.glowWarmth,      &preset.glowBloom,       &preset.glowMix})
        *amount = 0.0f;

    // All slots end with source 0, target 0 and amount 0, which routes nothing.
    preset.matrixEnabled.fill(false);
    preset.matrixSource.fill(0);
    preset.matrixTarget.fill(0);
    preset.matrixAmount.fill(0.0f);
}

// Builds the shared ground before any archetype colour is applied; the archetype is chosen by the
// caller.
Preset buildInspireBase(const juce::String& name, const juce::String& category, juce::Random& random)
{
    // A default-constructed record, so every field not drawn or set below keeps its default.
    Preset preset;
    preset.name = name;
    preset.category = category;

    // Draws run in array order and each consumes one random number, so reordering the table
    // changes what any given seed produces.
    for (const auto& draw : inspireBaseDraws)
        draw.apply(preset, random);

    // A centred mono bass with one 24 dB low-pass: the ground the archetypes colour.
    preset.mainAir = 0.0f;
    // A placeholder; createRandomPreset overwrites it with the archetype's core.
    preset.mainVeskCore = 0;
    preset.bassOctaveDistribution = -0.62f;
    preset.bassPhaseLife = 0.0f;
    preset.upperSectionWidth = 0.02f;
    preset.upperPlayerSpread = 0.0f;
    preset.monoCenterWeight = 0.96f;
    preset.upperStereoDepth = 0.0f;
    preset.bassCohesion = 0.95f;
    preset.bassSectionMotion = 0.0f;
    preset.gestureWidth = 0.0f;
    preset.shapeAirLayer = 0.0f;
    preset.filter1Enabled = true;
    preset.filter1Slope = 1; // 24 dB
    preset.filter2Resonance = 0.05f;
    preset.filterBalance = 0.0f;
    preset.osc2WaveType = 1;
    preset.unisonVoices = 1;
    preset.unisonSpread = 0.0f;
    preset.engine1Mode = 0;
    preset.engine2Mode = 0;
    preset.engine3Mode = 0;

    // The legacy copies follow the base draws only; the archetype never revisits them.
    preset.cutoff = preset.filter1Cutoff;
    preset.resonance = preset.filter1Resonance;
    preset.filterDrive = preset.filter1Drive;
    preset.glideTime = preset.gestureBloomTime;

    // Cleared here as well, so the base is already dry before any archetype draw.
    clearModulationAndEffects(preset);
    return preset;
}

// Keeps the archetype's sound playable whatever its draws gave: audible attack and release, a
// cutoff in the bass register and a filter that cannot scream.
void applyInspireLimits(Preset& preset)
{
    // Keeps the seven main macros inside 0–1 whatever produced them.
    for (float* macro : {&preset.mainGesture, &preset.mainField, &preset.mainDynamics, &preset.mainDensity,
                         &preset.mainSpread, &preset.mainTension, &preset.mainBrightness})
        *macro = clamp01(*macro);

    // Impact Pluck's attack draw, 0.006 ± 0.003, can fall to 0.003 and is lifted to 0.004 here.
    preset.mainAttack = clampTo(preset.mainAttack, 0.004f, 0.14f);
    preset.envAmpDecay = clampTo(preset.envAmpDecay, 0.03f, 0.58f);
    preset.envAmpSustain = clamp01(preset.envAmpSustain);
    preset.mainRelease = clampTo(preset.mainRelease, 0.05f, 0.62f);
    // Clamps the core to 0–6, the range of cores the archetype table uses.
    preset.mainVeskCore = std::clamp(preset.mainVeskCore, 0, 6);
    // Every archetype's cutoff span already lies inside 260–6200 Hz; for example, Acid Bite
    // reaches at most 1500 + 3300 = 4800.
    preset.filter1Cutoff = clampTo(preset.filter1Cutoff, 260.0f, 6200.0f);
    preset.filter1Resonance = clampTo(preset.filter1Resonance, 0.0f, 0.46f);
    preset.filter1Drive = clampTo(preset.filter1Drive, 0.0f, 0.42f);
    // Allows a slightly negative envelope amount, even though draws produce only values from 0 to
    // 1.
    preset.filter1EnvAmount = clampTo(preset.filter1EnvAmount, -0.1f, 0.68f);
    // Bounds the octave distribution to −1 to +1; the base sets it to −0.62.
    preset.bassOctaveDistribution = clampTo(preset.bassOctaveDistribution, -1.0f, 1.0f);
}
} // namespace

namespace talvanePresetGenerators
{
// Builds a new bass from scratch: archetype choice, base, archetype draws, limits, output level,
// then the dry clear.
TalvaneVeskPresetData createRandomPreset(juce::Random& random)
{
    // One nextInt(8) draw picks the archetype before any field is drawn.
    const auto& archetype =
        inspireArchetypes[static_cast<std::size_t>(random.nextInt(inspireArchetypeCount))];

    // The archetype's name becomes the preset name, under the "Inspire Bass" category.
    auto preset = buildInspireBase(archetype.name, "Inspire Bass", random);
    preset.mainVeskCore = archetype.core;
    if (archetype.osc2CoarseFifth)
        preset.osc2Coarse = 7;

    // Null entries are skipped and consume no random number.
    for (const auto& draw : archetype.draws)
        if (draw.field != nullptr)
            draw.apply(preset, random);

    // Applied after the archetype draws, so those values are bounded too.
    applyInspireLimits(preset);
    preset.output = generatedOutputLevel;
    // Run once more as the last step, so nothing set before it leaves any effect or routing on.
    clearModulationAndEffects(preset);
    return preset;
}

// Varies an existing sound slightly instead of replacing it. The caller's record is copied and
// never changed, and the copy takes a fixed name and the "User" category.
TalvaneVeskPresetData evolvePreset(const TalvaneVeskPresetData& current, juce::Random& random)
{
    auto preset = current;
    preset.name = "Evolved Talvane Bass";
    preset.category = "User";

    // Jitters around the current value and clamps to [lo, hi], which defaults to 0–1. For example,
    // 0.98 with spread 0.05 can reach 1.03, which clamps to 1.0.
    const auto nudge = [&random](float& value, float spread, float lo = 0.0f, float hi = 1.0f)
    { value = clampTo(jitter(value, spread, random), lo, hi); };
    // Multiplies by a random semitone ratio. For example, a cutoff of 6000 × 1.122 ≈ 6732 is
    // clamped to 6200.
    const auto step = [&random](float& value, float lo, float hi)
    { value = clampTo(value * semitoneStep(random), lo, hi); };

    // Each nudge consumes one random number, in the order written here.
    nudge(preset.mainDynamics, 0.055f);
    nudge(preset.mainDensity, 0.05f);
    nudge(preset.mainSpread, 0.04f);
    nudge(preset.mainTension, 0.055f);
    nudge(preset.mainBrightness, 0.055f);
    nudge(preset.gestureHarmonicExcitation, 0.06f);
    nudge(preset.gestureEdge, 0.06f);
    nudge(preset.gestureAttackTransient, 0.055f);
    nudge(preset.gestureBodySend, 0.045f);
    nudge(preset.gestureDamping, 0.045f);
    nudge(preset.gestureWeight, 0.05f);
    nudge(preset.shapeFundamental, 0.04f);
    nudge(preset.shapeEvenHarmonics, 0.055f);
    nudge(preset.shapeOddHarmonics, 0.055f);
    nudge(preset.shapeSpectralTilt, 0.05f);
    nudge(preset.shapeLowBody, 0.045f);
    nudge(preset.shapeBodyWeight, 0.045f);
    nudge(preset.shapeDrive, 0.035f, 0.0f, 0.42f);

    // The first filter is forced on, so the cutoff steps below are always heard.
    preset.filter1Enabled = true;
    // Same bounds as applyInspireLimits, so an evolved cutoff stays within the range an Inspire
    // sound can have.
    step(preset.filter1Cutoff, 260.0f, 6200.0f);
    nudge(preset.filter1Resonance, 0.045f, 0.0f, 0.46f);
    nudge(preset.filter1Drive, 0.045f, 0.0f, 0.42f);
    nudge(preset.filter1EnvAmount, 0.06f, -0.1f, 0.68f);
    // A little low-end focus always survives, so the variation stays a bass.
    preset.filterLowFocus = clamp01(jitter(std::max(0.3f, preset.filterLowFocus), 0.06f, random));

    // Filter stereo and filter motion are zeroed, keeping the variation still and centred.
    preset.filterStereo = 0.0f;
    preset.filterMotion = 0.0f;
    // Times move by musical ratios, not fixed amounts, so a short attack changes by as much,
    // relatively, as a long one.
    step(preset.mainAttack, 0.004f, 0.14f);
    step(preset.envAmpDecay, 0.03f, 0.58f);
    nudge(preset.envAmpSustain, 0.04f);
    step(preset.mainRelease, 0.05f, 0.62f);
    // Envelope amounts may go negative, so their range is −1 to +1.
    nudge(preset.envGestureAmount, 0.045f, -1.0f, 1.0f);
    nudge(preset.envBodyAmount, 0.045f, -1.0f, 1.0f);
    nudge(preset.envSpectralAmount, 0.045f, -1.0f, 1.0f);

    // About one evolution in three tries a neighbouring core; the middle draw keeps the current one.
    if (random.nextFloat() < 0.35f)
    {
        // nextInt(3) − 1 gives −1, 0 or +1. Core 6 plus 1 clamps back to 6, so at either end the
        // move can only go inwards or stay put.
        const auto neighbour = static_cast<std::int64_t>(preset.mainVeskCore) + random.nextInt(3) - 1;
        preset.mainVeskCore = static_cast<int>(std::clamp<std::int64_t>(neighbour, 0, 6));
    }

    // Gesture and field use the smallest spread, so the character of the sound shifts least.
    nudge(preset.mainGesture, 0.03f);
    nudge(preset.mainField, 0.03f);

    // Keep the variation centred and mono in the low end.
    preset.bassControlledDetune = clampTo(preset.bassControlledDetune, 0.492f, 0.508f);
    // The upper section's width, player spread and stereo depth are all zeroed.
    preset.upperSectionWidth = 0.0f;
    preset.upperPlayerSpread = 0.0f;
    preset.upperStereoDepth = 0.0f;
    // A weight of zero or less is reset to 0.96, the base value; other values are pulled into
    // 0.88–1.0, so 0.5 becomes 0.88.
    preset.monoCenterWeight =
        preset.monoCenterWeight <= 0.0f ? 0.96f : clampTo(preset.monoCenterWeight, 0.88f, 1.0f);
    // Caps the octave distribution at 0.1; the base value −0.62 passes unchanged.
    preset.bassOctaveDistribution = clampTo(preset.bassOctaveDistribution, -1.0f, 0.1f);
    preset.gestureWidth = 0.0f;
    preset.output = generatedOutputLevel;

    // Run last, so an evolved sound is dry and unrouted whatever the current preset carried.
    clearModulationAndEffects(preset);
    return preset;
}
} // namespace talvanePresetGenerators

TalvaneVeskAudioProcessor::PresetData TalvaneVeskAudioProcessor::createRandomTalvanePreset() const
{
    // Default-constructed juce::Random seeds itself randomly: every press gives a new sound.
    juce::Random random;
    return talvanePresetGenerators::createRandomPreset(random);
}

TalvaneVeskAudioProcessor::PresetData TalvaneVeskAudioProcessor::evolveCurrentTalvanePreset() const
{
    juce::Random random;
    // The current sound is captured first and only read; the new record is returned, and this
    // const member leaves the processor's state alone.
    return talvanePresetGenerators::evolvePreset(captureCurrentPresetData(), random);
}
