// The state-variable filter primitive and the voice's filter section, measured with sines
// against the analogue prototype that the filter discretises.

#include "tests/engine/VoiceEngineTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace voicetest;
using Svf = TalvaneEngine::Svf;
using Stereo = TalvaneEngine::StereoSample;

namespace
{
constexpr double rate = 48000.0;

// Maps resonance to the damping k of the analogue prototype, with resonance clamped to [0, 1]
// first. For example, resonance 0 gives k = 2 (no peak), 0.5 gives 1.25, 1 gives 0.5, and 2 is
// clamped to 1 and also gives 0.5, as in the coefficient cases further down.
double dampingOf(float resonance)
{
    return 2.0 - 1.5 * std::clamp(static_cast<double>(resonance), 0.0, 1.0);
}

// One filter section with its eight states and per-sample inputs, as the voice drives it.
struct SectionRig
{
    // The section object only holds what set() derived from the record; all filter memory lives in
    // `states`.
    TalvaneEngine::FilterSection section;
    // Filter memory that the section reads and updates on every call. It persists across run()
    // calls, so a gain measurement sees one continuous filter rather than a fresh one for each
    // sample.
    std::array<Svf, 8> states{};
    // Per-sample inputs that stay fixed for every sample unless a test changes them between calls.
    TalvaneEngine::FilterSampleInputs in;

    SectionRig()
    {
        in.velocity = 0.62f; // neutral for velocity scaling
        in.note = 48;        // neutral for key tracking
    }

    // The default sample rate matches `rate`, which gain() assumes when it measures.
    void set(const TalvaneEngineParameters& p, float darkness = 0.0f, float sampleRate = 48000.0f)
    {
        section.set(p, darkness, sampleRate);
    }

    // Runs one stereo sample through the section; the eight states are updated in place.
    Stereo run(Stereo x) { return section.process(x, in, states); }

    // Feeds the same sample to both channels and measures the gain of the chosen channel (0 is
    // left, anything else right) with measureGain at `rate`. The gain is therefore only meaningful
    // when set() kept the default 48 kHz sample rate. The default amplitude of 0.001 keeps the
    // models' soft clipping close to its slope at zero, so the result is a small-signal gain;
    // tests with heavy drive pass 1e-5 instead.
    double gain(double frequency, int channel = 0, float amplitude = 0.001f)
    {
        return measureGain(
            [&](float x)
            {
                const auto y = run({x, x});
                return channel == 0 ? y.left : y.right;
            },
            frequency, rate, amplitude);
    }
};

// A record with filter 1 on as a plain 12 dB Silk low-pass: no resonance, drive, tracking or
// envelope, so its cutoff is exactly filter1Cutoff.
TalvaneEngineParameters plainFilter1(float cutoff)
{
    TalvaneEngineParameters p;
    p.filter1Enabled = true;
    p.filter1Cutoff = cutoff;
    p.filter1Resonance = 0.0f;
    p.filter1Drive = 0.0f;
    p.filter1KeyTrack = 0.0f;
    return p;
}

// The Silk model's small-signal input gain with drive 0.
const double silkInputGain = softClipSlope(1.0 + 8.0 * 0.22 * 0.82 * 0.08);

// Deterministic uniform noise in [-0.5, 0.5) from a fixed seed. The routed section and its
// references see identical samples, and any failure can be reproduced.
std::vector<float> noise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> samples(static_cast<size_t>(count));
    for (auto& s : samples)
        s = uniform(random);
    return samples;
}
} // namespace

// Each of modes 0 to 3 at a 1 kHz cutoff is compared with the analogue prototype over resonance 0,
// 0.5 and 1 and five test frequencies. The tolerance is 0.002 absolute plus 0.3 % of the expected
// gain; for example, an expected gain of 1.0 allows ±0.005. The absolute part covers gains near
// zero.
TEST(VoiceSvf, EveryModeMatchesThePrototypeResponse)
{
    for (const int mode : {0, 1, 2, 3})
    {
        for (const float resonance : {0.0f, 0.5f, 1.0f})
        {
            for (const double frequency : {100.0, 500.0, 1000.0, 2000.0, 8000.0})
            {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " resonance " << resonance << " at " << frequency);
                // A fresh filter for each combination, so no state carries over from the previous
                // frequency.
                Svf svf;
                const double measured = measureGain(
                    [&](float x)
                    { return svf.process(x, 1000.0f, resonance, mode, static_cast<float>(rate)); },
                    frequency, rate);
                const double expected = svfPrototypeGain(mode, frequency, 1000.0, dampingOf(resonance), rate);
                EXPECT_NEAR(measured, expected, 0.002 + 0.003 * expected);
            }
        }
    }
}

TEST(VoiceSvf, ModesOutsideTheRangeFallBackToLowPassAndNotch)
{
    // A mode below the range must behave exactly like mode 0, and one above it exactly like mode
    // 3. ASSERT_EQ on floats demands bit-identical output for the whole noise run, so the
    // out-of-range mode must be mapped before any arithmetic.
    for (const auto& [mode, asMode] : {std::pair{-3, 0}, {7, 3}})
    {
        Svf a;
        Svf b;
        for (const float x : noise(2000, 3))
            ASSERT_EQ(a.process(x, 700.0f, 0.3f, mode, 48000.0f),
                      b.process(x, 700.0f, 0.3f, asMode, 48000.0f));
    }
}

TEST(VoiceSvf, CutoffAndResonanceAreConfined)
{
    using C = Svf::Coefficients;
    // Coefficients are compared field by field with exact equality, so the clamped and substituted
    // inputs must produce the very same floats.
    auto same = [](const C& a, const C& b)
    { return a.k == b.k && a.a1 == b.a1 && a.a2 == b.a2 && a.a3 == b.a3; };
    // At 48 kHz a 5 Hz cutoff is raised to the 18 Hz floor.
    EXPECT_TRUE(same(C::make(5.0f, 0.2f, 48000.0f), C::make(18.0f, 0.2f, 48000.0f)));
    // A 30 kHz cutoff is capped at 0.4 × 48000 = 19200 Hz.
    EXPECT_TRUE(same(C::make(30000.0f, 0.2f, 48000.0f), C::make(19200.0f, 0.2f, 48000.0f)));
    // A non-finite cutoff, NaN here and infinity on the next line, is replaced by 1000 Hz.
    EXPECT_TRUE(same(C::make(NAN, 0.2f, 48000.0f), C::make(1000.0f, 0.2f, 48000.0f)));
    EXPECT_TRUE(same(C::make(INFINITY, 0.2f, 48000.0f), C::make(1000.0f, 0.2f, 48000.0f)));
    // Below 1 kHz the filter computes as at 1 kHz: a non-finite cutoff gives tan(0.4 pi).
    const auto low = C::make(NAN, 0.0f, 500.0f);
    // At a rate treated as 1 kHz, the fallback 1000 Hz cutoff is capped at 0.4 × 1000 = 400 Hz, so
    // a2 / a1 equals tan(pi × 400 / 1000) ≈ 3.0777.
    EXPECT_NEAR(low.a2 / low.a1, 3.0776835f, 1e-5f);
    // A 500 Hz rate counts as 1000 Hz, and a 5 kHz cutoff then caps at 400 Hz, giving the same
    // coefficients as 400 Hz at a 1 kHz rate.
    EXPECT_TRUE(same(C::make(5000.0f, 0.0f, 500.0f), C::make(400.0f, 0.0f, 1000.0f)));

    struct Case
    {
        float resonance, k;
    };
    // Resonance maps to k = 2 - 1.5 r with r clamped to [0, 1]: 2 is capped and gives 0.5, while
    // -0.1 is raised to 0 and gives 2. A non-finite resonance, infinity included, is treated as 0
    // and gives 2 rather than 0.5.
    for (const auto& c : {Case{0.0f, 2.0f}, Case{0.5f, 1.25f}, Case{1.0f, 0.5f}, Case{2.0f, 0.5f},
                          Case{-0.1f, 2.0f}, Case{NAN, 2.0f}, Case{INFINITY, 2.0f}})
        EXPECT_EQ(C::make(1000.0f, c.resonance, 48000.0f).k, c.k) << c.resonance;
}

TEST(VoiceSvf, BadInputAndRunawayStateClearTheFilter)
{
    Svf svf;
    // A 0.5 DC input at 300 Hz for 100 samples leaves both integrator states non-zero, so the
    // comparisons below involve real state.
    for (int i = 0; i < 100; ++i)
        svf.process(0.5f, 300.0f, 0.5f, 0, 48000.0f);
    const Svf before = svf;
    // This copy starts with only low and band taken from the warmed filter. Identical outputs
    // afterwards show these two fields are all the state that processing depends on.
    Svf fed;
    fed.low = before.low;
    fed.band = before.band;
    // A non-finite input counts as 0.
    EXPECT_EQ(svf.process(NAN, 300.0f, 0.5f, 0, 48000.0f), fed.process(0.0f, 300.0f, 0.5f, 0, 48000.0f));
    // Both filters have already advanced through identical updates on the previous step, so they
    // are still in step here, now in mode 2.
    EXPECT_EQ(svf.process(INFINITY, 300.0f, 0.5f, 2, 48000.0f), fed.process(0.0f, 300.0f, 0.5f, 2, 48000.0f));

    // A state pushed above 6 clears both states and gives 0 for that sample.
    EXPECT_EQ(svf.process(1.0e6f, 300.0f, 0.5f, 0, 48000.0f), 0.0f);
    EXPECT_EQ(svf.low, 0.0f);
    EXPECT_EQ(svf.band, 0.0f);

    // Outputs never exceed 4 in magnitude, however the filter is driven.
    Svf hot;
    float peak = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        // A ±5 square wave with 40-sample halves has an 80-sample period, 600 Hz at 48 kHz. That
        // matches the cutoff, so resonance 1 builds up as far as it can over one second.
        const float x = (i / 40) % 2 == 0 ? 5.0f : -5.0f;
        peak = std::max(peak, std::abs(hot.process(x, 600.0f, 1.0f, 3, 48000.0f)));
    }
    EXPECT_LE(peak, 4.0f);
}

TEST(VoiceFilterSection, ModelsAndSlopesMatchTheirSmallSignalResponse)
{
    struct Model
    {
        int index;
        double cutoffFactor, resonanceFactor, driveFactor;
    };
    // For each model, this lists the factors the expected response applies: cutoff scale,
    // resonance scale (the scaled resonance is capped at 1), and drive scale in the input gain.
    // For model 1, for example, the cutoff is 880 Hz, r = 0.55 and k = 1.175.
    const Model models[] = {{0, 1.0, 0.96, 0.82}, {1, 0.88, 1.1, 1.24}, {2, 1.08, 1.26, 1.46}};
    for (const auto& model : models)
    {
        for (const int slope : {0, 1})
        {
            for (const float drive : {0.0f, 1.0f})
            {
                auto p = plainFilter1(1000.0f);
                p.filter1Model = model.index;
                p.filter1Slope = slope;
                p.filter1Resonance = 0.5f;
                p.filter1Drive = drive;
                SectionRig rig;
                rig.set(p);

                const double cutoff = 1000.0 * model.cutoffFactor;
                const double r = std::min(1.0, 0.5 * model.resonanceFactor);
                const double k = 2.0 - 1.5 * r;
                // The small-signal gain is the soft-clip slope at an input scale of 1 + 8 × 0.22 ×
                // driveFactor × (0.08 + 5.6 × drive). For model 0 at drive 0 this is 1 + 0.115456,
                // the same value as silkInputGain.
                double linear = softClipSlope(1.0 + 8.0 * 0.22 * model.driveFactor * (0.08 + 5.6 * drive));
                if (model.index == 2)
                    linear *= 1.0 + (0.02 * r + 0.004 + 0.018 * drive) * (5.0 * r + 3.0); // ripple at phase 0
                if (model.index == 1 && slope == 1)
                    linear *= softClipSlope(1.0 + 8.0 * (0.1 + 0.3 * drive)); // 1.8 to 4.2

                for (const double ratio : {0.25, 1.0, 4.0})
                {
                    SCOPED_TRACE(testing::Message() << "model " << model.index << " slope " << slope
                                                    << " drive " << drive << " at " << ratio << " x cutoff");
                    const double h = svfPrototypeGain(0, ratio * cutoff, cutoff, k, rate);
                    // At 24 dB the two identical stages square the prototype magnitude, while the
                    // input gain `linear` is applied only once.
                    const double expected = linear * (slope == 1 ? h * h : h);
                    // At 1e-5 amplitude even drive 1, with an input scale near 15 for model 2,
                    // stays in the linear region. This allows a 0.05 dB tolerance.
                    EXPECT_NEAR(toDb(rig.gain(ratio * cutoff, 0, 1.0e-5f)), toDb(expected), 0.05);
                }
            }
        }
    }
}

TEST(VoiceFilterSection, CutoffFollowsItsModifiers)
{
    struct Case
    {
        const char* name;
        float baseCutoff;
        // Edits the record, the per-sample inputs and the darkness passed to set(), so that a case
        // can shift the effective cutoff by `multiplier`.
        std::function<void(TalvaneEngineParameters&, TalvaneEngine::FilterSampleInputs&, float&)> setUp;
        double multiplier;
    };
    // Velocity 1 against the neutral 0.62 gives 1 + 1.12 × 0.38 = 1.4256.
    const double velocityScale = 1.0 + 1.12 * (1.0 - 0.62);
    const Case cases[] = {
        {"plain", 1000.0f, [](auto&, auto&, float&) {}, 1.0},
        {"envelope up", 100.0f,
         [](auto& p, auto& in, float&)
         {
             // A full envelope at amount 1 moves the cutoff up 6.2 octaves: 100 Hz becomes about
             // 7352 Hz.
             p.filter1EnvAmount = 1.0f;
             in.filterEnvOut = 1.0f;
         },
         std::pow(2.0, 6.2)},
        {"envelope down", 4000.0f,
         [](auto& p, auto& in, float&)
         {
             // The expected shift is -3.1 octaves, which matches an amount limited to -1: -1 × 0.5
             // × 6.2. From 4000 Hz this lands near 467 Hz.
             p.filter1EnvAmount = -3.0f;
             in.filterEnvOut = 0.5f;
         },
         std::pow(2.0, -3.1)},
        {"envelope with velocity", 300.0f,
         [](auto& p, auto& in, float&)
         {
             // With both velocity amount and velocity at 1, the envelope depth is 6.2 × 1.4256 ×
             // 0.5 ≈ 4.42 octaves.
             p.filter1EnvAmount = 0.5f;
             p.filter1Velocity = 1.0f;
             in.filterEnvOut = 1.0f;
             in.velocity = 1.0f;
         },
         std::pow(2.0, 6.2 * velocityScale * 0.5)},
        {"negative velocity amount ignores velocity", 300.0f,
         [](auto& p, auto& in, float&)
         {
             p.filter1EnvAmount = 0.5f;
             // A negative velocity amount leaves the envelope unscaled even at velocity 0.05: 6.2
             // × 0.5 = 3.1 octaves.
             p.filter1Velocity = -1.0f;
             in.filterEnvOut = 1.0f;
             in.velocity = 0.05f;
         },
         std::pow(2.0, 6.2 * 0.5)},
        {"key tracking", 1000.0f,
         [](auto& p, auto& in, float&)
         {
             // Full tracking twelve notes above 48 raises the cutoff 12 / 58 of an octave, about
             // 1155 Hz.
             p.filter1KeyTrack = 1.0f;
             in.note = 60;
         },
         std::pow(2.0, 12.0 / 58.0)},
        {"key tracking below 48", 1000.0f,
         [](auto& p, auto& in, float&)
         {
             // Half tracking twelve notes below 48 lowers the cutoff 6 / 58 of an octave.
             p.filter1KeyTrack = 0.5f;
             in.note = 36;
         },
         std::pow(2.0, -6.0 / 58.0)},
        {"formant", 1000.0f, [](auto& p, auto&, float&) { p.filterFormantShift = -4.0f; },
         std::pow(2.0, -0.9)},
        {"harmonic tracking", 1000.0f,
         [](auto& p, auto& in, float&)
         {
             // Full harmonic tracking at note 98 expects the cutoff to double, to 2000 Hz.
             p.filterHarmonicTracking = 1.0f;
             in.note = 98;
         },
         2.0},
        {"air damping", 1000.0f, [](auto& p, auto&, float&) { p.filterAirDamping = 1.0f; }, 0.58},
        {"darkness", 1000.0f, [](auto&, auto&, float& darkness) { darkness = 1.0f; }, 0.62},
        {"motion", 1000.0f,
         [](auto& p, auto& in, float&)
         {
             p.filterMotion = 1.0f;
             p.gestureTremoloDepth = 1.0f;
             // Full motion and tremolo depth at a sine peak of 1 give a factor of 1.6.
             in.motionSine = 1.0f;
         },
         1.6},
        {"motion with bad tremolo depth", 1000.0f,
         [](auto& p, auto& in, float&)
         {
             p.filterMotion = 1.0f;
             // A NaN tremolo depth must still give a finite cutoff; at a sine of -1 the
             // expectation is a factor of 0.58.
             p.gestureTremoloDepth = NAN;
             in.motionSine = -1.0f;
         },
         0.58},
        {"negative low focus", 1000.0f, [](auto& p, auto&, float&) { p.filterLowFocus = -1.0f; },
         std::pow(2.0, 0.55)},
        {"cutoff below 22 Hz", 10.0f, [](auto&, auto&, float&) {}, 2.2},
        {"cutoff above 0.4 of the rate", 30000.0f, [](auto&, auto&, float&) {}, 19200.0 / 30000.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = plainFilter1(c.baseCutoff);
        SectionRig rig;
        float darkness = 0.0f;
        c.setUp(p, rig.in, darkness);
        rig.set(p, darkness);
        const double cutoff = c.baseCutoff * c.multiplier;
        for (const double ratio : {0.5, 2.0})
        {
            // Test frequencies are capped at 0.42 × rate = 20160 Hz, so a 19200 Hz cutoff is still
            // measured below Nyquist at its upper ratio.
            const double frequency = std::min(ratio * cutoff, 0.42 * rate);
            // Resonance is 0 in every case, so k = 2, and the Silk input gain at drive 0 scales
            // the whole response.
            const double expected = silkInputGain * svfPrototypeGain(0, frequency, cutoff, 2.0, rate);
            EXPECT_NEAR(toDb(rig.gain(frequency)), toDb(expected), 0.05) << "at " << frequency;
        }
    }
}

TEST(VoiceFilterSection, StereoOffsetSpreadsTheChannelCutoffs)
{
    auto p = plainFilter1(1000.0f);
    // A full stereo offset moves the left cutoff down 0.22 octave to about 859 Hz and the right up
    // to about 1165 Hz.
    p.filterStereo = 1.0f;
    SectionRig rig;
    rig.set(p);
    for (const auto& [channel, cutoff] :
         {std::pair{0, 1000.0 * std::pow(2.0, -0.22)}, {1, 1000.0 * std::pow(2.0, 0.22)}})
    {
        // Measured at 1000 Hz, between the two cutoffs, so the channels are expected to differ.
        const double expected = silkInputGain * svfPrototypeGain(0, 1000.0, cutoff, 2.0, rate);
        EXPECT_NEAR(toDb(rig.gain(1000.0, channel)), toDb(expected), 0.05) << "channel " << channel;
    }
}

TEST(VoiceFilterSection, LowFocusLowersTheCutoffAndBlendsDryOnlyOutsideHighPass)
{
    // Low focus 0.5 lowers the cutoff by 0.55 × 0.5 = 0.275 octave, to about 826 Hz, matching the
    // 0.55 octave rise for low focus -1 above.
    const double lowered = 1000.0 * std::pow(2.0, -0.275);
    for (const int mode : {0, 2})
    {
        SCOPED_TRACE(mode);
        auto p = plainFilter1(1000.0f);
        p.filter1Mode = mode;
        p.filterLowFocus = 0.5f;
        SectionRig rig;
        rig.set(p);
        for (const double frequency : {100.0, 3000.0})
        {
            // The dry blend is formed on svfPrototype's value before std::abs, and only the
            // filtered part carries the Silk input gain.
            auto expected = silkInputGain * svfPrototype(mode, frequency, lowered, 2.0, rate);
            if (mode == 0)
                expected = 0.05 + 0.92 * expected; // 0.1 lf x + (1 - 0.16 lf) y
            EXPECT_NEAR(toDb(rig.gain(frequency)), toDb(std::abs(expected)), 0.05) << frequency;
        }
    }
}

TEST(VoiceFilterSection, SerialRoutingChainsBothSections)
{
    auto p = plainFilter1(500.0f);
    p.filter2Enabled = true;
    // The expected response is the product of both stages, each with its own Silk input gain.
    p.filter2Mode = 2; // high-pass
    p.filter2Cutoff = 2000.0f;
    p.filter2Resonance = 0.0f;
    p.filter2Drive = 0.0f;
    p.filter2KeyTrack = 0.0f;
    p.filterRouting = 7; // unknown routings are serial
    SectionRig rig;
    rig.set(p);
    for (const double frequency : {250.0, 1000.0, 4000.0})
    {
        const double expected = silkInputGain * svfPrototypeGain(0, frequency, 500.0, 2.0, rate) *
                                silkInputGain * svfPrototypeGain(2, frequency, 2000.0, 2.0, rate);
        // The input is mono and the stereo offset is zero, so both channels must match the same
        // product.
        EXPECT_NEAR(toDb(rig.gain(frequency, 0, 1.0e-5f)), toDb(expected), 0.05) << frequency;
        EXPECT_NEAR(toDb(rig.gain(frequency, 1, 1.0e-5f)), toDb(expected), 0.05) << frequency;
    }
}

// Routings compared sample by sample with a reference built from single sections.
TEST(VoiceFilterSection, RoutingsCombineTheSectionsAsDescribed)
{
    // The base record leaves filter 2 disabled; each case and the only() references switch the
    // sections on as needed.
    auto base = plainFilter1(800.0f);
    base.filter1Resonance = 0.4f;
    base.filter1Drive = 0.3f;
    base.filter2Cutoff = 2500.0f;
    base.filter2Model = 2;
    base.filter2Mode = 1;
    base.filter2Slope = 1;
    base.filter2Drive = 0.5f;

    // Builds a reference record with a single section and routing 0, so its output is that section
    // alone.
    auto only = [&](bool first, bool second)
    {
        auto p = base;
        p.filter1Enabled = first;
        p.filter2Enabled = second;
        p.filterRouting = 0;
        return p;
    };
    const auto left = noise(4000, 1);
    const auto right = noise(4000, 2);

    struct Case
    {
        const char* name;
        int routing;
        bool first, second;
        float balance, stereo;
        // Builds the expected output from the two reference sections' outputs.
        std::function<Stereo(Stereo in, Stereo one, Stereo two)> expected;
        // When true, the split case is fed a pure side signal (right = -left) instead of a mono
        // one.
        bool midSideInput;
    };
    const Case cases[] = {
        {"parallel, balance 0", 1, true, true, 0.0f, 0.0f, [](Stereo, Stereo one, Stereo) { return one; },
         false},
        {"parallel, negative balance", 1, true, true, -0.5f, 0.0f,
         [](Stereo, Stereo one, Stereo) { return one; }, false},
        {"parallel, balance 1", 1, true, true, 1.0f, 0.0f, [](Stereo, Stereo, Stereo two) { return two; },
         false},
        {"parallel, balance 0.3", 1, true, true, 0.3f, 0.0f,
         [](Stereo, Stereo one, Stereo two) {
             return Stereo{0.7f * one.left + 0.3f * two.left, 0.7f * one.right + 0.3f * two.right};
         },
         false},
        {"parallel with one section is serial", 1, false, true, 0.3f, 0.0f,
         [](Stereo, Stereo, Stereo two) { return two; }, false},
        {"split with only filter 2 is serial", 2, false, true, 0.5f, 0.0f,
         [](Stereo, Stereo, Stereo two) { return two; }, false},
        {"split of a mono signal keeps the mid only; stereo offset leaves the mid alone", 2, true, true, 0.5f,
         1.0f,
         [](Stereo, Stereo one, Stereo)
         {
             // A mono input has a zero side signal, so only filter 1's mid output remains, scaled
             // by 1 - 0.18 × 0.5 = 0.91. The reference for filter 1 has no stereo offset, so a
             // match shows the offset does not alter the mid.
             const float mid = one.left * (1.0f - 0.18f * 0.5f);
             return Stereo{mid, mid};
         },
         false},
        {"split of a side signal passes filter 2 at the side gain", 2, true, true, 0.5f, 1.0f,
         [](Stereo, Stereo, Stereo two)
         {
             // The side gain is (0.35 + 0.85 × balance) × (0.45 + 0.55 × stereo) = 0.775 × 1.0 =
             // 0.775. It is taken from the right channel of the filter 2 reference, which carries
             // the same stereo offset.
             const float gain = (0.35f + 0.85f * 0.5f) * (0.45f + 0.55f * 1.0f);
             return Stereo{gain * two.right, -gain * two.right};
         },
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = base;
        p.filterRouting = c.routing;
        p.filter1Enabled = c.first;
        p.filter2Enabled = c.second;
        p.filterBalance = c.balance;
        p.filterStereo = c.stereo;
        SectionRig routed;
        routed.set(p);
        SectionRig one;
        // Reference sections get their own states and consume the same samples in step with the
        // routed section.
        one.set(only(true, false));
        SectionRig two;
        auto twoRecord = only(false, true);
        twoRecord.filterStereo = c.stereo;
        two.set(twoRecord);

        for (size_t i = 0; i < left.size(); ++i)
        {
            Stereo in{left[i], right[i]};
            if (c.routing == 2 && c.first && c.second)
                in = c.midSideInput ? Stereo{left[i], -left[i]} : Stereo{left[i], left[i]};
            const Stereo reference1 = one.run(c.midSideInput ? Stereo{0.0f, 0.0f} : in);
            // In the side case, filter 2's reference is fed the side value on both channels.
            const Stereo reference2 = two.run(c.midSideInput ? Stereo{in.left, in.left} : in);
            const Stereo expected = c.expected(in, reference1, reference2);
            const Stereo actual = routed.run(in);
            // A 1e-6 tolerance allows only rounding differences from summing the paths.
            ASSERT_NEAR(actual.left, expected.left, 1e-6f) << "sample " << i;
            ASSERT_NEAR(actual.right, expected.right, 1e-6f) << "sample " << i;
        }
    }
}

TEST(VoiceFilterSection, SplitFeedsTheUpperSignalIntoTheSide)
{
    auto p = plainFilter1(800.0f);
    p.filter2Enabled = true;
    p.filter2Cutoff = 800.0f;
    p.filter2Resonance = 0.0f;
    p.filter2Drive = 0.0f;
    p.filter2KeyTrack = 0.0f;
    p.filterRouting = 2;
    // With balance 1 the mid path is scaled by 1 - 0.18 = 0.82, and the side gain with no stereo
    // offset is (0.35 + 0.85) × 0.45 = 0.54.
    p.filterBalance = 1.0f;
    SectionRig rig;
    rig.set(p);
    const double gain = rig.gain(100.0); // mono input: mid only
    rig.in.ampShapedUpper = 0.0f;
    const double sideGain = measureGain(
        [&](float x)
        {
            rig.in.ampShapedUpper = x / 0.12f; // the side input is 0.12 of it
            const auto y = rig.run({0.0f, 0.0f});
            // Zero audio input leaves only the side, and left minus right is twice the side
            // output, hence the factor 2 in the expectation.
            return y.left - y.right;
        },
        100.0, rate, 0.001f);
    const double expectedSide =
        2.0 * (0.35 + 0.85) * 0.45 * silkInputGain * svfPrototypeGain(0, 100.0, 800.0, 2.0, rate);
    // A 0.5 % relative tolerance.
    EXPECT_NEAR(sideGain, expectedSide, 0.005 * expectedSide);
    EXPECT_NEAR(gain, (1.0 - 0.18) * silkInputGain * svfPrototypeGain(0, 100.0, 800.0, 2.0, rate), 0.003);
}

// The voice runs the sections over runs of up to 64 samples, four at a time and with the two
// stages of a section side by side; one sample on its own goes through the same steps. Any split
// into runs must give, to the bit, what one sample at a time gives, with cutoffs that move.
TEST(VoiceFilterSection, RunsOfAnyLengthMatchOneSampleAtATime)
{
    struct Case
    {
        const char* name;
        int routing;
        bool second;
        int model1, slope1, mode1, model2, slope2, mode2;
        float stereo, lowFocus;
    };
    const Case cases[] = {
        {"one silk 24 dB low-pass, stereo offset, low focus", 0, false, 0, 1, 0, 0, 0, 0, 0.3f, 0.5f},
        {"one ladder 24 dB band-pass", 0, false, 1, 1, 1, 0, 0, 0, 0.2f, 0.0f},
        {"one ripple 24 dB notch", 0, false, 2, 1, 3, 0, 0, 0, 0.4f, 0.3f},
        {"serial 24 dB into 12 dB high-pass", 0, true, 0, 1, 0, 1, 0, 2, 0.1f, 0.6f},
        {"serial 12 dB silk into 24 dB silk, no stereo offset", 0, true, 0, 0, 0, 0, 1, 0, 0.0f, 0.4f},
        {"parallel ladder and ripple, both 24 dB", 1, true, 1, 1, 0, 2, 1, 1, 0.5f, 0.2f},
        {"split, 24 dB on the mid and on the side", 2, true, 0, 1, 0, 1, 1, 3, 0.3f, 0.5f},
    };
    // The lengths include 1, 63 and a full 64, plus odd sizes, so runs end inside and at the edge
    // of the groups of four. The list is cycled until all samples are used.
    const int runLengths[] = {64, 1, 37, 5, 2, 64, 13, 3, 4, 63};
    constexpr int sampleCount = 2000;
    const auto left = noise(sampleCount, 11);
    const auto right = noise(sampleCount, 12);

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TalvaneEngineParameters p;
        p.filterRouting = c.routing;
        p.filter1Enabled = true;
        p.filter2Enabled = c.second;
        p.filter1Model = c.model1;
        p.filter1Slope = c.slope1;
        p.filter1Mode = c.mode1;
        p.filter2Model = c.model2;
        p.filter2Slope = c.slope2;
        p.filter2Mode = c.mode2;
        p.filter1Cutoff = 700.0f;
        p.filter2Cutoff = 1800.0f;
        p.filter1Resonance = 0.6f;
        p.filter2Resonance = 0.3f;
        p.filter1Drive = 0.4f;
        p.filter2Drive = 0.2f;
        p.filter1EnvAmount = 0.5f;
        p.filter2EnvAmount = -0.3f;
        p.filterMotion = 0.7f;
        p.filterStereo = c.stereo;
        p.filterLowFocus = c.lowFocus;
        p.filterBalance = 0.4f;

        SectionRig single;
        single.set(p);
        // A second section with its own states, driven in runs, while `single` is driven one
        // sample at a time from the same record.
        TalvaneEngine::FilterSection runs;
        runs.set(p, 0.0f, static_cast<float>(rate));
        std::array<Svf, 8> runStates{};

        // Cutoffs that move every sample: the envelope falls, the motion turns, the velocity glides.
        std::vector<float> velocity, envelope, upper, phase, sine;
        for (int i = 0; i < sampleCount; ++i)
        {
            velocity.push_back(0.4f + 0.5f * static_cast<float>(i) / sampleCount);
            envelope.push_back(std::exp(-3.0f * static_cast<float>(i) / sampleCount));
            upper.push_back(0.3f * right[static_cast<size_t>(i)]);
            // The phase wraps into [0, 1) and the sine is derived from it, so both motion inputs
            // stay consistent as the voice's would.
            phase.push_back(std::fmod(0.37f + 0.0013f * static_cast<float>(i), 1.0f));
            sine.push_back(std::sin(6.2831855f * phase.back()));
        }

        int start = 0;
        for (int run = 0; start < sampleCount; ++run)
        {
            const int length = std::min(runLengths[run % std::size(runLengths)], sampleCount - start);
            // Zero-filled 64-sample buffers, so any read past `length` within a group of four sees
            // zeros.
            std::array<float, 64> runLeft{}, runRight{}, runVelocity{}, runEnvelope{}, runUpper{}, runPhase{},
                runSine{};
            for (int i = 0; i < length; ++i)
            {
                const auto n = static_cast<size_t>(start + i);
                const auto k = static_cast<size_t>(i);
                runLeft[k] = left[n];
                runRight[k] = right[n];
                runVelocity[k] = velocity[n];
                runEnvelope[k] = envelope[n];
                runUpper[k] = upper[n];
                runPhase[k] = phase[n];
                runSine[k] = sine[n];
            }
            TalvaneEngine::FilterChunkInputs in;
            in.velocity = runVelocity.data();
            in.filterEnvOut = runEnvelope.data();
            in.ampShapedUpper = runUpper.data();
            in.motionPhase = runPhase.data();
            in.motionSine = runSine.data();
            in.note = 40;
            // Processes the run in place: runLeft and runRight now hold the output.
            runs.process(runLeft.data(), runRight.data(), length, in, runStates);

            for (int i = 0; i < length; ++i)
            {
                const auto n = static_cast<size_t>(start + i);
                single.in.velocity = velocity[n];
                single.in.filterEnvOut = envelope[n];
                single.in.ampShapedUpper = upper[n];
                single.in.motionPhase = phase[n];
                single.in.motionSine = sine[n];
                single.in.note = 40;
                const Stereo expected = single.run({left[n], right[n]});
                // Exact equality: the run path must reproduce the single-sample path to the bit.
                ASSERT_EQ(runLeft[static_cast<size_t>(i)], expected.left)
                    << "sample " << n << ", run " << run;
                ASSERT_EQ(runRight[static_cast<size_t>(i)], expected.right)
                    << "sample " << n << ", run " << run;
            }
            start += length;
        }
    }
}

TEST(VoiceFilterSection, AnyRecordAndInputKeepsTheOutputFiniteAndBounded)
{
    std::mt19937 random(99);
    // Each call builds a fresh distribution over [low, high) that draws from the shared generator.
    auto uniform = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    const float extremes[] = {NAN, INFINITY, -INFINITY, 1.0e30f, -1.0e30f, 0.0f};
    auto wild = [&](float low, float high)
    {
        if (uniform(0.0f, 1.0f) < 0.15f)
            return extremes[static_cast<size_t>(uniform(0.0f, 5.99f))];
        return uniform(low, high);
    };

    for (int trial = 0; trial < 300; ++trial)
    {
        TalvaneEngineParameters p;
        p.filter1Enabled = uniform(0, 1) < 0.7f;
        p.filter2Enabled =
            !p.filter1Enabled || uniform(0, 1) < 0.7f; // with neither, the input passes unchanged
        // Integer truncation yields routings that include unknown values as well as the known
        // ones.
        p.filterRouting = static_cast<int>(uniform(-1.0f, 4.0f));
        for (int* choice : {&p.filter1Model, &p.filter1Mode, &p.filter1Slope, &p.filter2Model, &p.filter2Mode,
                            &p.filter2Slope})
            *choice = static_cast<int>(uniform(-2.0f, 5.0f));
        for (float* field : {&p.filter1Cutoff, &p.filter2Cutoff})
            *field = wild(0.0f, 30000.0f);
        for (float* field :
             {&p.filter1Resonance, &p.filter1Drive, &p.filter1KeyTrack, &p.filter1EnvAmount,
              &p.filter1Velocity, &p.filter2Resonance, &p.filter2Drive, &p.filter2KeyTrack,
              &p.filter2EnvAmount, &p.filterEnvVelocity, &p.filterBalance, &p.filterFormantShift,
              &p.filterAirDamping, &p.filterLowFocus, &p.filterHarmonicTracking, &p.filterStereo,
              &p.filterMotion, &p.gestureTremoloDepth})
            *field = wild(-2.0f, 2.0f);
        const float sampleRate = uniform(8000.0f, 192000.0f);
        SectionRig rig;
        // Darkness and sample rate vary per trial; gain() is not used here, so the rate need not
        // match `rate`.
        rig.set(p, uniform(0.0f, 1.0f), sampleRate);
        for (int i = 0; i < 1000; ++i)
        {
            rig.in.velocity = uniform(0.05f, 1.0f);
            rig.in.filterEnvOut = uniform(-0.2f, 1.7f);
            rig.in.ampShapedUpper = uniform(-3.0f, 3.0f);
            rig.in.motionPhase = uniform(0.0f, 1.0f);
            rig.in.motionSine = std::sin(6.2831855f * rig.in.motionPhase);
            rig.in.note = static_cast<int>(uniform(0.0f, 127.0f));
            const auto y = rig.run({wild(-3.0f, 3.0f), wild(-3.0f, 3.0f)});
            ASSERT_TRUE(std::isfinite(y.left) && std::isfinite(y.right))
                << "trial " << trial << " sample " << i;
            // Besides being finite, both channels must stay within ±30 for any record and input.
            ASSERT_LE(std::abs(y.left), 30.0f);
            ASSERT_LE(std::abs(y.right), 30.0f);
        }
    }
}

// A sample that is not a number counts as silence: the filters keep their state through it, in
// runs of any length, where one stage runs alone and where two run together.
TEST(VoiceFilterSection, ANotANumberSampleCountsAsSilence)
{
    struct Case
    {
        const char* name;
        bool second;
        int model1, slope1, mode1;
    };
    const Case cases[] = {
        {"one silk 12 dB low-pass", false, 0, 0, 0},
        {"silk 24 dB notch into 12 dB low-pass", true, 0, 1, 2},
        {"one ripple 24 dB band-pass", false, 2, 1, 1},
        {"one ladder 24 dB peak", false, 1, 1, 3},
    };
    constexpr int length = 48;
    const auto signal = noise(length, 21);
    for (const auto& c : cases)
        for (const int runLength : {1, 7, length})
            for (const int bad : {0, 5, 30})
            {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", runs of " << runLength << ", bad sample " << bad);
                TalvaneEngineParameters p = plainFilter1(900.0f);
                p.filter1Model = c.model1;
                p.filter1Slope = c.slope1;
                p.filter1Mode = c.mode1;
                p.filter1Resonance = 0.7f;
                p.filter2Enabled = c.second;
                // Filter 2's other settings keep the record's defaults.
                p.filter2Cutoff = 2500.0f;

                // Renders the whole signal through a fresh section and fresh states, so the two
                // renders differ only in the one left sample.
                const auto render = [&](float badSample)
                {
                    TalvaneEngine::FilterSection section;
                    section.set(p, 0.0f, static_cast<float>(rate));
                    std::array<Svf, 8> states{};
                    std::vector<float> left = signal, right = signal;
                    left[static_cast<size_t>(bad)] = badSample;
                    for (int start = 0; start < length; start += runLength)
                    {
                        // Whole chunks, as the voice passes them: a run's groups of four may read
                        // past its end.
                        const int count = std::min(runLength, length - start);
                        TalvaneEngine::ChunkArray runLeft{}, runRight{}, velocity{}, zeros{};
                        std::copy_n(left.begin() + start, count, runLeft.begin());
                        std::copy_n(right.begin() + start, count, runRight.begin());
                        // Velocity is held at the neutral 0.62, and all other chunk inputs are
                        // zero.
                        velocity.fill(0.62f);
                        TalvaneEngine::FilterChunkInputs in;
                        in.velocity = velocity.data();
                        in.filterEnvOut = zeros.data();
                        in.ampShapedUpper = zeros.data();
                        in.motionPhase = zeros.data();
                        in.motionSine = zeros.data();
                        in.note = 48;
                        section.process(runLeft.data(), runRight.data(), count, in, states);
                        std::copy_n(runLeft.begin(), count, left.begin() + start);
                        std::copy_n(runRight.begin(), count, right.begin() + start);
                    }
                    return std::pair{left, right};
                };
                const auto expected = render(0.0f);
                // Every output sample, on both channels and after the bad sample too, must equal
                // the render with 0 there. The NaN must therefore neither reach the output nor
                // disturb the state.
                const auto actual = render(NAN);
                for (size_t i = 0; i < static_cast<size_t>(length); ++i)
                {
                    ASSERT_EQ(actual.first[i], expected.first[i]) << "left, sample " << i;
                    ASSERT_EQ(actual.second[i], expected.second[i]) << "right, sample " << i;
                }
            }
}
