/*
 * Holds every host parameter as a compile-time row, built by small constructors that fill in the
 * fields a given kind of control does not use. Row position is the host index, so
 * findParameterIndex turns an ID into that index during compilation. ParameterValueTable and the
 * parameterReads helpers then read the audio thread's values by that index instead of by string.
 * The layout builds one JUCE parameter per row in table order, and its static checks test IDs,
 * kind counts, default ranges and matrix targets against this table. choiceText resolves a
 * choice's label from its own list or from the matrix vocabularies, which come from
 * MatrixTargets.h.
 */
#pragma once

#include "processor/MatrixTargets.h"

#include <array>
#include <cstddef>
#include <string_view>

// Every host parameter of the instrument, in host order: the one table that the parameter layout,
// the preset record, the matrix and the audio callback read IDs, ranges and defaults from.
//
// The ID strings are streaming names: hosts, host states and preset files store values under them,
// so an ID never changes, and neither does the order (it is the host's parameter index).

enum class ParameterKind
{
    continuous, // a float over a range
    toggle,     // a switch: 0 off, 1 on
    choice      // an index into a list of texts
};

// How a continuous parameter maps its range onto the host's normalised 0..1.
enum class RangeForm
{
    // Only makeParameterRange reads this, and it is consulted only for continuous rows; toggle and
    // choice rows carry linear without it having any effect.
    linear,       // interval grid from the minimum, no skew
    centreSkewed, // skewed so that normalised 0.5 lands on the centre value
    rateMapping   // quadratic LFO rate law on a 0.0001 grid
};

// Where a choice takes its texts from.
enum class ChoiceVocabulary
{
    // For a matrixTargets choice, the layout takes its texts from the processor's
    // getMatrixTargetNames rather than from this table; the other two vocabularies are resolved
    // entry by entry through choiceText.
    own,           // the row's own list
    matrixSources, // the matrix source names
    matrixTargets  // the display names of the matrix targets
};

// One row of the table. Only the constructors in parameterRows build rows, so fields a kind does
// not use always hold the same neutral values: centre 0, texts null, and numTexts 0 outside
// choices.
struct ParameterSpec
{
    // Unique across the table, which the layout's idsAreUnique static check enforces;
    // findParameterIndex compares against it with string_view equality, so it must be a
    // null-terminated literal.
    const char* id;
    // Shown by the host. Unlike the ID it need not be unique, and it is not: "Depth", "Glide
    // Time", "Amp Decay" and "Filter Env Amount" each label two rows.
    const char* name;
    // makeParameter branches on this: toggle builds a SwitchParameter, choice builds an
    // AudioParameterChoice, and anything else falls through to an AudioParameterFloat.
    ParameterKind kind;
    RangeForm form;
    // The layout's static check requires minimum < maximum and minimum <= defaultValue <= maximum
    // for every row, so a zero-width range or an out-of-range default fails to compile.
    float minimum;
    float maximum;
    // For linear and centre-skewed ranges this is the interval of the NormalisableRange, so values
    // snap to minimum + k * step. For example, unisonVoices with 1..16 and step 1 gives the 16
    // whole counts 1 to 16.
    float step; // 0: none (the rate mapping snaps on its own grid)
    // Read only for centreSkewed rows, where skewForCentre turns it into ln 0.5 / ln((centre -
    // minimum) / (maximum - minimum)). It must lie strictly between minimum and maximum, or that
    // logarithm is undefined.
    float centre;
    // makeParameter treats a toggle as on from 0.5 and casts a choice's default to int, which
    // truncates. readMatchesLayout compares a read's fallback with this field for exact equality.
    float defaultValue; // plain value; a choice's index; 0 or 1 for a switch
    ChoiceVocabulary vocabulary;
    // choiceText indexes this directly for own-vocabulary choices, so it must hold at least
    // numTexts entries; every other row leaves it null.
    const char* const* texts; // own choice texts, else null
    // The layout's choiceTexts loops 0 to numTexts - 1 when it builds an own or matrixSources
    // choice, so this count also fixes how many options the host sees.
    int numTexts;
};

namespace parameterTexts
{
// Each list's length sets the choice's range through the template choice constructor. These seven
// entries, for example, give mainVeskCore the range 0..6, and its default index 3 selects "Vesk
// Body". Hosts store a choice as an index, so inserting an entry before existing ones shifts what
// a saved index selects.
inline constexpr const char* const mainVeskCoreTexts[] = {
    "Sub Seed", "Deep Line", "Dark Pulse", "Vesk Body", "Growl Core", "Abyssal", "Otherworld"};
// Shared by waveType and osc2WaveType, so both oscillators offer the same five waves at the same
// indices.
inline constexpr const char* const oscillatorWaveTexts[] = {"Modal", "Square", "Tri", "Saw", "Pulse"};
// Shared by the three LFO shape choices.
inline constexpr const char* const lfoShapeTexts[] = {"Sine", "Triangle", "Saw", "Stepped"};
inline constexpr const char* const engine1ModeTexts[] = {"Sub Core", "Dark Saw", "Pulse", "Growl", "Hybrid"};
inline constexpr const char* const engine2ModeTexts[] = {"Soft", "Tight", "Punch", "Grit", "Crush"};
inline constexpr const char* const engine3ModeTexts[] = {"Sub", "Deep", "Weight", "Abyss", "Doom"};
// Entry 0 of this list and of the next two is "Off", so a default index of 0 would leave that
// engine off; the table's defaults here are 3, 1 and 2.
inline constexpr const char* const legacyFilter1ModeTexts[] = {"Off", "Silk", "Ladder", "Ripple"};
inline constexpr const char* const legacyFilter2ModeTexts[] = {"Off", "Low Pass", "Band Pass", "High Pass"};
inline constexpr const char* const filter3ModeTexts[] = {"Off", "Clip", "Ladder Tone", "Allpass"};
// performanceMode defaults to index 1, "Optimal".
inline constexpr const char* const performanceModeTexts[] = {"Full", "Optimal", "CPU Saver", "Ultra Saver"};
inline constexpr const char* const filterModeTexts[] = {"LP", "BP", "HP"};
inline constexpr const char* const filterModelTexts[] = {"SVF", "Ladder"};
// Used by filterSlope and by the two filter sections' slope choices; the global choice defaults to
// "24 dB", and both sections default to "12 dB".
inline constexpr const char* const filterSlopeTexts[] = {"12 dB", "24 dB"};
inline constexpr const char* const auraCharacterTexts[] = {"Octave Body", "Subharmonic Body", "Glass Third",
                                                           "Metal Fifth"};
// reverbType defaults to index 2, "Hall".
inline constexpr const char* const reverbTypeTexts[] = {"Room",  "Chamber",   "Hall",
                                                        "Plate", "Cathedral", "Cloud"};
inline constexpr const char* const delayTypeTexts[] = {"Stereo",  "Tape", "Ping Pong",
                                                       "Diffuse", "Dub",  "Cloud"};
inline constexpr const char* const filterRoutingTexts[] = {"Serial", "Parallel", "Split"};
// This list and the next are shared by the filter1 and filter2 model and mode choices.
inline constexpr const char* const filterSectionModelTexts[] = {"Silk", "Ladder", "Ripple"};
inline constexpr const char* const filterSectionModeTexts[] = {"Low Pass", "Band Pass", "High Pass", "Notch"};
} // namespace parameterTexts

namespace parameterRows
{
// Applied by linear when a row passes no step, so a 0..1 control moves on a grid of 1001 values.
inline constexpr float defaultStep = 0.001f;

// The argument order is default then step, which differs from centreSkewed. A row such as
// mainGesture with step 0.16666667 over 0..1 gives seven positions, 0, 1/6, ... 1, while osc1Fine
// passes 0.01 to move in hundredths over -12..12.
constexpr ParameterSpec linear(const char* id, const char* name, float minimum, float maximum,
                               float defaultValue, float step = defaultStep)
{
    return {id,   name,         ParameterKind::continuous, RangeForm::linear, minimum, maximum, step,
            0.0f, defaultValue, ChoiceVocabulary::own,     nullptr,           0};
}

// The argument order is step, centre, default; swapping centre and default still compiles. Worked
// example for filter1Cutoff, 20..20000 with centre 1000: (1000 - 20) / 19980 ≈ 0.04905, ln of that
// ≈ -3.0149, and the skew ≈ 0.2299. Since 0.04905^0.2299 ≈ 0.5, the midpoint of the control's
// travel lands on 1000.
constexpr ParameterSpec centreSkewed(const char* id, const char* name, float minimum, float maximum,
                                     float step, float centre, float defaultValue)
{
    return {id,
            name,
            ParameterKind::continuous,
            RangeForm::centreSkewed,
            minimum,
            maximum,
            step,
            centre,
            defaultValue,
            ChoiceVocabulary::own,
            nullptr,
            0};
}

// Every rate-mapped row shares the fixed range 0.001..20, so only the default varies. Under the
// square law, normalised p gives 0.001 + 19.999 * p^2: p = 0.5 gives about 5.0, and lfo1Rate's
// default of 0.08 sits at p = sqrt(0.079 / 19.999) ≈ 0.063.
constexpr ParameterSpec rateMapped(const char* id, const char* name, float defaultValue)
{
    // The step is 0 because lfoRateMapping::snapToLegalValue rounds to its own 0.0001 grid; centre
    // is unused because this form has no skew.
    return {id,
            name,
            ParameterKind::continuous,
            RangeForm::rateMapping,
            0.001f,
            20.0f,
            0.0f,
            0.0f,
            defaultValue,
            ChoiceVocabulary::own,
            nullptr,
            0};
}

// A switch spans 0..1 with step 1 and stores its default as exactly 0 or 1, which satisfies the
// layout's default-in-range check. The on state that makeParameter passes on comes from
// defaultValue >= 0.5.
constexpr ParameterSpec toggle(const char* id, const char* name, bool on)
{
    return {id,   name, ParameterKind::toggle, RangeForm::linear,     0.0f,    1.0f,
            1.0f, 0.0f, on ? 1.0f : 0.0f,      ChoiceVocabulary::own, nullptr, 0};
}

// N is deduced from the array reference, so maximum (N - 1) and numTexts (N) always match the list
// that is passed. defaultIndex is not checked here; an index of N or more fails the layout's
// static range check instead.
template <std::size_t N>
constexpr ParameterSpec choice(const char* id, const char* name, const char* const (&texts)[N],
                               int defaultIndex)
{
    // The texts pointer is kept alongside N so that choiceText can index it later without knowing
    // the array's type.
    return {id,
            name,
            ParameterKind::choice,
            RangeForm::linear,
            0.0f,
            static_cast<float>(N - 1),
            1.0f,
            0.0f,
            static_cast<float>(defaultIndex),
            ChoiceVocabulary::own,
            texts,
            static_cast<int>(N)};
}

// Builds a choice whose texts live in the matrix vocabularies. No list is stored, so texts stays
// null and choiceText must switch on the vocabulary rather than read texts.
constexpr ParameterSpec choice(const char* id, const char* name, ChoiceVocabulary vocabulary,
                               int defaultIndex)
{
    // Any vocabulary other than matrixSources takes matrixTargetCount, which own also would. The
    // count gives both numTexts and the maximum of count - 1.
    const int count = vocabulary == ChoiceVocabulary::matrixSources ? matrixSourceCount : matrixTargetCount;
    return {id,
            name,
            ParameterKind::choice,
            RangeForm::linear,
            0.0f,
            static_cast<float>(count - 1),
            1.0f,
            0.0f,
            static_cast<float>(defaultIndex),
            vocabulary,
            nullptr,
            count};
}
} // namespace parameterRows

// This must equal the number of rows. The layout's static checks require 272 continuous, 35 toggle
// and 50 choice rows, 357 in all, so adding a row means updating this constant and the matching
// count check. An initializer with more rows than this does not compile.
inline constexpr int parameterCount = 357;

namespace parameterRows
{
using namespace parameterTexts;

// Each matrix slot n keeps its Source, Target and Amount rows adjacent, while its Enabled toggle
// sits at the end of the table. Their IDs are "matrix" + n + part, which is the form
// matrixSlotParameterID builds. Every matrix Target row defaults to index 0, the one entry that
// the layout's targetsAreDistinctContinuousParameters check skips.
inline constexpr std::array<ParameterSpec, parameterCount> table{{
    linear("mainGesture", "Depth", 0.0f, 1.0f, 0.0f, 0.16666667f),
    linear("mainField", "Force", 0.0f, 1.0f, 0.0f, 0.16666667f),
    linear("mainDynamics", "Punch", 0.0f, 1.0f, 0.58f),
    linear("mainDensity", "Weight", 0.0f, 1.0f, 0.66f),
    linear("mainSpread", "Depth", 0.0f, 1.0f, 0.72f),
    linear("mainTension", "Vesk Tension", 0.0f, 1.0f, 0.38f),
    linear("mainBrightness", "Bite", 0.0f, 1.0f, 0.62f),
    linear("mainAir", "Main Air", 0.0f, 1.0f, 0.48f),
    linear("mainAttack", "Main Attack", 0.0f, 1.0f, 0.28f),
    linear("mainRelease", "Main Release", 0.0f, 1.5f, 0.62f),
    choice("mainVeskCore", "Vesk Core", mainVeskCoreTexts, 3),
    linear("output", "Output", 0.0f, 1.0f, 0.8181818f),
    linear("chorusAmount", "Chorus Amount", 0.0f, 1.0f, 0.64f),
    linear("upperWidthFxAmount", "Upper Width Amount", 0.0f, 1.0f, 0.56f),
    linear("dimensionAmount", "Dimension Amount", 0.0f, 1.0f, 0.54f),
    linear("reverbAmount", "Reverb Amount", 0.0f, 1.0f, 0.68f),
    linear("sparkleAmount", "Growl Amount", 0.0f, 1.0f, 0.22f),
    linear("glowAmount", "Low Glow Amount", 0.0f, 1.0f, 0.28f),
    choice("waveType", "Vesk Osc Wave", oscillatorWaveTexts, 0),
    choice("osc2WaveType", "Force Osc Wave", oscillatorWaveTexts, 2),
    linear("osc2Coarse", "Force Osc Coarse", -24.0f, 24.0f, 0.0f, 1.0f),
    linear("osc1Fine", "Vesk Osc Fine", -12.0f, 12.0f, 0.0f, 0.01f),
    linear("osc2Fine", "Force Osc Fine", -12.0f, 12.0f, 0.0f, 0.01f),
    linear("oscMix", "Osc Mix", 0.0f, 1.0f, 0.52f),
    linear("gain", "Core Gain", 0.0f, 1.5f, 1.0f),
    linear("whiteNoiseMix", "White Mix", 0.0f, 1.0f, 0.02f, 0.0001f),
    linear("pinkNoiseMix", "Pink Mix", 0.0f, 1.0f, 0.04f, 0.0001f),
    linear("noiseColor", "Noise Material", 0.0f, 1.0f, 0.5f),
    linear("noiseFilterCutoff", "Noise Damping", 20.0f, 20000.0f, 9000.0f, 1.0f),
    linear("unisonVoices", "Unison Voices", 1.0f, 16.0f, 4.0f, 1.0f),
    linear("unisonSpread", "Upper Spread", 0.0f, 34.0f, 14.0f, 0.01f),
    linear("attack", "Amp Attack", 0.001f, 12.0f, 0.006f),
    linear("decay", "Amp Decay", 0.001f, 12.0f, 0.38f),
    linear("sustain", "Amp Sustain", 0.0f, 1.0f, 0.16f),
    linear("release", "Amp Release", 0.01f, 20.0f, 0.72f),
    linear("velocityToAmp", "Vel->Amp", 0.0f, 1.0f, 0.0f),
    linear("velocityToFilter", "Vel->Filter", 0.0f, 1.0f, 0.0f),
    linear("cutoff", "Filter Cutoff", 20.0f, 20000.0f, 3200.0f, 1.0f),
    linear("resonance", "Body Resonance", 0.01f, 2.0f, 0.16f),
    linear("filterEnvAmount", "Filter Env Amount", 0.0f, 1.0f, 0.12f),
    linear("filterDrive", "Filter Drive", 0.0f, 5.0f, 0.24f),
    linear("filterKeyTrack", "Filter Keytrack", 0.0f, 1.0f, 0.25f),
    linear("delayTime", "Delay Time", 0.02f, 1.2f, 0.46f),
    linear("delayFeedback", "Delay Feedback", 0.0f, 0.9f, 0.28f),
    linear("delayMix", "Delay Mix", 0.0f, 0.7f, 0.12f),
    linear("chorusRate", "Chorus Rate", 0.01f, 1.2f, 0.16f),
    linear("chorusDepth", "Chorus Depth", 0.0f, 1.0f, 0.44f),
    linear("chorusMix", "Chorus Mix", 0.0f, 1.0f, 0.26f),
    linear("reverbSize", "Reverb Size", 0.0f, 1.0f, 0.78f),
    linear("reverbDamp", "Reverb Damp", 0.0f, 1.0f, 0.48f),
    linear("reverbMix", "Reverb Mix", 0.0f, 1.0f, 0.32f),
    rateMapped("lfo1Rate", "LFO1 Rate", 0.08f),
    linear("lfo1Sync", "LFO1 Sync", 0.0f, 11.0f, 0.0f, 1.0f),
    linear("lfo1Depth", "LFO1 Depth", 0.0f, 1.0f, 0.1f),
    linear("lfo1Phase", "LFO1 Phase", 0.0f, 1.0f, 0.0f),
    linear("lfo1Smooth", "LFO1 Smooth", 0.0f, 1.0f, 0.08f),
    linear("lfo1Bend", "LFO1 Bend", 0.0f, 1.0f, 0.5f),
    linear("lfo1Bias", "LFO1 Bias", 0.0f, 1.0f, 0.5f),
    choice("lfo1Shape", "LFO1 Shape", lfoShapeTexts, 0),
    rateMapped("lfo2Rate", "LFO2 Rate", 0.1f),
    linear("lfo2Sync", "LFO2 Sync", 0.0f, 11.0f, 0.0f, 1.0f),
    linear("lfo2Depth", "LFO2 Depth", 0.0f, 1.0f, 0.03f),
    linear("lfo2Phase", "LFO2 Phase", 0.0f, 1.0f, 0.0f),
    linear("lfo2Smooth", "LFO2 Smooth", 0.0f, 1.0f, 0.08f),
    linear("lfo2Bend", "LFO2 Bend", 0.0f, 1.0f, 0.5f),
    linear("lfo2Bias", "LFO2 Bias", 0.0f, 1.0f, 0.5f),
    choice("lfo2Shape", "LFO2 Shape", lfoShapeTexts, 0),
    rateMapped("lfo3Rate", "LFO3 Rate", 0.16f),
    linear("lfo3Depth", "LFO3 Depth", 0.0f, 1.0f, 0.08f),
    linear("lfo3Phase", "LFO3 Phase", 0.0f, 1.0f, 0.0f),
    linear("lfo3Smooth", "LFO3 Smooth", 0.0f, 1.0f, 0.08f),
    linear("lfo3Bend", "LFO3 Bend", 0.0f, 1.0f, 0.5f),
    linear("lfo3Bias", "LFO3 Bias", 0.0f, 1.0f, 0.5f),
    choice("lfo3Shape", "LFO3 Shape", lfoShapeTexts, 0),
    linear("env2Attack", "ENV2 Attack", 0.001f, 24.0f, 0.35f),
    linear("env2Decay", "ENV2 Decay", 0.001f, 24.0f, 0.6f),
    linear("env2Sustain", "ENV2 Sustain", 0.0f, 1.0f, 0.72f),
    linear("env2Release", "ENV2 Release", 0.001f, 30.0f, 1.8f),
    linear("env3Attack", "ENV3 Attack", 0.02f, 24.0f, 1.2f),
    linear("env3Decay", "ENV3 Decay", 0.03f, 24.0f, 0.9f),
    linear("env3Sustain", "ENV3 Sustain", 0.0f, 1.0f, 0.66f),
    linear("env3Release", "ENV3 Release", 0.08f, 30.0f, 2.9f),
    choice("engine1Mode", "Vesk Core Mode", engine1ModeTexts, 1),
    choice("engine2Mode", "Force Core Mode", engine2ModeTexts, 2),
    choice("engine3Mode", "Depth Core Mode", engine3ModeTexts, 1),
    linear("engine1Mix", "ENG1 Mix", 0.0f, 1.0f, 0.44f),
    linear("engine2Mix", "ENG2 Mix", 0.0f, 1.0f, 0.34f),
    linear("engine3Mix", "ENG3 Mix", 0.0f, 1.0f, 0.22f),
    linear("rnd1Rate", "Random 1 Rate", 0.001f, 6.0f, 0.18f),
    linear("rnd2Rate", "Random 2 Rate", 0.001f, 6.0f, 0.1f),
    linear("rnd1Depth", "Random 1 Depth", 0.0f, 1.0f, 0.2f),
    linear("rnd2Depth", "Random 2 Depth", 0.0f, 1.0f, 0.14f),
    linear("rnd1Smooth", "Random 1 Smooth", 0.0f, 1.0f, 0.3f),
    linear("rnd2Smooth", "Random 2 Smooth", 0.0f, 1.0f, 0.34f),
    linear("rnd1Bias", "Random 1 Bias", 0.0f, 1.0f, 0.5f),
    linear("rnd2Bias", "Random 2 Bias", 0.0f, 1.0f, 0.5f),
    choice("legacyFilter1Mode", "Filter One Engine", legacyFilter1ModeTexts, 3),
    choice("legacyFilter2Mode", "Filter Two Engine", legacyFilter2ModeTexts, 1),
    choice("filter3Mode", "Filter Three Engine", filter3ModeTexts, 2),
    toggle("modulationBypass", "Modulation Bypass", false),
    toggle("chorus", "Chorus", false),
    toggle("upperWidthFx", "Upper Width", false),
    toggle("dimension", "Dimension", false),
    toggle("reverb", "Reverb", false),
    toggle("delayEnabled", "Delay Enabled", false),
    toggle("cpuSaver", "CPU Saver", false),
    choice("performanceMode", "Performance Mode", performanceModeTexts, 1),
    toggle("filterBypass", "Filter Bypass", false),
    toggle("softClipEnabled", "Soft Clip", true),
    linear("pulseWidth", "Pulse Width", 0.05f, 0.95f, 0.5f),
    toggle("pwmEnabled", "PWM Enabled", false),
    linear("glideTime", "Glide Time", 0.0f, 0.4f, 0.0f),
    linear("unisonPhaseWidth", "Phase Width", 0.0f, 1.0f, 0.42f),
    toggle("unisonRandomPhaseEnabled", "Unison Random Phase", true),
    choice("filterMode", "Filter Mode", filterModeTexts, 0),
    choice("filterModel", "Filter Model", filterModelTexts, 0),
    choice("filterSlope", "Filter Slope", filterSlopeTexts, 1),
    choice("matrix1Source", "Matrix 1 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix1Target", "Matrix 1 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix1Amount", "Matrix 1 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix2Source", "Matrix 2 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix2Target", "Matrix 2 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix2Amount", "Matrix 2 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix3Source", "Matrix 3 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix3Target", "Matrix 3 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix3Amount", "Matrix 3 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix4Source", "Matrix 4 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix4Target", "Matrix 4 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix4Amount", "Matrix 4 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix5Source", "Matrix 5 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix5Target", "Matrix 5 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix5Amount", "Matrix 5 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix6Source", "Matrix 6 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix6Target", "Matrix 6 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix6Amount", "Matrix 6 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix7Source", "Matrix 7 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix7Target", "Matrix 7 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix7Amount", "Matrix 7 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix8Source", "Matrix 8 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix8Target", "Matrix 8 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix8Amount", "Matrix 8 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix9Source", "Matrix 9 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix9Target", "Matrix 9 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix9Amount", "Matrix 9 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix10Source", "Matrix 10 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix10Target", "Matrix 10 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix10Amount", "Matrix 10 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix11Source", "Matrix 11 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix11Target", "Matrix 11 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix11Amount", "Matrix 11 Amount", -1.0f, 1.0f, 0.0f),
    choice("matrix12Source", "Matrix 12 Source", ChoiceVocabulary::matrixSources, 0),
    choice("matrix12Target", "Matrix 12 Target", ChoiceVocabulary::matrixTargets, 0),
    linear("matrix12Amount", "Matrix 12 Amount", -1.0f, 1.0f, 0.0f),
    choice("auraCharacter", "Resonance Character", auraCharacterTexts, 0),
    linear("auraAmount", "Resonance Amount", 0.0f, 1.0f, 0.18f),
    linear("auraMorph", "Resonance Shape", 0.0f, 1.0f, 0.18f),
    linear("auraRate", "Resonance Rate", 0.008f, 0.22f, 0.045f),
    linear("harmonicGlowAmount", "Harmonic Glow Amount", 0.0f, 1.0f, 0.12f),
    linear("harmonicTilt", "Harmonic Tilt", 0.0f, 1.0f, 0.5f),
    linear("airTextureAmount", "Air Texture Amount", 0.0f, 1.0f, 0.14f),
    linear("airTextureColor", "Air Texture Color", 0.0f, 1.0f, 0.44f),
    linear("env2Amount", "Filter Env Amount", 0.0f, 1.0f, 0.22f),
    linear("env2Rate", "Filter Env Rate", 0.0f, 1.0f, 0.26f),
    linear("env3Amount", "Resonance Env Amount", 0.0f, 1.0f, 0.18f),
    linear("env3Rate", "Resonance Env Rate", 0.0f, 1.0f, 0.15f),
    linear("voiceVariation", "Voice Variation", 0.0f, 1.0f, 0.12f),
    linear("osc1Coarse", "Vesk Osc Coarse", -24.0f, 24.0f, 0.0f, 1.0f),
    choice("reverbType", "Reverb Type", reverbTypeTexts, 2),
    choice("delayType", "Delay Type", delayTypeTexts, 0),
    linear("upperWidthFxRate", "Upper Width Rate", 0.01f, 1.2f, 0.11f),
    linear("upperWidthFxDepth", "Upper Width Depth", 0.0f, 1.0f, 0.58f),
    linear("upperWidthFxSpread", "Upper Width Spread", 0.0f, 1.0f, 0.72f),
    linear("upperWidthFxMix", "Upper Width Mix", 0.0f, 1.0f, 0.34f),
    linear("dimensionRate", "Dimension Rate", 0.01f, 1.2f, 0.18f),
    linear("dimensionDepth", "Dimension Depth", 0.0f, 1.0f, 0.44f),
    linear("dimensionSpread", "Dimension Spread", 0.0f, 1.0f, 0.72f),
    linear("dimensionTone", "Dimension Tone", 0.0f, 1.0f, 0.62f),
    linear("dimensionMix", "Dimension Mix", 0.0f, 1.0f, 0.26f),
    linear("sparkleColor", "Glass Color", 0.0f, 1.0f, 0.62f),
    linear("sparkleMotion", "Glass Motion", 0.0f, 1.0f, 0.28f),
    linear("sparkleMix", "Glass Mix", 0.0f, 1.0f, 0.24f),
    linear("glowWarmth", "Glow Warmth", 0.0f, 1.0f, 0.6f),
    linear("glowBloom", "Glow Bloom", 0.0f, 1.0f, 0.38f),
    linear("glowMix", "Glow Mix", 0.0f, 1.0f, 0.24f),
    toggle("sparkleGlowEnabled", "Glass & Glow Enabled", false),
    linear("bassCoreSize", "Section Size", 0.0f, 1.0f, 0.66f),
    linear("bassLowCore", "Low Section", 0.0f, 1.0f, 0.55f),
    linear("bassMidCore", "Mid Section", 0.0f, 1.0f, 0.72f),
    linear("bassHighCore", "High Section", 0.0f, 1.0f, 0.48f),
    linear("bassRegisterSpread", "Register Spread", 0.0f, 1.0f, 0.45f),
    linear("bassOctaveDistribution", "Octave Distribution", -1.0f, 1.0f, 0.0f),
    linear("bassTimingDivergence", "Timing Divergence", 0.0f, 1.0f, 0.0f),
    linear("bassAttackVariation", "Attack Variation", 0.0f, 1.0f, 0.0f),
    linear("bassToneVariation", "Tone Variation", 0.0f, 1.0f, 0.0f),
    linear("bassPhaseLife", "Phase Divergence", 0.0f, 1.0f, 1.0f),
    linear("bassResonanceVariation", "Resonance Variation", 0.0f, 1.0f, 0.0f),
    linear("bassControlledDetune", "Controlled Detune", 0.0f, 1.0f, 0.5f),
    linear("upperSectionWidth", "Upper Section Width", 0.0f, 1.0f, 0.18f),
    linear("upperPlayerSpread", "Upper Player Spread", 0.0f, 1.0f, 0.16f),
    linear("monoCenterWeight", "Center Weight", 0.0f, 1.0f, 0.0f),
    linear("bassNearFarBalance", "Near Far Balance", 0.0f, 1.0f, 0.5f),
    linear("upperStereoDepth", "Upper Stereo Depth", 0.0f, 1.0f, 0.1f),
    linear("bassPositionRandomness", "Seat Randomness", 0.0f, 1.0f, 0.0f),
    linear("bassCohesion", "Bass Cohesion", 0.0f, 1.0f, 0.9f),
    linear("bassFoundationMix", "Foundation Layer", 0.0f, 1.0f, 0.82f),
    linear("bassResonanceMix", "Resonance Layer", 0.0f, 1.0f, 0.48f),
    linear("bassAirMix", "Air Layer", 0.0f, 1.0f, 0.22f),
    linear("bassSectionMotion", "Section Motion", 0.0f, 1.0f, 0.22f),
    linear("bassSectionWeight", "Section Weight", 0.0f, 1.0f, 0.58f),
    linear("subWeight", "Sub Weight", 0.0f, 1.0f, 0.34f),
    linear("subMotion", "Sub Motion", 0.0f, 1.0f, 0.0f),
    linear("gestureContactPosition", "Phase Focus", 0.0f, 1.0f, 0.5f),
    linear("gestureRosin", "Low Grit", 0.0f, 1.0f, 0.35f),
    linear("gestureFriction", "Sub Drive", 0.0f, 1.0f, 0.2f),
    linear("edgeNoise", "Noise Edge", 0.0f, 1.0f, 0.0f),
    linear("gestureAttackTransient", "Attack Punch", 0.0f, 1.0f, 0.35f),
    linear("gestureBloomTime", "Glide Time", 0.0f, 1.0f, 0.45f),
    linear("gestureSwellDepth", "Low Swell", 0.0f, 1.0f, 0.0f),
    linear("gestureTremoloRate", "Pulse Rate", 0.0f, 1.0f, 0.5f),
    linear("gestureTremoloDepth", "Pulse Depth", 0.0f, 1.0f, 0.0f),
    linear("gesturePulseShape", "Pulse Shape", 0.0f, 1.0f, 0.5f),
    linear("gestureScrape", "Growl", 0.0f, 1.0f, 0.0f),
    linear("gestureHarmonicExcitation", "Harmonics", 0.0f, 1.0f, 0.5f),
    linear("gestureEdge", "Bass Edge", 0.0f, 1.0f, 0.5f),
    linear("gestureGrain", "Bass Grain", 0.0f, 1.0f, 0.0f),
    linear("gestureBodySend", "Low Body", 0.0f, 1.0f, 0.58f),
    linear("gestureDamping", "Tightness", 0.0f, 1.0f, 0.52f),
    linear("gestureRetrigger", "Retrigger Behaviour", 0.0f, 1.0f, 0.5f),
    linear("gestureHumanize", "Phase Life", 0.0f, 1.0f, 0.0f),
    linear("gestureWeight", "Bass Mass", 0.0f, 1.0f, 0.5f),
    linear("gestureWidth", "Upper Width", 0.0f, 1.0f, 0.18f),
    linear("gestureMotion", "Bass Motion", 0.0f, 1.0f, 0.0f),
    linear("gestureVelocity", "Velocity Punch", 0.0f, 1.0f, 0.58f),
    linear("shapeFundamental", "Shape Fundamental", 0.0f, 1.0f, 0.5f),
    linear("shapeEvenHarmonics", "Shape Even Harmonics", 0.0f, 1.0f, 0.5f),
    linear("shapeOddHarmonics", "Shape Odd Harmonics", 0.0f, 1.0f, 0.5f),
    linear("shapeSpectralTilt", "Shape Spectral Tilt", 0.0f, 1.0f, 0.5f),
    linear("shapeInharmonicity", "Shape Inharmonicity", 0.0f, 1.0f, 0.0f),
    linear("shapeHarmonicFocus", "Shape Harmonic Focus", 0.0f, 1.0f, 0.5f),
    linear("shapeLowBody", "Shape Low Body", 0.0f, 1.0f, 0.5f),
    linear("shapeMidBody", "Shape Mid Body", 0.0f, 1.0f, 0.5f),
    linear("shapeHighBody", "Shape High Body", 0.0f, 1.0f, 0.5f),
    linear("shapeBodyWeight", "Shape Body Weight", 0.0f, 1.0f, 0.5f),
    linear("shapeCavity", "Shape Cavity", 0.0f, 1.0f, 0.0f),
    linear("shapeBodyDensity", "Shape Body Density", 0.0f, 1.0f, 0.5f),
    linear("shapeWood", "Shape Wood", 0.0f, 1.0f, 0.0f),
    linear("shapeGlass", "Shape Glass", 0.0f, 1.0f, 0.0f),
    linear("shapeMetal", "Shape Metal", 0.0f, 1.0f, 0.0f),
    linear("shapeCrystal", "Shape Crystal", 0.0f, 1.0f, 0.0f),
    linear("shapeGrain", "Shape Grain", 0.0f, 1.0f, 0.0f),
    linear("shapeEdge", "Shape Edge", 0.0f, 1.0f, 0.5f),
    linear("shapeAirLayer", "Shape Air Layer", 0.0f, 1.0f, 0.5f),
    linear("shapeShimmer", "Shape Shimmer", 0.0f, 1.0f, 0.0f),
    linear("shapeBreath", "Shape Breath", 0.0f, 1.0f, 0.0f),
    linear("shapeFrost", "Shape Frost", 0.0f, 1.0f, 0.0f),
    linear("shapeDamping", "Shape Damping", 0.0f, 1.0f, 0.5f),
    linear("shapeDrive", "Shape Drive", 0.0f, 1.0f, 0.0f),
    linear("envAmpDecay", "Amp Decay", 0.0f, 1.0f, 0.0f),
    linear("envAmpSustain", "Amp Sustain", 0.0f, 1.0f, 1.0f),
    linear("envAmpCurve", "Amp Curve", 0.0f, 1.0f, 0.5f),
    linear("envAmpVelocity", "Amp Velocity", 0.0f, 1.0f, 0.5f),
    linear("envGestureAttack", "Punch Env Attack", 0.0f, 1.0f, 0.08f),
    linear("envGestureDecay", "Punch Env Decay", 0.0f, 1.0f, 0.22f),
    linear("envGestureSustain", "Punch Env Sustain", 0.0f, 1.0f, 0.72f),
    linear("envGestureRelease", "Punch Env Release", 0.0f, 1.5f, 0.3f),
    linear("envGestureAmount", "Punch Env Amount", -1.0f, 1.0f, 0.0f),
    linear("envGestureVelocity", "Punch Env Velocity", 0.0f, 1.0f, 0.5f),
    linear("envBodyAttack", "Body Env Attack", 0.0f, 1.0f, 0.18f),
    linear("envBodyDecay", "Body Env Decay", 0.0f, 1.0f, 0.38f),
    linear("envBodySustain", "Body Env Sustain", 0.0f, 1.0f, 0.78f),
    linear("envBodyRelease", "Body Env Release", 0.0f, 1.5f, 0.58f),
    linear("envBodyAmount", "Body Env Amount", -1.0f, 1.0f, 0.0f),
    linear("envBodyVelocity", "Body Env Velocity", 0.0f, 1.0f, 0.5f),
    linear("envSpectralAttack", "Growl Env Attack", 0.0f, 1.0f, 0.1f),
    linear("envSpectralDecay", "Growl Env Decay", 0.0f, 1.0f, 0.3f),
    linear("envSpectralSustain", "Growl Env Sustain", 0.0f, 1.0f, 0.68f),
    linear("envSpectralRelease", "Growl Env Release", 0.0f, 1.5f, 0.42f),
    linear("envSpectralAmount", "Growl Env Amount", -1.0f, 1.0f, 0.0f),
    linear("envSpectralVelocity", "Growl Env Velocity", 0.0f, 1.0f, 0.5f),
    toggle("filter1Enabled", "Filter One Enabled", false),
    toggle("filter2Enabled", "Filter Two Enabled", false),
    choice("filterRouting", "Filter Routing", filterRoutingTexts, 0),
    choice("filter1Model", "Filter One Model", filterSectionModelTexts, 0),
    choice("filter1Mode", "Filter One Mode", filterSectionModeTexts, 0),
    choice("filter1Slope", "Filter One Slope", filterSlopeTexts, 0),
    centreSkewed("filter1Cutoff", "Filter One Cutoff", 20.0f, 20000.0f, 1.0f, 1000.0f, 10000.0f),
    linear("filter1Resonance", "Filter One Resonance", 0.0f, 1.0f, 0.12f),
    linear("filter1Drive", "Filter One Drive", 0.0f, 1.0f, 0.05f),
    linear("filter1KeyTrack", "Filter One Key Track", 0.0f, 1.0f, 0.25f),
    linear("filter1EnvAmount", "Filter One Envelope", -1.0f, 1.0f, 0.0f),
    linear("filter1Velocity", "Filter One Velocity", 0.0f, 1.0f, 0.2f),
    choice("filter2Model", "Filter Two Model", filterSectionModelTexts, 0),
    choice("filter2Mode", "Filter Two Mode", filterSectionModeTexts, 0),
    choice("filter2Slope", "Filter Two Slope", filterSlopeTexts, 0),
    centreSkewed("filter2Cutoff", "Filter Two Cutoff", 20.0f, 20000.0f, 1.0f, 1000.0f, 6500.0f),
    linear("filter2Resonance", "Filter Two Resonance", 0.0f, 1.0f, 0.08f),
    linear("filter2Drive", "Filter Two Drive", 0.0f, 1.0f, 0.0f),
    linear("filter2KeyTrack", "Filter Two Key Track", 0.0f, 1.0f, 0.15f),
    linear("filter2EnvAmount", "Filter Two Envelope", -1.0f, 1.0f, 0.0f),
    linear("filterBalance", "Filter Balance", 0.0f, 1.0f, 0.35f),
    centreSkewed("filterEnvAttack", "Filter Envelope Attack", 0.001f, 10.0f, 0.001f, 0.4f, 0.05f),
    centreSkewed("filterEnvDecay", "Filter Envelope Decay", 0.001f, 20.0f, 0.001f, 0.8f, 0.6f),
    linear("filterEnvSustain", "Filter Envelope Sustain", 0.0f, 1.0f, 0.72f),
    centreSkewed("filterEnvRelease", "Filter Envelope Release", 0.001f, 45.0f, 0.001f, 1.2f, 2.0f),
    linear("filterEnvCurve", "Filter Envelope Curve", 0.0f, 1.0f, 0.5f),
    linear("filterEnvVelocity", "Filter Envelope Velocity", 0.0f, 1.0f, 0.25f),
    linear("filterFormantShift", "Filter Formant Shift", -24.0f, 24.0f, 0.0f, 0.01f),
    linear("filterAirDamping", "Filter Air Damping", 0.0f, 1.0f, 0.0f),
    linear("filterLowFocus", "Filter Low End Focus", -1.0f, 1.0f, 0.0f),
    linear("filterHarmonicTracking", "Filter Harmonic Tracking", -1.0f, 1.0f, 0.0f),
    linear("filterStereo", "Filter Stereo", 0.0f, 1.0f, 0.0f),
    linear("filterMotion", "Filter Motion", 0.0f, 1.0f, 0.0f),
    linear("modEnv1Attack", "Motion Env 1 Attack", 0.001f, 30.0f, 0.08f),
    linear("modEnv1Decay", "Motion Env 1 Decay", 0.001f, 30.0f, 0.42f),
    linear("modEnv1Sustain", "Motion Env 1 Sustain", 0.0f, 1.0f, 0.62f),
    linear("modEnv1Release", "Motion Env 1 Release", 0.001f, 45.0f, 1.4f),
    linear("modEnv1Curve", "Motion Env 1 Curve", 0.0f, 1.0f, 0.5f),
    linear("modEnv1Velocity", "Motion Env 1 Velocity", 0.0f, 1.0f, 0.35f),
    linear("modEnv2Attack", "Motion Env 2 Attack", 0.001f, 30.0f, 0.45f),
    linear("modEnv2Decay", "Motion Env 2 Decay", 0.001f, 30.0f, 1.2f),
    linear("modEnv2Sustain", "Motion Env 2 Sustain", 0.0f, 1.0f, 0.74f),
    linear("modEnv2Release", "Motion Env 2 Release", 0.001f, 45.0f, 3.2f),
    linear("modEnv2Curve", "Motion Env 2 Curve", 0.0f, 1.0f, 0.42f),
    linear("modEnv2Velocity", "Motion Env 2 Velocity", 0.0f, 1.0f, 0.2f),
    linear("modEnv3Attack", "Motion Env 3 Attack", 0.001f, 30.0f, 1.2f),
    linear("modEnv3Decay", "Motion Env 3 Decay", 0.001f, 30.0f, 2.4f),
    linear("modEnv3Sustain", "Motion Env 3 Sustain", 0.0f, 1.0f, 0.52f),
    linear("modEnv3Release", "Motion Env 3 Release", 0.001f, 45.0f, 6.5f),
    linear("modEnv3Curve", "Motion Env 3 Curve", 0.0f, 1.0f, 0.58f),
    linear("modEnv3Velocity", "Motion Env 3 Velocity", 0.0f, 1.0f, 0.12f),
    linear("modEnv4Attack", "Motion Env 4 Attack", 0.001f, 30.0f, 3.2f),
    linear("modEnv4Decay", "Motion Env 4 Decay", 0.001f, 30.0f, 4.8f),
    linear("modEnv4Sustain", "Motion Env 4 Sustain", 0.0f, 1.0f, 0.68f),
    linear("modEnv4Release", "Motion Env 4 Release", 0.001f, 45.0f, 12.0f),
    linear("modEnv4Curve", "Motion Env 4 Curve", 0.0f, 1.0f, 0.5f),
    linear("modEnv4Velocity", "Motion Env 4 Velocity", 0.0f, 1.0f, 0.08f),
    toggle("lfo1Enabled", "LFO 1 Enabled", true),
    toggle("lfo2Enabled", "LFO 2 Enabled", true),
    toggle("lfo3Enabled", "LFO 3 Enabled", true),
    toggle("rnd1Enabled", "Random 1 Enabled", true),
    toggle("rnd2Enabled", "Random 2 Enabled", true),
    toggle("modEnv1Enabled", "Motion Env 1 Enabled", true),
    toggle("modEnv2Enabled", "Motion Env 2 Enabled", true),
    toggle("modEnv3Enabled", "Motion Env 3 Enabled", true),
    toggle("modEnv4Enabled", "Motion Env 4 Enabled", true),
    toggle("matrix1Enabled", "Matrix 1 Enabled", false),
    toggle("matrix2Enabled", "Matrix 2 Enabled", false),
    toggle("matrix3Enabled", "Matrix 3 Enabled", false),
    toggle("matrix4Enabled", "Matrix 4 Enabled", false),
    toggle("matrix5Enabled", "Matrix 5 Enabled", false),
    toggle("matrix6Enabled", "Matrix 6 Enabled", false),
    toggle("matrix7Enabled", "Matrix 7 Enabled", false),
    toggle("matrix8Enabled", "Matrix 8 Enabled", false),
    toggle("matrix9Enabled", "Matrix 9 Enabled", false),
    toggle("matrix10Enabled", "Matrix 10 Enabled", false),
    toggle("matrix11Enabled", "Matrix 11 Enabled", false),
    toggle("matrix12Enabled", "Matrix 12 Enabled", false),

}};
} // namespace parameterRows

// All parameters in host order (host index = position).
inline constexpr const std::array<ParameterSpec, parameterCount>& parameterSpecs = parameterRows::table;

// The host index of a parameter ID, or -1 when the layout has no such parameter. Usable at compile
// time: `constexpr auto cutoff = findParameterIndex("filter1Cutoff");` costs nothing at run time.
constexpr int findParameterIndex(std::string_view id) noexcept
{
    // A linear scan of up to 357 string comparisons that returns the first match; IDs are unique,
    // so that match is the only one. Run at compile time it leaves a constant, which is why the
    // audio-thread reads bind their indices with constexpr.
    for (std::size_t index = 0; index < parameterSpecs.size(); ++index)
        if (id == parameterSpecs[index].id)
            return static_cast<int>(index);
    // A result of -1 is what parameterRead stores for an unknown ID. rawValue and modulatedValue
    // then return the fallback, and readMatchesLayout reports false.
    return -1;
}

// The layout row of a parameter ID, or null when the layout has no such parameter.
constexpr const ParameterSpec* findParameterSpec(std::string_view id) noexcept
{
    // This shares the same scan, so a row pointer and a host index found for one ID always refer
    // to the same row.
    const auto index = findParameterIndex(id);
    // The pointer refers into the constexpr table, which has static storage, so it stays valid for
    // the whole program. The layout's target check uses a null result to reject a matrix target
    // whose ID names no row.
    return index < 0 ? nullptr : &parameterSpecs[static_cast<std::size_t>(index)];
}

// The choice text at an index, whichever vocabulary the choice uses.
constexpr const char* choiceText(const ParameterSpec& spec, int index) noexcept
{
    // No bounds check is made: the caller must pass an index from 0 to spec.numTexts - 1, as the
    // layout's choiceTexts loop does.
    switch (spec.vocabulary)
    {
    case ChoiceVocabulary::matrixSources:
        // For a matrixSources choice, spec.numTexts equals matrixSourceCount, so a loop bounded by
        // numTexts stays inside this list.
        return matrixSourceNames[static_cast<std::size_t>(index)];
    case ChoiceVocabulary::matrixTargets:
        // The target vocabulary's texts are the descriptors' display names, in descriptor order,
        // so a stored target index and a descriptor index are the same number.
        return matrixTargetDescriptors[static_cast<std::size_t>(index)].displayName;
    case ChoiceVocabulary::own:
        break;
    }
    // This is reached only for own vocabulary, and it relies on texts being non-null, which holds
    // only for rows built by the template choice constructor. Calling it for any other row
    // dereferences a null pointer.
    return spec.texts[index];
}
