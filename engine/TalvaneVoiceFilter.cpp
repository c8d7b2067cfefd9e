#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>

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
        s.velocityScaled = isFinite(f.velocityAmount) && f.velocityAmount >= 0.0f;
        s.velocityDepth = 1.12f * safe01(f.velocityAmount);

        const float drive = isFinite(f.drive) ? clampValue(f.drive, 0.0f, 1.0f) : 0.0f;
        s.preDrive = SoftClipper::make(0.22f * model.driveFactor * (0.08f + 5.6f * drive));
        s.postDrive = SoftClipper::make(0.1f + 0.3f * drive);
        s.rippleDepth = 0.02f * s.resonance + 0.004f + 0.018f * drive;
        s.rippleFrequency = 5.0f * s.resonance + 3.0f;

        // The record may have changed: forget what the last block worked out.
        s.cachedNote = -1;
        s.lastCutoff.fill(-1.0f);
    }
}

float TalvaneEngine::FilterSection::centreCutoff(Section& s, const FilterSampleInputs& in) noexcept
{
    if (s.cachedNote != in.note)
    {
        const auto note = static_cast<float>(in.note);
        s.keyMultiplier = std::exp2((note - 48.0f) * s.keyTracking / 58.0f);
        s.harmonicMultiplier = std::exp2((note - 36.0f) * harmonicTracking / 62.0f);
        s.cachedNote = in.note;
    }

    const float velocityMultiplier =
        s.velocityScaled ? clampValue(1.0f + s.velocityDepth * (in.velocity - 0.62f), 0.18f, 1.65f) : 1.0f;
    // With no envelope amount the exponent is zero: skip the power.
    const float envelopeMultiplier =
        s.envelopeAmount == 0.0f ? 1.0f
                                 : std::exp2(6.2f * velocityMultiplier * s.envelopeAmount * in.filterEnvOut);
    const float motionMultiplier = 1.0f + in.motionSine * motionDepth * motionQ;

    return s.cutoff * s.keyMultiplier * envelopeMultiplier * lowFocusMultiplier * motionMultiplier *
           formantMultiplier * s.harmonicMultiplier * airDampingMultiplier * darknessMultiplier;
}

const TalvaneEngine::Svf::Coefficients& TalvaneEngine::FilterSection::coefficientsFor(Section& s, Side side,
                                                                                      float cutoff) noexcept
{
    // Both channels often share one cutoff, and a steady cutoff repeats from sample to
    // sample: either way the last coefficients serve again.
    for (size_t i = 0; i < s.lastCutoff.size(); ++i)
        if (s.lastCutoff[i] == cutoff)
            return s.lastCoefficients[i];
    s.lastCoefficients[side] = Svf::Coefficients::make(cutoff, s.resonance, sampleRate);
    s.lastCutoff[side] = cutoff;
    return s.lastCoefficients[side];
}

float TalvaneEngine::FilterSection::processStage(float x, Section& s, Side side, const FilterSampleInputs& in,
                                                 Svf& stageA, Svf& stageB) noexcept
{
    float cutoff = s.sampleCutoff * stereoMultiplier[side];
    cutoff *= s.cutoffFactor;
    if (cutoff < 22.0f)
        cutoff = 22.0f;
    else if (cutoff > maxCutoff)
        cutoff = maxCutoff; // a NaN passes on; the Svf gives it its own fallback
    const auto& coefficients = coefficientsFor(s, side, cutoff);

    float y = stageA.process(s.preDrive(x), coefficients, s.mode);
    if (s.model == static_cast<int>(FilterModel::ripple))
        y += s.rippleDepth * std::sin(s.rippleFrequency * y + 3.0f * in.motionPhase);
    if (s.twoStages)
    {
        y = stageB.process(y, coefficients, s.mode);
        if (s.model == static_cast<int>(FilterModel::ladder))
            y = s.postDrive(y);
    }
    if (s.blend)
        y = clampValue(0.1f * lowFocus * x + (1.0f - 0.16f * lowFocus) * y, -2.2f, 2.2f);
    return y;
}

TalvaneEngine::StereoSample TalvaneEngine::FilterSection::process(StereoSample input,
                                                                  const FilterSampleInputs& in,
                                                                  std::array<Svf, 8>& states) noexcept
{
    auto& filter1 = sections[0];
    auto& filter2 = sections[1];
    const bool both = filter1.enabled && filter2.enabled;
    // The cutoff up to the stereo offset is the same for every channel of a section.
    for (auto& section : sections)
        if (section.enabled)
            section.sampleCutoff = centreCutoff(section, in);

    if (both && routing == static_cast<int>(FilterRouting::parallel))
    {
        const float left1 = processStage(input.left, filter1, leftSide, in, states[0], states[1]);
        const float right1 = processStage(input.right, filter1, rightSide, in, states[2], states[3]);
        const float left2 = processStage(input.left, filter2, leftSide, in, states[4], states[5]);
        const float right2 = processStage(input.right, filter2, rightSide, in, states[6], states[7]);
        return {(1.0f - balance) * left1 + balance * left2, (1.0f - balance) * right1 + balance * right2};
    }

    if (both && routing == static_cast<int>(FilterRouting::split))
    {
        const float mid = (input.left + input.right) / 2.0f;
        const float sideIn = (input.left - input.right) / 2.0f + 0.12f * in.ampShapedUpper;
        const float filteredMid =
            processStage(mid, filter1, midSide, in, states[0], states[1]) * (1.0f - 0.18f * balance);
        const float filteredSide = processStage(sideIn, filter2, rightSide, in, states[4], states[5]);
        return {filteredMid + splitSideGain * filteredSide, filteredMid - splitSideGain * filteredSide};
    }

    StereoSample out = input;
    if (filter1.enabled)
    {
        out.left = processStage(out.left, filter1, leftSide, in, states[0], states[1]);
        out.right = processStage(out.right, filter1, rightSide, in, states[2], states[3]);
    }
    if (filter2.enabled)
    {
        out.left = processStage(out.left, filter2, leftSide, in, states[4], states[5]);
        out.right = processStage(out.right, filter2, rightSide, in, states[6], states[7]);
    }
    return out;
}
