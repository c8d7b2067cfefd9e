// Building blocks and control of the effects engine: delay lines, tail trackers, style
// tables, numeric helpers, preparing and resetting, and the smoothed control targets.
// The per-sample chain lives in PelliskFxChain.cpp.

#include "engine/PelliskFxEngine.h"

#include "engine/TalvaneTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Tail level at or below this counts as silence: update() zeroes the level there and active()
// ignores it.
constexpr float silenceThreshold = 3e-5f;
// A wet level above this keeps a tail active; allWetLevelsSilent() uses the same bar for the
// smoothed wet slots.
constexpr float wetThreshold = 1e-6f;
constexpr float tailDecayPerBlock = 0.94f;
// prepare() uses this rate for any requested rate at or below it, and for a non-finite one.
constexpr double minimumSampleRate = 8000.0;
// Far above any real audio interface; keeps the line lengths (and their int arithmetic)
// within reason when a host passes something absurd.
constexpr double maximumSampleRate = 768000.0;
// Used by onePoleCoefficient() to turn a cutoff in hertz into radians per sample.
constexpr float twoPi = 6.28318530717958647692f;

// Values not below hi (NaN included) give hi, values not above lo give lo.
float clampRange(float x, float lo, float hi)
{
    // The negated comparisons make NaN fail both tests' inner comparison, so NaN lands on hi.
    // Callers pass lo below hi.
    if (!(x < hi))
        return hi;
    if (!(x > lo))
        return lo;
    return x;
}

// Rounds the length up to whole samples and adds 16 guard samples, never below 8. For example,
// 0.06 s at 48000 Hz gives 2880 + 16 = 2896.
int lineLength(double seconds, double sampleRate)
{
    return std::max(8, static_cast<int>(std::ceil(seconds * sampleRate)) + 16);
}

// Line lengths in seconds, long enough for the largest modulated read of each stage.
constexpr double chorusLineSeconds = 0.06;
constexpr double widthLineSeconds = 0.09;
constexpr double dimensionLineSeconds = 0.11;
constexpr double delayLineSeconds = 1.65;
constexpr double glassLineSeconds = 0.22;
constexpr double glowLineSeconds = 0.36;
constexpr double preDelayLineSeconds = 0.1;
constexpr double reverbLineSeconds = 0.52;
} // namespace

//==============================================================================
void PelliskFxEngine::DelayBuffer::prepare(int length)
{
    // The 8-sample floor keeps read() above its n <= 3 cut-off. assign() also zeroes a line that
    // is being re-prepared.
    buffer.assign(static_cast<size_t>(std::max(length, 8)), 0.0f);
    writeIndex = 0;
}

// Keeps the allocated size and only zeroes the contents, so reset() never allocates.
void PelliskFxEngine::DelayBuffer::reset()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

//==============================================================================
void PelliskFxEngine::TailState::reset()
{
    level = 0.0f;
    mix = 0.0f;
}

// Clamps newMix to 0..1. When enabled, the clamped value is stored and returned. When disabled,
// the stored mix is held while the tail rings. For example, with level 0.2 and stored mix 0.4 it
// returns 0.4. Once the tail is silent, the mix drops to zero.
float PelliskFxEngine::TailState::resolveMix(bool enabled, float newMix)
{
    const float m = clamp01(newMix);
    if (enabled)
    {
        mix = m;
        return m;
    }
    // A switched-off effect keeps its last wet level for as long as its tail rings.
    if (active())
        return mix;
    mix = 0.0f;
    return 0.0f;
}

// Decaying peak hold. The held level falls by tailDecayPerBlock and is raised to the new wet peak
// if that is larger. For example, level 0.5 with wetPeak 0.1 gives max(0.47, 0.1) = 0.47. A NaN,
// infinite or negative peak counts as zero.
void PelliskFxEngine::TailState::update(float wetPeak, float inputPeak, bool isActive)
{
    float next = tailDecayPerBlock * level;
    const float wet = std::isfinite(wetPeak) && wetPeak > 0.0f ? wetPeak : 0.0f;
    if (wet > next)
        next = wet;

    // While the effect is fed, only the level is cleared at silence. The mix stays, so active()
    // remains true as long as the mix exceeds wetThreshold.
    if (isActive)
    {
        // While the effect is fed, the input scaled by the wet level counts as ringing too.
        const float fed = inputPeak * mix;
        if (fed > next)
            next = fed;
        level = next < silenceThreshold ? 0.0f : next;
        return;
    }

    // Once switched off and decayed, both fields are cleared. active() then turns false, and the
    // next disabled resolveMix() returns 0.
    if (next < silenceThreshold)
    {
        level = 0.0f;
        mix = 0.0f;
        return;
    }
    level = next;
}

bool PelliskFxEngine::TailState::active() const
{
    // True if either the held level or the held mix is above its threshold.
    return level > silenceThreshold || mix > wetThreshold;
}

//==============================================================================
PelliskFxEngine::DelayStyle PelliskFxEngine::getDelayStyle(int type)
{
    // leftTimeScale, rightTimeScale, feedbackScale, feedbackLimit, crossFeed, inputCrossMix,
    // lowCutHz, highCutHz, drive, wowDepthMs, wowRateHz, stereoWidth, outputGain
    static constexpr DelayStyle styles[] = {
        {1.0f, 0.97f, 1.0f, 0.62f, 0.0f, 0.1f, 20.0f, 20000.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},       // Stereo
        {1.0f, 0.995f, 0.96f, 0.7f, 0.04f, 0.04f, 55.0f, 7200.0f, 1.35f, 2.2f, 0.18f, 0.92f, 0.98f}, // Tape
        {1.0f, 1.0f, 1.0f, 0.68f, 1.0f, 0.0f, 30.0f, 16000.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f}, // Ping Pong
        {1.0f, 0.82f, 0.93f, 0.7f, 0.36f, 0.06f, 70.0f, 8500.0f, 1.12f, 1.3f, 0.11f, 1.18f, 0.98f}, // Diffuse
        {1.0f, 0.75f, 1.08f, 0.78f, 0.22f, 0.08f, 140.0f, 4200.0f, 1.65f, 0.6f, 0.08f, 0.92f, 0.94f}, // Dub
        {1.0f, 0.93f, 1.0f, 0.76f, 0.46f, 0.05f, 80.0f, 12500.0f, 1.16f, 6.5f, 0.07f, 1.28f, 1.02f},  // Cloud
    };
    // Out-of-range types map to the nearest end of the table: -3 gives the first row (Stereo) and
    // 9 gives the last (Cloud).
    return styles[std::clamp(type, 0, 5)];
}

PelliskFxEngine::ReverbStyle PelliskFxEngine::getReverbStyle(int type)
{
    // sizeMin, sizeMax, dampMin, dampMax, stereoWidth, preDelayMs, lowCutHz, highCutHz,
    // outputGain, modDepthMs, modRateHz, feedbackBase
    static constexpr ReverbStyle styles[] = {
        {0.18f, 0.62f, 0.42f, 0.88f, 0.72f, 3.5f, 110.0f, 9000.0f, 0.92f, 0.0f, 0.0f, 0.7f},     // Room
        {0.38f, 0.78f, 0.32f, 0.78f, 0.9f, 11.0f, 90.0f, 11500.0f, 0.96f, 0.0f, 0.0f, 0.75f},    // Chamber
        {0.62f, 0.98f, 0.25f, 0.72f, 1.0f, 26.0f, 70.0f, 10500.0f, 1.0f, 0.0f, 0.0f, 0.82f},     // Hall
        {0.52f, 0.9f, 0.08f, 0.52f, 0.94f, 7.0f, 180.0f, 15000.0f, 0.98f, 0.0f, 0.0f, 0.79f},    // Plate
        {0.82f, 0.995f, 0.38f, 0.84f, 1.0f, 44.0f, 55.0f, 8200.0f, 1.02f, 0.45f, 0.035f, 0.88f}, // Cathedral
        {0.74f, 0.995f, 0.16f, 0.62f, 1.0f, 58.0f, 105.0f, 13500.0f, 1.04f, 4.5f, 0.07f, 0.9f},  // Cloud
    };
    // Same clamping as the delay table, over the six reverb rows.
    return styles[std::clamp(type, 0, 5)];
}

//==============================================================================
float PelliskFxEngine::clamp01(float x)
{
    // Through clampRange, NaN yields 1.
    return clampRange(x, 0.0f, 1.0f);
}

// The rate is floored at 8000, which also turns a NaN rate into 8000. The cutoff is clamped to 1
// Hz .. 0.45·rate, and c = 1 − exp(−2πf/r). For example, 1000 Hz at 48000 gives 1 − exp(−0.1309) ≈
// 0.1227. The result is kept within 1e-6 .. 1.
float PelliskFxEngine::onePoleCoefficient(float hz, float rate)
{
    const float r = rate > 8000.0f ? rate : 8000.0f;
    const float f = clampRange(hz, 1.0f, 0.45f * r);
    const float c = 1.0f - std::exp(-twoPi * f / r);
    return clampRange(c, 1e-6f, 1.0f);
}

//==============================================================================
void PelliskFxEngine::prepare(double newSampleRate, int newMaxBlockSize)
{
    // NaN fails the > test and falls to the minimum. Rates above maximumSampleRate are capped, so
    // every line length is computed from 8000 .. 768000.
    sampleRate = newSampleRate > minimumSampleRate && std::isfinite(newSampleRate)
                     ? std::min(newSampleRate, maximumSampleRate)
                     : minimumSampleRate;
    // A block size of zero or less becomes 1, so every scratch row has room for at least one
    // sample.
    maxBlockSize = std::max(newMaxBlockSize, 1);

    // Reads the member sampleRate, so it must run after the clamping above.
    const auto prepareLine = [this](DelayBuffer& line, double seconds)
    { line.prepare(lineLength(seconds, sampleRate)); };

    prepareLine(chorusLeft, chorusLineSeconds);
    prepareLine(chorusRight, chorusLineSeconds);
    prepareLine(widthLeft, widthLineSeconds);
    prepareLine(widthRight, widthLineSeconds);
    prepareLine(dimensionLeft, dimensionLineSeconds);
    prepareLine(dimensionRight, dimensionLineSeconds);
    prepareLine(delayLeft, delayLineSeconds);
    prepareLine(delayRight, delayLineSeconds);
    prepareLine(glassLeft, glassLineSeconds);
    prepareLine(glassRight, glassLineSeconds);
    prepareLine(glowLeft, glowLineSeconds);
    prepareLine(glowRight, glowLineSeconds);
    prepareLine(preDelayLeft, preDelayLineSeconds);
    prepareLine(preDelayRight, preDelayLineSeconds);
    // All reverb lines share one length.
    for (auto& line : reverbLines)
        prepareLine(line, reverbLineSeconds);

    monoScratch.assign(static_cast<size_t>(maxBlockSize), 0.0f);
    // Rounds the block size up to a multiple of four and adds four samples of padding. For
    // example, 130 gives (133 / 4) · 4 + 4 = 136.
    rowLength = static_cast<size_t>((maxBlockSize + 3) / 4 * 4 + 4);
    // One row per control, laid end to end: with rowLength 136, that is 30 · 136 = 4080 floats.
    controlTrack.assign(numControls * rowLength, 0.0f);
    coefficientTrack.assign(numCoefficients * rowLength, 0.0f);
    chunkScratch.assign(numScratchRows * rowLength, 0.0f);

    // A 30 ms one-pole glide per sample for every control.
    smoothingCoefficient = 1.0f - std::exp(-1.0f / (static_cast<float>(sampleRate) * 0.03f));

    // Runs after all sizing, so every line, state and cache starts from zero at the new rate.
    reset();
}

void PelliskFxEngine::reset()
{
    resetChorus();
    resetUpperWidth();
    resetDimension();
    resetDelay();
    resetReverb();
    resetAtmosphere();
    resetToneShaper();

    std::fill(monoScratch.begin(), monoScratch.end(), 0.0f);
    // Both arrays are zeroed. Clearing the flag leaves initialiseSmoothers(), which sets it again,
    // to jump current values straight to the targets.
    currentValues.fill(0.0f);
    targetValues.fill(0.0f);
    smoothersInitialised = false;
    // The coefficient cache keeps its values; the clear flag reseeds it on the next block.
    coefficientsInitialised = false;
}

void PelliskFxEngine::resetChorus()
{
    chorusLeft.reset();
    chorusRight.reset();
    chorusPhase = 0.0f;
    chorusFeedbackState.fill(0.0f);
    chorusTail.reset();
}

void PelliskFxEngine::resetUpperWidth()
{
    widthLeft.reset();
    widthRight.reset();
    widthPhaseA = 0.0f;
    // The two LFOs restart 0.37 of a cycle apart, the same offsets the members start with.
    widthPhaseB = 0.37f;
    widthSmoothState.fill(0.0f);
    widthTail.reset();
}

void PelliskFxEngine::resetDimension()
{
    dimensionLeft.reset();
    dimensionRight.reset();
    // Fixed starting offsets, matching the member defaults, so the two dimension LFOs never begin
    // in step.
    dimensionPhaseA = 0.19f;
    dimensionPhaseB = 0.63f;
    dimensionFilterState.fill(0.0f);
    dimensionTail.reset();
}

void PelliskFxEngine::resetDelay()
{
    delayLeft.reset();
    delayRight.reset();
    delayWowPhase = 0.0f;
    delayFilterState.fill(0.0f);
    delayTail.reset();
}

void PelliskFxEngine::resetReverb()
{
    preDelayLeft.reset();
    preDelayRight.reset();
    for (auto& line : reverbLines)
        line.reset();
    reverbModPhase = 0.0f;
    reverbInputFilterState.fill(0.0f);
    reverbDampState.fill(0.0f);
    reverbTail.reset();
}

void PelliskFxEngine::resetAtmosphere()
{
    glassLeft.reset();
    glassRight.reset();
    glowLeft.reset();
    glowRight.reset();
    // Restarts at the member default of 0.31.
    atmospherePhase = 0.31f;
    glassHighPassState.fill(0.0f);
    glowLowPassState.fill(0.0f);
    glowEchoState.fill(0.0f);
    glassTail.reset();
    glowTail.reset();
}

void PelliskFxEngine::resetToneShaper()
{
    // The tone shaper has no line or tail, only filter state.
    toneState.fill(0.0f);
}

//==============================================================================
PelliskFxEngine::Switches PelliskFxEngine::resolveSwitches(const PelliskFxParameters& parameters)
{
    // The saver modes keep only the reverb; everything else stops taking input.
    const bool fullChain = parameters.performanceMode <= static_cast<int>(PerformanceMode::optimal);
    Switches switches;
    switches.chorus = fullChain && parameters.chorus;
    switches.width = fullChain && parameters.upperWidthFx;
    switches.dimension = fullChain && parameters.dimension;
    switches.delay = fullChain && parameters.delayEnabled;
    switches.atmosphere = fullChain && parameters.sparkleGlowEnabled;
    // The reverb follows its own switch in every mode; setTargets() caps its level instead.
    switches.reverb = parameters.reverb;
    return switches;
}

void PelliskFxEngine::setTargets(const PelliskFxParameters& p)
{
    // The switches only decide whether resolveMix() takes the new wet level. Every other target is
    // still written, so rate, depth and tone keep following the parameters while a tail rings out.
    const Switches on = resolveSwitches(p);
    auto& t = targetValues;

    const float chorusAmount = clamp01(p.chorusAmount);
    t[chorusAmountSlot] = chorusAmount;
    t[chorusRateSlot] = clampRange(p.chorusRate, 0.01f, 1.2f);
    t[chorusDepthSlot] = clamp01(p.chorusDepth);
    // The wet level is mix times amount, capped at 0.72. For example, mix 0.9 with amount 0.5
    // gives 0.45.
    t[chorusWetSlot] = chorusTail.resolveMix(on.chorus, clampRange(p.chorusMix * chorusAmount, 0.0f, 0.72f));

    const float widthAmount = clamp01(p.upperWidthFxAmount);
    t[widthAmountSlot] = widthAmount;
    t[widthRateSlot] = clampRange(p.upperWidthFxRate, 0.01f, 1.2f);
    t[widthDepthSlot] = clamp01(p.upperWidthFxDepth);
    t[widthSpreadSlot] = clamp01(p.upperWidthFxSpread);
    t[widthWetSlot] =
        widthTail.resolveMix(on.width, clampRange(p.upperWidthFxMix * widthAmount, 0.0f, 0.68f));

    const float dimensionAmount = clamp01(p.dimensionAmount);
    t[dimensionAmountSlot] = dimensionAmount;
    t[dimensionRateSlot] = clampRange(p.dimensionRate, 0.01f, 1.2f);
    t[dimensionDepthSlot] = clamp01(p.dimensionDepth);
    t[dimensionSpreadSlot] = clamp01(p.dimensionSpread);
    t[dimensionToneSlot] = clamp01(p.dimensionTone);
    t[dimensionWetSlot] =
        dimensionTail.resolveMix(on.dimension, clampRange(p.dimensionMix * dimensionAmount, 0.0f, 0.64f));

    t[delayTimeSlot] = clampRange(p.delayTime, 0.02f, 1.2f);
    t[delayFeedbackSlot] = clampRange(p.delayFeedback, 0.0f, 0.9f);
    // The delay has no amount parameter, so its wet level is the capped mix alone.
    t[delayWetSlot] = delayTail.resolveMix(on.delay, clampRange(p.delayMix, 0.0f, 0.65f));

    // The saver modes cap the reverb, the one effect they keep.
    const float reverbCap = p.performanceMode == static_cast<int>(PerformanceMode::cpuSaver)  ? 0.48f
                            : p.performanceMode > static_cast<int>(PerformanceMode::cpuSaver) ? 0.30f
                                                                                              : 0.72f;
    const float reverbAmount = clamp01(p.reverbAmount);
    t[reverbAmountSlot] = reverbAmount;
    t[reverbSizeSlot] = clamp01(p.reverbSize);
    t[reverbDampSlot] = clamp01(p.reverbDamp);
    t[reverbWetSlot] =
        reverbTail.resolveMix(on.reverb, clampRange(p.reverbMix * reverbAmount, 0.0f, reverbCap));

    const float glassAmount = clamp01(p.sparkleAmount);
    t[glassAmountSlot] = glassAmount;
    t[glassColourSlot] = clamp01(p.sparkleColor);
    t[glassMotionSlot] = clamp01(p.sparkleMotion);
    // Glass and glow share the atmosphere switch but keep separate tails and caps.
    t[glassWetSlot] =
        glassTail.resolveMix(on.atmosphere, clampRange(p.sparkleMix * glassAmount, 0.0f, 0.42f));

    const float glowAmount = clamp01(p.glowAmount);
    t[glowAmountSlot] = glowAmount;
    t[glowWarmthSlot] = clamp01(p.glowWarmth);
    t[glowBloomSlot] = clamp01(p.glowBloom);
    t[glowWetSlot] = glowTail.resolveMix(on.atmosphere, clampRange(p.glowMix * glowAmount, 0.0f, 0.44f));
}

void PelliskFxEngine::initialiseSmoothers()
{
    // Copies every target at once, so it must follow setTargets(). Otherwise the controls would
    // jump to stale or zero targets instead of gliding.
    currentValues = targetValues;
    smoothersInitialised = true;
}

bool PelliskFxEngine::allWetLevelsSilent() const
{
    // Checks both the target and the smoothed value, so a wet level still gliding down to zero
    // counts as not silent.
    for (const int slot : {chorusWetSlot, widthWetSlot, dimensionWetSlot, delayWetSlot, reverbWetSlot,
                           glassWetSlot, glowWetSlot})
    {
        const auto index = static_cast<size_t>(slot);
        if (targetValues[index] > wetThreshold || currentValues[index] > wetThreshold)
            return false;
    }
    return true;
}

bool PelliskFxEngine::hasActiveTail() const
{
    // True while any of the seven trackers holds a level or a mix above its threshold.
    return chorusTail.active() || widthTail.active() || dimensionTail.active() || delayTail.active() ||
           reverbTail.active() || glassTail.active() || glowTail.active();
}

float PelliskFxEngine::getTailLevel() const
{
    // Reports the loudest held peak only. The held mixes play no part here, unlike in
    // hasActiveTail().
    return std::max({chorusTail.level, widthTail.level, dimensionTail.level, delayTail.level,
                     reverbTail.level, glassTail.level, glowTail.level});
}
