// The effects chain by measurement: impulse responses of the delay and reverb types, the
// limiter, the early exit, mono blocks, tails after switch-off, and stress.

#include "engine/PelliskFxEngine.h"
#include "engine/TalvaneTypes.h"
#include "tests/engine/FxEngineTestAccess.h"
#include "tests/engine/FxTestSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Fx = PelliskFxEngine;
using Access = PelliskFxEngineTestAccess;

struct Stereo
{
    std::vector<float> left, right;
};

Stereo silence(size_t length)
{
    return {std::vector<float>(length, 0.0f), std::vector<float>(length, 0.0f)};
}

Stereo impulse(size_t length, float amplitude)
{
    Stereo s = silence(length);
    s.left[0] = s.right[0] = amplitude;
    return s;
}

Stereo noise(size_t length, float amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Stereo s = silence(length);
    for (size_t i = 0; i < length; ++i)
    {
        s.left[i] = uniform(random);
        s.right[i] = uniform(random);
    }
    return s;
}

void render(Fx& engine, const PelliskFxParameters& p, Stereo& audio, int blockSize)
{
    const size_t length = audio.left.size();
    for (size_t offset = 0; offset < length; offset += static_cast<size_t>(blockSize))
    {
        const int n = static_cast<int>(std::min(length - offset, static_cast<size_t>(blockSize)));
        engine.process(audio.left.data() + offset, audio.right.data() + offset, n, p);
    }
}

bool bitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Weight that a linearly interpolating read `offset` samples away from a stored sample gives it.
float interpolationWeight(float offset)
{
    return std::max(0.0f, 1.0f - std::fabs(offset));
}

float advancePhase(float phase, float hz, float rate)
{
    const float next = phase + hz * (1.0f / rate);
    return next - std::floor(next);
}

// Every effect fully on, with the settings that ring longest.
PelliskFxParameters everyEffectOn(int performanceMode)
{
    PelliskFxParameters p = everyEffectFullyOn(performanceMode);
    p.chorusDepth = p.upperWidthFxDepth = p.dimensionDepth = 1.0f;
    p.glowBloom = p.sparkleMotion = 1.0f;
    p.delayType = static_cast<int>(DelayType::cloud);
    p.delayTime = 1.2f;
    p.delayFeedback = 0.9f;
    p.reverbType = static_cast<int>(ReverbType::cloud);
    p.reverbSize = 1.0f;
    p.reverbDamp = 0.0f;
    return p;
}

PelliskFxParameters allSwitchedOff(PelliskFxParameters p)
{
    p.chorus = p.upperWidthFx = p.dimension = p.delayEnabled = p.reverb = p.sparkleGlowEnabled = false;
    return p;
}
} // namespace

//==============================================================================
TEST(FxDelay, StereoEchoesEachSideAtItsOwnTime)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    PelliskFxParameters p;
    p.delayEnabled = true;
    p.delayType = static_cast<int>(DelayType::stereo);
    p.delayTime = 0.25f;
    p.delayMix = 0.5f;
    Stereo audio = impulse(16000, 0.5f);
    render(engine, p, audio, 512);

    // Each line hears its own side plus a tenth of the other, through the plain saturator.
    const float echo = 0.5f * Fx::fastTanh(0.55f);
    EXPECT_FLOAT_EQ(audio.left[0], 0.5f * (1.0f - 0.1f * 0.5f));
    EXPECT_NEAR(audio.left[12000], echo, 1e-3f);  // 0.25 s
    EXPECT_NEAR(audio.right[11640], echo, 1e-3f); // 0.97 of it
    float elsewhere = 0.0f;
    for (size_t t = 1; t < audio.left.size(); ++t)
    {
        if (t != 12000)
            elsewhere = std::max(elsewhere, std::fabs(audio.left[t]));
        if (t != 11640 && t != 11641)
            elsewhere = std::max(elsewhere, std::fabs(audio.right[t]));
    }
    EXPECT_LT(elsewhere, 1e-3f);
}

// The first echo of each side, sample by sample, for every delay type: line input with the
// type's cross mix and drive, read times with the wow, the output with its width and gain.
TEST(FxDelay, FirstEchoesOfEveryTypeMatchTheirStyle)
{
    constexpr float rate = 48000.0f;
    constexpr float time = 0.25f;
    constexpr float mix = 0.5f;
    constexpr float amplitude = 0.5f;
    for (int type = 0; type < 6; ++type)
    {
        SCOPED_TRACE(type);
        const Fx::DelayStyle style = Fx::getDelayStyle(type);
        Fx engine;
        engine.prepare(rate, 512);
        PelliskFxParameters p;
        p.delayEnabled = true;
        p.delayType = type;
        p.delayTime = time;
        p.delayFeedback = 0.9f;
        p.delayMix = mix;
        p.performanceMode = 0;

        // Before any feedback can come round again.
        const size_t window =
            static_cast<size_t>(1.8f * std::min(style.leftTimeScale, style.rightTimeScale) * time * rate);
        Stereo audio = impulse(window, amplitude);
        render(engine, p, audio, 512);

        const bool pingPong = type == static_cast<int>(DelayType::pingPong);
        const float inL = pingPong ? amplitude : amplitude * (1.0f + style.inputCrossMix);
        const float inR = pingPong ? 0.0f : amplitude * (1.0f + style.inputCrossMix);
        const float storedL = Fx::saturateFeedback(inL, style.drive);
        const float storedR = Fx::saturateFeedback(inR, style.drive);

        float phase = 0.0f;
        size_t firstEcho = 0;
        float largestEcho = 0.0f;
        for (size_t t = 0; t < window; ++t)
        {
            const float wow = style.wowDepthMs * Fx::fastSin(phase) * 0.001f * rate;
            const float t0 = static_cast<float>(t);
            const float tapL = storedL * interpolationWeight(style.leftTimeScale * time * rate + wow - t0);
            const float tapR =
                storedR * interpolationWeight(style.rightTimeScale * time * rate - 0.73f * wow - t0);
            const float mid = (tapL + tapR) * 0.5f;
            const float side = (tapL - tapR) * 0.5f * style.stereoWidth;
            const float dry = t == 0 ? amplitude * (1.0f - 0.1f * mix) : 0.0f;
            ASSERT_NEAR(audio.left[t], dry + (mid + side) * style.outputGain * mix, 1e-3f) << t;
            ASSERT_NEAR(audio.right[t], dry + (mid - side) * style.outputGain * mix, 1e-3f) << t;
            if (firstEcho == 0 && (tapL > 0.0f || tapR > 0.0f))
                firstEcho = t;
            largestEcho = std::max(largestEcho, std::fabs(audio.left[t]) + std::fabs(audio.right[t]));
            phase = advancePhase(phase, style.wowRateHz, rate);
        }
        // The echo is there, and where the shorter side puts it (give or take the wow).
        EXPECT_GT(largestEcho, 0.1f);
        const float expectedFirst = (pingPong ? 1.0f : std::min(1.0f, style.rightTimeScale)) * time * rate;
        EXPECT_NEAR(static_cast<float>(firstEcho), expectedFirst, style.wowDepthMs * 0.73f * 48.0f + 2.0f);
    }
}

TEST(FxDelay, PingPongEchoesAlternateSides)
{
    Fx engine;
    engine.prepare(48000.0, 256);
    PelliskFxParameters p;
    p.delayEnabled = true;
    p.delayType = static_cast<int>(DelayType::pingPong);
    p.delayTime = 0.1f;
    p.delayFeedback = 0.9f;
    p.delayMix = 0.6f;
    Stereo audio = impulse(4 * 4800 + 2400, 0.5f);
    render(engine, p, audio, 256);

    for (int echo = 1; echo <= 4; ++echo)
    {
        float left = 0.0f;
        float right = 0.0f;
        for (int t = echo * 4800 - 1200; t < echo * 4800 + 1200; ++t)
        {
            left = std::max(left, std::fabs(audio.left[static_cast<size_t>(t)]));
            right = std::max(right, std::fabs(audio.right[static_cast<size_t>(t)]));
        }
        SCOPED_TRACE(echo);
        const float& loud = echo % 2 == 1 ? left : right;
        const float& quiet = echo % 2 == 1 ? right : left;
        EXPECT_GT(loud, 0.01f);
        // The right line receives no direct input; only the feedback filters' own decay leaks.
        EXPECT_LT(quiet, loud * 1e-5f);
    }
}

//==============================================================================
// The first sample that the reverb adds, for each type and line count: pre-delay, input band,
// injection into the lines, the shortest line, damping, output taps, width and colouring.
TEST(FxReverb, FirstWetSampleOfEachType)
{
    struct Case
    {
        ReverbType type;
        int mode;
        float tapGain;
        float wet;
    };
    const Case cases[] = {
        {ReverbType::room, 0, 0.24f, 0.72f},      {ReverbType::chamber, 1, 0.24f, 0.72f},
        {ReverbType::hall, 0, 0.24f, 0.72f},      {ReverbType::hall, 2, 0.285f, 0.48f},
        {ReverbType::hall, 3, 0.34f, 0.30f},      {ReverbType::plate, 0, 0.24f, 0.72f},
        {ReverbType::cathedral, 0, 0.24f, 0.72f}, {ReverbType::cathedral, 3, 0.34f, 0.30f},
        {ReverbType::cloud, 1, 0.24f, 0.72f},     {ReverbType::cloud, 2, 0.285f, 0.48f},
    };
    constexpr float rate = 48000.0f;
    constexpr float amplitude = 0.5f;
    constexpr float sizeControl = 0.5f;
    constexpr float dampControl = 0.5f;

    for (const auto& c : cases)
    {
        const int type = static_cast<int>(c.type);
        SCOPED_TRACE(::testing::Message() << "type " << type << " mode " << c.mode);
        const Fx::ReverbStyle style = Fx::getReverbStyle(type);
        Fx engine;
        engine.prepare(rate, 1024);
        PelliskFxParameters p;
        p.reverb = true;
        p.reverbType = type;
        p.reverbAmount = 1.0f;
        p.reverbSize = sizeControl;
        p.reverbDamp = dampControl;
        p.reverbMix = 1.0f;
        p.performanceMode = c.mode;
        Stereo audio = impulse(9600, amplitude);
        render(engine, p, audio, 1024);

        const bool modulatedPreDelay = c.mode <= 1;
        const bool cloud = c.type == ReverbType::cloud;
        float phase = 0.0f;
        std::vector<float> phaseAt;
        for (int t = 0; t < 9600; ++t)
        {
            phaseAt.push_back(phase);
            phase = advancePhase(phase, style.modRateHz, rate);
        }

        // The pre-delay is written before it is read, so the impulse sits one sample closer.
        int injectedAt = -1;
        float preDelayed = 0.0f;
        for (int t = 0; t < 9600 && injectedAt < 0; ++t)
        {
            float preMs = style.preDelayMs;
            if (modulatedPreDelay)
                preMs += style.modDepthMs * Fx::fastSin(phaseAt[static_cast<size_t>(t)]);
            preDelayed = amplitude * interpolationWeight(preMs * 0.001f * rate - static_cast<float>(t + 1));
            if (preDelayed > 0.0f)
                injectedAt = t;
        }
        ASSERT_GE(injectedAt, 0);

        const float lowCut = Fx::onePoleCoefficient(style.lowCutHz, rate);
        const float highCut = Fx::onePoleCoefficient(style.highCutHz, rate);
        const float damp = style.dampMin + (style.dampMax - style.dampMin) * dampControl;
        const float damping = Fx::onePoleCoefficient(700.0f + 16000.0f * (1.0f - damp), rate);
        const float band = preDelayed * (1.0f - lowCut) * highCut;
        const float injected = Fx::fastTanh((0.13f + 0.18f * 1.0f) * band);

        const float size = (style.sizeMin + (style.sizeMax - style.sizeMin) * sizeControl) * 1.18f + 0.62f;
        int firstWet = -1;
        float tap = 0.0f;
        for (int t = injectedAt + 1; t < 9600 && firstWet < 0; ++t)
        {
            float delay = 0.0297f * size * rate;
            if (cloud)
                delay += Fx::fastSin(phaseAt[static_cast<size_t>(t)]) * (2.0f + 7.0f * 1.0f);
            tap = injected * interpolationWeight(delay - static_cast<float>(t - injectedAt));
            if (tap > 0.0f)
                firstWet = t;
        }
        ASSERT_GT(firstWet, 0);

        const float e0 = tap * damping;
        const float a = e0 * c.tapGain * style.outputGain;
        const float b = -0.65f * e0 * c.tapGain * style.outputGain;
        const float mid = (a + b) * 0.5f;
        const float side = (a - b) * 0.5f * style.stereoWidth;
        float outL = mid + side;
        float outR = mid - side;
        if (c.type == ReverbType::plate)
        {
            outL = 0.94f * Fx::fastTanh(1.1f * outL);
            outR = 0.94f * Fx::fastTanh(1.1f * outR);
        }
        else if (cloud)
        {
            const float m = (outL + outR) * 0.5f;
            const float s = (outL - outR) * 0.5f * 1.16f;
            outL = m + s;
            outR = m - s;
        }

        EXPECT_FLOAT_EQ(audio.left[0], amplitude * (1.0f - 0.18f * c.wet));
        for (int t = 1; t < firstWet; ++t)
        {
            ASSERT_EQ(audio.left[static_cast<size_t>(t)], 0.0f) << t;
            ASSERT_EQ(audio.right[static_cast<size_t>(t)], 0.0f) << t;
        }
        const auto index = static_cast<size_t>(firstWet);
        EXPECT_NEAR(audio.left[index], outL * c.wet, std::fabs(outL * c.wet) * 5e-3f);
        EXPECT_NEAR(audio.right[index], outR * c.wet, std::fabs(outR * c.wet) * 5e-3f);
        EXPECT_NE(audio.left[index], 0.0f);
    }
}

TEST(FxReverb, LinesDroppedBySaverModesEmptyThemselves)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    PelliskFxParameters p;
    p.reverb = true;
    p.reverbAmount = 1.0f;
    p.reverbMix = 1.0f;
    p.reverbSize = 1.0f;
    p.performanceMode = 0;
    Stereo audio = noise(48000, 0.5f, 7);
    render(engine, p, audio, 512);

    const auto lineEnergy = [&](int line)
    {
        float sum = 0.0f;
        for (const float x : Access::reverbLine(engine, line).buffer)
            sum += std::fabs(x);
        return sum;
    };
    for (int line = 0; line < 8; ++line)
        ASSERT_GT(lineEnergy(line), 0.0f) << line;

    p.performanceMode = 3;
    Stereo more = noise(48000, 0.5f, 8); // longer than a reverb line
    render(engine, p, more, 512);
    for (int line = 0; line < 4; ++line)
        EXPECT_GT(lineEnergy(line), 0.0f) << line;
    for (int line = 4; line < 8; ++line)
        EXPECT_EQ(lineEnergy(line), 0.0f) << line;
}

//==============================================================================
// A reverb whose wet signal takes longer than a few samples to arrive: the first samples out
// are the input at the dry level, limited.
PelliskFxParameters limiterReverb()
{
    PelliskFxParameters p;
    p.reverb = true;
    p.reverbAmount = 1.0f;
    p.reverbMix = 0.25f;
    return p;
}
constexpr float limiterReverbDry = 1.0f - 0.18f * 0.25f;

TEST(FxLimiter, HoldsEveryOutputUnderItsCeiling)
{
    Fx engine;
    engine.prepare(48000.0, 64);
    const PelliskFxParameters p = limiterReverb();
    struct Case
    {
        float input;
        float expected;
    };
    const float dry = limiterReverbDry;
    const Case cases[] = {
        {1.5f, Fx::softLimit(1.5f * dry)},
        {-3.0f, Fx::softLimit(-3.0f * dry)},
        {1.0e5f, 1.2f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases)
    {
        engine.reset();
        float left[1] = {c.input};
        float right[1] = {c.input};
        engine.process(left, right, 1, p);
        EXPECT_NEAR(left[0], c.expected, 1e-4f) << c.input;
        EXPECT_NEAR(right[0], c.expected, 1e-4f) << c.input;
    }
    EXPECT_NEAR(Fx::softLimit(1.5f), 1.1725f, 1e-4f);

    // Loud noise through every effect: nothing leaves above 1.2.
    engine.reset();
    Stereo loud = noise(48000, 50.0f, 3);
    render(engine, everyEffectOn(0), loud, 64);
    for (size_t i = 0; i < loud.left.size(); ++i)
    {
        ASSERT_LE(std::fabs(loud.left[i]), 1.2f) << i;
        ASSERT_LE(std::fabs(loud.right[i]), 1.2f) << i;
    }
}

// The limiter and the input peak take a block four samples at a time and its last few one by
// one: a sample counts the same wherever it falls.
TEST(FxLimiter, LoudAndNonFiniteSamplesCountTheSameAnywhereInABlock)
{
    constexpr int length = 11;
    const PelliskFxParameters limited = limiterReverb();
    const float dry = limiterReverbDry;

    PelliskFxParameters fed;
    fed.chorus = true;
    fed.chorusAmount = 1.0f;
    fed.chorusMix = 0.8f;
    struct Case
    {
        float value;
        bool rings; // a tail starts from this one sample in silence
    };
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
        {0.5f, true},
        {-1.0e30f, true},
    };

    for (int position = 0; position < length; ++position)
    {
        for (const float loud : {1.5f, -3.0f})
        {
            Fx engine;
            engine.prepare(48000.0, length);
            Stereo audio{std::vector<float>(length, 0.5f), std::vector<float>(length, -0.5f)};
            audio.left[static_cast<size_t>(position)] = audio.right[static_cast<size_t>(position)] = loud;
            render(engine, limited, audio, length);
            for (int i = 0; i < length; ++i)
            {
                const auto index = static_cast<size_t>(i);
                EXPECT_NEAR(audio.left[index], i == position ? Fx::softLimit(loud * dry) : 0.5f * dry, 1e-4f)
                    << loud << " at " << position << ", sample " << i;
                EXPECT_NEAR(audio.right[index], i == position ? Fx::softLimit(loud * dry) : -0.5f * dry,
                            1e-4f)
                    << loud << " at " << position << ", sample " << i;
            }
        }

        for (const auto& c : cases)
        {
            Fx engine;
            engine.prepare(48000.0, length);
            Stereo audio = silence(length);
            audio.right[static_cast<size_t>(position)] = c.value;
            render(engine, fed, audio, length);
            EXPECT_EQ(engine.hasActiveTail(), c.rings) << c.value << " at " << position;
        }
    }
}

//==============================================================================
TEST(FxEarlyExit, SilentEffectsLeaveTheBlockBitIdentical)
{
    Stereo input = noise(1024, 0.8f, 11);
    input.left[5] = std::numeric_limits<float>::quiet_NaN();
    input.right[9] = 1.0e-40f;
    input.left[17] = 7.5f;

    PelliskFxParameters switchedOff = allSwitchedOff(everyEffectOn(0)); // mixes up, switches down
    PelliskFxParameters zeroMixes = everyEffectOn(0);                   // switches on, nothing to mix
    zeroMixes.chorusMix = zeroMixes.upperWidthFxMix = zeroMixes.dimensionMix = zeroMixes.delayMix = 0.0f;
    zeroMixes.reverbMix = zeroMixes.sparkleMix = zeroMixes.glowMix = 0.0f;
    PelliskFxParameters saver = everyEffectOn(3); // only the reverb survives, and it is off
    saver.reverb = false;

    for (const auto& p : {switchedOff, zeroMixes, saver, PelliskFxParameters{}})
    {
        Fx engine;
        engine.prepare(44100.0, 1024);
        Stereo audio = input;
        engine.process(audio.left.data(), audio.right.data(), 1024, p);
        EXPECT_TRUE(bitIdentical(audio.left, input.left));
        EXPECT_TRUE(bitIdentical(audio.right, input.right));
        std::vector<float> mono = input.left;
        engine.process(mono.data(), nullptr, 1024, p);
        EXPECT_TRUE(bitIdentical(mono, input.left));
    }
}

TEST(FxEarlyExit, AppliesAgainOnceTheTailsHaveEnded)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    PelliskFxParameters p;
    p.chorus = true;
    p.chorusAmount = 1.0f;
    p.chorusMix = 0.8f;
    Stereo audio = noise(24000, 0.5f, 4);
    render(engine, p, audio, 512);
    p.chorus = false;
    for (int block = 0; block < 2000 && engine.hasActiveTail(); ++block)
    {
        Stereo quiet = silence(512);
        render(engine, p, quiet, 512);
    }
    ASSERT_FALSE(engine.hasActiveTail());
    // The wet level then glides to 0 (30 ms smoothing) before nothing is left to add.
    Stereo settle = silence(24000);
    render(engine, p, settle, 512);
    const Stereo input = noise(512, 0.5f, 5);
    Stereo audio2 = input;
    render(engine, p, audio2, 512);
    EXPECT_TRUE(bitIdentical(audio2.left, input.left));
    EXPECT_TRUE(bitIdentical(audio2.right, input.right));
}

//==============================================================================
TEST(FxMono, FoldsTheTwoProcessedChannelsDown)
{
    const PelliskFxParameters p = everyEffectOn(0);
    Fx stereoEngine;
    Fx monoEngine;
    Fx aliasedEngine;
    for (Fx* engine : {&stereoEngine, &monoEngine, &aliasedEngine})
        engine->prepare(48000.0, 256);

    const Stereo source = noise(4096, 0.4f, 21);
    Stereo stereo{source.left, source.left};
    std::vector<float> mono = source.left;
    std::vector<float> aliased = source.left;
    for (size_t offset = 0; offset < mono.size(); offset += 256)
    {
        stereoEngine.process(stereo.left.data() + offset, stereo.right.data() + offset, 256, p);
        monoEngine.process(mono.data() + offset, nullptr, 256, p);
        aliasedEngine.process(aliased.data() + offset, aliased.data() + offset, 256, p);
    }
    for (size_t i = 0; i < mono.size(); ++i)
    {
        ASSERT_EQ(mono[i], (stereo.left[i] + stereo.right[i]) * 0.5f) << i;
        ASSERT_EQ(aliased[i], mono[i]) << i;
    }
}

// A stereo block longer than the prepared size runs in pieces of the prepared size, with the
// smoothers, LFOs and lines carried from piece to piece: the result is the one an engine prepared
// for the whole length gives, while the controls glide as well as after they have settled.
TEST(FxChunks, BlockLongerThanPreparedMatchesOnePreparedForItsLength)
{
    constexpr int prepared = 96;
    constexpr size_t length = 3 * prepared + 37;
    for (const int mode : {0, 2, 3})
    {
        SCOPED_TRACE(::testing::Message() << "performance mode " << mode);
        Fx small;
        Fx large;
        small.prepare(48000.0, prepared);
        large.prepare(48000.0, static_cast<int>(length));
        PelliskFxParameters p = everyEffectOn(mode);
        for (int block = 0; block < 40; ++block)
        {
            // A new setting now and then, so some blocks start with the smoothers moving.
            if (block % 7 == 3)
            {
                p.chorusAmount = p.dimensionSpread = p.reverbSize = 0.1f * static_cast<float>(block % 10);
                p.reverbType = block % 6;
                p.delayType = (block + 2) % 6;
                p.delayEnabled = block % 2 == 0;
            }
            Stereo a = noise(length, 0.5f, static_cast<unsigned>(block));
            Stereo b = a;
            small.process(a.left.data(), a.right.data(), static_cast<int>(length), p);
            large.process(b.left.data(), b.right.data(), static_cast<int>(length), p);
            ASSERT_TRUE(bitIdentical(a.left, b.left)) << "block " << block;
            ASSERT_TRUE(bitIdentical(a.right, b.right)) << "block " << block;
        }
    }
}

// Blocks far longer than the reverb's shortest line and blocks shorter than it render the same,
// for every reverb type at the smallest and largest size, at the lowest and a high rate.
TEST(FxChunks, ReverbRendersTheSameInLongAndShortBlocks)
{
    constexpr int longBlock = 4096;
    constexpr int shortBlock = 64;
    for (const double rate : {22050.0, 96000.0})
        for (int type = 0; type < 6; ++type)
            for (const float size : {0.0f, 1.0f})
            {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, type " << type << ", size " << size);
                Fx whole;
                Fx pieces;
                whole.prepare(rate, longBlock);
                pieces.prepare(rate, shortBlock);
                PelliskFxParameters p = everyEffectOn(2);
                p.reverbType = type;
                p.reverbSize = size;
                for (int block = 0; block < 3; ++block)
                {
                    Stereo a = noise(longBlock, 0.5f, static_cast<unsigned>(block + 7));
                    Stereo b = a;
                    whole.process(a.left.data(), a.right.data(), longBlock, p);
                    for (int offset = 0; offset < longBlock; offset += shortBlock)
                        pieces.process(b.left.data() + offset, b.right.data() + offset, shortBlock, p);
                    ASSERT_TRUE(bitIdentical(a.left, b.left)) << "block " << block;
                    ASSERT_TRUE(bitIdentical(a.right, b.right)) << "block " << block;
                }
            }
}

// Blocks of one sample run the reverb sample by sample; long blocks run it four samples at a
// time but where four would cross the end of a block or of a line. Both render the same, for
// every reverb type with eight, six and four lines (switched to from eight and back, so that the
// lines dropped still hold sound and keep their damping), over more than a line's length.
TEST(FxChunks, ReverbRendersTheSameSampleBySampleAndFourAtATime)
{
    constexpr double rate = 22050.0;
    constexpr int length = 12288;
    // Odd, so that the groups of four fall differently against the lines' ends from block to block.
    constexpr int longBlock = 509;
    constexpr int switchAt = 3 * longBlock;
    constexpr int switchBackAt = 8 * longBlock;
    for (const PerformanceMode mode :
         {PerformanceMode::full, PerformanceMode::cpuSaver, PerformanceMode::ultraSaver})
        for (int type = 0; type < 6; ++type)
        {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << ", type " << type);
            Fx bySample;
            Fx inBlocks;
            bySample.prepare(rate, 1);
            inBlocks.prepare(rate, longBlock);
            PelliskFxParameters p;
            p.reverb = true;
            p.reverbType = type;
            p.reverbAmount = 0.8f;
            p.reverbSize = 0.3f;
            // Below every mode's cap, so the controls hold still when the mode changes.
            p.reverbMix = 0.25f;
            const auto modeAt = [&](int n)
            { return static_cast<int>(n >= switchAt && n < switchBackAt ? mode : PerformanceMode::full); };
            Stereo a = noise(length, 0.5f, static_cast<unsigned>(type + 3));
            Stereo b = a;
            for (int n = 0; n < length; ++n)
            {
                p.performanceMode = modeAt(n);
                bySample.process(a.left.data() + n, a.right.data() + n, 1, p);
            }
            for (int offset = 0; offset < length; offset += longBlock)
            {
                p.performanceMode = modeAt(offset);
                inBlocks.process(b.left.data() + offset, b.right.data() + offset,
                                 std::min(longBlock, length - offset), p);
            }
            ASSERT_GE(length, Access::reverbLineLength(inBlocks, 0));
            ASSERT_TRUE(bitIdentical(a.left, b.left));
            ASSERT_TRUE(bitIdentical(a.right, b.right));
        }
}

// With settled controls the dimension reads its lines ahead, a stretch at a time; while any
// control glides it reads them sample by sample. The rate of a switched-off chorus, kept
// gliding, holds one engine on the second path, so the two paths render side by side: over
// blocks longer than a stretch and odd block sizes, at low and high rates, with the longest taps,
// with taps short enough to need the second path anyway, and ringing out once switched off.
TEST(FxChunks, DimensionReadAheadMatchesTheSampleBySampleRead)
{
    struct Case
    {
        double rate;
        int blockSize;
        float amount, depth, spread;
    };
    const Case cases[] = {
        {22050.0, 4096, 1.0f, 1.0f, 1.0f}, {96000.0, 333, 1.0f, 1.0f, 1.0f},
        {48000.0, 64, 0.4f, 0.44f, 0.72f}, {44100.0, 517, 1.0f, 1.0f, 0.0f},
        {96000.0, 2048, 0.1f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", amount "
                                          << c.amount << ", depth " << c.depth << ", spread " << c.spread);
        Fx settled;
        Fx gliding;
        settled.prepare(c.rate, c.blockSize);
        gliding.prepare(c.rate, c.blockSize);
        PelliskFxParameters p;
        p.dimension = true;
        p.dimensionMix = 1.0f;
        p.dimensionAmount = c.amount;
        p.dimensionDepth = c.depth;
        p.dimensionSpread = c.spread;
        p.dimensionRate = 1.2f;
        for (int block = 0; block < 12; ++block)
        {
            p.dimension = block < 9;
            PelliskFxParameters glide = p;
            glide.chorusRate = block % 2 == 0 ? 0.05f : 1.0f;
            Stereo a = noise(static_cast<size_t>(c.blockSize), 0.5f, static_cast<unsigned>(block + 3));
            Stereo b = a;
            settled.process(a.left.data(), a.right.data(), c.blockSize, p);
            gliding.process(b.left.data(), b.right.data(), c.blockSize, glide);
            if (block > 0)
            {
                ASSERT_NE(Access::current(gliding, FxSlot::chorusRate),
                          Access::target(gliding, FxSlot::chorusRate));
            }
            ASSERT_TRUE(bitIdentical(a.left, b.left)) << "block " << block;
            ASSERT_TRUE(bitIdentical(a.right, b.right)) << "block " << block;
        }
    }
}

TEST(FxMono, BlockLongerThanPreparedPassesThroughUntouched)
{
    Fx engine;
    engine.prepare(48000.0, 256);
    const std::vector<float> input = noise(257, 0.5f, 2).left;
    std::vector<float> mono = input;
    engine.process(mono.data(), nullptr, 257, everyEffectOn(0));
    EXPECT_TRUE(bitIdentical(mono, input));
    EXPECT_FALSE(engine.hasActiveTail());

    // Null or empty blocks are ignored too.
    engine.process(nullptr, nullptr, 64, everyEffectOn(0));
    engine.process(mono.data(), nullptr, 0, everyEffectOn(0));
    EXPECT_TRUE(bitIdentical(mono, input));
}

//==============================================================================
TEST(FxTails, SwitchedOffChorusRingsOutAtItsLastWetLevel)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    PelliskFxParameters p;
    p.chorus = true;
    p.chorusAmount = 1.0f;
    p.chorusMix = 0.5f;
    Stereo audio = noise(24000, 0.5f, 1);
    render(engine, p, audio, 512);
    ASSERT_FLOAT_EQ(Access::target(engine, FxSlot::chorusWet), 0.5f);

    p.chorus = false;
    int blocks = 0;
    bool heardTail = false;
    while (engine.hasActiveTail() && blocks < 1000)
    {
        Stereo quiet = silence(512);
        render(engine, p, quiet, 512);
        heardTail =
            heardTail || std::any_of(quiet.left.begin(), quiet.left.end(), [](float x) { return x != 0.0f; });
        if (engine.hasActiveTail())
        {
            ASSERT_FLOAT_EQ(Access::target(engine, FxSlot::chorusWet), 0.5f) << blocks;
        }
        ++blocks;
    }
    EXPECT_TRUE(heardTail);
    EXPECT_FALSE(engine.hasActiveTail());
    Stereo next = silence(512);
    render(engine, p, next, 512);
    EXPECT_EQ(Access::target(engine, FxSlot::chorusWet), 0.0f);
    EXPECT_EQ(Access::chorusTail(engine).mix, 0.0f);
}

// Once switched off, the reverb rings out for as long as its tail level says, and that level
// follows the loudest wet sample of each block.
TEST(FxTails, SwitchedOffReverbTailFollowsItsWetOutput)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    PelliskFxParameters p;
    p.reverb = true;
    p.reverbType = static_cast<int>(ReverbType::hall);
    p.reverbAmount = 1.0f;
    p.reverbSize = 1.0f;
    p.reverbMix = 0.5f;
    Stereo audio = noise(24000, 0.5f, 4);
    render(engine, p, audio, 512);

    p.reverb = false;
    int blocks = 0;
    for (; blocks < 40 && engine.hasActiveTail(); ++blocks)
    {
        Stereo quiet = silence(512);
        render(engine, p, quiet, 512);
        float loudest = 0.0f;
        for (size_t n = 0; n < quiet.left.size(); ++n)
            loudest = std::max({loudest, std::fabs(quiet.left[n]), std::fabs(quiet.right[n])});
        // Silent input: each output sample is the wet sample times the held mix.
        ASSERT_GE(engine.getTailLevel(), loudest / p.reverbMix * 0.999f) << "block " << blocks;
    }
    EXPECT_EQ(blocks, 40);
}

// After the input stops and the switches go off, every tail ends. Two things bound the time:
// - the wet signal: the delay loop gain is at most 0.78 per trip of at most 1.2 s plus wow,
//   from lines saturated near 1, so the echoes fall below 3e-5 within about 45 trips (55 s);
//   the reverb's orthogonal feedback is at most 0.935 per trip of at most 0.16 s (under 30 s);
//   the other effects feed back far less;
// - the tail level falls by 0.94 per block once the wet signal is gone: from at most about
//   6 (an input of 8, the processor's guard, times the largest wet level) that takes under
//   200 blocks, which only matters for long blocks at low rates (about 100 s for 4096-sample
//   blocks at 8 kHz).
TEST(FxTails, EndWithinABoundedTimeAfterSwitchOff)
{
    struct Case
    {
        const char* name;
        double rate;
        int blockSize;
        PelliskFxParameters parameters;
        double boundSeconds;
    };
    const auto only = [](auto set)
    {
        PelliskFxParameters p = allSwitchedOff(everyEffectOn(0));
        p.chorusMix = p.upperWidthFxMix = p.dimensionMix = p.delayMix = p.reverbMix = p.sparkleMix =
            p.glowMix = 0.0f;
        set(p);
        return p;
    };
    std::vector<Case> cases = {
        {"everything", 48000.0, 512, everyEffectOn(0), 60.0},
        {"chorus", 48000.0, 512, only([](PelliskFxParameters& p) { p.chorus = true, p.chorusMix = 1.0f; }),
         3.0},
        {"width", 48000.0, 512,
         only([](PelliskFxParameters& p) { p.upperWidthFx = true, p.upperWidthFxMix = 1.0f; }), 3.0},
        {"dimension", 48000.0, 512,
         only([](PelliskFxParameters& p) { p.dimension = true, p.dimensionMix = 1.0f; }), 3.0},
        {"atmosphere", 48000.0, 512,
         only([](PelliskFxParameters& p) { p.sparkleGlowEnabled = true, p.sparkleMix = p.glowMix = 1.0f; }),
         10.0},
        {"reverb", 48000.0, 512, only([](PelliskFxParameters& p) { p.reverb = true, p.reverbMix = 1.0f; }),
         30.0},
    };
    for (int type = 0; type < 6; ++type)
        cases.push_back({"delay", 48000.0, 512,
                         only([type](PelliskFxParameters& p)
                              { p.delayEnabled = true, p.delayMix = 1.0f, p.delayType = type; }),
                         60.0});
    // Long blocks at the lowest rate slow the tail level's per-block decay the most.
    cases.push_back({"everything at 8 kHz", 8000.0, 4096, everyEffectOn(0), 120.0});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fx engine;
        engine.prepare(c.rate, c.blockSize);
        Stereo audio = noise(static_cast<size_t>(c.rate * 2.0), 0.7f, 9);
        render(engine, c.parameters, audio, c.blockSize);
        ASSERT_TRUE(engine.hasActiveTail());

        const PelliskFxParameters off = allSwitchedOff(c.parameters);
        const int maxBlocks = static_cast<int>(c.boundSeconds * c.rate / c.blockSize);
        int blocks = 0;
        Stereo quiet = silence(static_cast<size_t>(c.blockSize));
        while (engine.hasActiveTail() && blocks < maxBlocks)
        {
            std::fill(quiet.left.begin(), quiet.left.end(), 0.0f);
            std::fill(quiet.right.begin(), quiet.right.end(), 0.0f);
            render(engine, off, quiet, c.blockSize);
            ++blocks;
        }
        EXPECT_FALSE(engine.hasActiveTail()) << "still ringing after " << blocks * c.blockSize / c.rate
                                             << " s at level " << engine.getTailLevel();
        std::printf("[ tail     ] %-20s ended after %.2f s\n", c.name, blocks * c.blockSize / c.rate);
        EXPECT_EQ(Access::countSubnormalStates(engine), 0);
    }
}

//==============================================================================
TEST(FxStress, ThirtySecondsOfNoiseThroughEveryEffectStayFiniteAndBounded)
{
    Fx engine;
    engine.prepare(48000.0, 512);
    const PelliskFxParameters p = everyEffectOn(0);
    std::mt19937 random(30);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> left(512), right(512);
    for (int block = 0; block < 30 * 48000 / 512; ++block)
    {
        for (size_t i = 0; i < 512; ++i)
        {
            left[i] = uniform(random);
            right[i] = uniform(random);
        }
        engine.process(left.data(), right.data(), 512, p);
        for (size_t i = 0; i < 512; ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << block;
            ASSERT_LE(std::max(std::fabs(left[i]), std::fabs(right[i])), 1.2f) << block;
        }
        if (block % 94 == 0)
        {
            ASSERT_LT(Access::largestStateMagnitude(engine), 16.0f) << block;
        }
    }
}

// Random values in and beyond every range, changed every block, at rates from 8 to 192 kHz
// and block sizes from 1 to 4096, with hostile input samples now and then.
TEST(FxStress, RandomAutomationEveryBlockAtEveryRateAndBlockSize)
{
    std::mt19937 random(104);
    const auto pick = [&](std::initializer_list<float> special)
    {
        std::uniform_real_distribution<float> unit(-0.2f, 1.4f);
        std::uniform_int_distribution<int> chance(0, 19);
        if (chance(random) == 0)
        {
            std::uniform_int_distribution<size_t> which(0, special.size() - 1);
            return *(special.begin() + which(random));
        }
        return unit(random);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::initializer_list<float> hostile = {nan, inf, -inf, 1.0e30f, -1.0e30f, 1.0e-40f, 0.0f, 1.0f};
    const auto randomParameters = [&]
    {
        std::uniform_int_distribution<int> coin(0, 3);
        std::uniform_int_distribution<int> type(-2, 7);
        std::uniform_int_distribution<int> mode(-1, 4);
        PelliskFxParameters p;
        p.chorus = coin(random) != 0;
        p.upperWidthFx = coin(random) != 0;
        p.dimension = coin(random) != 0;
        p.delayEnabled = coin(random) != 0;
        p.reverb = coin(random) != 0;
        p.sparkleGlowEnabled = coin(random) != 0;
        for (float* field :
             {&p.chorusAmount,       &p.chorusRate,       &p.chorusDepth,       &p.chorusMix,
              &p.upperWidthFxAmount, &p.upperWidthFxRate, &p.upperWidthFxDepth, &p.upperWidthFxSpread,
              &p.upperWidthFxMix,    &p.dimensionAmount,  &p.dimensionRate,     &p.dimensionDepth,
              &p.dimensionSpread,    &p.dimensionTone,    &p.dimensionMix,      &p.delayTime,
              &p.delayFeedback,      &p.delayMix,         &p.reverbAmount,      &p.reverbSize,
              &p.reverbDamp,         &p.reverbMix,        &p.sparkleAmount,     &p.sparkleColor,
              &p.sparkleMotion,      &p.sparkleMix,       &p.glowAmount,        &p.glowWarmth,
              &p.glowBloom,          &p.glowMix})
            *field = pick(hostile);
        p.delayType = type(random);
        p.reverbType = type(random);
        p.performanceMode = mode(random);
        return p;
    };

    for (const double rate : {8000.0, 22050.0, 44100.0, 96000.0, 192000.0})
    {
        for (const int blockSize : {1, 3, 64, 517, 4096})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, blocks of " << blockSize);
            Fx engine;
            engine.prepare(rate, blockSize);
            std::vector<float> left(static_cast<size_t>(blockSize)), right(static_cast<size_t>(blockSize));
            std::uniform_real_distribution<float> signal(-1.0f, 1.0f);
            std::uniform_int_distribution<int> rare(0, 999);
            const int blocks = std::max(1, static_cast<int>(rate * 0.5) / blockSize);
            for (int block = 0; block < blocks; ++block)
            {
                const PelliskFxParameters p = randomParameters();
                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = rare(random) == 0 ? pick(hostile) : signal(random);
                    right[i] = rare(random) == 0 ? pick(hostile) : signal(random);
                }
                const bool mono = rare(random) < 100;
                const std::vector<float> input = left;
                engine.process(left.data(), mono ? nullptr : right.data(), blockSize, p);
                // A block with nothing to add comes back untouched, hostile samples and all
                // (the processor's guard deals with those before it calls the engine).
                if (bitIdentical(left, input))
                    continue;
                for (size_t i = 0; i < left.size(); ++i)
                {
                    ASSERT_TRUE(std::isfinite(left[i])) << block;
                    ASSERT_LE(std::fabs(left[i]), 1.2f) << block;
                    ASSERT_NE(std::fpclassify(left[i]), FP_SUBNORMAL) << block;
                    if (!mono)
                    {
                        ASSERT_TRUE(std::isfinite(right[i]) && std::fabs(right[i]) <= 1.2f) << block;
                    }
                }
            }
            EXPECT_LT(Access::largestStateMagnitude(engine), 1.0e7f);
            EXPECT_EQ(Access::countSubnormalStates(engine), 0);
        }
    }
}
