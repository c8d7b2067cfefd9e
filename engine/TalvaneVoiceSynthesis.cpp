#include "engine/CompileTimeChoice.h"
#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>
#include <limits>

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
    // An oscillator phase plus its increment lies in [0, 2), where this is exact and spares the
    // call to floor.
    if (x >= 0.0f && x < 2.0f)
        return x >= 1.0f ? x - 1.0f : x;
    return x - std::floor(x);
}

// One-pole smoothing of state towards target over count samples, each sample's value written to
// out. A step that leaves the state where it was would do so every sample after it (target and
// coefficient stay), so the rest of the run is filled: a settled smoother costs nothing.
template <typename Coefficient>
void smoothRun(float& state, float target, Coefficient&& coefficient, float* out, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float next = state + (target - state) * coefficient(state);
        out[i] = next;
        if (next == state)
        {
            std::fill(out + i + 1, out + count, next);
            state = next;
            return;
        }
        state = next;
    }
}

// The output saturation's ceiling is 1 / tanh(1.48), about 1.1093.
const float outputSaturationCeiling = 1.0f / tanhFloat(1.48f);
} // namespace

//==============================================================================
// Waveforms

namespace
{
using talvane::fastmath::sinCycles;
using talvane::simd::Float4;
namespace fm = talvane::fastmath;
namespace simd = talvane::simd;

// The waveforms are written once for one sample (float) and for four at a time (Float4).
template <typename T> TALVANE_INLINE T triangle(T phase) noexcept
{
    return simd::abs(phase - 0.5f) * 4.0f - 1.0f;
}

template <typename T> TALVANE_INLINE T saw(T phase) noexcept
{
    return 2.0f * phase - 1.0f;
}

// +1 below the width, -1 from it on; the width already held to [0.04, 0.96].
template <typename T> TALVANE_INLINE T square(T phase, float width) noexcept
{
    return simd::select(phase < T(width), T(1.0f), T(-1.0f));
}

float pulseWidth(float width) noexcept
{
    return clampValue(width, 0.04f, 0.96f);
}

// fold(x, amount) = sin(x (4 amount + 1) pi / 2), a quarter of that in cycles.
template <typename T> TALVANE_INLINE T foldWave(T x, float amount) noexcept
{
    return sinCycles(x * (4.0f * amount + 1.0f) * 0.25f);
}

// What the sub waveforms take besides the phase, worked out once for a run of samples.
struct SubWaveShape
{
    float sineLevel1, triangleLevel1; // type 1
    float tanhGain;                   // types 3 and 4
    float sineLevel3, tanhLevel3;     // type 3
    float foldAmount;                 // type 5
    float squareWidth, squareLevel;   // type 6: tanh is odd, so tanh(g (+-1)) = +-tanh(g)

    static SubWaveShape make(float shape, float drive) noexcept
    {
        return {1.0f - 0.3f * shape,
                0.3f * shape,
                3.4f * drive + 1.6f,
                1.0f - 0.45f * shape,
                0.45f * shape,
                0.2f * drive + 0.45f * shape,
                pulseWidth((shape - 0.5f) * 0.28f + 0.5f),
                0.82f * fm::tanh(2.4f * drive + 1.1f)};
    }
};

// One function per waveform, so that a run of samples of one waveform needs no switch.
template <int Type, typename T> TALVANE_INLINE T subWave(T phase, const SubWaveShape& k) noexcept
{
    const T s = sinCycles(phase);
    if constexpr (Type == 0)
        return s;
    else if constexpr (Type == 1)
        return k.sineLevel1 * s + k.triangleLevel1 * triangle(phase);
    else if constexpr (Type == 2)
        return triangle(phase);
    else if constexpr (Type == 3)
        return k.sineLevel3 * s + k.tanhLevel3 * fm::tanh(k.tanhGain * s);
    else if constexpr (Type == 4)
        return fm::tanh(k.tanhGain * s);
    else if constexpr (Type == 5)
        return foldWave(s, k.foldAmount);
    else // 6 and above, and any negative type
        return square(phase, k.squareWidth) * k.squareLevel + 0.18f * s;
}

// The same for the main waveforms.
struct BassWaveShape
{
    float sineLevel0, triangleLevel0;      // type 0
    float sawGain;                         // type 2
    float squareWidth;                     // type 4
    float partialLevel5;                   // type 5
    float gritGain, gritLevel, gritCycles; // type 6

    static BassWaveShape make(float shape, float bright, float grit) noexcept
    {
        return {1.0f - 0.4f * shape,   0.4f * shape,
                1.0f + 2.0f * bright,  pulseWidth((shape - 0.5f) * 0.54f + 0.5f),
                0.25f + 0.18f * shape, 2.4f * bright + 1.1f,
                0.25f + 0.4f * grit,   2.0f + 4.0f * grit};
    }
};

// With sin(2 pi phase) already at hand.
template <int Type, typename T> TALVANE_INLINE T bassWave(T phase, const BassWaveShape& k, T sine) noexcept
{
    if constexpr (Type == 0)
        return k.sineLevel0 * sine + k.triangleLevel0 * triangle(phase);
    else if constexpr (Type == 1)
        return triangle(phase);
    else if constexpr (Type == 2)
        return fm::tanh(k.sawGain * (saw(phase) + 0.45f * sine));
    else if constexpr (Type == 3)
        return saw(phase);
    else if constexpr (Type == 4)
        return 0.78f * square(phase, k.squareWidth) + 0.22f * sine;
    else if constexpr (Type == 5) // sin 3θ from the triple-angle identity
        return 0.55f * sine + k.partialLevel5 * (sine * (3.0f - 4.0f * (sine * sine)));
    else // 6 and above, and any negative type
        return fm::tanh(k.gritGain * (0.7f * saw(phase) + k.gritLevel * sinCycles(k.gritCycles * phase)));
}

constexpr int lastWaveform = 6;

int waveformIndex(int type) noexcept
{
    return type < 0 || type > lastWaveform ? lastWaveform : type;
}

// Calls action with the waveform type as a compile-time constant.
template <typename Action> void withWaveform(int type, Action&& action)
{
    talvane::withChoice<lastWaveform + 1>(waveformIndex(type), std::forward<Action>(action));
}

// Four consecutive values of a run, from index i on.
Float4 at(const TalvaneEngine::ChunkArray& values, int i) noexcept
{
    return Float4::load(values.data() + i);
}

void put(TalvaneEngine::ChunkArray& values, int i, Float4 v) noexcept
{
    v.store(values.data() + i);
}
// A function of four values that remembers its last group: a held sustain repeats its values
// group after group, and the result then serves again.
struct RepeatedGroup
{
    Float4 input = std::numeric_limits<float>::quiet_NaN();
    Float4 result;

    template <typename Function> Float4 operator()(Float4 x, Function&& function) noexcept
    {
        if (!simd::allTrue(x == input))
        {
            input = x;
            result = function(x);
        }
        return result;
    }
};
} // namespace

float TalvaneEngine::phaseToSine(float phase) noexcept
{
    return sinCycles(phase);
}

float TalvaneEngine::phaseToTriangle(float phase) noexcept
{
    return triangle(phase);
}

float TalvaneEngine::phaseToSaw(float phase) noexcept
{
    return saw(phase);
}

float TalvaneEngine::pulseWave(float phase, float width) noexcept
{
    return square(phase, pulseWidth(width));
}

float TalvaneEngine::fold(float x, float amount) noexcept
{
    return foldWave(x, amount);
}

float TalvaneEngine::makeSubWave(float phase, int type, float shape, float drive) noexcept
{
    const auto k = SubWaveShape::make(shape, drive);
    float result = 0.0f;
    withWaveform(type, [&](auto waveform) { result = subWave<waveform.value>(phase, k); });
    return result;
}

float TalvaneEngine::makeBassWave(float phase, int type, float shape, float bright, float grit) noexcept
{
    const auto k = BassWaveShape::make(shape, bright, grit);
    float result = 0.0f;
    withWaveform(type, [&](auto waveform) { result = bassWave<waveform.value>(phase, k, sinCycles(phase)); });
    return result;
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
    b.upperMotionCycles = 0.7f * s.tremoloRate + 0.32f;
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
    // The extra oscillator sits an eighth of a cycle on from the main phase, which the main
    // oscillator's position has shifted.
    const double extraOffset = 2.0 * 3.14159265358979 * (0.125 - static_cast<double>(b.phaseShift));
    b.extraOffsetSine = static_cast<float>(std::sin(extraOffset));
    b.extraOffsetCosine = static_cast<float>(std::cos(extraOffset));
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

    b.dcBlocker = talvane::OnePoleGroups(1.0f - std::exp(-113.097336f / sr));
    b.gainRise = smoothingCoefficient(0.009f, sr);
    b.gainFall = smoothingCoefficient(0.014f, sr);
    b.outputScale = (0.72f + 0.28f * p.bassSectionWeight) * p.outputGain; // the weight is used unclamped
    b.outputSmoothing = talvane::OnePoleGroups(smoothingCoefficient(0.005f, sr));

    const float darkness = safe01(C[11] + D[7]);
    filterSection.set(p, darkness, sr);
}

//==============================================================================
// A run of samples of the voice. The voice's state moves sample by sample in advanceVoice and
// in the filters and the output stage, which feed back; everything in between depends only on
// the values of its own sample and runs over the whole run at once.

int TalvaneEngine::renderChunk(int numSamples, float* left, float* right) noexcept
{
    const int sounding = advanceVoice(numSamples);
    if (sounding > 0)
    {
        renderWaveforms(sounding);
        synthesise(sounding);
        voice.motionValue = block.section.motion * chunk.motionSine[static_cast<size_t>(sounding - 1)];
        if (filterSection.isEnabled())
        {
            FilterChunkInputs in;
            in.velocity = chunk.velocity.data();
            in.filterEnvOut = chunk.filter.data();
            in.ampShapedUpper = chunk.ampShapedUpper.data();
            in.motionPhase = chunk.motionPhase.data();
            in.motionSine = chunk.motionSine.data();
            in.note = voice.note;
            filterSection.process(chunk.left.data(), chunk.right.data(), sounding, in, voice.filterStates);
        }
        const int written = outputStage(sounding, left, right);
        if (written < sounding)
            return written; // the safety reset silenced the voice
    }
    if (sounding == numSamples)
        return numSamples;
    // The amp envelope has ended: the voice fades out. The first of these samples has had its
    // envelopes advanced already.
    return fadeOut(sounding, numSamples, left, right);
}

int TalvaneEngine::advanceVoice(int numSamples) noexcept
{
    const auto& b = block;
    auto& v = voice;
    auto& c = chunk;
    const auto sr = static_cast<float>(sampleRate);

    // The amp envelope decides how long the voice sounds: the sample on which it has ended is
    // the first silent one, and every envelope and the velocity still take that step.
    const int sounding = advanceEnvelope(v.ampEnvelope, b.ampSegments, c.amp, numSamples, true);
    const int steps = sounding < numSamples ? sounding + 1 : numSamples;
    smoothRun(
        v.velocity, v.targetVelocity, [&b](float) { return b.velocitySmoothing; }, c.velocity.data(), steps);
    for (int i = 0; i < steps; ++i)
        c.velocity[static_cast<size_t>(i)] = clampValue(c.velocity[static_cast<size_t>(i)], 0.05f, 1.0f);
    advanceEnvelope(v.punchEnvelope, b.punchSegments, c.punch, steps, false);
    advanceEnvelope(v.bodyEnvelope, b.bodySegments, c.body, steps, false);
    advanceEnvelope(v.growlEnvelope, b.growlSegments, c.growl, steps, false);
    advanceEnvelope(v.filterEnvelope, b.filterSegments, c.filter, steps, false);

    // The glide, then the oscillators' increments four at a time (the divisions are what costs),
    // then the phases in place of their increments.
    smoothRun(
        v.frequency, v.targetFrequency, [&b](float) { return b.glideSmoothing; }, c.frequency.data(),
        sounding);
    const Float4 lowestHz(12.0f), lowestSubHz(10.0f), highestHz(b.maxOscillatorHz);
    for (int i = 0; i < sounding; i += 4)
    {
        const Float4 f = at(c.frequency, i);
        // Operands in the order that gives what std::min and std::max give, NaN included.
        const Float4 mainHz = simd::select(f >= lowestHz, simd::min(highestHz, f), lowestHz);
        const Float4 subHz = simd::max(lowestSubHz, b.subOctaveDown ? mainHz / 2.0f : mainHz);
        const Float4 detuneHz = mainHz + b.detuneOffsetHz;
        const Float4 clampedDetuneHz =
            simd::select(detuneHz < lowestSubHz, lowestSubHz, simd::min(highestHz, detuneHz));
        put(c.subPhase, i, subHz / sr);
        put(c.mainPhase, i, mainHz / sr);
        put(c.detunePhase, i, clampedDetuneHz / sr);
    }

    for (int i = 0; i < sounding; ++i)
    {
        const auto n = static_cast<size_t>(i);
        v.secondsSinceStart += b.secondsPerSample;
        if (!v.gate)
            v.secondsSinceRelease += b.secondsPerSample;

        v.motionPhase += b.motionIncrement;
        if (v.motionPhase >= 1.0f)
            v.motionPhase -= 1.0f;

        v.subPhase = frac(v.subPhase + c.subPhase[n]);
        v.mainPhase = frac(v.mainPhase + c.mainPhase[n]);
        v.detunePhase = frac(v.detunePhase + c.detunePhase[n]);

        c.motionPhase[n] = v.motionPhase;
        c.subPhase[n] = v.subPhase;
        c.mainPhase[n] = v.mainPhase;
        c.detunePhase[n] = v.detunePhase;
        c.time[n] = v.secondsSinceStart;
    }
    v.noiseState.fillBipolar(c.noise.data(), sounding);
    return sounding;
}

int TalvaneEngine::advanceEnvelope(BassEnvelope& envelope, const BassEnvelope::Segments& segments,
                                   ChunkArray& levels, int numSamples, bool stopWhenEnded) noexcept
{
    // A held sustain and an ended envelope stay where they are, sample after sample.
    if (envelope.stage == BassEnvelope::sustaining ||
        (envelope.stage == BassEnvelope::idle && !stopWhenEnded))
    {
        const float level = envelope.advance(segments);
        std::fill(levels.begin(), levels.begin() + numSamples, level);
        return numSamples;
    }
    for (int i = 0; i < numSamples; ++i)
    {
        levels[static_cast<size_t>(i)] = envelope.advance(segments);
        if (stopWhenEnded && envelope.stage == BassEnvelope::idle && envelope.level <= idleLevel)
            return i;
    }
    return numSamples;
}

void TalvaneEngine::renderWaveforms(int numSamples) noexcept
{
    // A copy of the block's values: as far as the compiler knows, any store into the chunk could
    // change the originals, which it would then read again, group after group.
    const BlockValues b = block;
    const auto& s = b.section;
    auto& c = chunk;
    const auto subShape = SubWaveShape::make(b.pulseWidth, s.fieldPos);
    const auto bassShape = BassWaveShape::make(b.pulseWidth, s.bright, s.scrape);

    // Runs are padded to whole groups of four; what lies beyond numSamples is never used.
    for (int i = 0; i < numSamples; i += 4)
    {
        const auto theta = fm::sinCosCycles(at(c.mainPhase, i) + b.phaseShift);
        put(c.sinTheta, i, theta.sine);
        put(c.cosTheta, i, theta.cosine);
    }
    withWaveform(s.depthRow,
                 [&](auto waveform)
                 {
                     for (int i = 0; i < numSamples; i += 4)
                         put(c.subWave, i, subWave<waveform.value>(at(c.subPhase, i), subShape));
                 });
    withWaveform(b.mainWaveform,
                 [&](auto waveform)
                 {
                     for (int i = 0; i < numSamples; i += 4)
                         put(c.mainWave, i,
                             bassWave<waveform.value>(at(c.mainPhase, i) + b.phaseShift, bassShape,
                                                      at(c.sinTheta, i)));
                 });
    withWaveform(b.thirdWaveform,
                 [&](auto waveform)
                 {
                     for (int i = 0; i < numSamples; i += 4)
                     {
                         const Float4 phase =
                             b.thirdPhaseOffset + at(c.detunePhase, i) - 1.45f * b.phaseShift;
                         put(c.thirdWave, i, bassWave<waveform.value>(phase, bassShape, sinCycles(phase)));
                     }
                 });
    if (b.growlExtras)
    {
        const auto extraShape = BassWaveShape::make(b.extraPulseWidth, s.bright, s.scrape);
        // Its sine from the main oscillator's by the angle sum.
        for (int i = 0; i < numSamples; i += 4)
        {
            const Float4 sine =
                at(c.sinTheta, i) * b.extraOffsetCosine + at(c.cosTheta, i) * b.extraOffsetSine;
            put(c.extraWave, i, 0.18f * bassWave<5>(at(c.mainPhase, i) + 0.125f, extraShape, sine));
        }
    }
    else
    {
        c.extraWave.fill(0.0f);
    }
}

void TalvaneEngine::synthesise(int numSamples) noexcept
{
    const BlockValues b = block; // a copy, as in renderWaveforms
    const auto& s = b.section;
    auto& c = chunk;
    using simd::clamp;

    // A held sustain repeats its values group after group.
    RepeatedGroup ampCurve, driveCeiling;
    // The transient's decays only fall with time: once past their limits at the run's first
    // sample, they are 0 for all of it.
    const bool decayAOver = b.decayARate * c.time[0] > decayAExponentLimit;
    const bool transientOver = b.decayBRate * c.time[0] > decayBExponentLimit;

    // Three passes over the run rather than one: each pass's chain of dependent steps is short
    // enough that the processor overlaps several of its groups. First the envelope outputs (each
    // in place of its level) and the motion oscillator.
    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 ampClamped = clamp(at(c.amp, i), 0.0f, 1.0f);
        put(c.amp, i,
            b.ampCurveExponent == 1.0f
                ? ampClamped
                : ampCurve(ampClamped, [&b](Float4 x) { return fm::pow(x, b.ampCurveExponent); }));
        const Float4 vd = at(c.velocity, i) - 0.62f;
        put(c.punch, i, at(c.punch, i) * b.punchAmount * (1.0f + 1.15f * vd * b.punchVelocity));
        put(c.body, i, at(c.body, i) * b.bodyDepth * (1.0f + 0.95f * vd * b.bodyVelocity));
        put(c.growl, i, at(c.growl, i) * b.growlAmount * (1.0f + 1.05f * vd * b.growlVelocity));
        put(c.filter, i, at(c.filter, i) * (1.0f + 0.95f * vd * b.filterEnvVelocity));
        put(c.motionSine, i, sinCycles(at(c.motionPhase, i)));
    }

    // Then the tone of the main oscillator, in place of its waveform: partials and folding.
    // sin 2θ, sin 3θ and sin 5θ come from the multiple-angle identities.
    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 mainPosition = at(c.mainPhase, i) + b.phaseShift;
        const Float4 sinTheta = at(c.sinTheta, i);
        const Float4 mainWave = at(c.mainWave, i);
        const Float4 sinSquared = sinTheta * sinTheta;
        const Float4 sin3Theta = sinTheta * (3.0f - 4.0f * sinSquared);
        const Float4 sin5Theta = sinTheta * (5.0f + sinSquared * (16.0f * sinSquared - 20.0f));
        const Float4 sin2Theta = 2.0f * sinTheta * at(c.cosTheta, i);
        const Float4 harm = b.harm3 * sin3Theta + b.harm2 * sin2Theta + b.harm5 * sin5Theta;
        const Float4 folded = sinCycles(b.foldGain * (0.34f * harm + mainWave) * 0.25f);
        // With no grain the upper partial is multiplied by 0: no need for its sine.
        const Float4 upper =
            s.grain != 0.0f
                ? sinCycles(b.upperMultiplier * mainPosition + b.upperMotionCycles * at(c.motionPhase, i))
                : Float4(0.0f);
        const Float4 mix = clamp(b.mixUpper * upper * s.grain + b.mixFolded * folded + b.mixHarm * harm +
                                     b.mixMain * mainWave,
                                 -1.65f, 1.65f);
        put(c.mainWave, i, mix * b.toneDamping);
    }

    // Then levels, sum, drive and the stereo image.
    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 vel = at(c.velocity, i);
        const Float4 ampShaped = at(c.amp, i);
        const Float4 punchOut = at(c.punch, i);
        const Float4 bodyOut = at(c.body, i);
        const Float4 growlOut = at(c.growl, i);
        const Float4 tone = at(c.mainWave, i);

        // Tremolo
        const Float4 m = at(c.motionSine, i);
        const Float4 tremoloA = clamp(1.0f + b.tremoloAFactor * m, 0.52f, 1.42f);
        const Float4 tremoloB = clamp(1.0f + b.tremoloBFactor * m * s.subMotion, 0.82f, 1.26f);

        // Noise
        const Float4 noiseOut = b.noiseOutGain * (at(c.noise, i) * b.noiseAmount);

        // Levels
        const Float4 bodyGain = clamp(b.bodyGainFactor * bodyOut + 1.0f, 0.36f, 2.35f);
        const Float4 growlGain = clamp(b.growlGainFactor * growlOut + 1.0f, 0.34f, 2.4f);
        const Float4 subLevel = clamp(tremoloB * b.subLevelBase * bodyGain * tremoloA, 0.05f, 2.15f);
        const Float4 mainLevel = clamp(b.mainLevelBase * growlGain * b.dark, 0.0f, 2.1f);
        const Float4 thirdLevel = clamp(b.thirdLevelBase * growlGain * b.dark, 0.0f, 1.92f);
        const Float4 transient = clamp(b.transientFactor * punchOut + 1.0f, 0.2f, 2.65f);
        const Float4 growlMix = clamp(b.growlMixFactor * growlOut + 1.0f, 0.44f, 2.35f);

        // Upper signal and sum
        const Float4 u =
            ((tone * mainLevel + at(c.thirdWave, i) * thirdLevel + at(c.extraWave, i)) * growlMix +
             b.upperNoiseGain * noiseOut) *
            b.coreGain * b.upperDamping;
        const Float4 subWave = at(c.subWave, i);
        const Float4 subSignal = (b.sumBodyFactor * bodyOut + 1.0f) * subLevel * subWave;
        const Float4 sumUpperB = b.sumUpperBBase + 0.22f * growlOut + 0.06f * s.grain;
        Float4 transientSignal = 0.0f;
        if (!transientOver)
        {
            // Beyond their limits the decays are 0 in single precision.
            const Float4 time = at(c.time, i);
            const Float4 decayAExponent = b.decayARate * time;
            const Float4 decayBExponent = b.decayBRate * time;
            const Float4 decayA = decayAOver ? Float4(0.0f)
                                             : simd::select(decayAExponent > Float4(decayAExponentLimit),
                                                            Float4(0.0f), fm::exp(-decayAExponent));
            const Float4 decayB = simd::select(decayBExponent > Float4(decayBExponentLimit), Float4(0.0f),
                                               fm::exp(-decayBExponent));
            transientSignal = simd::select(decayB == Float4(0.0f), Float4(0.0f),
                                           (1.0f - decayA) * decayB * transient * b.transientWeight *
                                               b.retriggerWeight * (0.7f * vel + 0.3f));
        }
        const Float4 sum = subSignal + b.sumUpperA * u + sumUpperB * u + transientSignal;

        // Drive: tanh(g sum) / tanh(g), g = 1 + 8 drive
        const Float4 drive = clamp(b.driveBase + 0.12f * punchOut + 0.15f * growlOut, 0.0f, 1.0f);
        const Float4 driveGain = simd::select(drive > Float4(0.0f), 1.0f + 8.0f * drive, Float4(1.0f));
        const Float4 saturated =
            fm::tanh(driveGain * sum) * driveCeiling(driveGain, [](Float4 g) { return 1.0f / fm::tanh(g); });
        const Float4 saturationMix = 0.76f + 0.13f * drive;

        // Velocity gain, mono and stereo image
        const Float4 velocityGain =
            b.velocityGainDepth * (vel - 0.65f) * b.ampVelocity + 0.1f * s.gestureVelocity + 0.72f;
        const Float4 mono = b.monoDamping *
                            (saturated * saturationMix + b.monoSubFactor * subLevel * subWave) * ampShaped *
                            velocityGain;
        const Float4 side = ampShaped * velocityGain * u * b.spread * 0.46f;
        put(c.left, i, mono + side);
        put(c.right, i, mono - side);
        put(c.ampShapedUpper, i, ampShaped * u);
    }
}

int TalvaneEngine::outputStage(int numSamples, float* left, float* right) noexcept
{
    const BlockValues b = block; // a copy, as in renderWaveforms
    auto& v = voice;
    auto& c = chunk;

    // The gain smoothing: 9 ms up, 14 ms down.
    smoothRun(
        v.voiceGain, v.gainTarget,
        [&b, gainTarget = v.gainTarget](float gain) { return gainTarget > gain ? b.gainRise : b.gainFall; },
        c.gain.data(), numSamples);
    for (int i = 0; i < numSamples; i += 4)
        put(c.gain, i, b.outputScale * at(c.gain, i));

    // The DC blocker at 18 Hz, the saturation with a fixed ceiling of 1 / tanh(1.48), the output
    // smoothing and the safety reset: a runaway or non-finite output restarts the voice from
    // silence. The one-poles run four samples at a time. Their groups follow on from one another
    // across runs, and a group that a run splits goes one sample at a time through the same
    // arithmetic, so that any split of the same notes into blocks renders the same samples.
    const auto step = [&](int n)
    {
        const auto k = static_cast<size_t>(n);
        const int position = v.outputGroupPosition;
        if (position == 0)
            v.outputGroupStart = {v.dcState[0], v.dcState[1], v.lastOutput[0], v.lastOutput[1]};
        float* signal[2] = {&c.left[k], &c.right[k]};
        std::array<float, 2> output{};
        for (size_t channel = 0; channel < 2; ++channel)
        {
            const float x = *signal[channel];
            auto& dcInputs = v.outputGroupInputs[channel];
            dcInputs[static_cast<size_t>(position)] = b.dcBlocker.coefficient() * x;
            v.dcState[channel] = b.dcBlocker.lane(position, dcInputs.data(), v.outputGroupStart[channel]);
            const float saturated =
                fm::tanh(1.48f * c.gain[k] * (x - v.dcState[channel])) * outputSaturationCeiling;
            auto& smoothingInputs = v.outputGroupInputs[2 + channel];
            smoothingInputs[static_cast<size_t>(position)] = b.outputSmoothing.coefficient() * saturated;
            output[channel] =
                b.outputSmoothing.lane(position, smoothingInputs.data(), v.outputGroupStart[2 + channel]);
        }
        v.lastOutput = output;
        v.outputGroupPosition = (position + 1) % 4;
        *signal[0] = output[0];
        *signal[1] = output[1];
        return std::abs(output[0]) <= 8.0f && std::abs(output[1]) <= 8.0f;
    };

    int sounding = numSamples;
    int n = 0;
    for (; n < numSamples && v.outputGroupPosition != 0 && sounding == numSamples; ++n)
        if (!step(n))
            sounding = n;
    if (sounding == numSamples)
    {
        // The whole groups, each stage over all of them before the next, so that the processor
        // overlaps the groups of a stage.
        const int first = n;
        const int end = first + (numSamples - first) / 4 * 4;
        Float4 dcLeft = v.dcState[0];
        Float4 dcRight = v.dcState[1];
        for (int i = first; i < end; i += 4)
        {
            const Float4 x = at(c.left, i);
            put(c.left, i, x - b.dcBlocker.next(x, dcLeft));
            const Float4 y = at(c.right, i);
            put(c.right, i, y - b.dcBlocker.next(y, dcRight));
        }
        for (int i = first; i < end; i += 4)
        {
            const Float4 gain = 1.48f * at(c.gain, i);
            put(c.left, i, fm::tanh(gain * at(c.left, i)) * outputSaturationCeiling);
            put(c.right, i, fm::tanh(gain * at(c.right, i)) * outputSaturationCeiling);
        }
        Float4 lastLeft = v.lastOutput[0];
        Float4 lastRight = v.lastOutput[1];
        for (int i = first; i < end && sounding == numSamples; i += 4)
        {
            const Float4 outputLeft = b.outputSmoothing.next(at(c.left, i), lastLeft);
            const Float4 outputRight = b.outputSmoothing.next(at(c.right, i), lastRight);
            put(c.left, i, outputLeft);
            put(c.right, i, outputRight);
            const int withinBounds = simd::laneBits(simd::abs(outputLeft) <= Float4(8.0f) &&
                                                    simd::abs(outputRight) <= Float4(8.0f));
            for (int lane = 0; lane < 4 && sounding == numSamples; ++lane)
                if ((withinBounds >> lane & 1) == 0)
                    sounding = i + lane;
        }
        v.dcState = {simd::firstLane(dcLeft), simd::firstLane(dcRight)};
        v.lastOutput = {simd::firstLane(lastLeft), simd::firstLane(lastRight)};
        for (n = end; n < numSamples && sounding == numSamples; ++n)
            if (!step(n))
                sounding = n;
    }

    if (left != nullptr)
        for (int i = 0; i < sounding; ++i)
            left[i] += c.left[static_cast<size_t>(i)];
    if (right != nullptr)
        for (int i = 0; i < sounding; ++i)
            right[i] += c.right[static_cast<size_t>(i)];

    if (sounding < numSamples)
    {
        v.reset(); // the runaway sample itself is silent
        return sounding + 1;
    }
    return numSamples;
}

int TalvaneEngine::fadeOut(int firstSample, int numSamples, float* left, float* right) noexcept
{
    const auto& b = block;
    auto& v = voice;
    // The fade moves the output smoothing's state its own way: the output stage's next group
    // starts afresh from where the fade leaves it.
    v.outputGroupPosition = 0;
    for (int i = firstSample; i < numSamples; ++i)
    {
        if (i > firstSample)
        {
            // The velocity and the envelopes keep moving (the ones still releasing are shown);
            // the amp envelope, once idle, stays idle.
            v.velocity += (v.targetVelocity - v.velocity) * b.velocitySmoothing;
            v.ampEnvelope.advance(b.ampSegments);
            v.punchEnvelope.advance(b.punchSegments);
            v.bodyEnvelope.advance(b.bodySegments);
            v.growlEnvelope.advance(b.growlSegments);
            v.filterEnvelope.advance(b.filterSegments);
        }

        v.gainTarget = 0.0f;
        v.voiceGain += (0.0f - v.voiceGain) * b.fadeGainSmoothing;
        for (auto& value : v.lastOutput)
            value += (0.0f - value) * b.fadeOutputSmoothing;
        if (left != nullptr)
            left[i] += v.lastOutput[0];
        if (right != nullptr)
            right[i] += v.lastOutput[1];
        if (v.voiceGain < 0.0006f && std::abs(v.lastOutput[0]) < 0.0006f &&
            std::abs(v.lastOutput[1]) < 0.0006f)
        {
            v.active = false;
            return i + 1;
        }
    }
    return numSamples;
}
