#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

// The seven-position scale that the macro orbs and the core selector share: positions 0..6 on an
// arc of 292 degrees from the lower left (124 degrees) clockwise over the top to the lower right
// (56 degrees), with a 68-degree gap at the bottom. Screen angles are degrees clockwise from
// 3 o'clock with y pointing down; dial angles are degrees clockwise from 12 o'clock, as
// juce::Path::addCentredArc takes them (in radians).
namespace dialscale
{
constexpr int lastPosition = 6;
constexpr float scaleStartAngle = 124.0f; // position 0
constexpr float scaleEndAngle = 56.0f;    // position 6, one turn on (416 degrees)
constexpr float scaleSweep = 292.0f;

// A pointer this close to the centre has no usable angle and changes nothing.
constexpr float deadZoneRadius = 12.0f;

// The screen angle of a point seen from a centre, in [0, 360).
float screenAngleOf(juce::Point<float> centre, juce::Point<float> point);

juce::Point<float> pointAtScreenAngle(juce::Point<float> centre, float radius, float screenAngleDegrees);

// Screen angle of position k (0..6), in the unwrapped range 124..416.
float positionScreenAngle(int position);

// 0 at the start of the scale, 1 at its end; every angle in the bottom gap gives 1.
float scaleProportionAt(float screenAngleDegrees);

bool isInBottomGap(float screenAngleDegrees);

// The end of the scale (0 or 6) a pointer in the bottom gap selects. The gap splits at 90 degrees,
// with a 4-degree hysteresis that keeps the end already held, so a pointer resting on the split
// does not flicker between the two ends.
int bottomGapEnd(float screenAngleDegrees, int currentPosition);

// One step per wheel event whatever its size: +1, -1, or 0 for a negligible delta. A horizontal
// gesture counts when it is the larger of the two.
int wheelStep(const juce::MouseWheelDetails& wheel);

// What the seven position markers, their names and the pointer look like.
struct MarkerStyle
{
    float shadowDiameter, shadowAlpha, dotDiameter, dotAlpha;
    float selectedShadowDiameter, selectedShadowAlpha, glowDiameter, glowAlpha, selectedDotDiameter;
    float labelFontHeight, labelAlpha, selectedLabelFontHeight;
    int labelWidth;
    float pointerInner, pointerShadowThickness, pointerThickness;
};

// Paints the markers of positions 0..6 around a centre (dots at 0.66 R, names at 0.84 R) and the
// pointer of the selected one (from pointerInner R to 0.54 R, over its shadow).
void drawMarkers(juce::Graphics& g, juce::Point<float> centre, float radius, int selected,
                 const std::function<juce::String(int)>& nameOf,
                 const std::function<juce::Colour(int)>& colourOf, const MarkerStyle& style);

// A circular or elliptical arc between two dial angles in degrees, stroked with curved joints and
// rounded caps.
void strokeArc(juce::Graphics& g, juce::Point<float> centre, float radiusX, float radiusY,
               float fromDialDegrees, float toDialDegrees, float thickness);
} // namespace dialscale
