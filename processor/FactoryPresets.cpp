/*
 * Turns factory preset descriptions into complete preset records and builds the processor's
 * factory list from them. buildFactoryPreset starts each record with every modulation, effect and
 * texture layer switched off. It then fills the record section by section from one description, in
 * a fixed order that ends with the legacy mirrors, because those copy values the filter and
 * gesture stages have already written. Compact rows first go through
 * expandCompactFactoryPresetSpec, which derives the five values they leave out.
 * initialiseFactoryPresets appends the full descriptions, then the compact rows, and applies the
 * per-position output trim.
 */
#include "processor/FactoryPresets.h"

#include "processor/PresetClamps.h"

#include <algorithm>

namespace
{
// Thresholds are strict and the arithmetic stays in single precision, so the same tables give
// the same records on every platform.
using namespace presetClamps;

using PresetData = TalvaneVeskAudioProcessor::PresetData;

// Modulation, effects and texture layers start silent; a description switches on only what it
// asks for.
void clearLayers(PresetData& p)
{
    // Each of the 12 matrix slots is disabled and zeroed, and no later stage in this file sets a
    // slot, so a factory preset never routes anything through the matrix.
    for (int slot = 0; slot < 12; ++slot)
    {
        p.matrixEnabled[slot] = false;
        p.matrixSource[slot] = 0;
        p.matrixTarget[slot] = 0;
        p.matrixAmount[slot] = 0.0f;
    }

    // Depths are zeroed as well as the switches, so a layer that is switched on later still has no
    // effect until a depth is set; only setLfo1 re-enables anything here.
    p.lfo1Enabled = p.lfo2Enabled = p.lfo3Enabled = false;
    p.rnd1Enabled = p.rnd2Enabled = false;
    p.lfo1Depth = p.lfo2Depth = p.lfo3Depth = 0.0f;
    p.rnd1Depth = p.rnd2Depth = 0.0f;

    // Only setSpace switches effects back on, and only dimension and reverb; chorus, upper width,
    // delay and atmosphere stay off in every factory preset.
    p.chorusEnabled = p.upperWidthFxEnabled = p.dimensionEnabled = false;
    p.delayEnabled = p.reverbEnabled = p.atmosphereEnabled = false;
    p.chorusAmount = p.chorusMix = 0.0f;
    p.upperWidthFxAmount = p.upperWidthFxMix = 0.0f;
    p.dimensionAmount = p.dimensionMix = 0.0f;
    p.delayFeedback = p.delayMix = 0.0f;
    p.reverbAmount = p.reverbMix = 0.0f;
    p.glassAmount = p.glassMix = 0.0f;
    p.glowAmount = p.glowMix = 0.0f;

    p.edgeNoise = p.gestureGrain = 0.0f;
    p.shapeInharmonicity = p.shapeWood = p.shapeGlass = p.shapeMetal = 0.0f;
    p.shapeCrystal = p.shapeGrain = p.shapeAirLayer = p.shapeShimmer = 0.0f;
    p.shapeBreath = p.shapeFrost = 0.0f;
}

void setMainMacros(PresetData& p, const FactoryPresetSpec& s)
{
    // Steps 0..6 map onto 0..1, so step 3 gives 0.5; a step outside the range is clamped, so step
    // 8 gives 1.
    p.mainGesture = clamp01(static_cast<float>(s.gestureStep) / 6.0f);
    p.mainField = clamp01(static_cast<float>(s.fieldStep) / 6.0f);
    // Unlike the other macros, the core stays an integer index and is clamped to 0..6 rather than
    // normalised.
    p.mainVeskCore = std::clamp(s.veskCore, 0, 6);
    p.mainDynamics = clamp01(s.punchAmount);
    p.mainDensity = clamp01(s.weight);
    p.mainSpread = clamp01(s.depth);
    p.mainTension = clamp01(s.tension);
    p.mainBrightness = clamp01(s.bite);
    // Air blends a little bite with half the width; for example, bite 0.5 and width 0.6 give 0.04
    // + 0.3 = 0.34.
    p.mainAir = clamp01(0.08f * s.bite + 0.5f * s.width);
    p.mainAttack = clamp01(s.ampAttack);
    p.mainRelease = clamp01(s.ampRelease);
}

void setBassAndSub(PresetData& p, const FactoryPresetSpec& s)
{
    // For depth and bite within 0..1 the result runs from -0.78 (depth 1, bite 0) to -0.36 (depth
    // 0, bite 1), so the 0.2 upper clamp is reached only by values outside that range.
    p.bassOctaveDistribution = clampTo((1.0f - s.depth) * 0.32f - 0.78f + 0.1f * s.bite, -1.0f, 0.2f);
    // These fields ignore the description: divergence, the variations and the randomness are
    // always 0, and detune is always 0.5.
    p.bassTimingDivergence = 0.0f;
    p.bassAttackVariation = 0.0f;
    p.bassToneVariation = 0.0f;
    p.bassResonanceVariation = 0.0f;
    p.bassPositionRandomness = 0.0f;
    p.bassControlledDetune = 0.5f;
    p.upperSectionWidth = clamp01(0.22f * s.width);
    p.upperPlayerSpread = clamp01(0.18f * s.width);
    // The centre weight falls as width rises: width 0 gives 0.94 and width 1 gives 0.72.
    p.monoCenterWeight = clamp01(0.94f - 0.22f * s.width);
    p.upperStereoDepth = clamp01(0.14f * s.width);
    p.bassCohesion = clamp01(0.84f - 0.16f * s.motion);
    // The foundation mix never drops below 0.58 for a non-negative depth.
    p.bassFoundationMix = clamp01(0.42f * s.depth + 0.58f);
    p.bassResonanceMix = clamp01(0.08f + 0.38f * s.tension + 0.18f * s.growlAmount);
    p.bassAirMix = clamp01(0.2f * s.bite + 0.16f * s.growlAmount);
    p.bassSectionMotion = clamp01(0.35f * s.motion);
    p.bassSectionWeight = clamp01(0.42f * s.weight + 0.42f);
    p.subWeight = clamp01(s.depth);
    p.subMotion = clamp01(0.22f * s.motion);
}

void setGesture(PresetData& p, const FactoryPresetSpec& s)
{
    // Contact position and humanize are fixed; every other gesture field derives from the
    // description.
    p.gestureContactPosition = 0.5f;
    p.gestureRosin = clamp01(0.58f * s.subDrive + 0.2f * s.growlAmount);
    p.gestureFriction = clamp01(s.subDrive);
    p.gestureAttackTransient = clamp01(s.punchAmount);
    p.gestureBloomTime = clamp01(s.glide);
    p.gestureSwellDepth = clamp01(0.12f * s.motion + 0.22f * s.lowBody);
    p.gestureTremoloRate = clamp01(s.tremoloRate);
    p.gestureTremoloDepth = clamp01(s.tremoloDepth);
    p.gesturePulseShape = clamp01(0.22f * s.punchAmount + 0.34f + 0.2f * s.bite);
    p.gestureScrape = clamp01(s.growlAmount);
    // Growl dominates the excitation; for example, tension, growl and bite all at 0.5 give 0.16 +
    // 0.3 + 0.07 = 0.53.
    p.gestureHarmonicExcitation = clamp01(0.32f * s.tension + 0.6f * s.growlAmount + 0.14f * s.bite);
    p.gestureEdge = clamp01(s.bite);
    p.gestureBodySend = clamp01(s.lowBody);
    p.gestureDamping = clamp01(s.damping);
    p.gestureRetrigger = clamp01(0.48f * s.punchAmount + 0.36f);
    p.gestureHumanize = 0.0f;
    p.gestureWeight = clamp01(s.weight);
    p.gestureWidth = clamp01(s.width);
    p.gestureMotion = clamp01(s.motion);
    p.gestureVelocity = clamp01(0.42f * s.punchAmount + 0.36f);
}

void setShape(PresetData& p, const FactoryPresetSpec& s)
{
    p.shapeFundamental = clamp01(s.depth);
    p.shapeEvenHarmonics = clamp01(0.18f + 0.38f * s.tension + 0.16f * s.growlAmount);
    p.shapeOddHarmonics = clamp01(0.42f * s.bite + 0.12f + 0.28f * s.growlAmount);
    // Damping is the only term that darkens the tilt; bite 0, growl 0 and damping 1 give 0.18 -
    // 0.1 = 0.08.
    p.shapeSpectralTilt = clamp01(0.3f * s.bite + 0.18f + 0.24f * s.growlAmount - 0.1f * s.damping);
    p.shapeHarmonicFocus = clamp01(0.38f * s.tension + 0.24f + 0.16f * s.bite);
    p.shapeLowBody = clamp01(s.lowBody);
    p.shapeMidBody = clamp01(0.22f + 0.3f * s.tension + 0.16f * s.growlAmount);
    p.shapeHighBody = clamp01(0.26f * s.bite + 0.18f * s.growlAmount);
    p.shapeBodyWeight = clamp01(s.weight);
    p.shapeCavity = clamp01(0.18f * s.tension);
    p.shapeBodyDensity = clamp01(0.65f * s.weight + 0.22f * s.lowBody);
    p.shapeEdge = clamp01(s.bite);
    p.shapeDamping = clamp01(s.damping);
    p.shapeDrive = clamp01(s.subDrive);
}

void setEnvelopes(PresetData& p, const FactoryPresetSpec& s)
{
    // Amp attack and release were already written to mainAttack and mainRelease, so only decay,
    // sustain, curve and velocity are set for the amp here.
    p.envAmpDecay = clamp01(s.ampDecay);
    p.envAmpSustain = clamp01(s.ampSustain);
    p.envAmpCurve = clamp01(0.18f * s.punchAmount + 0.46f - 0.06f * s.damping);
    p.envAmpVelocity = clamp01(0.38f * s.punchAmount + 0.35f);

    // The gesture, body and spectral envelopes are scaled copies of the amp times, each with its
    // own floor; for example, ampAttack 0 gives 0.005, 0.025 and 0.01 respectively.
    p.envGestureAttack = clamp01(0.35f * s.ampAttack + 0.005f);
    p.envGestureDecay = clamp01(0.55f * s.ampDecay + 0.08f);
    p.envGestureSustain = clamp01(0.3f * s.ampSustain + 0.45f);
    p.envGestureRelease = clamp01(0.45f * s.ampRelease + 0.08f);
    p.envGestureAmount = clampSigned(s.gestureEnvDepth);
    p.envGestureVelocity = clamp01(0.32f + 0.36f * s.punchAmount);

    p.envBodyAttack = clamp01(0.6f * s.ampAttack + 0.025f);
    p.envBodyDecay = clamp01(0.62f * s.ampDecay + 0.14f);
    p.envBodySustain = clamp01(0.28f * s.ampSustain + 0.55f);
    p.envBodyRelease = clamp01(0.56f * s.ampRelease + 0.16f);
    p.envBodyAmount = clampSigned(s.bodyEnvDepth);
    p.envBodyVelocity = clamp01(0.34f * s.weight + 0.25f);

    p.envSpectralAttack = clamp01(0.42f * s.ampAttack + 0.01f);
    p.envSpectralDecay = clamp01(0.46f * s.ampDecay + 0.1f);
    p.envSpectralSustain = clamp01(0.24f * s.ampSustain + 0.42f);
    p.envSpectralRelease = clamp01(0.42f * s.ampRelease + 0.08f);
    p.envSpectralAmount = clampSigned(s.spectralEnvDepth);
    p.envSpectralVelocity = clamp01(0.35f * s.bite + 0.28f);
}

void setFilters(PresetData& p, const FactoryPresetSpec& s)
{
    p.filter1Enabled = true;
    p.filterRouting = static_cast<int>(FilterRouting::serial);
    // The model test is ordered, so resonance outranks growl: resonance 0.4 with growl 0.9 gives
    // ladder. Ripple needs resonance at or below 0.32 and growl above 0.52, and the strict
    // thresholds mean resonance exactly 0.32 is not ladder.
    if (s.filterResonance > 0.32f)
        p.filter1Model = static_cast<int>(FilterModel::ladder);
    else if (s.growlAmount > 0.52f)
        p.filter1Model = static_cast<int>(FilterModel::ripple);
    else
        p.filter1Model = static_cast<int>(FilterModel::silk);
    p.filter1Mode = static_cast<int>(FilterMode::lowPass);
    // Only a depth above 0.78 gets the steeper slope.
    p.filter1Slope = static_cast<int>(s.depth > 0.78f ? FilterSlope::slope24dB : FilterSlope::slope12dB);
    p.filter1Cutoff = clampTo(s.cutoffHz, 220.0f, 9000.0f);
    p.filter1Resonance = clamp01(s.filterResonance);
    p.filter1Drive = clamp01(s.filterDriveAmount);
    p.filter1KeyTrack = clamp01(0.1f + 0.22f * s.bite + 0.1f * s.tension);
    p.filter1EnvAmount = clampSigned(s.filterEnvDepth);
    p.filter1Velocity = clamp01(0.32f * s.punchAmount + 0.18f);

    // Filter 2's fields are filled whether or not it is enabled, so the record stays complete if a
    // user later switches it on.
    p.filter2Enabled = s.secondFilter > 0.5f;
    p.filter2Model = static_cast<int>(FilterModel::silk);
    p.filter2Mode = static_cast<int>(FilterMode::lowPass);
    p.filter2Slope = static_cast<int>(FilterSlope::slope12dB);
    // Filter 2 sits above filter 1: a cutoff of 2000 gives 3100, while 9000 gives 13950, which is
    // clamped to 12000.
    p.filter2Cutoff = clampTo(1.55f * s.cutoffHz, 260.0f, 12000.0f);
    p.filter2Resonance = clamp01(0.55f * s.filterResonance);
    p.filter2Drive = clamp01(0.55f * s.filterDriveAmount);
    p.filter2KeyTrack = clamp01(0.12f * s.bite + 0.08f);
    p.filter2EnvAmount = clampSigned(0.35f * s.filterEnvDepth);

    p.filterBalance = clamp01(0.3f + 0.2f * s.bite);
    p.filterEnvAttack = clamp01(0.45f * s.ampAttack + 0.006f);
    p.filterEnvDecay = clamp01(0.1f + 0.7f * s.ampDecay);
    p.filterEnvSustain = clamp01(0.36f * s.ampSustain + 0.42f);
    p.filterEnvRelease = clamp01(0.62f * s.ampRelease + 0.08f);
    p.filterEnvCurve = clamp01(0.2f * s.punchAmount + 0.42f);
    p.filterEnvVelocity = clamp01(0.36f * s.punchAmount + 0.2f);
    // Tension and bite are centred on 0.5, so a description with both at 0.5 gives no formant
    // shift.
    p.filterFormantShift = clampSigned((s.tension - 0.5f) * 0.55f + 0.2f * (s.bite - 0.5f));
    p.filterAirDamping = clamp01(0.12f * (1.0f - s.bite) + 0.58f * s.damping);
    // Maps lowFocus from 0..1 onto the signed range: 0.5 gives 0 and 1 gives 1.
    p.filterLowFocus = clampSigned(2.0f * s.lowFocus - 1.0f);
    p.filterHarmonicTracking = clampSigned((s.bite - 0.5f) * 0.5f + 0.18f * s.tension);
    p.filterStereo = clamp01(0.5f * s.width);
    p.filterMotion = clamp01(0.44f * s.motion);
}

void setLfo1(PresetData& p, const FactoryPresetSpec& s)
{
    // LFO 1 is switched on only when motion or tremolo depth exceeds 0.1; otherwise it keeps the
    // disabled, zero-depth state from clearLayers, and its rate, sync, smooth, bias and shape are
    // left untouched.
    if (!(s.motion > 0.1f || s.tremoloDepth > 0.1f))
        return;

    p.lfo1Enabled = true;
    p.lfo1Rate = clampTo(s.tremoloRate, 0.001f, 6.0f);
    p.lfo1Sync = 0.0f;
    // Depth comes from motion alone, so tremolo depth 0.5 with motion 0 gives an enabled LFO with
    // depth 0.
    p.lfo1Depth = clamp01(0.34f * s.motion);
    p.lfo1Smooth = 0.35f;
    p.lfo1Bias = 0.5f;
    p.lfo1Shape = static_cast<int>(LfoShape::sine);
}

void setSpace(PresetData& p, const FactoryPresetSpec& s)
{
    // Space above 0.5 switches on both dimension and reverb together; there is no way to get one
    // without the other.
    if (!(s.space > 0.5f))
        return;

    p.dimensionEnabled = true;
    p.dimensionAmount = clamp01(0.6f * s.width + 0.16f);
    p.dimensionRate = 0.1f;
    p.dimensionDepth = clamp01(0.34f * s.width + 0.18f);
    p.dimensionSpread = clamp01(0.44f * s.width + 0.26f);
    p.dimensionTone = clamp01(0.22f * s.bite + 0.32f);
    // The dimension mix stays small: width 1 gives only 0.145.
    p.dimensionMix = clamp01(0.11f * s.width + 0.035f);

    p.reverbEnabled = true;
    p.reverbType = static_cast<int>(ReverbType::room);
    // Only an upper bound is applied here; space 1 gives an amount of 0.18 and a mix of 0.06.
    p.reverbAmount = std::min(0.08f * s.space + 0.1f, 1.0f);
    p.reverbSize = clamp01(0.25f * s.ampRelease + 0.18f);
    p.reverbDamp = clamp01(0.22f * s.damping + 0.62f);
    p.reverbMix = std::min(0.035f * s.space + 0.025f, 1.0f);
}

// The legacy fields mirror the macro choices and filter 1 so that hosts showing them see the
// preset's character, although nothing audible reads them.
void setLegacy(PresetData& p, const FactoryPresetSpec& s)
{
    p.waveType = s.veskCore;
    p.engine1Mode = s.veskCore;
    p.osc2WaveType = s.fieldStep;
    p.engine2Mode = s.fieldStep;
    p.engine3Mode = s.gestureStep;
    p.osc1Coarse = 0;
    p.osc2Coarse = 0;
    p.oscMix = clamp01(0.34f + 0.3f * s.tension + 0.18f * s.growlAmount);
    // This is the pre-trim level, clamped to 0.5..0.9; initialiseFactoryPresets adds the trim to
    // it later.
    p.output = clampTo(s.outputLevel, 0.5f, 0.9f);
    // These copy fields that setFilters and setGesture wrote, so setLegacy has to stay after those
    // stages.
    p.cutoff = p.filter1Cutoff;
    p.resonance = p.filter1Resonance;
    p.filterDrive = p.filter1Drive;
    p.glideTime = p.gestureBloomTime;
    p.unisonVoices = 1;
    p.unisonSpread = 0.0f;
}
} // namespace

// The stored fields are copied unchanged, then the five missing ones are derived below.
FactoryPresetSpec expandCompactFactoryPresetSpec(const CompactFactoryPresetSpec& row)
{
    FactoryPresetSpec spec{};
    spec.name = row.name;
    spec.category = row.category;
    spec.gestureStep = row.gestureStep;
    spec.veskCore = row.veskCore;
    spec.fieldStep = row.fieldStep;
    spec.depth = row.depth;
    spec.punchAmount = row.punchAmount;
    spec.weight = row.weight;
    spec.tension = row.tension;
    spec.bite = row.bite;
    spec.growlAmount = row.growlAmount;
    spec.subDrive = row.subDrive;
    spec.lowBody = row.lowBody;
    spec.cutoffHz = row.cutoffHz;
    spec.filterResonance = row.filterResonance;
    spec.filterEnvDepth = row.filterEnvDepth;
    spec.ampAttack = row.ampAttack;
    spec.ampDecay = row.ampDecay;
    spec.ampSustain = row.ampSustain;
    spec.ampRelease = row.ampRelease;
    spec.glide = row.glide;
    spec.width = row.width;
    spec.motion = row.motion;
    spec.damping = row.damping;
    spec.space = row.space;
    spec.secondFilter = row.secondFilter;
    spec.tremoloDepth = row.tremoloDepth;
    spec.tremoloRate = row.tremoloRate;
    spec.outputLevel = row.outputLevel;

    // Low focus rises with depth and falls with bite: depth 1 and bite 0 give 0.92, while depth 0
    // and bite 1 give 0.39.
    spec.lowFocus = clampTo((0.38f * row.depth + 0.54f) - 0.15f * row.bite, 0.0f, 1.0f);
    // For example, subDrive 0.5 and growl 0.5 give 0.36 + 0.06 = 0.42.
    spec.filterDriveAmount = clampTo(0.72f * row.subDrive + 0.12f * row.growlAmount, 0.0f, 1.0f);
    // Even zero punch leaves a small positive gesture envelope of 0.05; punch 1 gives 0.53.
    spec.gestureEnvDepth = clampSigned(0.48f * row.punchAmount + 0.05f);
    spec.bodyEnvDepth = clampSigned(0.38f * row.lowBody + 0.04f);
    spec.spectralEnvDepth = clampSigned(0.48f * row.growlAmount + 0.12f * row.bite);
    return spec;
}

TalvaneVeskAudioProcessor::PresetData buildFactoryPreset(const FactoryPresetSpec& spec)
{
    PresetData preset;
    preset.name = spec.name;
    preset.category = spec.category;

    // clearLayers runs first, so any layer a later stage does not switch on stays off.
    clearLayers(preset);
    setMainMacros(preset, spec);
    setBassAndSub(preset, spec);
    setGesture(preset, spec);
    setShape(preset, spec);
    setEnvelopes(preset, spec);
    setFilters(preset, spec);
    setLfo1(preset, spec);
    setSpace(preset, spec);
    setLegacy(preset, spec);
    return preset;
}

void TalvaneVeskAudioProcessor::initialiseFactoryPresets()
{
    // Clearing first means a repeated call rebuilds the list rather than appending a second copy.
    factoryPresets.clear();

    // Full descriptions take positions 0..159 and compact rows 160..239; the trim table is indexed
    // by these same positions.
    for (const auto& spec : factoryPresetSpecs)
        factoryPresets.add(buildFactoryPreset(spec));

    for (const auto& row : compactFactoryPresetSpecs)
        factoryPresets.add(buildFactoryPreset(expandCompactFactoryPresetSpec(row)));

    // The trims level the presets' loudness; a list of another length is trimmed only as far
    // as the table reaches.
    const int trimmed = std::min(factoryPresets.size(), factoryPresetCount);
    // Walks the list in step with the trim table, stopping at the shorter of the two lengths.
    for (int i = 0; i < trimmed; ++i)
    {
        auto& preset = factoryPresets.getReference(i);
        // Each dB of trim moves the output by 1/33: +3.3 dB adds 0.1, so 0.85 becomes 0.95, which
        // is clamped back to 0.9.
        preset.output =
            clampTo(preset.output + factoryOutputTrimDb[static_cast<size_t>(i)] / 33.0f, 0.5f, 0.9f);
    }
}
