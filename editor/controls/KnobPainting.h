#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// What the page knobs and the small macro knobs paint alike. Angles are screen angles: degrees
// clockwise from 3 o'clock with y pointing down.
namespace knobpainting
{
// An arc drawn as straight segments: from the point at `fromDegrees` to the points at equal angle
// steps up to `toDegrees` (backwards when it is the smaller).
juce::Path segmentedArc(juce::Point<float> centre, float radius, float fromDegrees, float toDegrees,
                        int segments);

// Strokes with curved joints and rounded ends.
void strokeArc(juce::Graphics& g, const juce::Path& arc, juce::Colour colour, float width);

// A line along the ray at `degrees` from the centre, between two radii.
juce::Line<float> radialLine(juce::Point<float> centre, float degrees, float innerRadius, float outerRadius);

// The slider's value as a proportion of its range (skew included), within 0..1. (JUCE 7's
// conversion is not const.)
float proportionOf(juce::Slider& slider);

// The proportion the modulation arc reaches from `proportion`, or nothing when the amount or the
// arc it gives is too small to show.
std::optional<float> modulationArcEnd(float proportion, float modulationAmount);

// Takes a new modulation amount, limited to -1..1, into `stored` only when it moves by 0.0005 or
// more; returns whether it did (the knob then repaints).
bool takeModulationAmount(float& stored, float amount);

// The dial's square within the slider's bounds: size s = slider width - 8, centred at
// (x + 4 + s / 2, y + 4 + (height - 8) / 2), neither below 0.
struct Dial
{
    float size;
    juce::Point<float> centre;

    juce::Rectangle<float> square(float diameter) const
    {
        return {centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter};
    }
};
Dial dialFor(juce::Rectangle<int> sliderBounds);

// The dial's body: a flat shadow below it, a disc shaded from its top-left to its bottom-right
// corner, and a faint rim just inside its edge.
struct BodyLook
{
    float shadowOffset, shadowAlpha;
    float highlightAlpha, shadeAlpha; // white at the top-left corner, black at the bottom-right
    juce::Colour middle;              // the stop at 0.42
    float rimInset, rimAlpha, rimWidth;
};
void paintBody(juce::Graphics& g, juce::Rectangle<float> body, const BodyLook& look);

// The centre cap: a disc shaded from its top to its bottom point, outlined in black.
struct CapLook
{
    float highlightAlpha; // white at the top
    juce::Colour middle;  // the stop at 0.52
    float outlineAlpha, outlineWidth;
};
void paintCap(juce::Graphics& g, juce::Rectangle<float> cap, const CapLook& look);

// The modulation arc, stroked three times: a wide glow and a core in the colour of the direction
// (dark wine upwards, pale downwards), and a thin white shine.
struct Stroke
{
    float alpha, width;
};
void strokeModulationArc(juce::Graphics& g, const juce::Path& arc, float modulationAmount, Stroke glow,
                         Stroke core, Stroke shine);

// The invisible rotary slider both knobs hold their value in. Its starting value is set silently: a
// change message still pending when the slider is bound would reach the parameter as an edit.
void configureInvisibleRotary(juce::Slider& slider);
} // namespace knobpainting
