/*
 * Checks the modulation engine only through the frames that processBlock returns. It covers three
 * LFOs with free or tempo-synced rates, shapes, bend, bias, depth and smoothing, plus two random
 * sources and four envelopes driven by counted MIDI notes, the sustain pedal and channel-mode
 * controllers. It also covers empty blocks, bypass and broken parameters. The helpers start from
 * every source off and switch on only what a test reads, and run drives the engine without MIDI in
 * blocks of at most 512 samples. Frame arrays count sources from zero, so lfoValue[0] is LFO 1.
 */
#include "engine/TalvaneModulationEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// Float pi, used for the stepped-shape expectations.
constexpr float pi = 3.14159265f;
// Both values are passed with hostBpmValid true, so a non-finite tempo must be handled as no tempo
// even when it is flagged valid.
constexpr double nanTempo = std::numeric_limits<double>::quiet_NaN();
constexpr double infTempo = std::numeric_limits<double>::infinity();

// Every source off, so that a test switches on only what it looks at.
TalvaneModulationParameters silentParameters()
{
    TalvaneModulationParameters p;
    p.lfo1Enabled = p.lfo2Enabled = p.lfo3Enabled = false;
    p.rnd1Enabled = p.rnd2Enabled = false;
    p.modEnv1Enabled = p.modEnv2Enabled = p.modEnv3Enabled = p.modEnv4Enabled = false;
    return p;
}

// LFO 1 alone, unsmoothed and unscaled, so the frame shows the raw shaped value.
TalvaneModulationParameters bareLfo1(float rate, float phaseOffset, int shape)
{
    auto p = silentParameters();
    p.lfo1Enabled = true;
    p.lfo1Rate = rate;
    p.lfo1Phase = phaseOffset;
    p.lfo1Shape = shape;
    p.lfo1Depth = 1.0f;
    p.lfo1Smooth = 0.0f;
    return p;
}

// Curve 0.5 is the linear setting, and velocity sensitivity 0 makes note velocity irrelevant, so
// the value follows only the stage times and the sustain level.
TalvaneModulationParameters envelope1(float attack, float decay, float sustain, float release)
{
    auto p = silentParameters();
    p.modEnv1Enabled = true;
    p.modEnv1Attack = attack;
    p.modEnv1Decay = decay;
    p.modEnv1Sustain = sustain;
    p.modEnv1Release = release;
    p.modEnv1Curve = 0.5f;
    p.modEnv1Velocity = 0.0f;
    return p;
}

// The int of each pair is the event's sample offset within the block.
juce::MidiBuffer midiOf(std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent(message, position);
    return midi;
}

// Channel 1; the default velocity of 127 is full velocity.
juce::MidiMessage noteOn(int note, juce::uint8 velocity = 127)
{
    return juce::MidiMessage::noteOn(1, note, velocity);
}

juce::MidiMessage noteOff(int note)
{
    return juce::MidiMessage::noteOff(1, note);
}

juce::MidiMessage controller(int number, int value)
{
    return juce::MidiMessage::controllerEvent(1, number, value);
}

// Runs n samples in blocks of at most 512 and returns the last frame.
TalvaneModulationFrame run(TalvaneModulationEngine& engine, const TalvaneModulationParameters& p, int n)
{
    // A zero-length block returns the previous frame without advancing. That means run(engine, p,
    // 0) just reads the current state, and the loop always has a frame in hand.
    const juce::MidiBuffer none;
    TalvaneModulationFrame frame = engine.processBlock(0, p, none);
    for (int done = 0; done < n;)
    {
        // 1000 samples therefore run as a block of 512 followed by one of 488.
        const int block = std::min(512, n - done);
        frame = engine.processBlock(block, p, none);
        done += block;
    }
    return frame;
}

TalvaneModulationEngine preparedEngine(double sampleRate)
{
    TalvaneModulationEngine engine;
    engine.prepare(sampleRate);
    return engine;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// LFO rate and tempo sync

struct LfoRateCase
{
    const char* what;
    float rate;
    int sync;
    // May be NaN or infinite.
    double bpm;
    // When false, the engine uses 2 beats per second.
    bool bpmValid;
    // The frequency expected after clamping.
    double expectedHz;
};

// Free rates are clamped to 0.001–20 Hz and tempos to 20–300 BPM. Sync 6 gives 2 Hz at 120 and
// sync 1 gives 0.125 Hz. Sync 3 gives 90/60/4 = 0.375 Hz at 90. Sync 11 gives 5 beats/s × 6 = 30
// Hz at 300, which is cut to 20, and sync 15 acts as 11 (1 × 6 = 6 Hz at 60).
TEST(ModulationEngineLfo, RateAndTempoSyncGiveTheExpectedFrequency)
{
    const LfoRateCase cases[] = {
        {"free rate", 3.0f, 0, 120.0, true, 3.0},
        {"free rate 0 is the floor", 0.0f, 0, 120.0, true, 0.001},
        {"free rate 50 is the ceiling", 50.0f, 0, 120.0, true, 20.0},
        {"free rate NaN is the floor", std::numeric_limits<float>::quiet_NaN(), 0, 120.0, true, 0.001},
        {"quarter note at 120", 0.1f, 6, 120.0, true, 2.0},
        {"quarter note at 90", 0.1f, 6, 90.0, true, 1.5},
        {"four bars at 120", 0.1f, 1, 120.0, true, 0.125},
        {"one bar at 90", 0.1f, 3, 90.0, true, 0.375},
        {"sixteenth triplet at 300 clamps to 20 Hz", 0.1f, 11, 300.0, true, 20.0},
        {"sync 15 behaves as 11", 0.1f, 15, 60.0, true, 6.0},
        {"tempo below 20 counts as 20", 0.1f, 6, 5.0, true, 20.0 / 60.0},
        {"tempo above 300 counts as 300", 0.1f, 6, 900.0, true, 5.0},
        {"invalid tempo uses 2 beats per second", 0.1f, 3, 90.0, false, 0.5},
        {"NaN tempo counts as no tempo", 0.1f, 6, nanTempo, true, 2.0},
        {"infinite tempo counts as no tempo", 0.1f, 3, infTempo, true, 0.5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const double sampleRate : {44100.0, 96000.0})
        {
            auto engine = preparedEngine(sampleRate);
            auto p = bareLfo1(c.rate, 0.0f, 0);
            p.lfo1Sync = c.sync;
            p.hostBpm = c.bpm;
            p.hostBpmValid = c.bpmValid;

            const int samples = 1000;
            const auto frame = run(engine, p, samples);
            // The phase after n samples is the fractional part of n × f / rate. For 2 Hz at 44.1
            // kHz that is 2000 / 44100 ≈ 0.0454.
            const double cycles = samples * c.expectedHz / sampleRate;
            EXPECT_NEAR(frame.lfoPhase[0], cycles - std::floor(cycles), 2e-6) << sampleRate;
            EXPECT_TRUE(std::isfinite(frame.lfoValue[0]));
        }
    }
}

// 2400 samples at 48 kHz is 0.05 s, so 2, 1 and 4 Hz give the phases 0.1, 0.05 and 0.2. If an LFO
// read another LFO's sync field, one of these phases would come out wrong.
TEST(ModulationEngineLfo, EachLfoReadsItsOwnSyncAndLfo3SyncIsHonoured)
{
    auto engine = preparedEngine(48000.0);
    auto p = silentParameters();
    p.lfo1Enabled = p.lfo2Enabled = p.lfo3Enabled = true;
    p.lfo1Sync = 6; // 2 Hz at 120
    p.lfo2Sync = 4; // 1 Hz
    p.lfo3Sync = 8; // 4 Hz
    p.hostBpm = 120.0;
    p.hostBpmValid = true;

    const auto frame = run(engine, p, 2400);
    EXPECT_NEAR(frame.lfoPhase[0], 0.1f, 1e-6);
    EXPECT_NEAR(frame.lfoPhase[1], 0.05f, 1e-6);
    EXPECT_NEAR(frame.lfoPhase[2], 0.2f, 1e-6);
}

// A NaN tempo flagged as valid must fall back to the default tempo rather than put a NaN into the
// phase accumulator.
TEST(ModulationEngineLfo, NonFiniteTempoNeverLeavesThePhaseNaN)
{
    auto engine = preparedEngine(48000.0);
    auto p = bareLfo1(1.0f, 0.0f, 0);
    p.lfo1Sync = 6;
    p.hostBpmValid = true;
    p.hostBpm = nanTempo;
    run(engine, p, 4096);

    // Back to a real tempo, the LFO runs on from a finite phase without a reset.
    p.hostBpm = 120.0;
    const auto before = run(engine, p, 0);
    // At 120 BPM sync 6 is 2 Hz, so 480 samples at 48 kHz (0.01 s) add 0.02 to the phase. A NaN
    // left over from before would make this difference NaN.
    const auto after = run(engine, p, 480);
    ASSERT_TRUE(std::isfinite(before.lfoPhase[0]));
    EXPECT_NEAR(after.lfoPhase[0] - before.lfoPhase[0], 0.02f, 1e-5);
    EXPECT_TRUE(std::isfinite(after.lfoValue[0]));
}

// ---------------------------------------------------------------------------------------------
// LFO shapes, bend, bias, smoothing, phase offset

struct ShapeCase
{
    const char* what;
    int shape;
    float phaseOffset;
    float expected;
};

TEST(ModulationEngineLfo, ShapesAtChosenPhases)
{
    // 0.001 Hz at 1 kHz moves the phase by only 1e-6 per sample: the phase offset picks the point.
    const ShapeCase cases[] = {
        {"sine at a quarter", 0, 0.25f, 1.0f},
        {"sine at three quarters", 0, 0.75f, -1.0f},
        {"negative shape is a sine", -3, 0.25f, 1.0f},
        {"triangle starts at -1", 1, 0.0f, -1.0f},
        {"triangle peaks at a half", 1, 0.5f, 1.0f},
        {"triangle crosses zero at a quarter", 1, 0.25f, 0.0f},
        {"saw at three quarters", 2, 0.75f, 0.5f},
        {"stepped holds the fifth step at 0.26", 3, 0.26f, 1.0f},
        {"stepped second step", 3, 0.1f, std::sin(2.0f * pi / 16.0f)},
        {"stepped at 0.3 still the fifth step", 3, 0.3f, 1.0f},
        {"shape above 3 is stepped", 9, 0.1f, std::sin(2.0f * pi / 16.0f)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto engine = preparedEngine(1000.0);
        const auto frame = run(engine, bareLfo1(0.001f, c.phaseOffset, c.shape), 1);
        EXPECT_NEAR(frame.lfoValue[0], c.expected, 1e-4);
        // The reported phase leaves the offset out.
        EXPECT_NEAR(frame.lfoPhase[0], 1e-6f, 1e-9);
    }
}

struct BendBiasCase
{
    const char* what;
    float bend;
    float bias;
    float expected;
};

TEST(ModulationEngineLfo, BendAndBiasReshapeTheOutput)
{
    // The saw at three quarters gives a raw 0.5, u = 0.75.
    const BendBiasCase cases[] = {
        {"neutral", 0.5f, 0.5f, 0.5f},
        {"full bend up gives u^5", 1.0f, 0.5f, 2.0f * std::pow(0.75f, 5.0f) - 1.0f},
        {"full bend down gives 1-(1-u)^5", 0.0f, 0.5f, 1.0f - 2.0f * std::pow(0.25f, 5.0f)},
        {"bend 0.75 gives u^3", 0.75f, 0.5f, 2.0f * std::pow(0.75f, 3.0f) - 1.0f},
        {"bend above 1 is clamped to 1", 4.0f, 0.5f, 2.0f * std::pow(0.75f, 5.0f) - 1.0f},
        {"bias 0.75 adds 0.3", 0.5f, 0.75f, 0.8f},
        {"bias 0 subtracts 0.6", 0.5f, 0.0f, -0.1f},
        {"bias 1 clamps at 1", 0.5f, 1.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto engine = preparedEngine(1000.0);
        auto p = bareLfo1(0.001f, 0.75f, 2);
        p.lfo1Bend = c.bend;
        p.lfo1Bias = c.bias;
        EXPECT_NEAR(run(engine, p, 1).lfoValue[0], c.expected, 1e-4);
    }
}

// At the sine peak (offset 0.25), depth 0.4 gives 0.4. The same engine then runs 100 samples at 2
// Hz: depth 0 silences the output, but the phase still advances by 0.2 on top of the 1e-6 from the
// first sample.
TEST(ModulationEngineLfo, DepthScalesAndDepthZeroStillAdvancesThePhase)
{
    auto engine = preparedEngine(1000.0);
    auto p = bareLfo1(0.001f, 0.25f, 0);
    p.lfo1Depth = 0.4f;
    EXPECT_NEAR(run(engine, p, 1).lfoValue[0], 0.4f, 1e-4);

    p.lfo1Depth = 0.0f;
    p.lfo1Rate = 2.0f;
    const auto frame = run(engine, p, 100);
    EXPECT_EQ(frame.lfoValue[0], 0.0f);
    EXPECT_NEAR(frame.lfoPhase[0], 0.2f + 1e-6f, 1e-5);
}

// Smooth 1 gives tau = 0.35 s, smooth 0.5 gives 0.35 × 0.25 = 0.0875 s, and smooth 3 is held to 1.
// That makes 350, 88 and 350 samples, each about one time constant from the start.
TEST(ModulationEngineLfo, SmoothingIsAOnePoleWithTimeConstantFromSmoothSquared)
{
    // A saw held at 0.5 (the phase barely moves); after tau seconds the output has covered 1 - 1/e.
    const std::pair<float, double> cases[] = {{1.0f, 0.35}, {0.5f, 0.0875}, {3.0f, 0.35}};
    for (const auto& [smooth, tau] : cases)
    {
        SCOPED_TRACE(smooth);
        auto engine = preparedEngine(1000.0);
        auto p = bareLfo1(0.001f, 0.75f, 2);
        p.lfo1Smooth = smooth;
        const int samples = static_cast<int>(std::lround(tau * 1000.0));
        const auto frame = run(engine, p, samples);
        EXPECT_NEAR(frame.lfoValue[0], 0.5 * (1.0 - std::exp(-samples / (tau * 1000.0))), 1e-3);
    }
}

// 30 samples at 5 Hz and 1 kHz move the reported phase to 0.15, since the 0.25 offset is not
// counted. Once the LFO is disabled, its output is 0 and its phase freezes exactly rather than
// resetting.
TEST(ModulationEngineLfo, DisabledLfoOutputsZeroAndItsPhaseStandsStill)
{
    auto engine = preparedEngine(1000.0);
    auto p = bareLfo1(5.0f, 0.25f, 0);
    const auto running = run(engine, p, 30);
    EXPECT_NEAR(running.lfoPhase[0], 0.15f, 1e-6);
    EXPECT_NE(running.lfoValue[0], 0.0f);

    p.lfo1Enabled = false;
    const auto stopped = run(engine, p, 500);
    EXPECT_EQ(stopped.lfoValue[0], 0.0f);
    EXPECT_EQ(stopped.lfoPhase[0], running.lfoPhase[0]);
}

// ---------------------------------------------------------------------------------------------
// Random sources

TEST(ModulationEngineRandom, ResetStartsTheSameKnownSequence)
{
    // Without smoothing the output is the current target. At 3.7 Hz and 1 kHz the phase wraps,
    // and a new target comes, on samples 271, 541 and 811.
    const float expected1[] = {-0.0160847f, -0.2084885f, -0.5802672f, 0.0753565f};
    const float expected2[] = {0.7456552f, 0.0181414f, -0.3373123f, -0.3071529f};
    // After n samples the phase is n × 0.0037. Sample 270 reaches 0.999 and sample 271 reaches
    // 1.0027, hence the first change; 541 and 811 follow the same way.
    const int targetChanges[] = {271, 541, 811};

    auto engine = preparedEngine(1000.0);
    auto p = silentParameters();
    p.rnd1Enabled = p.rnd2Enabled = true;
    p.rnd1Rate = p.rnd2Rate = 3.7f;
    p.rnd1Depth = p.rnd2Depth = 1.0f;
    p.rnd1Smooth = p.rnd2Smooth = 0.0f;
    p.rnd1Bias = p.rnd2Bias = 0.5f;

    // Each pass starts with reset. An identical second pass therefore shows that reset restores
    // the generators' starting point instead of continuing the sequence.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        engine.reset();
        int done = 0;
        // The very first sample already holds the first target.
        auto frame = run(engine, p, 1);
        done = 1;
        EXPECT_NEAR(frame.randomValue[0], expected1[0], 1e-6);
        EXPECT_NEAR(frame.randomValue[1], expected2[0], 1e-6);
        for (int k = 0; k < 3; ++k)
        {
            // done counts the samples run so far, so this stops one sample before the change. For
            // k = 0 that is 269 more samples, 270 in all, and the value must still be the old
            // target.
            frame = run(engine, p, targetChanges[k] - 1 - done);
            EXPECT_NEAR(frame.randomValue[0], expected1[k], 1e-6) << "just before change " << k;
            frame = run(engine, p, 1);
            EXPECT_NEAR(frame.randomValue[0], expected1[k + 1], 1e-6) << "change " << k;
            EXPECT_NEAR(frame.randomValue[1], expected2[k + 1], 1e-6) << "change " << k;
            done = targetChanges[k];
        }
    }
}

// Bias 1 adds 0.6, then the sum is clamped and scaled by depth: (−0.0160847 + 0.6) × 0.5 for
// source 1.
TEST(ModulationEngineRandom, BiasIsAddedBeforeTheDepth)
{
    auto engine = preparedEngine(1000.0);
    auto p = silentParameters();
    p.rnd1Enabled = p.rnd2Enabled = true;
    p.rnd1Smooth = p.rnd2Smooth = 0.0f;
    p.rnd1Depth = p.rnd2Depth = 0.5f;
    p.rnd1Bias = p.rnd2Bias = 1.0f;
    const auto frame = run(engine, p, 1);
    EXPECT_NEAR(frame.randomValue[0], (-0.0160847f + 0.6f) * 0.5f, 1e-6);
    EXPECT_NEAR(frame.randomValue[1], 0.5f, 1e-6); // 0.7456552 + 0.6 clamps to 1 first
}

// At 0.001 Hz the target stays the first one for the whole run. So 602 samples, about one
// 601.5-sample time constant, leave the output 1 − 1/e of the way to 0.7456552.
TEST(ModulationEngineRandom, SmoothingGlidesTowardsTheTarget)
{
    // smooth 0.5: tau = 2.4 * 0.25 + 0.0015 = 0.6015 s.
    auto engine = preparedEngine(1000.0);
    auto p = silentParameters();
    p.rnd2Enabled = true;
    p.rnd2Rate = 0.001f;
    p.rnd2Depth = 1.0f;
    p.rnd2Smooth = 0.5f;
    const auto frame = run(engine, p, 602);
    EXPECT_NEAR(frame.randomValue[1], 0.7456552f * (1.0f - std::exp(-602.0f / 601.5f)), 1e-4);
    EXPECT_EQ(frame.randomValue[0], 0.0f); // disabled
}

// ---------------------------------------------------------------------------------------------
// Motion envelopes

namespace
{
// Steps one sample at a time and returns the sample count at which the stage first differs.
int samplesUntilStageLeaves(TalvaneModulationEngine& engine, const TalvaneModulationParameters& p, int stage,
                            int limit)
{
    const juce::MidiBuffer none;
    for (int n = 1; n <= limit; ++n)
        if (engine.processBlock(1, p, none).envelopeStage[0] != stage)
            return n;
    // −1 means the stage held through all the samples up to the limit.
    return -1;
}
} // namespace

TEST(ModulationEngineEnvelope, StageTimingsFollowTheTimesAtTwoSampleRates)
{
    const float attack = 0.01f, decay = 0.02f, sustain = 0.5f, release = 0.1f;
    for (const double sampleRate : {44100.0, 96000.0})
    {
        SCOPED_TRACE(sampleRate);
        auto engine = preparedEngine(sampleRate);
        const auto p = envelope1(attack, decay, sustain, release);

        // The single sample of the note-on block counts as the first attack sample, hence the 1 +
        // below.
        auto frame = engine.processBlock(1, p, midiOf({{noteOn(60), 0}}));
        EXPECT_EQ(frame.envelopeStage[0], 1);

        const int attackSamples = 1 + samplesUntilStageLeaves(engine, p, 1, 100000);
        EXPECT_NEAR(attackSamples, attack * sampleRate, 2.0);

        const int decaySamples = samplesUntilStageLeaves(engine, p, 2, 100000);
        EXPECT_NEAR(decaySamples, decay * sampleRate, 2.0);

        frame = run(engine, p, 1000);
        EXPECT_EQ(frame.envelopeStage[0], 3);
        EXPECT_NEAR(frame.envelopeValue[0], sustain, 1e-6);
        EXPECT_EQ(frame.envelopeProgress[0], 0.5f);

        frame = engine.processBlock(1, p, midiOf({{noteOff(60), 0}}));
        EXPECT_EQ(frame.envelopeStage[0], 4);
        // Exponential: falls by 1e5 over the release time, so from 0.5 to 1e-5 takes log(5e4)/log(1e5).
        const int releaseSamples = 1 + samplesUntilStageLeaves(engine, p, 4, 1000000);
        EXPECT_NEAR(releaseSamples, release * sampleRate * std::log(5e4) / std::log(1e5), 3.0);
        // Once the release has ended, the value is exactly 0.
        EXPECT_EQ(run(engine, p, 1).envelopeValue[0], 0.0f);
    }
}

// At 1 kHz the attack lasts 100 samples and the decay 200. After 50 samples the level is 0.5, and
// after 200 it is halfway down the decay at 1 − 0.4 × 0.5 = 0.8. The later release, 200 samples
// into 1 s, leaves 0.6 / 10 = 0.06, and progress 0.9 equals the share of the level already lost,
// (0.6 − 0.06) / 0.6.
TEST(ModulationEngineEnvelope, ProgressWithinEachStage)
{
    auto engine = preparedEngine(1000.0);
    const auto p = envelope1(0.1f, 0.2f, 0.6f, 1.0f);
    auto frame = engine.processBlock(50, p, midiOf({{noteOn(60), 0}}));
    EXPECT_EQ(frame.envelopeStage[0], 1);
    EXPECT_NEAR(frame.envelopeProgress[0], 0.5f, 1e-4);
    EXPECT_NEAR(frame.envelopeValue[0], 0.5f, 1e-4);

    // Half-way down the decay: level 0.8 (within a sample, 0.002, of float accumulation).
    frame = run(engine, p, 50 + 100);
    EXPECT_EQ(frame.envelopeStage[0], 2);
    EXPECT_NEAR(frame.envelopeProgress[0], 0.5f, 0.006);
    EXPECT_NEAR(frame.envelopeValue[0], 0.8f, 0.0025);

    run(engine, p, 200);
    frame = engine.processBlock(200, p, midiOf({{noteOff(60), 0}}));
    // 200 ms of a 1 s release: the level fell by a factor 1e5^0.2 = 10.
    EXPECT_EQ(frame.envelopeStage[0], 4);
    EXPECT_NEAR(frame.envelopeValue[0], 0.06f, 1e-4);
    EXPECT_NEAR(frame.envelopeProgress[0], 0.9f, 1e-4);
}

// A 1 ms attack and decay end inside the 100-sample block, so the value read is the shaped
// sustain. Curve 0 squares it (0.64² = 0.4096) and curve 1 takes the root (0.8). Velocity scales
// by 1 + sensitivity × (v/127 − 1), so 63 at half sensitivity gives about 0.748 × 0.64. Velocity 1
// at full sensitivity (≈ 0.008) is raised to the 0.05 floor.
TEST(ModulationEngineEnvelope, CurveAndVelocityShapeTheValue)
{
    struct Case
    {
        const char* what;
        float curve;
        float sensitivity;
        juce::uint8 velocity;
        float expected;
    };
    const float s = 0.64f;
    const Case cases[] = {
        {"linear, full velocity", 0.5f, 1.0f, 127, s},
        {"curve 0 squares", 0.0f, 0.0f, 64, s * s},
        {"curve 1 takes the square root", 1.0f, 0.0f, 64, std::sqrt(s)},
        {"half sensitivity to half velocity", 0.5f, 0.5f, 127 / 2,
         s * (1.0f + 0.5f * (63.0f / 127.0f - 1.0f))},
        {"velocity floor 0.05", 0.5f, 1.0f, 1, s * 0.05f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto engine = preparedEngine(1000.0);
        auto p = envelope1(0.001f, 0.001f, s, 1.0f);
        p.modEnv1Curve = c.curve;
        p.modEnv1Velocity = c.sensitivity;
        const auto frame = engine.processBlock(100, p, midiOf({{noteOn(60, c.velocity), 0}}));
        ASSERT_EQ(frame.envelopeStage[0], 3);
        EXPECT_NEAR(frame.envelopeValue[0], c.expected, 1e-5);
    }
}

// With sustain 1, the 8-sample attack at 1 kHz moves straight to sustain and skips decay. The
// note-on block counts as the first of those samples, which leaves about 7.
TEST(ModulationEngineEnvelope, FullSustainSkipsTheDecay)
{
    auto engine = preparedEngine(1000.0);
    const auto p = envelope1(0.008f, 1.0f, 1.0f, 1.0f);
    engine.processBlock(1, p, midiOf({{noteOn(60), 0}}));
    EXPECT_NEAR(samplesUntilStageLeaves(engine, p, 1, 100), 7, 1);
    EXPECT_EQ(run(engine, p, 0).envelopeStage[0], 3);
}

// The note-on at offset 300 leaves 212 samples of a 1 s linear attack in the 512-sample block, so
// the level is 212 / rate at either rate.
TEST(ModulationEngineEnvelope, NoteOnStartsAtItsSampleInTheBlock)
{
    for (const double sampleRate : {44100.0, 96000.0})
    {
        auto engine = preparedEngine(sampleRate);
        const auto p = envelope1(1.0f, 1.0f, 0.5f, 1.0f);
        const auto frame = engine.processBlock(512, p, midiOf({{noteOn(60), 300}}));
        EXPECT_NEAR(frame.envelopeValue[0], 212.0 / sampleRate, 1e-6) << sampleRate;
    }
}

// Each call runs 4 samples, enough for the 1 ms attack and decay to reach sustain at 1 kHz. The
// engine counts held notes: a repeated note-off or one for a note never held changes nothing.
// Release starts only when the count reaches zero with the pedal up.
TEST(ModulationEngineEnvelope, ReleaseWaitsForTheLastNoteAndThePedal)
{
    auto engine = preparedEngine(1000.0);
    const auto p = envelope1(0.001f, 0.001f, 0.7f, 1.0f);
    const auto stageAfter = [&](std::initializer_list<std::pair<juce::MidiMessage, int>> events)
    { return engine.processBlock(4, p, midiOf(events)).envelopeStage[0]; };

    EXPECT_EQ(stageAfter({{noteOn(60), 0}, {noteOn(64), 1}}), 3);
    EXPECT_EQ(stageAfter({{noteOff(60), 0}}), 3) << "one of two notes released";
    EXPECT_EQ(stageAfter({{noteOff(60), 0}}), 3) << "a second note-off of the same note is not counted";
    EXPECT_EQ(stageAfter({{noteOff(64), 0}}), 4) << "the last note released";

    // Controller 64 holds the pedal at value 64 and lets it go at 63.
    EXPECT_EQ(stageAfter({{noteOn(60), 0}, {controller(64, 64), 1}, {noteOff(60), 2}}), 3) << "pedal held";
    EXPECT_EQ(stageAfter({{controller(64, 63), 0}}), 4) << "pedal up";

    EXPECT_EQ(stageAfter({{noteOn(60), 0}, {juce::MidiMessage::noteOn(1, 60, juce::uint8(0)), 2}}), 4)
        << "a note-on with velocity 0 is a note-off";
    EXPECT_EQ(stageAfter({{noteOn(60), 0}, {noteOff(72), 2}}), 3) << "note-off of a note never held";
}

// Controller 123 releases unless the pedal is held, 120 goes straight to idle, and 121 lifts the
// pedal, which leads to release only when no note is held.
TEST(ModulationEngineEnvelope, ChannelModeControllers)
{
    const auto p = envelope1(0.001f, 0.001f, 0.7f, 1.0f);
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::MidiMessage, int>> events;
        int expectedStage;
    };
    const Case cases[] = {
        {"all notes off releases", {{noteOn(60), 0}, {controller(123, 0), 2}}, 4},
        {"all notes off under the pedal waits",
         {{noteOn(60), 0}, {controller(64, 127), 1}, {controller(123, 0), 2}},
         3},
        {"all sound off stops at once", {{noteOn(60), 0}, {controller(120, 0), 2}}, 0},
        {"reset controllers lifts the pedal",
         {{noteOn(60), 0}, {controller(64, 127), 1}, {noteOff(60), 2}, {controller(121, 0), 3}},
         4},
        {"reset controllers with notes held",
         {{noteOn(60), 0}, {controller(64, 127), 1}, {controller(121, 0), 3}},
         3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto engine = preparedEngine(1000.0);
        juce::MidiBuffer midi;
        for (const auto& [message, position] : c.events)
            midi.addEvent(message, position);
        EXPECT_EQ(engine.processBlock(8, p, midi).envelopeStage[0], c.expectedStage);
    }

    // All notes off forgets the held notes: their note-offs no longer count against a new note.
    auto engine = preparedEngine(1000.0);
    engine.processBlock(8, p,
                        midiOf({{noteOn(60), 0}, {noteOn(62), 1}, {controller(123, 0), 2}, {noteOn(64), 3}}));
    // Controller 123 forgot notes 60 and 62, so their note-offs leave 64 sustaining.
    EXPECT_EQ(engine.processBlock(8, p, midiOf({{noteOff(60), 0}, {noteOff(62), 1}})).envelopeStage[0], 3);
    EXPECT_EQ(engine.processBlock(8, p, midiOf({{noteOff(64), 0}})).envelopeStage[0], 4);
}

TEST(ModulationEngineEnvelope, NoteOnRestartsTheAttackFromTheCurrentLevel)
{
    auto engine = preparedEngine(1000.0);
    const auto p = envelope1(0.1f, 0.1f, 0.5f, 1.0f);
    run(engine, p, 0);
    engine.processBlock(300, p, midiOf({{noteOn(60), 0}, {noteOff(60), 150}}));
    const auto released = run(engine, p, 0);
    ASSERT_EQ(released.envelopeStage[0], 4);

    const auto frame = engine.processBlock(10, p, midiOf({{noteOn(62), 0}}));
    EXPECT_EQ(frame.envelopeStage[0], 1);
    EXPECT_NEAR(frame.envelopeValue[0], released.envelopeValue[0] + 10 * 0.01f, 1e-4);
}

// Disabling drops envelope 1 to idle and 0 within the next block. Re-enabling it does not pick up
// the keys still held.
TEST(ModulationEngineEnvelope, DisablingAnEnvelopeStopsItAtOnce)
{
    auto engine = preparedEngine(1000.0);
    auto p = envelope1(0.001f, 0.001f, 0.7f, 1.0f);
    engine.processBlock(10, p, midiOf({{noteOn(60), 0}}));
    p.modEnv1Enabled = false;
    auto frame = run(engine, p, 1);
    EXPECT_EQ(frame.envelopeStage[0], 0);
    EXPECT_EQ(frame.envelopeValue[0], 0.0f);

    // Switched back on while the key is still held, it waits for the next note-on.
    p.modEnv1Enabled = true;
    EXPECT_EQ(run(engine, p, 10).envelopeStage[0], 0);
}

// Only envelopes 1 and 3 are enabled, so only they leave idle on the note-on.
TEST(ModulationEngineEnvelope, OnlyEnabledEnvelopesStart)
{
    auto engine = preparedEngine(1000.0);
    auto p = envelope1(0.5f, 0.5f, 0.5f, 1.0f);
    p.modEnv3Enabled = true;
    const auto frame = engine.processBlock(10, p, midiOf({{noteOn(60), 0}}));
    EXPECT_EQ(frame.envelopeStage[0], 1);
    EXPECT_EQ(frame.envelopeStage[1], 0);
    EXPECT_EQ(frame.envelopeStage[2], 1);
    EXPECT_EQ(frame.envelopeStage[3], 0);
}

// ---------------------------------------------------------------------------------------------
// Block handling and bypass

TEST(ModulationEngineBlock, ZeroLengthBlockReturnsThePreviousFrameAndIgnoresMidi)
{
    // Apart from these depths, the parameters keep their defaults.
    auto engine = preparedEngine(48000.0);
    TalvaneModulationParameters p;
    p.lfo1Depth = p.lfo2Depth = 0.5f;
    p.rnd1Depth = 0.7f;
    const auto previous = engine.processBlock(256, p, midiOf({{noteOn(60), 10}}));

    // Negative lengths are handled like zero: the previous frame comes back and the block's MIDI
    // is dropped.
    for (const int length : {0, -5})
    {
        const auto frame = engine.processBlock(length, p, midiOf({{noteOff(60), 0}}));
        EXPECT_EQ(frame.lfoValue, previous.lfoValue);
        EXPECT_EQ(frame.lfoPhase, previous.lfoPhase);
        EXPECT_EQ(frame.randomValue, previous.randomValue);
        EXPECT_EQ(frame.envelopeValue, previous.envelopeValue);
        EXPECT_EQ(frame.envelopeStage, previous.envelopeStage);
    }
    // The note-off above was never seen: the envelopes are still in their attack.
    EXPECT_EQ(run(engine, p, 16).envelopeStage[0], 1);
}

// The 1 ms attack ends within 100 samples, so envelope 1 is already in its decay.
TEST(ModulationEngineBlock, BypassSilencesEverythingButStillCountsNotes)
{
    auto engine = preparedEngine(1000.0);
    TalvaneModulationParameters p;
    p.lfo1Depth = p.lfo2Depth = p.lfo3Depth = 1.0f;
    p.rnd1Depth = p.rnd2Depth = 1.0f;
    p.modEnv1Attack = 0.001f;
    const auto running = engine.processBlock(100, p, midiOf({{noteOn(60), 0}}));
    ASSERT_EQ(running.envelopeStage[0], 2);

    // Under bypass every value, stage and progress is zeroed and the LFO phases freeze, yet note
    // 62 is still added to the held-note count.
    p.modulationBypass = true;
    auto frame = engine.processBlock(300, p, midiOf({{noteOn(62), 0}}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(frame.lfoValue[static_cast<size_t>(i)], 0.0f);
        EXPECT_EQ(frame.lfoPhase[static_cast<size_t>(i)], running.lfoPhase[static_cast<size_t>(i)])
            << "phases stand still";
    }
    EXPECT_EQ(frame.randomValue[0], 0.0f);
    EXPECT_EQ(frame.randomValue[1], 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(frame.envelopeValue[static_cast<size_t>(i)], 0.0f);
        EXPECT_EQ(frame.envelopeStage[static_cast<size_t>(i)], 0);
        EXPECT_EQ(frame.envelopeProgress[static_cast<size_t>(i)], 0.0f);
    }

    // Bypass off with keys held: idle until the next note-on; the two notes counted during and
    // before the bypass keep that note sustaining after one of them is released.
    p.modulationBypass = false;
    EXPECT_EQ(run(engine, p, 50).envelopeStage[0], 0);
    // Note 64 restarts envelope 1. Releasing 64 and 60 still leaves 62 held, so no release starts
    // yet.
    frame = engine.processBlock(300, p, midiOf({{noteOn(64), 0}, {noteOff(64), 1}, {noteOff(60), 2}}));
    EXPECT_EQ(frame.envelopeStage[0], 2) << "note 62 is still held";
    frame = engine.processBlock(10, p, midiOf({{noteOff(62), 0}}));
    EXPECT_EQ(frame.envelopeStage[0], 4);
}

// An event whose offset lies past the block is applied at the block's end rather than dropped, so
// the envelope enters its attack with no samples elapsed.
TEST(ModulationEngineBlock, EventsBeyondTheBlockOrBeforeItAreStillHandled)
{
    auto engine = preparedEngine(1000.0);
    const auto p = envelope1(1.0f, 1.0f, 0.5f, 1.0f);
    juce::MidiBuffer midi;
    midi.addEvent(noteOn(60), 900);
    const auto frame = engine.processBlock(64, p, midi);
    EXPECT_EQ(frame.envelopeStage[0], 1);
    EXPECT_EQ(frame.envelopeValue[0], 0.0f) << "started at the end of the block";
}

// Each bad value goes into LFO, random and envelope settings and into the tempo at the same time,
// at sample rates 0, 44.1 kHz and the bad value itself. Every frame must stay finite and within
// its range.
TEST(ModulationEngineBlock, BrokenInputsNeverReachTheOutput)
{
    const float badValues[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -1e30f, 1e30f};
    for (const float bad : badValues)
    {
        SCOPED_TRACE(bad);
        TalvaneModulationParameters p;
        p.lfo1Rate = p.lfo2Depth = p.lfo3Phase = p.lfo1Smooth = p.lfo2Bend = p.lfo3Bias = bad;
        p.lfo2Sync = 4;
        p.rnd1Rate = p.rnd2Depth = p.rnd1Smooth = p.rnd2Bias = bad;
        p.modEnv1Attack = p.modEnv2Decay = p.modEnv3Sustain = p.modEnv4Release = bad;
        p.modEnv1Curve = p.modEnv2Velocity = bad;
        p.hostBpm = static_cast<double>(bad);
        p.hostBpmValid = true;

        for (const double sampleRate : {0.0, 44100.0, static_cast<double>(bad)})
        {
            auto engine = preparedEngine(sampleRate);
            for (int block = 0; block < 8; ++block)
            {
                // Blocks 0, 3 and 6 send a note-on. The others send a note-off for the note one
                // below, which is sometimes held and sometimes not.
                const auto frame =
                    engine.processBlock(333, p,
                                        block % 3 == 0 ? midiOf({{noteOn(40 + block), 5}})
                                                       : midiOf({{noteOff(40 + block - 1), 7}}));
                for (const float v : frame.lfoValue)
                    ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f);
                for (const float v : frame.lfoPhase)
                    ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
                for (const float v : frame.randomValue)
                    ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f);
                for (size_t i = 0; i < 4; ++i)
                {
                    ASSERT_TRUE(frame.envelopeValue[i] >= 0.0f && frame.envelopeValue[i] <= 1.0f);
                    ASSERT_TRUE(frame.envelopeProgress[i] >= 0.0f && frame.envelopeProgress[i] <= 1.0f);
                }
            }
        }
    }
}
