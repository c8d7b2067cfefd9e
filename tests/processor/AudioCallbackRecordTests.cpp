// The block callback's records and decisions: what the engines are given for a block.

#include "processor/AudioCallback.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorRendering.h"
#include "processor/ProcessorTestAccess.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using Processor = TalvaneVeskAudioProcessor;
namespace cb = audioCallback;

using rendering::setPlain;

// Every parameter at a random position and every matrix target with a random offset, so that a
// wrong index, range or fallback anywhere shows.
void scramble(Processor& processor, TalvaneVeskProcessorTestAccess& access, juce::Random& random)
{
    // Each parameter takes a normalised value in [0, 1) through the host-notifying path, so the
    // whole span of every range and skew is exercised.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(random.nextFloat());
    // Offsets fall in [-0.6, 0.6): nextFloat gives [0, 1), times 1.2, less 0.6. That is wide
    // enough to push modulated values past either end of a range.
    for (int target = 1; target < matrixTargetCount; ++target)
        access.modulationOffset(target) = random.nextFloat() * 1.2f - 0.6f;
}
} // namespace

// The callback reads by index, resolved at construction; reading by ID must give the same values,
// modulation included.
TEST(AudioCallbackRecords, ReadsByIndexEqualReadsByID)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    juce::Random random(11);

    // The float, switch and choice tables together must list exactly 102 voice and 38 effect
    // reads. A change in any table's size fails here until these totals change with it.
    EXPECT_EQ(cb::voiceFloatReads().count + cb::voiceSwitchReads().count + cb::voiceChoiceReads().count,
              102u);
    EXPECT_EQ(cb::fxFloatReads().count + cb::fxSwitchReads().count + cb::fxChoiceReads().count, 38u);

    // Four rounds from the fixed seed 11, so a failure reproduces with the same values.
    for (int round = 0; round < 4; ++round)
    {
        scramble(processor, access, random);
        const auto voice = cb::readVoiceParameters(processor);
        // 2 is the performance mode handed to the effect record; the check below expects it
        // unchanged.
        const auto fx = cb::makeFxParameters(processor, 2);
        // m reads through the modulation matrix and r reads the raw parameter. Each table is
        // compared with the path the callback is meant to use for it.
        const auto m = [&](const char* id, float fallback)
        { return processor.readModulatedParameter(id, fallback); };
        const auto r = [&](const char* id, float fallback) { return processor.readParameter(id, fallback); };

        // Each entry holds a member pointer into the record, the parameter ID and its fallback.
        // Floats must match exactly, since both paths should do the same arithmetic.
        for (const auto& entry : cb::voiceFloatReads())
            EXPECT_EQ(voice.*entry.field, m(entry.parameterID, entry.read.fallback)) << entry.parameterID;
        // Switches count as on from 0.5 upward, and choices round to the nearest integer with
        // std::nearbyint, the same on both paths.
        for (const auto& entry : cb::voiceSwitchReads())
            EXPECT_EQ(voice.*entry.field, m(entry.parameterID, entry.read.fallback) >= 0.5f)
                << entry.parameterID;
        for (const auto& entry : cb::voiceChoiceReads())
            EXPECT_EQ(voice.*entry.field,
                      static_cast<int>(std::nearbyint(m(entry.parameterID, entry.read.fallback))))
                << entry.parameterID;
        for (const auto& entry : cb::fxFloatReads())
            EXPECT_EQ(fx.*entry.field, m(entry.parameterID, entry.read.fallback)) << entry.parameterID;
        // Effect switches and choices are compared with the raw read, so any matrix offset
        // reaching them would show as a mismatch.
        for (const auto& entry : cb::fxSwitchReads())
            EXPECT_EQ(fx.*entry.field, r(entry.parameterID, entry.read.fallback) >= 0.5f)
                << entry.parameterID;
        for (const auto& entry : cb::fxChoiceReads())
            EXPECT_EQ(fx.*entry.field,
                      static_cast<int>(std::nearbyint(r(entry.parameterID, entry.read.fallback))))
                << entry.parameterID;
        EXPECT_EQ(fx.performanceMode, 2);
        // The performance mode is read through the matrix, with 1 as the fallback of the ID read.
        EXPECT_EQ(cb::performanceMode(processor),
                  static_cast<int>(std::nearbyint(m("performanceMode", 1.0f))));
    }

    // Fields the voice does not read keep the record's defaults.
    const auto voice = cb::readVoiceParameters(processor);
    // A default-constructed record is the reference for fields the voice tables leave alone.
    const TalvaneEngineParameters defaults;
    EXPECT_EQ(voice.bassCoreSize, defaults.bassCoreSize);
    EXPECT_EQ(voice.shapeWood, defaults.shapeWood);
    EXPECT_EQ(voice.filterEnvCurve, defaults.filterEnvCurve);
    EXPECT_EQ(voice.performanceMode, defaults.performanceMode);
}

// The matrix reaches the filter choices of the voice, but not the effect switches and types, which
// are read raw.
TEST(AudioCallbackRecords, ModulationReachesTargetsOnly)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    // Starts from the layout defaults, so only the cutoff and its offset differ between the two
    // reads.
    access.restoreLayoutDefaults();
    setPlain(processor, "filter1Cutoff", 1000.0f);

    const int cutoffTarget = processor.findMatrixTargetIndex("filter1Cutoff");
    ASSERT_GT(cutoffTarget, 0);
    // The offset is a quarter of the parameter's normalised, skewed range; starting from 1000 Hz
    // that must land above 1500 Hz.
    access.modulationOffset(cutoffTarget) = 0.25f;
    const auto voice = cb::readVoiceParameters(processor);
    EXPECT_GT(voice.filter1Cutoff, 1500.0f) << "a quarter of the skewed range above 1000 Hz";

    access.modulationOffset(cutoffTarget) = 0.0f;
    // With the offset back at zero the plain value comes through exactly.
    EXPECT_EQ(cb::readVoiceParameters(processor).filter1Cutoff, 1000.0f);
}

// Runs the macro stage on a bare record, with every macro input at one value and every own field
// at another, then checks fifteen outputs at both ends of the input range and beyond it.
TEST(AudioCallbackRecords, MacroStageAtTheEndsOfItsInputs)
{
    struct Case
    {
        float inputs; // every macro input
        float widthDrive;
        float own; // the fields that keep part of their own value
        float mainDensity, mainSpread, bassOctaveDistribution, bassControlledDetune, upperSectionWidth,
            upperStereoDepth, bassSectionWeight, subWeight, gestureRosin, gestureFriction, gestureScrape,
            gestureBodySend, gestureDamping, filterAirDamping, filterLowFocus;
    };
    // Each row follows the Case members: inputs, widthDrive, own, then the fifteen outputs. In the
    // all-zero row mainDensity still comes out 0.06 and bassOctaveDistribution -0.42, so the stage
    // gives nonzero bases at zero input.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.06f, 0.04f, -0.42f, 0.4f, 0.05f, 0.01f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
         0.08f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 0.5f, 0.52f, -0.76f, 0.62f, 0.55f, 0.31f, 0.92f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
         1.0f, 1.0f, 1.0f},
        // Out of range inputs act as their bounds; the own values are clamped afterwards.
        {2.0f, 0.0f, -1.0f, 0.5f, 0.34f, -0.76f, 0.42f, 0.33f, 0.13f, 0.92f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f,
         1.0f, 0.0f, -0.87f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "inputs " << c.inputs << ", own " << c.own);
        TalvaneEngineParameters p;
        // The macro inputs, including subWeight and the gesture amounts that are also checked as
        // outputs, all take c.inputs.
        for (float* input :
             {&p.mainGesture, &p.mainField, &p.mainDynamics, &p.mainDensity, &p.mainSpread, &p.mainTension,
              &p.mainBrightness, &p.subWeight, &p.gestureFriction, &p.gestureScrape, &p.gestureBodySend,
              &p.gestureDamping, &p.gestureWidth, &p.gestureHumanize})
            *input = c.inputs;
        // These fields are mixed with their own value. With own at -1 in the last row,
        // gestureRosin and filterAirDamping end at 0 while filterLowFocus ends at -0.87.
        for (float* own : {&p.bassControlledDetune, &p.gestureRosin, &p.gestureAttackTransient,
                           &p.gestureHarmonicExcitation, &p.gestureEdge, &p.gestureVelocity,
                           &p.filterAirDamping, &p.filterLowFocus})
            *own = c.own;
        cb::applyMacroStage(p, c.widthDrive);

        // Loose enough for float rounding in the stage, tight enough that a changed coefficient
        // shows.
        constexpr float tolerance = 2e-6f;
        EXPECT_NEAR(p.mainDensity, c.mainDensity, tolerance);
        EXPECT_NEAR(p.mainSpread, c.mainSpread, tolerance);
        EXPECT_NEAR(p.bassOctaveDistribution, c.bassOctaveDistribution, tolerance);
        EXPECT_NEAR(p.bassControlledDetune, c.bassControlledDetune, tolerance);
        EXPECT_NEAR(p.upperSectionWidth, c.upperSectionWidth, tolerance);
        EXPECT_NEAR(p.upperStereoDepth, c.upperStereoDepth, tolerance);
        EXPECT_NEAR(p.bassSectionWeight, c.bassSectionWeight, tolerance);
        EXPECT_NEAR(p.subWeight, c.subWeight, tolerance);
        EXPECT_NEAR(p.gestureRosin, c.gestureRosin, tolerance);
        EXPECT_NEAR(p.gestureFriction, c.gestureFriction, tolerance);
        EXPECT_NEAR(p.gestureScrape, c.gestureScrape, tolerance);
        EXPECT_NEAR(p.gestureBodySend, c.gestureBodySend, tolerance);
        EXPECT_NEAR(p.gestureDamping, c.gestureDamping, tolerance);
        EXPECT_NEAR(p.filterAirDamping, c.filterAirDamping, tolerance);
        EXPECT_NEAR(p.filterLowFocus, c.filterLowFocus, tolerance);
    }
}

// No width: the voice's own width comes from the gesture width and the humanise amount alone.
TEST(AudioCallbackRecords, WidthDriveFollowsTheWidthEffects)
{
    Processor processor;
    TalvaneVeskProcessorTestAccess access(processor);
    access.restoreLayoutDefaults();

    // With gesture width 0 and no width effect on, the drive is 0. The upper width and depth then
    // sit at 0.05 and 0.01, the same bases the all-zero macro row gives.
    setPlain(processor, "gestureWidth", 0.0f);
    setPlain(processor, "gestureHumanize", 0.5f);
    EXPECT_EQ(cb::widthDrive(processor), 0.0f);
    auto p = cb::makeVoiceParameters(processor);
    EXPECT_NEAR(p.upperSectionWidth, 0.05f, 1e-7f);
    EXPECT_NEAR(p.upperStereoDepth, 0.01f, 1e-7f);
    // The spread base of 0.04 plus 0.08 per unit of humanise: at 0.5 that is 0.04 + 0.04 = 0.08.
    EXPECT_NEAR(p.mainSpread, 0.04f + 0.08f * 0.5f, 1e-7f);

    setPlain(processor, "dimension", 1.0f);
    setPlain(processor, "dimensionAmount", 1.0f);
    setPlain(processor, "upperWidthFxAmount", 0.5f);
    EXPECT_NEAR(cb::widthDrive(processor), 0.7f, 1e-7f);

    // With dimension off and the width effect on, the drive equals the width effect's amount, 0.9.
    setPlain(processor, "dimension", 0.0f);
    setPlain(processor, "upperWidthFx", 1.0f);
    setPlain(processor, "upperWidthFxAmount", 0.9f);
    EXPECT_NEAR(cb::widthDrive(processor), 0.9f, 1e-7f);
    p = cb::makeVoiceParameters(processor);
    // Upper width grows by 0.22 per unit of drive: 0.05 + 0.22 * 0.9 = 0.248.
    EXPECT_NEAR(p.upperSectionWidth, 0.05f + 0.22f * 0.9f, 1e-6f);
}

// The cases fit a law of -24 dB at level 0 rising by 33 dB per unit of level: 0 gives 0.0631 (-24
// dB), 1 gives 2.818 (+9 dB), and 0.818 gives about +3 dB, 1.4116.
TEST(AudioCallbackRecords, OutputGainFromTheOutputLevel)
{
    Processor processor;
    // 0.8181818 is the plain +3 dB of the level law; the level's 0.001 grid plays it as 0.818.
    const std::pair<float, float> cases[] = {
        {0.8181818f, 1.4115623f}, {0.0f, 0.0630957f}, {1.0f, 2.8183829f}};
    for (const auto& [level, gain] : cases)
    {
        setPlain(processor, "output", level);
        EXPECT_NEAR(cb::outputGain(processor), gain, 2e-6f) << level;
        // The voice record must carry the same gain the helper computes.
        EXPECT_EQ(cb::makeVoiceParameters(processor).outputGain, cb::outputGain(processor));
    }
}

// A mix of 0.0001 counts as silent and 0.00011 as audible, so a mix must be above 0.0001 to be
// heard. A full mix on a switched-off effect, as in the first case, does not count.
TEST(AudioCallbackRecords, EffectsRunOnlyWhenAnEnabledEffectCanBeHeard)
{
    struct Case
    {
        const char* what;
        void (*set)(PelliskFxParameters&);
        bool audible;
    };
    const Case cases[] = {
        {"nothing enabled", [](PelliskFxParameters& p) { p.chorusMix = p.reverbMix = 1.0f; }, false},
        {"chorus at the threshold",
         [](PelliskFxParameters& p)
         {
             p.chorus = true;
             p.chorusMix = 0.0001f;
         },
         false},
        {"chorus above it",
         [](PelliskFxParameters& p)
         {
             p.chorus = true;
             p.chorusMix = 0.00011f;
         },
         true},
        {"glow alone",
         [](PelliskFxParameters& p)
         {
             p.sparkleGlowEnabled = true;
             p.glowMix = 0.2f;
         },
         true},
        {"glass and glow silent", [](PelliskFxParameters& p) { p.sparkleGlowEnabled = true; }, false},
        {"width",
         [](PelliskFxParameters& p)
         {
             p.upperWidthFx = true;
             p.upperWidthFxMix = 0.3f;
         },
         true},
        {"dimension",
         [](PelliskFxParameters& p)
         {
             p.dimension = true;
             p.dimensionMix = 0.3f;
         },
         true},
        {"delay",
         [](PelliskFxParameters& p)
         {
             p.delayEnabled = true;
             p.delayMix = 0.3f;
         },
         true},
        {"reverb",
         [](PelliskFxParameters& p)
         {
             p.reverb = true;
             p.reverbMix = 0.3f;
         },
         true},
    };
    for (const auto& c : cases)
    {
        // A fresh record for each case, so only that case's fields differ from the defaults.
        PelliskFxParameters p;
        c.set(p);
        EXPECT_EQ(cb::anyEffectAudible(p), c.audible) << c.what;
    }
}

// With nothing enabled the weight is 0.86. It rises with the mix of enabled delay, reverb and
// chorus, up to a ceiling of 0.96. Chorus at half mix lifts it to 0.9.
TEST(AudioCallbackRecords, DryLowWeightGrowsWithTheSmearingEffects)
{
    PelliskFxParameters p;
    EXPECT_NEAR(cb::dryLowWeight(p), 0.86f, 1e-7f) << "no effect enabled, a tail ringing";

    p.delayEnabled = p.reverb = true;
    p.delayMix = p.reverbMix = 1.0f;
    EXPECT_NEAR(cb::dryLowWeight(p), 0.96f, 1e-7f) << "clamped from 1.1";

    PelliskFxParameters q;
    q.chorus = true;
    q.chorusMix = 0.5f;
    q.dimensionMix = 1.0f; // switched off: does not count
    EXPECT_NEAR(cb::dryLowWeight(q), 0.9f, 1e-6f);
}

TEST(AudioCallbackRecords, RestoreCornerAndActivity)
{
    // A one-pole coefficient, 1 - exp(-2π f / rate), with a corner f near 145 Hz. At 1 kHz that is
    // 1 - exp(-0.91106); at 48 kHz it is 1 - exp(-0.01898), about 0.0188.
    EXPECT_NEAR(cb::lowRestoreCoefficient(48000.0), 0.01880f, 5e-6f);
    EXPECT_NEAR(cb::lowRestoreCoefficient(1000.0), 1.0f - std::exp(-0.9110619f), 1e-7f);

    float activity = cb::nextOutputActivity(0.0f, 0.5f);
    EXPECT_NEAR(activity, 0.65f, 1e-6f);
    activity = cb::nextOutputActivity(activity, 0.0f);
    EXPECT_NEAR(activity, 0.572f, 1e-6f);
    // Activity is 0.35 of its previous value plus 0.65 of a term taken from the level; for a level
    // of 0.3 that term is 0.72.
    EXPECT_NEAR(cb::nextOutputActivity(0.5f, 0.3f), 0.35f * 0.5f + 0.65f * 0.72f, 1e-6f);
}
