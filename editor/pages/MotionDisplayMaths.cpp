/*
 * Computes what the Motion page's displays draw, without painting anything. shapeValue gives the
 * raw 0..1 waveform, bendValue reshapes it, and previewValue maps it to -1..1 with bias.
 * previewCurve and liveMarker both build on previewValue, so the marker lands on the same
 * unsmoothed shape the drawn curve lags behind. displayGeometry, the captions and pushHistory are
 * independent helpers.
 */
#include "editor/pages/MotionDisplayMaths.h"

#include <algorithm>
#include <cmath>

namespace motiondisplay
{
namespace
{
constexpr int sawShape = 2;
constexpr int triangleShape = 1;
constexpr int steppedShape = 3;
constexpr float stepsPerCycle = 16.0f;

float unitClamp(float value)
{
    return juce::jlimit(0.0f, 1.0f, value);
}
} // namespace

float shapeValue(int shape, float t)
{
    // Only the fractional part of t matters, so negative t also works: t = -0.25 reads as 0.75.
    const float f = t - std::floor(t);
    float u;
    if (shape == sawShape)
        u = f;
    else if (shape == triangleShape)
        u = 0.5f + 0.5f * (1.0f - 4.0f * std::abs(f - 0.5f));
    else if (shape >= steppedShape)
        u = 0.5f + 0.5f * std::sin(juce::MathConstants<float>::twoPi * std::floor(stepsPerCycle * f) /
                                   stepsPerCycle);
    else
        u = 0.5f + 0.5f * std::sin(juce::MathConstants<float>::twoPi * f);
    // The clamp keeps rounding in the sine and triangle formulas from leaving 0..1.
    return unitClamp(u);
}

float bendValue(float u, float bend)
{
    // c runs from -1 to 1; at bend 1 the exponent is 5, so u = 0.5 becomes about 0.031.
    const float c = 2.0f * (bend - 0.5f);
    if (c > 0.001f)
        return std::pow(u, 1.0f + 4.0f * c);
    if (c < -0.001f)
        return 1.0f - std::pow(1.0f - u, 1.0f - 4.0f * c);
    return u;
}

float previewValue(int shape, float t, float bend, float bias)
{
    const float u = bendValue(shapeValue(shape, t), unitClamp(bend));
    // Bias 1 adds 0.6, so a top value of 1 would reach 1.6 and is clamped to 1.
    return juce::jlimit(-1.0f, 1.0f, 2.0f * u - 1.0f + 1.2f * (unitClamp(bias) - 0.5f));
}

PreviewCurve previewCurve(int shape, float phase, float smooth, float bend, float bias)
{
    const float start = unitClamp(phase);
    // follow runs from 1 (no lag) at smooth 0 down to 0.14 at smooth 1; starting z on the raw
    // first value stops the curve ramping up from 0.
    const float follow = 1.0f - 0.86f * unitClamp(smooth);
    constexpr float lastIndex = static_cast<float>(previewPointCount - 1);

    PreviewCurve curve{};
    float z = previewValue(shape, start, bend, bias);
    for (int j = 0; j < previewPointCount; ++j)
    {
        // t runs from start to start + 1 inclusive, so the 192 points span exactly one cycle, and
        // the last point repeats the first position.
        const float t = start + static_cast<float>(j) / lastIndex;
        z += (previewValue(shape, t, bend, bias) - z) * follow;
        curve[static_cast<std::size_t>(j)] = z;
    }
    return curve;
}

Marker liveMarker(int shape, float livePhase, float phase, float bend, float bias)
{
    const float q = livePhase - std::floor(livePhase);
    // The marker uses the raw previewValue, not the smoothed curve, so with heavy smoothing it can
    // sit off the drawn line.
    return {q, previewValue(shape, unitClamp(phase) + q, bend, bias)};
}

DisplayGeometry displayGeometry(juce::Rectangle<int> area, int inset)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    DisplayGeometry geometry;
    // The half-pixel offset and the width reduced by 1 put a 1-pixel outline on pixel centres
    // inside the area.
    geometry.frame = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                      static_cast<float>(std::max(0, w - 1)), static_cast<float>(std::max(0, h - 1))};

    const int innerWidth = std::max(0, w - 2 * inset);
    // 7 pixels come off the top and the bottom; the label strip takes up to 16 of what remains,
    // and the graph the rest less 4.
    const int innerHeight = std::max(0, h - 14);
    const int stripHeight = std::min(16, innerHeight);
    geometry.labelStrip = {x + inset, y + 7 + innerHeight - stripHeight, innerWidth, stripHeight};
    geometry.graph = {static_cast<float>(x + inset + 2), static_cast<float>(y + 9),
                      static_cast<float>(std::max(0, innerWidth - 4)),
                      static_cast<float>(std::max(0, innerHeight - stripHeight - 4))};
    geometry.middleY = geometry.graph.getY() + geometry.graph.getHeight() / 2.0f;
    return geometry;
}

juce::String lfoCaption(const juce::String& name, int shape, float depth)
{
    static constexpr const char* shapeNames[] = {"SINE", "TRIANGLE", "SAW", "STEPPED"};
    // The shape index is clamped, so -1 reads SINE and 5 reads STEPPED; depth is clamped before it
    // becomes a percentage.
    return name + " / " + shapeNames[juce::jlimit(0, 3, shape)] + " / AMP " +
           juce::String(juce::roundToInt(unitClamp(depth) * 100.0f)) + "%";
}

juce::String randomCaption(const juce::String& name, float value)
{
    const int percent = juce::roundToInt(value * 100.0f);
    // The value is not clamped: 0 shows "0%" with no sign, and -0.5 shows "-50%".
    return name + " / LIVE " + (percent > 0 ? "+" : "") + juce::String(percent) + "%";
}

void pushHistory(History& history, float newest)
{
    // Rotating left by one moves every sample towards the front, so the oldest falls off the start
    // and the last slot is free for the newest.
    std::rotate(history.begin(), history.begin() + 1, history.end());
    history.back() = newest;
}
} // namespace motiondisplay
