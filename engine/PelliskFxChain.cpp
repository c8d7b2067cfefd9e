// The per-sample effects chain: tone shaper, chorus, upper width, dimension, atmosphere,
// delay, reverb and soft limiter, run in place on one block.

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneTypes.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define PELLISK_FX_HAS_MXCSR 1
#endif

namespace
{
constexpr float silenceThreshold = 3e-5f;
constexpr float wetThreshold = 1e-6f;
// Per-sample slew of the filter coefficient cache, so a type or colour change glides.
constexpr float coefficientSlew = 0.0025f;
// Far above anything the processor passes (its guard stops at 8). It keeps the tone
// shaper's differences finite, so a freak input cannot latch its states at infinity.
constexpr float inputCeiling = 1.0e6f;

// Reverb line base lengths in seconds: mutually prime-ish so the echoes do not pile up.
constexpr float reverbBaseSeconds[PelliskFxEngine::numReverbLines] = {0.0297f, 0.0371f, 0.0411f, 0.0531f,
                                                                      0.0617f, 0.0713f, 0.0797f, 0.0893f};

// Flushes denormals to zero while the chain runs: the feedback paths decay towards zero
// for ever once the input stops. The processor does the same; this keeps the engine safe
// for any caller.
#if PELLISK_FX_HAS_MXCSR
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | flushToZero | denormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int flushToZero = 0x8000;
    static constexpr unsigned int denormalsAreZero = 0x0040;
    unsigned int saved;
};
#else
// Elsewhere the caller's own floating-point mode applies.
class ScopedFlushDenormals
{
};
#endif

float frac(float x)
{
    return std::fabs(x) < 8388608.0f ? x - std::floor(x) : 0.0f;
}

float sanitiseInput(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    return std::clamp(x, -inputCeiling, inputCeiling);
}

float peakOf(const float* samples, int numSamples)
{
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float magnitude = std::fabs(sanitiseInput(samples[i]));
        if (magnitude > peak)
            peak = magnitude;
    }
    return peak;
}

void trackPeak(float& peak, float a, float b)
{
    peak = std::max({peak, std::fabs(a), std::fabs(b)});
}
} // namespace

// What one block needs besides the engine state: settings fixed for the block and the
// block's wet peaks for the tail trackers.
struct PelliskFxEngine::BlockContext
{
    float rate = 0.0f;
    float invRate = 0.0f;
    Switches on;
    DelayStyle delayStyle{};
    ReverbStyle reverbStyle{};
    bool pingPong = false;
    bool plateReverb = false;
    bool cloudReverb = false;
    bool modulatedPreDelay = false;
    int reverbLineCount = numReverbLines;
    float reverbTapGain = 0.24f;

    bool chorusRinging = false;
    bool widthRinging = false;
    bool dimensionRinging = false;
    bool atmosphereRinging = false;
    bool delayRinging = false;
    bool reverbRinging = false;

    float chorusPeak = 0.0f;
    float widthPeak = 0.0f;
    float dimensionPeak = 0.0f;
    float glassPeak = 0.0f;
    float glowPeak = 0.0f;
    float delayPeak = 0.0f;
    float reverbPeak = 0.0f;

    float ms(float milliseconds) const { return milliseconds * 0.001f * rate; }
    void advance(float& phase, float hz) const { phase = frac(phase + hz * invRate); }
};

void PelliskFxEngine::computeCoefficientTargets(const PelliskFxParameters& p, const ReverbStyle& reverbStyle,
                                                const DelayStyle& delayStyle)
{
    const float rate = static_cast<float>(sampleRate);
    const float damp =
        reverbStyle.dampMin + (reverbStyle.dampMax - reverbStyle.dampMin) * clamp01(p.reverbDamp);
    auto& t = coefficientTarget;
    t[dimensionLowCut] = onePoleCoefficient(120.0f + 120.0f * clamp01(p.dimensionSpread), rate);
    t[dimensionTone] = onePoleCoefficient(3800.0f + 12700.0f * clamp01(p.dimensionTone), rate);
    t[delayLowCut] = onePoleCoefficient(delayStyle.lowCutHz, rate);
    t[delayHighCut] = onePoleCoefficient(delayStyle.highCutHz, rate);
    t[glassColour] = onePoleCoefficient(900.0f + 6800.0f * clamp01(p.sparkleColor), rate);
    t[glowWarmth] = onePoleCoefficient(450.0f + 4600.0f * clamp01(p.glowWarmth), rate);
    t[reverbLowCut] = onePoleCoefficient(reverbStyle.lowCutHz, rate);
    t[reverbHighCut] = onePoleCoefficient(reverbStyle.highCutHz, rate);
    t[reverbDamping] = onePoleCoefficient(700.0f + 16000.0f * (1.0f - damp), rate);
}

void PelliskFxEngine::process(float* left, float* right, int numSamples,
                              const PelliskFxParameters& parameters) noexcept
{
    if (left == nullptr || numSamples < 1 || !(sampleRate > 0.0))
        return;

    const bool mono = right == nullptr || right == left;
    if (mono)
    {
        if (static_cast<int>(monoScratch.size()) < numSamples)
            return;
        std::copy(left, left + numSamples, monoScratch.begin());
        right = monoScratch.data();
    }

    const ScopedFlushDenormals noDenormals;

    const float inputPeak = std::max(peakOf(left, numSamples), peakOf(right, numSamples));
    setTargets(parameters);
    const bool signalPresent = inputPeak > silenceThreshold;
    if (!smoothersInitialised)
        initialiseSmoothers();

    // Nothing audible can come out: leave the block exactly as it came.
    if (allWetLevelsSilent() && !hasActiveTail())
        return;

    BlockContext block;
    block.on = resolveSwitches(parameters);
    block.delayStyle = getDelayStyle(parameters.delayType);
    block.reverbStyle = getReverbStyle(parameters.reverbType);
    const int delayType = std::clamp(parameters.delayType, 0, 5);
    const int reverbType = std::clamp(parameters.reverbType, 0, 5);
    block.pingPong = delayType == static_cast<int>(DelayType::pingPong);
    block.plateReverb = reverbType == static_cast<int>(ReverbType::plate);
    block.cloudReverb = reverbType == static_cast<int>(ReverbType::cloud);

    const int mode = parameters.performanceMode;
    block.modulatedPreDelay = mode <= static_cast<int>(PerformanceMode::optimal);
    block.reverbLineCount = mode <= static_cast<int>(PerformanceMode::optimal)    ? 8
                            : mode == static_cast<int>(PerformanceMode::cpuSaver) ? 6
                                                                                  : 4;
    // Fewer lines sum to less, so each keeps a larger share of the output.
    block.reverbTapGain = block.reverbLineCount == 8 ? 0.24f : block.reverbLineCount == 6 ? 0.285f : 0.34f;

    // Ringing is judged once per block, as setTargets left the tails.
    block.chorusRinging = chorusTail.active();
    block.widthRinging = widthTail.active();
    block.dimensionRinging = dimensionTail.active();
    block.atmosphereRinging = glassTail.active() || glowTail.active();
    block.delayRinging = delayTail.active();
    block.reverbRinging = reverbTail.active();

    computeCoefficientTargets(parameters, block.reverbStyle, block.delayStyle);
    if (!coefficientsInitialised)
    {
        coefficientCurrent = coefficientTarget;
        coefficientsInitialised = true;
    }

    const float k160 = onePoleCoefficient(160.0f, static_cast<float>(sampleRate));
    const float k2100 = onePoleCoefficient(2100.0f, static_cast<float>(sampleRate));
    block.rate = static_cast<float>(sampleRate);
    block.invRate = 1.0f / block.rate;

    const auto& s = currentValues;
    // Once a step leaves the controls (or the coefficients) as they were, every later step in
    // the block would too, so the stepping stops until the next block sets new targets.
    bool controlsMoving = true;
    bool coefficientsMoving = true;
    for (int n = 0; n < numSamples; ++n)
    {
        float l = sanitiseInput(left[n]);
        float r = sanitiseInput(right[n]);

        if (controlsMoving)
        {
            const auto before = currentValues;
            for (int slot = 0; slot < numControls; ++slot)
                nextSmoothed(slot);
            controlsMoving = currentValues != before;
        }
        if (coefficientsMoving)
        {
            const auto before = coefficientCurrent;
            for (int c = 0; c < numCoefficients; ++c)
                coefficientCurrent[static_cast<size_t>(c)] +=
                    (coefficientTarget[static_cast<size_t>(c)] - coefficientCurrent[static_cast<size_t>(c)]) *
                    coefficientSlew;
            coefficientsMoving = coefficientCurrent != before;
        }

        // Tone shaper: three bands, each with its own saturation. It feeds the modulation
        // effects and the atmosphere but leaves the running signal alone.
        auto& tone = toneState;
        tone[0] += (l - tone[0]) * k160;
        tone[1] += (r - tone[1]) * k160;
        tone[2] += ((l - tone[0]) - tone[2]) * k2100;
        tone[3] += ((r - tone[1]) - tone[3]) * k2100;
        const float highL = l - tone[0] - tone[2];
        const float highR = r - tone[1] - tone[3];
        const float toneL = 0.98f * fastTanh(1.12f * tone[0]) + 0.96f * fastTanh(1.34f * tone[2]) +
                            0.84f * fastTanh(1.54f * highL);
        const float toneR = 0.98f * fastTanh(1.12f * tone[1]) + 0.96f * fastTanh(1.34f * tone[3]) +
                            0.84f * fastTanh(1.54f * highR);

        if (s[chorusWetSlot] > wetThreshold || block.chorusRinging)
            runChorus(l, r, toneL, toneR, block);
        if (s[widthWetSlot] > wetThreshold || block.widthRinging)
            runUpperWidth(l, r, toneL, toneR, block);
        if (s[dimensionWetSlot] > wetThreshold || block.dimensionRinging)
            runDimension(l, r, toneL, toneR, block);
        if (s[glassWetSlot] > wetThreshold || s[glowWetSlot] > wetThreshold || block.atmosphereRinging)
            runAtmosphere(l, r, toneL, toneR, block);
        if (s[delayWetSlot] > wetThreshold || block.delayRinging)
            runDelay(l, r, block);
        if (s[reverbWetSlot] > wetThreshold || block.reverbRinging)
            runReverb(l, r, block);

        left[n] = softLimit(l);
        right[n] = softLimit(r);
    }

    const Switches& on = block.on;
    chorusTail.update(block.chorusPeak, inputPeak, on.chorus && signalPresent);
    widthTail.update(block.widthPeak, inputPeak, on.width && signalPresent);
    dimensionTail.update(block.dimensionPeak, inputPeak, on.dimension && signalPresent);
    delayTail.update(block.delayPeak, inputPeak, on.delay && signalPresent);
    reverbTail.update(block.reverbPeak, inputPeak, on.reverb && signalPresent);
    glassTail.update(block.glassPeak, inputPeak, on.atmosphere && signalPresent);
    glowTail.update(block.glowPeak, inputPeak, on.atmosphere && signalPresent);

    if (mono)
        for (int n = 0; n < numSamples; ++n)
            left[n] = (left[n] + right[n]) * 0.5f;
}

void PelliskFxEngine::runChorus(float& l, float& r, float toneL, float toneR, BlockContext& block)
{
    const auto& s = currentValues;
    const float amount = s[chorusAmountSlot];
    const float depth = s[chorusDepthSlot];
    const float wet = s[chorusWetSlot];

    const float depthMs = (2.4f + 2.8f * amount) * depth + 0.45f;
    const float baseMs = 6.5f + 5.5f * amount;
    const float p1 = chorusPhase;
    const float p2 = chorusPhase + 0.22f + 0.28f * amount;
    const float d1 = block.ms(fastSin(p1) * depthMs + baseMs);
    const float d2 = block.ms(fastSin(p2) * depthMs + baseMs);

    const float wetL = 0.76f * chorusLeft.read(d1) + 0.24f * chorusRight.read(1.07f * d1);
    const float wetR = 0.76f * chorusRight.read(d2) + 0.24f * chorusLeft.read(0.93f * d2);

    // Each line is fed back, gently, from the other side's wet signal.
    auto& feedback = chorusFeedbackState;
    feedback[0] += (wetR - feedback[0]) * 0.08f;
    feedback[1] += (wetL - feedback[1]) * 0.08f;
    const float inL = block.on.chorus ? toneL : 0.0f;
    const float inR = block.on.chorus ? toneR : 0.0f;
    chorusLeft.push(0.055f * feedback[0] + inL);
    chorusRight.push(0.055f * feedback[1] + inR);

    trackPeak(block.chorusPeak, wetL, wetR);
    l = l * (1.0f - 0.22f * wet) + wetL * wet;
    r = r * (1.0f - 0.22f * wet) + wetR * wet;
    block.advance(chorusPhase, s[chorusRateSlot]);
}

void PelliskFxEngine::runUpperWidth(float& l, float& r, float toneL, float toneR, BlockContext& block)
{
    const auto& s = currentValues;
    const float amount = s[widthAmountSlot];
    const float depth = s[widthDepthSlot];
    const float spread = s[widthSpreadSlot];
    const float wet = s[widthWetSlot];
    const float rate = s[widthRateSlot];

    const float offset = 0.36f * spread + 0.14f;
    const float depthA = (4.2f * amount + 3.2f) * depth + 0.8f;
    const float depthB = (5.6f * amount + 4.3f) * depth + 1.2f;
    const float pA = widthPhaseA;
    const float pB = widthPhaseB + 0.31f;

    const float a1 = widthLeft.read(block.ms(fastSin(pA) * depthA + 8.5f));
    const float b1 = widthRight.read(block.ms(fastSin(pA + offset) * depthA + 9.3f));
    const float a2 = widthLeft.read(block.ms(fastSin(pB) * depthB + 15.0f));
    const float b2 = widthRight.read(block.ms(fastSin(pB + offset) * depthB + 16.2f));

    const float mixL = 0.58f * a1 + 0.42f * a2;
    const float mixR = 0.58f * b1 + 0.42f * b2;
    const float mid = (mixL + mixR) * 0.5f;
    const float side = (mixL - mixR) * 0.5f * (1.0f + 0.72f * spread);

    auto& smooth = widthSmoothState;
    smooth[0] += ((mid + side) - smooth[0]) * 0.2f;
    smooth[1] += ((mid - side) - smooth[1]) * 0.2f;
    const float outL = 0.94f * fastTanh(1.08f * smooth[0]);
    const float outR = 0.94f * fastTanh(1.08f * smooth[1]);

    if (block.on.width)
    {
        const float cross = 0.025f + 0.075f * spread;
        widthLeft.push((1.0f - cross) * toneL + cross * toneR);
        widthRight.push((1.0f - cross) * toneR + cross * toneL);
    }
    else
    {
        widthLeft.push(0.0f);
        widthRight.push(0.0f);
    }

    trackPeak(block.widthPeak, outL, outR);
    l = l * (1.0f - 0.2f * wet) + outL * wet;
    r = r * (1.0f - 0.2f * wet) + outR * wet;
    block.advance(widthPhaseA, rate);
    block.advance(widthPhaseB, (0.61f + 0.22f * spread) * rate);
}

void PelliskFxEngine::runDimension(float& l, float& r, float toneL, float toneR, BlockContext& block)
{
    const auto& s = currentValues;
    const float amount = s[dimensionAmountSlot];
    const float depth = s[dimensionDepthSlot];
    const float spread = s[dimensionSpreadSlot];
    const float wet = s[dimensionWetSlot];
    const float rate = s[dimensionRateSlot];

    const float offset = 0.42f * spread + 0.18f;
    const float da = (2.8f * amount + 1.8f) * depth + 0.4f;
    const float pA = dimensionPhaseA;
    const float pB = dimensionPhaseB;

    // Each side is built mainly from the opposite line.
    const float rA1 = dimensionRight.read(block.ms(7.5f * spread + 5.0f + fastSin(pA) * da));
    const float rB1 = dimensionLeft.read(block.ms(11.0f * spread + 13.0f + 0.65f * da * fastSin(pB)));
    const float rA2 = dimensionLeft.read(block.ms(9.0f * spread + 6.5f + fastSin(pA + offset) * da));
    const float rB2 =
        dimensionRight.read(block.ms(12.0f * spread + 15.0f + 0.65f * da * fastSin(pB + offset)));
    const float outA = 0.68f * rA1 + 0.32f * rB1;
    const float outB = 0.68f * rA2 + 0.32f * rB2;

    // High-passed at 120 to 240 Hz, low-passed at the tone frequency.
    const float c0 = coefficientCurrent[dimensionLowCut];
    const float c1 = coefficientCurrent[dimensionTone];
    auto& f = dimensionFilterState;
    f[0] += (outA - f[0]) * c0;
    f[1] += (outB - f[1]) * c0;
    f[2] += ((outA - f[0]) - f[2]) * c1;
    f[3] += ((outB - f[1]) - f[3]) * c1;
    const float bandA = f[2];
    const float bandB = f[3];

    dimensionLeft.push(block.on.dimension ? toneL : 0.0f);
    dimensionRight.push(block.on.dimension ? toneR : 0.0f);

    trackPeak(block.dimensionPeak, bandA, bandB);
    l = l * (1.0f - 0.16f * wet) + bandA * wet;
    r = r * (1.0f - 0.16f * wet) + bandB * wet;
    block.advance(dimensionPhaseA, rate);
    block.advance(dimensionPhaseB, 0.617f * rate);
}

void PelliskFxEngine::runAtmosphere(float& l, float& r, float toneL, float toneR, BlockContext& block)
{
    const auto& s = currentValues;
    const float glassAmount = s[glassAmountSlot];
    const float glassColourValue = s[glassColourSlot];
    const float glassMotion = s[glassMotionSlot];
    const float glassWet = s[glassWetSlot];
    const float glowAmount = s[glowAmountSlot];
    const float glowWarmthValue = s[glowWarmthSlot];
    const float glowBloom = s[glowBloomSlot];
    const float glowWet = s[glowWetSlot];

    const float xL = block.on.atmosphere ? toneL : 0.0f;
    const float xR = block.on.atmosphere ? toneR : 0.0f;

    // Glass: the part above the colour frequency, circulating between two short lines.
    const float c4 = coefficientCurrent[glassColour];
    auto& hp = glassHighPassState;
    hp[0] += (xL - hp[0]) * c4;
    hp[1] += (xR - hp[1]) * c4;
    const float hpL = xL - hp[0];
    const float hpR = xR - hp[1];

    const float mod = 2.8f * glassMotion * fastSin(atmospherePhase);
    const float rB = glassRight.read(block.ms(18.0f + 42.0f * glassColourValue + mod));
    const float rA = glassLeft.read(block.ms(23.0f + 47.0f * glassColourValue - 0.73f * mod));
    const float glassFeed = 0.45f + 0.55f * glassAmount;
    const float glassCross = 0.12f + 0.32f * glassAmount;
    glassLeft.push(hpL * glassFeed + rB * glassCross);
    glassRight.push(hpR * glassFeed + rA * glassCross);

    const float glassDrive = 1.1f + 1.4f * glassAmount;
    const float glassL = fastTanh(rB * glassDrive);
    const float glassR = fastTanh(rA * glassDrive);
    trackPeak(block.glassPeak, glassL, glassR);

    // Glow: a warm low-passed echo whose sides feed each other.
    const float c5 = coefficientCurrent[glowWarmth];
    auto& lp = glowLowPassState;
    lp[0] += (xL - lp[0]) * c5;
    lp[1] += (xR - lp[1]) * c5;

    const float rC = glowLeft.read(block.ms(52.0f + 145.0f * glowBloom));
    const float rD = glowRight.read(block.ms(61.0f + 161.0f * glowBloom));
    auto& echo = glowEchoState;
    const float echoCoefficient = 0.06f + 0.18f * glowWarmthValue;
    echo[0] += (rC - echo[0]) * echoCoefficient;
    echo[1] += (rD - echo[1]) * echoCoefficient;
    const float glowFeed = 0.35f + 0.65f * glowAmount;
    const float glowCross = 0.18f + 0.43f * glowBloom;
    glowLeft.push(fastTanh(lp[0] * glowFeed + echo[1] * glowCross));
    glowRight.push(fastTanh(lp[1] * glowFeed + echo[0] * glowCross));

    const float glowL = 0.72f * rC + 0.28f * echo[1];
    const float glowR = 0.72f * rD + 0.28f * echo[0];
    trackPeak(block.glowPeak, glowL, glowR);

    // Added on top and normalised, instead of taking the dry signal down.
    const float norm = 1.0f / (1.0f + 0.18f * glassWet + 0.22f * glowWet);
    l = (l + glassL * glassWet + glowL * glowWet) * norm;
    r = (r + glassR * glassWet + glowR * glowWet) * norm;
    block.advance(atmospherePhase, 0.025f + 0.24f * glassMotion);
}

void PelliskFxEngine::runDelay(float& l, float& r, BlockContext& block)
{
    const auto& s = currentValues;
    const auto& style = block.delayStyle;
    const float time = s[delayTimeSlot];
    const float feedback = s[delayFeedbackSlot];
    const float wet = s[delayWetSlot];

    const float wow = style.wowDepthMs * fastSin(delayWowPhase);
    const float tapL = delayLeft.read(style.leftTimeScale * time * block.rate + block.ms(wow));
    const float tapR = delayRight.read(style.rightTimeScale * time * block.rate - 0.73f * block.ms(wow));

    // Feedback: the taps blended across ("Ping Pong" swaps them entirely), band-limited,
    // scaled and saturated, so the loop gain stays below one at every setting.
    const float cross = style.crossFeed;
    const float xL = (1.0f - cross) * tapL + cross * tapR;
    const float xR = (1.0f - cross) * tapR + cross * tapL;
    const float c2 = coefficientCurrent[delayLowCut];
    const float c3 = coefficientCurrent[delayHighCut];
    auto& f = delayFilterState;
    f[0] += (xL - f[0]) * c2;
    f[1] += (xR - f[1]) * c2;
    f[2] += ((xL - f[0]) - f[2]) * c3;
    f[3] += ((xR - f[1]) - f[3]) * c3;
    const float gain = std::min(feedback * style.feedbackScale, style.feedbackLimit);

    float inL = 0.0f;
    float inR = 0.0f;
    if (block.on.delay)
    {
        if (block.pingPong)
        {
            inL = (l + r) * 0.5f;
        }
        else
        {
            inL = l + style.inputCrossMix * r;
            inR = r + style.inputCrossMix * l;
        }
    }
    delayLeft.push(saturateFeedback(f[2] * gain + inL, style.drive));
    delayRight.push(saturateFeedback(f[3] * gain + inR, style.drive));

    const float mid = (tapL + tapR) * 0.5f;
    const float side = (tapL - tapR) * 0.5f * style.stereoWidth;
    const float outL = (mid + side) * style.outputGain;
    const float outR = (mid - side) * style.outputGain;

    trackPeak(block.delayPeak, outL, outR);
    l = l * (1.0f - 0.1f * wet) + outL * wet;
    r = r * (1.0f - 0.1f * wet) + outR * wet;
    block.advance(delayWowPhase, style.wowRateHz);
}

void PelliskFxEngine::runReverb(float& l, float& r, BlockContext& block)
{
    const auto& s = currentValues;
    const auto& style = block.reverbStyle;
    const float amount = s[reverbAmountSlot];
    const float size01 = s[reverbSizeSlot];
    const float wet = s[reverbWetSlot];
    const int lineCount = block.reverbLineCount;

    const float inL = block.on.reverb ? l : 0.0f;
    const float inR = block.on.reverb ? r : 0.0f;

    float preMs = style.preDelayMs;
    if (block.modulatedPreDelay)
        preMs += style.modDepthMs * fastSin(reverbModPhase);
    // Written first, so the pre-delay counts from the sample just written.
    preDelayLeft.push(inL);
    preDelayRight.push(inR);
    const float pL = preDelayLeft.read(block.ms(preMs));
    const float pR = preDelayRight.read(block.ms(preMs));

    const float c6 = coefficientCurrent[reverbLowCut];
    const float c7 = coefficientCurrent[reverbHighCut];
    auto& f = reverbInputFilterState;
    f[0] += (pL - f[0]) * c6;
    f[1] += (pR - f[1]) * c6;
    f[2] += ((pL - f[0]) - f[2]) * c7;
    f[3] += ((pR - f[1]) - f[3]) * c7;
    const float inMid = (f[2] + f[3]) * 0.5f;
    const float inSide = (f[2] - f[3]) * 0.5f;

    const float size = (style.sizeMin + (style.sizeMax - style.sizeMin) * size01) * 1.18f + 0.62f;
    const float c8 = coefficientCurrent[reverbDamping];
    std::array<float, numReverbLines> e{};
    float sum = 0.0f;
    for (int line = 0; line < lineCount; ++line)
    {
        const auto index = static_cast<size_t>(line);
        float delay = reverbBaseSeconds[index] * size * block.rate;
        if (block.cloudReverb)
            delay += fastSin(0.117f * static_cast<float>(line) + reverbModPhase) * (2.0f + 7.0f * amount);
        const float tap = reverbLines[index].read(delay);
        reverbDampState[index] += (tap - reverbDampState[index]) * c8;
        e[index] = reverbDampState[index];
        sum += e[index];
    }

    // Householder feedback: each line gets its own output minus twice the mean, an
    // orthogonal mix, so the gain below alone sets the decay.
    const float twiceMean = 2.0f * (sum / static_cast<float>(lineCount));
    const float gain = std::min(0.045f * amount + style.feedbackBase + 0.025f * size01, 0.935f);
    const float inject = block.on.reverb ? (0.13f + 0.18f * amount) * inMid : 0.0f;
    for (int line = 0; line < lineCount; ++line)
    {
        const auto index = static_cast<size_t>(line);
        const float sideSign = (line % 2 == 0) ? 1.0f : -1.0f;
        reverbLines[index].push(fastTanh(sideSign * 0.08f * inSide + inject + (e[index] - twiceMean) * gain));
    }
    // Lines switched out by the performance mode empty themselves.
    for (int line = lineCount; line < numReverbLines; ++line)
        reverbLines[static_cast<size_t>(line)].push(0.0f);

    // Lines beyond the count read as 0 here, so one tap formula serves 4, 6 and 8 lines.
    const float tapA = e[0] + 0.7f * e[1] - 0.8f * e[2] + 0.55f * e[3] - 0.65f * e[4] + 0.9f * e[5] +
                       0.5f * e[6] - 0.75f * e[7];
    const float tapB = -0.65f * e[0] + 0.9f * e[1] + 0.55f * e[2] - 0.8f * e[3] + e[4] + 0.7f * e[5] -
                       0.75f * e[6] + 0.5f * e[7];
    const float a = tapA * block.reverbTapGain * style.outputGain;
    const float b = tapB * block.reverbTapGain * style.outputGain;
    const float mid = (a + b) * 0.5f;
    const float side = (a - b) * 0.5f * style.stereoWidth;
    float outL = mid + side;
    float outR = mid - side;

    if (block.plateReverb)
    {
        outL = 0.94f * fastTanh(1.1f * outL);
        outR = 0.94f * fastTanh(1.1f * outR);
    }
    else if (block.cloudReverb)
    {
        const float m = (outL + outR) * 0.5f;
        const float sd = (outL - outR) * 0.5f * 1.16f;
        outL = m + sd;
        outR = m - sd;
    }

    trackPeak(block.reverbPeak, outL, outR);
    l = l * (1.0f - 0.18f * wet) + outL * wet;
    r = r * (1.0f - 0.18f * wet) + outR * wet;
    block.advance(reverbModPhase, style.modRateHz);
}
