#include "engine/TalvaneEngine.h"
#include "engine/TalvaneVoiceMath.h"

#include <algorithm>

using namespace talvane::voicemath;

namespace
{
constexpr float idleLevel = 0.00001f;

// Glide time constant from the bloom time: 4.5 ms up to 364.5 ms.
float glideSeconds(float bloomTime) noexcept
{
    if (!isFinite(bloomTime) || bloomTime < 0.0f)
        return 0.0045f;
    if (bloomTime > 1.0f)
        return 0.3645f;
    return 0.0045f + 0.36f * bloomTime * bloomTime;
}
} // namespace

void TalvaneEngine::prepareBlock(const TalvaneEngineParameters& p) noexcept
{
    using Segments = BassEnvelope::Segments;
    auto& b = block;
    const auto sr = static_cast<float>(sampleRate);

    b.section = computeSectionValues(p);
    const auto& s = b.section;

    b.ampSegments = Segments::make(mapTime(p.mainAttack, 0.004f, 0.85f) * (1.0f - 0.22f * s.dynamics),
                                   mapTime(p.envAmpDecay, 0.012f, 2.2f), safe01(p.envAmpSustain),
                                   mapTime(p.mainRelease, 0.028f, 5.0f), sr);
    b.punchSegments =
        Segments::make(mapTime(p.envGestureAttack, 0.0008f, 0.4f), mapTime(p.envGestureDecay, 0.018f, 1.4f),
                       safe01(p.envGestureSustain), mapTime(p.envGestureRelease, 0.01f, 2.8f), sr);
    b.bodySegments =
        Segments::make(mapTime(p.envBodyAttack, 0.002f, 1.2f), mapTime(p.envBodyDecay, 0.03f, 3.0f),
                       safe01(p.envBodySustain), mapTime(p.envBodyRelease, 0.02f, 5.5f), sr);
    b.growlSegments =
        Segments::make(mapTime(p.envSpectralAttack, 0.001f, 0.8f), mapTime(p.envSpectralDecay, 0.02f, 2.4f),
                       safe01(p.envSpectralSustain), mapTime(p.envSpectralRelease, 0.02f, 4.5f), sr);
    b.filterSegments =
        Segments::make(mapTime(p.filterEnvAttack, 0.001f, 0.9f), mapTime(p.filterEnvDecay, 0.018f, 2.8f),
                       safe01(p.filterEnvSustain), mapTime(p.filterEnvRelease, 0.02f, 5.0f), sr);

    b.secondsPerSample = 1.0f / sr;
    b.velocitySmoothing = smoothingCoefficient(0.004f, sr);
    b.glideSmoothing = smoothingCoefficient(glideSeconds(p.gestureBloomTime), sr);
    b.fadeGainSmoothing = smoothingCoefficient(0.009f, sr);
    b.fadeOutputSmoothing = smoothingCoefficient(0.0045f, sr);

    const float darkness = safe01(s.coreProfile[11] + s.depthProfile[7]);
    filterSection.set(p, darkness, sr);
}

TalvaneEngine::StereoSample TalvaneEngine::renderVoice(const TalvaneEngineParameters&) noexcept
{
    if (!voice.active)
        return {};
    const auto& b = block;
    auto& v = voice;

    v.velocity += (v.targetVelocity - v.velocity) * b.velocitySmoothing;

    v.ampEnvelope.advance(b.ampSegments);
    v.punchEnvelope.advance(b.punchSegments);
    v.bodyEnvelope.advance(b.bodySegments);
    v.growlEnvelope.advance(b.growlSegments);
    v.filterEnvelope.advance(b.filterSegments);

    if (v.ampEnvelope.stage == BassEnvelope::idle && v.ampEnvelope.level <= idleLevel)
        return fadeOutSample();

    v.secondsSinceStart += b.secondsPerSample;
    if (!v.gate)
        v.secondsSinceRelease += b.secondsPerSample;
    v.frequency += (v.targetFrequency - v.frequency) * b.glideSmoothing;

    // The synthesis itself is not built yet: the voice keeps time but stays silent.
    return {};
}
