/*
 * Paints and drives the main page's macro orbs. A juce::Slider holds the value in 0..1, the orb's
 * own mouse and wheel handlers write it, and the slider's change callback invalidates the cached
 * picture and repaints. The orb's name decides its kind: one of four discrete names selects a row
 * in the name, colour and base colour tables and snaps the value to k/6, while any other name
 * gives a continuous dial. Geometry is recomputed from the slider's bounds on each use, so
 * resized() has to place the slider before painting and hit testing read meaningful sizes.
 */
#include "editor/controls/MacroOrb.h"

#include "editor/EditorFont.h"
#include "editor/controls/DialScale.h"

#include <array>
#include <cmath>

namespace
{
using ModeNames = std::array<const char*, 7>;
using ModeColours = std::array<juce::Colour, 7>;

// Outside the bottom gap: a neighbouring mode once the pointer is this far past the current one,
// and a jump to the nearest mode when it lands at least this far away.
constexpr float stepThreshold = 0.76f;
constexpr float jumpThreshold = 1.35f;

const juce::Colour dark(11, 14, 20);

// Hysteresis around the current mode. With current mode 2, position 2.8 (offset 0.8) steps to 3,
// 2.7 stays at 2, 3.4 (offset 1.4) jumps to round(3.4) = 3 and 4.6 jumps to 5. Offsets between
// 0.76 and 1.35 move only one step.
int discreteModeForPointer(int currentMode, float screenAngle)
{
    // Inside the bottom gap the thresholds are skipped, and the result is whatever bottomGapEnd
    // gives for the current mode.
    if (dialscale::isInBottomGap(screenAngle))
        return dialscale::bottomGapEnd(screenAngle, currentMode);

    const float position =
        static_cast<float>(dialscale::lastPosition) * dialscale::scaleProportionAt(screenAngle);
    const float offset = position - static_cast<float>(currentMode);
    // The jump is tested first, so a far pointer goes straight to the nearest mode instead of
    // creeping one step per move.
    if (std::abs(offset) >= jumpThreshold)
        return juce::roundToInt(position);
    if (offset >= stepThreshold)
        return currentMode + 1;
    if (offset <= -stepThreshold)
        return currentMode - 1;
    return currentMode;
}

// The four discrete orbs, in the order of the name, colour and base colour tables below; -1 for any
// other name (a continuous orb).
int discreteTableFor(const juce::String& name)
{
    static const std::array<const char*, 4> discreteNames{"DEPTH", "FORCE", "GESTURE", "FIELD"};
    // The match is exact and case-sensitive. The index is the row used in modeNames, modeColours
    // and baseColours.
    for (std::size_t table = 0; table < discreteNames.size(); ++table)
        if (name == discreteNames[table])
            return static_cast<int>(table);
    return -1;
}

juce::Colour baseColourFor(int table)
{
    static const std::array<juce::Colour, 4> baseColours{juce::Colour(40, 28, 58), juce::Colour(74, 32, 46),
                                                         juce::Colour(70, 34, 50), juce::Colour(28, 42, 66)};
    // Expects a table in 0..3. paintDiscrete, its only caller, runs only for discrete orbs.
    return baseColours[static_cast<std::size_t>(table)];
}

std::size_t modeSlot(int index)
{
    return static_cast<std::size_t>(juce::jlimit(0, 6, index));
}

const dialscale::MarkerStyle orbMarkers{9.6f, 0.46f, 5.6f,  0.30f, 17.0f, 0.56f, 23.0f, 0.20f,
                                        9.0f, 9.4f,  0.72f, 10.6f, 72,    0.20f, 4.0f,  2.5f};
} // namespace

TalvaneVeskAudioProcessorEditor::MacroOrb::MacroOrb(const juce::String& orbName, juce::Colour orbColour)
    : name(orbName)
    , colour(orbColour)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // name is initialised before this body runs, so usesDiscreteMode can pick the step here: 1/6
    // snaps a discrete orb to the seven values 0, 1/6 … 1.
    slider.setRange(0.0, 1.0, usesDiscreteMode() ? 1.0 / 6.0 : 0.001);
    slider.setValue(0.0, juce::dontSendNotification);
    slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour(juce::Slider::thumbColourId, juce::Colours::transparentBlack);
    // The slider lets clicks through to the orb, whose own handlers set the value, so the slider
    // only stores it.
    slider.setInterceptsMouseClicks(false, false);
    // Every value change, from the mouse, the wheel or the attachment, drops the cached picture
    // before repainting.
    slider.onValueChange = [this]
    {
        picture.invalidate();
        repaint();
    };
    addAndMakeVisible(slider);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

TalvaneVeskAudioProcessorEditor::MacroOrb::~MacroOrb() = default;

bool TalvaneVeskAudioProcessorEditor::MacroOrb::usesDiscreteMode() const
{
    return discreteTableFor(name) >= 0;
}

int TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeIndex() const
{
    // Example: a value of 0.55 gives 6 × 0.55 = 3.3, which rounds to mode 3.
    return juce::jlimit(0, 6, juce::roundToInt(6.0f * static_cast<float>(slider.getValue())));
}

juce::String TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeName() const
{
    return getDiscreteModeNameForIndex(getDiscreteModeIndex());
}

juce::Colour TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeColour() const
{
    return getDiscreteModeColourForIndex(getDiscreteModeIndex());
}

juce::String TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeNameForIndex(int index) const
{
    // DEPTH, FORCE, GESTURE, FIELD.
    static const std::array<ModeNames, 4> modeNames{{
        {"Sub", "Deep", "Weight", "Abyss", "Void", "Vesk", "Doom"},
        {"Soft", "Tight", "Punch", "Grit", "Growl", "Impact", "Crush"},
        {"Sustain", "Drive", "Pulse", "Tremolo", "Swell", "Strike", "Hybrid"},
        {"Narrow", "Section", "Wide", "Halo", "Orbit", "Void", "Infinite"},
    }};
    const int table = discreteTableFor(name);
    // A continuous orb gets an empty name.
    return table < 0 ? juce::String()
                     : juce::String(modeNames[static_cast<std::size_t>(table)][modeSlot(index)]);
}

juce::Colour TalvaneVeskAudioProcessorEditor::MacroOrb::getDiscreteModeColourForIndex(int index) const
{
    using C = juce::Colour;
    // DEPTH, FORCE, GESTURE, FIELD.
    static const std::array<ModeColours, 4> modeColours{{
        {C(116, 138, 184), C(92, 116, 168), C(118, 64, 92), C(84, 42, 70), C(52, 32, 56), C(140, 62, 88),
         C(178, 74, 98)},
        {C(132, 152, 194), C(166, 184, 220), C(214, 164, 106), C(174, 88, 104), C(132, 58, 86),
         C(226, 112, 82), C(236, 82, 72)},
        {C(202, 210, 232), C(172, 188, 220), C(190, 200, 224), C(120, 52, 76), C(216, 224, 238),
         C(142, 64, 88), C(214, 220, 238)},
        {C(188, 198, 222), C(158, 174, 208), C(224, 230, 242), C(126, 56, 80), C(96, 44, 64), C(70, 38, 52),
         C(220, 228, 240)},
    }};
    const int table = discreteTableFor(name);
    // A continuous orb falls back to its own colour.
    return table < 0 ? colour : modeColours[static_cast<std::size_t>(table)][modeSlot(index)];
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::stepDiscreteMode(int delta)
{
    // A zero step returns before setValue, so it sends no notification.
    if (delta == 0)
        return;
    // Example: mode 6 stepped by +1 clamps to 6 and sets 1.0. The synchronous notification runs
    // onValueChange before this returns.
    slider.setValue(juce::jlimit(0, 6, getDiscreteModeIndex() + delta) / 6.0, juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::setModulationAmount(float amount)
{
    const float clamped = juce::jlimit(-1.0f, 1.0f, amount);
    if (std::abs(clamped - modulationAmount) < 0.0005f)
        return;
    modulationAmount = clamped;
    repaint();
}

TalvaneVeskAudioProcessorEditor::MacroOrb::Geometry
TalvaneVeskAudioProcessorEditor::MacroOrb::getGeometry() const
{
    const auto dial = slider.getBounds().toFloat();
    Geometry geometry;
    // 8-pixel margin per side. A 200-pixel slider gives innerExtent 184, a centre at the slider's
    // centre, a body side of 172 and a radius of 86. The centre's y also uses innerExtent, which
    // relies on resized() keeping the slider square.
    geometry.innerExtent = juce::jmax(dial.getWidth() - 16.0f, 0.0f);
    geometry.centre = {dial.getX() + 8.0f + geometry.innerExtent / 2.0f,
                       dial.getY() + 8.0f + geometry.innerExtent / 2.0f};
    const float side = juce::jmax(geometry.innerExtent - 12.0f, 0.0f);
    geometry.body = juce::Rectangle<float>(side, side).withCentre(geometry.centre);
    geometry.bodyRadius = side / 2.0f;
    return geometry;
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::resized()
{
    // Example: a 400 × 300 orb gives 300 − 48 = 252. A 150 × 150 orb gives 102, which is raised to
    // 140.
    const int side = juce::jlimit(140, 318, juce::jmin(getWidth(), getHeight()) - 48);
    slider.setBounds(getWidth() / 2 - side / 2, getHeight() / 2 - side / 2, side, side);
}

bool TalvaneVeskAudioProcessorEditor::MacroOrb::hitTest(int x, int y)
{
    const auto geometry = getGeometry();
    // The discrete reach is 1.24 × the body radius; the continuous reach is 56 pixels past the
    // disc radius. With innerExtent 184 these are about 106.6 and 124.1. Clicks beyond the reach
    // fall through to the components underneath.
    const float reach = usesDiscreteMode() ? 1.24f * (geometry.innerExtent - 12.0f) / 2.0f
                                           : 0.37f * geometry.innerExtent + 56.0f;
    return geometry.centre.getDistanceFrom(juce::Point<int>(x, y).toFloat()) <= reach;
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::mouseDown(const juce::MouseEvent& event)
{
    // A press sets the value from the pointer's angle straight away. Press and drag both work
    // absolutely, not relative to the start of the drag.
    updateValueFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::mouseDrag(const juce::MouseEvent& event)
{
    updateValueFromMouse(event.position);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::mouseWheelMove(const juce::MouseEvent&,
                                                               const juce::MouseWheelDetails& wheel)
{
    // The wheel does nothing on a continuous orb.
    if (usesDiscreteMode())
        stepDiscreteMode(dialscale::wheelStep(wheel));
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::updateValueFromMouse(juce::Point<float> position)
{
    const auto dial = slider.getBounds().toFloat();
    const auto centre = dial.getCentre();
    // Near the centre a small movement swings the angle widely, so positions inside the dead zone
    // are ignored.
    if (centre.getDistanceFrom(position) < dialscale::deadZoneRadius)
        return;

    const float angle = dialscale::screenAngleOf(centre, position);
    if (!usesDiscreteMode())
    {
        // The continuous value is the scale proportion at the pointer's angle.
        slider.setValue(dialscale::scaleProportionAt(angle), juce::sendNotificationSync);
        return;
    }

    // The gap's hysteresis reads the mode unclamped, so a value outside 0..1 counts as its end.
    const int currentMode =
        dialscale::isInBottomGap(angle) ? juce::roundToInt(6.0 * slider.getValue()) : getDiscreteModeIndex();
    // The clamp keeps the result in 0..6, so the written value always stays within 0..1.
    const int mode = juce::jlimit(0, 6, discreteModeForPointer(currentMode, angle));
    slider.setValue(mode / 6.0, juce::sendNotificationSync);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::paint(juce::Graphics& g)
{
    picture.draw(g, *this, getLocalBounds(),
                 [this](juce::Graphics& layer)
                 {
                     // The geometry is taken afresh whenever the layer is redrawn, so a resize is
                     // picked up.
                     const auto geometry = getGeometry();
                     if (usesDiscreteMode())
                         paintDiscrete(layer, geometry);
                     else
                         paintContinuous(layer, geometry);
                 });
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::paintDiscrete(juce::Graphics& g,
                                                              const Geometry& geometry) const
{
    const int mode = getDiscreteModeIndex();
    const auto modeColour = getDiscreteModeColourForIndex(mode);
    // Each of the three body colours is a dark base pulled a fixed share towards the current
    // mode's colour.
    const auto c1 = baseColourFor(discreteTableFor(name)).interpolatedWith(modeColour, 0.36f);
    const auto c2 = juce::Colour(28, 34, 47).interpolatedWith(modeColour, 0.24f);
    const auto c3 = dark.interpolatedWith(modeColour.darker(0.62f), 0.16f);
    const bool isForce = name == "FORCE";
    const auto centre = geometry.centre;
    const auto body = geometry.body;
    const float side = body.getWidth();
    const float radius = geometry.bodyRadius;

    g.setColour(modeColour.withAlpha(0.15f));
    // A faint halo reaching 14 pixels beyond the body.
    g.fillEllipse(body.expanded(14.0f));

    juce::ColourGradient bodyFill(c1.withAlpha(0.94f), body.getX() + 0.18f * side, body.getY() + 0.12f * side,
                                  c3.withAlpha(0.99f), body.getRight(), body.getBottom(), true);
    bodyFill.addColour(0.32, c2.withAlpha(0.78f));
    bodyFill.addColour(0.68, juce::Colour(12, 16, 24).withAlpha(0.96f));
    g.setGradientFill(bodyFill);
    g.fillEllipse(body);

    const float swirlPhase = name == "GESTURE" ? 0.0f : 1.2f;
    // 18 swirl arcs with radii from 0.24R to 0.82R. Inner arcs are brighter (alpha 0.132 falling
    // to 0.052), and the start angle moves from −150 to −108 degrees.
    for (int j = 0; j <= 17; ++j)
    {
        const float t = static_cast<float>(j) / 17.0f;
        g.setColour(
            modeColour.interpolatedWith(juce::Colours::white, 0.08f).withAlpha(0.052f + 0.08f * (1.0f - t)));
        const float arcRadius = (0.24f + 0.58f * t) * radius;
        dialscale::strokeArc(g, centre, arcRadius, arcRadius, 42.0f * t - 150.0f,
                             42.0f * t - 92.0f + 14.0f * std::sin(swirlPhase + 8.0f * t), 1.4f);
    }

    // Seven arcs whose vertical radius is squashed to about 0.72–0.78 of the horizontal one. They
    // span screen angles near 198..338 degrees, which lie above the centre. FORCE draws them
    // brighter and thicker.
    for (int k = 0; k <= 6; ++k)
    {
        const float t = static_cast<float>(k) / 6.0f;
        g.setColour(modeColour.interpolatedWith(juce::Colours::white, isForce ? 0.13f : 0.06f)
                        .withAlpha(0.032f * (1.0f - t) + (isForce ? 0.07f : 0.05f)));
        const float radiusX = (0.18f + 0.62f * t) * radius;
        dialscale::strokeArc(g, centre, radiusX, radiusX * (0.72f + 0.06f * std::sin(5.0f * t)),
                             198.0f + 8.0f * t, 338.0f - 6.0f * t, isForce ? 1.9f : 1.5f);
    }

    // The inset is 0.34R on each side, so the inner disc's side is 2R − 0.68R = 1.32R.
    const float inset = 0.34f * radius;
    const float discSide = juce::jmax(side - 2.0f * inset, 0.0f);
    const juce::Rectangle<float> disc(body.getX() + inset, body.getY() + inset, discSide, discSide);
    juce::ColourGradient discFill(modeColour.withAlpha(0.36f), disc.getTopLeft(), dark.withAlpha(0.96f),
                                  disc.getBottomRight(), true);
    discFill.addColour(0.48, c2.interpolatedWith(modeColour, 0.18f).withAlpha(0.34f));
    g.setGradientFill(discFill);
    g.fillEllipse(disc);

    // Three rings: a dark outline on the body edge, a mode-coloured ring 2 pixels inside it and a
    // faint white ring 15 pixels inside.
    g.setColour(juce::Colours::black.withAlpha(0.42f));
    g.drawEllipse(body, 3.0f);
    g.setColour(modeColour.withAlpha(0.38f));
    g.drawEllipse(body.withSizeKeepingCentre(juce::jmax(side - 4.0f, 0.0f), juce::jmax(side - 4.0f, 0.0f)),
                  1.7f);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.drawEllipse(body.withSizeKeepingCentre(juce::jmax(side - 30.0f, 0.0f), juce::jmax(side - 30.0f, 0.0f)),
                  1.0f);

    // The lambdas let the markers take their labels and colours from this orb's own row of the
    // tables.
    dialscale::drawMarkers(
        g, centre, radius, mode, [this](int k) { return getDiscreteModeNameForIndex(k); },
        [this](int k) { return getDiscreteModeColourForIndex(k); }, orbMarkers);

    // The box starts 13 pixels above the body and is one body side tall, so the centred name sits
    // 13 pixels above the orb's centre. The mode name's box starts at body top + 25, which places
    // it 25 pixels below the centre.
    const juce::Rectangle<int> titleArea(
        juce::roundToInt(body.getX() + 16.0f), juce::roundToInt(body.getY() - 13.0f),
        juce::roundToInt(juce::jmax(side - 32.0f, 0.0f)), juce::roundToInt(side));
    g.setColour(juce::Colour(174, 186, 214).withAlpha(0.88f));
    // GESTURE gets the smaller font.
    g.setFont(editorFont(name == "GESTURE" ? 25.0f : 28.0f));
    g.drawFittedText(name, titleArea, juce::Justification::centred, 1);

    g.setColour(modeColour.brighter(0.12f).withAlpha(0.94f));
    g.setFont(editorFont(14.0f));
    g.drawFittedText(getDiscreteModeNameForIndex(mode).toUpperCase(),
                     titleArea.withY(juce::roundToInt(body.getY() + 25.0f)), juce::Justification::centred, 1);
}

void TalvaneVeskAudioProcessorEditor::MacroOrb::paintContinuous(juce::Graphics& g,
                                                                const Geometry& geometry) const
{
    // Example: innerExtent 184 gives a disc radius of about 68.1.
    const float discRadius = 0.37f * geometry.innerExtent;
    const auto disc =
        juce::Rectangle<float>(2.0f * discRadius, 2.0f * discRadius).withCentre(geometry.centre);

    juce::ColourGradient fill(juce::Colours::white.withAlpha(0.22f), disc.getTopLeft(), dark.withAlpha(0.98f),
                              disc.getBottomRight(), false);
    fill.addColour(0.45, juce::Colour(28, 34, 47).withAlpha(0.95f));
    g.setGradientFill(fill);
    g.fillEllipse(disc);
    g.setColour(juce::Colours::black.withAlpha(0.48f));
    g.drawEllipse(disc, 2.5f);

    // The pointer angle moves linearly with the value from scaleStartAngle across scaleSweep.
    const float angle =
        dialscale::scaleStartAngle + dialscale::scaleSweep * static_cast<float>(slider.getValue());
    const auto from = dialscale::pointAtScreenAngle(geometry.centre, 0.52f * discRadius, angle);
    const auto to = dialscale::pointAtScreenAngle(geometry.centre, 0.88f * discRadius, angle);
    // The shadow line is drawn first, 1 pixel lower and 1 pixel wider, so it shows beneath the
    // white indicator.
    const juce::Point<float> shadowShift(0.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.40f));
    g.drawLine({from + shadowShift, to + shadowShift}, 4.0f);
    g.setColour(juce::Colours::white.withAlpha(0.90f));
    g.drawLine({from, to}, 3.0f);

    // The text box sits 10 pixels inside the disc's bounding square on every side.
    const int textSide = juce::roundToInt(juce::jmax(2.0f * discRadius - 20.0f, 0.0f));
    g.setColour(juce::Colour(174, 186, 214).withAlpha(0.88f));
    g.setFont(editorFont(31.0f));
    g.drawFittedText(
        name,
        {juce::roundToInt(disc.getX() + 10.0f), juce::roundToInt(disc.getY() + 10.0f), textSide, textSide},
        juce::Justification::centred, 1);
}
