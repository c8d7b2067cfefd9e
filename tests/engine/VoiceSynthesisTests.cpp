// Voice synthesis: waveforms, section values, the sound of a held note, the stereo image,
// the release, the macro profiles, the noise source and the output stage's bounds.

#include "tests/engine/VoiceEngineTestSupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace voicetest;

namespace
{
// Every float field of the record, for sweeps over extreme values.
const std::vector<float TalvaneEngineParameters::*> floatFields = {
    &TalvaneEngineParameters::mainGesture,
    &TalvaneEngineParameters::mainVeskCore,
    &TalvaneEngineParameters::mainField,
    &TalvaneEngineParameters::mainDynamics,
    &TalvaneEngineParameters::mainDensity,
    &TalvaneEngineParameters::mainSpread,
    &TalvaneEngineParameters::mainTension,
    &TalvaneEngineParameters::mainBrightness,
    &TalvaneEngineParameters::mainAir,
    &TalvaneEngineParameters::mainAttack,
    &TalvaneEngineParameters::mainRelease,
    &TalvaneEngineParameters::bassCoreSize,
    &TalvaneEngineParameters::bassLowCore,
    &TalvaneEngineParameters::bassMidCore,
    &TalvaneEngineParameters::bassHighCore,
    &TalvaneEngineParameters::bassRegisterSpread,
    &TalvaneEngineParameters::bassOctaveDistribution,
    &TalvaneEngineParameters::bassTimingDivergence,
    &TalvaneEngineParameters::bassAttackVariation,
    &TalvaneEngineParameters::bassToneVariation,
    &TalvaneEngineParameters::bassPhaseLife,
    &TalvaneEngineParameters::bassResonanceVariation,
    &TalvaneEngineParameters::bassControlledDetune,
    &TalvaneEngineParameters::upperSectionWidth,
    &TalvaneEngineParameters::upperPlayerSpread,
    &TalvaneEngineParameters::monoCenterWeight,
    &TalvaneEngineParameters::bassNearFarBalance,
    &TalvaneEngineParameters::upperStereoDepth,
    &TalvaneEngineParameters::bassPositionRandomness,
    &TalvaneEngineParameters::bassCohesion,
    &TalvaneEngineParameters::bassFoundationMix,
    &TalvaneEngineParameters::bassResonanceMix,
    &TalvaneEngineParameters::bassAirMix,
    &TalvaneEngineParameters::bassSectionMotion,
    &TalvaneEngineParameters::bassSectionWeight,
    &TalvaneEngineParameters::subWeight,
    &TalvaneEngineParameters::subMotion,
    &TalvaneEngineParameters::gestureContactPosition,
    &TalvaneEngineParameters::gestureRosin,
    &TalvaneEngineParameters::gestureFriction,
    &TalvaneEngineParameters::edgeNoise,
    &TalvaneEngineParameters::gestureAttackTransient,
    &TalvaneEngineParameters::gestureBloomTime,
    &TalvaneEngineParameters::gestureSwellDepth,
    &TalvaneEngineParameters::gestureTremoloRate,
    &TalvaneEngineParameters::gestureTremoloDepth,
    &TalvaneEngineParameters::gesturePulseShape,
    &TalvaneEngineParameters::gestureScrape,
    &TalvaneEngineParameters::gestureHarmonicExcitation,
    &TalvaneEngineParameters::gestureEdge,
    &TalvaneEngineParameters::gestureGrain,
    &TalvaneEngineParameters::gestureBodySend,
    &TalvaneEngineParameters::gestureDamping,
    &TalvaneEngineParameters::gestureRetrigger,
    &TalvaneEngineParameters::gestureHumanize,
    &TalvaneEngineParameters::gestureWeight,
    &TalvaneEngineParameters::gestureWidth,
    &TalvaneEngineParameters::gestureMotion,
    &TalvaneEngineParameters::gestureVelocity,
    &TalvaneEngineParameters::shapeFundamental,
    &TalvaneEngineParameters::shapeEvenHarmonics,
    &TalvaneEngineParameters::shapeOddHarmonics,
    &TalvaneEngineParameters::shapeSpectralTilt,
    &TalvaneEngineParameters::shapeInharmonicity,
    &TalvaneEngineParameters::shapeHarmonicFocus,
    &TalvaneEngineParameters::shapeLowBody,
    &TalvaneEngineParameters::shapeMidBody,
    &TalvaneEngineParameters::shapeHighBody,
    &TalvaneEngineParameters::shapeBodyWeight,
    &TalvaneEngineParameters::shapeCavity,
    &TalvaneEngineParameters::shapeBodyDensity,
    &TalvaneEngineParameters::shapeWood,
    &TalvaneEngineParameters::shapeGlass,
    &TalvaneEngineParameters::shapeMetal,
    &TalvaneEngineParameters::shapeCrystal,
    &TalvaneEngineParameters::shapeGrain,
    &TalvaneEngineParameters::shapeEdge,
    &TalvaneEngineParameters::shapeAirLayer,
    &TalvaneEngineParameters::shapeShimmer,
    &TalvaneEngineParameters::shapeBreath,
    &TalvaneEngineParameters::shapeFrost,
    &TalvaneEngineParameters::shapeDamping,
    &TalvaneEngineParameters::shapeDrive,
    &TalvaneEngineParameters::envAmpDecay,
    &TalvaneEngineParameters::envAmpSustain,
    &TalvaneEngineParameters::envAmpCurve,
    &TalvaneEngineParameters::envAmpVelocity,
    &TalvaneEngineParameters::envGestureAttack,
    &TalvaneEngineParameters::envGestureDecay,
    &TalvaneEngineParameters::envGestureSustain,
    &TalvaneEngineParameters::envGestureRelease,
    &TalvaneEngineParameters::envGestureAmount,
    &TalvaneEngineParameters::envGestureVelocity,
    &TalvaneEngineParameters::envBodyAttack,
    &TalvaneEngineParameters::envBodyDecay,
    &TalvaneEngineParameters::envBodySustain,
    &TalvaneEngineParameters::envBodyRelease,
    &TalvaneEngineParameters::envBodyAmount,
    &TalvaneEngineParameters::envBodyVelocity,
    &TalvaneEngineParameters::envSpectralAttack,
    &TalvaneEngineParameters::envSpectralDecay,
    &TalvaneEngineParameters::envSpectralSustain,
    &TalvaneEngineParameters::envSpectralRelease,
    &TalvaneEngineParameters::envSpectralAmount,
    &TalvaneEngineParameters::envSpectralVelocity,
    &TalvaneEngineParameters::filter1Cutoff,
    &TalvaneEngineParameters::filter1Resonance,
    &TalvaneEngineParameters::filter1Drive,
    &TalvaneEngineParameters::filter1KeyTrack,
    &TalvaneEngineParameters::filter1EnvAmount,
    &TalvaneEngineParameters::filter1Velocity,
    &TalvaneEngineParameters::filter2Cutoff,
    &TalvaneEngineParameters::filter2Resonance,
    &TalvaneEngineParameters::filter2Drive,
    &TalvaneEngineParameters::filter2KeyTrack,
    &TalvaneEngineParameters::filter2EnvAmount,
    &TalvaneEngineParameters::filterBalance,
    &TalvaneEngineParameters::filterEnvAttack,
    &TalvaneEngineParameters::filterEnvDecay,
    &TalvaneEngineParameters::filterEnvSustain,
    &TalvaneEngineParameters::filterEnvRelease,
    &TalvaneEngineParameters::filterEnvCurve,
    &TalvaneEngineParameters::filterEnvVelocity,
    &TalvaneEngineParameters::filterFormantShift,
    &TalvaneEngineParameters::filterAirDamping,
    &TalvaneEngineParameters::filterLowFocus,
    &TalvaneEngineParameters::filterHarmonicTracking,
    &TalvaneEngineParameters::filterStereo,
    &TalvaneEngineParameters::filterMotion,
    &TalvaneEngineParameters::outputGain};

// 1 / tanh(1.48), about 1.1093: the output saturation's ceiling.
const float outputCeiling = 1.0f / std::tanh(1.48f) + 1.0e-6f;

// Collects both output channels of a rendered note so tests can check peak, finiteness and level
// over the whole run.
struct Rendered
{
    std::vector<float> left, right;

    // Largest absolute sample across both channels; 0 for an empty render.
    float peak() const
    {
        float result = 0.0f;
        for (const auto* channel : {&left, &right})
            for (const float x : *channel)
                result = std::max(result, std::abs(x));
        return result;
    }

    // False at the first NaN or infinite sample in either channel.
    bool finite() const
    {
        for (const auto* channel : {&left, &right})
            for (const float x : *channel)
                if (!std::isfinite(x))
                    return false;
        return true;
    }
};

// Renders a held note from a fresh engine in blocks of the given size.
Rendered renderNote(const TalvaneEngineParameters& p, int note, double seconds, double rate = 48000.0,
                    int blockSize = 256, int velocity = 100)
{
    // A new rig per call, so each render starts from rest and two calls with the same record and
    // note can be compared sample for sample.
    Rig rig(rate);
    rig.params = p;
    Rendered out;
    // Length in samples, truncated: 0.5 s at 44.1 kHz gives 22050.
    int remaining = static_cast<int>(seconds * rate);
    bool first = true;
    while (remaining > 0)
    {
        // The last block is shorter when the length is not a multiple of the block size.
        const int n = std::min(blockSize, remaining);
        // Only the first block carries the note-on; no note-off is sent, so the key stays down for
        // the whole render.
        rig.block(n, first ? Midi().on(note, velocity) : Midi());
        first = false;
        // Only the first n samples of the rig's output belong to the current block, so only those
        // are appended.
        out.left.insert(out.left.end(), rig.output.getReadPointer(0), rig.output.getReadPointer(0) + n);
        out.right.insert(out.right.end(), rig.output.getReadPointer(1), rig.output.getReadPointer(1) + n);
        remaining -= n;
    }
    return out;
}

// Root mean square over [from, to), with to cut to the vector's length; the divisor of at least 1
// keeps an empty range at 0 instead of dividing by zero.
double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / std::max<size_t>(1, to - from));
}

// Magnitudes in dB at multiples of a base frequency (Goertzel over the given range).
std::vector<double> harmonicProfile(const std::vector<float>& x, double base, int count, double rate,
                                    size_t from)
{
    std::vector<double> profile;
    // Analyses the tail from 'from' on; from must not exceed the vector's size.
    const size_t length = x.size() - from;
    for (int k = 1; k <= count; ++k)
    {
        double re = 0.0;
        double im = 0.0;
        // Angular step per sample for harmonic k; with the 27.5 Hz base used below and k = 2 at 48
        // kHz it is 2π · 55 / 48000.
        const double w = 2.0 * M_PI * k * base / rate;
        for (size_t i = 0; i < length; ++i)
        {
            // Hann window keeps neighbouring partials apart.
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / length);
            re += window * x[from + i] * std::cos(w * i);
            im += window * x[from + i] * std::sin(w * i);
        }
        // Magnitude normalised by length, in dB; the 1e-9 floor keeps log10 finite for a silent
        // bin, bottoming out near -180 dB.
        profile.push_back(20.0 * std::log10(std::hypot(re, im) / length + 1e-9));
    }
    return profile;
}

// Mean absolute difference in dB between two profiles of the same length.
double meanDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}
} // namespace

// Each waveform is checked where its value is known: the triangle is 1 at phase 0, -1 at 0.5 and 0
// at 0.25, the saw is 2 phase - 1 with no wrap, so 1.2 gives 1.4, and the pulse width is held to
// [0.04, 0.96].
TEST(VoiceWaveforms, ShapesAtTheirDefiningPoints)
{
    using E = TalvaneEngine;
    EXPECT_EQ(E::phaseToTriangle(0.0f), 1.0f);
    EXPECT_EQ(E::phaseToTriangle(0.5f), -1.0f);
    EXPECT_EQ(E::phaseToTriangle(0.25f), 0.0f);
    EXPECT_EQ(E::phaseToSaw(0.0f), -1.0f);
    EXPECT_FLOAT_EQ(E::phaseToSaw(1.2f), 1.4f) << "phases are not wrapped";
    EXPECT_NEAR(E::phaseToSine(0.25f), 1.0f, 1e-7f);
    EXPECT_EQ(E::pulseWave(0.03f, 0.0f), 1.0f) << "width held at 0.04";
    EXPECT_EQ(E::pulseWave(0.05f, 0.0f), -1.0f);
    EXPECT_EQ(E::pulseWave(0.95f, 2.0f), 1.0f) << "width held at 0.96";
    EXPECT_EQ(E::pulseWave(0.97f, 2.0f), -1.0f);
    // fold scales the sine argument by 1 + 4 amount: at 0.5, amount 0 gives sin(0.25π) and amount
    // 1 gives sin(1.25π), five times further.
    EXPECT_NEAR(E::fold(0.5f, 0.0f), std::sin(0.25f * 3.1415927f), 1e-6f);
    EXPECT_NEAR(E::fold(0.5f, 1.0f), std::sin(1.25f * 3.1415927f), 1e-6f);

    // softClip(x, d) is tanh(g x) / tanh(g) with g = 1 + 8 d and negative d treated as 0: d = 1
    // gives g = 9, so 0.05 maps to tanh(0.45) / tanh(9); d = 0.3 gives g = 3.4, so a huge input
    // tops out at 1 / tanh(3.4).
    EXPECT_NEAR(E::softClip(0.5f, 0.0f), std::tanh(0.5f) / 0.7615942f, 1e-6f);
    EXPECT_NEAR(E::softClip(0.5f, -3.0f), std::tanh(0.5f) / 0.7615942f, 1e-6f);
    EXPECT_NEAR(E::softClip(0.05f, 1.0f), std::tanh(0.45f) / std::tanh(9.0f), 1e-6f);
    EXPECT_NEAR(E::softClip(100.0f, 0.3f), 1.0f / std::tanh(3.4f), 1e-6f);

    for (const float phase : {0.0f, 0.1f, 0.37f, 0.8f})
    {
        const float s = std::sin(6.2831855f * phase);
        // Sub shape 0 is a plain sine, shape 2 the triangle, and shape 4 a tanh-saturated sine
        // whose gain is 3.4 times the fourth argument plus 1.6, here 3.64.
        EXPECT_NEAR(E::makeSubWave(phase, 0, 0.3f, 0.6f), s, 1e-6f);
        EXPECT_NEAR(E::makeSubWave(phase, 4, 0.3f, 0.6f), std::tanh((3.4f * 0.6f + 1.6f) * s), 1e-6f);
        EXPECT_NEAR(E::makeSubWave(phase, 2, 0.3f, 0.6f), E::phaseToTriangle(phase), 1e-6f);
        // Shape numbers below 0 or past the last shape give the same output as shape 6, for the
        // sub and the bass wave alike.
        EXPECT_EQ(E::makeSubWave(phase, -1, 0.3f, 0.6f), E::makeSubWave(phase, 6, 0.3f, 0.6f));
        EXPECT_EQ(E::makeSubWave(phase, 17, 0.3f, 0.6f), E::makeSubWave(phase, 6, 0.3f, 0.6f));
        EXPECT_EQ(E::makeBassWave(phase, -4, 0.3f, 0.6f, 0.2f), E::makeBassWave(phase, 6, 0.3f, 0.6f, 0.2f));
        // Bass shape 3 is the saw; shape 5 with a third argument of 0.5 mixes fundamental and
        // third harmonic at 0.55 and 0.34.
        EXPECT_EQ(E::makeBassWave(phase, 3, 0.3f, 0.6f, 0.2f), E::phaseToSaw(phase));
        EXPECT_NEAR(E::makeBassWave(phase, 5, 0.5f, 0.6f, 0.2f),
                    0.55f * s + 0.34f * std::sin(3.0f * 6.2831855f * phase), 1e-5f);
    }
    // Bass shape 4 with the last two arguments at 0 is a square of height 0.78 plus 0.22 of a
    // sine: +0.78 in the first half-cycle (phase 0.1), -0.78 in the second (phase 0.6).
    EXPECT_NEAR(E::makeBassWave(0.1f, 4, 0.5f, 0.0f, 0.0f), 0.78f + 0.22f * std::sin(0.2f * 3.1415927f),
                1e-6f);
    EXPECT_NEAR(E::makeBassWave(0.6f, 4, 0.5f, 0.0f, 0.0f), -0.78f + 0.22f * std::sin(1.2f * 3.1415927f),
                1e-6f);
    // The sub's square is 0.82 tanh(+-(2.4 drive + 1.1)) + 0.18 sin.
    EXPECT_NEAR(E::makeSubWave(0.25f, 6, 0.5f, 0.0f), 0.82f * std::tanh(1.1f) + 0.18f, 1e-6f);
}

TEST(VoiceSectionValues, ProfileRowsFollowTheMacros)
{
    struct Case
    {
        float gesture, field, core;
        int depthRow, forceRow, coreIndex, coreRow;
    };
    const Case cases[] = {
        {0.25f, 0.0f, 0.5f, 2, 0, 0, 0},  // 1.5 rounds to 2; 0.5 rounds to 0
        {0.75f, 0.5f, 4.0f, 4, 3, 4, 4},  // 4.5 rounds to 4
        {1.3f, 2.0f, 9.0f, 6, 6, 9, 6},   // beyond the table: its last row
        {-1.0f, NAN, 2.5f, 0, 0, 2, 2},   // 2.5 rounds to 2
        {NAN, 0.99f, 3.5f, 0, 6, 4, 4},   // 3.5 rounds to 4
        {0.5f, 0.1f, -2.0f, 3, 1, -2, 0}, // below the table: its first row
        {0.0f, 0.0f, NAN, 0, 0, 0, 0},    // a core that is not a number counts as core 0
    };
    for (const auto& c : cases)
    {
        TalvaneEngineParameters p;
        p.mainGesture = c.gesture;
        p.mainField = c.field;
        p.mainVeskCore = c.core;
        const auto v = TalvaneEngine::computeSectionValues(p);
        EXPECT_EQ(v.depthRow, c.depthRow) << c.gesture;
        EXPECT_EQ(v.forceRow, c.forceRow) << c.field;
        EXPECT_EQ(v.coreIndex, c.coreIndex) << c.core;
        EXPECT_EQ(v.coreRow, c.coreRow) << c.core;
    }
}

// Each named section value is compared with its table entry at the default record and at the growl
// record; the member pointer lets one table drive both checks.
TEST(VoiceSectionValues, ValuesFromTheProfileTables)
{
    struct Expected
    {
        const char* name;
        float TalvaneEngine::SectionValues::*value;
        float atDefaults; // the default record: rows 0, 0, 0
        float atGrowl;    // gesture 0.75 (depth row 4), field 1 (force row 6), core 4, grain 0.5
    };
    using S = TalvaneEngine::SectionValues;
    const Expected expected[] = {
        {"Dynamics", &S::dynamics, 0.42f, 0.74f},
        {"Density", &S::density, 0.54f, 0.52f},
        {"Spread", &S::spread, 0.6696f, 0.5684f},
        {"Tension", &S::tension, 0.46f, 0.68f},
        {"Bright", &S::bright, 0.32f, 1.0f},
        {"Air", &S::air, 0.5f, 0.4792f},
        {"Sub", &S::sub, 1.0f, 0.77f},
        {"Friction", &S::friction, 0.12f, 0.82f},
        {"Scrape", &S::scrape, 0.0f, 0.64f},
        {"BodySend", &S::bodySend, 0.64f, 0.608f},
        {"Damping", &S::damping, 0.53f, 0.52f},
        {"Width", &S::width, 0.0f, 0.02f},
        {"AttackT", &S::attackTransient, 0.34f, 0.58f},
        {"TremDepth", &S::tremoloDepth, 0.0f, 0.45f},
        {"Excite", &S::excite, 0.5426f, 0.6766f},
        {"Edge", &S::edge, 0.5204f, 0.791f},
        {"Grain", &S::grain, 0.0f, 0.675f},
        {"FieldPos", &S::fieldPos, 0.0f, 1.0f},
    };
    TalvaneEngineParameters growl;
    growl.mainGesture = 0.75f;
    growl.mainField = 1.0f;
    growl.mainVeskCore = 4.0f;
    growl.gestureGrain = 0.5f;
    const auto atDefaults = TalvaneEngine::computeSectionValues(TalvaneEngineParameters{});
    const auto atGrowl = TalvaneEngine::computeSectionValues(growl);
    for (const auto& e : expected)
    {
        EXPECT_NEAR(atDefaults.*e.value, e.atDefaults, 1e-5f) << e.name;
        EXPECT_NEAR(atGrowl.*e.value, e.atGrowl, 1e-5f) << e.name;
    }

    // Extreme record values stay within each value's range.
    for (const float extreme : {-1.0e30f, -3.0f, 5.0f, 1.0e30f, NAN, INFINITY})
    {
        TalvaneEngineParameters p;
        // Every float field gets the same extreme at once, including NaN and infinity, and each
        // section value must still be finite and within [-0.5, 1.6].
        for (const auto field : floatFields)
            p.*field = extreme;
        const auto v = TalvaneEngine::computeSectionValues(p);
        for (const auto& e : expected)
        {
            EXPECT_TRUE(std::isfinite(v.*e.value)) << e.name << " at " << extreme;
            EXPECT_GE(v.*e.value, -0.5f) << e.name << " at " << extreme;
            EXPECT_LE(v.*e.value, 1.6f) << e.name << " at " << extreme;
        }
    }
}

// Covers the MIDI range at three rates; after the first 100 ms each note must still be audible
// with an RMS above 0.02 and never exceed the saturation ceiling.
TEST(VoiceSound, HeldNotesSoundFiniteAndBoundedAtEveryPitch)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        for (const int note : {0, 24, 36, 48, 60, 84, 108, 127})
        {
            SCOPED_TRACE(testing::Message() << "note " << note << " at " << rate);
            const auto out = renderNote(TalvaneEngineParameters{}, note, 0.5, rate);
            ASSERT_TRUE(out.finite());
            EXPECT_LE(out.peak(), outputCeiling);
            // 100 ms in samples: 4410, 4800 or 9600 depending on the rate.
            const size_t settled = static_cast<size_t>(0.1 * rate);
            EXPECT_GT(rms(out.left, settled), 0.02);
        }
    }
}

// Velocities 20 and 127 on the same note; past the first 4800 samples the harder note's RMS must
// be at least 5% higher.
TEST(VoiceSound, LouderWithHigherVelocity)
{
    const auto soft = renderNote(TalvaneEngineParameters{}, 40, 0.3, 48000.0, 256, 20);
    const auto hard = renderNote(TalvaneEngineParameters{}, 40, 0.3, 48000.0, 256, 127);
    EXPECT_GT(rms(hard.left, 4800), 1.05 * rms(soft.left, 4800));
}

// Each oscillator's phase step per sample gives its frequency; the cases show the main oscillator
// held between 12 Hz and a quarter of the rate, the sub held to at least 10 Hz, and an octave
// distribution of -0.35 putting the sub an octave below.
TEST(VoiceSound, OscillatorsStayWithinTheirFrequencyLimits)
{
    struct Case
    {
        int note;
        float octaveDistribution;
        double rate;
        double mainHz, subHz;
    };
    const Case cases[] = {
        {0, -0.35f, 48000.0, 12.0, 10.0},       {0, 0.0f, 48000.0, 12.0, 12.0},
        {127, 0.0f, 44100.0, 11025.0, 11025.0}, {127, -0.35f, 48000.0, 12000.0, 6000.0},
        {45, -0.35f, 48000.0, 110.0, 55.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "note " << c.note << " at " << c.rate);
        Rig rig(c.rate);
        rig.params.bassOctaveDistribution = c.octaveDistribution;
        rig.params.gestureContactPosition = 0.8f; // phases start at 0
        // One sample renders with the note-on; the second block advances each phase by exactly one
        // step.
        rig.block(1, Midi().on(c.note));
        const float main0 = rig.voice().mainPhase;
        const float sub0 = rig.voice().subPhase;
        rig.block(1);
        // Phases wrap in [0, 1), so a negative difference means one wrap: 0.98 to 0.02 is a step
        // of 0.04.
        auto increment = [](float before, float after)
        {
            const float d = after - before;
            return d < 0.0f ? d + 1.0f : d;
        };
        EXPECT_NEAR(increment(main0, rig.voice().mainPhase), c.mainHz / c.rate, 1e-6);
        EXPECT_NEAR(increment(sub0, rig.voice().subPhase), c.subHz / c.rate, 1e-6);
    }
}

// With width 0 both channels are identical sample for sample, with or without both filters in
// parallel routing; raising width, section width and air must make the side signal at least 1% of
// the left channel's RMS after the first 100 ms.
TEST(VoiceStereo, WidthZeroIsExactlyMonoAndWidthSpreadsTheChannels)
{
    TalvaneEngineParameters narrow;
    ASSERT_EQ(narrow.gestureWidth, 0.0f);
    TalvaneEngineParameters filtered = narrow;
    filtered.filter1Enabled = true;
    filtered.filter2Enabled = true;
    filtered.filter1Cutoff = 900.0f;
    filtered.filter1Slope = 1;
    filtered.filterRouting = static_cast<int>(FilterRouting::parallel);
    for (const auto* p : {&narrow, &filtered})
    {
        const auto out = renderNote(*p, 38, 0.4);
        EXPECT_EQ(out.left, out.right);
        EXPECT_GT(rms(out.left), 0.01);
    }

    TalvaneEngineParameters wide;
    wide.gestureWidth = 1.0f;
    wide.upperSectionWidth = 1.0f;
    wide.mainAir = 1.0f;
    const auto out = renderNote(wide, 38, 0.4);
    std::vector<float> side(out.left.size());
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = out.left[i] - out.right[i];
    EXPECT_GT(rms(side, 4800), 0.01 * rms(out.left, 4800));
}

// A one-channel rig must render the same samples as the left channel of a stereo render of the
// same record and note.
TEST(VoiceStereo, MonoOutputCarriesTheLeftChannel)
{
    TalvaneEngineParameters wide;
    wide.gestureWidth = 1.0f;
    const auto stereo = renderNote(wide, 40, 0.1);

    Rig mono(48000.0, 1);
    mono.params = wide;
    mono.block(4800, Midi().on(40));
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ(mono.output.getSample(0, i), stereo.left[static_cast<size_t>(i)]) << i;

    // An engine prepared for one channel writes only the first channel of a wider buffer.
    TalvaneEngine engine;
    // Per the prepare cases, rate 500 becomes 44100 and channel count 0 becomes 1, so only the
    // first of the buffer's two channels receives sound.
    engine.prepare(500.0, 512, 0);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 0);
    engine.process(buffer, midi, wide);
    EXPECT_GT(buffer.getMagnitude(0, 0, 512), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(1, 0, 512), 0.0f);
}

// For release settings 0, 0.62 and 1, a note-off must silence the output quickly and the voice
// must end within 5.2 s.
TEST(VoiceRelease, ANoteOffFadesToSilenceAndTheVoiceEnds)
{
    for (const float release : {0.0f, 0.62f, 1.0f})
    {
        SCOPED_TRACE(release);
        Rig rig;
        rig.params.mainRelease = release;
        rig.block(64, Midi().on(36));
        const auto held = rig.render(24000);
        // Level of the held note over the second half of the 24000 samples, once the attack is
        // well past.
        const double heldRms = rms(held, 12000);
        rig.block(0, Midi().off(36));
        // The voice gain falls with a 14 ms time constant whatever the release time.
        const auto tail = rig.render(9600);
        // By 100 ms the voice gain has fallen through about seven 14 ms time constants, e^-7 or
        // roughly 9e-4, which puts the tail under a thousandth of the held level.
        EXPECT_LT(rms(tail, 4800, 7200), 1e-3 * heldRms) << "100 to 150 ms after note-off";
        // The voice ends once the amp envelope has released, and then renders exact silence.
        const int limit = static_cast<int>(5.2 * 48000);
        ASSERT_GE(rig.samplesUntil([](const TalvaneEngine& e) { return !e.getVoice().active; }, limit), 0);
        for (const float x : rig.render(4800))
            ASSERT_EQ(x, 0.0f);
        EXPECT_FALSE(rig.telemetry().active);
    }
}

// Each step of the core, gesture and field macros must move the note's profile over its first 24
// harmonics, measured from 0.2 s on, by more than 0.5 dB on average from every other step of the
// same macro.
TEST(VoiceMacros, EachCoreAndMacroStepChangesTheSpectrum)
{
    constexpr double rate = 48000.0;
    const double base = TalvaneEngine::midiNoteToHz(33) / 2.0; // the sub plays an octave down
    auto profileOf = [&](const TalvaneEngineParameters& p)
    {
        const auto out = renderNote(p, 33, 0.6, rate);
        // Skipping the first 0.2 s, 9600 samples, keeps the attack out of the profile.
        return harmonicProfile(out.left, base, 24, rate, static_cast<size_t>(0.2 * rate));
    };

    struct Macro
    {
        const char* name;
        float TalvaneEngineParameters::*field;
        std::vector<float> steps;
    };
    const Macro macros[] = {
        {"core", &TalvaneEngineParameters::mainVeskCore, {0, 1, 2, 3, 4, 5, 6}},
        {"gesture",
         &TalvaneEngineParameters::mainGesture,
         {0, 1 / 6.0f, 2 / 6.0f, 0.5f, 4 / 6.0f, 5 / 6.0f, 1}},
        {"field", &TalvaneEngineParameters::mainField, {0, 1 / 6.0f, 2 / 6.0f, 0.5f, 4 / 6.0f, 5 / 6.0f, 1}},
    };
    for (const auto& macro : macros)
    {
        std::vector<std::vector<double>> profiles;
        for (const float step : macro.steps)
        {
            TalvaneEngineParameters p;
            p.*macro.field = step;
            profiles.push_back(profileOf(p));
        }
        // All pairs are compared, not just neighbours, so no two steps may sound alike.
        for (size_t i = 0; i < profiles.size(); ++i)
            for (size_t j = i + 1; j < profiles.size(); ++j)
                EXPECT_GT(meanDifference(profiles[i], profiles[j]), 0.5)
                    << macro.name << " steps " << i << " and " << j;
    }
}

// Values on the same table row must render identical samples: gesture 0.25 and 2/6 both land on
// row 2, and core 5.4 rounds to 5.
TEST(VoiceMacros, PositionsWithinOneStepSoundTheSame)
{
    struct Pair
    {
        float TalvaneEngineParameters::*field;
        float a, b;
    };
    const Pair pairs[] = {
        {&TalvaneEngineParameters::mainGesture, 0.25f, 2 / 6.0f}, // both row 2
        {&TalvaneEngineParameters::mainGesture, 0.75f, 0.7f},     // both row 4
        {&TalvaneEngineParameters::mainGesture, 1.3f, 1.0f},      // both row 6
        {&TalvaneEngineParameters::mainVeskCore, 9.0f, 6.0f},     // row 6 without the core extras
        {&TalvaneEngineParameters::mainVeskCore, 4.5f, 4.0f},     // 4.5 rounds to 4
        {&TalvaneEngineParameters::mainVeskCore, 5.4f, 5.0f},
    };
    for (const auto& pair : pairs)
    {
        TalvaneEngineParameters a;
        TalvaneEngineParameters b;
        a.*pair.field = pair.a;
        b.*pair.field = pair.b;
        const auto outA = renderNote(a, 35, 0.2);
        const auto outB = renderNote(b, 35, 0.2);
        EXPECT_EQ(outA.left, outB.left) << pair.a << " and " << pair.b;
    }
}

TEST(VoiceNoise, KeepsTheRecurrenceAndHasNoShortPeriod)
{
    // frac(16807 x + 0.31337) from 0.12345, carried exactly.
    TalvaneEngine::NoiseSource noise;
    // Three steps of the recurrence from its starting state, to within 1e-6.
    EXPECT_NEAR(noise.next(), 0.13752f, 1e-6f);
    EXPECT_NEAR(noise.next(), 0.61201f, 1e-6f);
    EXPECT_NEAR(noise.next(), 0.36544f, 1e-6f);

    // Finds the shortest period up to the limit: the first 64 values seen again.
    auto shortestPeriod = [](auto&& next, int limit)
    {
        // limit + 64 values, enough to compare the opening 64 with a window at any offset up to
        // limit.
        std::vector<float> values(static_cast<size_t>(limit) + 64);
        for (auto& v : values)
            v = next();
        // The first offset whose 64 values equal the opening 64 is taken as the period; -1 means
        // none up to the limit.
        for (int period = 1; period <= limit; ++period)
            if (std::equal(values.begin(), values.begin() + 64, values.begin() + period))
                return period;
        return -1;
    };

    // The same recurrence carried in single precision repeats within a hundred samples.
    float state = 0.12345f;
    auto singlePrecision = [&state]
    {
        const float y = 16807.0f * state + 0.31337f;
        state = y - std::floor(y);
        return state;
    };
    // Warm-up steps let the float recurrence reach its cycle first, so the search sees the cycle
    // itself.
    for (int warmUp = 0; warmUp < 1000; ++warmUp)
        singlePrecision();
    EXPECT_GT(shortestPeriod(singlePrecision, 1000), 0) << "the check would catch the fault";

    // No period within one second of samples at 192 kHz (two seconds checked).
    TalvaneEngine::NoiseSource source;
    for (int warmUp = 0; warmUp < 1000; ++warmUp)
        source.next();
    // -1 means no offset up to 384000 repeats the opening 64 values.
    EXPECT_EQ(shortestPeriod([&source] { return source.next(); }, 384000), -1);

    // Uniform on [0, 1).
    double sum = 0.0;
    double sumSquares = 0.0;
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i)
    {
        const float x = source.next();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
        sumSquares += static_cast<double>(x) * x;
    }
    // A uniform variable on [0, 1) has mean 1/2 and variance 1/12, about 0.0833; 200000 draws must
    // come within 0.005 and 0.002 of these.
    const double mean = sum / count;
    EXPECT_NEAR(mean, 0.5, 0.005);
    EXPECT_NEAR(sumSquares / count - mean * mean, 1.0 / 12.0, 0.002);
}

// Gain 1000 with full section weight and drive pushes the final saturation to its limit; the peak
// must stay under the ceiling yet come within 5% of it.
TEST(VoiceOutput, SaturationHasAFixedCeiling)
{
    TalvaneEngineParameters p;
    p.outputGain = 1000.0f;
    p.bassSectionWeight = 1.0f;
    p.shapeDrive = 1.0f;
    const auto out = renderNote(p, 30, 0.5);
    ASSERT_TRUE(out.finite());
    EXPECT_LE(out.peak(), outputCeiling);
    EXPECT_GT(out.peak(), 0.95f * outputCeiling) << "driven hard, the output reaches the ceiling";
}

// With a NaN output gain the block must come out silent and the voice must stop.
TEST(VoiceOutput, ANonFiniteOutputResetsTheVoiceToSilence)
{
    Rig rig;
    rig.params.outputGain = NAN;
    rig.block(512, Midi().on(40));
    EXPECT_EQ(rig.output.getMagnitude(0, 512), 0.0f);
    EXPECT_FALSE(rig.voice().active);

    // The key is still held: with a sane gain the note sounds again at the next block.
    rig.params.outputGain = 1.0f;
    rig.block(2048);
    EXPECT_TRUE(rig.voice().active);
    // A magnitude above 0.01 shows the restarted note is audible, not just active.
    EXPECT_GT(rig.output.getMagnitude(0, 2048), 0.01f);
}

// Each float field alone takes each extreme while the rest keep their defaults; both filters are
// on so the filter fields take effect, and a note-off at sample 256 of the second block exercises
// the release.
TEST(VoiceRobustness, ExtremeFieldValuesKeepTheOutputFiniteAndBounded)
{
    const float extremes[] = {-1.0e30f, -2.0f, 0.0f, 1.0f, 3.0f, 1.0e30f, NAN, INFINITY};
    for (const auto field : floatFields)
    {
        for (const float extreme : extremes)
        {
            TalvaneEngineParameters p;
            p.filter1Enabled = true;
            p.filter2Enabled = true;
            p.*field = extreme;
            Rig rig;
            rig.params = p;
            rig.block(512, Midi().on(45));
            rig.block(512, Midi().off(45, 256));
            // rig.output holds only the last block, so these checks cover the second 512 samples,
            // where the note-off falls.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const float x = rig.output.getSample(ch, i);
                    ASSERT_TRUE(std::isfinite(x) && std::abs(x) <= outputCeiling)
                        << "field value " << extreme;
                }
        }
    }
}

// 24 random records, each with a random rate, block size and MIDI seed, are rendered twice for
// 0.25 s; every sample must be finite and within the ceiling, and both runs must match exactly.
TEST(VoiceRobustness, RandomRecordsRatesBlocksAndMidiStayFiniteBoundedAndDeterministic)
{
    std::mt19937 random(2024);
    auto uniform = [&](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    for (int trial = 0; trial < 24; ++trial)
    {
        TalvaneEngineParameters p;
        for (const auto field : floatFields)
            p.*field = uniform(-0.5f, 1.5f);
        p.outputGain = uniform(0.0f, 3.0f);
        p.filter1Cutoff = uniform(10.0f, 25000.0f);
        p.filter2Cutoff = uniform(10.0f, 25000.0f);
        p.mainVeskCore = uniform(-1.0f, 8.0f);
        p.filter1Enabled = pick(0, 1) == 1;
        p.filter2Enabled = pick(0, 1) == 1;
        // Choice fields take values from -1 to 4, so negative selections are exercised too.
        for (int* choice : {&p.filterRouting, &p.filter1Model, &p.filter1Mode, &p.filter1Slope,
                            &p.filter2Model, &p.filter2Mode, &p.filter2Slope})
            *choice = pick(-1, 4);
        const double rate = std::array<double, 5>{8000.0, 44100.0, 48000.0, 96000.0,
                                                  192000.0}[static_cast<size_t>(pick(0, 4))];
        const int blockSize = std::array<int, 5>{1, 64, 500, 2048, 4096}[static_cast<size_t>(pick(0, 4))];
        // Drawn once per trial so both runs below replay the same events.
        const unsigned midiSeed = static_cast<unsigned>(pick(0, 1 << 30));
        SCOPED_TRACE(testing::Message() << "trial " << trial << " rate " << rate << " block " << blockSize);

        auto run = [&]
        {
            // A fresh generator and rig inside run, so each call starts from the same state.
            std::mt19937 midiRandom(midiSeed);
            auto midiPick = [&](int low, int high)
            { return std::uniform_int_distribution<int>(low, high)(midiRandom); };
            Rig rig(rate);
            rig.params = p;
            std::vector<float> all;
            int bad = 0;
            const int total = static_cast<int>(0.25 * rate);
            for (int done = 0; done < total; done += blockSize)
            {
                Midi midi;
                if (midiPick(0, 3) == 0)
                    midi.on(midiPick(0, 127), midiPick(1, 127), midiPick(0, blockSize - 1));
                if (midiPick(0, 4) == 0)
                    midi.off(midiPick(0, 127), midiPick(0, blockSize - 1));
                rig.block(blockSize, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float x = rig.output.getSample(ch, i);
                        bad += std::isfinite(x) && std::abs(x) <= outputCeiling ? 0 : 1;
                        all.push_back(x);
                    }
            }
            EXPECT_EQ(bad, 0) << "samples not finite or beyond the ceiling";
            return all;
        };
        const auto first = run();
        // Stops at the first failing trial, so a broken render is not also compared for
        // determinism.
        if (HasFailure())
            return;
        EXPECT_EQ(first, run()) << "the same input renders the same output";
    }
}
