/*
 * Shared drawing and value helpers for the page knobs and the small macro knobs. The geometry
 * helpers turn screen angles into points, lines and segmented paths. The value helpers map a
 * slider value and a modulation amount onto the 0..1 proportion that arcs are drawn over. The
 * paint helpers fill a body, a cap and a modulation arc from look structs the caller supplies.
 * None of the functions keep state; the only stored value is the modulation amount the caller owns
 * and passes in by reference.
 */
#include "editor/controls/KnobPainting.h"

#include <cmath>

namespace knobpainting
{
juce::Path segmentedArc(juce::Point<float> centre, float radius, float fromDegrees, float toDegrees,
                        int segments)
{
    // With y pointing down, cos and sin of the angle walk clockwise on screen, so 90 degrees lands
    // straight below the centre.
    const auto pointAt = [&](float degrees)
    {
        const float radians = juce::degreesToRadians(degrees);
        return juce::Point<float>{centre.x + radius * std::cos(radians),
                                  centre.y + radius * std::sin(radians)};
    };
    juce::Path arc;
    arc.startNewSubPath(pointAt(fromDegrees));
    // Gives segments + 1 points, the last exactly at toDegrees: 0 to 90 in 3 segments gives 0, 30,
    // 60 and 90. With segments at 0 or below the loop does not run and the path holds only its
    // start point.
    for (int i = 1; i <= segments; ++i)
        arc.lineTo(pointAt(fromDegrees +
                           (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(segments)));
    return arc;
}

void strokeArc(juce::Graphics& g, const juce::Path& arc, juce::Colour colour, float width)
{
    g.setColour(colour);
    g.strokePath(arc,
                 juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Line<float> radialLine(juce::Point<float> centre, float degrees, float innerRadius, float outerRadius)
{
    const float radians = juce::degreesToRadians(degrees);
    const juce::Point<float> direction{std::cos(radians), std::sin(radians)};
    // The direction has unit length, so both radii are plain pixel distances from the centre.
    return {centre + direction * innerRadius, centre + direction * outerRadius};
}

float proportionOf(juce::Slider& slider)
{
    return juce::jlimit(0.0f, 1.0f, static_cast<float>(slider.valueToProportionOfLength(slider.getValue())));
}

std::optional<float> modulationArcEnd(float proportion, float modulationAmount)
{
    // Example: proportion 1.0 with amount 0.3 clamps the end to 1.0, a change of 0, so no arc is
    // drawn at the top of the range. Proportion 0.9 with amount 0.3 ends at 1.0 and shows a 0.1
    // arc.
    const float m = juce::jlimit(-1.0f, 1.0f, modulationAmount);
    if (std::abs(m) <= 0.0035f)
        return std::nullopt;
    const float end = juce::jlimit(0.0f, 1.0f, proportion + m);
    if (std::abs(end - proportion) <= 0.002f)
        return std::nullopt;
    return end;
}

bool takeModulationAmount(float& stored, float amount)
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, amount);
    // Compares the clamped value, so an amount of 1.5 arriving while 1.0 is stored counts as no
    // change and returns false.
    if (std::abs(clamped - stored) < 0.0005f)
        return false;
    stored = clamped;
    return true;
}

Dial dialFor(juce::Rectangle<int> sliderBounds)
{
    const auto bounds = sliderBounds.toFloat();
    // The margin is 4 pixels per side. Example: bounds (10, 20, 60, 80) give size 52 and a centre
    // at (40, 60); the size follows the width only.
    const float size = juce::jmax(0.0f, bounds.getWidth() - 8.0f);
    const float height = juce::jmax(0.0f, bounds.getHeight() - 8.0f);
    return {size, {bounds.getX() + 4.0f + size / 2.0f, bounds.getY() + 4.0f + height / 2.0f}};
}

void paintBody(juce::Graphics& g, juce::Rectangle<float> body, const BodyLook& look)
{
    g.setColour(juce::Colours::black.withAlpha(look.shadowAlpha));
    // The shadow is the body moved down by shadowOffset and painted first, so only its lower edge
    // shows below the disc.
    g.fillEllipse(body.translated(0.0f, look.shadowOffset));
    juce::ColourGradient shading(juce::Colours::white.withAlpha(look.highlightAlpha), body.getTopLeft(),
                                 juce::Colours::black.withAlpha(look.shadeAlpha), body.getBottomRight(),
                                 false);
    shading.addColour(0.42, look.middle);
    g.setGradientFill(shading);
    g.fillEllipse(body);
    g.setColour(juce::Colours::white.withAlpha(look.rimAlpha));
    // reduced() pulls the rim in by rimInset on every side.
    g.drawEllipse(body.reduced(look.rimInset), look.rimWidth);
}

void paintCap(juce::Graphics& g, juce::Rectangle<float> cap, const CapLook& look)
{
    const float x = cap.getCentreX();
    juce::ColourGradient shading(juce::Colours::white.withAlpha(look.highlightAlpha), x, cap.getY(),
                                 juce::Colour(9, 12, 18).withAlpha(0.98f), x, cap.getBottom(), false);
    shading.addColour(0.52, look.middle);
    g.setGradientFill(shading);
    g.fillEllipse(cap);
    g.setColour(juce::Colours::black.withAlpha(look.outlineAlpha));
    g.drawEllipse(cap, look.outlineWidth);
}

void strokeModulationArc(juce::Graphics& g, const juce::Path& arc, float modulationAmount, Stroke glow,
                         Stroke core, Stroke shine)
{
    // The sign of the amount picks the colour, and zero counts as upwards.
    const auto colour = modulationAmount >= 0.0f ? juce::Colour(92, 42, 62) : juce::Colour(230, 234, 244);
    // Each stroke paints over the one before, so the shine ends up above the core and the core
    // above the glow.
    strokeArc(g, arc, colour.withAlpha(glow.alpha), glow.width);
    strokeArc(g, arc, colour.withAlpha(core.alpha), core.width);
    strokeArc(g, arc, juce::Colours::white.withAlpha(shine.alpha), shine.width);
}

void configureInvisibleRotary(juce::Slider& slider)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Values snap to steps of 0.001 across 0..1.
    slider.setRange(0.0, 1.0, 0.001);
    slider.setValue(0.5, juce::dontSendNotification);
    slider.setColour(juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
}
} // namespace knobpainting
