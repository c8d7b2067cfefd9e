// The block callback: the one place where sound is made. Modulation frame, voice, runaway guard,
// effects with the low-end restore, and the output activity the editor shows.

#include "processor/AudioCallback.h"

#include "engine/SimdFloat.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace audioCallback
{
namespace
{
using namespace parameterReads;

// Every field is named after the parameter that fills it; writing both from one name keeps the
// two from drifting apart.
#define TALVANE_VOICE_READ(name, fallback)                                                                   \
    {                                                                                                        \
#name, &TalvaneEngineParameters::name, parameterRead(#name, fallback)                                \
    }
#define TALVANE_FX_READ(name, fallback)                                                                      \
    {                                                                                                        \
#name, &PelliskFxParameters::name, parameterRead(#name, fallback)                                    \
    }

// The fallbacks matter only for a tree without the parameter; a few of them differ from the
// layout's defaults on purpose.
constexpr VoiceFloatRead voiceFloatTable[] = {
    TALVANE_VOICE_READ(mainGesture, 0.0f),
    TALVANE_VOICE_READ(mainVeskCore, 3.0f), // stays a float: the voice rounds it itself
    TALVANE_VOICE_READ(mainField, 0.0f),
    TALVANE_VOICE_READ(mainDynamics, 0.58f),
    TALVANE_VOICE_READ(mainDensity, 0.66f),
    TALVANE_VOICE_READ(mainSpread, 0.72f),
    TALVANE_VOICE_READ(mainTension, 0.38f),
    TALVANE_VOICE_READ(mainBrightness, 0.62f),
    TALVANE_VOICE_READ(mainAir, 0.48f),
    TALVANE_VOICE_READ(mainAttack, 0.28f),
    TALVANE_VOICE_READ(mainRelease, 0.62f),

    TALVANE_VOICE_READ(bassOctaveDistribution, 0.0f),
    TALVANE_VOICE_READ(bassControlledDetune, 0.5f),
    TALVANE_VOICE_READ(upperSectionWidth, 0.72f),
    TALVANE_VOICE_READ(upperStereoDepth, 0.42f),
    TALVANE_VOICE_READ(bassSectionWeight, 0.58f),
    TALVANE_VOICE_READ(subWeight, 0.34f),
    TALVANE_VOICE_READ(subMotion, 0.0f),

    TALVANE_VOICE_READ(gestureContactPosition, 0.5f),
    TALVANE_VOICE_READ(gestureRosin, 0.35f),
    TALVANE_VOICE_READ(gestureFriction, 0.2f),
    TALVANE_VOICE_READ(edgeNoise, 0.0f),
    TALVANE_VOICE_READ(gestureAttackTransient, 0.35f),
    TALVANE_VOICE_READ(gestureBloomTime, 0.45f),
    TALVANE_VOICE_READ(gestureSwellDepth, 0.0f),
    TALVANE_VOICE_READ(gestureTremoloRate, 0.5f),
    TALVANE_VOICE_READ(gestureTremoloDepth, 0.0f),
    TALVANE_VOICE_READ(gesturePulseShape, 0.5f),
    TALVANE_VOICE_READ(gestureScrape, 0.0f),
    TALVANE_VOICE_READ(gestureHarmonicExcitation, 0.5f),
    TALVANE_VOICE_READ(gestureEdge, 0.5f),
    TALVANE_VOICE_READ(gestureGrain, 0.0f),
    TALVANE_VOICE_READ(gestureBodySend, 0.5f),
    TALVANE_VOICE_READ(gestureDamping, 0.5f),
    TALVANE_VOICE_READ(gestureRetrigger, 0.5f),
    TALVANE_VOICE_READ(gestureHumanize, 0.0f),
    TALVANE_VOICE_READ(gestureWeight, 0.5f),
    TALVANE_VOICE_READ(gestureWidth, 0.5f),
    TALVANE_VOICE_READ(gestureMotion, 0.0f),
    TALVANE_VOICE_READ(gestureVelocity, 0.5f),

    TALVANE_VOICE_READ(shapeFundamental, 0.5f),
    TALVANE_VOICE_READ(shapeEvenHarmonics, 0.5f),
    TALVANE_VOICE_READ(shapeOddHarmonics, 0.5f),
    TALVANE_VOICE_READ(shapeSpectralTilt, 0.5f),
    TALVANE_VOICE_READ(shapeLowBody, 0.5f),
    TALVANE_VOICE_READ(shapeBodyWeight, 0.5f),
    TALVANE_VOICE_READ(shapeGrain, 0.0f),
    TALVANE_VOICE_READ(shapeDrive, 0.0f),

    TALVANE_VOICE_READ(envAmpDecay, 0.0f),
    TALVANE_VOICE_READ(envAmpSustain, 1.0f),
    TALVANE_VOICE_READ(envAmpCurve, 0.5f),
    TALVANE_VOICE_READ(envAmpVelocity, 0.5f),
    TALVANE_VOICE_READ(envGestureAttack, 0.08f),
    TALVANE_VOICE_READ(envGestureDecay, 0.22f),
    TALVANE_VOICE_READ(envGestureSustain, 0.72f),
    TALVANE_VOICE_READ(envGestureRelease, 0.3f),
    TALVANE_VOICE_READ(envGestureAmount, 0.0f),
    TALVANE_VOICE_READ(envGestureVelocity, 0.5f),
    TALVANE_VOICE_READ(envBodyAttack, 0.18f),
    TALVANE_VOICE_READ(envBodyDecay, 0.38f),
    TALVANE_VOICE_READ(envBodySustain, 0.78f),
    TALVANE_VOICE_READ(envBodyRelease, 0.58f),
    TALVANE_VOICE_READ(envBodyAmount, 0.0f),
    TALVANE_VOICE_READ(envBodyVelocity, 0.5f),
    TALVANE_VOICE_READ(envSpectralAttack, 0.1f),
    TALVANE_VOICE_READ(envSpectralDecay, 0.3f),
    TALVANE_VOICE_READ(envSpectralSustain, 0.68f),
    TALVANE_VOICE_READ(envSpectralRelease, 0.42f),
    TALVANE_VOICE_READ(envSpectralAmount, 0.0f),
    TALVANE_VOICE_READ(envSpectralVelocity, 0.5f),

    TALVANE_VOICE_READ(filter1Cutoff, 10000.0f),
    TALVANE_VOICE_READ(filter1Resonance, 0.12f),
    TALVANE_VOICE_READ(filter1Drive, 0.05f),
    TALVANE_VOICE_READ(filter1KeyTrack, 0.25f),
    TALVANE_VOICE_READ(filter1EnvAmount, 0.0f),
    TALVANE_VOICE_READ(filter1Velocity, 0.2f),
    TALVANE_VOICE_READ(filter2Cutoff, 6500.0f),
    TALVANE_VOICE_READ(filter2Resonance, 0.08f),
    TALVANE_VOICE_READ(filter2Drive, 0.0f),
    TALVANE_VOICE_READ(filter2KeyTrack, 0.15f),
    TALVANE_VOICE_READ(filter2EnvAmount, 0.0f),
    TALVANE_VOICE_READ(filterBalance, 0.35f),
    TALVANE_VOICE_READ(filterEnvAttack, 0.05f),
    TALVANE_VOICE_READ(filterEnvDecay, 0.6f),
    TALVANE_VOICE_READ(filterEnvSustain, 0.72f),
    TALVANE_VOICE_READ(filterEnvRelease, 2.0f),
    TALVANE_VOICE_READ(filterEnvVelocity, 0.25f),
    TALVANE_VOICE_READ(filterFormantShift, 0.0f),
    TALVANE_VOICE_READ(filterAirDamping, 0.0f),
    TALVANE_VOICE_READ(filterLowFocus, 0.0f),
    TALVANE_VOICE_READ(filterHarmonicTracking, 0.0f),
    TALVANE_VOICE_READ(filterStereo, 0.0f),
    TALVANE_VOICE_READ(filterMotion, 0.0f),
};

constexpr VoiceSwitchRead voiceSwitchTable[] = {
    TALVANE_VOICE_READ(filter1Enabled, 0.0f),
    TALVANE_VOICE_READ(filter2Enabled, 0.0f),
};

constexpr VoiceChoiceRead voiceChoiceTable[] = {
    TALVANE_VOICE_READ(filterRouting, 0.0f), TALVANE_VOICE_READ(filter1Model, 0.0f),
    TALVANE_VOICE_READ(filter1Mode, 0.0f),   TALVANE_VOICE_READ(filter1Slope, 0.0f),
    TALVANE_VOICE_READ(filter2Model, 0.0f),  TALVANE_VOICE_READ(filter2Mode, 0.0f),
    TALVANE_VOICE_READ(filter2Slope, 0.0f),
};

constexpr FxSwitchRead fxSwitchTable[] = {
    TALVANE_FX_READ(chorus, 0.0f),    TALVANE_FX_READ(upperWidthFx, 0.0f),
    TALVANE_FX_READ(dimension, 0.0f), TALVANE_FX_READ(delayEnabled, 0.0f),
    TALVANE_FX_READ(reverb, 0.0f),    TALVANE_FX_READ(sparkleGlowEnabled, 0.0f),
};

constexpr FxChoiceRead fxChoiceTable[] = {
    TALVANE_FX_READ(delayType, 0.0f),
    TALVANE_FX_READ(reverbType, 2.0f),
};

constexpr FxFloatRead fxFloatTable[] = {
    TALVANE_FX_READ(chorusAmount, 0.64f),      TALVANE_FX_READ(chorusRate, 0.16f),
    TALVANE_FX_READ(chorusDepth, 0.44f),       TALVANE_FX_READ(chorusMix, 0.26f),
    TALVANE_FX_READ(upperWidthFxAmount, 0.0f), TALVANE_FX_READ(upperWidthFxRate, 0.11f),
    TALVANE_FX_READ(upperWidthFxDepth, 0.58f), TALVANE_FX_READ(upperWidthFxSpread, 0.72f),
    TALVANE_FX_READ(upperWidthFxMix, 0.34f),   TALVANE_FX_READ(dimensionAmount, 0.0f),
    TALVANE_FX_READ(dimensionRate, 0.18f),     TALVANE_FX_READ(dimensionDepth, 0.44f),
    TALVANE_FX_READ(dimensionSpread, 0.72f),   TALVANE_FX_READ(dimensionTone, 0.62f),
    TALVANE_FX_READ(dimensionMix, 0.26f),      TALVANE_FX_READ(delayTime, 0.46f),
    TALVANE_FX_READ(delayFeedback, 0.28f),     TALVANE_FX_READ(delayMix, 0.12f),
    TALVANE_FX_READ(reverbAmount, 0.68f),      TALVANE_FX_READ(reverbSize, 0.78f),
    TALVANE_FX_READ(reverbDamp, 0.48f),        TALVANE_FX_READ(reverbMix, 0.32f),
    TALVANE_FX_READ(sparkleAmount, 0.22f),     TALVANE_FX_READ(sparkleColor, 0.62f),
    TALVANE_FX_READ(sparkleMotion, 0.28f),     TALVANE_FX_READ(sparkleMix, 0.24f),
    TALVANE_FX_READ(glowAmount, 0.28f),        TALVANE_FX_READ(glowWarmth, 0.6f),
    TALVANE_FX_READ(glowBloom, 0.38f),         TALVANE_FX_READ(glowMix, 0.24f),
};

#undef TALVANE_VOICE_READ
#undef TALVANE_FX_READ

// The width drive's inputs, and the output level. The width amounts are read through the same
// modulated reads as the effects record's.
constexpr ParameterRead upperWidthFxRead = parameterRead("upperWidthFx", 0.0f);
constexpr ParameterRead dimensionRead = parameterRead("dimension", 0.0f);
constexpr ParameterRead upperWidthFxAmountRead = parameterRead("upperWidthFxAmount", 0.0f);
constexpr ParameterRead dimensionAmountRead = parameterRead("dimensionAmount", 0.0f);
constexpr ParameterRead outputRead = parameterRead("output", 0.0f);
constexpr ParameterRead performanceModeRead = parameterRead("performanceMode", 1.0f);

// Returns false as soon as one entry's read has a negative index, which the static_asserts below
// treat as a name the layout does not have; so a misspelt or removed parameter fails the build
// instead of reading a fallback at run time.
template <typename Entry, std::size_t Size> constexpr bool allInLayout(const Entry (&table)[Size])
{
    for (const auto& entry : table)
        if (entry.read.index < 0)
            return false;
    return true;
}
static_assert(allInLayout(voiceFloatTable) && allInLayout(voiceSwitchTable) &&
                  allInLayout(voiceChoiceTable) && allInLayout(fxFloatTable) && allInLayout(fxSwitchTable) &&
                  allInLayout(fxChoiceTable),
              "the callback reads a parameter the layout does not have");
static_assert(upperWidthFxRead.index >= 0 && dimensionRead.index >= 0 && upperWidthFxAmountRead.index >= 0 &&
                  dimensionAmountRead.index >= 0 && outputRead.index >= 0 && performanceModeRead.index >= 0,
              "the callback reads a parameter the layout does not have");

// Pairs the array with its element count, taken from the array type, so a row added to a table is
// picked up by its accessor without touching a count.
template <typename Entry, std::size_t Size>
constexpr FieldTable<Entry> tableOf(const Entry (&table)[Size]) noexcept
{
    return {table, Size};
}

// Below 0 gives 0, above 1 gives 1; so does NaN give 0, so that nothing undefined reaches the voice.
float clamp01(float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

// Same shape as clamp01 over [-1, 1]: 1.4 gives 1, -3 gives -1, and NaN fails x > -1, so it gives
// -1.
float clampBipolar(float x) noexcept
{
    return x > -1.0f ? (x < 1.0f ? x : 1.0f) : -1.0f;
}

// Caps only the top; its callers pass sums of clamped inputs, so those results stay at or above 0.
float atMostOne(float x) noexcept
{
    return std::min(x, 1.0f);
}

// Runs four samples at a time: the compiler leaves this loop scalar, and it costs a good part
// of an idle block.
bool isRunaway(const juce::AudioBuffer<float>& buffer) noexcept
{
    using talvane::simd::Float4;
    // Samples in whole groups of four; e.g. 130 samples gives 128 for the vector loop and 2 for
    // the scalar tail.
    const int numSamples = buffer.getNumSamples();
    const int wholeGroups = numSamples - numSamples % 4;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* samples = buffer.getReadPointer(channel);
        // Every lane true to begin with; NaN fails the comparison too.
        auto within = Float4(0.0f) == Float4(0.0f);
        for (int i = 0; i < wholeGroups; i += 4)
            within = within && (talvane::simd::abs(Float4::load(samples + i)) <= Float4(blowUpLimit));
        // A lane that failed in any group stays false, so one out-of-range or NaN sample anywhere
        // in the groups is enough.
        bool runaway = !talvane::simd::allTrue(within);
        for (int i = wholeGroups; i < numSamples; ++i)
            runaway |= !(std::abs(samples[i]) <= blowUpLimit);
        // Stops at the first bad channel; a buffer with no channels is never runaway.
        if (runaway)
            return true;
    }
    return false;
}

// Finite here: isRunaway has passed the buffer.
float peakOf(const juce::AudioBuffer<float>& buffer) noexcept
{
    // Largest absolute sample across all channels.
    return buffer.getMagnitude(0, buffer.getNumSamples());
}
} // namespace

// These accessors hand out the same tables the record builders below walk.
FieldTable<VoiceFloatRead> voiceFloatReads() noexcept
{
    return tableOf(voiceFloatTable);
}

FieldTable<VoiceSwitchRead> voiceSwitchReads() noexcept
{
    return tableOf(voiceSwitchTable);
}

FieldTable<VoiceChoiceRead> voiceChoiceReads() noexcept
{
    return tableOf(voiceChoiceTable);
}

FieldTable<FxFloatRead> fxFloatReads() noexcept
{
    return tableOf(fxFloatTable);
}

FieldTable<FxSwitchRead> fxSwitchReads() noexcept
{
    return tableOf(fxSwitchTable);
}

FieldTable<FxChoiceRead> fxChoiceReads() noexcept
{
    return tableOf(fxChoiceTable);
}

TalvaneEngineParameters readVoiceParameters(const TalvaneVeskAudioProcessor& processor) noexcept
{
    // Each row writes through its member pointer, so a table row is the only thing that binds a
    // parameter to its field; switches and choices go through switchOf and choiceOf after the same
    // modulated read.
    TalvaneEngineParameters record; // fields the voice does not read keep their defaults
    for (const auto& entry : voiceFloatTable)
        record.*entry.field = modulatedValue(processor, entry.read);
    for (const auto& entry : voiceSwitchTable)
        record.*entry.field = switchOf(modulatedValue(processor, entry.read));
    for (const auto& entry : voiceChoiceTable)
        record.*entry.field = choiceOf(modulatedValue(processor, entry.read));
    return record;
}

// Zero when both width effects are off; otherwise the larger of 0.7 times the dimension amount and
// the width amount. E.g. dimensionAmount 0.5 and upperWidthFxAmount 0.2 give max(0.35, 0.2) =
// 0.35. An amount is read even when only the other effect is switched on.
float widthDrive(const TalvaneVeskAudioProcessor& processor) noexcept
{
    if (!switchValue(processor, upperWidthFxRead) && !switchValue(processor, dimensionRead))
        return 0.0f;
    return std::max(0.7f * modulatedValue(processor, dimensionAmountRead),
                    modulatedValue(processor, upperWidthFxAmountRead));
}

// Rewrites the voice record from the main macros; u is the width drive from widthDrive, which
// feeds mainSpread, upperSectionWidth and upperStereoDepth. Fields such as mainSpread and
// subWeight are both inputs and outputs, so the snapshot below must come first or later lines
// would see already-replaced values.
void applyMacroStage(TalvaneEngineParameters& p, float u) noexcept
{
    // Every input is taken before any field is replaced.
    const float G = clamp01(p.mainGesture);
    const float F = clamp01(p.mainField);
    const float Dy = clamp01(p.mainDynamics);
    const float De = clamp01(p.mainDensity);
    const float Sp = clamp01(p.mainSpread);
    const float T = clamp01(p.mainTension);
    const float B = clamp01(p.mainBrightness);
    const float SW = clamp01(p.subWeight);
    const float Fr = clamp01(p.gestureFriction);
    const float Sc = clamp01(p.gestureScrape);
    const float BS = clamp01(p.gestureBodySend);
    const float Dm = clamp01(p.gestureDamping);
    const float W = clamp01(p.gestureWidth);
    const float H = clamp01(p.gestureHumanize);

    // Left unclamped; with every input in [0, 1] it spans 0.06 to 0.5, e.g. Sp 0.72, De 0.66, G 0
    // gives 0.0864 + 0.06 + 0.1452 = 0.2916.
    p.mainDensity = 0.12f * Sp + 0.06f + 0.22f * De + 0.1f * G;
    // E.g. W 0.5, u 0.35, H 0 gives 0.11 + 0.04 + 0.063 = 0.213.
    p.mainSpread = clamp01(0.22f * W + 0.04f + 0.18f * u + 0.08f * H);
    // Always negative over clamped inputs: from -0.86 (Sp and SW at 1, B at 0) up to -0.32 (Sp and
    // SW at 0, B at 1).
    p.bassOctaveDistribution = -0.42f - 0.26f * Sp - 0.18f * SW + 0.1f * B;
    // Pulls the user's detune toward 0.5 at a fifth of its distance: 1.0 gives 0.6 and 0 gives
    // 0.4, plus up to 0.02 from humanize.
    p.bassControlledDetune = 0.5f + 0.2f * (clamp01(p.bassControlledDetune) - 0.5f) + 0.02f * H;
    p.upperSectionWidth = clamp01(0.28f * W + 0.05f + 0.22f * u);
    p.upperStereoDepth = clamp01(0.18f * u + 0.12f * W + 0.01f);
    // Spans 0.6 to 0.92 over clamped inputs.
    p.bassSectionWeight = 0.22f * De + 0.6f + 0.1f * Sp;
    p.subWeight = atMostOne(0.14f * Sp + SW + 0.14f * De);
    p.gestureRosin = clamp01(0.16f * B + p.gestureRosin + 0.1f * F);
    p.gestureFriction = atMostOne(Fr + 0.16f * F + 0.1f * B);
    p.gestureAttackTransient = clamp01(0.22f * Dy + p.gestureAttackTransient + 0.12f * F);
    p.gestureScrape = atMostOne(Sc + 0.18f * T + 0.16f * F);
    p.gestureHarmonicExcitation = clamp01(0.18f * T + p.gestureHarmonicExcitation + 0.18f * B + 0.14f * Sc);
    p.gestureEdge = clamp01(0.2f * B + p.gestureEdge + 0.14f * F);
    p.gestureBodySend = atMostOne(0.18f * Sp + BS + 0.14f * De);
    // More damping as spread falls: Sp 0 adds 0.08, Sp 1 adds nothing.
    p.gestureDamping = atMostOne(0.08f * (1.0f - Sp) + Dm);
    p.gestureVelocity = clamp01(0.18f * Dy + p.gestureVelocity);
    p.filterAirDamping = clamp01(0.035f * B + p.filterAirDamping);
    // Bipolar, so a negative user value keeps its sign unless the added spread and density lift it
    // past zero.
    p.filterLowFocus = clampBipolar(p.filterLowFocus + 0.08f * Sp + 0.05f * De);
}

float outputGain(const TalvaneVeskAudioProcessor& processor) noexcept
{
    if (outputRead.index < 0)
        return std::pow(10.0f, 0.15f); // +3 dB
    const float decibels = 33.0f * rawValue(processor, outputRead) - 24.0f;
    return decibels > -100.0f ? std::pow(10.0f, 0.05f * decibels) : 0.0f;
}

int performanceMode(const TalvaneVeskAudioProcessor& processor) noexcept
{
    return choiceOf(modulatedValue(processor, performanceModeRead));
}

// Order matters: the macro stage needs the raw reads, and the output gain is set last so the macro
// stage never sees or changes it.
TalvaneEngineParameters makeVoiceParameters(const TalvaneVeskAudioProcessor& processor) noexcept
{
    auto record = readVoiceParameters(processor);
    applyMacroStage(record, widthDrive(processor));
    record.outputGain = outputGain(processor);
    return record;
}

// Switches go through switchValue, choices through roundedValue and floats through modulatedValue;
// the mode comes from the caller so voice and effects share the value read once per block.
PelliskFxParameters makeFxParameters(const TalvaneVeskAudioProcessor& processor, int mode) noexcept
{
    PelliskFxParameters record;
    for (const auto& entry : fxSwitchTable)
        record.*entry.field = switchValue(processor, entry.read);
    for (const auto& entry : fxChoiceTable)
        record.*entry.field = roundedValue(processor, entry.read);
    for (const auto& entry : fxFloatTable)
        record.*entry.field = modulatedValue(processor, entry.read);
    record.performanceMode = mode;
    return record;
}

// An effect counts only when its switch is on and its mix exceeds audibleMix; sparkle and glow
// share one switch, and either mix can make it count.
bool anyEffectAudible(const PelliskFxParameters& fx) noexcept
{
    return (fx.chorus && fx.chorusMix > audibleMix) || (fx.upperWidthFx && fx.upperWidthFxMix > audibleMix) ||
           (fx.dimension && fx.dimensionMix > audibleMix) || (fx.delayEnabled && fx.delayMix > audibleMix) ||
           (fx.reverb && fx.reverbMix > audibleMix) ||
           (fx.sparkleGlowEnabled && (fx.sparkleMix > audibleMix || fx.glowMix > audibleMix));
}

// The share of the dry voice's low band in the rebuilt bass. With every effect off it is 0.86;
// delay mix 0.12 and reverb mix 0.32 on give 0.86 + 0.12 * 0.44 = 0.9128. The clamp keeps it
// within 0.72 to 0.96.
float dryLowWeight(const PelliskFxParameters& fx) noexcept
{
    const auto mixIf = [](bool enabled, float mix) { return enabled ? mix : 0.0f; };
    const float delay = mixIf(fx.delayEnabled, fx.delayMix);
    const float reverb = mixIf(fx.reverb, fx.reverbMix);
    const float chorus = mixIf(fx.chorus, fx.chorusMix);
    const float width = mixIf(fx.upperWidthFx, fx.upperWidthFxMix);
    const float dimension = mixIf(fx.dimension, fx.dimensionMix);
    const float weight = 0.86f + 0.12f * (delay + reverb) + 0.08f * (chorus + width + dimension);
    return std::clamp(weight, 0.72f, 0.96f);
}

// One-pole coefficient 1 - exp(-2 pi fc / fs); at 48 kHz it is about 1 - exp(-0.01898), roughly
// 0.0188. A rate of zero, NaN or at most 1000 Hz takes the value for 1000 Hz instead, about 0.598,
// so the filter stays stable.
float lowRestoreCoefficient(double sampleRate) noexcept
{
    constexpr float cornerRadians = 911.0619f; // 2 pi 145 Hz
    if (!(sampleRate > 1000.0))
        return 1.0f - std::exp(-0.9110619f);
    return 1.0f - std::exp(-cornerRadians / static_cast<float>(sampleRate));
}

// Fast rise, slow fall: the reading moves 65% of the way up toward a higher target but only 12%
// down toward a lower one. E.g. previous 0 and peak 0.25 give target 0.6 and a result of 0.39; any
// peak from about 0.417 up gives target 1.
float nextOutputActivity(float previous, float peak) noexcept
{
    const float target = std::min(1.0f, 2.4f * peak);
    if (target > previous)
        return 0.35f * previous + 0.65f * target;
    return 0.88f * previous + 0.12f * target;
}
} // namespace audioCallback

// Runs first in both the normal and the bypassed block, so host reports settle while the plugin is
// bypassed too.
void TalvaneVeskAudioProcessor::settleHostReports() noexcept
{
    // The value as it stands now, to the same listeners a change reaches; the framework's VST3 wrapper
    // replaces what it holds for the host with it.
    pendingHostReports.settleBlock(
        [this](int index)
        {
            // For each index the callback is given, the current value is sent again, not a stored
            // one.
            auto& parameter = parameterValues.parameter(index);
            parameter.sendValueChangedMessageToListeners(parameter.getValue());
        });
}

void TalvaneVeskAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    settleHostReports();
    // The framework's bypass handling produces the audio; only the report settling is added.
    juce::AudioProcessor::processBlockBypassed(buffer, midi);
}

void TalvaneVeskAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    using namespace audioCallback;
    // Denormals are flushed for the whole block, including the filter states in the low-end
    // restore.
    juce::ScopedNoDenormals noDenormals;
    settleHostReports();

    // One exchange serves every request made since the last block.
    if (resetRequested.exchange(false))
    {
        // The buffer and the MIDI are cleared and the block returns, so events that arrived with
        // the reset are dropped and the editor meter drops to zero at once.
        resetSoundState(false); // a panic leaves the mod wheel where the player put it
        guiOutputActivity.store(0.0f, std::memory_order_relaxed);
        midi.clear();
        buffer.clear();
        return;
    }

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Runaway sound restarts the voice and the effects from silence; the modulation sources run on.
    const auto silenceRunaway = [&]
    {
        // Voice, effects and the low-restore states all start from zero, so no filter carries the
        // blown-up values into the next block.
        voiceEngine.reset();
        fxEngine.reset();
        clearLowEndRestore();
        buffer.clear();
        guiOutputActivity.store(0.0f, std::memory_order_relaxed);
    };

    // Runs before any record is built, ahead of the voice.
    updateModulationFrame(numSamples, midi);

    const auto voiceRecord = makeVoiceParameters(*this);
    // The mode is read once here and handed to makeFxParameters.
    const int mode = performanceMode(*this);
    voiceEngine.process(buffer, midi, voiceRecord);

    // Checked before the effects run, so a runaway voice never reaches the effect states or the
    // dry copy.
    if (isRunaway(buffer))
    {
        silenceRunaway();
        return;
    }

    // Only a host that breaks its announced block size or channel count gets here.
    if (dryBuffer.getNumSamples() < numSamples || dryBuffer.getNumChannels() < numChannels)
        dryBuffer.setSize(std::max(1, numChannels), std::max(numSamples, currentBlockSize), false, false,
                          true);
    // The dry copy is taken before fxEngine.process overwrites the buffer in place; the restore
    // loop needs the voice as it was.
    const int dryChannels = std::min(numChannels, dryBuffer.getNumChannels());
    for (int channel = 0; channel < dryChannels; ++channel)
        dryBuffer.copyFrom(channel, 0, buffer, channel, 0, numSamples);

    const auto fxRecord = makeFxParameters(*this, mode);
    // A tail still sounding keeps the effects running after every mix has dropped, so a reverb or
    // delay rings out instead of being cut.
    if (anyEffectAudible(fxRecord) || fxEngine.hasActiveTail())
    {
        // With no channels there is nothing to process, and the activity reading is left
        // unchanged.
        if (numChannels == 0)
            return;

        float* left = buffer.getWritePointer(0);
        // A mono buffer passes a null right pointer, and the loop below then treats the wet left
        // as both sides.
        float* right = numChannels >= 2 ? buffer.getWritePointer(1) : nullptr;
        fxEngine.process(left, right, numSamples, fxRecord);

        // The effects keep what lies above about 145 Hz; the low band is rebuilt mostly from the
        // dry voice, so chorus and reverb cannot smear or thin out the bass.
        const float a = lowRestoreCoefficient(currentSampleRate);
        const float g = dryLowWeight(fxRecord);
        // The wet low bands keep (1 - g) between them, half each, so if the effects pass the dry
        // signal unchanged the low band comes out at unity: g * D + (1 - g) * D. With g 0.86, each
        // wet low side is weighted 0.07.
        const float sharedWeight = (1.0f - g) * 0.5f;
        const float* dryLeft = dryBuffer.getReadPointer(0);
        // A mono dry copy reads channel 0 twice, so dryMid is then the dry sample itself.
        const float* dryRight = dryBuffer.getReadPointer(dryChannels >= 2 ? 1 : 0);
        // The states in locals: as members, each write to the buffer could alias them, and every
        // sample would wait on storing and reloading them.
        float dryLow = dryLowState;
        float wetLowLeft = wetLowStateLeft;
        float wetLowRight = wetLowStateRight;
        for (int i = 0; i < numSamples; ++i)
        {
            const float wetLeft = left[i];
            const float wetRight = right != nullptr ? right[i] : wetLeft;
            const float dryMid = 0.5f * (dryLeft[i] + dryRight[i]);
            // The three one-pole low-passes share the coefficient, so dry and wet bands split at
            // the same corner.
            dryLow += a * (dryMid - dryLow);
            wetLowLeft += a * (wetLeft - wetLowLeft);
            wetLowRight += a * (wetRight - wetLowRight);
            const float shared = sharedWeight * (wetLowLeft + wetLowRight);
            // The wet signal minus its own low band leaves the part above the corner; the rebuilt
            // low band is added back on top.
            left[i] = wetLeft - wetLowLeft + g * dryLow + shared;
            if (right != nullptr)
                right[i] = wetRight - wetLowRight + g * dryLow + shared;
        }
        // Written back so the filters continue smoothly into the next block.
        dryLowState = dryLow;
        wetLowStateLeft = wetLowLeft;
        wetLowStateRight = wetLowRight;

        // Checked again because the effects can blow up on their own even from a finite voice.
        if (isRunaway(buffer))
        {
            silenceRunaway();
            return;
        }
    }

    // Reached only after the buffer passed the runaway check (the second one when the effects
    // ran), so the peak is finite.
    const float activity =
        nextOutputActivity(guiOutputActivity.load(std::memory_order_relaxed), peakOf(buffer));
    guiOutputActivity.store(activity, std::memory_order_relaxed);
}
