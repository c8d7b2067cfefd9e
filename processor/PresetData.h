#pragma once

#include <array>
#include <juce_core/juce_core.h>

// One complete preset, known to the rest of the code as TalvaneVeskAudioProcessor::PresetData.
//
// Every numeric field holds the real (unnormalised) value of the parameter it is captured from
// and applied to: a float its plain value, an int a choice index or whole number, a bool a
// switch. The defaults below are where the factory builder, the generators and the preset file
// reader start from; they are deliberately not the parameter layout's defaults.
//
// Field names are the preset file's keys. They equal the parameter IDs except in the effects
// block (switches such as chorusEnabled -> "chorus", the glass fields -> "sparkle...") and the
// four matrix arrays, whose element i belongs to matrix slot i + 1.
struct TalvaneVeskPresetData
{
    static constexpr int numMatrixSlots = 12;

    juce::String name{"Vesk Foundation"};
    juce::String category{"Deep Lines"};

    // Main macros
    float mainGesture = 0.42f;
    float mainField = 0.34f;
    float mainDynamics = 0.5f;
    float mainDensity = 0.48f;
    float mainSpread = 0.52f;
    float mainTension = 0.68f;
    float mainBrightness = 0.55f;
    float mainAir = 0.46f;
    float mainAttack = 0.28f;
    float mainRelease = 0.44f;
    int mainVeskCore = 3; // VeskCore index

    // Bass and sub
    float bassCoreSize = 0.66f;
    float bassLowCore = 0.55f;
    float bassMidCore = 0.72f;
    float bassHighCore = 0.48f;
    float bassRegisterSpread = 0.45f;
    float bassOctaveDistribution = 0.0f;
    float bassTimingDivergence = 0.0f;
    float bassAttackVariation = 0.0f;
    float bassToneVariation = 0.0f;
    float bassPhaseLife = 1.0f;
    float bassResonanceVariation = 0.0f;
    float bassControlledDetune = 0.5f;
    float upperSectionWidth = 0.72f;
    float upperPlayerSpread = 0.66f;
    float monoCenterWeight = 0.0f;
    float bassNearFarBalance = 0.5f;
    float upperStereoDepth = 0.42f;
    float bassPositionRandomness = 0.0f;
    float bassCohesion = 0.72f;
    float bassFoundationMix = 0.82f;
    float bassResonanceMix = 0.48f;
    float bassAirMix = 0.22f;
    float bassSectionMotion = 0.22f;
    float bassSectionWeight = 0.58f;
    float subWeight = 0.34f;
    float subMotion = 0.0f;

    // Gesture
    float gestureContactPosition = 0.5f;
    float gestureRosin = 0.35f;
    float gestureFriction = 0.2f;
    float edgeNoise = 0.0f;
    float gestureAttackTransient = 0.35f;
    float gestureBloomTime = 0.45f;
    float gestureSwellDepth = 0.0f;
    float gestureTremoloRate = 0.5f;
    float gestureTremoloDepth = 0.0f;
    float gesturePulseShape = 0.5f;
    float gestureScrape = 0.0f;
    float gestureHarmonicExcitation = 0.5f;
    float gestureEdge = 0.5f;
    float gestureGrain = 0.0f;
    float gestureBodySend = 0.5f;
    float gestureDamping = 0.5f;
    float gestureRetrigger = 0.5f;
    float gestureHumanize = 0.0f;
    float gestureWeight = 0.5f;
    float gestureWidth = 0.5f;
    float gestureMotion = 0.0f;
    float gestureVelocity = 0.5f;

    // Shape
    float shapeFundamental = 0.5f;
    float shapeEvenHarmonics = 0.5f;
    float shapeOddHarmonics = 0.5f;
    float shapeSpectralTilt = 0.5f;
    float shapeInharmonicity = 0.0f;
    float shapeHarmonicFocus = 0.5f;
    float shapeLowBody = 0.5f;
    float shapeMidBody = 0.5f;
    float shapeHighBody = 0.5f;
    float shapeBodyWeight = 0.5f;
    float shapeCavity = 0.0f;
    float shapeBodyDensity = 0.5f;
    float shapeWood = 0.0f;
    float shapeGlass = 0.0f;
    float shapeMetal = 0.0f;
    float shapeCrystal = 0.0f;
    float shapeGrain = 0.0f;
    float shapeEdge = 0.5f;
    float shapeAirLayer = 0.5f;
    float shapeShimmer = 0.0f;
    float shapeBreath = 0.0f;
    float shapeFrost = 0.0f;
    float shapeDamping = 0.5f;
    float shapeDrive = 0.0f;

    // Voice envelopes
    float envAmpDecay = 0.0f;
    float envAmpSustain = 1.0f;
    float envAmpCurve = 0.5f;
    float envAmpVelocity = 0.5f;
    float envGestureAttack = 0.08f;
    float envGestureDecay = 0.22f;
    float envGestureSustain = 0.72f;
    float envGestureRelease = 0.3f;
    float envGestureAmount = 0.0f;
    float envGestureVelocity = 0.5f;
    float envBodyAttack = 0.18f;
    float envBodyDecay = 0.38f;
    float envBodySustain = 0.78f;
    float envBodyRelease = 0.58f;
    float envBodyAmount = 0.0f;
    float envBodyVelocity = 0.5f;
    float envSpectralAttack = 0.1f;
    float envSpectralDecay = 0.3f;
    float envSpectralSustain = 0.68f;
    float envSpectralRelease = 0.42f;
    float envSpectralAmount = 0.0f;
    float envSpectralVelocity = 0.5f;

    // Filters
    bool filter1Enabled = false;
    bool filter2Enabled = false;
    int filterRouting = 0; // FilterRouting index
    int filter1Model = 0;  // FilterModel index
    int filter1Mode = 0;   // FilterMode index
    int filter1Slope = 0;  // FilterSlope index
    float filter1Cutoff = 10000.0f;
    float filter1Resonance = 0.12f;
    float filter1Drive = 0.05f;
    float filter1KeyTrack = 0.25f;
    float filter1EnvAmount = 0.0f;
    float filter1Velocity = 0.2f;
    int filter2Model = 0;
    int filter2Mode = 0;
    int filter2Slope = 0;
    float filter2Cutoff = 6500.0f;
    float filter2Resonance = 0.08f;
    float filter2Drive = 0.0f;
    float filter2KeyTrack = 0.15f;
    float filter2EnvAmount = 0.0f;
    float filterBalance = 0.35f;
    float filterEnvAttack = 0.05f;
    float filterEnvDecay = 0.6f;
    float filterEnvSustain = 0.72f;
    float filterEnvRelease = 2.0f;
    float filterEnvCurve = 0.5f;
    float filterEnvVelocity = 0.25f;
    float filterFormantShift = 0.0f;
    float filterAirDamping = 0.0f;
    float filterLowFocus = 0.0f;
    float filterHarmonicTracking = 0.0f;
    float filterStereo = 0.0f;
    float filterMotion = 0.0f;

    // LFOs. The sync fields hold the sync parameter's whole-number setting; LFO 3 has none.
    bool lfo1Enabled = true;
    float lfo1Rate = 0.08f;
    float lfo1Sync = 0.0f;
    float lfo1Depth = 0.1f;
    float lfo1Phase = 0.0f;
    float lfo1Smooth = 0.08f;
    float lfo1Bend = 0.5f;
    float lfo1Bias = 0.5f;
    int lfo1Shape = 0; // LfoShape index
    bool lfo2Enabled = true;
    float lfo2Rate = 0.1f;
    float lfo2Sync = 0.0f;
    float lfo2Depth = 0.03f;
    float lfo2Phase = 0.0f;
    float lfo2Smooth = 0.08f;
    float lfo2Bend = 0.5f;
    float lfo2Bias = 0.5f;
    int lfo2Shape = 0;
    bool lfo3Enabled = true;
    float lfo3Rate = 0.16f;
    float lfo3Depth = 0.08f;
    float lfo3Phase = 0.0f;
    float lfo3Smooth = 0.08f;
    float lfo3Bend = 0.5f;
    float lfo3Bias = 0.5f;
    int lfo3Shape = 0;

    // Random sources
    bool rnd1Enabled = true;
    float rnd1Rate = 0.18f;
    float rnd1Depth = 0.2f;
    float rnd1Smooth = 0.3f;
    float rnd1Bias = 0.5f;
    bool rnd2Enabled = true;
    float rnd2Rate = 0.1f;
    float rnd2Depth = 0.14f;
    float rnd2Smooth = 0.34f;
    float rnd2Bias = 0.5f;

    // Motion envelopes
    bool modEnv1Enabled = true;
    float modEnv1Attack = 0.08f;
    float modEnv1Decay = 0.42f;
    float modEnv1Sustain = 0.62f;
    float modEnv1Release = 1.4f;
    float modEnv1Curve = 0.5f;
    float modEnv1Velocity = 0.35f;
    bool modEnv2Enabled = true;
    float modEnv2Attack = 0.45f;
    float modEnv2Decay = 1.2f;
    float modEnv2Sustain = 0.74f;
    float modEnv2Release = 3.2f;
    float modEnv2Curve = 0.42f;
    float modEnv2Velocity = 0.2f;
    bool modEnv3Enabled = true;
    float modEnv3Attack = 1.2f;
    float modEnv3Decay = 2.4f;
    float modEnv3Sustain = 0.52f;
    float modEnv3Release = 6.5f;
    float modEnv3Curve = 0.58f;
    float modEnv3Velocity = 0.12f;
    bool modEnv4Enabled = true;
    float modEnv4Attack = 3.2f;
    float modEnv4Decay = 4.8f;
    float modEnv4Sustain = 0.68f;
    float modEnv4Release = 12.0f;
    float modEnv4Curve = 0.5f;
    float modEnv4Velocity = 0.08f;

    // Modulation matrix, element i = slot i + 1
    std::array<bool, numMatrixSlots> matrixEnabled{};
    std::array<int, numMatrixSlots> matrixSource{}; // MatrixSource index 0..11
    std::array<int, numMatrixSlots> matrixTarget{}; // modulation target index 0..157
    std::array<float, numMatrixSlots> matrixAmount{};

    // Effects, in the order of the effects engine's record
    bool chorusEnabled = true;
    float chorusAmount = 0.64f;
    float chorusRate = 0.16f;
    float chorusDepth = 0.44f;
    float chorusMix = 0.26f;
    bool upperWidthFxEnabled = false;
    float upperWidthFxAmount = 0.0f;
    float upperWidthFxRate = 0.11f;
    float upperWidthFxDepth = 0.58f;
    float upperWidthFxSpread = 0.72f;
    float upperWidthFxMix = 0.34f;
    bool dimensionEnabled = false;
    float dimensionAmount = 0.0f;
    float dimensionRate = 0.18f;
    float dimensionDepth = 0.44f;
    float dimensionSpread = 0.72f;
    float dimensionTone = 0.62f;
    float dimensionMix = 0.26f;
    bool delayEnabled = false;
    int delayType = 0; // DelayType index
    float delayTime = 0.46f;
    float delayFeedback = 0.28f;
    float delayMix = 0.12f;
    bool reverbEnabled = true;
    int reverbType = 2; // ReverbType index
    float reverbAmount = 0.68f;
    float reverbSize = 0.78f;
    float reverbDamp = 0.48f;
    float reverbMix = 0.32f;
    bool atmosphereEnabled = true;
    float glassAmount = 0.22f;
    float glassColor = 0.62f;
    float glassMotion = 0.28f;
    float glassMix = 0.24f;
    float glowAmount = 0.28f;
    float glowWarmth = 0.6f;
    float glowBloom = 0.38f;
    float glowMix = 0.24f;

    // Legacy block. Only output is heard; the other fourteen travel with presets for the
    // sake of hosts that automate and store them, and are not written to preset files.
    int waveType = 0;     // choice index
    int osc2WaveType = 2; // choice index
    int osc1Coarse = 0;
    int osc2Coarse = 0;
    float oscMix = 0.52f;
    float output = 0.8181818f;
    float cutoff = 6200.0f;
    float resonance = 0.18f;
    float filterDrive = 0.16f;
    float glideTime = 0.0f;
    int unisonVoices = 8;
    float unisonSpread = 18.0f;
    int engine1Mode = 1; // choice index
    int engine2Mode = 2; // choice index
    int engine3Mode = 3; // choice index
};
