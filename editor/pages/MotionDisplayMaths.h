#pragma once

#include <array>
#include <juce_graphics/juce_graphics.h>

// The maths behind the Motion page's displays, apart from the painting: the LFO preview curve and
// its live marker, the random history, the display's inner geometry and the captions.
namespace motiondisplay
{
constexpr int previewPointCount = 192;
constexpr int historyLength = 96;
// Full depth reaches this fraction of the graph height above or below the centre line.
constexpr float curveHeightFraction = 0.43f;

using PreviewCurve = std::array<float, previewPointCount>;
using History = std::array<float, historyLength>;

// The LFO shapes as the preview draws them, before bend and bias: 0..1 at t cycles. Saw (2),
// Triangle (1), Stepped (3 and above, a sine held in 16 steps); anything else, including -1 for a
// selector with nothing selected, is a sine.
float shapeValue(int shape, float t);

// Bend leans the shape towards its low (above 0.5) or high (below 0.5) end; within 0.0005 of the
// middle it leaves the shape alone.
float bendValue(float u, float bend);

// The unsmoothed preview value at t cycles, -1..1: shape, bend, then bias moving it by up to 0.6
// either way before the clamp. Bend and bias are taken as 0..1.
float previewValue(int shape, float t, float bend, float bias);

// One cycle from the phase offset, smoothed by a one-pole lag that starts on the raw value, as
// -1..1 values before depth is applied. The inputs are clamped to 0..1.
PreviewCurve previewCurve(int shape, float phase, float smooth, float bend, float bias);

// Where the live marker sits: x as a fraction of the graph width (the running phase's fractional
// part) and its value on the unsmoothed curve at that position, -1..1.
struct Marker
{
    float position = 0.0f;
    float value = 0.0f;
};
Marker liveMarker(int shape, float livePhase, float phase, float bend, float bias);

// The frame every display of the page paints, inside an area: nothing is drawn for an area without
// width or height. The graph sits above a label strip at the bottom of the inner area.
struct DisplayGeometry
{
    juce::Rectangle<float> frame;
    juce::Rectangle<int> labelStrip;
    juce::Rectangle<float> graph;
    float middleY = 0.0f;
};
DisplayGeometry displayGeometry(juce::Rectangle<int> area, int inset);

// A value in -1..1 to its y in the graph, at a depth of 0..1.
inline float curveY(const DisplayGeometry& geometry, float value, float depth = 1.0f)
{
    return geometry.middleY - depth * value * geometry.graph.getHeight() * curveHeightFraction;
}

// "LFO 1 / SINE / AMP 10%".
juce::String lfoCaption(const juce::String& name, int shape, float depth);

// "RANDOM 1 / LIVE +42%": the rounded percentage, signed only when above 0.
juce::String randomCaption(const juce::String& name, float value);

// Drops the oldest sample and appends the newest.
void pushHistory(History& history, float newest);
} // namespace motiondisplay
