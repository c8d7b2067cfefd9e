/*
 * Maps between pointer positions and the seven-position dial scale, and paints the scale's
 * markers. A pointer's screen angle comes from atan2, folded into [0, 360). Positions map linearly
 * onto the 292-degree sweep that starts at 124 degrees, so the later positions get unwrapped
 * angles above 360 that go straight into cos and sin. A caller turns a pointer angle into a
 * position with scaleProportionAt, or resolves the bottom gap with isInBottomGap and bottomGapEnd.
 * drawMarkers and strokeArc paint with the same angle conventions. The functions are free and
 * share no state beyond the header's constants.
 */
#include "editor/controls/DialScale.h"

#include "editor/EditorFont.h"

#include <cmath>

namespace dialscale
{
namespace
{
// Straight down on screen, midway between the gap's edges at 56 and 124 degrees.
constexpr float gapSplitAngle = 90.0f;
constexpr float gapHysteresis = 4.0f;
// Wheel deltas smaller than this in magnitude count as no motion at all.
constexpr float negligibleWheelDelta = 0.0001f;

float radians(float degrees)
{
    return juce::degreesToRadians(degrees);
}
} // namespace

float screenAngleOf(juce::Point<float> centre, juce::Point<float> point)
{
    const auto offset = point - centre;
    // With y pointing down, atan2 gives clockwise degrees in (-180, 180]. A point straight above
    // the centre gives -90, which the next step shifts to 270.
    float degrees = juce::radiansToDegrees(std::atan2(offset.y, offset.x));
    if (degrees < 0.0f)
        degrees += 360.0f;
    // atan2 can give exactly -0 or a value that rounds up to 360 after the shift.
    return degrees >= 360.0f ? 0.0f : degrees;
}

juce::Point<float> pointAtScreenAngle(juce::Point<float> centre, float radius, float screenAngleDegrees)
{
    const float angle = radians(screenAngleDegrees);
    // Because y grows downward, increasing angles run clockwise on screen. Unwrapped angles up to
    // 416 need no folding, since cos and sin repeat every turn.
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

float positionScreenAngle(int position)
{
    // Each step is 292 / 6, about 48.67 degrees. Position 3 lands at 124 + 146 = 270, straight up,
    // and position 6 lands at 416, the same direction as 56.
    return scaleStartAngle + static_cast<float>(position) * scaleSweep / static_cast<float>(lastPosition);
}

float scaleProportionAt(float screenAngleDegrees)
{
    // Angles from 124 up to 360 cover the first 236 of the 292 degrees, so their proportion stays
    // below about 0.81 for inputs in [0, 360).
    if (screenAngleDegrees >= scaleStartAngle)
        return juce::jmin((screenAngleDegrees - scaleStartAngle) / scaleSweep, 1.0f);
    // Angles below 124 are taken one turn on. For example, 30 gives (30 + 360 - 124) / 292, about
    // 0.91. A gap angle such as 90 gives 326 / 292, which is above 1 and clamps to 1.
    return juce::jlimit(0.0f, 1.0f, (screenAngleDegrees + 360.0f - scaleStartAngle) / scaleSweep);
}

bool isInBottomGap(float screenAngleDegrees)
{
    // The strict comparisons keep both ends, 56 and 124, on the scale rather than in the gap.
    return screenAngleDegrees > scaleEndAngle && screenAngleDegrees < scaleStartAngle;
}

int bottomGapEnd(float screenAngleDegrees, int currentPosition)
{
    // While position 0 is held, the pointer must pass below 86 degrees, toward the right-hand end,
    // before position 6 is chosen. At 88 degrees, position 0 stays.
    if (currentPosition <= 0)
        return screenAngleDegrees < gapSplitAngle - gapHysteresis ? lastPosition : 0;
    // While position 6 is held, the pointer must pass above 94 degrees before position 0 is
    // chosen.
    if (currentPosition >= lastPosition)
        return screenAngleDegrees > gapSplitAngle + gapHysteresis ? 0 : lastPosition;
    // A middle position holds neither end, so the split is exact: 89 degrees gives 6 and 90
    // degrees gives 0.
    return screenAngleDegrees < gapSplitAngle ? lastPosition : 0;
}

int wheelStep(const juce::MouseWheelDetails& wheel)
{
    // The axis that moved more decides; on a tie, deltaY is used.
    const float delta = std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    if (std::abs(delta) < negligibleWheelDelta)
        return 0;
    // Only the sign counts, so a large fling and a small nudge both move by one step.
    return delta > 0.0f ? 1 : -1;
}

void drawMarkers(juce::Graphics& g, juce::Point<float> centre, float radius, int selected,
                 const std::function<juce::String(int)>& nameOf,
                 const std::function<juce::Colour(int)>& colourOf, const MarkerStyle& style)
{
    const auto disc = [&g](juce::Point<float> at, float diameter, juce::Colour colour)
    {
        g.setColour(colour);
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(at));
    };

    // All seven positions, 0 through lastPosition inclusive, get a dot and a name.
    for (int k = 0; k <= lastPosition; ++k)
    {
        const float angle = positionScreenAngle(k);
        const auto dot = pointAtScreenAngle(centre, 0.66f * radius, angle);
        const auto anchor = pointAtScreenAngle(centre, 0.84f * radius, angle);
        const auto colour = colourOf(k);
        const bool isSelected = k == selected;

        // The selected marker stacks a dark shadow, a translucent glow in its colour and a
        // near-opaque dot. Its name takes the marker colour at the larger font height, while the
        // other names are white at labelAlpha.
        if (isSelected)
        {
            disc(dot, style.selectedShadowDiameter,
                 juce::Colours::black.withAlpha(style.selectedShadowAlpha));
            disc(dot, style.glowDiameter, colour.withAlpha(style.glowAlpha));
            disc(dot, style.selectedDotDiameter, colour.withAlpha(0.96f));
            g.setColour(colour);
            g.setFont(editorFont(style.selectedLabelFontHeight));
        }
        else
        {
            disc(dot, style.shadowDiameter, juce::Colours::black.withAlpha(style.shadowAlpha));
            disc(dot, style.dotDiameter, colour.withAlpha(style.dotAlpha));
            g.setColour(juce::Colours::white.withAlpha(style.labelAlpha));
            g.setFont(editorFont(style.labelFontHeight));
        }

        // The name box is labelWidth wide and 16 pixels high, centred on the anchor point;
        // drawFittedText keeps the name to one line.
        const juce::Rectangle<int> labelArea(juce::roundToInt(anchor.x - 0.5f * style.labelWidth),
                                             juce::roundToInt(anchor.y - 8.0f), style.labelWidth, 16);
        g.drawFittedText(nameOf(k), labelArea, juce::Justification::centred, 1);
    }

    // The pointer is painted after every marker, so it lies on top of them.
    const float angle = positionScreenAngle(selected);
    const auto from = pointAtScreenAngle(centre, style.pointerInner * radius, angle);
    const auto to = pointAtScreenAngle(centre, 0.54f * radius, angle);
    // The shadow is the same line shifted 1.5 pixels down and drawn first, so the coloured pointer
    // covers all of it but its lower edge.
    const juce::Point<float> shadowShift(0.0f, 1.5f);
    g.setColour(juce::Colours::black.withAlpha(0.42f));
    g.drawLine({from + shadowShift, to + shadowShift}, style.pointerShadowThickness);
    g.setColour(colourOf(selected).withAlpha(0.94f));
    g.drawLine({from, to}, style.pointerThickness);
}

void strokeArc(juce::Graphics& g, juce::Point<float> centre, float radiusX, float radiusY,
               float fromDialDegrees, float toDialDegrees, float thickness)
{
    juce::Path arc;
    // addCentredArc measures angles clockwise from 12 o'clock in radians, so dial degrees need
    // only unit conversion. The final true starts the arc as a new sub-path.
    arc.addCentredArc(centre.x, centre.y, radiusX, radiusY, 0.0f, radians(fromDialDegrees),
                      radians(toDialDegrees), true);
    g.strokePath(
        arc, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace dialscale
