/*
 * Implements a seven-position core selector. A hidden slider with range 0..6 in steps of 1 holds
 * the position, while the component itself handles clicks, drags and the wheel and writes whole
 * positions into the slider with synchronous notifications. Every slider change refreshes the mode
 * label's name and colour and repaints. The timer advances phase and repaints while the component
 * is showing. Each paint reads the processor's parameters, blends them into a three-colour palette
 * and drives every moving shape from that phase, and it draws the rim markers for the same
 * position that the label uses.
 */
#include "editor/controls/VisionCore.h"

#include "editor/EditorFont.h"
#include "editor/controls/DialScale.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace
{
// 32 pi: the phase returns to its starting picture after about 74 seconds at 30 ticks a second.
constexpr float phaseLimit = 100.53097f;
// The phase grows by this much each tick, about 1.35 per second at 30 ticks a second.
constexpr float phaseStep = 0.045f;

struct Weighted
{
    juce::Colour colour;
    float weight;
};

// Each channel the weighted mean of the list; negative weights count as 0.
juce::Colour weightedMean(std::initializer_list<Weighted> entries)
{
    // For example, weights 1 and 3 on red values 0.2 and 0.6 give a red of (0.2 + 1.8) / 4 = 0.5;
    // the result is always opaque.
    float red = 0.0f, green = 0.0f, blue = 0.0f, total = 0.0f;
    for (const auto& entry : entries)
    {
        const float weight = juce::jmax(entry.weight, 0.0f);
        red += weight * entry.colour.getFloatRed();
        green += weight * entry.colour.getFloatGreen();
        blue += weight * entry.colour.getFloatBlue();
        total += weight;
    }
    // When the weights add up to almost nothing, a fixed colour is returned instead of a division
    // by a near-zero total.
    if (total <= 0.0001f)
        return {136, 58, 82};
    return juce::Colour::fromFloatRGBA(red / total, green / total, blue / total, 1.0f);
}

// Marker geometry that paint passes to dialscale::drawMarkers.
const dialscale::MarkerStyle coreMarkers{10.0f, 0.52f, 6.0f,  0.32f, 18.0f, 0.52f, 24.0f, 0.24f,
                                         10.0f, 9.6f,  0.74f, 10.6f, 68,    0.18f, 4.2f,  2.6f};
} // namespace

TalvaneVeskAudioProcessorEditor::VisionCore::VisionCore(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // The slider never takes the mouse: its look is made transparent, and positions come from
    // updateValueFromMouse and mouseWheelMove.
    slider.setRotaryParameters(juce::degreesToRadians(124.0f), juce::degreesToRadians(416.0f), true);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(0.0, 6.0, 1.0);
    // The start at position 3 sends no notification, so the label is filled by the updateModeLabel
    // call at the end of the constructor.
    slider.setValue(3.0, juce::dontSendNotification);
    slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    slider.setInterceptsMouseClicks(false, false);
    slider.onValueChange = [this]
    {
        updateModeLabel();
        repaint();
    };

    titleLabel.setText("VESK CORE", juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(editorFont(15.0f));
    titleLabel.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.76f));
    titleLabel.setInterceptsMouseClicks(false, false);

    modeLabel.setJustificationType(juce::Justification::centred);
    modeLabel.setFont(editorFont(19.0f));
    modeLabel.setInterceptsMouseClicks(false, false);

    addAndMakeVisible(slider);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(modeLabel);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    updateModeLabel();
}

TalvaneVeskAudioProcessorEditor::VisionCore::~VisionCore()
{
    // Stops the timer first, because the Timer base is destroyed only after the slider and the
    // labels, so no tick can run while they are being torn down.
    stopTimer();
}

juce::String TalvaneVeskAudioProcessorEditor::VisionCore::getModeName(int index)
{
    static const std::array<const char*, 7> names{"Sub Core", "Dark Saw", "Pulse", "Growl",
                                                  "Ritual",   "Abyss",    "Vesk"};
    // Out-of-range indices take the nearest end: -2 gives "Sub Core" and 9 gives "Vesk".
    return names[static_cast<std::size_t>(juce::jlimit(0, 6, index))];
}

juce::Colour TalvaneVeskAudioProcessorEditor::VisionCore::getModeColour(int index)
{
    using C = juce::Colour;
    static const std::array<juce::Colour, 7> colours{C(116, 54, 78),   C(206, 220, 238), C(156, 174, 208),
                                                     C(178, 190, 218), C(96, 46, 66),    C(70, 38, 52),
                                                     C(220, 228, 240)};
    return colours[static_cast<std::size_t>(juce::jlimit(0, 6, index))];
}

int TalvaneVeskAudioProcessorEditor::VisionCore::getPosition() const
{
    // Rounds and clamps the slider's value, so the labels and the markers always receive an index
    // from 0 to 6.
    return juce::jlimit(0, 6, juce::roundToInt(static_cast<float>(slider.getValue())));
}

void TalvaneVeskAudioProcessorEditor::VisionCore::updateModeLabel()
{
    const int position = getPosition();
    modeLabel.setText(getModeName(position), juce::dontSendNotification);
    modeLabel.setColour(juce::Label::textColourId, getModeColour(position).withAlpha(0.94f));
}

TalvaneVeskAudioProcessorEditor::VisionCore::Palette
TalvaneVeskAudioProcessorEditor::VisionCore::blendPalette(const PaletteInputs& in)
{
    using C = juce::Colour;
    Palette palette;
    // Each weight is a macro scaled up plus a floor that keeps the colour present even at 0: with
    // release at 0.5, the first entry weighs 1.8 × 0.5 + 0.9 = 1.8.
    palette.a = weightedMean({{C(216, 222, 236), 1.8f * in.release + 0.9f},
                              {C(140, 64, 88), 1.55f * in.brightness + 0.72f},
                              {C(226, 230, 242), 1.4f * in.sparkle + 0.45f},
                              {C(156, 176, 210), 0.9f * in.field + 0.3f},
                              {C(222, 151, 81), 0.85f * in.reverb + 0.2f}});
    palette.b = weightedMean({{C(156, 176, 210), 1.75f * in.density + 0.85f},
                              {C(172, 188, 220), 1.55f * in.spread + 0.8f},
                              {C(144, 68, 92), 1.4f * in.tension + 0.72f},
                              {C(172, 188, 220), 1.25f * in.air + 0.5f},
                              {C(194, 202, 224), 1.55f * in.glow + 0.42f},
                              {C(160, 78, 102), 1.05f * in.gesture + 0.3f},
                              {C(172, 188, 220), 0.9f * in.dimension + 0.16f}});
    // Colour c mixes in a and b at a weight of 0.6 each, so it must be blended after both of them.
    palette.c = weightedMean({{C(160, 78, 102), 1.4f * in.dynamics + 0.9f},
                              {C(233, 159, 85), 1.05f * in.chorus + 0.35f},
                              {C(232, 192, 123), 0.95f * in.width + 0.22f},
                              {C(194, 202, 224), 1.15f * in.glow + 0.28f},
                              {palette.a, 0.6f},
                              {palette.b, 0.6f}});
    return palette;
}

TalvaneVeskAudioProcessorEditor::VisionCore::PaletteInputs
TalvaneVeskAudioProcessorEditor::VisionCore::readPaletteInputs() const
{
    // Each read passes the parameter ID with a fallback value to the processor's readParameter.
    const auto read = [this](const char* parameterID, float fallback)
    { return processor.readParameter(parameterID, fallback); };
    // An effect that is switched off adds nothing to the colours, however high its amount.
    const auto whileOn = [&read](const char* switchID, const char* amountID, float fallback)
    { return read(switchID, 0.0f) < 0.5f ? 0.0f : read(amountID, fallback); };

    PaletteInputs in;
    in.gesture = read("mainGesture", 0.35f);
    in.field = read("mainField", 0.25f);
    in.dynamics = read("mainDynamics", 0.5f);
    in.density = read("mainDensity", 0.5f);
    in.spread = read("mainSpread", 0.5f);
    in.tension = read("mainTension", 0.5f);
    in.brightness = read("mainBrightness", 0.5f);
    in.air = read("mainAir", 0.5f);
    in.release = read("mainRelease", 0.5f);
    in.glow = read("glowAmount", 0.28f);
    in.sparkle = read("sparkleAmount", 0.22f);
    in.chorus = whileOn("chorus", "chorusAmount", 0.64f);
    in.width = whileOn("upperWidthFx", "upperWidthFxAmount", 0.0f);
    in.dimension = whileOn("dimension", "dimensionAmount", 0.0f);
    in.reverb = whileOn("reverb", "reverbAmount", 0.68f);
    return in;
}

float TalvaneVeskAudioProcessorEditor::VisionCore::advancePhase(float currentPhase)
{
    const float next = currentPhase + phaseStep;
    // The wrap jumps straight to 0 without carrying the excess: 100.5 plus 0.045 is 100.545, which
    // passes the limit, so the next phase is 0.
    return next > phaseLimit ? 0.0f : next;
}

void TalvaneVeskAudioProcessorEditor::VisionCore::timerCallback()
{
    // While hidden, the phase stops advancing and nothing is repainted, so the animation picks up
    // where it stopped.
    if (!isShowing())
        return;
    phase = advancePhase(phase);
    repaint();
}

void TalvaneVeskAudioProcessorEditor::VisionCore::resized()
{
    slider.setBounds(getLocalBounds());
    // The title starts 8 pixels above the top edge, so part of it can reach outside the
    // component's bounds.
    titleLabel.setBounds(0, -8, getWidth(), 24);
    modeLabel.setBounds(0, getHeight() / 2 - 18, getWidth(), 36);
}

bool TalvaneVeskAudioProcessorEditor::VisionCore::hitTest(int x, int y)
{
    // Only points within the core's radius plus 8 pixels count as hits, so clicks in the corners
    // fall through. For a 200 by 200 component the radius is 88 and hits reach up to 96 pixels
    // from the centre.
    const float radius = static_cast<float>(juce::jmin(getWidth(), getHeight()) - 24) / 2.0f;
    const juce::Point<float> centre(static_cast<float>(getWidth()) / 2.0f,
                                    static_cast<float>(getHeight()) / 2.0f);
    return centre.getDistanceFrom(juce::Point<int>(x, y).toFloat()) <= radius + 8.0f;
}

void TalvaneVeskAudioProcessorEditor::VisionCore::mouseDown(const juce::MouseEvent& event)
{
    updateValueFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::VisionCore::mouseDrag(const juce::MouseEvent& event)
{
    updateValueFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::VisionCore::updateValueFromMouse(juce::Point<float> position)
{
    const juce::Point<float> centre(static_cast<float>(getWidth()) / 2.0f,
                                    static_cast<float>(getHeight()) / 2.0f);
    // Points too close to the centre are ignored, because there a tiny mouse move would swing the
    // angle wildly.
    if (centre.getDistanceFrom(position) < dialscale::deadZoneRadius)
        return;

    const float angle = dialscale::screenAngleOf(centre, position);
    // The gap's hysteresis reads the position unclamped, as the slider holds it.
    const int target = dialscale::isInBottomGap(angle)
                           ? dialscale::bottomGapEnd(angle, juce::roundToInt(slider.getValue()))
                           : juce::roundToInt(6.0f * dialscale::scaleProportionAt(angle));
    // The synchronous notification updates the mode label and triggers the repaint before this
    // call returns.
    slider.setValue(juce::jlimit(0, 6, target), juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::VisionCore::mouseWheelMove(const juce::MouseEvent&,
                                                                 const juce::MouseWheelDetails& wheel)
{
    const int position = getPosition();
    // The value is set only when the clamped target differs, so scrolling past either end sends no
    // notification.
    const int target = juce::jlimit(0, 6, position + dialscale::wheelStep(wheel));
    if (target != position)
        slider.setValue(target, juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::VisionCore::paint(juce::Graphics& g)
{
    // The palette is read fresh on every paint, so parameter changes show up on the next frame.
    const auto palette = blendPalette(readPaletteInputs());
    const auto mix = [&palette](float p, float q, float b)
    {
        // mix first moves from a towards b by 0.5 + 0.5 sin(p), which stays within 0..1, then
        // towards c by b + 0.25 sin(q), clamped to 0..1. With p = q = 0 and b = 0.22, the result
        // is half-way between a and b, then 22% of the way to c.
        return palette.a.interpolatedWith(palette.b, juce::jlimit(0.0f, 1.0f, 0.5f + 0.5f * std::sin(p)))
            .interpolatedWith(palette.c, juce::jlimit(0.0f, 1.0f, b + 0.25f * std::sin(q)));
    };

    const float phi = phase;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // The core is inset by 12 pixels on each side of the smaller dimension and never gets a
    // negative size.
    const float diameter = juce::jmax(juce::jmin(w, h) - 24.0f, 0.0f);
    const float radius = diameter / 2.0f;
    const auto core = juce::Rectangle<float>(diameter, diameter).withCentre(centre);
    // Each drift point moves on an ellipse around the centre whose axes are fractions of the
    // radius. It serves as a focus point of a radial gradient, so the gradient's centre and extent
    // wander with the phase.
    const auto drift = [&centre, radius](float fx, float fy, float u) {
        return juce::Point<float>(centre.x + fx * radius * std::cos(u), centre.y + fy * radius * std::sin(u));
    };
    const auto p1 = drift(0.46f, 0.42f, 0.34f * phi + 1.15f);
    const auto p2 = drift(0.52f, 0.48f, 0.28f * phi + 4.05f);
    const auto p3 = drift(0.21f, 0.19f, 0.58f * phi + 2.1f);
    const auto p4 = drift(0.23f, 0.21f, 0.51f * phi + 5.0f);
    // Shrinks the core by amount on every side, keeping it centred, down to a size of zero at
    // most.
    const auto inset = [&core](float amount)
    {
        const float side = juce::jmax(core.getWidth() - 2.0f * amount, 0.0f);
        return core.withSizeKeepingCentre(side, side);
    };

    g.setColour(mix(0.63f * phi, 0.47f * phi, 0.22f).withAlpha(0.18f));
    g.fillEllipse(core.expanded(16.0f));

    juce::ColourGradient body(
        mix(0.52f * phi + 0.6f, 0.41f * phi + 1.8f, 0.34f).darker(0.8f).withAlpha(0.94f), p1,
        juce::Colour(11, 14, 20).withAlpha(0.985f), p2, true);
    body.addColour(0.27, mix(0.71f * phi + 2.2f, 0.57f * phi + 0.9f, 0.28f).withAlpha(0.34f));
    body.addColour(0.58, mix(0.49f * phi + 4.1f, 0.66f * phi + 1.7f, 0.38f).darker(0.82f).withAlpha(0.86f));
    g.setGradientFill(body);
    g.fillEllipse(core);

    g.setColour(juce::Colours::black.withAlpha(0.36f));
    g.drawEllipse(core, 3.2f);

    // Draws 26 arcs, with t going from 0 to 1. Their radii grow from 0.3 to 0.8 of the core
    // radius, give or take 0.025, and each arc spans 70 ± 48 degrees. Towards the outside they
    // fade from an alpha of 0.35 to 0.11 and thin from 2.6 to 1.5 pixels.
    for (int j = 0; j <= 25; ++j)
    {
        const float t = static_cast<float>(j) / 25.0f;
        const float arcRadius = radius * (0.3f + 0.5f * t + 0.025f * std::sin(1.4f * phi + 11.0f * t));
        const float from = 332.0f * t - 144.0f + 18.0f * std::sin(phi + 7.0f * t);
        const float to = from + 70.0f + 48.0f * std::sin(0.7f * phi + 8.7f * t);
        g.setColour(mix(10.0f * t + 0.82f * phi, 0.57f * phi + 6.6f * t,
                        0.22f + 0.14f * std::sin(0.31f * phi + 9.0f * t))
                        .withAlpha(0.11f + 0.24f * (1.0f - t)));
        dialscale::strokeArc(g, centre, arcRadius, arcRadius, from, to, 2.6f - 1.1f * t);
    }

    g.setColour(mix(1.14f * phi + 0.2f, 0.63f * phi + 1.6f, 0.16f).withAlpha(0.54f));
    dialscale::strokeArc(g, centre, 0.43f * radius, 0.43f * radius, 16.0f * std::sin(0.8f * phi) - 142.0f,
                         20.0f * std::cos(0.6f * phi) + 28.0f, 5.8f);
    g.setColour(mix(0.93f * phi + 2.7f, 0.74f * phi + 0.5f, 0.18f).withAlpha(0.56f));
    dialscale::strokeArc(g, centre, 0.33f * radius, 0.33f * radius, 20.0f * std::cos(0.9f * phi) + 22.0f,
                         14.0f * std::sin(0.7f * phi) + 196.0f, 5.2f);

    // Insetting by 0.36 of the radius on each side leaves a disc of diameter 2r - 0.72r = 1.28r;
    // the kernel inside it is 0.32 of that width.
    const auto innerDisc = inset(0.36f * radius);
    juce::ColourGradient inner(
        mix(0.77f * phi + 1.0f, 0.48f * phi + 2.2f, 0.24f).brighter(0.12f).withAlpha(0.48f), p3,
        mix(0.68f * phi + 3.9f, 0.58f * phi + 4.8f, 0.2f).brighter(0.06f).withAlpha(0.46f), p4, true);
    inner.addColour(0.35, mix(0.59f * phi + 5.4f, 0.43f * phi + 1.4f, 0.3f).withAlpha(0.26f));
    inner.addColour(0.52, mix(0.86f * phi + 2.9f, 0.69f * phi + 3.5f, 0.42f).darker(1.04f).withAlpha(0.84f));
    g.setGradientFill(inner);
    g.fillEllipse(innerDisc);

    const float kernelSide = 0.32f * innerDisc.getWidth();
    g.setColour(mix(1.02f * phi + 0.9f, 0.88f * phi + 2.6f, 0.26f).withAlpha(0.20f));
    g.fillEllipse(innerDisc.withSizeKeepingCentre(kernelSide, kernelSide));

    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.drawEllipse(inset(16.0f), 1.0f);
    g.setColour(mix(0.94f * phi + 4.4f, 0.67f * phi + 0.8f, 0.24f).withAlpha(0.44f));
    g.drawEllipse(inset(2.0f), 2.0f);

    // The markers get the same clamped position as the mode label, and the same name and colour
    // lookups.
    dialscale::drawMarkers(
        g, centre, radius, getPosition(), [](int k) { return getModeName(k); },
        [](int k) { return getModeColour(k); }, coreMarkers);
}
