#include "engine/CompileTimeChoice.h"
#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>
#include <limits>

using namespace talvane::voicemath;

namespace
{
struct ModelConstants
{
    float cutoffFactor;
    float resonanceFactor;
    float driveFactor;
};

constexpr ModelConstants silk{1.0f, 0.96f, 0.82f};
constexpr ModelConstants ladder{0.88f, 1.1f, 1.24f};
constexpr ModelConstants ripple{1.08f, 1.26f, 1.46f};

// Any model below Ladder plays as Silk, any above it as Ripple.
int clampModel(int model) noexcept
{
    return std::clamp(model, static_cast<int>(FilterModel::silk), static_cast<int>(FilterModel::ripple));
}

const ModelConstants& constantsOf(int model) noexcept
{
    if (model == static_cast<int>(FilterModel::ladder))
        return ladder;
    if (model == static_cast<int>(FilterModel::ripple))
        return ripple;
    return silk;
}
} // namespace

void TalvaneEngine::FilterSection::set(const TalvaneEngineParameters& p, float darkness,
                                       float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    routing = p.filterRouting;
    balance = safe01(p.filterBalance);

    const float stereo = safe01(p.filterStereo);
    splitSideGain = (0.35f + 0.85f * balance) * (0.45f + 0.55f * stereo);
    stereoMultiplier[leftSide] = std::exp2(0.22f * -1.0f * stereo);
    stereoMultiplier[rightSide] = std::exp2(0.22f * 1.0f * stereo);
    stereoMultiplier[midSide] = 1.0f;

    lowFocus = safeBipolar(p.filterLowFocus);
    lowFocusMultiplier = std::exp2(-0.55f * lowFocus);

    const float depth = p.gestureTremoloDepth;
    if (!isFinite(depth) || depth < 0.0f)
        motionQ = 0.42f;
    else if (depth > 1.0f)
        motionQ = 0.6f;
    else
        motionQ = 0.42f + 0.18f * depth;
    motionDepth = safe01(p.filterMotion);

    formantMultiplier = std::exp2(0.9f * safeBipolar(p.filterFormantShift));
    harmonicTracking = safeBipolar(p.filterHarmonicTracking);
    airDampingMultiplier = 1.0f - 0.42f * safe01(p.filterAirDamping);
    darknessMultiplier = 1.0f - 0.38f * darkness;
    maxCutoff = 0.43f * sampleRate;

    struct SectionFields
    {
        bool enabled;
        int model, mode, slope;
        float cutoff, resonance, drive, keyTrack, envAmount, velocityAmount;
    };
    const SectionFields fields[2] = {
        {p.filter1Enabled, p.filter1Model, p.filter1Mode, p.filter1Slope, p.filter1Cutoff, p.filter1Resonance,
         p.filter1Drive, p.filter1KeyTrack, p.filter1EnvAmount, p.filter1Velocity},
        {p.filter2Enabled, p.filter2Model, p.filter2Mode, p.filter2Slope, p.filter2Cutoff, p.filter2Resonance,
         p.filter2Drive, p.filter2KeyTrack, p.filter2EnvAmount, p.filterEnvVelocity},
    };

    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& f = fields[i];
        auto& s = sections[i];
        const auto& model = constantsOf(clampModel(f.model));

        s.enabled = f.enabled;
        s.model = clampModel(f.model);
        s.mode = std::clamp(f.mode, 0, 3);
        s.twoStages = f.slope > 0;
        s.blend = lowFocus > 0.0f && s.mode != static_cast<int>(FilterMode::highPass);
        s.cutoff = f.cutoff;
        s.cutoffFactor = model.cutoffFactor;
        s.resonance = clampValue(f.resonance * model.resonanceFactor, 0.0f, 1.0f);
        s.keyTracking = f.keyTrack; // deliberately unclamped
        s.envelopeAmount = safeBipolar(f.envAmount);
        s.velocityDepth = 1.12f * safe01(f.velocityAmount);

        const float drive = isFinite(f.drive) ? clampValue(f.drive, 0.0f, 1.0f) : 0.0f;
        s.preDrive = SoftClipper::make(0.22f * model.driveFactor * (0.08f + 5.6f * drive));
        s.postDrive = SoftClipper::make(0.1f + 0.3f * drive);
        s.rippleDepth = 0.02f * s.resonance + 0.004f + 0.018f * drive;
        s.rippleFrequency = 5.0f * s.resonance + 3.0f;

        // The record may have changed: forget what the last block worked out.
        s.cachedNote = -1;
    }
}

void TalvaneEngine::FilterSection::computeCentreCutoffs(Section& s, int numSamples,
                                                        const FilterChunkInputs& in) noexcept
{
    if (s.cachedNote != in.note)
    {
        const auto note = static_cast<float>(in.note);
        s.keyMultiplier = std::exp2((note - 48.0f) * s.keyTracking / 58.0f);
        s.harmonicMultiplier = std::exp2((note - 36.0f) * harmonicTracking / 62.0f);
        s.cachedNote = in.note;
    }

    // A velocity amount that is not a number or negative leaves the depth at 0 and the factor at
    // exactly 1, as an unscaled envelope has it.
    using talvane::simd::Float4;
    const auto cutoffOf = [&](Float4 envelopeMultiplier, Float4 motionSine)
    {
        const Float4 motionMultiplier = 1.0f + motionSine * motionDepth * motionQ;
        return s.cutoff * s.keyMultiplier * envelopeMultiplier * lowFocusMultiplier * motionMultiplier *
               formantMultiplier * s.harmonicMultiplier * airDampingMultiplier * darknessMultiplier;
    };

    // With no envelope amount the exponent is zero: no need for the power.
    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 motionSine = Float4::load(in.motionSine + i);
        Float4 envelopeMultiplier = 1.0f;
        if (s.envelopeAmount != 0.0f)
        {
            const Float4 velocityMultiplier = talvane::simd::clamp(
                1.0f + s.velocityDepth * (Float4::load(in.velocity + i) - 0.62f), 0.18f, 1.65f);
            envelopeMultiplier = talvane::fastmath::exp2(6.2f * velocityMultiplier * s.envelopeAmount *
                                                         Float4::load(in.filterEnvOut + i));
        }
        cutoffOf(envelopeMultiplier, motionSine).store(s.sampleCutoff.data() + i);
    }
}

namespace
{
// Calls action with the filter mode as a compile-time constant, so that the filter step's
// choice of output folds away.
template <typename Action> void withMode(int mode, Action&& action)
{
    talvane::withChoice<4>(mode >= 1 && mode <= 3 ? mode : 0, std::forward<Action>(action));
}
} // namespace

void TalvaneEngine::FilterSection::processStage(Section& s, const Channel* channels, int channelCount,
                                                int numSamples, const FilterChunkInputs& in) noexcept
{
    using talvane::simd::Float4;
    namespace simd = talvane::simd;
    // The damping and the shape of the coefficients: those of Svf::Coefficients::make.
    const float k = Svf::Coefficients::make(1000.0f, s.resonance, sampleRate).k;

    // Everything but the two integrators runs over the whole run, four samples at a time:
    // coefficients and pre-drive first, then the filter steps, then the nonlinearities that act
    // on their output.
    // A channel whose cutoff is the first channel's (no stereo offset between them) shares its
    // coefficients.
    const StageScratch* coefficients[2] = {&scratch[0], &scratch[1]};
    for (int c = 0; c < channelCount; ++c)
    {
        const auto& channel = channels[c];
        auto& work = scratch[static_cast<size_t>(c)];
        const float stereo = stereoMultiplier[channel.side];
        const bool sharesCoefficients = c > 0 && stereo == stereoMultiplier[channels[0].side];
        if (sharesCoefficients)
            coefficients[c] = &scratch[0];
        // A cutoff that holds still repeats its group of four, and with it the coefficients.
        Float4 lastCutoff = std::numeric_limits<float>::quiet_NaN();
        Float4 a1, a2, a3;
        for (int i = 0; i < numSamples; i += 4)
        {
            if (!sharesCoefficients)
            {
                Float4 cutoff = Float4::load(s.sampleCutoff.data() + i) * stereo;
                cutoff = cutoff * s.cutoffFactor;
                // A NaN passes on; the warp gives it its own fallback.
                cutoff = simd::select(cutoff < Float4(22.0f), Float4(22.0f),
                                      simd::select(cutoff > Float4(maxCutoff), Float4(maxCutoff), cutoff));
                if (!simd::allTrue(cutoff == lastCutoff))
                {
                    lastCutoff = cutoff;
                    const Float4 g = Svf::warpGain(cutoff, sampleRate);
                    a1 = 1.0f / (1.0f + g * (g + k));
                    a2 = g * a1;
                    a3 = g * a2;
                }
                a1.store(work.a1.data() + i);
                a2.store(work.a2.data() + i);
                a3.store(work.a3.data() + i);
            }
            const Float4 x = Float4::load(channel.input + i);
            const Float4 driven = s.preDrive.tanhGain <= 0.000001f
                                      ? x
                                      : talvane::fastmath::tanh(s.preDrive.gain * x) / s.preDrive.tanhGain;
            driven.store(work.driven.data() + i);
        }
    }

    const auto runStage = [&](bool secondStage, const float* const* inputs)
    {
        withMode(s.mode,
                 [&](auto mode)
                 {
                     // The states are worked on in local copies, which stay in registers.
                     std::array<Svf, 2> stages{};
                     for (int c = 0; c < channelCount; ++c)
                         stages[static_cast<size_t>(c)] =
                             secondStage ? *channels[c].stageB : *channels[c].stageA;
                     const auto step = [&](int c, int i)
                     {
                         const auto& work = *coefficients[c];
                         const auto n = static_cast<size_t>(i);
                         Svf::Coefficients coefficients;
                         coefficients.k = k;
                         coefficients.a1 = work.a1[n];
                         coefficients.a2 = work.a2[n];
                         coefficients.a3 = work.a3[n];
                         channels[c].output[i] =
                             stages[static_cast<size_t>(c)].process(inputs[c][i], coefficients, mode.value);
                     };
                     // Both channels in one pass, so that their feedback paths overlap.
                     if (channelCount == 2)
                         for (int i = 0; i < numSamples; ++i)
                         {
                             step(0, i);
                             step(1, i);
                         }
                     else
                         for (int i = 0; i < numSamples; ++i)
                             step(0, i);
                     for (int c = 0; c < channelCount; ++c)
                         (secondStage ? *channels[c].stageB : *channels[c].stageA) =
                             stages[static_cast<size_t>(c)];
                 });
    };

    const float* driven[2] = {scratch[0].driven.data(), scratch[1].driven.data()};
    runStage(false, driven);

    if (s.model == static_cast<int>(FilterModel::ripple))
        for (int c = 0; c < channelCount; ++c)
        {
            // sin((5 r + 3) y + 3 motionPhase), the motion phase entering the angle as it is.
            constexpr float cyclesPerRadian = 0.159154943f;
            float* y = channels[c].output;
            for (int i = 0; i < numSamples; i += 4)
            {
                const Float4 value = Float4::load(y + i);
                const Float4 angle = s.rippleFrequency * value + 3.0f * Float4::load(in.motionPhase + i);
                (value + s.rippleDepth * talvane::fastmath::sinCycles(angle * cyclesPerRadian)).store(y + i);
            }
        }

    if (s.twoStages)
    {
        const float* firstOutputs[2] = {channels[0].output, channelCount > 1 ? channels[1].output : nullptr};
        runStage(true, firstOutputs);
        if (s.model == static_cast<int>(FilterModel::ladder))
            for (int c = 0; c < channelCount; ++c)
                for (int i = 0; i < numSamples; i += 4)
                {
                    float* y = channels[c].output + i;
                    (talvane::fastmath::tanh(s.postDrive.gain * Float4::load(y)) / s.postDrive.tanhGain)
                        .store(y);
                }
    }

    if (s.blend)
        for (int c = 0; c < channelCount; ++c)
        {
            const float* x = channels[c].input;
            float* y = channels[c].output;
            for (int i = 0; i < numSamples; i += 4)
                simd::clamp(0.1f * lowFocus * Float4::load(x + i) +
                                (1.0f - 0.16f * lowFocus) * Float4::load(y + i),
                            -2.2f, 2.2f)
                    .store(y + i);
        }
}

void TalvaneEngine::FilterSection::process(float* left, float* right, int numSamples,
                                           const FilterChunkInputs& in, std::array<Svf, 8>& states) noexcept
{
    auto& filter1 = sections[0];
    auto& filter2 = sections[1];
    const bool both = filter1.enabled && filter2.enabled;
    // The cutoff up to the stereo offset is the same for every channel of a section.
    for (auto& section : sections)
        if (section.enabled)
            computeCentreCutoffs(section, numSamples, in);

    if (both && routing == static_cast<int>(FilterRouting::parallel))
    {
        const Channel first[] = {{left, firstLeft.data(), leftSide, &states[0], &states[1]},
                                 {right, firstRight.data(), rightSide, &states[2], &states[3]}};
        const Channel second[] = {{left, secondLeft.data(), leftSide, &states[4], &states[5]},
                                  {right, secondRight.data(), rightSide, &states[6], &states[7]}};
        processStage(filter1, first, 2, numSamples, in);
        processStage(filter2, second, 2, numSamples, in);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto n = static_cast<size_t>(i);
            left[i] = (1.0f - balance) * firstLeft[n] + balance * secondLeft[n];
            right[i] = (1.0f - balance) * firstRight[n] + balance * secondRight[n];
        }
        return;
    }

    if (both && routing == static_cast<int>(FilterRouting::split))
    {
        // The mid and side inputs, then their filtered versions, in the four work arrays.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto n = static_cast<size_t>(i);
            firstLeft[n] = (left[i] + right[i]) / 2.0f;
            firstRight[n] = (left[i] - right[i]) / 2.0f + 0.12f * in.ampShapedUpper[n];
        }
        const Channel mid{firstLeft.data(), secondLeft.data(), midSide, &states[0], &states[1]};
        const Channel side{firstRight.data(), secondRight.data(), rightSide, &states[4], &states[5]};
        processStage(filter1, &mid, 1, numSamples, in);
        processStage(filter2, &side, 1, numSamples, in);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto n = static_cast<size_t>(i);
            const float filteredMid = secondLeft[n] * (1.0f - 0.18f * balance);
            left[i] = filteredMid + splitSideGain * secondRight[n];
            right[i] = filteredMid - splitSideGain * secondRight[n];
        }
        return;
    }

    if (filter1.enabled)
    {
        std::copy_n(left, numSamples, firstLeft.begin());
        std::copy_n(right, numSamples, firstRight.begin());
        const Channel channels[] = {{firstLeft.data(), left, leftSide, &states[0], &states[1]},
                                    {firstRight.data(), right, rightSide, &states[2], &states[3]}};
        processStage(filter1, channels, 2, numSamples, in);
    }
    if (filter2.enabled)
    {
        std::copy_n(left, numSamples, secondLeft.begin());
        std::copy_n(right, numSamples, secondRight.begin());
        const Channel channels[] = {{secondLeft.data(), left, leftSide, &states[4], &states[5]},
                                    {secondRight.data(), right, rightSide, &states[6], &states[7]}};
        processStage(filter2, channels, 2, numSamples, in);
    }
}

TalvaneEngine::StereoSample TalvaneEngine::FilterSection::process(StereoSample input,
                                                                  const FilterSampleInputs& in,
                                                                  std::array<Svf, 8>& states) noexcept
{
    // The run's stages work on groups of four: one sample goes in a group of its own.
    ChunkArray left{}, right{}, velocity{}, filterEnvOut{}, ampShapedUpper{}, motionPhase{}, motionSine{};
    left[0] = input.left;
    right[0] = input.right;
    velocity[0] = in.velocity;
    filterEnvOut[0] = in.filterEnvOut;
    ampShapedUpper[0] = in.ampShapedUpper;
    motionPhase[0] = in.motionPhase;
    motionSine[0] = in.motionSine;

    FilterChunkInputs chunkInputs;
    chunkInputs.velocity = velocity.data();
    chunkInputs.filterEnvOut = filterEnvOut.data();
    chunkInputs.ampShapedUpper = ampShapedUpper.data();
    chunkInputs.motionPhase = motionPhase.data();
    chunkInputs.motionSine = motionSine.data();
    chunkInputs.note = in.note;
    process(left.data(), right.data(), 1, chunkInputs, states);
    return {left[0], right[0]};
}
