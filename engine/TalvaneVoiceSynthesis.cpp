#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>

using namespace talvane::voicemath;

namespace
{
constexpr float idleLevel = 0.00001f;
constexpr int growlCore = static_cast<int>(VeskCore::growlCore);
constexpr int abyssalCore = static_cast<int>(VeskCore::abyssal);

// Beyond these exponents the transient's decays are exactly 0 (and 1 - decay exactly 1) in
// single precision, so their exp need not be evaluated any more.
constexpr float decayAExponentLimit = 20.0f;
constexpr float decayBExponentLimit = 110.0f;

// Glide time constant from the bloom time: 4.5 ms up to 364.5 ms.
float glideSeconds(float bloomTime) noexcept
{
    if (!isFinite(bloomTime) || bloomTime < 0.0f)
        return 0.0045f;
    if (bloomTime > 1.0f)
        return 0.3645f;
    return 0.0045f + 0.36f * bloomTime * bloomTime;
}

// 2^e, the power that shapes the amp level: e runs from 0.775 (curve 0) to -0.775 (curve 1).
float ampCurveExponent(float curve) noexcept
{
    float e = (0.5f - curve) * 1.55f;
    if (!isFinite(curve) || curve < 0.0f)
        e = 0.775f;
    else if (curve > 1.0f)
        e = -0.775f;
    return std::exp2(e);
}

float detuneDirection(float detune) noexcept
{
    if (!isFinite(detune) || detune < 0.0f)
        return -1.0f;
    if (detune > 1.0f)
        return 1.0f;
    return (detune - 0.5f) * 2.0f;
}

float frac(float x) noexcept
{
    return x - std::floor(x);
}

// The output saturation's ceiling is 1 / tanh(1.48), about 1.1093.
const float outputSaturationNorm = tanhFloat(1.48f);
} // namespace

//==============================================================================
// Waveforms

float TalvaneEngine::phaseToSine(float phase) noexcept
{
    return std::sin(twoPi * phase);
}

float TalvaneEngine::phaseToTriangle(float phase) noexcept
{
    return std::abs(phase - 0.5f) * 4.0f - 1.0f;
}

float TalvaneEngine::phaseToSaw(float phase) noexcept
{
    return 2.0f * phase - 1.0f;
}

float TalvaneEngine::pulseWave(float phase, float width) noexcept
{
    return phase < clampValue(width, 0.04f, 0.96f) ? 1.0f : -1.0f;
}

float TalvaneEngine::fold(float x, float amount) noexcept
{
    return std::sin(x * (4.0f * amount + 1.0f) * pi / 2.0f);
}

float TalvaneEngine::makeSubWave(float phase, int type, float shape, float drive) noexcept
{
    const float s = phaseToSine(phase);
    switch (type)
    {
    case 0:
        return s;
    case 1:
        return (1.0f - 0.3f * shape) * s + 0.3f * shape * phaseToTriangle(phase);
    case 2:
        return phaseToTriangle(phase);
    case 3:
        return (1.0f - 0.45f * shape) * s + 0.45f * shape * tanhFloat((3.4f * drive + 1.6f) * s);
    case 4:
        return tanhFloat((3.4f * drive + 1.6f) * s);
    case 5:
        return fold(s, 0.2f * drive + 0.45f * shape);
    default: // 6 and above, and any negative type
    {
        const float square = pulseWave(phase, (shape - 0.5f) * 0.28f + 0.5f);
        return 0.82f * tanhFloat((2.4f * drive + 1.1f) * square) + 0.18f * s;
    }
    }
}

float TalvaneEngine::makeBassWave(float phase, int type, float shape, float bright, float grit) noexcept
{
    return bassWave(phase, type, shape, bright, grit, phaseToSine(phase));
}

float TalvaneEngine::bassWave(float phase, int type, float shape, float bright, float grit,
                              float sine) noexcept
{
    switch (type)
    {
    case 0:
        return (1.0f - 0.4f * shape) * sine + 0.4f * shape * phaseToTriangle(phase);
    case 1:
        return phaseToTriangle(phase);
    case 2:
        return tanhFloat((1.0f + 2.0f * bright) * (phaseToSaw(phase) + 0.45f * sine));
    case 3:
        return phaseToSaw(phase);
    case 4:
        return 0.78f * pulseWave(phase, (shape - 0.5f) * 0.54f + 0.5f) + 0.22f * sine;
    case 5:
        return 0.55f * sine + (0.25f + 0.18f * shape) * std::sin(3.0f * (twoPi * phase));
    default: // 6 and above, and any negative type
    {
        const float theta = twoPi * phase;
        return tanhFloat(
            (2.4f * bright + 1.1f) *
            (0.7f * phaseToSaw(phase) + (0.25f + 0.4f * grit) * std::sin((2.0f + 4.0f * grit) * theta)));
    }
    }
}

//==============================================================================
// Per-block values

void TalvaneEngine::prepareBlock(const TalvaneEngineParameters& p) noexcept
{
    using Segments = BassEnvelope::Segments;
    auto& b = block;
    const auto sr = static_cast<float>(sampleRate);

    b.section = computeSectionValues(p);
    const auto& s = b.section;
    const auto& D = s.depthProfile;
    const auto& F = s.forceProfile;
    const auto& C = s.coreProfile;
    const int c = s.coreIndex;

    b.ampSegments = Segments::make(mapTime(p.mainAttack, 0.004f, 0.85f) * (1.0f - 0.22f * s.dynamics),
                                   mapTime(p.envAmpDecay, 0.012f, 2.2f), safe01(p.envAmpSustain),
                                   mapTime(p.mainRelease, 0.028f, 5.0f), sr);
    b.punchSegments =
        Segments::make(mapTime(p.envGestureAttack, 0.0008f, 0.4f), mapTime(p.envGestureDecay, 0.018f, 1.4f),
                       safe01(p.envGestureSustain), mapTime(p.envGestureRelease, 0.01f, 2.8f), sr);
    b.bodySegments =
        Segments::make(mapTime(p.envBodyAttack, 0.002f, 1.2f), mapTime(p.envBodyDecay, 0.03f, 3.0f),
                       safe01(p.envBodySustain), mapTime(p.envBodyRelease, 0.02f, 5.5f), sr);
    b.growlSegments =
        Segments::make(mapTime(p.envSpectralAttack, 0.001f, 0.8f), mapTime(p.envSpectralDecay, 0.02f, 2.4f),
                       safe01(p.envSpectralSustain), mapTime(p.envSpectralRelease, 0.02f, 4.5f), sr);
    b.filterSegments =
        Segments::make(mapTime(p.filterEnvAttack, 0.001f, 0.9f), mapTime(p.filterEnvDecay, 0.018f, 2.8f),
                       safe01(p.filterEnvSustain), mapTime(p.filterEnvRelease, 0.02f, 5.0f), sr);

    b.secondsPerSample = 1.0f / sr;
    b.velocitySmoothing = smoothingCoefficient(0.004f, sr);
    b.glideSmoothing = smoothingCoefficient(glideSeconds(p.gestureBloomTime), sr);
    b.fadeGainSmoothing = smoothingCoefficient(0.009f, sr);
    b.fadeOutputSmoothing = smoothingCoefficient(0.0045f, sr);

    b.ampCurveExponent = ampCurveExponent(p.envAmpCurve);
    b.punchAmount = safeBipolar(p.envGestureAmount);
    b.punchVelocity = safe01(p.envGestureVelocity);
    b.bodyDepth = std::min(1.0f, 0.65f * s.swell + safeBipolar(p.envBodyAmount));
    b.bodyVelocity = safe01(p.envBodyVelocity);
    b.growlAmount = safeBipolar(p.envSpectralAmount);
    b.growlVelocity = safe01(p.envSpectralVelocity);
    b.filterEnvVelocity = safe01(p.filterEnvVelocity);

    b.motionIncrement = (0.34f * s.tremoloRate + 0.012f + 0.16f * s.subMotion + 0.3f * s.motion) / sr;
    const float tremoloA = c == growlCore ? 0.2f : 0.0f;
    const float tremoloK = c == abyssalCore ? 0.42f : 1.0f;
    b.tremoloAFactor = (0.28f * s.tremoloDepth + 0.06f + 0.22f * s.motion + 0.18f * s.subMotion) *
                       (tremoloA + s.tremoloDepth) * tremoloK;
    b.tremoloBFactor = 0.18f * s.tremoloDepth + 0.055f + 0.08f * s.motion;

    b.maxOscillatorHz = 0.25f * sr;
    b.subOctaveDown = p.bassOctaveDistribution < -0.18f;
    b.detuneOffsetHz =
        detuneDirection(p.bassControlledDetune) * (0.35f * s.humanize + 0.08f + 0.06f * s.scrape);
    b.phaseShift = (0.02f * s.humanize + 0.03f + 0.01f * s.motion) * (0.5f - s.contact);
    b.pulseWidth = safe01((p.shapeSpectralTilt - 0.5f) * 0.2f + p.gesturePulseShape + 0.34f * s.edge +
                          0.28f * s.excite + 0.1f * s.rosin + 0.2f * s.grain);
    b.thirdPhaseOffset = 0.028f * s.humanize;
    b.mainWaveform = static_cast<int>(C[0]);
    b.thirdWaveform = static_cast<int>(F[0]);

    b.harm3 = 0.24f * s.excite + 0.05f;
    b.harm2 = 0.08f + 0.3f * s.excite;
    b.harm5 = 0.15f * s.excite;
    b.foldGain = (0.72f * s.edge + 0.16f * s.rosin) * 4.0f + 1.0f;
    b.upperMultiplier = 0.35f * static_cast<float>(s.coreRow) + 6.0f;
    b.upperMotionMultiplier = (0.7f * s.tremoloRate + 0.32f) * twoPi;
    b.mixUpper = 0.06f * s.edge + 0.03f + 0.025f * s.excite;
    b.mixFolded = 0.46f * s.edge;
    b.mixHarm = 0.36f * s.excite + 0.4f;
    b.mixMain = 1.0f - 0.22f * s.excite - 0.12f * s.edge;
    b.toneDamping = std::max(0.42f, 1.0f - (0.42f + 0.1f * s.excite + 0.07f * s.edge) * s.damping);

    const float edgeNoise = p.edgeNoise;
    float noiseEdge = 0.135f * edgeNoise + 0.018f;
    if (!isFinite(edgeNoise) || edgeNoise < 0.0f)
        noiseEdge = 0.018f;
    else if (edgeNoise > 1.0f)
        noiseEdge = 0.153f;
    b.noiseAmount = safe01(0.78f * edgeNoise + 0.1f * s.air + 0.64f * s.grain + 0.2f * s.edge);
    b.noiseOutGain = 0.105f * s.grain + noiseEdge + 0.03f * s.edge;

    b.bodyGainFactor = 0.28f * s.bodySend + 0.32f + 0.34f * s.swell + 0.18f * s.spread + 0.12f * s.weight;
    b.growlGainFactor = 0.34f * s.bright + 0.3f + 0.3f * s.scrape + 0.14f * s.tension + 0.12f * s.edge;
    const float darkAmount = 0.28f * D[7] + 0.3f * C[11];
    b.dark = darkAmount < 0.0f ? 1.0f : (darkAmount <= 0.46f ? 1.0f - darkAmount : 0.54f);
    const float coreBias = c == abyssalCore ? 0.22f : (c == growlCore ? -0.1f : 0.0f);
    b.subLevelBase = 0.22f * s.swell + 0.12f * s.bodyWeight + 0.16f * s.lowBody + 0.14f * s.contact +
                     0.34f * s.weight + 0.34f * s.spread + 0.42f + 0.42f * s.sub + 0.28f * s.bodySend +
                     0.16f * C[2] + coreBias;
    b.mainLevelBase = 0.3f * s.tension + 0.16f + 0.2f * s.density + 0.1f * p.shapeFundamental +
                      0.14f * s.evenHarmonics + 0.46f * s.excite + 0.12f * s.edge + 0.11f * s.rosin +
                      0.17f * s.grain + C[3];
    b.thirdLevelBase = 0.32f * s.edge + 0.18f * s.oddHarmonics + 0.42f * s.scrape + 0.05f + 0.22f * s.bright +
                       0.22f * s.excite + 0.11f * s.rosin + 0.12f * s.grain + C[4];
    const float noiseLevel = clampValue(0.22f * safe01(edgeNoise) + 0.16f * s.grain + 0.06f * s.air +
                                            0.06f * p.shapeGrain + (c == growlCore ? 0.06f : 0.0f),
                                        0.0f, 0.44f);
    b.transientFactor = 0.65f * s.attackTransient + 1.15f + 0.3f * s.gestureVelocity;
    b.decayARate = 260.0f * s.attackTransient + 520.0f;
    b.decayBRate = 24.0f * s.damping + 58.0f * s.attackTransient + 30.0f;
    b.growlMixFactor = 0.12f * s.edge + 0.22f * s.bright + 0.32f + 0.22f * s.scrape;
    b.growlExtras = c == growlCore;
    b.extraPulseWidth = std::min(1.0f, b.pulseWidth + 0.18f);
    b.coreGain = c == abyssalCore ? 0.72f : 1.0f;

    b.upperNoiseGain = 2.05f * noiseLevel + 0.72f;
    b.upperDamping = 1.0f - 0.54f * s.damping;
    b.sumBodyFactor = 0.34f * s.swell + 0.3f + 0.18f * s.bodySend;
    b.sumUpperA = 0.12f * s.density + 0.16f + 0.08f * (1.0f - s.contact);
    b.sumUpperBBase = 0.22f * s.tension + 0.3f + 0.28f * s.scrape;
    b.transientWeight =
        0.018f * s.gestureVelocity + 0.044f * s.attackTransient + 0.026f * s.dynamics + 0.002f;
    b.retriggerWeight = 0.58f * s.retrigger + 0.42f;
    b.driveBase = 0.22f * p.shapeDrive + 0.54f * s.friction + 0.18f * s.bright + 0.2f * s.fieldPos +
                  0.18f * s.scrape + 0.24f * s.rosin + 0.3f * s.excite + 0.3f * s.edge + 0.16f * s.grain +
                  0.06f * safe01(edgeNoise);
    b.velocityGainDepth = 0.28f * s.gestureVelocity + 0.34f;
    b.ampVelocity = safe01(p.envAmpVelocity);
    b.monoDamping = 1.0f - 0.28f * s.damping;
    b.monoSubFactor = 0.18f * s.spread + 0.18f + 0.18f * s.bodySend + 0.1f * s.weight;
    const float width =
        0.48f * s.width + 0.24f * safe01(p.upperSectionWidth) + 0.18f * safe01(p.upperStereoDepth);
    b.spread = std::min(0.78f, (0.7f + 0.3f * (1.0f - s.contact)) * (0.32f + 0.68f * s.air) * width);

    b.dcCoefficient = 1.0f - std::exp(-113.097336f / sr);
    b.gainRise = smoothingCoefficient(0.009f, sr);
    b.gainFall = smoothingCoefficient(0.014f, sr);
    b.outputScale = (0.72f + 0.28f * p.bassSectionWeight) * p.outputGain; // the weight is used unclamped
    b.outputSmoothing = smoothingCoefficient(0.005f, sr);

    const float darkness = safe01(C[11] + D[7]);
    filterSection.set(p, darkness, sr);
}

//==============================================================================
// One sample of the voice

TalvaneEngine::StereoSample TalvaneEngine::renderVoice(const TalvaneEngineParameters&) noexcept
{
    if (!voice.active)
        return {};
    const auto& b = block;
    const auto& s = b.section;
    auto& v = voice;

    // Velocity and envelopes
    v.velocity += (v.targetVelocity - v.velocity) * b.velocitySmoothing;
    const float vel = clampValue(v.velocity, 0.05f, 1.0f);

    const float ampLevel = v.ampEnvelope.advance(b.ampSegments);
    const float punchLevel = v.punchEnvelope.advance(b.punchSegments);
    const float bodyLevel = v.bodyEnvelope.advance(b.bodySegments);
    const float growlLevel = v.growlEnvelope.advance(b.growlSegments);
    const float filterLevel = v.filterEnvelope.advance(b.filterSegments);

    const float ampClamped = clampValue(ampLevel, 0.0f, 1.0f);
    const float ampShaped =
        b.ampCurveExponent == 1.0f ? ampClamped : std::pow(ampClamped, b.ampCurveExponent);
    const float vd = vel - 0.62f;
    const float punchOut = punchLevel * b.punchAmount * (1.0f + 1.15f * vd * b.punchVelocity);
    const float bodyOut = bodyLevel * b.bodyDepth * (1.0f + 0.95f * vd * b.bodyVelocity);
    const float growlOut = growlLevel * b.growlAmount * (1.0f + 1.05f * vd * b.growlVelocity);
    const float filterEnvOut = filterLevel * (1.0f + 0.95f * vd * b.filterEnvVelocity);

    // Idle check, time and glide
    if (v.ampEnvelope.stage == BassEnvelope::idle && v.ampEnvelope.level <= idleLevel)
        return fadeOutSample();
    v.secondsSinceStart += b.secondsPerSample;
    if (!v.gate)
        v.secondsSinceRelease += b.secondsPerSample;
    v.frequency += (v.targetFrequency - v.frequency) * b.glideSmoothing;

    // Motion oscillator and tremolo
    v.motionPhase += b.motionIncrement;
    if (v.motionPhase >= 1.0f)
        v.motionPhase -= 1.0f;
    const float m = std::sin(twoPi * v.motionPhase);
    v.motionValue = s.motion * m;
    const float tremoloA = clampValue(1.0f + b.tremoloAFactor * m, 0.52f, 1.42f);
    const float tremoloB = clampValue(1.0f + b.tremoloBFactor * m * s.subMotion, 0.82f, 1.26f);

    // Frequencies and phases
    const float f = v.frequency;
    const float mainHz = f >= 12.0f ? std::min(f, b.maxOscillatorHz) : 12.0f;
    const float subHz = std::max(b.subOctaveDown ? mainHz / 2.0f : mainHz, 10.0f);
    float detuneHz = mainHz + b.detuneOffsetHz;
    detuneHz = detuneHz < 10.0f ? 10.0f : std::min(detuneHz, b.maxOscillatorHz);
    const auto sr = static_cast<float>(sampleRate);
    v.subPhase = frac(v.subPhase + subHz / sr);
    v.mainPhase = frac(v.mainPhase + mainHz / sr);
    v.detunePhase = frac(v.detunePhase + detuneHz / sr);

    // Oscillators. sin(theta) serves both the main waveform and the partials below.
    const float mainPosition = v.mainPhase + b.phaseShift;
    const float theta = twoPi * mainPosition;
    const float sinTheta = std::sin(theta);
    const float subWave = makeSubWave(v.subPhase, s.depthRow, b.pulseWidth, s.fieldPos);
    const float mainWave = bassWave(mainPosition, b.mainWaveform, b.pulseWidth, s.bright, s.scrape, sinTheta);
    const float thirdWave = makeBassWave(b.thirdPhaseOffset + v.detunePhase - 1.45f * b.phaseShift,
                                         b.thirdWaveform, b.pulseWidth, s.bright, s.scrape);

    // Partials and folding. sin 3θ and sin 5θ come from the multiple-angle identities:
    // single-precision results without two more sine evaluations.
    const float sinSquared = sinTheta * sinTheta;
    const float sin3Theta = sinTheta * (3.0f - 4.0f * sinSquared);
    const float sin5Theta = sinTheta * (5.0f + sinSquared * (16.0f * sinSquared - 20.0f));
    const float harm = b.harm3 * sin3Theta + b.harm2 * std::sin(2.0f * theta) + b.harm5 * sin5Theta;
    const float folded = std::sin(b.foldGain * (0.34f * harm + mainWave) * pi / 2.0f);
    // With no grain the upper partial is multiplied by 0: skip its sine.
    const float upper = s.grain == 0.0f
                            ? 0.0f
                            : std::sin(b.upperMultiplier * theta + b.upperMotionMultiplier * v.motionPhase);
    const float mix = clampValue(b.mixUpper * upper * s.grain + b.mixFolded * folded + b.mixHarm * harm +
                                     b.mixMain * mainWave,
                                 -1.65f, 1.65f);
    const float tone = mix * b.toneDamping;

    // Noise
    const float n = 2.0f * v.noiseState.next() - 1.0f;
    const float noiseOut = b.noiseOutGain * (n * b.noiseAmount);

    // Levels
    const float bodyGain = clampValue(b.bodyGainFactor * bodyOut + 1.0f, 0.36f, 2.35f);
    const float growlGain = clampValue(b.growlGainFactor * growlOut + 1.0f, 0.34f, 2.4f);
    const float subLevel = clampValue(tremoloB * b.subLevelBase * bodyGain * tremoloA, 0.05f, 2.15f);
    const float mainLevel = clampValue(b.mainLevelBase * growlGain * b.dark, 0.0f, 2.1f);
    const float thirdLevel = clampValue(b.thirdLevelBase * growlGain * b.dark, 0.0f, 1.92f);
    const float transient = clampValue(b.transientFactor * punchOut + 1.0f, 0.2f, 2.65f);
    const float t = v.secondsSinceStart;
    const float decayAExponent = b.decayARate * t;
    const float decayBExponent = b.decayBRate * t;
    const float decayA = decayAExponent > decayAExponentLimit ? 0.0f : std::exp(-decayAExponent);
    const float decayB = decayBExponent > decayBExponentLimit ? 0.0f : std::exp(-decayBExponent);
    const float growlMix = clampValue(b.growlMixFactor * growlOut + 1.0f, 0.44f, 2.35f);
    const float extra =
        b.growlExtras ? 0.18f * makeBassWave(v.mainPhase + 0.125f, 5, b.extraPulseWidth, s.bright, s.scrape)
                      : 0.0f;

    // Upper signal and sum
    const float u =
        ((tone * mainLevel + thirdWave * thirdLevel + extra) * growlMix + b.upperNoiseGain * noiseOut) *
        b.coreGain * b.upperDamping;
    const float subSignal = (b.sumBodyFactor * bodyOut + 1.0f) * subLevel * subWave;
    const float sumUpperB = b.sumUpperBBase + 0.22f * growlOut + 0.06f * s.grain;
    const float transientSignal = decayB == 0.0f ? 0.0f
                                                 : (1.0f - decayA) * decayB * transient * b.transientWeight *
                                                       b.retriggerWeight * (0.7f * vel + 0.3f);
    const float sum = subSignal + b.sumUpperA * u + sumUpperB * u + transientSignal;

    // Drive
    const float drive = clampValue(b.driveBase + 0.12f * punchOut + 0.15f * growlOut, 0.0f, 1.0f);
    if (drive != lastDrive)
    {
        driveClipper = SoftClipper::make(drive);
        lastDrive = drive;
    }
    const float saturated = driveClipper(sum);
    const float saturationMix = 0.76f + 0.13f * drive;

    // Velocity gain, mono and stereo image
    const float velocityGain =
        b.velocityGainDepth * (vel - 0.65f) * b.ampVelocity + 0.1f * s.gestureVelocity + 0.72f;
    const float mono = b.monoDamping * (saturated * saturationMix + b.monoSubFactor * subLevel * subWave) *
                       ampShaped * velocityGain;
    const float side = ampShaped * velocityGain * u * b.spread * 0.46f;
    StereoSample out{mono + side, mono - side};

    // Filters
    if (filterSection.isEnabled())
    {
        FilterSampleInputs in;
        in.velocity = vel;
        in.filterEnvOut = filterEnvOut;
        in.ampShapedUpper = ampShaped * u;
        in.motionPhase = v.motionPhase;
        in.motionSine = m;
        in.note = v.note;
        out = filterSection.process(out, in, v.filterStates);
    }

    return outputStage(out);
}

TalvaneEngine::StereoSample TalvaneEngine::outputStage(StereoSample x) noexcept
{
    const auto& b = block;
    auto& v = voice;

    // DC blocker at 18 Hz
    v.dcState[0] += (x.left - v.dcState[0]) * b.dcCoefficient;
    v.dcState[1] += (x.right - v.dcState[1]) * b.dcCoefficient;
    x.left -= v.dcState[0];
    x.right -= v.dcState[1];

    // Gain smoothing: 9 ms up, 14 ms down
    v.voiceGain += (v.gainTarget - v.voiceGain) * (v.gainTarget > v.voiceGain ? b.gainRise : b.gainFall);

    // Saturation with a fixed ceiling of 1 / tanh(1.48), then output smoothing
    const float g = b.outputScale * v.voiceGain;
    const float left = tanhFloat(1.48f * g * x.left) / outputSaturationNorm;
    const float right = tanhFloat(1.48f * g * x.right) / outputSaturationNorm;
    v.lastOutput[0] += (left - v.lastOutput[0]) * b.outputSmoothing;
    v.lastOutput[1] += (right - v.lastOutput[1]) * b.outputSmoothing;

    // Safety reset: a runaway or non-finite output restarts the voice from silence.
    if (!(std::abs(v.lastOutput[0]) <= 8.0f && std::abs(v.lastOutput[1]) <= 8.0f))
    {
        v.reset();
        return {};
    }
    return {v.lastOutput[0], v.lastOutput[1]};
}
