// Mapping functions, the linear envelope, the five envelopes' timing inside the engine,
// velocity smoothing and the telemetry that publishes them.

#include "tests/engine/VoiceEngineTestSupport.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace voicetest;
using Envelope = TalvaneEngine::BassEnvelope;

// The test expects safe01 to clamp to [0, 1] and safeBipolar to [-1, 1]. It expects mapTime to
// place a field between a minimum and maximum time on an exponential curve.
TEST(VoiceMapping, ClampsAndTimeMapping)
{
    struct Case
    {
        float x, safe01, safeBipolar;
    };
    // Non-finite input gives 0 from both clamps, even positive infinity, instead of being clamped
    // to the upper bound.
    const Case cases[] = {{0.3f, 0.3f, 0.3f},     {-0.3f, 0.0f, -0.3f}, {2.0f, 1.0f, 1.0f},
                          {-5.0f, 0.0f, -1.0f},   {NAN, 0.0f, 0.0f},    {INFINITY, 0.0f, 0.0f},
                          {-INFINITY, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(TalvaneEngine::safe01(c.x), c.safe01) << c.x;
        EXPECT_EQ(TalvaneEngine::safeBipolar(c.x), c.safeBipolar) << c.x;
    }

    struct TimeCase
    {
        float x, minSeconds, maxSeconds, expected;
    };
    // Out-of-range fields clamp: 7 gives the maximum, -1 gives the minimum. NaN and positive
    // infinity give the minimum rather than the maximum.
    const TimeCase times[] = {
        {0.0f, 0.004f, 0.85f, 0.004f},   {1.0f, 0.004f, 0.85f, 0.85f}, {7.0f, 0.004f, 0.85f, 0.85f},
        {-1.0f, 0.004f, 0.85f, 0.004f},  {NAN, 0.004f, 0.85f, 0.004f}, {INFINITY, 0.004f, 0.85f, 0.004f},
        {0.5f, 0.02f, 5.0f, 0.0795271f}, // 0.02 * 250^0.25
        {1.0f, 0.00005f, 1.0f, 0.5f},    // the ratio's minimum is 0.0001
    };
    for (const auto& t : times)
        EXPECT_NEAR(TalvaneEngine::mapTime(t.x, t.minSeconds, t.maxSeconds), t.expected, t.expected * 1e-5)
            << t.x;

    // The expected values follow equal temperament with note 69 at 440 Hz. Note 57, twelve below,
    // is one octave down at 220 Hz, and note 0 is 440 * 2^(-69/12) ≈ 8.1758 Hz.
    EXPECT_FLOAT_EQ(TalvaneEngine::midiNoteToHz(69), 440.0f);
    EXPECT_FLOAT_EQ(TalvaneEngine::midiNoteToHz(57), 220.0f);
    EXPECT_NEAR(TalvaneEngine::midiNoteToHz(0), 8.175799f, 1e-5f);
    EXPECT_NEAR(TalvaneEngine::midiNoteToHz(127), 12543.85f, 0.01f);
}

// At 48 kHz, an attack of 0.01 s is expected to last 480 samples and a decay of 0.1 s to last 4800
// samples. A release of 1 s should last 48000 samples. Each time covers its whole segment,
// whatever the sustain level.
TEST(VoiceEnvelope, SegmentsLastTheirTimes)
{
    constexpr float rate = 48000.0f;
    // Counts advance calls while the envelope stays in the given stage. The ten-million cap ends
    // the loop if a stage never finishes.
    auto samplesWhile = [](Envelope& e, int stage, const std::function<float()>& step)
    {
        int n = 0;
        while (e.stage == stage && n < 10000000)
        {
            step();
            ++n;
        }
        return n;
    };

    Envelope e;
    e.trigger(true);
    // The advance arguments are, in order: attack seconds, decay seconds, sustain level, release
    // seconds and sample rate, as the expected counts below confirm.
    auto advance = [&] { return e.advance(0.01f, 0.1f, 0.5f, 1.0f, rate); };
    EXPECT_NEAR(samplesWhile(e, Envelope::attacking, advance), 480, 1);
    EXPECT_EQ(e.level, 1.0f);
    EXPECT_NEAR(samplesWhile(e, Envelope::decaying, advance), 4800, 1);
    EXPECT_EQ(e.level, 0.5f);
    // In the sustaining stage, the returned level tracks a changed sustain argument on the very
    // next call.
    EXPECT_EQ(e.advance(0.01f, 0.1f, 0.7f, 1.0f, rate), 0.7f) << "the sustain level follows the parameter";
    e.release();
    // release records the level it starts from. The release then takes the full release time from
    // that level, which is why 0.7 still needs about 48000 samples.
    EXPECT_EQ(e.releaseLevel, 0.7f);
    // Long ramps drift by a few samples from the float accumulation of the steps.
    EXPECT_NEAR(samplesWhile(e, Envelope::releasing, advance), 48000, 24);
    EXPECT_EQ(e.level, 0.0f);

    // A release from a level below 0.02 runs at the slope of 0.02: half the time for 0.01.
    Envelope low;
    // Setting stage and level directly skips attack and decay so the release starts from a level
    // below 0.02.
    low.stage = Envelope::sustaining;
    low.level = 0.01f;
    low.release();
    EXPECT_NEAR(
        samplesWhile(low, Envelope::releasing, [&] { return low.advance(0.01f, 0.1f, 0.5f, 1.0f, rate); }),
        24000, 2);
}

// With sustain at 1 the decay has no distance to cover, so its first step returns 1 and moves
// straight to sustaining.
TEST(VoiceEnvelope, SustainOfOneEndsTheDecayAtOnce)
{
    Envelope e;
    e.trigger(true);
    while (e.stage == Envelope::attacking)
        e.advance(0.001f, 1.0f, 1.0f, 1.0f, 48000.0f);
    EXPECT_EQ(e.stage, Envelope::decaying);
    EXPECT_EQ(e.advance(0.001f, 1.0f, 1.0f, 1.0f, 48000.0f), 1.0f);
    EXPECT_EQ(e.stage, Envelope::sustaining);
}

TEST(VoiceEnvelope, TriggerReleaseAndGuards)
{
    Envelope idle;
    // A release on an idle envelope leaves it idle, and an idle envelope outputs 0.
    idle.release();
    EXPECT_EQ(idle.stage, Envelope::idle);
    EXPECT_EQ(idle.advance(0.01f, 0.1f, 0.5f, 1.0f, 48000.0f), 0.0f);

    Envelope e;
    e.stage = Envelope::releasing;
    e.level = 0.4f;
    e.releaseLevel = 0.8f;
    // trigger(false) restarts the attack from the current level of 0.4 and clears releaseLevel.
    // trigger(true) instead restarts from 0.
    e.trigger(false);
    EXPECT_EQ(e.stage, Envelope::attacking);
    EXPECT_EQ(e.level, 0.4f);
    EXPECT_EQ(e.releaseLevel, 0.0f);
    e.trigger(true);
    EXPECT_EQ(e.level, 0.0f);

    // Times below half a millisecond, or not finite, become half a millisecond (24 samples).
    for (const float time : {0.0f, -1.0f, 0.0001f, NAN, INFINITY})
    {
        // Each bad time is expected to become 0.0005 s, which is 24 samples at 48 kHz. 0.0001 s,
        // which would be 4.8 samples, is raised to that floor too.
        Envelope g;
        g.trigger(true);
        int n = 0;
        while (g.stage == Envelope::attacking && n < 1000)
        {
            g.advance(time, time, 0.5f, time, 48000.0f);
            ++n;
        }
        EXPECT_NEAR(n, 24, 1) << time;
    }

    // The sustain level is confined to [0, 1].
    for (const auto& [sustain, expected] : {std::pair{-0.5f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}})
    {
        // Starting in sustaining makes the first advance return the clamped sustain level; NaN
        // gives 0.
        Envelope s;
        s.stage = Envelope::sustaining;
        EXPECT_EQ(s.advance(0.01f, 0.1f, sustain, 1.0f, 48000.0f), expected);
    }

    // An unknown stage holds its level.
    Envelope odd;
    // With an unknown stage, the returned value is 1 while the stored level of 1.7 is left
    // untouched.
    odd.stage = 9;
    odd.level = 1.7f;
    EXPECT_EQ(odd.advance(0.01f, 0.1f, 0.5f, 1.0f, 48000.0f), 1.0f);
    EXPECT_EQ(odd.level, 1.7f);
}

// The five envelopes inside the engine: attack, decay and release durations as published by
// the telemetry, at two sample rates. Fields at 0.5 map to min * (max / min)^0.25.
TEST(VoiceEnvelope, EngineEnvelopeTimesAtTwoSampleRates)
{
    struct Case
    {
        const char* name;
        std::function<void(TalvaneEngineParameters&)>
            set; // attack, decay and release fields to 0.5, sustain 0.4
        std::function<float(const EnvelopeTelemetryVoice&)> level;
        double attack, decay, release;
    };
    // For example, amp attack: 0.004 * (0.85 / 0.004)^0.25 ≈ 0.01527 s. Scaled by 1 - 0.22 * 0.92
    // this gives ≈ 0.01218 s, about 537 samples at 44.1 kHz.
    auto quarterPower = [](double minSeconds, double maxSeconds)
    { return minSeconds * std::pow(maxSeconds / minSeconds, 0.25); };

    const Case cases[] = {
        {"amp",
         [](auto& p)
         {
             p.mainAttack = 0.5f;
             p.envAmpDecay = 0.5f;
             p.envAmpSustain = 0.4f;
             p.mainRelease = 0.5f;
             p.mainDynamics = 1.0f; // Dynamics 0.92 shortens the attack by 0.22 * 0.92
         },
         [](const auto& t) { return t.amp; }, quarterPower(0.004, 0.85) * (1.0 - 0.22 * 0.92),
         quarterPower(0.012, 2.2), quarterPower(0.028, 5.0)},
        {"punch",
         [](auto& p)
         {
             p.envGestureAttack = 0.5f;
             p.envGestureDecay = 0.5f;
             p.envGestureSustain = 0.4f;
             p.envGestureRelease = 0.5f;
         },
         [](const auto& t) { return t.punch; }, quarterPower(0.0008, 0.4), quarterPower(0.018, 1.4),
         quarterPower(0.01, 2.8)},
        {"body",
         [](auto& p)
         {
             p.envBodyAttack = 0.5f;
             p.envBodyDecay = 0.5f;
             p.envBodySustain = 0.4f;
             p.envBodyRelease = 0.5f;
         },
         [](const auto& t) { return t.body; }, quarterPower(0.002, 1.2), quarterPower(0.03, 3.0),
         quarterPower(0.02, 5.5)},
        {"growl",
         [](auto& p)
         {
             p.envSpectralAttack = 0.5f;
             p.envSpectralDecay = 0.5f;
             p.envSpectralSustain = 0.4f;
             p.envSpectralRelease = 0.5f;
         },
         [](const auto& t) { return t.growl; }, quarterPower(0.001, 0.8), quarterPower(0.02, 2.4),
         quarterPower(0.02, 4.5)},
        {"filter",
         [](auto& p)
         {
             p.filterEnvAttack = 0.5f;
             p.filterEnvDecay = 0.5f;
             p.filterEnvSustain = 0.4f;
             p.filterEnvRelease = 0.5f;
         },
         [](const auto& t) { return t.filter; }, quarterPower(0.001, 0.9), quarterPower(0.018, 2.8),
         quarterPower(0.02, 5.0)},
    };

    // Two sample rates check that the times are set in seconds, not in samples.
    for (const double rate : {44100.0, 96000.0})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate);
            Rig rig(rate);
            if (std::string(c.name) != "amp")
                rig.params.mainRelease = 1.0f; // keep the voice sounding while the envelope releases
            c.set(rig.params);
            // The predicate compares the telemetry exactly against 1, 0.4 or 0. It relies on each
            // segment landing exactly on its end value, as the envelope unit tests above show.
            auto levelIs = [&](float target)
            {
                return [&, target](const TalvaneEngine& e)
                { return c.level(e.getEnvelopeTelemetrySnapshot()[0]) == target; };
            };

            // A zero-length block delivers the note-on without rendering, so the attack count
            // starts at the trigger.
            rig.block(0, Midi().on(50));
            const int attack = rig.samplesUntil(levelIs(1.0f), static_cast<int>(rate * 10));
            // samplesUntil counts from its own call, so this measures only the fall from 1 to the
            // sustain level.
            const int decay = rig.samplesUntil(levelIs(0.4f), static_cast<int>(rate * 10));
            // A short stretch at sustain before the note-off makes the release start from 0.4.
            rig.render(64);
            rig.block(0, Midi().off(50));
            EXPECT_TRUE(rig.telemetry().releasing);
            // The release is expected to take the full release time even though it starts from
            // 0.4, since the ramp runs from the recorded release level.
            const int release = rig.samplesUntil(levelIs(0.0f), static_cast<int>(rate * 10));

            // Slack for the float accumulation of the linear ramps: 0.05 % or one sample.
            auto slack = [](double samples) { return std::max(1.5, 0.0005 * samples); };
            EXPECT_NEAR(attack, c.attack * rate, slack(c.attack * rate));
            EXPECT_NEAR(decay, c.decay * rate, slack(c.decay * rate)); // from 1 down to the sustain level
            EXPECT_NEAR(release, c.release * rate, slack(c.release * rate));
        }
    }
}

TEST(VoiceEnvelope, VelocityIsSmoothedOverFourMilliseconds)
{
    // For example, at 44.1 kHz four milliseconds rounds to 176 samples.
    for (const double rate : {44100.0, 192000.0})
    {
        SCOPED_TRACE(rate);
        Rig rig(rate);
        // Velocity 127 maps to 1.0 and velocity 1 to 1/127.
        rig.block(64, Midi().on(40, 127));
        EXPECT_EQ(rig.telemetry().velocity, 1.0f) << "a fresh note starts at its velocity";
        rig.block(0, Midi().on(43, 1)); // tied note: the velocity glides
        const int samples = static_cast<int>(std::round(0.004 * rate));
        rig.render(samples, 64);
        const double target = 1.0 / 127.0;
        // The remaining fraction of the glide after 4 ms should be e^-1 ≈ 0.368, as from a
        // one-pole smoother with a 4 ms time constant.
        EXPECT_NEAR((rig.telemetry().velocity - target) / (1.0 - target), std::exp(-1.0), 0.01);
    }
}

TEST(VoiceLifeCycle, ReleasedVoiceFadesOutAndPublishesItsState)
{
    Rig rig;
    rig.block(256, Midi().on(52, 64));
    auto slot = rig.telemetry();
    EXPECT_TRUE(slot.active);
    EXPECT_TRUE(slot.gate);
    EXPECT_FALSE(slot.releasing);
    EXPECT_EQ(slot.note, 52);
    // 256 samples at 48 kHz is about 5.33 ms since the note started.
    EXPECT_NEAR(slot.secondsSinceStart, 256.0 / 48000.0, 1e-6);
    EXPECT_GT(slot.amp, 0.0f);

    rig.block(480, Midi().off(52));
    slot = rig.telemetry();
    EXPECT_FALSE(slot.gate);
    EXPECT_TRUE(slot.releasing);
    // The 480-sample block after the note-off puts the release at 10 ms.
    EXPECT_NEAR(slot.secondsSinceRelease, 480.0 / 48000.0, 1e-6);

    // Default release (0.62) lasts about 0.2 s; the voice then fades out within tens of ms.
    const int toSilence =
        rig.samplesUntil([](const TalvaneEngine& e) { return !e.getVoice().active; }, 48000);
    // A positive count shows the voice was still active when polling began and went silent within
    // one second.
    ASSERT_GT(toSilence, 0);
    EXPECT_LT(toSilence, static_cast<int>(0.35 * 48000));
    slot = rig.telemetry();
    EXPECT_FALSE(slot.active);
    EXPECT_EQ(slot.note, 52) << "the note stays published after the voice ends";
    EXPECT_EQ(slot.amp, 0.0f);
}

TEST(VoiceTelemetry, OnlySlotZeroIsUsedAndReadsDuringRenderingStaySane)
{
    Rig rig;
    // Atomics are needed because both the reader thread and the rendering loop touch these flags
    // and counters.
    std::atomic<bool> running{true};
    std::atomic<int> badReads{0};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (running.load())
            {
                const auto snapshot = rig.engine.getEnvelopeTelemetrySnapshot();
                const auto& s = snapshot[0];
                // The only notes ever played are 60 and 67, and -1 marks a slot that never held a
                // note. Any other value, or an amp or velocity outside [0, 1], counts as a torn
                // read.
                const bool sane = (s.note == -1 || s.note == 60 || s.note == 67) && s.amp >= 0.0f &&
                                  s.amp <= 1.0f && s.velocity >= 0.0f && s.velocity <= 1.0f &&
                                  std::isfinite(s.secondsSinceStart);
                bool othersEmpty = true;
                // Every slot after the first must stay empty, since a single voice publishes only
                // slot 0.
                for (size_t i = 1; i < snapshot.size(); ++i)
                    othersEmpty = othersEmpty && !snapshot[i].active && snapshot[i].note == -1 &&
                                  snapshot[i].amp == 0.0f;
                if (!sane || !othersEmpty)
                    ++badReads;
                ++reads;
            }
        });

    // Render until the reader has had plenty of chances to catch a block half-written.
    for (int i = 0; i < 400 || (reads.load() < 2000 && i < 4000000); ++i)
    {
        Midi midi;
        // Notes start every 40 blocks, alternating 60 and 67. Each is released 30 blocks later, so
        // it is held for 3840 samples and then followed by 10 silent blocks.
        if (i % 40 == 0)
            midi.on(i % 80 == 0 ? 60 : 67, 100);
        if (i % 40 == 30)
            midi.off(i % 80 == 30 ? 60 : 67);
        rig.block(128, midi);
    }
    running = false;
    // Joining before the checks makes sure the final counter values include the reader's last
    // iteration.
    reader.join();
    EXPECT_EQ(badReads.load(), 0);
    // At least one read must have happened, or the zero count of bad reads would prove nothing.
    EXPECT_GT(reads.load(), 0);
}
