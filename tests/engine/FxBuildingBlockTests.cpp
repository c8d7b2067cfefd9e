// The effects engine's small parts: numeric helpers, delay lines and tail trackers.

#include "engine/PelliskFxEngine.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Fx = PelliskFxEngine;
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Bit comparison treats -0.0 and 0.0 as different and a NaN as equal to a NaN with the same bits,
// which == would not.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(FxNumeric, Clamp01SendsNanToOne)
{
    EXPECT_EQ(Fx::clamp01(qnan), 1.0f);
    EXPECT_EQ(Fx::clamp01(-infinity), 0.0f);
    EXPECT_EQ(Fx::clamp01(1.5f), 1.0f);
    EXPECT_EQ(Fx::clamp01(0.25f), 0.25f);
}

// The phase is in cycles with period 1; per the comment below, the sign is the negative of sin(2
// pi p), so the value reaches -1 at a quarter cycle and +1 at three quarters.
TEST(FxNumeric, FastSinHasItsQuarterPointsAndPeriodOne)
{
    EXPECT_EQ(Fx::fastSin(0.0f), 0.0f);
    EXPECT_EQ(Fx::fastSin(0.25f), -1.0f);
    EXPECT_EQ(Fx::fastSin(0.75f), 1.0f);
    EXPECT_NEAR(Fx::fastSin(0.5f), 0.0f, 1e-7f);
    for (const float p : {0.1f, 0.33f, 0.6f, 0.9f})
    {
        EXPECT_NEAR(Fx::fastSin(p), Fx::fastSin(p + 3.0f), 1e-5f) << p;
        EXPECT_NEAR(Fx::fastSin(p), Fx::fastSin(p - 2.0f), 1e-5f) << p;
        // Close to a true sine, with the sign the chain expects (negative in the first half).
        EXPECT_NEAR(Fx::fastSin(p), -std::sin(6.2831853f * p), 0.002f) << p;
    }
    // Every float at or above 2^23 is a whole number, so 1e9 is a whole number of cycles and must
    // give the value at phase 0.
    EXPECT_EQ(Fx::fastSin(1.0e9f), Fx::fastSin(0.0f));
    EXPECT_EQ(Fx::fastSin(qnan), 0.0f);
}

// At magnitude 4 the curve is clamped to ±1.0058479, slightly above 1. Just below 4 it rises to
// meet that value within 2e-6, so the clamp adds no step. NaN takes the positive clamp, and
// -infinity the negative one.
TEST(FxNumeric, FastTanhIsContinuousAtItsClampAndOdd)
{
    EXPECT_FLOAT_EQ(Fx::fastTanh(4.0f), 1.0058479f);
    EXPECT_FLOAT_EQ(Fx::fastTanh(-4.0f), -1.0058479f);
    EXPECT_LT(Fx::fastTanh(3.999f), Fx::fastTanh(4.0f));
    EXPECT_NEAR(Fx::fastTanh(3.9999f), Fx::fastTanh(4.0f), 2e-6f);
    EXPECT_FLOAT_EQ(Fx::fastTanh(qnan), 1.0058479f);
    EXPECT_FLOAT_EQ(Fx::fastTanh(-infinity), -1.0058479f);
    EXPECT_FLOAT_EQ(Fx::fastTanh(-0.7f), -Fx::fastTanh(0.7f));
    for (const float x : {0.1f, 0.5f, 1.0f, 2.0f, 3.0f})
        EXPECT_NEAR(Fx::fastTanh(x), std::tanh(x), 0.03f) << x;
}

// The chain takes its LFO sines and saturations four at a time; each lane must give exactly what
// the single curve gives, edges included, or the sound would drift from one build to the next. The
// sine for phases known to be positive must agree wherever it applies.
TEST(FxNumeric, FourWideCurvesMatchTheSingleOnesLaneForLane)
{
    // Signed zeros, quarter points, the tanh clamp at ±4 and just inside it, 2^23 (where float
    // spacing reaches 1) with its half-step neighbour, huge values, a subnormal, NaN and
    // infinities: 28 inputs, or seven groups.
    const float inputs[] = {0.0f,     -0.0f,     0.25f,      0.5f,       0.75f,       0.999999f, 1.0f,
                            -0.3f,    -2.75f,    3.9f,       4.0f,       -4.0f,       3.9999f,   -3.9999f,
                            0.61803f, 12.34567f, 8388607.5f, 8388608.0f, -8388608.0f, 1.0e9f,    -1.0e9f,
                            1.0e-40f, qnan,      infinity,   -infinity,  123.456f,    -0.0001f,  0.0001f};
    // Guards the four-wide load from reading past the array's end.
    static_assert(sizeof inputs / sizeof inputs[0] % 4 == 0, "whole groups of four");
    for (size_t group = 0; group < sizeof inputs / sizeof inputs[0]; group += 4)
    {
        const auto four = talvane::simd::Float4::load(inputs + group);
        float sines[4];
        float positiveSines[4];
        float tanhs[4];
        Fx::fastSin(four).store(sines);
        Fx::fastSinOfPositive(four).store(positiveSines);
        Fx::fastTanh(four).store(tanhs);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const float x = inputs[group + lane];
            EXPECT_TRUE(sameBits(sines[lane], Fx::fastSin(x)))
                << "fastSin(" << x << "): " << sines[lane] << " against " << Fx::fastSin(x);
            // The positive-phase sine is checked only on [0, 2^23); outside that range its lanes
            // are not compared.
            if (x >= 0.0f && x < 8388608.0f)
            {
                EXPECT_TRUE(sameBits(positiveSines[lane], Fx::fastSin(x)))
                    << "fastSinOfPositive(" << x << "): " << positiveSines[lane] << " against "
                    << Fx::fastSin(x);
            }
            EXPECT_TRUE(sameBits(tanhs[lane], Fx::fastTanh(x)))
                << "fastTanh(" << x << "): " << tanhs[lane] << " against " << Fx::fastTanh(x);
        }
    }
}

// A drive at or below 1 gives plain fastTanh. A drive above 1 divides the result by the drive
// again, so small signals keep a gain near 1.
TEST(FxNumeric, SaturateFeedbackScalesByDriveAboveOne)
{
    EXPECT_FLOAT_EQ(Fx::saturateFeedback(0.3f, 1.0f), Fx::fastTanh(0.3f));
    EXPECT_FLOAT_EQ(Fx::saturateFeedback(0.3f, 0.2f), Fx::fastTanh(0.3f));
    EXPECT_FLOAT_EQ(Fx::saturateFeedback(0.3f, 1.65f), Fx::fastTanh(0.3f * 1.65f) / 1.65f);
}

TEST(FxNumeric, SoftLimitPassesBelowKneeAndApproachesCeiling)
{
    struct Case
    {
        float input;
        float expected;
    };
    // The knee is at 0.98 and the ceiling at 1.2. For 1.5 the excess is 0.52 and the exponent is
    // -4 × 0.52 = -2.08. For -2.0 the excess is 1.02, giving 0.98 + 0.22 × (1 - e^-4.08), which is
    // about 1.1963, with the sign restored. NaN and infinity map to 0.
    const Case cases[] = {
        {0.98f, 0.98f},    {-0.5f, -0.5f}, {1.5f, 0.98f + 0.22f * (1.0f - std::exp(-2.08f))}, // about 1.1725
        {-2.0f, -1.1963f}, {1.0e6f, 1.2f}, {qnan, 0.0f},
        {infinity, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Fx::softLimit(c.input), c.expected, 1e-4f) << c.input;
}

TEST(FxNumeric, OnePoleCoefficientBoundsFrequencyByRate)
{
    // 1 - exp(-2 pi × 3600 / 8000) = 1 - exp(-2.827), about 0.9408. Because 5000 Hz gives the same
    // value, the frequency is capped at 3600 Hz when the rate is 8000 Hz.
    EXPECT_NEAR(Fx::onePoleCoefficient(3600.0f, 8000.0f), 0.9408355f, 1e-6f);
    EXPECT_EQ(Fx::onePoleCoefficient(5000.0f, 8000.0f), Fx::onePoleCoefficient(3600.0f, 8000.0f));
    // Rates below the floor run as 8000 Hz.
    EXPECT_EQ(Fx::onePoleCoefficient(1000.0f, 100.0f), Fx::onePoleCoefficient(1000.0f, 8000.0f));
    // A frequency of 0 behaves like 1 Hz.
    EXPECT_EQ(Fx::onePoleCoefficient(0.0f, 48000.0f), Fx::onePoleCoefficient(1.0f, 48000.0f));
    EXPECT_NEAR(Fx::onePoleCoefficient(160.0f, 48000.0f), 1.0f - std::exp(-6.2831853f * 160.0f / 48000.0f),
                1e-6f);
}

TEST(FxStyles, OutOfRangeTypesUseTheNearestRow)
{
    // Negative styles take row 0, and 99 takes the same row as the top of the range; the other
    // lines pin single table entries.
    EXPECT_EQ(Fx::getDelayStyle(-4).rightTimeScale, Fx::getDelayStyle(0).rightTimeScale);
    EXPECT_EQ(Fx::getDelayStyle(99).wowDepthMs, 6.5f);
    EXPECT_EQ(Fx::getDelayStyle(4).feedbackLimit, 0.78f);
    EXPECT_EQ(Fx::getReverbStyle(-1).preDelayMs, 3.5f);
    EXPECT_EQ(Fx::getReverbStyle(7).feedbackBase, 0.9f);
    EXPECT_EQ(Fx::getReverbStyle(2).outputGain, 1.0f);
}

//==============================================================================
TEST(FxDelayBuffer, ReadsPushedSamplesWithLinearInterpolation)
{
    Fx::DelayBuffer line;
    line.prepare(16);
    for (const float x : {1.0f, 2.0f, 3.0f, 4.0f})
        line.push(x);
    // After pushing 1..4, a delay of 1 is the newest sample and 4 the oldest. A delay of 2.5 lies
    // halfway between 3 and 2, and a delay of 5 reaches a slot never written, which holds 0.
    EXPECT_EQ(line.read(1.0f), 4.0f);
    EXPECT_EQ(line.read(2.5f), 2.5f);
    EXPECT_EQ(line.read(4.0f), 1.0f);
    EXPECT_EQ(line.read(5.0f), 0.0f);
}

TEST(FxDelayBuffer, ClampsDelayToTheLine)
{
    Fx::DelayBuffer line;
    line.prepare(3); // becomes the 8-sample minimum
    ASSERT_EQ(line.size(), 8);
    for (int i = 1; i <= 8; ++i)
        line.push(static_cast<float>(i));
    // Delays are clamped to [1, size - 2]. NaN clamps like a huge delay, and -infinity like the
    // shortest.
    EXPECT_EQ(line.read(100.0f), 3.0f); // n - 2 = 6 samples back
    EXPECT_EQ(line.read(0.2f), 8.0f);   // at least one sample back
    EXPECT_EQ(line.read(qnan), 3.0f);
    EXPECT_EQ(line.read(-infinity), 8.0f);
}

TEST(FxDelayBuffer, StoresNonFiniteSamplesAsZeroAndIgnoresAnEmptyLine)
{
    Fx::DelayBuffer line;
    // Before prepare the line has no storage, so push does nothing and read returns 0.
    line.push(1.0f); // empty: ignored
    EXPECT_EQ(line.read(1.0f), 0.0f);

    line.prepare(8);
    line.push(qnan);
    line.push(infinity);
    line.push(-infinity);
    EXPECT_EQ(line.read(1.0f), 0.0f);
    EXPECT_EQ(line.read(2.0f), 0.0f);
    EXPECT_EQ(line.read(3.0f), 0.0f);
}

TEST(FxDelayBuffer, WriteIndexOutsideTheLineRestartsIt)
{
    Fx::DelayBuffer line;
    line.prepare(8);
    // Index and buffer are public fields. An index outside [0, size) restarts at slot 0 before the
    // write, so the index ends at 1 both times.
    line.writeIndex = 42;
    line.push(5.0f);
    EXPECT_EQ(line.writeIndex, 1);
    EXPECT_EQ(line.buffer[0], 5.0f);
    line.writeIndex = -3;
    line.push(6.0f);
    EXPECT_EQ(line.writeIndex, 1);
}

// A delay a hair above the write index wraps to a position that rounds to exactly the line
// length on a long line; the read must stay inside the line and give the oldest slot's far
// edge (the first sample pushed). Under AddressSanitizer an overrun aborts the test.
TEST(FxDelayBuffer, ReadJustAboveWriteIndexStaysInsideALongLine)
{
    for (const int length : {79216, 316816, 1 << 20})
    {
        Fx::DelayBuffer line;
        line.prepare(length);
        line.push(0.75f);
        const float len = static_cast<float>(length);
        // The float spacing at the line length, for example 0.125 at 2^20, bounds how far rounding
        // can move the read position.
        const float positionStep = std::nextafter(len, infinity) - len; // float spacing near the end
        // The 0.75 sits exactly writeIndex samples back, so a delay just past it blends that
        // sample with the unwritten zero slot beyond. The tolerance grows with that fraction plus
        // one position step.
        for (int written = 1; written < 400; ++written)
        {
            const float w = static_cast<float>(line.writeIndex);
            for (const float delay : {std::nextafter(w, infinity),
                                      std::nextafter(std::nextafter(w, infinity), infinity), w + 1e-4f})
            {
                const float value = line.read(delay);
                ASSERT_TRUE(std::isfinite(value)) << length << " " << written;
                ASSERT_NEAR(value, 0.75f, 0.75f * (delay - w + positionStep) + 1e-6f)
                    << length << " " << written << " " << delay;
            }
            line.push(0.0f);
        }
    }
}

TEST(FxDelayBuffer, ResetClearsSamplesAndIndexButKeepsLength)
{
    Fx::DelayBuffer line;
    line.prepare(32);
    line.push(1.0f);
    // Reset zeroes the samples and the index but keeps the length, so reads at any delay give 0.
    line.reset();
    EXPECT_EQ(line.size(), 32);
    EXPECT_EQ(line.writeIndex, 0);
    EXPECT_EQ(line.read(32.0f), 0.0f);
    EXPECT_EQ(line.read(1.0f), 0.0f);
}

//==============================================================================
TEST(FxTailState, SwitchedOffEffectKeepsItsMixWhileRinging)
{
    Fx::TailState tail;
    tail.mix = 0.3f;
    EXPECT_EQ(tail.resolveMix(false, 0.5f), 0.3f); // a mix above 1e-6 alone keeps it active

    Fx::TailState ended;
    // A disabled effect whose stored mix is not above 1e-6 resolves to 0 and clears the stored
    // mix.
    EXPECT_EQ(ended.resolveMix(false, 0.5f), 0.0f);
    EXPECT_EQ(ended.mix, 0.0f);

    Fx::TailState on;
    EXPECT_EQ(on.resolveMix(true, 0.5f), 0.5f);
    EXPECT_EQ(on.mix, 0.5f);
    // When enabled, the request passes through clamp01, so NaN becomes 1 and -2 becomes 0.
    EXPECT_EQ(on.resolveMix(true, qnan), 1.0f);
    EXPECT_EQ(on.resolveMix(true, -2.0f), 0.0f);
}

TEST(FxTailState, EndsOnceTheDecayingLevelDropsBelowThreshold)
{
    Fx::TailState tail;
    tail.level = 3.1e-5f;
    tail.mix = 0.4f;
    // One decay step from 3.1e-5 (to about 2.9e-5 at the 0.94 per block seen below) already ends
    // the tail. With false passed as the last argument, both the level and the mix are cleared.
    tail.update(0.0f, 0.0f, false);
    EXPECT_EQ(tail.level, 0.0f);
    EXPECT_EQ(tail.mix, 0.0f);
    EXPECT_FALSE(tail.active());
}

TEST(FxTailState, FollowsWetPeakAndFedInputWhileActive)
{
    Fx::TailState tail;
    tail.mix = 0.5f;
    // The fed input times the mix, 1.0 × 0.5, exceeds the wet peak of 0.2 and sets the level. On
    // the next block, 0.5 × 0.94 = 0.47 beats the wet peak of 0.1.
    tail.update(0.2f, 1.0f, true);
    EXPECT_EQ(tail.level, 0.5f); // input peak times mix
    tail.update(0.1f, 0.0f, true);
    EXPECT_FLOAT_EQ(tail.level, 0.47f); // decays by 0.94 per block
    // NaN and infinite wet peaks are ignored, leaving only the decay.
    tail.update(qnan, 0.0f, true);
    EXPECT_FLOAT_EQ(tail.level, 0.47f * 0.94f);
    tail.update(infinity, 0.0f, false);
    EXPECT_FLOAT_EQ(tail.level, 0.47f * 0.94f * 0.94f);

    // An active tail that falls silent keeps its mix.
    Fx::TailState quiet;
    quiet.mix = 0.5f;
    // Passing true here means that dropping below the threshold zeroes only the level, unlike the
    // earlier case that passed false.
    quiet.update(1e-6f, 0.0f, true);
    EXPECT_EQ(quiet.level, 0.0f);
    EXPECT_EQ(quiet.mix, 0.5f);
}
