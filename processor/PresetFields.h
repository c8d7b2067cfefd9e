/*
 * Binds every scalar field of the preset record to a file key and a parameter ID through member
 * pointers. The presetField overloads choose which of the three pointers to set from the member's
 * type. The two macros stringify the member name, so the key always equals the member name.
 * Compile-time checks then look up each parameter ID with findParameterSpec to confirm that its
 * kind can hold the field's type. They also check that no ID appears twice across the three
 * tables, and that these tables plus four entries per matrix slot add up to the expected parameter
 * count.
 */
#pragma once

#include "processor/ParameterTable.h"
#include "processor/PresetData.h"

#include <array>

// How the scalar fields of the preset record meet the outside world: each field's preset file key
// (its own name) and the parameter it is captured from and applied to. Capture, apply and the
// preset file all walk these tables, so their order is a format: capture and apply visit the
// sound fields, then the matrix slots, then the legacy block, then the effects block.

struct PresetScalarField
{
    // Name under which the field is stored in a preset file; toTree writes it and fromTree reads
    // it back by this exact string.
    const char* key;
    // Looked up with findParameterSpec by the compile-time checks; it differs from the key only
    // for entries made with TALVANE_PRESET_FIELD_AS.
    const char* parameterID;
    // Exactly one of these is set.
    float TalvaneVeskPresetData::*real = nullptr;
    // Readers test real first, then integer, and otherwise use flag, so an entry with neither real
    // nor integer set is treated as a bool field.
    int TalvaneVeskPresetData::*integer = nullptr;
    // Only the pointer matching the member's type is non-null; each presetField overload fills the
    // other two with nullptr.
    bool TalvaneVeskPresetData::*flag = nullptr;
};

// Overload resolution picks this one for a float member, so the member pointer lands in real and
// the other two stay null.
constexpr PresetScalarField presetField(const char* key, const char* parameterID,
                                        float TalvaneVeskPresetData::*field)
{
    return {key, parameterID, field, nullptr, nullptr};
}

// Chosen for an int member: the pointer goes to integer.
constexpr PresetScalarField presetField(const char* key, const char* parameterID,
                                        int TalvaneVeskPresetData::*field)
{
    return {key, parameterID, nullptr, field, nullptr};
}

// Chosen for a bool member: the pointer goes to flag.
constexpr PresetScalarField presetField(const char* key, const char* parameterID,
                                        bool TalvaneVeskPresetData::*field)
{
    return {key, parameterID, nullptr, nullptr, field};
}

// Spelling the member once keeps its key and its member pointer from ever drifting apart.
#define TALVANE_PRESET_FIELD(member) presetField(#member, #member, &TalvaneVeskPresetData::member)
// Keeps the key as the member name but binds a different parameter ID. For example, chorusEnabled
// is stored under "chorusEnabled" and bound to the parameter "chorus".
#define TALVANE_PRESET_FIELD_AS(member, parameterID)                                                         \
    presetField(#member, parameterID, &TalvaneVeskPresetData::member)

// Main macros to motion envelopes, in declaration order. Key = parameter ID.
inline constexpr std::array<PresetScalarField, 202> presetSoundFields{{
    TALVANE_PRESET_FIELD(mainGesture),
    TALVANE_PRESET_FIELD(mainField),
    TALVANE_PRESET_FIELD(mainDynamics),
    TALVANE_PRESET_FIELD(mainDensity),
    TALVANE_PRESET_FIELD(mainSpread),
    TALVANE_PRESET_FIELD(mainTension),
    TALVANE_PRESET_FIELD(mainBrightness),
    TALVANE_PRESET_FIELD(mainAir),
    TALVANE_PRESET_FIELD(mainAttack),
    TALVANE_PRESET_FIELD(mainRelease),
    TALVANE_PRESET_FIELD(mainVeskCore),
    TALVANE_PRESET_FIELD(bassCoreSize),
    TALVANE_PRESET_FIELD(bassLowCore),
    TALVANE_PRESET_FIELD(bassMidCore),
    TALVANE_PRESET_FIELD(bassHighCore),
    TALVANE_PRESET_FIELD(bassRegisterSpread),
    TALVANE_PRESET_FIELD(bassOctaveDistribution),
    TALVANE_PRESET_FIELD(bassTimingDivergence),
    TALVANE_PRESET_FIELD(bassAttackVariation),
    TALVANE_PRESET_FIELD(bassToneVariation),
    TALVANE_PRESET_FIELD(bassPhaseLife),
    TALVANE_PRESET_FIELD(bassResonanceVariation),
    TALVANE_PRESET_FIELD(bassControlledDetune),
    TALVANE_PRESET_FIELD(upperSectionWidth),
    TALVANE_PRESET_FIELD(upperPlayerSpread),
    TALVANE_PRESET_FIELD(monoCenterWeight),
    TALVANE_PRESET_FIELD(bassNearFarBalance),
    TALVANE_PRESET_FIELD(upperStereoDepth),
    TALVANE_PRESET_FIELD(bassPositionRandomness),
    TALVANE_PRESET_FIELD(bassCohesion),
    TALVANE_PRESET_FIELD(bassFoundationMix),
    TALVANE_PRESET_FIELD(bassResonanceMix),
    TALVANE_PRESET_FIELD(bassAirMix),
    TALVANE_PRESET_FIELD(bassSectionMotion),
    TALVANE_PRESET_FIELD(bassSectionWeight),
    TALVANE_PRESET_FIELD(subWeight),
    TALVANE_PRESET_FIELD(subMotion),
    TALVANE_PRESET_FIELD(gestureContactPosition),
    TALVANE_PRESET_FIELD(gestureRosin),
    TALVANE_PRESET_FIELD(gestureFriction),
    TALVANE_PRESET_FIELD(edgeNoise),
    TALVANE_PRESET_FIELD(gestureAttackTransient),
    TALVANE_PRESET_FIELD(gestureBloomTime),
    TALVANE_PRESET_FIELD(gestureSwellDepth),
    TALVANE_PRESET_FIELD(gestureTremoloRate),
    TALVANE_PRESET_FIELD(gestureTremoloDepth),
    TALVANE_PRESET_FIELD(gesturePulseShape),
    TALVANE_PRESET_FIELD(gestureScrape),
    TALVANE_PRESET_FIELD(gestureHarmonicExcitation),
    TALVANE_PRESET_FIELD(gestureEdge),
    TALVANE_PRESET_FIELD(gestureGrain),
    TALVANE_PRESET_FIELD(gestureBodySend),
    TALVANE_PRESET_FIELD(gestureDamping),
    TALVANE_PRESET_FIELD(gestureRetrigger),
    TALVANE_PRESET_FIELD(gestureHumanize),
    TALVANE_PRESET_FIELD(gestureWeight),
    TALVANE_PRESET_FIELD(gestureWidth),
    TALVANE_PRESET_FIELD(gestureMotion),
    TALVANE_PRESET_FIELD(gestureVelocity),
    TALVANE_PRESET_FIELD(shapeFundamental),
    TALVANE_PRESET_FIELD(shapeEvenHarmonics),
    TALVANE_PRESET_FIELD(shapeOddHarmonics),
    TALVANE_PRESET_FIELD(shapeSpectralTilt),
    TALVANE_PRESET_FIELD(shapeInharmonicity),
    TALVANE_PRESET_FIELD(shapeHarmonicFocus),
    TALVANE_PRESET_FIELD(shapeLowBody),
    TALVANE_PRESET_FIELD(shapeMidBody),
    TALVANE_PRESET_FIELD(shapeHighBody),
    TALVANE_PRESET_FIELD(shapeBodyWeight),
    TALVANE_PRESET_FIELD(shapeCavity),
    TALVANE_PRESET_FIELD(shapeBodyDensity),
    TALVANE_PRESET_FIELD(shapeWood),
    TALVANE_PRESET_FIELD(shapeGlass),
    TALVANE_PRESET_FIELD(shapeMetal),
    TALVANE_PRESET_FIELD(shapeCrystal),
    TALVANE_PRESET_FIELD(shapeGrain),
    TALVANE_PRESET_FIELD(shapeEdge),
    TALVANE_PRESET_FIELD(shapeAirLayer),
    TALVANE_PRESET_FIELD(shapeShimmer),
    TALVANE_PRESET_FIELD(shapeBreath),
    TALVANE_PRESET_FIELD(shapeFrost),
    TALVANE_PRESET_FIELD(shapeDamping),
    TALVANE_PRESET_FIELD(shapeDrive),
    TALVANE_PRESET_FIELD(envAmpDecay),
    TALVANE_PRESET_FIELD(envAmpSustain),
    TALVANE_PRESET_FIELD(envAmpCurve),
    TALVANE_PRESET_FIELD(envAmpVelocity),
    TALVANE_PRESET_FIELD(envGestureAttack),
    TALVANE_PRESET_FIELD(envGestureDecay),
    TALVANE_PRESET_FIELD(envGestureSustain),
    TALVANE_PRESET_FIELD(envGestureRelease),
    TALVANE_PRESET_FIELD(envGestureAmount),
    TALVANE_PRESET_FIELD(envGestureVelocity),
    TALVANE_PRESET_FIELD(envBodyAttack),
    TALVANE_PRESET_FIELD(envBodyDecay),
    TALVANE_PRESET_FIELD(envBodySustain),
    TALVANE_PRESET_FIELD(envBodyRelease),
    TALVANE_PRESET_FIELD(envBodyAmount),
    TALVANE_PRESET_FIELD(envBodyVelocity),
    TALVANE_PRESET_FIELD(envSpectralAttack),
    TALVANE_PRESET_FIELD(envSpectralDecay),
    TALVANE_PRESET_FIELD(envSpectralSustain),
    TALVANE_PRESET_FIELD(envSpectralRelease),
    TALVANE_PRESET_FIELD(envSpectralAmount),
    TALVANE_PRESET_FIELD(envSpectralVelocity),
    TALVANE_PRESET_FIELD(filter1Enabled),
    TALVANE_PRESET_FIELD(filter2Enabled),
    TALVANE_PRESET_FIELD(filterRouting),
    TALVANE_PRESET_FIELD(filter1Model),
    TALVANE_PRESET_FIELD(filter1Mode),
    TALVANE_PRESET_FIELD(filter1Slope),
    TALVANE_PRESET_FIELD(filter1Cutoff),
    TALVANE_PRESET_FIELD(filter1Resonance),
    TALVANE_PRESET_FIELD(filter1Drive),
    TALVANE_PRESET_FIELD(filter1KeyTrack),
    TALVANE_PRESET_FIELD(filter1EnvAmount),
    TALVANE_PRESET_FIELD(filter1Velocity),
    TALVANE_PRESET_FIELD(filter2Model),
    TALVANE_PRESET_FIELD(filter2Mode),
    TALVANE_PRESET_FIELD(filter2Slope),
    TALVANE_PRESET_FIELD(filter2Cutoff),
    TALVANE_PRESET_FIELD(filter2Resonance),
    TALVANE_PRESET_FIELD(filter2Drive),
    TALVANE_PRESET_FIELD(filter2KeyTrack),
    TALVANE_PRESET_FIELD(filter2EnvAmount),
    TALVANE_PRESET_FIELD(filterBalance),
    TALVANE_PRESET_FIELD(filterEnvAttack),
    TALVANE_PRESET_FIELD(filterEnvDecay),
    TALVANE_PRESET_FIELD(filterEnvSustain),
    TALVANE_PRESET_FIELD(filterEnvRelease),
    TALVANE_PRESET_FIELD(filterEnvCurve),
    TALVANE_PRESET_FIELD(filterEnvVelocity),
    TALVANE_PRESET_FIELD(filterFormantShift),
    TALVANE_PRESET_FIELD(filterAirDamping),
    TALVANE_PRESET_FIELD(filterLowFocus),
    TALVANE_PRESET_FIELD(filterHarmonicTracking),
    TALVANE_PRESET_FIELD(filterStereo),
    TALVANE_PRESET_FIELD(filterMotion),
    TALVANE_PRESET_FIELD(lfo1Enabled),
    TALVANE_PRESET_FIELD(lfo1Rate),
    TALVANE_PRESET_FIELD(lfo1Sync),
    TALVANE_PRESET_FIELD(lfo1Depth),
    TALVANE_PRESET_FIELD(lfo1Phase),
    TALVANE_PRESET_FIELD(lfo1Smooth),
    TALVANE_PRESET_FIELD(lfo1Bend),
    TALVANE_PRESET_FIELD(lfo1Bias),
    TALVANE_PRESET_FIELD(lfo1Shape),
    TALVANE_PRESET_FIELD(lfo2Enabled),
    TALVANE_PRESET_FIELD(lfo2Rate),
    TALVANE_PRESET_FIELD(lfo2Sync),
    TALVANE_PRESET_FIELD(lfo2Depth),
    TALVANE_PRESET_FIELD(lfo2Phase),
    TALVANE_PRESET_FIELD(lfo2Smooth),
    TALVANE_PRESET_FIELD(lfo2Bend),
    TALVANE_PRESET_FIELD(lfo2Bias),
    TALVANE_PRESET_FIELD(lfo2Shape),
    TALVANE_PRESET_FIELD(lfo3Enabled),
    TALVANE_PRESET_FIELD(lfo3Rate),
    TALVANE_PRESET_FIELD(lfo3Depth),
    TALVANE_PRESET_FIELD(lfo3Phase),
    TALVANE_PRESET_FIELD(lfo3Smooth),
    TALVANE_PRESET_FIELD(lfo3Bend),
    TALVANE_PRESET_FIELD(lfo3Bias),
    TALVANE_PRESET_FIELD(lfo3Shape),
    TALVANE_PRESET_FIELD(rnd1Enabled),
    TALVANE_PRESET_FIELD(rnd1Rate),
    TALVANE_PRESET_FIELD(rnd1Depth),
    TALVANE_PRESET_FIELD(rnd1Smooth),
    TALVANE_PRESET_FIELD(rnd1Bias),
    TALVANE_PRESET_FIELD(rnd2Enabled),
    TALVANE_PRESET_FIELD(rnd2Rate),
    TALVANE_PRESET_FIELD(rnd2Depth),
    TALVANE_PRESET_FIELD(rnd2Smooth),
    TALVANE_PRESET_FIELD(rnd2Bias),
    TALVANE_PRESET_FIELD(modEnv1Enabled),
    TALVANE_PRESET_FIELD(modEnv1Attack),
    TALVANE_PRESET_FIELD(modEnv1Decay),
    TALVANE_PRESET_FIELD(modEnv1Sustain),
    TALVANE_PRESET_FIELD(modEnv1Release),
    TALVANE_PRESET_FIELD(modEnv1Curve),
    TALVANE_PRESET_FIELD(modEnv1Velocity),
    TALVANE_PRESET_FIELD(modEnv2Enabled),
    TALVANE_PRESET_FIELD(modEnv2Attack),
    TALVANE_PRESET_FIELD(modEnv2Decay),
    TALVANE_PRESET_FIELD(modEnv2Sustain),
    TALVANE_PRESET_FIELD(modEnv2Release),
    TALVANE_PRESET_FIELD(modEnv2Curve),
    TALVANE_PRESET_FIELD(modEnv2Velocity),
    TALVANE_PRESET_FIELD(modEnv3Enabled),
    TALVANE_PRESET_FIELD(modEnv3Attack),
    TALVANE_PRESET_FIELD(modEnv3Decay),
    TALVANE_PRESET_FIELD(modEnv3Sustain),
    TALVANE_PRESET_FIELD(modEnv3Release),
    TALVANE_PRESET_FIELD(modEnv3Curve),
    TALVANE_PRESET_FIELD(modEnv3Velocity),
    TALVANE_PRESET_FIELD(modEnv4Enabled),
    TALVANE_PRESET_FIELD(modEnv4Attack),
    TALVANE_PRESET_FIELD(modEnv4Decay),
    TALVANE_PRESET_FIELD(modEnv4Sustain),
    TALVANE_PRESET_FIELD(modEnv4Release),
    TALVANE_PRESET_FIELD(modEnv4Curve),
    TALVANE_PRESET_FIELD(modEnv4Velocity),
}};

// The effects block, in declaration order. The switches and the glass fields keep older
// parameter IDs than their keys.
inline constexpr std::array<PresetScalarField, 38> presetEffectsFields{{
    TALVANE_PRESET_FIELD_AS(chorusEnabled, "chorus"),
    TALVANE_PRESET_FIELD(chorusAmount),
    TALVANE_PRESET_FIELD(chorusRate),
    TALVANE_PRESET_FIELD(chorusDepth),
    TALVANE_PRESET_FIELD(chorusMix),
    TALVANE_PRESET_FIELD_AS(upperWidthFxEnabled, "upperWidthFx"),
    TALVANE_PRESET_FIELD(upperWidthFxAmount),
    TALVANE_PRESET_FIELD(upperWidthFxRate),
    TALVANE_PRESET_FIELD(upperWidthFxDepth),
    TALVANE_PRESET_FIELD(upperWidthFxSpread),
    TALVANE_PRESET_FIELD(upperWidthFxMix),
    TALVANE_PRESET_FIELD_AS(dimensionEnabled, "dimension"),
    TALVANE_PRESET_FIELD(dimensionAmount),
    TALVANE_PRESET_FIELD(dimensionRate),
    TALVANE_PRESET_FIELD(dimensionDepth),
    TALVANE_PRESET_FIELD(dimensionSpread),
    TALVANE_PRESET_FIELD(dimensionTone),
    TALVANE_PRESET_FIELD(dimensionMix),
    TALVANE_PRESET_FIELD(delayEnabled),
    TALVANE_PRESET_FIELD(delayType),
    TALVANE_PRESET_FIELD(delayTime),
    TALVANE_PRESET_FIELD(delayFeedback),
    TALVANE_PRESET_FIELD(delayMix),
    TALVANE_PRESET_FIELD_AS(reverbEnabled, "reverb"),
    TALVANE_PRESET_FIELD(reverbType),
    TALVANE_PRESET_FIELD(reverbAmount),
    TALVANE_PRESET_FIELD(reverbSize),
    TALVANE_PRESET_FIELD(reverbDamp),
    TALVANE_PRESET_FIELD(reverbMix),
    TALVANE_PRESET_FIELD_AS(atmosphereEnabled, "sparkleGlowEnabled"),
    TALVANE_PRESET_FIELD_AS(glassAmount, "sparkleAmount"),
    TALVANE_PRESET_FIELD_AS(glassColor, "sparkleColor"),
    TALVANE_PRESET_FIELD_AS(glassMotion, "sparkleMotion"),
    TALVANE_PRESET_FIELD_AS(glassMix, "sparkleMix"),
    TALVANE_PRESET_FIELD(glowAmount),
    TALVANE_PRESET_FIELD(glowWarmth),
    TALVANE_PRESET_FIELD(glowBloom),
    TALVANE_PRESET_FIELD(glowMix),
}};

// Legacy parameters that travel with presets. Of these only output is stored in preset files.
inline constexpr std::array<PresetScalarField, 15> presetLegacyFields{{
    TALVANE_PRESET_FIELD(waveType),
    TALVANE_PRESET_FIELD(osc2WaveType),
    TALVANE_PRESET_FIELD(osc1Coarse),
    TALVANE_PRESET_FIELD(osc2Coarse),
    TALVANE_PRESET_FIELD(oscMix),
    TALVANE_PRESET_FIELD(output),
    TALVANE_PRESET_FIELD(cutoff),
    TALVANE_PRESET_FIELD(resonance),
    TALVANE_PRESET_FIELD(filterDrive),
    TALVANE_PRESET_FIELD(glideTime),
    TALVANE_PRESET_FIELD(unisonVoices),
    TALVANE_PRESET_FIELD(unisonSpread),
    TALVANE_PRESET_FIELD(engine1Mode),
    TALVANE_PRESET_FIELD(engine2Mode),
    TALVANE_PRESET_FIELD(engine3Mode),
}};

#undef TALVANE_PRESET_FIELD_AS
#undef TALVANE_PRESET_FIELD

// Each field is bound to a parameter of the layout whose kind holds the field's type: a switch for
// a bool, a continuous parameter for a float, a choice or a whole-number range for an int.
constexpr bool fieldFitsItsParameter(const PresetScalarField& field)
{
    // An ID that matches no parameter in the layout makes the check fail, and the static_assert
    // below stops the build.
    const auto* spec = findParameterSpec(field.parameterID);
    if (spec == nullptr)
        return false;
    // A bool field only fits a switch.
    if (field.flag != nullptr)
        return spec->kind == ParameterKind::toggle;
    // A float field fits any continuous parameter, whatever its step.
    if (field.real != nullptr)
        return spec->kind == ParameterKind::continuous;
    // An int field needs a choice, or a continuous range that moves in whole steps. A continuous
    // parameter with step 0.5 would be rejected, since a stored int could not reach its half
    // values.
    return spec->kind == ParameterKind::choice ||
           (spec->kind == ParameterKind::continuous && spec->step == 1.0f);
}

// Templated on the array length so that the three tables, each of a different size, share one
// check. The loop runs inside the static_asserts at compile time.
template <std::size_t size>
constexpr bool everyFieldFitsItsParameter(const std::array<PresetScalarField, size>& fields)
{
    for (const auto& field : fields)
        if (!fieldFitsItsParameter(field))
            return false;
    return true;
}

// No parameter is written twice by one apply.
constexpr bool noParameterBoundTwice()
{
    // For the tables as declared: 202 + 38 + 15 = 255 entries, treated as one list.
    constexpr std::size_t total =
        presetSoundFields.size() + presetEffectsFields.size() + presetLegacyFields.size();
    // Maps a position in that joined list to its table. Indices 0–201 are sound fields, 202–239
    // effects and 240–254 legacy. For example, 245 − 202 = 43 and 43 − 38 = 5, which gives
    // presetLegacyFields[5], the output field.
    const auto idAt = [](std::size_t index) -> std::string_view
    {
        // Indices below 202 fall in the sound table.
        if (index < presetSoundFields.size())
            return presetSoundFields[index].parameterID;
        // The sound table's length is removed so the index now counts from the start of the
        // effects table.
        index -= presetSoundFields.size();
        if (index < presetEffectsFields.size())
            return presetEffectsFields[index].parameterID;
        // What is left after the effects table's 38 entries indexes the legacy table.
        return presetLegacyFields[index - presetEffectsFields.size()].parameterID;
    };
    // Each pair is compared once: 255 entries give 255·254/2 = 32385 comparisons, all at compile
    // time. Comparing string_views compares the text, so two separate literals with the same
    // spelling still count as a duplicate.
    for (std::size_t first = 0; first < total; ++first)
        for (std::size_t second = first + 1; second < total; ++second)
            if (idAt(first) == idAt(second))
                return false;
    return true;
}

// The build fails if any sound field is bound to a parameter that cannot hold its type.
static_assert(everyFieldFitsItsParameter(presetSoundFields));
static_assert(everyFieldFitsItsParameter(presetEffectsFields));
static_assert(everyFieldFitsItsParameter(presetLegacyFields));
// The build fails if two entries, in the same table or in different ones, name the same parameter.
static_assert(noParameterBoundTwice());
// The record's matrix arrays must have exactly as many slots as matrixSlotCount; toTree and
// fromTree walk the arrays by the record's count.
static_assert(TalvaneVeskPresetData::numMatrixSlots == matrixSlotCount);
// Each matrix slot adds four parameters: Enabled, Source, Target and Amount. With 255 table
// entries, 303 − 255 = 48 = 4 · 12, so this holds only while there are twelve slots and the tables
// keep their lengths.
static_assert(presetSoundFields.size() + presetEffectsFields.size() + presetLegacyFields.size() +
                      4 * matrixSlotCount ==
                  303,
              "a preset sets 303 parameters");
