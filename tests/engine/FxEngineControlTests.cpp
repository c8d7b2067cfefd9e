// The effects engine outside its per-sample chain: preparing, resetting, control targets,
// performance modes and smoothing.

#include "engine/PelliskFxEngine.h"
#include "tests/engine/FxEngineTestAccess.h"
#include "tests/engine/FxTestSettings.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
using Access = PelliskFxEngineTestAccess;
} // namespace

// Each expected length fits the rate times a fixed duration per effect, plus 16. For the delay,
// 48000 × 1.65 + 16 = 79216 and 8000 × 1.65 + 16 = 13216; chorus gives 8000 × 0.06 + 16 = 496.
// Zero, negative and NaN rates all fall back to the 8000 Hz floor, and any block size below 1
// becomes 1.
TEST(FxPrepare, SizesLinesFromTheRateWithItsFloor)
{
    struct Case
    {
        double rate;
        int blockSize;
        double expectedRate;
        int expectedBlock;
        int chorus, width, dimension, delay, glass, glow, preDelay, reverb;
    };
    const Case cases[] = {
        {0.0, 0, 8000.0, 1, 496, 736, 896, 13216, 1776, 2896, 816, 4176},
        {48000.0, 512, 48000.0, 512, 2896, 4336, 5296, 79216, 10576, 17296, 4816, 24976},
        {192000.0, 4096, 192000.0, 4096, 11536, 17296, 21136, 316816, 42256, 69136, 19216, 99856},
        {-44100.0, -5, 8000.0, 1, 496, 736, 896, 13216, 1776, 2896, 816, 4176},
        {std::numeric_limits<double>::quiet_NaN(), 64, 8000.0, 64, 496, 736, 896, 13216, 1776, 2896, 816,
         4176},
    };
    for (const auto& c : cases)
    {
        PelliskFxEngine engine;
        engine.prepare(c.rate, c.blockSize);
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(Access::sampleRate(engine), c.expectedRate);
        EXPECT_EQ(Access::maxBlockSize(engine), c.expectedBlock);
        // The mono scratch holds one block, so its size follows the clamped block size.
        EXPECT_EQ(Access::monoScratchSize(engine), c.expectedBlock);
        EXPECT_EQ(Access::chorusLineLength(engine), c.chorus);
        EXPECT_EQ(Access::widthLineLength(engine), c.width);
        EXPECT_EQ(Access::dimensionLineLength(engine), c.dimension);
        EXPECT_EQ(Access::delayLineLength(engine), c.delay);
        EXPECT_EQ(Access::glassLineLength(engine), c.glass);
        EXPECT_EQ(Access::glowLineLength(engine), c.glow);
        EXPECT_EQ(Access::preDelayLineLength(engine), c.preDelay);
        for (int line = 0; line < PelliskFxEngine::numReverbLines; ++line)
            EXPECT_EQ(Access::reverbLineLength(engine, line), c.reverb);
        // The expected coefficient is a one-pole with a 30 ms time constant. At 48 kHz that is
        // 0.03 × 48000 = 1440 samples, so k = 1 − e^(−1/1440).
        EXPECT_FLOAT_EQ(Access::smoothingCoefficient(engine),
                        1.0f - std::exp(-1.0f / (static_cast<float>(c.expectedRate) * 0.03f)));
    }
}

// Infinity is treated like the other non-finite rates and lands on the 8000 Hz floor. A huge
// finite rate is instead capped at 768000 Hz, and the delay line then holds 768000 × 1.65 + 16 =
// 1267216 samples.
TEST(FxPrepare, AbsurdRatesStayWithinReason)
{
    PelliskFxEngine engine;
    engine.prepare(std::numeric_limits<double>::infinity(), 64);
    EXPECT_EQ(Access::sampleRate(engine), 8000.0);
    engine.prepare(1.0e12, 64);
    EXPECT_EQ(Access::sampleRate(engine), 768000.0);
    EXPECT_EQ(Access::delayLineLength(engine), 1267216);
}

// A second prepare must shrink the lines and scratch to the new rate and block size, and reset
// must leave those sizes alone.
TEST(FxPrepare, PreparingAgainResizesAndReset)
{
    PelliskFxEngine engine;
    engine.prepare(192000.0, 4096);
    engine.prepare(48000.0, 256);
    EXPECT_EQ(Access::delayLineLength(engine), 79216);
    EXPECT_EQ(Access::monoScratchSize(engine), 256);
    engine.reset();
    EXPECT_EQ(Access::delayLineLength(engine), 79216);
    EXPECT_EQ(Access::monoScratchSize(engine), 256);
}

// In modes 0 and 1, and in negative modes, full amount and mix (1.0) are cut to each effect's own
// ceiling, such as 0.72 for chorus. Mode 2 switches every effect but the reverb off and caps the
// reverb at 0.48. Mode 3 and anything above it caps the reverb at 0.30.
TEST(FxTargets, PerformanceModesSwitchEffectsOffAndCapTheReverb)
{
    struct Case
    {
        int mode;
        float chorus, width, dimension, delay, reverb, glass, glow;
    };
    const Case cases[] = {
        {-7, 0.72f, 0.68f, 0.64f, 0.65f, 0.72f, 0.42f, 0.44f},
        {0, 0.72f, 0.68f, 0.64f, 0.65f, 0.72f, 0.42f, 0.44f},
        {1, 0.72f, 0.68f, 0.64f, 0.65f, 0.72f, 0.42f, 0.44f},
        {2, 0.0f, 0.0f, 0.0f, 0.0f, 0.48f, 0.0f, 0.0f},
        {3, 0.0f, 0.0f, 0.0f, 0.0f, 0.30f, 0.0f, 0.0f},
        {42, 0.0f, 0.0f, 0.0f, 0.0f, 0.30f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        PelliskFxEngine engine;
        engine.prepare(48000.0, 64);
        Access::setTargets(engine, everyEffectFullyOn(c.mode));
        SCOPED_TRACE(c.mode);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::chorusWet), c.chorus);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::widthWet), c.width);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::dimensionWet), c.dimension);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::delayWet), c.delay);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::reverbWet), c.reverb);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::glassWet), c.glass);
        EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::glowWet), c.glow);
    }
}

// Each slot is clamped on its own. Wet is mix times amount up to a ceiling: delay 0.7 is cut to
// 0.65, chorus gives 0.6 × 0.5 = 0.3 and reverb 0.4 × 0.5 = 0.2. Delay time 5 is expected at slot
// 15 at its top value of 1.2, and feedback −1 at slot 16 at its bottom value of 0.
TEST(FxTargets, ControlsAreClampedPerSlot)
{
    PelliskFxEngine engine;
    engine.prepare(48000.0, 64);
    PelliskFxParameters p;
    p.delayEnabled = true;
    p.delayMix = 0.7f;
    p.delayTime = 5.0f;
    p.delayFeedback = -1.0f;
    p.chorus = true;
    p.chorusAmount = 0.5f;
    p.chorusMix = 0.6f;
    p.chorusRate = std::numeric_limits<float>::quiet_NaN();
    p.reverb = true;
    p.reverbAmount = 0.5f;
    p.reverbMix = 0.4f;
    Access::setTargets(engine, p);
    EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::delayWet), 0.65f);
    EXPECT_FLOAT_EQ(Access::target(engine, 15), 1.2f);
    EXPECT_FLOAT_EQ(Access::target(engine, 16), 0.0f);
    EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::chorusWet), 0.3f); // mix times amount
    EXPECT_FLOAT_EQ(Access::target(engine, 1), 1.2f);                 // NaN rate takes the top
    EXPECT_FLOAT_EQ(Access::target(engine, FxSlot::reverbWet), 0.2f);
}

// k comes from prepare, so at 48 kHz the 30 ms time constant is 1440 samples.
TEST(FxSmoothers, GlideThirtyMillisecondsAndIgnoreUnknownSlots)
{
    PelliskFxEngine engine;
    engine.prepare(48000.0, 64);
    PelliskFxParameters p;
    p.reverb = true;
    p.reverbAmount = 1.0f;
    p.reverbMix = 0.5f;
    Access::setTargets(engine, p);
    // Current values start equal to their targets, so the first block does not glide.
    Access::initialiseSmoothers(engine);
    EXPECT_EQ(Access::current(engine, FxSlot::reverbWet), 0.5f); // starts at its target

    p.reverbMix = 0.0f;
    Access::setTargets(engine, p);
    const float k = Access::smoothingCoefficient(engine);
    // Each step closes k of the remaining gap: 0.5 + (0 − 0.5) × k.
    EXPECT_FLOAT_EQ(Access::nextSmoothed(engine, FxSlot::reverbWet), 0.5f - 0.5f * k);
    float value = 0.0f;
    // Together with the step above, this makes 1440 steps, one time constant, which leaves 0.5/e
    // of the gap.
    for (int i = 1; i < 1440; ++i) // 30 ms: one time constant
        value = Access::nextSmoothed(engine, FxSlot::reverbWet);
    EXPECT_NEAR(value, 0.5f * std::exp(-1.0f), 1e-3f);
    // A further second of steps takes the gap below the snap threshold, so the value lands on
    // exactly 0 rather than on a tiny remainder.
    for (int i = 0; i < 48000; ++i)
        value = Access::nextSmoothed(engine, FxSlot::reverbWet);
    EXPECT_EQ(value, 0.0f); // snaps onto the target once within 1e-7

    std::vector<float> before;
    for (int slot = 0; slot < PelliskFxEngine::numControls; ++slot)
        before.push_back(Access::current(engine, slot));
    // The unknown slots 30 and −1 each return 0. The loops before and after check that no current
    // value moved.
    EXPECT_EQ(Access::nextSmoothed(engine, 30), 0.0f);
    EXPECT_EQ(Access::nextSmoothed(engine, -1), 0.0f);
    for (int slot = 0; slot < PelliskFxEngine::numControls; ++slot)
        EXPECT_EQ(Access::current(engine, slot), before[static_cast<size_t>(slot)]);
}

TEST(FxReset, ReturnsToThePreparedStateSoOutputRepeatsExactly)
{
    // Renders 9600 samples (200 ms at 48 kHz) in twenty 480-sample blocks with every effect on,
    // from an impulse on each side. It returns left followed by right, so one comparison covers
    // both channels.
    const auto renderImpulse = [](PelliskFxEngine& engine)
    {
        const PelliskFxParameters p = everyEffectFullyOn(0);
        std::vector<float> left(9600, 0.0f), right(9600, 0.0f);
        left[0] = 0.8f;
        right[3] = -0.6f;
        for (size_t offset = 0; offset < left.size(); offset += 480)
            engine.process(left.data() + offset, right.data() + offset, 480, p);
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };

    PelliskFxEngine fresh;
    fresh.prepare(48000.0, 480);
    const auto expected = renderImpulse(fresh);

    PelliskFxEngine used;
    used.prepare(48000.0, 480);
    renderImpulse(used);
    // A different mode, other delay and reverb types, and a block with a null right channel push
    // the engine's state away from the prepared one before the reset.
    PelliskFxParameters other = everyEffectFullyOn(1);
    other.delayType = 5;
    other.reverbType = 0;
    std::vector<float> noise(480, 0.3f);
    used.process(noise.data(), nullptr, 480, other);
    // A live tail shows that reset has state to clear, so the repeat cannot pass trivially.
    ASSERT_TRUE(used.hasActiveTail());

    used.reset();
    EXPECT_FALSE(used.hasActiveTail());
    EXPECT_EQ(used.getTailLevel(), 0.0f);
    const auto repeated = renderImpulse(used);
    ASSERT_EQ(repeated.size(), expected.size());
    // memcmp demands bit-for-bit equality, which catches any difference a float comparison would
    // miss, including the sign of zero.
    EXPECT_EQ(std::memcmp(repeated.data(), expected.data(), expected.size() * sizeof(float)), 0);
}
