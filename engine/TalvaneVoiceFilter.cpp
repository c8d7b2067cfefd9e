#include "engine/CompileTimeChoice.h"
#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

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

    // Locals rather than members, which the stores into the cutoffs could change as far as the
    // compiler knows. A velocity amount that is not a number or negative leaves the depth at 0
    // and the factor at exactly 1, as an unscaled envelope has it.
    using talvane::simd::Float4;
    const float cutoffByKey = s.cutoff * s.keyMultiplier;
    const float envelopeAmount = s.envelopeAmount;
    const float velocityDepth = s.velocityDepth;
    const float harmonic = s.harmonicMultiplier;
    const float depth = motionDepth;
    const float q = motionQ;
    const float lowFocusFactor = lowFocusMultiplier;
    const float formant = formantMultiplier;
    const float airDamping = airDampingMultiplier;
    const float darkness = darknessMultiplier;
    const auto cutoffOf = [&](Float4 envelopeMultiplier, Float4 motionSine)
    {
        const Float4 motionMultiplier = 1.0f + motionSine * depth * q;
        return cutoffByKey * envelopeMultiplier * lowFocusFactor * motionMultiplier * formant * harmonic *
               airDamping * darkness;
    };

    // With no envelope amount the exponent is zero: no need for the power. A held sustain and a
    // settled velocity repeat the exponent group after group, and the power with it.
    Float4 lastExponent = std::numeric_limits<float>::quiet_NaN();
    Float4 envelopeMultiplier = 1.0f;
    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 motionSine = Float4::load(in.motionSine + i);
        if (envelopeAmount != 0.0f)
        {
            const Float4 velocityMultiplier = talvane::simd::clamp(
                1.0f + velocityDepth * (Float4::load(in.velocity + i) - 0.62f), 0.18f, 1.65f);
            const Float4 exponent =
                6.2f * velocityMultiplier * envelopeAmount * Float4::load(in.filterEnvOut + i);
            if (!talvane::simd::allTrue(exponent == lastExponent))
            {
                lastExponent = exponent;
                envelopeMultiplier = talvane::fastmath::exp2(exponent);
            }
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

// The steps of Svf::process in each lane, each lane a filter of its own with its own input and
// coefficients; the mode picks the output. The coefficients b1, b2 and b3 are 2 a1 - 1, 2 a2 and
// 2 a3 of Svf::Coefficients: the same filter, rearranged.
template <int Mode> struct SvfLanes
{
    using Float4 = talvane::simd::Float4;

    Float4 low, band;
    float k;

    SvfLanes(const float (&lows)[4], const float (&bands)[4], float damping) noexcept
        : low(Float4::load(lows))
        , band(Float4::load(bands))
        , k(damping)
    {
    }

    // The input must be finite (see clearNonFinite). Each step's output feeds the next step's
    // input where the two stages run together, so the output is worked out as directly as the
    // states are, and only a runaway state takes the longer way.
    TALVANE_INLINE Float4 step(Float4 x, Float4 b1, Float4 b2, Float4 b3) noexcept
    {
        namespace simd = talvane::simd;
        const Float4 zero = 0.0f;
        const Float4 d = x - low;
        const Float4 newLow = (low + b2 * band) + b3 * d;
        const Float4 newBand = b1 * band + b2 * d;
        const Float4 lowOut = (low + 0.5f * b2 * band) + 0.5f * b3 * d;

        Float4 output = lowOut;
        if constexpr (Mode != 0)
        {
            const Float4 bandOut = (0.5f * b1 + 0.5f) * band + 0.5f * b2 * d;
            if constexpr (Mode == 1)
                output = bandOut;
            else if constexpr (Mode == 2)
                output = x - k * bandOut - lowOut;
            else
                output = lowOut + (x - k * bandOut - lowOut);
        }

        // A state that runs away (or turns non-finite) clears the filter instead of latching it.
        // Decided by a branch, so that the next step does not wait on the check. With both states
        // held the output is finite.
        const auto held = simd::abs(newLow) <= Float4(6.0f) && simd::abs(newBand) <= Float4(6.0f);
        if (simd::laneBits(held) == 0xf)
        {
            low = newLow;
            band = newBand;
            return simd::clamp(output, -4.0f, 4.0f);
        }
        low = simd::select(held, newLow, zero);
        band = simd::select(held, newBand, zero);
        output =
            simd::select(simd::abs(output) <= Float4(3.4028235e38f), simd::clamp(output, -4.0f, 4.0f), zero);
        return simd::select(held, output, zero);
    }

    // Lane i of the low and band states.
    std::pair<float, float> state(int i) const noexcept
    {
        float lows[4], bands[4];
        low.store(lows);
        band.store(bands);
        return {lows[i], bands[i]};
    }
};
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
    // on their output. The filter steps run both channels at once, one in each of two lanes, so
    // their coefficients and inputs are laid out in pairs, sample by sample; a single channel
    // fills both lanes and the second is dropped.
    const Channel& other = channels[channelCount > 1 ? 1 : 0];
    const float stereo[2] = {stereoMultiplier[channels[0].side], stereoMultiplier[other.side]};
    // A channel whose cutoff is the first channel's (no stereo offset between them) shares its
    // coefficients.
    const bool sharesCoefficients = stereo[1] == stereo[0];
    // Locals rather than members: as far as the compiler knows, every store into the pair arrays
    // could change a member, which it would then read again, with the constants made from it,
    // group after group.
    const float rate = sampleRate;
    const float highestCutoff = maxCutoff;
    const float cutoffFactor = s.cutoffFactor;
    const SoftClipper preDrive = s.preDrive;

    struct GroupCoefficients
    {
        Float4 a1, a2, a3;
    };
    const auto coefficientsOf = [k, rate](Float4 cutoff)
    {
        // With g = sin / cos of the warp, a1 = 1 / (1 + g (g + k)), a2 = g a1 and a3 = g a2 share
        // one division: cos^2, sin cos and sin^2 over cos^2 + sin (sin + k cos). The step takes
        // them as 2 a1 - 1, 2 a2 and 2 a3.
        const auto warp = Svf::warpRatio(cutoff, rate);
        const Float4 sine = warp.numerator;
        const Float4 cosine = warp.denominator;
        const Float4 scale = 2.0f / (cosine * cosine + sine * (sine + k * cosine));
        return GroupCoefficients{cosine * cosine * scale - 1.0f, sine * cosine * scale, sine * sine * scale};
    };

    // Each channel's cutoffs held to their range, group by group. A cutoff that holds still over
    // the run has its coefficients worked out once; a moving one has them worked out for every
    // group, in a loop with no check between the groups.
    const int groupCount = (numSamples + 3) / 4;
    const int computedChannels = sharesCoefficients ? 1 : 2;
    Float4 cutoffs[2][chunkSize / 4];
    // A channel that shares the first one's coefficients counts as held.
    bool holdsStill[2] = {true, true};
    GroupCoefficients held[2];
    for (int c = 0; c < computedChannels; ++c)
    {
        for (int g = 0; g < groupCount; ++g)
        {
            Float4 cutoff = Float4::load(s.sampleCutoff.data() + 4 * g) * stereo[c];
            cutoff = cutoff * cutoffFactor;
            // A NaN passes on; the warp gives it its own fallback.
            cutoff =
                simd::select(cutoff < Float4(22.0f), Float4(22.0f),
                             simd::select(cutoff > Float4(highestCutoff), Float4(highestCutoff), cutoff));
            cutoffs[c][g] = cutoff;
            holdsStill[c] = holdsStill[c] && simd::allTrue(cutoff == cutoffs[c][0]);
        }
        if (holdsStill[c])
            held[c] = coefficientsOf(cutoffs[c][0]);
    }

    const auto putPairs = [](PairArray& pairs, int i, Float4 first, Float4 second)
    {
        simd::interleaveLow(first, second).store(pairs.data() + 2 * i);
        simd::interleaveHigh(first, second).store(pairs.data() + 2 * i + 4);
    };
    const auto moving = [&](int c) { return [&, c](int g) { return coefficientsOf(cutoffs[c][g]); }; };
    const auto still = [&](int c) { return [&, c](int) { return held[c]; }; };
    const auto putCoefficients = [&](auto&& firstOf, auto&& secondOf)
    {
        for (int g = 0; g < groupCount; ++g)
        {
            const GroupCoefficients first = firstOf(g);
            const GroupCoefficients second = sharesCoefficients ? first : secondOf(g);
            putPairs(stagePairs.a1, 4 * g, first.a1, second.a1);
            putPairs(stagePairs.a2, 4 * g, first.a2, second.a2);
            putPairs(stagePairs.a3, 4 * g, first.a3, second.a3);
        }
    };
    // Both held still, or else both worked out group by group, to the same values a held one has.
    if (holdsStill[0] && holdsStill[1])
        putCoefficients(still(0), still(1));
    else
        putCoefficients(moving(0), moving(1));

    for (int i = 0; i < numSamples; i += 4)
    {
        const Float4 input = Float4::load(channels[0].input + i);
        putPairs(stagePairs.input, i, input, channelCount > 1 ? Float4::load(other.input + i) : input);
    }
    // The pre-drive on the paired inputs in a loop of its own, which has the registers for its
    // constants.
    if (!(preDrive.tanhGain <= 0.000001f))
    {
        const float preDriveCeiling = 1.0f / preDrive.tanhGain;
        for (int i = 0; i < 2 * numSamples; i += 4)
        {
            float* x = stagePairs.input.data() + i;
            (talvane::fastmath::tanh(preDrive.gain * Float4::load(x)) * preDriveCeiling).store(x);
        }
    }

    // A filter takes an input that is not a number or infinite as 0.
    const auto clearNonFinite = [&]
    {
        for (int i = 0; i < 2 * numSamples; i += 4)
        {
            float* x = stagePairs.input.data() + i;
            const Float4 input = Float4::load(x);
            simd::select(simd::abs(input) <= Float4(3.4028235e38f), input, Float4(0.0f)).store(x);
        }
    };

    // Lane 0 the first channel, lane 1 the second: the steps of Svf::process.
    const auto runStage = [&](bool secondStage)
    {
        clearNonFinite();
        Svf* states[2] = {secondStage ? channels[0].stageB : channels[0].stageA,
                          secondStage ? other.stageB : other.stageA};
        withMode(s.mode,
                 [&](auto mode)
                 {
                     SvfLanes<mode.value> lanes{{states[0]->low, states[1]->low, 0.0f, 0.0f},
                                                {states[0]->band, states[1]->band, 0.0f, 0.0f},
                                                k};
                     for (int i = 0; i < 2 * numSamples; i += 2)
                         simd::storePair(lanes.step(simd::loadPair(stagePairs.input.data() + i),
                                                    simd::loadPair(stagePairs.a1.data() + i),
                                                    simd::loadPair(stagePairs.a2.data() + i),
                                                    simd::loadPair(stagePairs.a3.data() + i)),
                                         stagePairs.input.data() + i);
                     for (int c = 0; c < channelCount; ++c)
                         std::tie(states[c]->low, states[c]->band) = lanes.state(c);
                 });
    };

    // Both stages in one pass: lanes 2 and 3 the first stage of the two channels at sample j,
    // lanes 0 and 1 the second stage at sample j - 1, on what the first gave there. The two
    // stages' chains of steps then overlap; the first and the last step run one stage alone.
    const auto runBothStages = [&]
    {
        // The second stage takes the first one's outputs, which are finite.
        clearNonFinite();
        withMode(s.mode,
                 [&](auto mode)
                 {
                     SvfLanes<mode.value> lanes{{channels[0].stageB->low, other.stageB->low,
                                                 channels[0].stageA->low, other.stageA->low},
                                                {channels[0].stageB->band, other.stageB->band,
                                                 channels[0].stageA->band, other.stageA->band},
                                                k};
                     float* pairs = stagePairs.input.data();
                     const auto twice = [](const float* pair)
                     {
                         const Float4 lanesOf = simd::loadPair(pair);
                         return simd::joinHalves<0, 0>(lanesOf, lanesOf);
                     };
                     const auto alone = [&](Float4 x, int at, bool firstStage)
                     {
                         const Float4 low = lanes.low;
                         const Float4 band = lanes.band;
                         const Float4 y =
                             lanes.step(x, twice(stagePairs.a1.data() + at), twice(stagePairs.a2.data() + at),
                                        twice(stagePairs.a3.data() + at));
                         // The idle stage's lanes keep their state.
                         lanes.low = firstStage ? simd::joinHalves<0, 1>(low, lanes.low)
                                                : simd::joinHalves<0, 1>(lanes.low, low);
                         lanes.band = firstStage ? simd::joinHalves<0, 1>(band, lanes.band)
                                                 : simd::joinHalves<0, 1>(lanes.band, band);
                         return y;
                     };

                     Float4 y = alone(twice(pairs), 0, true);
                     for (int j = 1; j < numSamples; ++j)
                     {
                         const int at = 2 * (j - 1);
                         y = lanes.step(simd::joinHalves<1, 0>(y, simd::loadPair(pairs + 2 * j)),
                                        Float4::load(stagePairs.a1.data() + at),
                                        Float4::load(stagePairs.a2.data() + at),
                                        Float4::load(stagePairs.a3.data() + at));
                         simd::storePair(y, pairs + at);
                     }
                     const int last = 2 * (numSamples - 1);
                     simd::storePair(alone(simd::joinHalves<1, 1>(y, y), last, false), pairs + last);

                     for (int c = 0; c < channelCount; ++c)
                     {
                         std::tie(channels[c].stageB->low, channels[c].stageB->band) = lanes.state(c);
                         std::tie(channels[c].stageA->low, channels[c].stageA->band) = lanes.state(2 + c);
                     }
                 });
    };

    // Each channel's output from its lane.
    const auto takeOutputs = [&]
    {
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c].output[i] = stagePairs.input[static_cast<size_t>(2 * i + c)];
    };

    // Stage A, then the ripple between the stages; without it, both stages together.
    const bool ripple = s.model == static_cast<int>(FilterModel::ripple);
    if (s.twoStages && !ripple)
        runBothStages();
    else
        runStage(false);
    takeOutputs();

    if (ripple)
    {
        // sin((5 r + 3) y + 3 motionPhase), the motion phase entering the angle as it is.
        constexpr float cyclesPerRadian = 0.159154943f;
        const float rippleFrequency = s.rippleFrequency;
        const float rippleDepth = s.rippleDepth;
        for (int c = 0; c < channelCount; ++c)
        {
            float* y = channels[c].output;
            for (int i = 0; i < numSamples; i += 4)
            {
                const Float4 value = Float4::load(y + i);
                const Float4 angle = rippleFrequency * value + 3.0f * Float4::load(in.motionPhase + i);
                (value + rippleDepth * talvane::fastmath::sinCycles(angle * cyclesPerRadian)).store(y + i);
            }
        }
    }

    if (s.twoStages)
    {
        if (ripple)
        {
            for (int i = 0; i < numSamples; i += 4)
            {
                const Float4 first = Float4::load(channels[0].output + i);
                putPairs(stagePairs.input, i, first,
                         channelCount > 1 ? Float4::load(other.output + i) : first);
            }
            runStage(true);
            takeOutputs();
        }
        const float postDriveGain = s.postDrive.gain;
        const float postDriveCeiling = 1.0f / s.postDrive.tanhGain;
        if (s.model == static_cast<int>(FilterModel::ladder))
            for (int c = 0; c < channelCount; ++c)
                for (int i = 0; i < numSamples; i += 4)
                {
                    float* y = channels[c].output + i;
                    (talvane::fastmath::tanh(postDriveGain * Float4::load(y)) * postDriveCeiling).store(y);
                }
    }

    if (s.blend)
    {
        const float dryWeight = 0.1f * lowFocus;
        const float filteredWeight = 1.0f - 0.16f * lowFocus;
        for (int c = 0; c < channelCount; ++c)
        {
            const float* x = channels[c].input;
            float* y = channels[c].output;
            for (int i = 0; i < numSamples; i += 4)
                simd::clamp(dryWeight * Float4::load(x + i) + filteredWeight * Float4::load(y + i), -2.2f,
                            2.2f)
                    .store(y + i);
        }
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
