// The effects chain: tone shaper, chorus, upper width, dimension, atmosphere, delay, reverb
// and soft limiter, run in place on one block. Each stage runs over a whole chunk of the
// block before the next one starts: the chain is serial, so one stage's output is simply the
// next one's input, and each stage's loop keeps its own state in registers.

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define PELLISK_FX_HAS_MXCSR 1
#endif

namespace
{
using talvane::simd::Float4;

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
// The cloud reverb's per-line LFO offsets, and the sign each line takes the side input with.
constexpr float reverbPhaseOffsets[PelliskFxEngine::numReverbLines] = {
    0.117f * 0.0f, 0.117f * 1.0f, 0.117f * 2.0f, 0.117f * 3.0f,
    0.117f * 4.0f, 0.117f * 5.0f, 0.117f * 6.0f, 0.117f * 7.0f};
constexpr float reverbSideSigns[4] = {1.0f, -1.0f, 1.0f, -1.0f};
// The upper width's tap centres in milliseconds, in the order of its taps.
constexpr float widthBaseMs[4] = {8.5f, 9.3f, 15.0f, 16.2f};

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

void trackPeak(float& peak, float a, float b)
{
    peak = std::max({peak, std::fabs(a), std::fabs(b)});
}

TALVANE_INLINE Float4 fromLanes(float a, float b, float c, float d)
{
#if TALVANE_SIMD_SSE2
    return _mm_setr_ps(a, b, c, d);
#else
    const float lanes[4] = {a, b, c, d};
    return Float4::load(lanes);
#endif
}

TALVANE_INLINE std::array<float, 4> lanesOf(Float4 x)
{
    std::array<float, 4> lanes;
    x.store(lanes.data());
    return lanes;
}

// The largest magnitude of the samples as sanitiseInput leaves them. The largest is the same
// in any order, so the samples are taken four at a time.
float peakOf(const float* samples, int numSamples)
{
    using namespace talvane::simd;
    const Float4 largestFinite(std::numeric_limits<float>::max());
    Float4 peaks(0.0f);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const Float4 magnitude = abs(Float4::load(samples + i));
        // NaN fails the comparison as infinity does: both count as silence.
        peaks = max(peaks,
                    select(magnitude <= largestFinite, min(magnitude, Float4(inputCeiling)), Float4(0.0f)));
    }
    const auto lanes = lanesOf(peaks);
    float peak = std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
    for (; i < numSamples; ++i)
        peak = std::max(peak, std::fabs(sanitiseInput(samples[i])));
    return peak;
}

// Soft-limits the samples in place. Most groups of four lie wholly within the knee, where the
// limiter passes them as they are.
void softLimitInPlace(float* samples, int count)
{
    using namespace talvane::simd;
    int n = 0;
    for (; n + 4 <= count; n += 4)
        if (!allTrue(abs(Float4::load(samples + n)) <= Float4(0.98f)))
            for (int i = n; i < n + 4; ++i)
                samples[i] = PelliskFxEngine::softLimit(samples[i]);
    for (; n < count; ++n)
        samples[n] = PelliskFxEngine::softLimit(samples[n]);
}

// Delays held within a line of the given length, lane for lane the same as DelayBuffer::read.
TALVANE_INLINE Float4 clampDelay(Float4 length, Float4 delay)
{
    using namespace talvane::simd;
    const Float4 longest = length - 2.0f;
    delay = select(delay <= longest, delay, longest);
    return select(delay < Float4(1.0f), Float4(1.0f), delay);
}

// Where four taps at delays already held within the line fall in it.
TALVANE_INLINE Float4 clampedTapPositions(Float4 length, Float4 writeIndex, Float4 delay)
{
    using namespace talvane::simd;
    const Float4 position = writeIndex - delay;
    // Most taps land inside the line as they are.
    if (laneBits(position < Float4(0.0f) || position >= length) == 0)
        return position;
    const Float4 wrapped = select(position < Float4(0.0f), position + length, position);
    return select(wrapped >= length, wrapped - length, wrapped);
}

// Where four taps fall in their lines, lane for lane the same as DelayBuffer::read.
TALVANE_INLINE Float4 tapPositions(Float4 length, Float4 writeIndex, Float4 delay)
{
    return clampedTapPositions(length, writeIndex, clampDelay(length, delay));
}

// Four taps at once, lane for lane the same as DelayBuffer::read, given each lane's line length
// and write index.
TALVANE_INLINE Float4 readLanes(const PelliskFxEngine::DelayBuffer* const (&lines)[4], Float4 length,
                                Float4 writeIndex, Float4 delay)
{
    using namespace talvane::simd;
    const Float4 position = tapPositions(length, writeIndex, delay);
    const Float4 fraction = position - toFloat(truncate(position));

    const auto at = lanesOf(position);
    float a[4];
    float b[4];
    for (int lane = 0; lane < 4; ++lane)
    {
        const int n = lines[lane]->size();
        const int i = std::min(static_cast<int>(at[static_cast<size_t>(lane)]), n - 1);
        const int j = i + 1 == n ? 0 : i + 1;
        const float* samples = lines[lane]->buffer.data();
        a[lane] = samples[i];
        b[lane] = samples[j];
    }
    const Float4 first = fromLanes(a[0], a[1], a[2], a[3]);
    const Float4 second = fromLanes(b[0], b[1], b[2], b[3]);
    return first + fraction * (second - first);
}

// Four successive taps of one line at the given positions, where the given write index and
// delays (already held within the line) put them, lane for lane the same as DelayBuffer::read.
// Taps on neighbouring slots, the usual case, are loaded together. With `Inside` the caller
// knows that every tap and its next slot lie inside the line.
template <bool Inside = false>
TALVANE_INLINE Float4 readAlongAt(const PelliskFxEngine::DelayBuffer& line, Float4 length, Float4 position,
                                  Float4 writeIndex, Float4 delay)
{
    using namespace talvane::simd;
    const Float4 whole = toFloat(truncate(position));
    const float first = firstLane(whole);
    if (allTrue(whole == Float4(first) + fromLanes(0.0f, 1.0f, 2.0f, 3.0f)) &&
        (Inside || (first >= 0.0f && first + 4.0f < firstLane(length))))
    {
        const float* samples = line.buffer.data() + static_cast<int>(first);
        const Float4 a = Float4::load(samples);
        const Float4 b = Float4::load(samples + 1);
        return a + (position - whole) * (b - a);
    }
    const PelliskFxEngine::DelayBuffer* const same[4] = {&line, &line, &line, &line};
    return readLanes(same, length, writeIndex, delay);
}

// The same, given the line's length, the write index at each tap and delays already held
// within the line.
TALVANE_INLINE Float4 readAlongClamped(const PelliskFxEngine::DelayBuffer& line, Float4 length,
                                       Float4 writeIndex, Float4 delay)
{
    return readAlongAt(line, length, clampedTapPositions(length, writeIndex, delay), writeIndex, delay);
}

// The same where the caller knows that no tap wraps round the line: the write index at least
// the delay and at most four short of the length.
TALVANE_INLINE Float4 readUnwrapped(const PelliskFxEngine::DelayBuffer& line, Float4 length,
                                    Float4 writeIndex, Float4 delay)
{
    return readAlongAt<true>(line, length, writeIndex - delay, writeIndex, delay);
}

// The same for any delays.
TALVANE_INLINE Float4 readAlong(const PelliskFxEngine::DelayBuffer& line, Float4 writeIndex, Float4 delay)
{
    const Float4 length(static_cast<float>(line.size()));
    return readAlongClamped(line, length, writeIndex, clampDelay(length, delay));
}

// Four taps from lines that are always pushed together, and so share their length and write
// index (a line may appear twice).
TALVANE_INLINE Float4 readFour(const PelliskFxEngine::DelayBuffer& line0,
                               const PelliskFxEngine::DelayBuffer& line1,
                               const PelliskFxEngine::DelayBuffer& line2,
                               const PelliskFxEngine::DelayBuffer& line3, Float4 delay)
{
    const int n = line0.size();
    if (n <= 3)
        return Float4(0.0f);
    const PelliskFxEngine::DelayBuffer* const lines[4] = {&line0, &line1, &line2, &line3};
    return readLanes(lines, Float4(static_cast<float>(n)), Float4(static_cast<float>(line0.writeIndex)),
                     delay);
}

// Two taps from each of two pairs of lines, each pair pushed together.
TALVANE_INLINE Float4 readTwoPairs(const PelliskFxEngine::DelayBuffer& first0,
                                   const PelliskFxEngine::DelayBuffer& first1,
                                   const PelliskFxEngine::DelayBuffer& second0,
                                   const PelliskFxEngine::DelayBuffer& second1, Float4 delay)
{
    const int n = first0.size();
    const int m = second0.size();
    if (n <= 3 || m <= 3)
    {
        const auto delays = lanesOf(delay);
        return fromLanes(first0.read(delays[0]), first1.read(delays[1]), second0.read(delays[2]),
                         second1.read(delays[3]));
    }
    const PelliskFxEngine::DelayBuffer* const lines[4] = {&first0, &first1, &second0, &second1};
    const auto pairs = [](int x, int y)
    {
        return fromLanes(static_cast<float>(x), static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(y));
    };
    return readLanes(lines, pairs(n, m), pairs(first0.writeIndex, second0.writeIndex), delay);
}

// Non-finite samples as 0, the same as DelayBuffer::push stores them.
TALVANE_INLINE Float4 finiteOrZero(Float4 samples)
{
    using namespace talvane::simd;
    return select(abs(samples) <= Float4(std::numeric_limits<float>::max()), samples, Float4(0.0f));
}

// One sample pushed to each of four lines that are always pushed together, the same as four
// DelayBuffer::push calls.
TALVANE_INLINE void pushFour(PelliskFxEngine::DelayBuffer& line0, PelliskFxEngine::DelayBuffer& line1,
                             PelliskFxEngine::DelayBuffer& line2, PelliskFxEngine::DelayBuffer& line3,
                             Float4 samples)
{
    const int n = line0.size();
    if (n == 0)
        return;
    const int w = line0.writeIndex < 0 || line0.writeIndex >= n ? 0 : line0.writeIndex;
    const auto lanes = lanesOf(finiteOrZero(samples));
    const int next = w + 1 >= n ? 0 : w + 1;
    PelliskFxEngine::DelayBuffer* lines[4] = {&line0, &line1, &line2, &line3};
    for (int lane = 0; lane < 4; ++lane)
    {
        lines[lane]->buffer[static_cast<size_t>(w)] = lanes[static_cast<size_t>(lane)];
        lines[lane]->writeIndex = next;
    }
}

// Four successive samples written to one line's slots w to w + 3, which must lie inside it, the
// same as four DelayBuffer::push calls but for the write index, which the caller moves on.
TALVANE_INLINE void pushAll(PelliskFxEngine::DelayBuffer& line, Float4 samples, int w)
{
    finiteOrZero(samples).store(line.buffer.data() + w);
}

// Lanes A0 and A1 of a, then lanes B0 and B1 of b.
template <int A0, int A1, int B0, int B1> TALVANE_INLINE Float4 pickLanes(Float4 a, Float4 b)
{
#if TALVANE_SIMD_SSE2
    return _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(B1, B0, A1, A0));
#else
    const auto x = lanesOf(a);
    const auto y = lanesOf(b);
    return fromLanes(x[A0], x[A1], y[B0], y[B1]);
#endif
}

// Four rows of four turned into four columns: lane k of row r becomes lane r of row k.
TALVANE_INLINE void transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    using namespace talvane::simd;
    const Float4 a = interleaveLow(r0, r2);
    const Float4 b = interleaveLow(r1, r3);
    const Float4 c = interleaveHigh(r0, r2);
    const Float4 d = interleaveHigh(r1, r3);
    r0 = interleaveLow(a, b);
    r1 = interleaveHigh(a, b);
    r2 = interleaveLow(c, d);
    r3 = interleaveHigh(c, d);
}

// A run of samples pushed to a line, the same as a DelayBuffer::push for each; null pushes
// zeros.
void pushAlong(PelliskFxEngine::DelayBuffer& line, const float* samples, int count)
{
    const int n = line.size();
    if (n == 0)
        return;
    int w = line.writeIndex < 0 || line.writeIndex >= n ? 0 : line.writeIndex;
    float* slots = line.buffer.data();
    for (int done = 0; done < count;)
    {
        const int run = std::min(count - done, n - w);
        for (int k = 0; k < run; ++k)
        {
            const float x = samples != nullptr ? samples[done + k] : 0.0f;
            slots[w + k] = std::isfinite(x) ? x : 0.0f;
        }
        done += run;
        w = w + run >= n ? 0 : w + run;
    }
    line.writeIndex = w;
}

// The dimension's two sides high-passed at 120 to 240 Hz and low-passed at the tone frequency;
// `state` holds low A, low B, band A, band B.
TALVANE_INLINE std::pair<float, float> dimensionBands(std::array<float, 4>& state, float a, float b,
                                                      float lowCut, float tone)
{
    state[0] += (a - state[0]) * lowCut;
    state[1] += (b - state[1]) * lowCut;
    state[2] += ((a - state[0]) - state[2]) * tone;
    state[3] += ((b - state[1]) - state[3]) * tone;
    return {state[2], state[3]};
}

// Calls `step` for each sample of [begin, end) that `runs`, and says whether there was one.
template <typename Runs, typename Step>
bool forEachRunningSample(int begin, int end, const Runs& runs, Step&& step)
{
    bool any = false;
    for (int n = begin; n < end; ++n)
    {
        if (runs(n))
        {
            any = true;
            step(n);
        }
    }
    return any;
}

// Phases turned into sines in place, four samples at a time (rows are padded for the last four).
void sinesInPlace(float* row, int begin, int end)
{
    for (int n = begin; n < end; n += 4)
        PelliskFxEngine::fastSin(Float4::load(row + n)).store(row + n);
}
} // namespace

// What one block needs besides the engine state: settings fixed for the block, the chunk
// being run, and the block's wet peaks for the tail trackers.
struct PelliskFxEngine::BlockContext
{
    float rate = 0.0f;
    float invRate = 0.0f;
    float toneLowCoefficient = 0.0f;
    float toneMidCoefficient = 0.0f;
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

    // Cleared for the rest of the block once a step leaves the smoothers as they were.
    bool controlsMoving = true;
    bool coefficientsMoving = true;

    // The chunk: from settledAt on, the controls and coefficients hold still.
    int count = 0;
    int settledAt = 0;
    float* left = nullptr;
    float* right = nullptr;
    const float* toneLeft = nullptr;
    const float* toneRight = nullptr;
    std::array<float*, 4> lfo{};

    float chorusPeak = 0.0f;
    float widthPeak = 0.0f;
    float dimensionPeak = 0.0f;
    float glassPeak = 0.0f;
    float glowPeak = 0.0f;
    float delayPeak = 0.0f;
    float reverbPeak = 0.0f;

    float ms(float milliseconds) const { return milliseconds * 0.001f * rate; }
    void advance(float& phase, float hz) const
    {
        // A phase in [0, 1) moved on by a fraction of a cycle wraps at most once, and then
        // subtracting 1 is the floor; anything else takes the general path.
        const float next = phase + hz * invRate;
        phase = next >= 0.0f && next < 2.0f ? (next >= 1.0f ? next - 1.0f : next) : frac(next);
    }
};

// The controls and coefficients of each sample while the smoothers move...
struct PelliskFxEngine::MovingControls
{
    const float* controls;
    const float* coefficients;
    size_t rowLength;

    float operator()(int slot, int n) const
    {
        return controls[static_cast<size_t>(slot) * rowLength + static_cast<size_t>(n)];
    }
    float coefficient(int c, int n) const
    {
        return coefficients[static_cast<size_t>(c) * rowLength + static_cast<size_t>(n)];
    }
};

// ...and, once they have settled, one value each for the rest of the chunk. Held by value, so
// a stage's loop can keep them in registers and lift whatever it derives from them.
struct PelliskFxEngine::SettledControls
{
    std::array<float, numControls> controls;
    std::array<float, numCoefficients> coefficients;

    float operator()(int slot, int) const { return controls[static_cast<size_t>(slot)]; }
    float coefficient(int c, int) const { return coefficients[static_cast<size_t>(c)]; }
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

    block.rate = static_cast<float>(sampleRate);
    block.invRate = 1.0f / block.rate;
    block.toneLowCoefficient = onePoleCoefficient(160.0f, block.rate);
    block.toneMidCoefficient = onePoleCoefficient(2100.0f, block.rate);

    for (int offset = 0; offset < numSamples; offset += maxBlockSize)
        runChunk(left + offset, right + offset, std::min(maxBlockSize, numSamples - offset), block);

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

void PelliskFxEngine::runChunk(float* left, float* right, int count, BlockContext& block)
{
    for (int n = 0; n < count; ++n)
    {
        left[n] = sanitiseInput(left[n]);
        right[n] = sanitiseInput(right[n]);
    }
    block.count = count;
    block.left = left;
    block.right = right;
    for (size_t row = 0; row < block.lfo.size(); ++row)
        block.lfo[row] = chunkScratch.data() + (8 + row) * rowLength;

    stepSmoothers(count, block);
    runToneShaper(left, right, count, block);

    forEachRange(block,
                 [&](const auto& controls, int begin, int end) { runChorus(controls, begin, end, block); });
    forEachRange(block, [&](const auto& controls, int begin, int end)
                 { runUpperWidth(controls, begin, end, block); });
    forEachRange(block, [&](const auto& controls, int begin, int end)
                 { runDimension(controls, begin, end, block); });
    forEachRange(block, [&](const auto& controls, int begin, int end)
                 { runAtmosphere(controls, begin, end, block); });
    forEachRange(block,
                 [&](const auto& controls, int begin, int end) { runDelay(controls, begin, end, block); });
    forEachRange(block,
                 [&](const auto& controls, int begin, int end) { runReverb(controls, begin, end, block); });

    softLimitInPlace(left, count);
    softLimitInPlace(right, count);
}

// Runs a stage over the chunk: the samples while the smoothers move, then the settled rest.
template <typename Run> void PelliskFxEngine::forEachRange(const BlockContext& block, Run&& run) const
{
    if (block.settledAt > 0)
        run(MovingControls{controlTrack.data(), coefficientTrack.data(), rowLength}, 0, block.settledAt);
    if (block.settledAt < block.count)
        run(SettledControls{currentValues, coefficientCurrent}, block.settledAt, block.count);
}

void PelliskFxEngine::stepSmoothers(int count, BlockContext& block)
{
    int controlsSettleAt = 0;
    if (block.controlsMoving)
    {
        controlsSettleAt = count;
        for (int n = 0; n < count; ++n)
        {
            const auto before = currentValues;
            for (int slot = 0; slot < numControls; ++slot)
                nextSmoothed(slot);
            if (currentValues == before)
            {
                block.controlsMoving = false;
                controlsSettleAt = n;
                break;
            }
            for (size_t slot = 0; slot < numControls; ++slot)
                controlTrack[slot * rowLength + static_cast<size_t>(n)] = currentValues[slot];
        }
    }

    int coefficientsSettleAt = 0;
    if (block.coefficientsMoving)
    {
        coefficientsSettleAt = count;
        for (int n = 0; n < count; ++n)
        {
            const auto before = coefficientCurrent;
            for (size_t c = 0; c < numCoefficients; ++c)
                coefficientCurrent[c] += (coefficientTarget[c] - coefficientCurrent[c]) * coefficientSlew;
            if (coefficientCurrent == before)
            {
                block.coefficientsMoving = false;
                coefficientsSettleAt = n;
                break;
            }
            for (size_t c = 0; c < numCoefficients; ++c)
                coefficientTrack[c * rowLength + static_cast<size_t>(n)] = coefficientCurrent[c];
        }
    }

    // Up to settledAt every stage reads the tracks, so the one that settled first holds its
    // final value there.
    const int settledAt = std::max(controlsSettleAt, coefficientsSettleAt);
    for (size_t slot = 0; slot < numControls; ++slot)
        std::fill(controlTrack.begin() + static_cast<std::ptrdiff_t>(slot * rowLength + controlsSettleAt),
                  controlTrack.begin() + static_cast<std::ptrdiff_t>(slot * rowLength + settledAt),
                  currentValues[slot]);
    for (size_t c = 0; c < numCoefficients; ++c)
        std::fill(coefficientTrack.begin() +
                      static_cast<std::ptrdiff_t>(c * rowLength + coefficientsSettleAt),
                  coefficientTrack.begin() + static_cast<std::ptrdiff_t>(c * rowLength + settledAt),
                  coefficientCurrent[c]);
    block.settledAt = settledAt;
}

// Tone shaper: three bands, each with its own saturation. It feeds the modulation effects and
// the atmosphere but leaves the running signal alone.
void PelliskFxEngine::runToneShaper(const float* left, const float* right, int count, BlockContext& block)
{
    const auto row = [this](size_t index) { return chunkScratch.data() + index * rowLength; };
    float* lowL = row(0);
    float* lowR = row(1);
    float* midL = row(2);
    float* midR = row(3);
    float* highL = row(4);
    float* highR = row(5);
    float* toneL = row(6);
    float* toneR = row(7);

    const float k160 = block.toneLowCoefficient;
    const float k2100 = block.toneMidCoefficient;
    float t0 = toneState[0], t1 = toneState[1], t2 = toneState[2], t3 = toneState[3];
    for (int n = 0; n < count; ++n)
    {
        const float l = left[n];
        const float r = right[n];
        t0 += (l - t0) * k160;
        t1 += (r - t1) * k160;
        t2 += ((l - t0) - t2) * k2100;
        t3 += ((r - t1) - t3) * k2100;
        lowL[n] = t0;
        lowR[n] = t1;
        midL[n] = t2;
        midR[n] = t3;
        highL[n] = l - t0 - t2;
        highR[n] = r - t1 - t3;
    }
    toneState = {t0, t1, t2, t3};

    const auto shape = [](Float4 low, Float4 mid, Float4 high) {
        return 0.98f * fastTanh(1.12f * low) + 0.96f * fastTanh(1.34f * mid) + 0.84f * fastTanh(1.54f * high);
    };
    for (int n = 0; n < count; n += 4)
    {
        shape(Float4::load(lowL + n), Float4::load(midL + n), Float4::load(highL + n)).store(toneL + n);
        shape(Float4::load(lowR + n), Float4::load(midR + n), Float4::load(highR + n)).store(toneR + n);
    }
    block.toneLeft = toneL;
    block.toneRight = toneR;
}

// Each stage below runs over samples [begin, end) of the chunk. A stage runs on a sample while
// its wet level is audible or its tail rings; on other samples it stands still (phases, lines
// and filters alike). Its LFO phases are laid out for the range first, so their sines can be
// taken four at a time.

template <typename Controls>
void PelliskFxEngine::runChorus(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    const Controls c = sharedControls;
    const bool ringing = block.chorusRinging;
    const auto runs = [&](int n) { return ringing || c(chorusWetSlot, n) > wetThreshold; };

    float* sine1 = block.lfo[0];
    float* sine2 = block.lfo[1];
    float phase = chorusPhase;
    const auto layOutPhases = [&](int n)
    {
        sine1[n] = phase;
        sine2[n] = phase + 0.22f + 0.28f * c(chorusAmountSlot, n);
        block.advance(phase, c(chorusRateSlot, n));
    };
    const bool anySample = forEachRunningSample(begin, end, runs, layOutPhases);
    chorusPhase = phase;
    if (!anySample)
        return;
    sinesInPlace(sine1, begin, end);
    sinesInPlace(sine2, begin, end);

    const bool fed = block.on.chorus;
    float* left = block.left;
    float* right = block.right;
    float feedbackL = chorusFeedbackState[0];
    float feedbackR = chorusFeedbackState[1];
    float peak = block.chorusPeak;
    for (int n = begin; n < end; ++n)
    {
        if (!runs(n))
            continue;
        const float amount = c(chorusAmountSlot, n);
        const float depth = c(chorusDepthSlot, n);
        const float wet = c(chorusWetSlot, n);

        const float depthMs = (2.4f + 2.8f * amount) * depth + 0.45f;
        const float baseMs = 6.5f + 5.5f * amount;
        const float d1 = block.ms(sine1[n] * depthMs + baseMs);
        const float d2 = block.ms(sine2[n] * depthMs + baseMs);

        const auto [left1, right1, right2, left2] = lanesOf(readFour(
            chorusLeft, chorusRight, chorusRight, chorusLeft, fromLanes(d1, 1.07f * d1, d2, 0.93f * d2)));
        const float wetL = 0.76f * left1 + 0.24f * right1;
        const float wetR = 0.76f * right2 + 0.24f * left2;

        // Each line is fed back, gently, from the other side's wet signal.
        feedbackL += (wetR - feedbackL) * 0.08f;
        feedbackR += (wetL - feedbackR) * 0.08f;
        const float inL = fed ? block.toneLeft[n] : 0.0f;
        const float inR = fed ? block.toneRight[n] : 0.0f;
        chorusLeft.push(0.055f * feedbackL + inL);
        chorusRight.push(0.055f * feedbackR + inR);

        trackPeak(peak, wetL, wetR);
        left[n] = left[n] * (1.0f - 0.22f * wet) + wetL * wet;
        right[n] = right[n] * (1.0f - 0.22f * wet) + wetR * wet;
    }
    chorusFeedbackState = {feedbackL, feedbackR};
    block.chorusPeak = peak;
}

template <typename Controls>
void PelliskFxEngine::runUpperWidth(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    const Controls c = sharedControls;
    const bool ringing = block.widthRinging;
    const auto runs = [&](int n) { return ringing || c(widthWetSlot, n) > wetThreshold; };

    // Four sines a sample, side by side: the order of the taps they move.
    float* sines = block.lfo[0];
    float phaseA = widthPhaseA;
    float phaseB = widthPhaseB;
    const auto layOutPhases = [&](int n)
    {
        const float spread = c(widthSpreadSlot, n);
        const float rate = c(widthRateSlot, n);
        const float offset = 0.36f * spread + 0.14f;
        const float pB = phaseB + 0.31f;
        float* sample = sines + 4 * n;
        sample[0] = phaseA;
        sample[1] = phaseA + offset;
        sample[2] = pB;
        sample[3] = pB + offset;
        block.advance(phaseA, rate);
        block.advance(phaseB, (0.61f + 0.22f * spread) * rate);
    };
    const bool anySample = forEachRunningSample(begin, end, runs, layOutPhases);
    widthPhaseA = phaseA;
    widthPhaseB = phaseB;
    if (!anySample)
        return;
    sinesInPlace(sines, 4 * begin, 4 * end);

    const float rate = block.rate;
    const bool fed = block.on.width;
    float* left = block.left;
    float* right = block.right;
    float smoothL = widthSmoothState[0];
    float smoothR = widthSmoothState[1];
    float peak = block.widthPeak;
    for (int n = begin; n < end; ++n)
    {
        if (!runs(n))
            continue;
        const float amount = c(widthAmountSlot, n);
        const float depth = c(widthDepthSlot, n);
        const float spread = c(widthSpreadSlot, n);
        const float wet = c(widthWetSlot, n);

        const float depthA = (4.2f * amount + 3.2f) * depth + 0.8f;
        const float depthB = (5.6f * amount + 4.3f) * depth + 1.2f;
        const Float4 delayMs = Float4::load(sines + 4 * n) * fromLanes(depthA, depthA, depthB, depthB) +
                               Float4::load(widthBaseMs);
        const auto [a1, b1, a2, b2] =
            lanesOf(readFour(widthLeft, widthRight, widthLeft, widthRight, delayMs * 0.001f * rate));

        const float mixL = 0.58f * a1 + 0.42f * a2;
        const float mixR = 0.58f * b1 + 0.42f * b2;
        const float mid = (mixL + mixR) * 0.5f;
        const float side = (mixL - mixR) * 0.5f * (1.0f + 0.72f * spread);

        smoothL += ((mid + side) - smoothL) * 0.2f;
        smoothR += ((mid - side) - smoothR) * 0.2f;
        const float outL = 0.94f * fastTanh(1.08f * smoothL);
        const float outR = 0.94f * fastTanh(1.08f * smoothR);

        if (fed)
        {
            const float toneL = block.toneLeft[n];
            const float toneR = block.toneRight[n];
            const float cross = 0.025f + 0.075f * spread;
            widthLeft.push((1.0f - cross) * toneL + cross * toneR);
            widthRight.push((1.0f - cross) * toneR + cross * toneL);
        }
        else
        {
            widthLeft.push(0.0f);
            widthRight.push(0.0f);
        }

        trackPeak(peak, outL, outR);
        left[n] = left[n] * (1.0f - 0.2f * wet) + outL * wet;
        right[n] = right[n] * (1.0f - 0.2f * wet) + outR * wet;
    }
    widthSmoothState = {smoothL, smoothR};
    block.widthPeak = peak;
}

template <typename Controls>
void PelliskFxEngine::runDimension(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    if constexpr (std::is_same_v<Controls, SettledControls>)
        if (runDimensionAhead(sharedControls, begin, end, block))
            return;

    const Controls c = sharedControls;
    const bool ringing = block.dimensionRinging;
    const auto runs = [&](int n) { return ringing || c(dimensionWetSlot, n) > wetThreshold; };

    // Four sines a sample, side by side: the order of the taps they move.
    float* sines = block.lfo[0];
    float phaseA = dimensionPhaseA;
    float phaseB = dimensionPhaseB;
    const auto layOutPhases = [&](int n)
    {
        const float rate = c(dimensionRateSlot, n);
        const float offset = 0.42f * c(dimensionSpreadSlot, n) + 0.18f;
        float* sample = sines + 4 * n;
        sample[0] = phaseA;
        sample[1] = phaseB;
        sample[2] = phaseA + offset;
        sample[3] = phaseB + offset;
        block.advance(phaseA, rate);
        block.advance(phaseB, 0.617f * rate);
    };
    const bool anySample = forEachRunningSample(begin, end, runs, layOutPhases);
    dimensionPhaseA = phaseA;
    dimensionPhaseB = phaseB;
    if (!anySample)
        return;
    sinesInPlace(sines, 4 * begin, 4 * end);

    const float rate = block.rate;
    const bool fed = block.on.dimension;
    float* left = block.left;
    float* right = block.right;
    auto f = dimensionFilterState;
    float peak = block.dimensionPeak;
    for (int n = begin; n < end; ++n)
    {
        if (!runs(n))
            continue;
        const float amount = c(dimensionAmountSlot, n);
        const float depth = c(dimensionDepthSlot, n);
        const float spread = c(dimensionSpreadSlot, n);
        const float wet = c(dimensionWetSlot, n);
        const float da = (2.8f * amount + 1.8f) * depth + 0.4f;

        // Each side is built mainly from the opposite line.
        const float db = 0.65f * da;
        const Float4 baseMs = fromLanes(7.5f * spread + 5.0f, 11.0f * spread + 13.0f, 9.0f * spread + 6.5f,
                                        12.0f * spread + 15.0f);
        const Float4 delayMs = baseMs + Float4::load(sines + 4 * n) * fromLanes(da, db, da, db);
        const auto [rA1, rB1, rA2, rB2] = lanesOf(
            readFour(dimensionRight, dimensionLeft, dimensionLeft, dimensionRight, delayMs * 0.001f * rate));
        const float outA = 0.68f * rA1 + 0.32f * rB1;
        const float outB = 0.68f * rA2 + 0.32f * rB2;

        const auto [bandA, bandB] =
            dimensionBands(f, outA, outB, c.coefficient(dimensionLowCut, n), c.coefficient(dimensionTone, n));

        dimensionLeft.push(fed ? block.toneLeft[n] : 0.0f);
        dimensionRight.push(fed ? block.toneRight[n] : 0.0f);

        trackPeak(peak, bandA, bandB);
        left[n] = left[n] * (1.0f - 0.16f * wet) + bandA * wet;
        right[n] = right[n] * (1.0f - 0.16f * wet) + bandB * wet;
    }
    dimensionFilterState = f;
    block.dimensionPeak = peak;
}

// The dimension's lines are fed only from the tone shaper, whose output is known for the whole
// chunk. With settled controls a stretch of it can go into the lines before any tap of the
// stretch is read, as long as no tap reaches the slots the stretch overwrites: the taps are then
// read four samples at a time along each tap, by the same lane arithmetic as the
// sample-by-sample read. Says whether it ran the range; if not, nothing has moved.
bool PelliskFxEngine::runDimensionAhead(const SettledControls& c, int begin, int end, BlockContext& block)
{
    const float wet = c(dimensionWetSlot, begin);
    if (!(block.dimensionRinging || wet > wetThreshold))
        return false;
    const int length = dimensionLeft.size();
    const int startIndex = dimensionLeft.writeIndex;
    if (length <= 3 || dimensionRight.size() != length || dimensionRight.writeIndex != startIndex ||
        startIndex < 0 || startIndex >= length)
        return false;
    // Phases stay from 0 to 1, and so do all the ones laid out from them.
    const auto cyclePosition = [](float phase) { return phase >= 0.0f && phase <= 1.0f; };
    if (!cyclePosition(dimensionPhaseA) || !cyclePosition(dimensionPhaseB))
        return false;

    const float rate = block.rate;
    const float amount = c(dimensionAmountSlot, begin);
    const float depth = c(dimensionDepthSlot, begin);
    const float spread = c(dimensionSpreadSlot, begin);
    const float da = (2.8f * amount + 1.8f) * depth + 0.4f;
    const float db = 0.65f * da;
    const float baseMs[4] = {7.5f * spread + 5.0f, 11.0f * spread + 13.0f, 9.0f * spread + 6.5f,
                             12.0f * spread + 15.0f};
    const float depthMs[4] = {da, db, da, db};

    // A tap at delay 1 reads, at weight 0, the slot its own sample goes to; the stretch must keep
    // clear of that, and of the oldest slots the longest tap reaches. The margins cover rounding,
    // and keep every delay inside the read's clamps.
    float shortest = std::numeric_limits<float>::max();
    float longest = 0.0f;
    for (size_t k = 0; k < 4; ++k)
    {
        shortest = std::min(shortest, (baseMs[k] - depthMs[k]) * 0.001f * rate);
        longest = std::max(longest, (baseMs[k] + depthMs[k]) * 0.001f * rate);
    }
    if (!(shortest > 3.0f) || !(longest < static_cast<float>(length)))
        return false;
    const int stretch = (length - static_cast<int>(longest) - 4) / 4 * 4;
    if (stretch < 8)
        return false;

    // Phases laid out one row per LFO, then the four sines a row per tap, in tap order.
    float* sineA = block.lfo[0];
    float* sineB = block.lfo[1];
    float* sineA2 = block.lfo[2];
    float* sineB2 = block.lfo[3];
    const float lfoRate = c(dimensionRateSlot, begin);
    const float offset = 0.42f * spread + 0.18f;
    float phaseA = dimensionPhaseA;
    float phaseB = dimensionPhaseB;
    for (int n = begin; n < end; ++n)
    {
        sineA[n] = phaseA;
        sineB[n] = phaseB;
        block.advance(phaseA, lfoRate);
        block.advance(phaseB, 0.617f * lfoRate);
    }
    dimensionPhaseA = phaseA;
    dimensionPhaseB = phaseB;
    for (int n = begin; n < end; n += 4)
    {
        const Float4 a = Float4::load(sineA + n);
        const Float4 b = Float4::load(sineB + n);
        fastSinOfPositive(a + offset).store(sineA2 + n);
        fastSinOfPositive(b + offset).store(sineB2 + n);
        fastSinOfPositive(a).store(sineA + n);
        fastSinOfPositive(b).store(sineB + n);
    }

    // Each side is built mainly from the opposite line; the sides' sums replace the sines.
    float* outA = sineA;
    float* outB = sineB;
    const bool fed = block.on.dimension;
    const Float4 laneOffsets = fromLanes(0.0f, 1.0f, 2.0f, 3.0f);
    const Float4 lineLength(static_cast<float>(length));
    for (int from = begin; from < end; from += stretch)
    {
        const int to = std::min(end, from + stretch);
        const int firstIndex = dimensionLeft.writeIndex;
        pushAlong(dimensionLeft, fed ? block.toneLeft + from : nullptr, to - from);
        pushAlong(dimensionRight, fed ? block.toneRight + from : nullptr, to - from);
        for (int n = from; n < to; n += 4)
        {
            Float4 writeIndex = Float4(static_cast<float>(firstIndex + (n - from))) + laneOffsets;
            writeIndex = talvane::simd::select(writeIndex >= lineLength, writeIndex - lineLength, writeIndex);
            const auto tap = [&](const DelayBuffer& line, const float* sine, size_t k)
            {
                const Float4 delayMs = Float4(baseMs[k]) + Float4::load(sine + n) * Float4(depthMs[k]);
                return readAlongClamped(line, lineLength, writeIndex, delayMs * 0.001f * rate);
            };
            const Float4 rA1 = tap(dimensionRight, sineA, 0);
            const Float4 rB1 = tap(dimensionLeft, sineB, 1);
            const Float4 rA2 = tap(dimensionLeft, sineA2, 2);
            const Float4 rB2 = tap(dimensionRight, sineB2, 3);
            (0.68f * rA1 + 0.32f * rB1).store(outA + n);
            (0.68f * rA2 + 0.32f * rB2).store(outB + n);
        }
    }

    const float lowCut = c.coefficient(dimensionLowCut, begin);
    const float tone = c.coefficient(dimensionTone, begin);
    float* left = block.left;
    float* right = block.right;
    auto f = dimensionFilterState;
    float peak = block.dimensionPeak;
    for (int n = begin; n < end; ++n)
    {
        const auto [bandA, bandB] = dimensionBands(f, outA[n], outB[n], lowCut, tone);
        trackPeak(peak, bandA, bandB);
        left[n] = left[n] * (1.0f - 0.16f * wet) + bandA * wet;
        right[n] = right[n] * (1.0f - 0.16f * wet) + bandB * wet;
    }
    dimensionFilterState = f;
    block.dimensionPeak = peak;
    return true;
}

template <typename Controls>
void PelliskFxEngine::runAtmosphere(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    const Controls c = sharedControls;
    const bool ringing = block.atmosphereRinging;
    const auto runs = [&](int n)
    { return ringing || c(glassWetSlot, n) > wetThreshold || c(glowWetSlot, n) > wetThreshold; };

    float* sine = block.lfo[0];
    float phase = atmospherePhase;
    const auto layOutPhases = [&](int n)
    {
        sine[n] = phase;
        block.advance(phase, 0.025f + 0.24f * c(glassMotionSlot, n));
    };
    const bool anySample = forEachRunningSample(begin, end, runs, layOutPhases);
    atmospherePhase = phase;
    if (!anySample)
        return;
    sinesInPlace(sine, begin, end);

    const float rate = block.rate;
    const bool fed = block.on.atmosphere;
    float* left = block.left;
    float* right = block.right;
    auto hp = glassHighPassState;
    auto lp = glowLowPassState;
    auto echo = glowEchoState;
    float glassPeak = block.glassPeak;
    float glowPeak = block.glowPeak;
    for (int n = begin; n < end; ++n)
    {
        if (!runs(n))
            continue;
        const float glassAmount = c(glassAmountSlot, n);
        const float glassColourValue = c(glassColourSlot, n);
        const float glassMotion = c(glassMotionSlot, n);
        const float glassWet = c(glassWetSlot, n);
        const float glowAmount = c(glowAmountSlot, n);
        const float glowWarmthValue = c(glowWarmthSlot, n);
        const float glowBloom = c(glowBloomSlot, n);
        const float glowWet = c(glowWetSlot, n);

        const float xL = fed ? block.toneLeft[n] : 0.0f;
        const float xR = fed ? block.toneRight[n] : 0.0f;

        // Glass: the part above the colour frequency, circulating between two short lines.
        const float c4 = c.coefficient(glassColour, n);
        hp[0] += (xL - hp[0]) * c4;
        hp[1] += (xR - hp[1]) * c4;
        const float hpL = xL - hp[0];
        const float hpR = xR - hp[1];

        const float mod = 2.8f * glassMotion * sine[n];
        const Float4 delayMs =
            fromLanes(18.0f + 42.0f * glassColourValue + mod, 23.0f + 47.0f * glassColourValue - 0.73f * mod,
                      52.0f + 145.0f * glowBloom, 61.0f + 161.0f * glowBloom);
        const auto [rB, rA, rC, rD] =
            lanesOf(readTwoPairs(glassRight, glassLeft, glowLeft, glowRight, delayMs * 0.001f * rate));
        const float glassFeed = 0.45f + 0.55f * glassAmount;
        const float glassCross = 0.12f + 0.32f * glassAmount;
        glassLeft.push(hpL * glassFeed + rB * glassCross);
        glassRight.push(hpR * glassFeed + rA * glassCross);

        // Glow: a warm low-passed echo whose sides feed each other.
        const float c5 = c.coefficient(glowWarmth, n);
        lp[0] += (xL - lp[0]) * c5;
        lp[1] += (xR - lp[1]) * c5;
        const float echoCoefficient = 0.06f + 0.18f * glowWarmthValue;
        echo[0] += (rC - echo[0]) * echoCoefficient;
        echo[1] += (rD - echo[1]) * echoCoefficient;
        const float glowFeed = 0.35f + 0.65f * glowAmount;
        const float glowCross = 0.18f + 0.43f * glowBloom;

        // The glass outputs and the glow's line inputs, saturated together.
        const float glassDrive = 1.1f + 1.4f * glassAmount;
        const auto [glassL, glassR, glowInL, glowInR] = lanesOf(
            fastTanh(fromLanes(rB * glassDrive, rA * glassDrive, lp[0] * glowFeed + echo[1] * glowCross,
                               lp[1] * glowFeed + echo[0] * glowCross)));
        trackPeak(glassPeak, glassL, glassR);
        glowLeft.push(glowInL);
        glowRight.push(glowInR);

        const float glowL = 0.72f * rC + 0.28f * echo[1];
        const float glowR = 0.72f * rD + 0.28f * echo[0];
        trackPeak(glowPeak, glowL, glowR);

        // Added on top and normalised, instead of taking the dry signal down.
        const float norm = 1.0f / (1.0f + 0.18f * glassWet + 0.22f * glowWet);
        left[n] = (left[n] + glassL * glassWet + glowL * glowWet) * norm;
        right[n] = (right[n] + glassR * glassWet + glowR * glowWet) * norm;
    }
    glassHighPassState = hp;
    glowLowPassState = lp;
    glowEchoState = echo;
    block.glassPeak = glassPeak;
    block.glowPeak = glowPeak;
}

template <typename Controls>
void PelliskFxEngine::runDelay(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    const Controls c = sharedControls;
    const bool ringing = block.delayRinging;
    const auto runs = [&](int n) { return ringing || c(delayWetSlot, n) > wetThreshold; };
    const DelayStyle style = block.delayStyle;

    float* sine = block.lfo[0];
    float phase = delayWowPhase;
    const auto layOutPhases = [&](int n)
    {
        sine[n] = phase;
        block.advance(phase, style.wowRateHz);
    };
    const bool anySample = forEachRunningSample(begin, end, runs, layOutPhases);
    delayWowPhase = phase;
    if (!anySample)
        return;
    sinesInPlace(sine, begin, end);

    const bool fed = block.on.delay;
    const bool pingPong = block.pingPong;
    float* left = block.left;
    float* right = block.right;
    auto f = delayFilterState;
    float peak = block.delayPeak;
    for (int n = begin; n < end; ++n)
    {
        if (!runs(n))
            continue;
        const float time = c(delayTimeSlot, n);
        const float feedback = c(delayFeedbackSlot, n);
        const float wet = c(delayWetSlot, n);
        const float l = left[n];
        const float r = right[n];

        const float wow = style.wowDepthMs * sine[n];
        const float tapL = delayLeft.read(style.leftTimeScale * time * block.rate + block.ms(wow));
        const float tapR = delayRight.read(style.rightTimeScale * time * block.rate - 0.73f * block.ms(wow));

        // Feedback: the taps blended across ("Ping Pong" swaps them entirely), band-limited,
        // scaled and saturated, so the loop gain stays below one at every setting.
        const float cross = style.crossFeed;
        const float xL = (1.0f - cross) * tapL + cross * tapR;
        const float xR = (1.0f - cross) * tapR + cross * tapL;
        const float c2 = c.coefficient(delayLowCut, n);
        const float c3 = c.coefficient(delayHighCut, n);
        f[0] += (xL - f[0]) * c2;
        f[1] += (xR - f[1]) * c2;
        f[2] += ((xL - f[0]) - f[2]) * c3;
        f[3] += ((xR - f[1]) - f[3]) * c3;
        const float gain = std::min(feedback * style.feedbackScale, style.feedbackLimit);

        float inL = 0.0f;
        float inR = 0.0f;
        if (fed)
        {
            if (pingPong)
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

        trackPeak(peak, outL, outR);
        left[n] = l * (1.0f - 0.1f * wet) + outL * wet;
        right[n] = r * (1.0f - 0.1f * wet) + outR * wet;
    }
    delayFilterState = f;
    block.delayPeak = peak;
}

template <typename Controls>
void PelliskFxEngine::runReverb(const Controls& sharedControls, int begin, int end, BlockContext& block)
{
    constexpr bool settled = std::is_same_v<Controls, SettledControls>;
    const Controls c = sharedControls;
    const bool ringing = block.reverbRinging;
    const auto runs = [&](int n) { return ringing || c(reverbWetSlot, n) > wetThreshold; };
    const ReverbStyle style = block.reverbStyle;

    // The modulation phases serve the cloud's delays and a pre-delay with modulation depth (a
    // depth of 0 adds exact zeros); without them a style without rate leaves its phase where it
    // is, and nothing is laid out.
    const bool preDelayMoves = block.modulatedPreDelay && style.modDepthMs != 0.0f;
    const bool phasesUsed = block.cloudReverb || preDelayMoves;
    float* modPhase = block.lfo[0];
    float* modSine = block.lfo[1];
    bool anySample = false;
    if (phasesUsed || style.modRateHz != 0.0f)
    {
        float phase = reverbModPhase;
        const auto layOutPhases = [&](int n)
        {
            modPhase[n] = phase;
            modSine[n] = phase;
            block.advance(phase, style.modRateHz);
        };
        anySample = forEachRunningSample(begin, end, runs, layOutPhases);
        reverbModPhase = phase;
    }
    else
    {
        for (int n = begin; n < end && !anySample; ++n)
            anySample = runs(n);
    }
    if (!anySample)
        return;
    if (phasesUsed)
        sinesInPlace(modSine, begin, end);

    const bool fed = block.on.reverb;
    const int lineCount = block.reverbLineCount;
    const float lineCountFloat = static_cast<float>(lineCount);
    float* left = block.left;
    float* right = block.right;
    // The input filter's low and band states, left and right side by side in lanes 0 and 1.
    const auto& f = reverbInputFilterState;
    Float4 inputLow = fromLanes(f[0], f[1], 0.0f, 0.0f);
    Float4 inputBand = fromLanes(f[2], f[3], 0.0f, 0.0f);
    float peak = block.reverbPeak;
    const Float4 laneOffsets = fromLanes(0.0f, 1.0f, 2.0f, 3.0f);

    // The input path: the pre-delay, then the band of the input filter as mid and side.
    struct MidSide
    {
        float mid;
        float side;
    };
    // One sample through the filter, given the left and right input in lanes 0 and 1.
    const auto filterInput = [&](int n, Float4 input)
    {
        inputLow += (input - inputLow) * c.coefficient(reverbLowCut, n);
        inputBand += ((input - inputLow) - inputBand) * c.coefficient(reverbHighCut, n);
    };
    const auto preDelayAt = [&](const auto& modulation)
    {
        std::decay_t<decltype(modulation)> preMs(style.preDelayMs);
        if (block.modulatedPreDelay)
            preMs += style.modDepthMs * modulation;
        return preMs * 0.001f * block.rate;
    };
    const auto inputOne = [&](int n)
    {
        // Written first, so the pre-delay counts from the sample just written.
        preDelayLeft.push(fed ? left[n] : 0.0f);
        preDelayRight.push(fed ? right[n] : 0.0f);
        const float delay = preDelayAt(preDelayMoves ? modSine[n] : 0.0f);
        filterInput(n, fromLanes(preDelayLeft.read(delay), preDelayRight.read(delay), 0.0f, 0.0f));
        const auto band = lanesOf(inputBand);
        return MidSide{(band[0] + band[1]) * 0.5f, (band[0] - band[1]) * 0.5f};
    };
    // With settled controls the input is pushed four samples at a time before their four taps
    // are read, which holds while the last of the four pushes cannot reach a slot the first tap
    // reads: the pre-delay must stay clear of the line's far end. Both sides share the taps'
    // positions.
    const int preDelayLength = preDelayLeft.size();
    const Float4 lengthOfPreDelay(static_cast<float>(preDelayLength));
    const float longestPreDelay =
        block.ms(style.preDelayMs + (block.modulatedPreDelay ? std::fabs(style.modDepthMs) : 0.0f));
    const bool preDelayInFours = settled && preDelayLength > 16 && preDelayRight.size() == preDelayLength &&
                                 preDelayLeft.writeIndex == preDelayRight.writeIndex &&
                                 longestPreDelay < static_cast<float>(preDelayLength - 8);
    const Float4 settledPreDelay = clampDelay(lengthOfPreDelay, Float4(preDelayAt(0.0f)));
    // The eight lines as two groups of four; lines switched out by the performance mode keep
    // their damping state and read as 0.
    const Float4 baseSecondsLow = Float4::load(reverbBaseSeconds);
    const Float4 baseSecondsHigh = Float4::load(reverbBaseSeconds + 4);
    const Float4 phaseOffsetLow = Float4::load(reverbPhaseOffsets);
    const Float4 phaseOffsetHigh = Float4::load(reverbPhaseOffsets + 4);
    const Float4 sideSign = Float4::load(reverbSideSigns);
    const float highLineNumbers[4] = {4.0f, 5.0f, 6.0f, 7.0f};
    const auto highLinesActive = Float4::load(highLineNumbers) < Float4(lineCountFloat);
    Float4 dampLow = Float4::load(reverbDampState.data());
    Float4 dampHigh = Float4::load(reverbDampState.data() + 4);
    auto& lines = reverbLines;
    const auto lineScale = [&](float size01)
    { return (style.sizeMin + (style.sizeMax - style.sizeMin) * size01) * 1.18f + 0.62f; };
    const auto cloudSwing = [](float amount) { return 2.0f + 7.0f * amount; };
    const auto feedbackGain = [&](float amount, float size01)
    { return std::min(0.045f * amount + style.feedbackBase + 0.025f * size01, 0.935f); };
    const auto injectScale = [](float amount) { return 0.13f + 0.18f * amount; };

    // One formula for a sample's output, given its lines' damped taps, and for four samples
    // given each line's taps over the four; lines beyond the count read as 0, so one tap
    // formula serves 4, 6 and 8 lines. Then the plate's or the cloud's colour, and the mix.
    const auto outputOf = [&](const auto(&e)[numReverbLines], auto& outL, auto& outR)
    {
        const auto tapA = e[0] + 0.7f * e[1] - 0.8f * e[2] + 0.55f * e[3] - 0.65f * e[4] + 0.9f * e[5] +
                          0.5f * e[6] - 0.75f * e[7];
        const auto tapB = -0.65f * e[0] + 0.9f * e[1] + 0.55f * e[2] - 0.8f * e[3] + e[4] + 0.7f * e[5] -
                          0.75f * e[6] + 0.5f * e[7];
        const auto a = tapA * block.reverbTapGain * style.outputGain;
        const auto b = tapB * block.reverbTapGain * style.outputGain;
        const auto mid = (a + b) * 0.5f;
        const auto side = (a - b) * 0.5f * style.stereoWidth;
        outL = mid + side;
        outR = mid - side;
        if (block.plateReverb)
        {
            outL = 0.94f * fastTanh(1.1f * outL);
            outR = 0.94f * fastTanh(1.1f * outR);
        }
        else if (block.cloudReverb)
        {
            const auto m = (outL + outR) * 0.5f;
            const auto sd = (outL - outR) * 0.5f * 1.16f;
            outL = m + sd;
            outR = m - sd;
        }
    };

    // One sample at a time, for moving controls and wherever four at a time cannot run.
    const auto runOne = [&](int n, MidSide in)
    {
        const float amount = c(reverbAmountSlot, n);
        const float size01 = c(reverbSizeSlot, n);
        const float wet = c(reverbWetSlot, n);
        const float l = left[n];
        const float r = right[n];

        const float size = lineScale(size01);
        Float4 delayLow = baseSecondsLow * size * block.rate;
        Float4 delayHigh = baseSecondsHigh * size * block.rate;
        if (block.cloudReverb)
        {
            const float swing = cloudSwing(amount);
            delayLow += fastSin(phaseOffsetLow + modPhase[n]) * swing;
            delayHigh += fastSin(phaseOffsetHigh + modPhase[n]) * swing;
        }
        const Float4 tapsLow = readFour(lines[0], lines[1], lines[2], lines[3], delayLow);
        const Float4 tapsHigh = readFour(lines[4], lines[5], lines[6], lines[7], delayHigh);

        const float c8 = c.coefficient(reverbDamping, n);
        dampLow += (tapsLow - dampLow) * c8;
        const Float4 nextHigh = dampHigh + (tapsHigh - dampHigh) * c8;
        dampHigh = select(highLinesActive, nextHigh, dampHigh);
        alignas(16) float e[numReverbLines];
        dampLow.store(e);
        select(highLinesActive, nextHigh, Float4(0.0f)).store(e + 4);
        // In line order; the lines switched out add exact zeros.
        float sum = 0.0f;
        for (const float x : e)
            sum += x;

        // Householder feedback: each line gets its own output minus twice the mean, an
        // orthogonal mix, so the gain below alone sets the decay.
        const float twiceMean = 2.0f * (sum / lineCountFloat);
        const float gain = feedbackGain(amount, size01);
        const float inject = fed ? injectScale(amount) * in.mid : 0.0f;
        const Float4 sideIn = sideSign * 0.08f * in.side + inject;
        const Float4 feedLow = fastTanh(sideIn + (Float4::load(e) - twiceMean) * gain);
        // Lines switched out by the performance mode empty themselves.
        const Float4 feedHigh = select(
            highLinesActive, fastTanh(sideIn + (Float4::load(e + 4) - twiceMean) * gain), Float4(0.0f));
        pushFour(lines[0], lines[1], lines[2], lines[3], feedLow);
        pushFour(lines[4], lines[5], lines[6], lines[7], feedHigh);

        float outL = 0.0f;
        float outR = 0.0f;
        outputOf(e, outL, outR);
        trackPeak(peak, outL, outR);
        left[n] = l * (1.0f - 0.18f * wet) + outL * wet;
        right[n] = r * (1.0f - 0.18f * wet) + outR * wet;
    };

    // With settled controls every line's delay stays near its base length, far longer than
    // four samples: the taps of four samples then read only samples written before the first
    // of them, so they are read together, one line at a time, by the same lane arithmetic as
    // the sample-by-sample read. Every line shares one length and write index.
    const int lineLength = lines[0].size();
    bool inFours = false;
    if constexpr (settled)
    {
        const bool linesUsable = std::all_of(lines.begin(), lines.end(),
                                             [&](const DelayBuffer& line)
                                             {
                                                 return line.size() == lineLength &&
                                                        line.writeIndex == lines[0].writeIndex &&
                                                        line.writeIndex >= 0 && line.writeIndex < lineLength;
                                             });
        if (linesUsable && lineLength > 3)
        {
            float shortest = reverbBaseSeconds[0] * lineScale(c(reverbSizeSlot, begin)) * block.rate;
            if (block.cloudReverb)
                shortest -= cloudSwing(c(reverbAmountSlot, begin)) + 1.0f;
            shortest = std::min(shortest, static_cast<float>(lineLength) - 2.0f);
            // The fourth sample's tap at delay d reaches the group's own slots while d < 5; the
            // margin covers the rounding of the delay.
            inFours = preDelayInFours && shortest > 8.0f;
        }
    }

    // What the settled controls set, worked out once for the samples run four at a time.
    const float settledAmount = c(reverbAmountSlot, begin);
    const float settledSize01 = c(reverbSizeSlot, begin);
    const float settledSwing = cloudSwing(settledAmount);
    const Float4 settledGain(feedbackGain(settledAmount, settledSize01));
    const Float4 settledInject(fed ? injectScale(settledAmount) : 0.0f);
    const Float4 settledWet(c(reverbWetSlot, begin));
    const Float4 settledDry(1.0f - 0.18f * c(reverbWetSlot, begin));
    const Float4 settledDamping(c.coefficient(reverbDamping, begin));
    const Float4 lengthOfLines(static_cast<float>(lineLength));
    // The cloud's delays move, and are held within the lines as they are read.
    Float4 settledDelays[numReverbLines];
    // Where the write index is at least the longest delay, no tap wraps round the lines.
    float longestDelay = 0.0f;
    for (size_t line = 0; line < numReverbLines; ++line)
    {
        const Float4 delay(reverbBaseSeconds[line] * lineScale(settledSize01) * block.rate);
        settledDelays[line] = block.cloudReverb ? delay : clampDelay(lengthOfLines, delay);
        const Float4 longest = clampDelay(lengthOfLines, block.cloudReverb ? delay + settledSwing : delay);
        longestDelay = std::max(longestDelay, firstLane(longest));
    }
    Float4 peakFour(0.0f);

    // The input path reads nothing the lines write, so each sample's input runs just before
    // its lines.
    for (int n = begin; n < end;)
    {
        const int w = lines[0].writeIndex;
        const int preDelayWrite = preDelayLeft.writeIndex;
        if (!inFours || n + 4 > end || w + 4 > lineLength || preDelayWrite < 0 ||
            preDelayWrite + 4 > preDelayLength || !runs(n))
        {
            if (runs(n))
                runOne(n, inputOne(n));
            ++n;
            continue;
        }

        // The input of four samples: pushed, then each tap counts from the sample just written.
        pushAll(preDelayLeft, fed ? Float4::load(left + n) : Float4(0.0f), preDelayWrite);
        pushAll(preDelayRight, fed ? Float4::load(right + n) : Float4(0.0f), preDelayWrite);
        preDelayLeft.writeIndex = preDelayRight.writeIndex =
            preDelayWrite + 4 == preDelayLength ? 0 : preDelayWrite + 4;
        Float4 preDelayIndex = Float4(static_cast<float>(preDelayWrite + 1)) + laneOffsets;
        preDelayIndex =
            select(preDelayIndex >= lengthOfPreDelay, preDelayIndex - lengthOfPreDelay, preDelayIndex);
        const Float4 preDelay = preDelayMoves
                                    ? clampDelay(lengthOfPreDelay, preDelayAt(Float4::load(modSine + n)))
                                    : settledPreDelay;
        const Float4 preDelayTaps = clampedTapPositions(lengthOfPreDelay, preDelayIndex, preDelay);
        const Float4 pL = readAlongAt(preDelayLeft, lengthOfPreDelay, preDelayTaps, preDelayIndex, preDelay);
        const Float4 pR = readAlongAt(preDelayRight, lengthOfPreDelay, preDelayTaps, preDelayIndex, preDelay);
        // Each sample's left and right into lanes 0 and 1 for the filter, and the four bands
        // back as a left and a right row.
        const Float4 pairs01 = interleaveLow(pL, pR);
        const Float4 pairs23 = interleaveHigh(pL, pR);
        const Float4 inputs[4] = {pairs01, pickLanes<2, 3, 2, 3>(pairs01, pairs01), pairs23,
                                  pickLanes<2, 3, 2, 3>(pairs23, pairs23)};
        Float4 bands[4];
        for (size_t k = 0; k < 4; ++k)
        {
            filterInput(n + static_cast<int>(k), inputs[k]);
            bands[k] = inputBand;
        }
        const Float4 bands01 = pickLanes<0, 1, 0, 1>(bands[0], bands[1]);
        const Float4 bands23 = pickLanes<0, 1, 0, 1>(bands[2], bands[3]);
        const Float4 bandLeft = pickLanes<0, 2, 0, 2>(bands01, bands23);
        const Float4 bandRight = pickLanes<1, 3, 1, 3>(bands01, bands23);
        const Float4 inMid = (bandLeft + bandRight) * 0.5f;
        const Float4 inSide = (bandLeft - bandRight) * 0.5f;

        // Four samples: the taps line by line, turned sample by sample for the damping, turned
        // back, and the rest line by line over the four samples.
        const Float4 writeIndex = Float4(static_cast<float>(w)) + laneOffsets;
        Float4 taps[numReverbLines];
        const auto delayOf = [&](size_t line)
        {
            if (!block.cloudReverb)
                return settledDelays[line];
            const Float4 phase = Float4(reverbPhaseOffsets[line]) + Float4::load(modPhase + n);
            return clampDelay(lengthOfLines, settledDelays[line] + fastSin(phase) * settledSwing);
        };
        if (static_cast<float>(w) >= longestDelay)
        {
            for (size_t line = 0; line < numReverbLines; ++line)
                taps[line] = readUnwrapped(lines[line], lengthOfLines, writeIndex, delayOf(line));
        }
        else
        {
            for (size_t line = 0; line < numReverbLines; ++line)
                taps[line] = readAlongClamped(lines[line], lengthOfLines, writeIndex, delayOf(line));
        }
        transpose(taps[0], taps[1], taps[2], taps[3]);
        transpose(taps[4], taps[5], taps[6], taps[7]);
        Float4 e[numReverbLines];
        for (size_t k = 0; k < 4; ++k)
        {
            dampLow += (taps[k] - dampLow) * settledDamping;
            e[k] = dampLow;
            const Float4 nextHigh = dampHigh + (taps[k + 4] - dampHigh) * settledDamping;
            if (lineCount == numReverbLines)
            {
                dampHigh = nextHigh;
                e[k + 4] = nextHigh;
            }
            else
            {
                dampHigh = select(highLinesActive, nextHigh, dampHigh);
                e[k + 4] = select(highLinesActive, nextHigh, Float4(0.0f));
            }
        }
        transpose(e[0], e[1], e[2], e[3]);
        transpose(e[4], e[5], e[6], e[7]);

        Float4 sum(0.0f);
        for (const Float4& x : e)
            sum += x;
        const Float4 twiceMean = 2.0f * (sum / lineCountFloat);
        const Float4 injected = fed ? settledInject * inMid : Float4(0.0f);
        const Float4 sideIn[2] = {reverbSideSigns[0] * 0.08f * inSide + injected,
                                  reverbSideSigns[1] * 0.08f * inSide + injected};
        const int next = w + 4 == lineLength ? 0 : w + 4;
        for (size_t line = 0; line < numReverbLines; ++line)
        {
            const Float4 feed = static_cast<int>(line) < lineCount
                                    ? fastTanh(sideIn[line % 2] + (e[line] - twiceMean) * settledGain)
                                    : Float4(0.0f);
            // fastTanh's output is always finite, so it goes in as it is.
            feed.store(lines[line].buffer.data() + w);
            lines[line].writeIndex = next;
        }

        Float4 outL;
        Float4 outR;
        outputOf(e, outL, outR);
        peakFour = max(peakFour, max(abs(outL), abs(outR)));
        (Float4::load(left + n) * settledDry + outL * settledWet).store(left + n);
        (Float4::load(right + n) * settledDry + outR * settledWet).store(right + n);
        n += 4;
    }
    const auto low = lanesOf(inputLow);
    const auto band = lanesOf(inputBand);
    reverbInputFilterState = {low[0], low[1], band[0], band[1]};
    for (const float x : lanesOf(peakFour))
        peak = std::max(peak, x);
    dampLow.store(reverbDampState.data());
    dampHigh.store(reverbDampState.data() + 4);
    block.reverbPeak = peak;
}
