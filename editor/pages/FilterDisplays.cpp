/*
 * Draws the filter page's two kinds of display: a frequency-response panel per filter section and
 * a character picture. Each starts from a FromRaw function that clamps and rounds raw parameter
 * values into a Section or Character. Geometry helpers turn those into plot areas, magnitudes,
 * handle points and paths, and a paint function draws them in layers. The response samples
 * responsePointCount frequencies spaced evenly in octaves from 20 Hz to 20 kHz through a simple
 * magnitude model. The character picture stacks glowing bands, three blobs and an optional dark
 * veil, all moved by the clock reading stored in Character and clipped to the display.
 */
#include "editor/pages/FilterDisplays.h"

#include "editor/EditorFont.h"

#include <cmath>

namespace filterdisplay
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float lowestCutoff = 20.0f;
// Frequency positions go by log(f / 20) / log(1000), so each decade takes a third of the width.
constexpr float cutoffSpan = 1000.0f; // 20 Hz to 20 kHz
// A magnitude of this fills the plot, so resonance peaks have room above the pass band.
constexpr float magnitudeAtTop = 1.35f;

// The shared palette that the bands, blobs and outline mix their colours from.
const juce::Colour c0(214, 58, 44), c1(170, 52, 118), c2(92, 64, 178), c3(76, 132, 222), c4(88, 198, 220);

bool isEmpty(juce::Rectangle<int> area)
{
    // A zero or negative size counts as empty; both paint functions then draw nothing, not even
    // the shadow.
    return area.getWidth() <= 0 || area.getHeight() <= 0;
}

juce::Rectangle<float> outlineOf(juce::Rectangle<float> a, float inset)
{
    // Insets every side without going below zero size; at 0.5 a 1-px stroke lands inside the
    // shape.
    return {a.getX() + inset, a.getY() + inset, juce::jmax(0.0f, a.getWidth() - 2.0f * inset),
            juce::jmax(0.0f, a.getHeight() - 2.0f * inset)};
}

void fillShadow(juce::Graphics& g, juce::Rectangle<float> a, float alpha, float corner)
{
    g.setColour(juce::Colours::black.withAlpha(alpha));
    // The shadow sits 2 px below the panel, so it shows along the bottom edge.
    g.fillRoundedRectangle(a.translated(0.0f, 2.0f), corner);
}

// A radial glow from the first colour at the centre to the second, transparent, at the edge point.
juce::ColourGradient glow(juce::Colour from, float alpha, juce::Point<float> centre, juce::Colour to,
                          juce::Point<float> edge)
{
    // The final true makes the gradient radial, fading to fully transparent at the edge point's
    // distance.
    return juce::ColourGradient(from.withAlpha(alpha), centre, to.withAlpha(0.0f), edge, true);
}
} // namespace

Section sectionFromRaw(float cutoff, float resonance, float mode, float slope, float model, float enabled)
{
    Section section;
    // Cutoff is held to 20..20 000 Hz and resonance to 0..1. The three choices round to the
    // nearest whole value, so a mode of 1.6 reads as 2 (HP), and the section counts as on from 0.5
    // up.
    section.cutoff = juce::jlimit(lowestCutoff, lowestCutoff * cutoffSpan, cutoff);
    section.resonance = juce::jlimit(0.0f, 1.0f, resonance);
    section.mode = juce::roundToInt(mode);
    section.slope = juce::roundToInt(slope);
    section.model = juce::roundToInt(model);
    section.on = enabled >= 0.5f;
    return section;
}

juce::Rectangle<float> responsePlotArea(juce::Rectangle<int> area)
{
    const auto a = area.toFloat();
    // 14 px at the sides and 18 px above and below leave the caption a strip at the top.
    return {a.getX() + 14.0f, a.getY() + 18.0f, juce::jmax(0.0f, a.getWidth() - 28.0f),
            juce::jmax(0.0f, a.getHeight() - 36.0f)};
}

float responseFrequency(int pointIndex)
{
    // Points are spaced evenly in octaves: t = 0 gives 20 Hz, t = 1 gives 20 kHz and t = 0.5 gives
    // 20 · √1000 ≈ 632 Hz.
    const float t = static_cast<float>(pointIndex) / static_cast<float>(responsePointCount - 1);
    return lowestCutoff * std::pow(cutoffSpan, t);
}

float responseMagnitude(const Section& section, float frequency)
{
    // Slope 0 is the 12 dB curve, shaped as order 2; slope 1 or more is the 24 dB curve, order 4.
    const float order = section.slope >= 1 ? 4.0f : 2.0f;
    float ratio = frequency / section.cutoff;
    // Written as a negated test so a NaN ratio is caught too, keeping log2 finite.
    if (!(ratio > 0.0001f))
        ratio = 0.0001f;
    // Distance from the cutoff in octaves, the same on either side.
    const float octaves = std::abs(std::log2(ratio));

    float base = 0.0f;
    // Mode 0 or less: a lowpass with the Butterworth shape, 1/√2 ≈ 0.707 at the cutoff.
    if (section.mode <= 0)
        base = 1.0f / std::sqrt(std::pow(ratio, 2.0f * order) + 1.0f);
    else if (section.mode == 1)
        base = std::exp(-octaves * (0.25f * order + 1.8f));
    else if (section.mode == 2)
        base = 1.0f / std::sqrt(std::pow(1.0f / ratio, 2.0f * order) + 1.0f);
    else
        base = 1.0f - 0.88f * std::exp(-octaves * (0.25f * order + 2.8f));

    // Ladder and Ripple ring a little higher than Silk.
    const float model = static_cast<float>(juce::jlimit(0, 2, section.model));
    // A narrow resonance peak, exp(−6 · octaves), about 0.25 % of its height one octave out. At
    // the cutoff it adds (0.34 + 0.08 · model) · resonance: a Ladder lowpass at full resonance
    // reaches 0.707 + 0.42 ≈ 1.13, still under magnitudeAtTop.
    return base + (0.08f * model + 0.34f) * std::exp(-6.0f * octaves) * section.resonance;
}

float responseHeight(float magnitude, float plotHeight)
{
    // Magnitudes below zero pin to the bottom and those above magnitudeAtTop to the top; between
    // them the height is linear.
    if (magnitude < 0.0f)
        return 0.0f;
    if (magnitude > magnitudeAtTop)
        return plotHeight;
    return magnitude / magnitudeAtTop * plotHeight;
}

juce::Point<float> responseHandle(juce::Rectangle<float> plot, const Section& section)
{
    // x inverts responseFrequency's log mapping, so the handle sits on the curve's cutoff column;
    // y puts resonance 0 at the plot's bottom and 1 at its top.
    return {plot.getX() + std::log(section.cutoff / lowestCutoff) / std::log(cutoffSpan) * plot.getWidth(),
            plot.getBottom() - plot.getHeight() * section.resonance};
}

juce::String responseCaption(const Section& section)
{
    // Values past the named ones fall to the last name, RIPPLE or NOTCH, matching how
    // responseMagnitude treats them.
    const char* model = section.model <= 0 ? "SILK" : section.model == 1 ? "LADDER" : "RIPPLE";
    const char* mode = section.mode <= 0   ? "LP"
                       : section.mode == 1 ? "BP"
                       : section.mode == 2 ? "HP"
                                           : "NOTCH";
    return juce::String(model) + "  /  " + mode + "  /  " + (section.slope >= 1 ? "24 dB" : "12 dB");
}

void paintResponse(juce::Graphics& g, juce::Rectangle<int> area, const Section& section, juce::Colour accent)
{
    if (isEmpty(area))
        return;
    const auto a = area.toFloat();
    const auto plot = responsePlotArea(area);
    // Every alpha has two values: while the section is on, and dimmed while it is off.
    const auto alpha = [on = section.on](float whenOn, float whenOff) { return on ? whenOn : whenOff; };

    fillShadow(g, a, 0.38f, 9.0f);
    g.setColour(accent.withAlpha(alpha(0.075f, 0.03f)));
    g.fillRoundedRectangle(a, 9.0f);
    g.setColour(accent.withAlpha(alpha(0.24f, 0.12f)));
    g.drawRoundedRectangle(outlineOf(a, 0.5f), 9.0f, 1.0f);

    g.setColour(juce::Colours::white.withAlpha(0.035f));
    // Four faint guides at 1/5 to 4/5 of the plot height.
    for (int j = 1; j <= 4; ++j)
        g.drawHorizontalLine(juce::roundToInt(plot.getY() + static_cast<float>(j) * plot.getHeight() / 5.0f),
                             plot.getX(), plot.getRight());

    juce::Path curve;
    for (int k = 0; k < responsePointCount; ++k)
    {
        const float t = static_cast<float>(k) / static_cast<float>(responsePointCount - 1);
        const juce::Point<float> point{
            plot.getX() + t * plot.getWidth(),
            plot.getBottom() -
                responseHeight(responseMagnitude(section, responseFrequency(k)), plot.getHeight())};
        if (k == 0)
            curve.startNewSubPath(point);
        else
            curve.lineTo(point);
    }

    // The fill is the curve closed down to the plot's bottom corners, shaded from the accent at
    // the top to clear at the bottom; the stroke is then drawn over it.
    auto fill = curve;
    fill.lineTo(plot.getRight(), plot.getBottom());
    fill.lineTo(plot.getX(), plot.getBottom());
    fill.closeSubPath();
    g.setGradientFill(juce::ColourGradient(accent.withAlpha(alpha(0.18f, 0.06f)), plot.getCentreX(),
                                           plot.getY(), accent.withAlpha(0.0f), plot.getCentreX(),
                                           plot.getBottom(), false));
    g.fillPath(fill);
    g.setColour(accent.withAlpha(alpha(0.92f, 0.34f)));
    g.strokePath(curve,
                 juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto handle = responseHandle(plot, section);
    g.setColour(accent.withAlpha(alpha(0.98f, 0.42f)));
    // A 9-px dot with a 7-px dark ring inside it marks the cutoff and resonance.
    g.fillEllipse(juce::Rectangle<float>(9.0f, 9.0f).withCentre(handle));
    g.setColour(juce::Colours::black.withAlpha(0.65f));
    g.drawEllipse(juce::Rectangle<float>(7.0f, 7.0f).withCentre(handle), 1.0f);

    g.setColour(accent.withAlpha(alpha(0.72f, 0.34f)));
    g.setFont(editorFont(9.8f));
    // The caption sits centred at the top, held to one line in the strip the plot leaves free.
    g.drawFittedText(responseCaption(section),
                     {area.getX() + 10, area.getY() + 4, juce::jmax(0, area.getWidth() - 20),
                      juce::jmax(0, area.getHeight() - 8)},
                     juce::Justification::centredTop, 1);
}

Character characterFromRaw(float formantSemitones, float airDamping, float lowFocus, float harmonic,
                           float stereo, float motion, float activity, double seconds)
{
    Character character;
    // Formant arrives in semitones and is mapped so ±24 reads as ±1: +12 becomes 0.5, and anything
    // beyond is held at the ends. The other values are held to 0..1 or −1..1, and seconds passes
    // through unchanged.
    character.formant = juce::jlimit(-1.0f, 1.0f, formantSemitones / 24.0f);
    character.airDamping = juce::jlimit(0.0f, 1.0f, airDamping);
    character.lowFocus = juce::jlimit(-1.0f, 1.0f, lowFocus);
    character.harmonic = juce::jlimit(-1.0f, 1.0f, harmonic);
    character.stereo = juce::jlimit(0.0f, 1.0f, stereo);
    character.motion = juce::jlimit(0.0f, 1.0f, motion);
    character.activity = juce::jlimit(0.0f, 1.0f, activity);
    character.seconds = seconds;
    return character;
}

juce::Rectangle<float> characterPictureArea(juce::Rectangle<int> area)
{
    const auto a = area.toFloat();
    // 12 px in at the sides and 11 px above and below.
    return {a.getX() + 12.0f, a.getY() + 11.0f, juce::jmax(0.0f, a.getWidth() - 24.0f),
            juce::jmax(0.0f, a.getHeight() - 22.0f)};
}

CharacterShape characterShape(juce::Rectangle<float> picture, const Character& c)
{
    CharacterShape shape;
    // lowFocus −1..1 becomes 0..1.
    shape.lowFocus01 = 0.5f * c.lowFocus + 0.5f;
    shape.dry = 1.0f - c.airDamping;
    // The formant's column, moving up to 28 % of the width either side of centre.
    shape.formantX = picture.getX() + 0.5f * picture.getWidth() + 0.28f * c.formant * picture.getWidth();
    // energy stays in 0..1; at activity and motion 0 it is 0.3.
    shape.energy = juce::jlimit(0.0f, 1.0f, 0.3f + 0.55f * c.activity + 0.22f * c.motion);
    // waveScale is not clamped: 0.22 at rest, up to 1.35 with motion and formant at full.
    shape.waveScale = 0.22f + 0.88f * c.motion + 0.25f * std::abs(c.formant);
    return shape;
}

BandLayers characterBands(juce::Rectangle<float> picture, const Character& c)
{
    const auto shape = characterShape(picture, c);
    const float px = picture.getX(), py = picture.getY(), pw = picture.getWidth(), ph = picture.getHeight();
    const float lf = shape.lowFocus01, dry = shape.dry, absF = std::abs(c.formant);
    const double seconds = c.seconds;
    BandLayers layers;
    // Appends and counts; this function adds six bands, or eight when the stereo pair is on.
    const auto add = [&layers](const Band& band)
    { layers.bands[static_cast<std::size_t>(layers.count++)] = band; };

    Band lowBody;
    lowBody.a = 0.7f - 0.1f * lf;
    lowBody.b = 0.2f + 0.09f * lf;
    lowBody.c = 5.5f + 7.2f * lf + 2.0f * c.activity;
    // The phases keep the clock, so they stay in double; motion sets how fast this one turns, 0.1
    // to 0.4 rad/s.
    lowBody.d = (0.1 + 0.3 * c.motion) * seconds;
    lowBody.e = 0.45f;
    lowBody.f = 0.0f;
    lowBody.from = c0.interpolatedWith(c1, 0.3f);
    lowBody.to = c2;
    lowBody.alpha = 0.2f + 0.2f * lf + 0.07f * c.activity;
    // The glow starts left of centre, on the picture's bottom edge.
    lowBody.glowCentre = {px + 0.34f * pw, py + ph};
    add(lowBody);

    Band ridge;
    ridge.a = 0.48f - 0.05f * c.formant;
    ridge.b = 0.24f + 0.08f * absF;
    ridge.c = 4.8f + 6.0f * absF + 2.4f * c.motion;
    // The ridge's phase is also offset by the formant, so changing the formant shifts the wave
    // itself, not just its drift.
    ridge.d = (0.14 + 0.52 * c.motion) * seconds + 2.1 * c.formant;
    ridge.e = 0.88f + 0.55f * absF;
    ridge.f = 5.0f * c.formant;
    // A positive formant tints the ridge further toward c3 than a negative one does.
    ridge.from = c1.interpolatedWith(c3, c.formant > 0.0f ? 0.46f : 0.18f);
    ridge.to = c2.darker(0.25f);
    ridge.alpha = 0.16f + 0.16f * absF + 0.05f * c.activity;
    ridge.glowCentre = {shape.formantX, py + 0.5f * ph};
    add(ridge);

    for (int j = 0; j < 4; ++j)
    {
        // u takes 0, 1/3, 2/3 and 1: each later harmonic band sits lower and thicker and has more
        // cycles across.
        const float u = static_cast<float>(j) / 3.0f;
        // side alternates −1, +1, −1, +1, so stereo pushes alternate bands up and down through f,
        // by up to 8 px for the last.
        const float side = (j % 2 == 1) ? 1.0f : -1.0f;
        Band harmonic;
        harmonic.a = 0.22f + u * (0.22f - 0.05f * (0.3f * c.harmonic + 0.5f));
        harmonic.b = (0.74f + 0.52f * dry) * (0.115f + 0.03f * u);
        harmonic.c = (0.58f + 0.42f * dry) * (2.7f + 2.0f * u + 2.2f * c.motion);
        harmonic.d = (0.06 + 0.44 * c.motion) * seconds + 1.73 * u;
        harmonic.e = 1.35f + 0.75f * u + 0.44f * c.harmonic;
        harmonic.f = side * c.stereo * (6.0f * u + 2.0f);
        harmonic.from =
            c3.interpolatedWith(c4, 0.48f * u).interpolatedWith(c1, 0.18f + 0.2f * std::abs(c.harmonic));
        // More air damping darkens the colour each harmonic band fades to, and the dry share
        // scales its alpha down to as little as 42 %.
        harmonic.to = c2.interpolatedWith(juce::Colour(20, 28, 58), 0.35f + 0.28f * c.airDamping);
        harmonic.alpha = (0.095f + 0.02f * u + 0.035f * c.activity) * (0.42f + 0.58f * dry);
        harmonic.glowCentre = {px + (0.46f + 0.16f * c.formant) * pw, py + harmonic.a * ph};
        add(harmonic);
    }

    // The mirrored pair appears only above a trace of stereo; otherwise the list holds six bands.
    if (c.stereo > 0.01f)
    {
        for (const float side : {-1.0f, 1.0f})
        {
            Band stereo;
            stereo.a = 0.35f + 0.025f * side;
            stereo.b = 0.12f + 0.05f * c.stereo;
            stereo.c = 3.0f + 5.0f * c.stereo;
            // The two sides start from different phases, 1.2 and 2.6 rad, so they never move in
            // lockstep.
            stereo.d = (0.1 + 0.45 * c.motion) * seconds + (side > 0.0f ? 1.2 : 2.6);
            stereo.e = 1.75f + c.stereo;
            stereo.f = side * c.stereo * (5.0f + 2.0f * c.activity);
            stereo.from = c4.interpolatedWith(c3, 0.45f);
            stereo.to = c2;
            stereo.alpha = 0.07f + 0.13f * c.stereo;
            stereo.glowCentre = {px + 0.5f * pw + 0.22f * side * pw, py + 0.34f * ph};
            add(stereo);
        }
    }
    return layers;
}

juce::Path bandPath(juce::Rectangle<float> picture, const Character& c, const Band& band)
{
    const auto shape = characterShape(picture, c);
    const double px = picture.getX(), pw = picture.getWidth(), ph = picture.getHeight();
    // Here the band is read as: a baseline at a of the picture height plus f px, a thickness of b
    // of the height, a wave amplitude of c px, a phase d, and a cycle count scaled by e.
    const double baseLine = picture.getY() + band.a * ph + band.f;
    const double baseThickness = band.b * ph;
    const double absF = std::abs(c.formant), absH = std::abs(c.harmonic);
    const double bumpWidth = (0.24 - 0.04 * absF) * pw;

    std::array<juce::Point<float>, bandEdgePoints> centres;
    std::array<float, bandEdgePoints> halfThickness;
    for (int i = 0; i < bandEdgePoints; ++i)
    {
        const double u = static_cast<double>(i) / (bandEdgePoints - 1);
        const double x = px + u * pw;
        const double swell = std::sin(juce::MathConstants<double>::pi * u);
        // Thickness is full in the middle of the band and 72 % at its ends, and energy scales it
        // by 0.88 to 1.22.
        const double thickness = (0.34 * shape.energy + 0.88) * (0.28 * swell + 0.72) * baseThickness;

        // A peak at the formant column: 1 there and about 0.37 one bumpWidth away. The division is
        // skipped when bumpWidth is 1 px or less, leaving exp(−distance in px), so a tiny picture
        // cannot blow the peak up.
        double g = -std::abs(x - shape.formantX);
        if (bumpWidth > 1.0)
            g /= bumpWidth;
        const double bump = std::exp(g);

        // The phases hold the clock, so they stay in double: sin of a large float argument jumps.
        const double w1 = std::sin(twoPi * u * (0.7 + 0.18 * band.e) + band.d);
        const double w2 = std::sin(twoPi * u * (0.22 * c.harmonic + 1.65 + 0.5 * band.e) - 0.74 * band.d);
        const double w3 = std::sin(twoPi * u * (1.55 * shape.waveScale + 3.2) + 1.28 * band.d);
        // A positive formant lifts the band at its column and a negative one lowers it. Low focus
        // lowers the left end by up to 5 px, tapering to 0 at the right, and the three sines, all
        // scaled by c, give the wave.
        const double centre = baseLine - bump * c.formant * (5.0 * c.motion + 6.0) +
                              5.0 * shape.lowFocus01 * std::pow(1.0 - u, 0.58) + band.c * w1 +
                              (0.18 * absH + 0.38) * band.c * w2 + (0.12 * c.motion + 0.13) * band.c * w3;

        centres[static_cast<std::size_t>(i)] = {static_cast<float>(x), static_cast<float>(centre)};
        halfThickness[static_cast<std::size_t>(i)] = static_cast<float>(thickness / 2.0);
    }

    juce::Path path;
    path.preallocateSpace(3 * (2 * bandEdgePoints + 1));
    // The outline runs along the top edge from left to right, then back along the bottom edge from
    // right to left, so the closed path encloses the band.
    path.startNewSubPath(centres[0].translated(0.0f, -halfThickness[0]));
    for (std::size_t i = 1; i < centres.size(); ++i)
        path.lineTo(centres[i].translated(0.0f, -halfThickness[i]));
    // i-- > 0 counts down from the last index to 0 without wrapping the unsigned index.
    for (std::size_t i = centres.size(); i-- > 0;)
        path.lineTo(centres[i].translated(0.0f, halfThickness[i]));
    path.closeSubPath();
    return path;
}

std::array<Blob, 3> characterBlobs(const Character& c)
{
    // Three blobs, whose size and strength follow low focus, formant strength, and stereo with air
    // in turn; each phase turns with the clock at its own rate (0.32, 0.25 and 0.19 per second)
    // from its own start.
    const float lf = 0.5f * c.lowFocus + 0.5f, dry = 1.0f - c.airDamping, absF = std::abs(c.formant);
    const double seconds = c.seconds;
    return {
        {{0.3f + 0.08f * c.formant, 0.66f - 0.06f * lf, 22.0f + 18.0f * lf + 4.0f * c.activity,
          c0.interpolatedWith(c1, 0.3f), 0.11f + 0.15f * lf + 0.05f * c.activity, 0.32 * seconds},
         {0.58f + 0.14f * c.formant, 0.46f, 24.0f + 18.0f * absF + 5.0f * c.motion,
          c1.interpolatedWith(c2, 0.3f), 0.09f + 0.14f * absF + 0.04f * c.activity, 1.7 + 0.25 * seconds},
         {0.7f + 0.08f * c.stereo, 0.26f, 18.0f + 14.0f * dry + 7.0f * c.stereo,
          c3.interpolatedWith(c4, 0.4f),
          (0.06f + 0.12f * dry + 0.05f * c.stereo) * (1.0f - 0.35f * c.airDamping), 2.9 + 0.19 * seconds}}};
}

juce::Path blobPath(juce::Rectangle<float> picture, const Character& c, const Blob& blob)
{
    const double centreX = picture.getX() + blob.cx * picture.getWidth();
    const double centreY = picture.getY() + blob.cy * picture.getHeight();
    // Stereo widens the blob by up to 12 %; its height is squashed to 64 % of the radius, up to 82
    // % with full low focus.
    const double widthScale = 1.0 + 0.12 * c.stereo;
    const double heightScale = 0.64 + 0.18 * (0.5 * c.lowFocus + 0.5);

    juce::Path path;
    for (int j = 0; j < blobPoints; ++j)
    {
        const double theta = twoPi * j / blobPoints;
        // The wobble keeps the edge within 0.56 to 1.0 of the radius, and its shape turns as the
        // phase advances.
        const double wobble = 0.78 + 0.12 * std::sin(2.0 * theta + blob.phase) +
                              0.1 * std::sin(3.0 * theta - 0.63 * blob.phase);
        const juce::Point<float> point{
            static_cast<float>(centreX + widthScale * std::cos(theta) * blob.radius * wobble),
            static_cast<float>(centreY + heightScale * std::sin(theta) * blob.radius * wobble)};
        if (j == 0)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    path.closeSubPath();
    return path;
}

bool hasAirVeil(const Character& c)
{
    // The veil is drawn only when air damping is above 0.01.
    return c.airDamping > 0.01f;
}

juce::Path airVeilPath(juce::Rectangle<float> picture, const Character& c)
{
    const float px = picture.getX(), py = picture.getY(), pw = picture.getWidth(), ph = picture.getHeight();
    // The veil starts left of centre, further left with more damping, and above the picture's top;
    // its right side reaches past the picture to 1.08 of its width.
    const float x0 = px + (0.42f - 0.15f * c.airDamping) * pw, y0 = py - 0.1f * ph;
    const float x1 = px + 1.08f * pw, yv = py + (0.6f + 0.18f * c.airDamping) * ph;

    juce::Path veil;
    veil.startNewSubPath(x0, y0 + 0.22f * ph);
    veil.cubicTo(x0 + 0.2f * pw, y0, x1 - 0.16f * pw, y0 + 0.08f * ph, x1, y0 + 0.3f * ph);
    veil.lineTo(x1, yv);
    veil.cubicTo(x1 - 0.3f * pw, yv + 0.1f * ph, x0 + 0.15f * pw, yv - 0.08f * ph, x0, y0 + 0.22f * ph);
    veil.closeSubPath();
    return veil;
}

void paintCharacter(juce::Graphics& g, juce::Rectangle<int> area, const Character& c)
{
    if (isEmpty(area))
        return;
    const auto a = area.toFloat();
    const auto picture = characterPictureArea(area);
    const juce::Point<float> pictureCorner = picture.getBottomRight();

    // The shadow is drawn before clipping, so it may show below the display.
    fillShadow(g, a, 0.42f, 10.0f);

    // The veil reaches past the right edge: everything but the shadow stays inside the display, so
    // the page's repaint of the display's area always covers what it drew.
    juce::Graphics::ScopedSaveState clipped(g);
    g.reduceClipRegion(area);

    // A near-black diagonal gradient for the body.
    juce::ColourGradient body(juce::Colour(17, 7, 18).withAlpha(0.97f), a.getTopLeft(),
                              juce::Colour(3, 5, 10).withAlpha(0.99f), a.getBottomRight(), false);
    body.addColour(0.32, juce::Colour(12, 10, 25).withAlpha(0.97f));
    body.addColour(0.68, juce::Colour(7, 8, 17).withAlpha(0.99f));
    g.setGradientFill(body);
    g.fillRoundedRectangle(a, 10.0f);
    g.setColour(c2.withAlpha(0.2f));
    g.drawRoundedRectangle(outlineOf(a, 0.5f), 10.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.035f));
    g.drawRoundedRectangle(outlineOf(a, 2.0f), 8.0f, 0.75f);

    // Bands paint in the order they were added, so the low body lies under the ridge, the
    // harmonics and the stereo pair.
    const auto layers = characterBands(picture, c);
    for (int i = 0; i < layers.count; ++i)
    {
        const auto& band = layers.bands[static_cast<std::size_t>(i)];
        // Each band glows from its own centre toward the picture's bottom-right corner, with two
        // inner stops that fade its colour into the band's second colour.
        auto fill = glow(band.from, band.alpha, band.glowCentre, band.to, pictureCorner);
        fill.addColour(0.45, band.from.interpolatedWith(band.to, 0.34f).withAlpha(0.55f * band.alpha));
        fill.addColour(0.74, band.to.withAlpha(0.22f * band.alpha));
        g.setGradientFill(fill);
        g.fillPath(bandPath(picture, c, band));
    }

    for (const auto& blob : characterBlobs(c))
    {
        const juce::Point<float> centre{picture.getX() + blob.cx * picture.getWidth(),
                                        picture.getY() + blob.cy * picture.getHeight()};
        // The glow reaches 1.4 radii right and 0.6 down from the centre, toward the blob colour
        // mixed 22 % with c4.
        auto fill = glow(blob.colour, blob.alpha, centre, blob.colour.interpolatedWith(c4, 0.22f),
                         centre + juce::Point<float>(1.4f * blob.radius, 0.6f * blob.radius));
        fill.addColour(0.58, blob.colour.withAlpha(0.28f * blob.alpha));
        g.setGradientFill(fill);
        g.fillPath(blobPath(picture, c, blob));
    }

    if (hasAirVeil(c))
    {
        const float pw = picture.getWidth(), ph = picture.getHeight();
        // These two points repeat airVeilPath's start corner and the bottom of its right side; a
        // change to one must be made in the other, or the shading will not line up with the shape.
        const juce::Point<float> veilStart{picture.getX() + (0.42f - 0.15f * c.airDamping) * pw,
                                           picture.getY() - 0.1f * ph};
        const juce::Point<float> veilEnd{picture.getX() + 1.08f * pw,
                                         picture.getY() + (0.6f + 0.18f * c.airDamping) * ph};
        const juce::Colour shade(1, 2, 7);
        // Radial shade, nearly clear at the veil's start and darkest toward its end, deeper with
        // more air damping.
        g.setGradientFill(juce::ColourGradient(shade.withAlpha(0.02f), veilStart,
                                               shade.withAlpha(0.33f * c.airDamping), veilEnd, true));
        g.fillPath(airVeilPath(picture, c));
    }

    g.setColour(juce::Colours::white.withAlpha(0.42f));
    g.setFont(editorFont(9.4f));
    const juce::Rectangle<int> captions{area.getX() + 10, area.getY() + 5,
                                        juce::jmax(0, area.getWidth() - 20),
                                        juce::jmax(0, area.getHeight() - 10)};
    // The two captions share one box, pinned to its bottom-left and bottom-right corners.
    g.drawFittedText("LOW NEBULA", captions, juce::Justification::bottomLeft, 1);
    g.drawFittedText("FORMANT / AIR", captions, juce::Justification::bottomRight, 1);
}
} // namespace filterdisplay
