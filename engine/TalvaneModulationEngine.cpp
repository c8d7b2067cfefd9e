/*
 * Turns plugin parameters, host tempo and MIDI into one block's modulation frame of LFO,
 * sample-and-hold random and envelope outputs. processBlock first builds the per-block settings.
 * It then cuts the block at each MIDI event's sample position, rendering the stretch before an
 * event and then letting the event change the held-note, pedal and envelope state. Each stretch
 * fills per-sample inputs for the LFO and random chains in runs, smooths all chains together
 * through one-pole filters, and steps the envelopes sample by sample. Only the state at the end of
 * the block reaches the frame, together with LFO phase and envelope stage and progress. prepare
 * must run before processBlock, since it sets the sample rate and calls reset.
 */
#include "engine/TalvaneModulationEngine.h"

#include "engine/CompileTimeChoice.h"
#include "engine/FastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Generator states that reset() gives the two random sources; fixed so that a reset
// replays the same wandering.
constexpr std::uint32_t random1Seed = 0xC87DF0EFu;
constexpr std::uint32_t random2Seed = 0x9CDF71A0u;

// Beats per LFO cycle for each sync division (index 0 is the free rate and never divides).
constexpr double beatsPerCycle[] = {0.0, 16.0,      8.0, 4.0,       2.0,  4.0 / 3.0,
                                    1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0};
constexpr int maxSyncIndex = 11;

// Release ends at this level; with the release factor below, a release starting from full level
// reaches it exactly at the release time.
constexpr float releaseFloor = 0.00001f;
// A sustain at or above this skips the decay stage, which would fall by almost nothing.
constexpr float sustainWithoutDecay = 0.99999f;
// Caps on the per-note and total held-note counters, so repeated note-ons cannot grow them without
// end.
constexpr int maxNoteCount = 1024;
constexpr int maxHeldNoteTotal = 16384;

// Clamp that also confines NaN (to the lower bound), so a broken input cannot reach the state.
float clampInput(float value, float low, float high)
{
    return value > low ? (value < high ? value : high) : low;
}

double clampInput(double value, double low, double high)
{
    return value > low ? (value < high ? value : high) : low;
}

// A time or rate that is not a finite number falls back to the bottom of its range.
double finiteClamped(float value, double low, double high)
{
    // +infinity also goes to low here, where clampInput alone would give high.
    return std::isfinite(value) ? clampInput(static_cast<double>(value), low, high) : low;
}

// A host tempo that is not finite counts as no tempo at all: it would otherwise pass the
// tempo limits and leave the LFO phase NaN until the next reset.
double resolveSyncedLfoRateHz(float rateHz, int sync, double bpm, bool bpmValid)
{
    // Sync 0 or below means the free rate in Hz, held to 0.001..20.
    if (sync < 1)
        return finiteClamped(rateHz, 0.001, 20.0);

    // Sync values above 11 use the fastest division.
    const int index = std::min(sync, maxSyncIndex);
    // With no usable tempo the rate follows 120 beats per minute.
    double beatsPerSecond = 2.0;
    if (bpmValid && std::isfinite(bpm))
        beatsPerSecond = bpm < 20.0 ? 20.0 / 60.0 : (bpm > 300.0 ? 300.0 / 60.0 : bpm / 60.0);

    // Example: 120 bpm with sync 3 (4 beats per cycle) gives 2 / 4 = 0.5 Hz; sync 11 at 300 bpm
    // would be 30 Hz and is held to 20.
    return clampInput(beatsPerSecond / beatsPerCycle[index], 0.001, 20.0);
}

float onePoleCoefficient(double sampleRate, double tau)
{
    // Per-sample weight of a one-pole with a time constant of tau seconds; at 48000 Hz and tau
    // 0.35 it is about 0.0000595.
    return static_cast<float>(1.0 - std::exp(-1.0 / (sampleRate * tau)));
}

float lfoSmoothingCoefficient(float smooth, double sampleRate)
{
    // A broken or negative smoothing gives 1, which passes the input straight through.
    if (!std::isfinite(smooth) || smooth < 0.0f)
        return 1.0f;

    const double s = smooth;
    // The time constant grows with the square of smooth: 0.5 gives 0.0875 s, 1 or more gives 0.35
    // s, and smooth 0 gives tau 0 and so weight 1.
    const double tau = smooth > 1.0f ? 0.35 : 0.35 * s * s;
    return tau <= 0.000001 ? 1.0f : onePoleCoefficient(sampleRate, tau);
}

float randomSmoothingCoefficient(float smooth, double sampleRate)
{
    if (!std::isfinite(smooth) || smooth <= 0.0001f)
        return 1.0f; // steps straight to each new target

    const double s = smooth;
    // 0.0015 s at the bottom, growing as the square up to 2.4015 s at smooth 1, which values above
    // 1 also use.
    const double tau = smooth > 1.0f ? 2.4015 : 2.4 * s * s + 0.0015;
    return onePoleCoefficient(sampleRate, tau);
}

float biasOffset(float bias)
{
    // Maps bias 0..1 linearly onto an offset of -0.6..0.6, with 0.5 giving none and 0.75 giving
    // 0.3; NaN counts as the low end.
    if (bias < 0.0f || std::isnan(bias))
        return -0.6f;
    if (bias > 1.0f)
        return 0.6f;
    return (bias - 0.5f) * 1.2f;
}

float unitFromState(std::uint32_t state)
{
    // Takes the low 24 bits, scales them to 0..1 and then to -1..1.
    return static_cast<float>(state & 0xFFFFFFu) / 16777215.0f * 2.0f - 1.0f;
}

size_t noteIndex(int note)
{
    // Note numbers outside 0..127 share the end slots rather than indexing past the counters.
    return static_cast<size_t>(std::clamp(note, 0, 127));
}

using talvane::simd::Float4;
namespace fm = talvane::fastmath;
namespace simd = talvane::simd;

// The LFO waveforms of a phase p in [0, 1), written once for one sample and for four.
template <int Shape, typename T> T lfoWave(T p) noexcept
{
    // Shape 1 is a triangle from -1 at p = 0 up to 1 at p = 0.5, shape 2 a rising saw, and shape 0
    // (or any value not 1..3) a sine through sinCycles.
    if constexpr (Shape == 1)
        return 1.0f - 4.0f * simd::abs(p - 0.5f);
    else if constexpr (Shape == 2)
        return 2.0f * p - 1.0f;
    else if constexpr (Shape == 3) // a 16-step sine; floor(16 p) / 16 is exact
        return fm::sinCycles(simd::toFloat(simd::truncate(16.0f * p)) * 0.0625f);
    else
        return fm::sinCycles(p);
}

// Calls action with the LFO shape (held to 0..3) as a compile-time constant.
template <typename Action> void withLfoShape(int shape, Action&& action)
{
    talvane::withChoice<4>(shape, std::forward<Action>(action));
}

// The bend of shapeBipolar, sorted out once for a block: none, u^e, or 1 - (1 - u)^e.
struct BendCurve
{
    enum Kind
    {
        straight,
        power,
        mirroredPower
    };
    Kind kind = straight;
    float exponent = 1.0f;

    // Bend 0.5 (within 0.0005) is straight; above it u^e with e rising to 5 at bend 1, below it
    // the mirrored curve with e rising to 5 at bend 0. Example: bend 0.75 gives a = 0.5 and power
    // 3. NaN fails every test and stays straight.
    static BendCurve of(float bend)
    {
        if (bend < 0.0f)
            return {mirroredPower, 5.0f};
        if (bend > 1.0f)
            return {power, 5.0f};
        const float a = (bend - 0.5f) * 2.0f;
        if (a > 0.001f)
            return {power, 4.0f * a + 1.0f};
        if (a < -0.001f)
            return {mirroredPower, 1.0f - 4.0f * a};
        return {};
    }
};

template <typename T> T bipolar(T value, const BendCurve& curve, float biasOffset)
{
    // Maps -1..1 onto u in 0..1, bends it, maps it back and adds the bias. Example: value 0 with
    // power 3 gives u = 0.125, so -0.75 before bias.
    T u = simd::clamp(value * 0.5f + 0.5f, 0.0f, 1.0f);
    if (curve.kind == BendCurve::power)
        u = fm::pow(u, curve.exponent);
    else if (curve.kind == BendCurve::mirroredPower)
        u = 1.0f - fm::pow(1.0f - u, curve.exponent);
    return simd::clamp(2.0f * u - 1.0f + biasOffset, -1.0f, 1.0f);
}

// An LFO or random phase plus its increment: frac of it, in the common case [0, 2) without the
// call to floor (exact there).
double wrapPhase(double phase)
{
    // Example: 1.3 becomes 0.3; only values outside [0, 2) pay for floor.
    if (phase >= 0.0 && phase < 2.0)
        return phase >= 1.0 ? phase - 1.0 : phase;
    return phase - std::floor(phase);
}

} // namespace

void TalvaneModulationEngine::prepare(double newSampleRate)
{
    // Written so that NaN lands on the floor as well.
    sampleRate = newSampleRate > 1.0 ? newSampleRate : 1.0;
    // Every prepare therefore starts from the seeded, silent state.
    reset();
}

void TalvaneModulationEngine::reset()
{
    for (auto& lfo : lfoStates)
        lfo = {};

    const std::uint32_t seeds[numRandomSources] = {random1Seed, random2Seed};
    for (size_t i = 0; i < numRandomSources; ++i)
    {
        auto& rnd = randomStates[i];
        rnd.phase = 0.0;
        rnd.value = 0.0f;
        rnd.generatorState = seeds[i];
        // The first target comes from the seed itself, before any generator step.
        rnd.target = unitFromState(rnd.generatorState);
    }

    for (auto& env : envelopeStates)
        env = {};

    noteCounts.fill(0);
    heldNoteTotal = 0;
    sustainPedalDown = false;
    frame = {};
}

TalvaneModulationFrame TalvaneModulationEngine::processBlock(int numSamples,
                                                             const TalvaneModulationParameters& p,
                                                             const juce::MidiBuffer& midi)
{
    // An empty or negative block returns the last frame unchanged, and its MIDI is not handled.
    if (numSamples < 1)
        return frame;

    BlockSettings settings; // everything disabled until filled
    if (p.modulationBypass)
    {
        // Nothing runs, but MIDI is still counted so that the held-note state stays true.
        for (size_t i = 0; i < numLfos; ++i)
        {
            frame.lfoValue[i] = 0.0f;
            frame.lfoPhase[i] = static_cast<float>(lfoStates[i].phase);
        }
        frame.randomValue.fill(0.0f);
        // Envelopes are stopped, and settings.envelopeEnabled stays all false, so note-ons below
        // cannot restart them during bypass.
        forceStopEnvelopes();
    }
    else
    {
        prepareBlockSettings(p, settings);
    }

    int rendered = 0;
    for (const auto metadata : midi)
    {
        // An event with a negative position is handled without rendering anything first.
        if (metadata.samplePosition >= 0)
        {
            // Positions past the block end are held to it, so such events act after the whole
            // block is rendered.
            const int position = std::min(metadata.samplePosition, numSamples);
            // Several events at the same position render nothing between them.
            if (position > rendered)
            {
                renderStretch(position - rendered, settings);
                rendered = position;
            }
        }

        // Only channel messages matter here; longer ones (SysEx) would make MidiMessage allocate.
        if (metadata.numBytes <= 3)
            handleMidiMessage(metadata.getMessage(), settings.envelopeEnabled);
    }

    if (rendered < numSamples)
        renderStretch(numSamples - rendered, settings);

    // Envelope outputs are written once, from the state after the last stretch.
    writeEnvelopeFrame(settings);
    return frame;
}

void TalvaneModulationEngine::prepareBlockSettings(const TalvaneModulationParameters& p,
                                                   BlockSettings& settings)
{
    struct LfoFields
    {
        bool enabled;
        float rate, depth, phase, smooth, bend, bias;
        int shape, sync;
    };
    // Gathers the numbered parameters so that one loop per source kind can read them.
    const LfoFields lfoFields[numLfos] = {
        {p.lfo1Enabled, p.lfo1Rate, p.lfo1Depth, p.lfo1Phase, p.lfo1Smooth, p.lfo1Bend, p.lfo1Bias,
         p.lfo1Shape, p.lfo1Sync},
        {p.lfo2Enabled, p.lfo2Rate, p.lfo2Depth, p.lfo2Phase, p.lfo2Smooth, p.lfo2Bend, p.lfo2Bias,
         p.lfo2Shape, p.lfo2Sync},
        {p.lfo3Enabled, p.lfo3Rate, p.lfo3Depth, p.lfo3Phase, p.lfo3Smooth, p.lfo3Bend, p.lfo3Bias,
         p.lfo3Shape, p.lfo3Sync},
    };

    for (size_t i = 0; i < numLfos; ++i)
    {
        const auto& f = lfoFields[i];
        auto& s = settings.lfos[i];
        s.enabled = f.enabled;
        if (!f.enabled)
        {
            frame.lfoValue[i] = 0.0f;
            // A disabled LFO reports zero, but its phase stays frozen where it was.
            frame.lfoPhase[i] = static_cast<float>(lfoStates[i].phase);
            continue;
        }

        // Phase increment per sample is the rate in Hz over the sample rate, so 0.5 Hz at 48000 Hz
        // adds about 0.0000104.
        s.increment = resolveSyncedLfoRateHz(f.rate, f.sync, p.hostBpm, p.hostBpmValid) / sampleRate;
        s.depth = clampInput(f.depth, 0.0f, 1.0f);
        s.phaseOffset = clampInput(f.phase, 0.0f, 1.0f);
        s.bend = clampInput(f.bend, 0.0f, 1.0f);
        s.bias = clampInput(f.bias, 0.0f, 1.0f);
        s.shape = std::clamp(f.shape, 0, 3);
        // Smoothing weights are recomputed each block from the current sample rate.
        s.smoothing = talvane::OnePoleGroups(lfoSmoothingCoefficient(f.smooth, sampleRate));
    }

    struct RandomFields
    {
        bool enabled;
        float rate, depth, smooth, bias;
    };
    const RandomFields randomFields[numRandomSources] = {
        {p.rnd1Enabled, p.rnd1Rate, p.rnd1Depth, p.rnd1Smooth, p.rnd1Bias},
        {p.rnd2Enabled, p.rnd2Rate, p.rnd2Depth, p.rnd2Smooth, p.rnd2Bias},
    };

    for (size_t i = 0; i < numRandomSources; ++i)
    {
        const auto& f = randomFields[i];
        auto& s = settings.randoms[i];
        s.enabled = f.enabled;
        if (!f.enabled)
        {
            frame.randomValue[i] = 0.0f;
            continue;
        }

        // The random rate is held to 0.001..6 new targets per second; 6 Hz at 48000 Hz draws every
        // 8000 samples.
        s.increment = finiteClamped(f.rate, 0.001, 6.0) / sampleRate;
        s.depth = clampInput(f.depth, 0.0f, 1.0f);
        s.biasOffset = biasOffset(f.bias);
        s.smoothing = talvane::OnePoleGroups(randomSmoothingCoefficient(f.smooth, sampleRate));
    }

    struct EnvelopeFields
    {
        bool enabled;
        float attack, decay, sustain, release, curve, velocity;
    };
    const EnvelopeFields envelopeFields[numEnvelopes] = {
        {p.modEnv1Enabled, p.modEnv1Attack, p.modEnv1Decay, p.modEnv1Sustain, p.modEnv1Release,
         p.modEnv1Curve, p.modEnv1Velocity},
        {p.modEnv2Enabled, p.modEnv2Attack, p.modEnv2Decay, p.modEnv2Sustain, p.modEnv2Release,
         p.modEnv2Curve, p.modEnv2Velocity},
        {p.modEnv3Enabled, p.modEnv3Attack, p.modEnv3Decay, p.modEnv3Sustain, p.modEnv3Release,
         p.modEnv3Curve, p.modEnv3Velocity},
        {p.modEnv4Enabled, p.modEnv4Attack, p.modEnv4Decay, p.modEnv4Sustain, p.modEnv4Release,
         p.modEnv4Curve, p.modEnv4Velocity},
    };

    for (size_t i = 0; i < numEnvelopes; ++i)
    {
        const auto& f = envelopeFields[i];
        auto& s = settings.envelopes[i];
        s.enabled = f.enabled;
        settings.envelopeEnabled[i] = f.enabled;
        if (!f.enabled)
        {
            // A disabled envelope is cleared, so enabling it again starts from the default state.
            envelopeStates[i] = {};
            continue;
        }

        const double attackSamples = finiteClamped(f.attack, 0.001, 30.0) * sampleRate;
        const double decaySamples = finiteClamped(f.decay, 0.001, 30.0) * sampleRate;
        const double releaseSamples = finiteClamped(f.release, 0.001, 45.0) * sampleRate;
        s.sustain = clampInput(f.sustain, 0.0f, 1.0f);
        // Linear attack: 0.01 s at 48000 Hz is 480 samples, a step of 1/480; a stage shorter than
        // one sample finishes in one step.
        s.attackStep = attackSamples <= 1.0 ? 1.0f : static_cast<float>(1.0 / attackSamples);
        s.decayStep =
            decaySamples <= 1.0 ? 1.0f - s.sustain : static_cast<float>((1.0 - s.sustain) / decaySamples);
        // Exponential release that falls by a factor of 100000 over the release time.
        s.releaseFactor = static_cast<float>(std::pow(0.00001, 1.0 / releaseSamples));
        s.curve = clampInput(f.curve, 0.0f, 1.0f);
        s.velocitySensitivity = clampInput(f.velocity, 0.0f, 1.0f);
    }
}

void TalvaneModulationEngine::renderStretch(int numSamples, const BlockSettings& settings)
{
    SmoothingRun run; // a disabled source's chain keeps its zeros
    // Works through the stretch in runs of at most runLength samples, the size of the per-sample
    // phase buffer in renderLfoRun.
    for (int start = 0; start < numSamples; start += runLength)
    {
        const int length = std::min(runLength, numSamples - start);
        for (size_t i = 0; i < numLfos; ++i)
            if (settings.lfos[i].enabled)
                renderLfoRun(lfoStates[i], settings.lfos[i], length, run, i);
        for (size_t i = 0; i < numRandomSources; ++i)
            if (settings.randoms[i].enabled)
                renderRandomRun(randomStates[i], settings.randoms[i], length, run, numLfos + i);
        // All chains are smoothed in one call, after every enabled source has filled its inputs
        // for this run.
        smooth(run, length);
        for (size_t i = 0; i < numLfos; ++i)
            if (settings.lfos[i].enabled)
                lfoStates[i].smoothed = run.values[i];
        for (size_t i = 0; i < numRandomSources; ++i)
            if (settings.randoms[i].enabled)
                randomStates[i].value = run.values[numLfos + i];
    }

    for (size_t i = 0; i < numLfos; ++i)
    {
        const auto& s = settings.lfos[i];
        if (!s.enabled)
            continue;
        // Depth scales the smoothed shape; the frame holds the value at the end of the stretch.
        frame.lfoValue[i] = std::clamp(lfoStates[i].smoothed * s.depth, -1.0f, 1.0f);
        frame.lfoPhase[i] = static_cast<float>(lfoStates[i].phase);
    }

    for (size_t i = 0; i < numRandomSources; ++i)
    {
        const auto& s = settings.randoms[i];
        if (!s.enabled)
            continue;
        // Bias is added before depth, so depth 0 silences the source whatever the bias.
        const float biased = std::clamp(randomStates[i].value + s.biasOffset, -1.0f, 1.0f);
        frame.randomValue[i] = std::clamp(biased * s.depth, -1.0f, 1.0f);
    }

    // Envelopes step by themselves, outside the smoothing runs.
    for (size_t i = 0; i < numEnvelopes; ++i)
        if (settings.envelopes[i].enabled)
            advanceEnvelope(envelopeStates[i], settings.envelopes[i], numSamples);
}

void TalvaneModulationEngine::renderLfoRun(LfoState& state, const LfoSettings& s, int length,
                                           SmoothingRun& run, size_t chain)
{
    std::array<float, runLength> phases{};
    for (int n = 0; n < length; ++n)
    {
        // The phase is kept in double so that tiny increments still accumulate; only the copy for
        // the wave is float.
        state.phase = wrapPhase(state.phase + s.increment);
        phases[static_cast<size_t>(n)] = static_cast<float>(state.phase);
    }
    // The phase offset keeps the sum in [0, 2): truncation is the floor there.
    const auto curve = BendCurve::of(s.bend);
    const float offset = biasOffset(s.bias);
    auto& shaped = run.inputs[chain];
    withLfoShape(s.shape,
                 [&](auto shape)
                 {
                     for (int n = 0; n < length; n += 4)
                     {
                         const Float4 shifted = Float4::load(phases.data() + n) + s.phaseOffset;
                         const Float4 p = shifted - simd::toFloat(simd::truncate(shifted));
                         bipolar(lfoWave<shape.value>(p), curve, offset).store(shaped.data() + n);
                     }
                 });
    // The chain starts from this LFO's last smoothed value, and smooth() reaches the settings'
    // smoother through this pointer.
    run.values[chain] = state.smoothed;
    run.smoothers[chain] = &s.smoothing;
}

void TalvaneModulationEngine::renderRandomRun(RandomState& state, const RandomSettings& s, int length,
                                              SmoothingRun& run, size_t chain)
{
    auto& targets = run.inputs[chain];
    for (int n = 0; n < length; ++n)
    {
        state.phase += s.increment;
        // Crossing 1 draws a new target, so the inputs are steps held between draws, rounded off
        // later by smooth().
        if (state.phase >= 1.0)
        {
            state.phase = wrapPhase(state.phase);
            state.target = nextRandomBipolar(state.generatorState);
        }
        targets[static_cast<size_t>(n)] = state.target;
    }
    run.values[chain] = state.value;
    run.smoothers[chain] = &s.smoothing;
}

void TalvaneModulationEngine::smooth(SmoothingRun& run, int length)
{
    // Each one-pole waits on its own previous sample: they run four samples at a time (a run's
    // last few one at a time), and all of them side by side, so that the processor overlaps
    // those waits. Only each run's last value is kept.
    const int groups = length & ~3;
    // Each chain's state starts from its end value in the previous run.
    std::array<Float4, smoothedChains> states;
    for (size_t chain = 0; chain < smoothedChains; ++chain)
        states[chain] = run.values[chain];
    for (int n = 0; n < groups; n += 4)
        for (size_t chain = 0; chain < smoothedChains; ++chain)
            if (run.smoothers[chain] != nullptr)
                run.smoothers[chain]->next(Float4::load(run.inputs[chain].data() + n), states[chain]);
    for (size_t chain = 0; chain < smoothedChains; ++chain)
    {
        if (run.smoothers[chain] == nullptr)
            continue;
        // The first lane is taken as the chain's value after the grouped samples, and the leftover
        // samples follow the scalar one-pole; a run of 30 has 28 grouped and 2 scalar samples.
        float value = simd::firstLane(states[chain]);
        const float coefficient = run.smoothers[chain]->coefficient();
        for (size_t n = static_cast<size_t>(groups); n < static_cast<size_t>(length); ++n)
            value += (run.inputs[chain][n] - value) * coefficient;
        run.values[chain] = value;
    }
}

void TalvaneModulationEngine::advanceEnvelope(EnvelopeState& state, const EnvelopeSettings& s, int numSamples)
{
    // Worked on a copy, so the level stays in a register rather than going through memory.
    auto env = state;
    for (int n = 0; n < numSamples && env.stage != stageIdle; ++n)
    {
        // Only a note-off or the pedal ends a sustain, and they come between stretches: nothing
        // more changes in this one.
        if (env.stage == stageSustain)
        {
            // Tracks the current sustain setting, so a moved sustain control applies at once.
            env.level = s.sustain;
            break;
        }
        switch (env.stage)
        {
        case stageAttack:
            env.level += s.attackStep;
            if (env.level >= 1.0f)
            {
                env.level = 1.0f;
                // A sustain at or near 1 goes straight to the sustain stage without decay.
                env.stage = s.sustain >= sustainWithoutDecay ? stageSustain : stageDecay;
            }
            break;
        case stageDecay:
            env.level -= s.decayStep;
            if (env.level <= s.sustain)
            {
                env.stage = stageSustain;
                env.level = s.sustain;
            }
            break;
        case stageRelease:
            // Release is geometric: each sample keeps releaseFactor of the level.
            env.level *= s.releaseFactor;
            if (env.level < releaseFloor)
            {
                env.stage = stageIdle;
                env.level = 0.0f;
            }
            break;
        default:
            break;
        }
    }
    state = env;
}

void TalvaneModulationEngine::writeEnvelopeFrame(const BlockSettings& settings)
{
    for (size_t i = 0; i < numEnvelopes; ++i)
    {
        const auto& s = settings.envelopes[i];
        const auto& env = envelopeStates[i];
        if (!s.enabled || env.stage == stageIdle)
        {
            frame.envelopeValue[i] = 0.0f;
            frame.envelopeStage[i] = stageIdle;
            frame.envelopeProgress[i] = 0.0f;
            continue;
        }

        // Velocity 1 or sensitivity 0 gives factor 1; velocity 0.5 gives 0.5 at sensitivity 1 and
        // 0.75 at sensitivity 0.5. Velocity is held at 0.05 or more.
        const float velocityFactor =
            1.0f + s.velocitySensitivity * (std::clamp(env.velocity, 0.05f, 1.0f) - 1.0f);
        frame.envelopeValue[i] =
            std::clamp(shapeEnvelopeValue(env.level, s.curve) * velocityFactor, 0.0f, 1.0f);
        frame.envelopeStage[i] = env.stage;

        float progress = 0.0f;
        switch (env.stage)
        {
        case stageAttack:
            progress = env.level;
            break;
        case stageDecay:
            // Fraction of the drop to sustain already made: sustain 0.4 and level 0.7 give 0.3 /
            // 0.6 = 0.5.
            progress = (1.0f - env.level) / std::max(releaseFloor, 1.0f - s.sustain);
            break;
        case stageSustain:
            progress = 0.5f;
            break;
        case stageRelease:
            // Fraction of the level lost since the release began, not of the release time.
            progress = 1.0f - env.level / std::max(releaseFloor, env.releaseLevel);
            break;
        default:
            break;
        }
        frame.envelopeProgress[i] = std::clamp(progress, 0.0f, 1.0f);
    }
}

void TalvaneModulationEngine::handleMidiMessage(const juce::MidiMessage& message,
                                                const std::array<bool, numEnvelopes>& enabled)
{
    if (message.isNoteOn())
    {
        // Counting per note lets a note-off of one key leave the other held keys sounding.
        auto& count = noteCounts[noteIndex(message.getNoteNumber())];
        count = std::min(count + 1, maxNoteCount);
        heldNoteTotal = std::min(heldNoteTotal + 1, maxHeldNoteTotal);

        // Every note-on restarts the attack from wherever the envelope stands.
        const float velocity = std::clamp(message.getFloatVelocity(), 0.0f, 1.0f);
        for (size_t i = 0; i < numEnvelopes; ++i)
        {
            if (!enabled[i])
                continue;
            auto& env = envelopeStates[i];
            // The level is not reset, so a retrigger in the middle of a release climbs from the
            // current level.
            env.velocity = velocity;
            env.releaseLevel = 0.0f;
            env.stage = stageAttack;
        }
        return;
    }

    if (message.isNoteOff()) // also a note-on with velocity 0
    {
        auto& count = noteCounts[noteIndex(message.getNoteNumber())];
        // A note-off with no matching note-on changes no count, but it can still start a release
        // when nothing is held.
        if (count > 0)
        {
            --count;
            heldNoteTotal = std::max(heldNoteTotal - 1, 0);
        }
        if (heldNoteTotal == 0 && !sustainPedalDown)
            beginEnvelopeRelease(enabled);
        return;
    }

    if (!message.isController())
        return;

    const int value = std::clamp(message.getControllerValue(), 0, 127);
    switch (message.getControllerNumber())
    {
    case 64: // sustain pedal
    {
        // Values 64..127 count as pedal down.
        const bool down = value > 63;
        // Lifting the pedal with no keys held releases the envelopes that the pedal was holding.
        if (sustainPedalDown && !down && heldNoteTotal == 0)
            beginEnvelopeRelease(enabled);
        sustainPedalDown = down;
        break;
    }
    case 120: // all sound off
        // All sound off stops the envelopes at once instead of releasing them.
        noteCounts.fill(0);
        heldNoteTotal = 0;
        sustainPedalDown = false;
        forceStopEnvelopes();
        break;
    case 121: // reset all controllers
    {
        const bool wasDown = sustainPedalDown;
        sustainPedalDown = false;
        if (wasDown && heldNoteTotal == 0)
            beginEnvelopeRelease(enabled);
        break;
    }
    case 123: // all notes off
        noteCounts.fill(0);
        heldNoteTotal = 0;
        // With the pedal down the envelopes keep sounding until the pedal lifts.
        if (!sustainPedalDown)
            beginEnvelopeRelease(enabled);
        break;
    default:
        break;
    }
}

void TalvaneModulationEngine::beginEnvelopeRelease(const std::array<bool, numEnvelopes>& enabled)
{
    for (size_t i = 0; i < numEnvelopes; ++i)
    {
        auto& env = envelopeStates[i];
        // Idle envelopes stay idle, while one that is already releasing restarts its release from
        // its current level.
        if (!enabled[i] || env.stage == stageIdle)
            continue;
        env.stage = stageRelease;
        // writeEnvelopeFrame measures release progress against releaseLevel, and the floor keeps
        // it nonzero; an envelope released at level 0 drops to idle on its next sample.
        env.releaseLevel = std::max(env.level, releaseFloor);
    }
}

void TalvaneModulationEngine::forceStopEnvelopes()
{
    for (auto& env : envelopeStates)
        env = {};
}

float TalvaneModulationEngine::renderLfoShape(float phase, int shape)
{
    // A single-sample form of the block path that accepts any phase, negative or large, by
    // wrapping it with floor.
    const float p = phase - std::floor(phase);
    float result = 0.0f;
    withLfoShape(shape, [&](auto waveform) { result = lfoWave<waveform.value>(p); });
    return result;
}

float TalvaneModulationEngine::shapeBipolar(float value, float bend, float bias)
{
    // Same bend and bias path as the LFO blocks, for one value.
    return bipolar(value, BendCurve::of(bend), biasOffset(bias));
}

float TalvaneModulationEngine::nextRandomBipolar(std::uint32_t& state)
{
    // This is the xorshift32 step with shifts 13, 17 and 5; unitFromState then maps the new state
    // to -1..1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return unitFromState(state);
}

float TalvaneModulationEngine::shapeEnvelopeValue(float level, float curve)
{
    const float c = clampInput(curve, 0.0f, 1.0f);
    // Curve 0 gives k = 2 (level squared), 0.5 gives 1 (linear), and 1 gives 0.5 (square root);
    // level 0.5 with curve 0 becomes 0.25.
    const float k = std::pow(2.0f, 2.0f * (0.5f - c));
    return std::pow(clampInput(level, 0.0f, 1.0f), k);
}
