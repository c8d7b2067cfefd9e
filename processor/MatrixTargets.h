#pragma once

#include <array>
#include <string_view>

// The modulation matrix's vocabulary: the targets a slot can modulate and the sources it can read.
//
// A target's index is what the matrix target parameters, host states and preset files store, so the
// order of the target table is a file format. Changing it means a new target schema and a rule in
// migrateMatrixTargetIndex for the old one.
//
// Target schema versions:
//   1  the first table; its entry 127 was later removed without a successor.
//   2  entry 127 of schema 1 dropped, 207 entries.
//   3  the current 158 entries: unused targets dropped, the rest regrouped.

inline constexpr int currentMatrixTargetSchema = 3;
inline constexpr int matrixTargetCount = 158;
inline constexpr int matrixSourceCount = 12;
inline constexpr int matrixSlotCount = 12;

// One modulation target: the name shown in the matrix, the modulated parameter (empty for "Off") and
// how far a full-scale source moves it, in normalised parameter units.
struct MatrixTargetDescriptor
{
    const char* displayName;
    const char* parameterID;
    float depthScale;
};

inline constexpr std::array<MatrixTargetDescriptor, matrixTargetCount> matrixTargetDescriptors{{
    {"Off", "", 0.0f},
    {"Glide", "gestureBloomTime", 0.24f},
    {"Punch", "mainDynamics", 0.3f},
    {"Weight", "mainDensity", 0.28f},
    {"Depth", "mainSpread", 0.3f},
    {"Vesk", "mainTension", 0.28f},
    {"Bite", "mainBrightness", 0.28f},
    {"Harmonics / Growl", "gestureHarmonicExcitation", 0.24f},
    {"Attack", "mainAttack", 0.22f},
    {"Decay", "envAmpDecay", 0.2f},
    {"Sustain", "envAmpSustain", 0.25f},
    {"Release", "mainRelease", 0.22f},
    {"Upper Width", "gestureWidth", 0.25f},
    {"Reverb Amount", "reverbAmount", 0.24f},
    {"Sub Level", "subWeight", 0.24f},
    {"Sub Motion", "subMotion", 0.24f},
    {"Phase Focus", "gestureContactPosition", 0.22f},
    {"Sub Drive", "gestureFriction", 0.2f},
    {"Low Body", "gestureBodySend", 0.24f},
    {"Vesk Growl", "gestureScrape", 0.16f},
    {"Vesk Edge", "gestureEdge", 0.24f},
    {"Texture", "gestureGrain", 0.14f},
    {"Damping", "gestureDamping", 0.24f},
    {"Punch Hit", "gestureAttackTransient", 0.24f},
    {"Low Grit", "gestureRosin", 0.2f},
    {"Edge Noise", "edgeNoise", 0.1f},
    {"Pulse Shape", "gesturePulseShape", 0.22f},
    {"Velocity Punch", "gestureVelocity", 0.22f},
    {"Low Swell", "gestureSwellDepth", 0.22f},
    {"Pulse Rate", "gestureTremoloRate", 0.25f},
    {"Pulse Depth", "gestureTremoloDepth", 0.25f},
    {"Retrigger", "gestureRetrigger", 0.2f},
    {"Bass Mass", "gestureWeight", 0.24f},
    {"Bass Motion", "gestureMotion", 0.22f},
    {"Phase Life", "gestureHumanize", 0.18f},
    {"Amp Curve", "envAmpCurve", 0.22f},
    {"Amp Velocity", "envAmpVelocity", 0.22f},
    {"Punch Env Attack", "envGestureAttack", 0.2f},
    {"Punch Env Decay", "envGestureDecay", 0.2f},
    {"Punch Env Sustain", "envGestureSustain", 0.22f},
    {"Punch Env Release", "envGestureRelease", 0.2f},
    {"Punch Env Amount", "envGestureAmount", 0.25f},
    {"Punch Env Velocity", "envGestureVelocity", 0.22f},
    {"Body Env Attack", "envBodyAttack", 0.2f},
    {"Body Env Decay", "envBodyDecay", 0.2f},
    {"Body Env Sustain", "envBodySustain", 0.22f},
    {"Body Env Release", "envBodyRelease", 0.2f},
    {"Body Env Amount", "envBodyAmount", 0.25f},
    {"Body Env Velocity", "envBodyVelocity", 0.22f},
    {"Growl Env Attack", "envSpectralAttack", 0.2f},
    {"Growl Env Decay", "envSpectralDecay", 0.2f},
    {"Growl Env Sustain", "envSpectralSustain", 0.22f},
    {"Growl Env Release", "envSpectralRelease", 0.2f},
    {"Growl Env Amount", "envSpectralAmount", 0.25f},
    {"Growl Env Velocity", "envSpectralVelocity", 0.22f},
    {"Filter 1 Cutoff", "filter1Cutoff", 0.34f},
    {"Filter 1 Resonance", "filter1Resonance", 0.22f},
    {"Filter 1 Drive", "filter1Drive", 0.18f},
    {"Filter 1 Key Track", "filter1KeyTrack", 0.22f},
    {"Filter 1 Envelope", "filter1EnvAmount", 0.25f},
    {"Filter 1 Velocity", "filter1Velocity", 0.22f},
    {"Filter 2 Cutoff", "filter2Cutoff", 0.34f},
    {"Filter 2 Resonance", "filter2Resonance", 0.22f},
    {"Filter 2 Drive", "filter2Drive", 0.18f},
    {"Filter 2 Key Track", "filter2KeyTrack", 0.22f},
    {"Filter 2 Envelope", "filter2EnvAmount", 0.25f},
    {"Filter Balance", "filterBalance", 0.25f},
    {"Filter Env Attack", "filterEnvAttack", 0.2f},
    {"Filter Env Decay", "filterEnvDecay", 0.2f},
    {"Filter Env Sustain", "filterEnvSustain", 0.22f},
    {"Filter Env Release", "filterEnvRelease", 0.2f},
    {"Filter Env Curve", "filterEnvCurve", 0.22f},
    {"Filter Env Velocity", "filterEnvVelocity", 0.22f},
    {"Formant Shift", "filterFormantShift", 0.22f},
    {"Air Damping", "filterAirDamping", 0.22f},
    {"Low End Focus", "filterLowFocus", 0.22f},
    {"Harmonic Tracking", "filterHarmonicTracking", 0.22f},
    {"Filter Stereo", "filterStereo", 0.22f},
    {"Filter Motion", "filterMotion", 0.2f},
    {"LFO 1 Rate", "lfo1Rate", 0.18f},
    {"LFO 1 Depth", "lfo1Depth", 0.25f},
    {"LFO 1 Phase", "lfo1Phase", 0.25f},
    {"LFO 1 Smooth", "lfo1Smooth", 0.22f},
    {"LFO 1 Bend", "lfo1Bend", 0.22f},
    {"LFO 1 Bias", "lfo1Bias", 0.22f},
    {"LFO 2 Rate", "lfo2Rate", 0.18f},
    {"LFO 2 Depth", "lfo2Depth", 0.25f},
    {"LFO 2 Phase", "lfo2Phase", 0.25f},
    {"LFO 2 Smooth", "lfo2Smooth", 0.22f},
    {"LFO 2 Bend", "lfo2Bend", 0.22f},
    {"LFO 2 Bias", "lfo2Bias", 0.22f},
    {"LFO 3 Rate", "lfo3Rate", 0.18f},
    {"LFO 3 Depth", "lfo3Depth", 0.25f},
    {"LFO 3 Phase", "lfo3Phase", 0.25f},
    {"LFO 3 Smooth", "lfo3Smooth", 0.22f},
    {"LFO 3 Bend", "lfo3Bend", 0.22f},
    {"LFO 3 Bias", "lfo3Bias", 0.22f},
    {"Random 1 Rate", "rnd1Rate", 0.18f},
    {"Random 1 Depth", "rnd1Depth", 0.25f},
    {"Random 1 Smooth", "rnd1Smooth", 0.22f},
    {"Random 1 Bias", "rnd1Bias", 0.22f},
    {"Random 2 Rate", "rnd2Rate", 0.18f},
    {"Random 2 Depth", "rnd2Depth", 0.25f},
    {"Random 2 Smooth", "rnd2Smooth", 0.22f},
    {"Random 2 Bias", "rnd2Bias", 0.22f},
    {"Motion Env 1 Attack", "modEnv1Attack", 0.18f},
    {"Motion Env 1 Decay", "modEnv1Decay", 0.18f},
    {"Motion Env 1 Sustain", "modEnv1Sustain", 0.22f},
    {"Motion Env 1 Release", "modEnv1Release", 0.18f},
    {"Motion Env 1 Curve", "modEnv1Curve", 0.22f},
    {"Motion Env 1 Velocity", "modEnv1Velocity", 0.22f},
    {"Motion Env 2 Attack", "modEnv2Attack", 0.18f},
    {"Motion Env 2 Decay", "modEnv2Decay", 0.18f},
    {"Motion Env 2 Sustain", "modEnv2Sustain", 0.22f},
    {"Motion Env 2 Release", "modEnv2Release", 0.18f},
    {"Motion Env 2 Curve", "modEnv2Curve", 0.22f},
    {"Motion Env 2 Velocity", "modEnv2Velocity", 0.22f},
    {"Motion Env 3 Attack", "modEnv3Attack", 0.18f},
    {"Motion Env 3 Decay", "modEnv3Decay", 0.18f},
    {"Motion Env 3 Sustain", "modEnv3Sustain", 0.22f},
    {"Motion Env 3 Release", "modEnv3Release", 0.18f},
    {"Motion Env 3 Curve", "modEnv3Curve", 0.22f},
    {"Motion Env 3 Velocity", "modEnv3Velocity", 0.22f},
    {"Motion Env 4 Attack", "modEnv4Attack", 0.18f},
    {"Motion Env 4 Decay", "modEnv4Decay", 0.18f},
    {"Motion Env 4 Sustain", "modEnv4Sustain", 0.22f},
    {"Motion Env 4 Release", "modEnv4Release", 0.18f},
    {"Motion Env 4 Curve", "modEnv4Curve", 0.22f},
    {"Motion Env 4 Velocity", "modEnv4Velocity", 0.22f},
    {"Chorus Amount", "chorusAmount", 0.25f},
    {"Chorus Rate", "chorusRate", 0.2f},
    {"Chorus Depth", "chorusDepth", 0.25f},
    {"Chorus Mix", "chorusMix", 0.25f},
    {"Upper Width FX Amount", "upperWidthFxAmount", 0.25f},
    {"Upper Width FX Rate", "upperWidthFxRate", 0.2f},
    {"Upper Width FX Depth", "upperWidthFxDepth", 0.25f},
    {"Upper Width FX Spread", "upperWidthFxSpread", 0.25f},
    {"Upper Width FX Mix", "upperWidthFxMix", 0.25f},
    {"Dimension Amount", "dimensionAmount", 0.25f},
    {"Dimension Rate", "dimensionRate", 0.2f},
    {"Dimension Depth", "dimensionDepth", 0.25f},
    {"Dimension Spread", "dimensionSpread", 0.25f},
    {"Dimension Tone", "dimensionTone", 0.22f},
    {"Dimension Mix", "dimensionMix", 0.25f},
    {"Delay Time", "delayTime", 0.24f},
    {"Delay Feedback", "delayFeedback", 0.2f},
    {"Delay Mix", "delayMix", 0.24f},
    {"Reverb Size", "reverbSize", 0.22f},
    {"Reverb Damp", "reverbDamp", 0.22f},
    {"Reverb Mix", "reverbMix", 0.24f},
    {"Glass Amount", "sparkleAmount", 0.18f},
    {"Glass Color", "sparkleColor", 0.2f},
    {"Glass Motion", "sparkleMotion", 0.18f},
    {"Glass Mix", "sparkleMix", 0.2f},
    {"Glow Amount", "glowAmount", 0.2f},
    {"Glow Warmth", "glowWarmth", 0.2f},
    {"Glow Bloom", "glowBloom", 0.2f},
    {"Glow Mix", "glowMix", 0.2f},
}};

// In MatrixSource order.
inline constexpr std::array<const char*, matrixSourceCount> matrixSourceNames{
    "Off",          "LFO 1",        "LFO 2",        "LFO 3",        "Random 1",  "Random 2",
    "Motion Env 1", "Motion Env 2", "Motion Env 3", "Motion Env 4", "Mod Wheel", "Aftertouch"};

constexpr const std::array<MatrixTargetDescriptor, matrixTargetCount>& getMatrixTargetDescriptors() noexcept
{
    return matrixTargetDescriptors;
}

// The first target (1 ... 157) that modulates the parameter with this ID, or 0 when none does.
constexpr int matrixTargetIndexOf(std::string_view parameterID) noexcept
{
    if (parameterID.empty())
        return 0;
    for (int index = 1; index < matrixTargetCount; ++index)
        if (parameterID == matrixTargetDescriptors[static_cast<std::size_t>(index)].parameterID)
            return index;
    return 0;
}

// Schema 1's target that was removed outright, with no successor; everything above it moved down
// by one.
inline constexpr int schema1RemovedTarget = 127;

// Turns a target index stored under an older target schema into the current one. Out-of-range
// indices are clamped, never rejected. schema1RemovedTarget becomes "Off"; whoever restores slot
// enables must switch such a slot off.
int migrateMatrixTargetIndex(int index, int schema) noexcept;
