#pragma once

#include "engine/SimdFloat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Per-block parameter record of the effects chain. The processor fills it afresh for every
// block, starting from these defaults; every field carries the name of the parameter that
// fills it. The engine clamps each value where it uses it, so any value is acceptable.
struct PelliskFxParameters
{
    bool chorus = false;
    float chorusAmount = 0.0f;
    float chorusRate = 0.16f;
    float chorusDepth = 0.44f;
    float chorusMix = 0.0f;

    bool upperWidthFx = false;
    float upperWidthFxAmount = 0.0f;
    float upperWidthFxRate = 0.11f;
    float upperWidthFxDepth = 0.58f;
    float upperWidthFxSpread = 0.72f;
    float upperWidthFxMix = 0.0f;

    bool dimension = false;
    float dimensionAmount = 0.0f;
    float dimensionRate = 0.18f;
    float dimensionDepth = 0.44f;
    float dimensionSpread = 0.72f;
    float dimensionTone = 0.62f;
    float dimensionMix = 0.0f;

    bool delayEnabled = false;
    int32_t delayType = 0; // DelayType
    float delayTime = 0.46f;
    float delayFeedback = 0.28f;
    float delayMix = 0.0f;

    bool reverb = false;
    int32_t reverbType = 2; // ReverbType
    float reverbAmount = 0.0f;
    float reverbSize = 0.78f;
    float reverbDamp = 0.48f;
    float reverbMix = 0.0f;

    // One switch for both halves of the atmosphere: glass ("sparkle") and glow.
    bool sparkleGlowEnabled = false;
    float sparkleAmount = 0.0f;
    float sparkleColor = 0.62f;
    float sparkleMotion = 0.28f;
    float sparkleMix = 0.0f;
    float glowAmount = 0.0f;
    float glowWarmth = 0.6f;
    float glowBloom = 0.38f;
    float glowMix = 0.0f;

    int32_t performanceMode = 1; // PerformanceMode, compared as a raw integer
};

// The effects chain that finishes the voice: tone shaper, chorus, upper width, dimension,
// atmosphere (glass and glow), delay, reverb and a soft limiter, run in place on one block.
// Each effect keeps a tail tracker, so an effect switched off keeps ringing out at its last
// wet level instead of being cut. All storage is sized in prepare(); reset() and process()
// never allocate.
class PelliskFxEngine
{
public:
    // A fractional delay line with linear interpolation.
    struct DelayBuffer
    {
        std::vector<float> buffer;
        int32_t writeIndex = 0;

        void prepare(int length);
        void reset();
        // delaySamples = 1 is the sample pushed last.
        float read(float delaySamples) const;
        void push(float sample);
        int size() const { return static_cast<int>(buffer.size()); }
    };

    // Peak follower of one effect's wet output, and the wet level it rings out with.
    struct TailState
    {
        float level = 0.0f;
        float mix = 0.0f;

        void reset();
        float resolveMix(bool enabled, float newMix);
        void update(float wetPeak, float inputPeak, bool isActive);
        bool active() const;
    };

    struct DelayStyle
    {
        float leftTimeScale;
        float rightTimeScale;
        float feedbackScale;
        float feedbackLimit;
        float crossFeed;
        float inputCrossMix;
        float lowCutHz;
        float highCutHz;
        float drive;
        float wowDepthMs;
        float wowRateHz;
        float stereoWidth;
        float outputGain;
    };

    struct ReverbStyle
    {
        float sizeMin;
        float sizeMax;
        float dampMin;
        float dampMax;
        float stereoWidth;
        float preDelayMs;
        float lowCutHz;
        float highCutHz;
        float outputGain;
        float modDepthMs;
        float modRateHz;
        float feedbackBase;
    };

    void prepare(double sampleRate, int maxBlockSize);
    void reset();
    // Runs the chain in place. `right` may be null or equal to `left` for a mono block.
    void process(float* left, float* right, int numSamples, const PelliskFxParameters& parameters) noexcept;
    bool hasActiveTail() const;
    float getTailLevel() const;

    static DelayStyle getDelayStyle(int type);
    static ReverbStyle getReverbStyle(int type);
    static float clamp01(float x);
    static float fastSin(float phase);
    static float fastTanh(float x);
    // The same curves four at a time, lane for lane equal to the single ones.
    static talvane::simd::Float4 fastSin(talvane::simd::Float4 phase);
    static talvane::simd::Float4 fastTanh(talvane::simd::Float4 x);
    // fastSin for phases known to lie from 0 to 2^23, where truncation is the floor.
    static talvane::simd::Float4 fastSinOfPositive(talvane::simd::Float4 phase);
    static float softLimit(float x);
    static float saturateFeedback(float x, float drive);
    static float onePoleCoefficient(float hz, float sampleRate);

    static constexpr int numControls = 30;
    static constexpr int numCoefficients = 9;
    static constexpr int numReverbLines = 8;
    // Tone shaper bands and output (8 rows) and LFO phases or sines (4 rows).
    static constexpr int numScratchRows = 12;

private:
    friend struct PelliskFxEngineTestAccess;

    // Smoothed control slots; the wet levels are the ones the tails hold.
    enum Control : int
    {
        chorusAmountSlot = 0,
        chorusRateSlot,
        chorusDepthSlot,
        chorusWetSlot,
        widthAmountSlot,
        widthRateSlot,
        widthDepthSlot,
        widthSpreadSlot,
        widthWetSlot,
        dimensionAmountSlot,
        dimensionRateSlot,
        dimensionDepthSlot,
        dimensionSpreadSlot,
        dimensionToneSlot,
        dimensionWetSlot,
        delayTimeSlot,
        delayFeedbackSlot,
        delayWetSlot,
        reverbAmountSlot,
        reverbSizeSlot,
        reverbDampSlot,
        reverbWetSlot,
        glassAmountSlot,
        glassColourSlot,
        glassMotionSlot,
        glassWetSlot,
        glowAmountSlot,
        glowWarmthSlot,
        glowBloomSlot,
        glowWetSlot
    };

    // Filter coefficient cache slots, slewed per sample towards per-block targets.
    enum Coefficient : int
    {
        dimensionLowCut = 0,
        dimensionTone,
        delayLowCut,
        delayHighCut,
        glassColour,
        glowWarmth,
        reverbLowCut,
        reverbHighCut,
        reverbDamping
    };

    struct Switches
    {
        bool chorus = false;
        bool width = false;
        bool dimension = false;
        bool delay = false;
        bool atmosphere = false;
        bool reverb = false;
    };

    struct BlockContext;

    static Switches resolveSwitches(const PelliskFxParameters& parameters);
    static talvane::simd::Float4 sineOfCycleFraction(talvane::simd::Float4 fraction);

    void setTargets(const PelliskFxParameters& parameters);
    void initialiseSmoothers();
    float nextSmoothed(int slot);
    bool allWetLevelsSilent() const;
    void computeCoefficientTargets(const PelliskFxParameters& parameters, const ReverbStyle& reverbStyle,
                                   const DelayStyle& delayStyle);

    void resetChorus();
    void resetUpperWidth();
    void resetDimension();
    void resetDelay();
    void resetReverb();
    void resetAtmosphere();
    void resetToneShaper();

    struct MovingControls;
    struct SettledControls;

    void runChunk(float* left, float* right, int count, BlockContext& block);
    void stepSmoothers(int count, BlockContext& block);
    void runToneShaper(const float* left, const float* right, int count, BlockContext& block);
    template <typename Run> void forEachRange(const BlockContext& block, Run&& run) const;

    template <typename Controls>
    void runChorus(const Controls& controls, int begin, int end, BlockContext& block);
    template <typename Controls>
    void runUpperWidth(const Controls& controls, int begin, int end, BlockContext& block);
    template <typename Controls>
    void runDimension(const Controls& controls, int begin, int end, BlockContext& block);
    bool runDimensionAhead(const SettledControls& controls, int begin, int end, BlockContext& block);
    template <typename Controls>
    void runAtmosphere(const Controls& controls, int begin, int end, BlockContext& block);
    template <typename Controls>
    void runDelay(const Controls& controls, int begin, int end, BlockContext& block);
    template <typename Controls>
    void runReverb(const Controls& controls, int begin, int end, BlockContext& block);

    double sampleRate = 44100.0;
    int32_t maxBlockSize = 0;
    bool smoothersInitialised = false;
    float smoothingCoefficient = 1.0f;
    std::array<float, numControls> currentValues{};
    std::array<float, numControls> targetValues{};

    DelayBuffer chorusLeft, chorusRight;
    DelayBuffer widthLeft, widthRight;
    DelayBuffer dimensionLeft, dimensionRight;
    DelayBuffer delayLeft, delayRight;
    DelayBuffer glassLeft, glassRight;
    DelayBuffer glowLeft, glowRight;
    DelayBuffer preDelayLeft, preDelayRight;
    std::array<DelayBuffer, numReverbLines> reverbLines;

    std::vector<float> monoScratch;
    // Per chunk of at most maxBlockSize samples: the smoothed controls and coefficients at each
    // sample while they move, the tone shaper's bands and output, and LFO phases and sines.
    // Each row holds maxBlockSize samples plus padding for the last group of four.
    size_t rowLength = 0;
    std::vector<float> controlTrack;
    std::vector<float> coefficientTrack;
    std::vector<float> chunkScratch;

    TailState chorusTail, widthTail, dimensionTail, delayTail, reverbTail, glassTail, glowTail;

    float chorusPhase = 0.0f;
    float widthPhaseA = 0.0f;
    float widthPhaseB = 0.37f;
    float dimensionPhaseA = 0.19f;
    float dimensionPhaseB = 0.63f;
    float delayWowPhase = 0.0f;
    float atmospherePhase = 0.31f;
    float reverbModPhase = 0.0f;

    std::array<float, 4> toneState{};              // low left, low right, mid left, mid right
    std::array<float, 2> chorusFeedbackState{};    // fed into the left and the right line
    std::array<float, 2> widthSmoothState{};       // left, right
    std::array<float, 4> dimensionFilterState{};   // low A, low B, band A, band B
    std::array<float, 4> delayFilterState{};       // low left, low right, band left, band right
    std::array<float, 2> glassHighPassState{};     // left, right
    std::array<float, 2> glowLowPassState{};       // left, right
    std::array<float, 2> glowEchoState{};          // left, right
    std::array<float, 4> reverbInputFilterState{}; // low left, low right, band left, band right
    std::array<float, numReverbLines> reverbDampState{};

    std::array<float, numCoefficients> coefficientCurrent{};
    std::array<float, numCoefficients> coefficientTarget{};
    bool coefficientsInitialised = false;
};

//==============================================================================
// Per-sample building blocks, defined here so the chain can fold them into its loop.

inline float PelliskFxEngine::DelayBuffer::read(float delaySamples) const
{
    const int n = size();
    if (n <= 3)
        return 0.0f;

    // Written as selects, which the compiler turns into min, max and masks instead of branches.
    // NaN and +inf take the longest delay, -inf the shortest, so the delay is finite from here.
    const float length = static_cast<float>(n);
    const float longest = length - 2.0f;
    float delay = delaySamples <= longest ? delaySamples : longest;
    delay = delay < 1.0f ? 1.0f : delay;

    // With the write index inside the line and the delay at least 1, the position is below
    // `length`, so one wrap from below brings it into the line.
    float position = static_cast<float>(writeIndex) - delay;
    position = position < 0.0f ? position + length : position;
    // A position a hair below zero rounds to exactly `length` when wrapped (on a long line
    // the float spacing there is far coarser than the hair), which would read past the end.
    // It means the oldest slot's far edge, i.e. index 0.
    position = position >= length ? position - length : position;

    // The bound only matters for a write index that something outside push() has moved.
    const int i = std::min(static_cast<int>(position), n - 1);
    const int j = i + 1 == n ? 0 : i + 1;
    const float fraction = position - static_cast<float>(i);
    const float* samples = buffer.data();
    return samples[i] + fraction * (samples[j] - samples[i]);
}

inline void PelliskFxEngine::DelayBuffer::push(float sample)
{
    const int n = size();
    if (n == 0)
        return;
    if (writeIndex < 0 || writeIndex >= n)
        writeIndex = 0;
    buffer[static_cast<size_t>(writeIndex)] = std::isfinite(sample) ? sample : 0.0f;
    if (++writeIndex >= n)
        writeIndex = 0;
}

inline float PelliskFxEngine::fastSin(float phase)
{
    // Beyond 2^23 a float has no fractional part left; NaN is treated the same way.
    const float f = std::fabs(phase) < 8388608.0f ? phase - std::floor(phase) : 0.0f;
    const float a = 2.0f * f - 1.0f;
    const float y = 4.0f * a * (1.0f - std::fabs(a));
    return y + 0.225f * (y * std::fabs(y) - y);
}

inline float PelliskFxEngine::fastTanh(float x)
{
    // The rational curve reaches exactly 172/171 at |x| = 4, so the clamp is continuous.
    constexpr float edge = 172.0f / 171.0f;
    if (!(x < 4.0f))
        return edge;
    if (x <= -4.0f)
        return -edge;
    const float x2 = x * x;
    return x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

// The sine curve over one cycle, given the phase's fractional part.
inline talvane::simd::Float4 PelliskFxEngine::sineOfCycleFraction(talvane::simd::Float4 fraction)
{
    using namespace talvane::simd;
    const Float4 a = 2.0f * fraction - 1.0f;
    const Float4 y = 4.0f * a * (1.0f - abs(a));
    return y + 0.225f * (y * abs(y) - y);
}

inline talvane::simd::Float4 PelliskFxEngine::fastSin(talvane::simd::Float4 phase)
{
    using namespace talvane::simd;
    // Floor from truncation: exact wherever the phase keeps a fractional part.
    const Float4 truncated = toFloat(truncate(phase));
    const Float4 floor = select(truncated > phase, truncated - 1.0f, truncated);
    return sineOfCycleFraction(select(abs(phase) < Float4(8388608.0f), phase - floor, Float4(0.0f)));
}

inline talvane::simd::Float4 PelliskFxEngine::fastSinOfPositive(talvane::simd::Float4 phase)
{
    using namespace talvane::simd;
    return sineOfCycleFraction(phase - toFloat(truncate(phase)));
}

inline talvane::simd::Float4 PelliskFxEngine::fastTanh(talvane::simd::Float4 x)
{
    using namespace talvane::simd;
    // The curve is exactly +-172/171 at +-4, so clamping its input gives the single version's
    // clamp; NaN goes to 4 as there (min yields its second operand when the first is NaN).
    const Float4 clamped = max(min(x, Float4(4.0f)), Float4(-4.0f));
    const Float4 x2 = clamped * clamped;
    return clamped * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
}

inline float PelliskFxEngine::softLimit(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    const float magnitude = std::fabs(x);
    if (magnitude <= 0.98f)
        return x;
    const float limited = 0.98f + 0.22f * (1.0f - std::exp(-4.0f * (magnitude - 0.98f)));
    return x < 0.0f ? -limited : limited;
}

inline float PelliskFxEngine::saturateFeedback(float x, float drive)
{
    const float d = drive > 1.0f ? drive : 1.0f;
    return fastTanh(x * d) / d;
}

inline float PelliskFxEngine::nextSmoothed(int slot)
{
    if (slot < 0 || slot >= numControls)
        return 0.0f;
    const auto index = static_cast<size_t>(slot);
    const float target = targetValues[index];
    float value = currentValues[index] + (target - currentValues[index]) * smoothingCoefficient;
    if (std::fabs(target - value) < 1e-7f)
        value = target;
    currentValues[index] = value;
    return value;
}
