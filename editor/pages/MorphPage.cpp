/*
 * Shows the 24 shaping parameters as four panels, each with six compact knobs and an animated
 * display drawn from the parameters' current values. The constructor builds the knobs from the
 * morphKnobs table and binds each one to the parameter ID in its row. resized asks
 * hiddenpage::layOut for the four module rectangles, and paint then frames and fills them. Each
 * display reads its values afresh through displayValue on every paint. The shared phase member,
 * advanced only by timerCallback while the page is showing, moves the bars, waves and dots between
 * frames.
 */
#include "editor/pages/MorphPage.h"

#include "editor/pages/HiddenPageSupport.h"
#include "editor/pages/KnobTable.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;
using hiddenpage::at;

// 64 pi: the displays' drift returns to its starting picture.
constexpr float phaseLimit = 201.06194f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// One row per knob, grouped six to a module in the order harmonic, body, material, surface, which
// is also the order the painters read the same parameter IDs; each row ends with the value style
// and the parameter ID that the knob is bound to.
const knobtable::KnobRow morphKnobs[] = {
    {"Fundamental", 224, 228, 240, Knob::Percent, "shapeFundamental"},
    {"Even Harm", 188, 198, 222, Knob::Percent, "shapeEvenHarmonics"},
    {"Odd Harm", 178, 190, 218, Knob::Percent, "shapeOddHarmonics"},
    {"Spectral Tilt", 156, 176, 210, Knob::CentredPercent, "shapeSpectralTilt"},
    {"Inharmonic", 164, 82, 104, Knob::Percent, "shapeInharmonicity"},
    {"Harm Focus", 132, 58, 82, Knob::Percent, "shapeHarmonicFocus"},

    {"Low Body", 224, 228, 240, Knob::Percent, "shapeLowBody"},
    {"Mid Body", 188, 198, 222, Knob::Percent, "shapeMidBody"},
    {"High Body", 178, 190, 218, Knob::Percent, "shapeHighBody"},
    {"Body Weight", 156, 176, 210, Knob::Percent, "shapeBodyWeight"},
    {"Cavity", 164, 82, 104, Knob::Percent, "shapeCavity"},
    {"Density", 132, 58, 82, Knob::Percent, "shapeBodyDensity"},

    {"Wood", 198, 154, 126, Knob::Percent, "shapeWood"},
    {"Glass", 196, 224, 232, Knob::Percent, "shapeGlass"},
    {"Metal", 210, 214, 226, Knob::Percent, "shapeMetal"},
    {"Crystal", 224, 228, 240, Knob::Percent, "shapeCrystal"},
    {"Grain", 164, 180, 214, Knob::Percent, "shapeGrain"},
    {"Edge", 144, 68, 92, Knob::Percent, "shapeEdge"},

    {"Air Layer", 224, 228, 240, Knob::Percent, "shapeAirLayer"},
    {"Shimmer", 196, 214, 236, Knob::Percent, "shapeShimmer"},
    {"Breath", 178, 190, 218, Knob::Percent, "shapeBreath"},
    {"Frost", 156, 176, 210, Knob::Percent, "shapeFrost"},
    {"Damping", 164, 82, 104, Knob::Percent, "shapeDamping"},
    {"Drive", 132, 58, 82, Knob::Percent, "shapeDrive"},
};

// The dark screen under each display, tinted by the module's accent and brighter with the module's
// overall intensity; returns the plot rectangle inside it.
juce::Rectangle<float> drawScreen(juce::Graphics& g, juce::Rectangle<int> module, juce::Colour colour,
                                  float intensity)
{
    // innerHeight is the module minus 24 pixels of frame, never negative; the header takes up to
    // 35 of it, and less in a short module, so the screen's top never passes the inner area's
    // bottom.
    const int innerHeight = juce::jmax(0, module.getHeight() - 24);
    const int headerCut = juce::jmin(35, innerHeight);
    // For a 300 x 200 module: innerHeight 176 and headerCut 35, so the screen starts 16 right and
    // 50 down and is 268 wide and min(90, 141) - 6 = 84 high.
    const juce::Rectangle<float> screen(
        static_cast<float>(module.getX() + 16), static_cast<float>(module.getY() + 15 + headerCut),
        static_cast<float>(juce::jmax(0, juce::jmax(0, module.getWidth() - 24) - 8)),
        static_cast<float>(juce::jmax(0, juce::jmin(90, innerHeight - headerCut) - 6)));

    // The shadow is drawn first and 2 pixels lower, so the screen painted over it leaves only a
    // dark lip along its bottom edge.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(screen.translated(0.0f, 2.0f), 9.0f);

    // The accent corner gets 0.045 at zero intensity, rising to 0.09 at full intensity, so a
    // busier module lights its own screen slightly more.
    juce::ColourGradient fill(at(colour, 0.045f + 0.045f * intensity), screen.getTopLeft(),
                              juce::Colour(8, 11, 17).withAlpha(0.94f), screen.getBottomRight(), false);
    // A near-black stop at 0.55 keeps most of the screen dark, so the accent shows only towards
    // the top-left corner.
    fill.addColour(0.55, juce::Colour(13, 17, 25).withAlpha(0.92f));
    g.setGradientFill(fill);
    g.fillRoundedRectangle(screen, 9.0f);

    // The border follows intensity too, from 0.16 to 0.26; reducing by half a pixel keeps the
    // 1-pixel stroke inside the filled shape.
    g.setColour(at(colour, 0.16f + 0.1f * intensity));
    g.drawRoundedRectangle(screen.reduced(0.5f), 9.0f, 1.0f);

    // The plot is inset 8 pixels at each side and 7 at top and bottom; the clamps give a tiny
    // screen an empty plot instead of a negative size, so the 300 x 200 example yields a 252 x 70
    // plot.
    return {screen.getX() + 8.0f, screen.getY() + 7.0f, juce::jmax(0.0f, screen.getWidth() - 16.0f),
            juce::jmax(0.0f, screen.getHeight() - 14.0f)};
}
} // namespace

TalvaneVeskAudioProcessorEditor::MorphPage::MorphPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(knobtable::makeKnobs(morphKnobs))
{
    // paint only lays a faint 8% black wash, so the page must not claim to be opaque or whatever
    // lies behind it would not be drawn.
    setOpaque(false);
    knobtable::showCompact(*this, knobs);
    knobtable::attach(processor, morphKnobs, knobs, attachments);
}

TalvaneVeskAudioProcessorEditor::MorphPage::~MorphPage()
{
    // The timer stops before anything is torn down, so no tick can touch knobs or attachments that
    // are being released.
    stopTimer();
    // The attachments and knobs are handed to release here, while both still exist, before the
    // members themselves are destroyed.
    knobtable::release(attachments, knobs);
}

float TalvaneVeskAudioProcessorEditor::MorphPage::getParameterValue(const char* parameterID,
                                                                    float fallback) const
{
    return processor.readParameter(parameterID, fallback);
}

float TalvaneVeskAudioProcessorEditor::MorphPage::displayValue(const char* parameterID,
                                                               float layoutDefault) const
{
    // Missing parameters use the layout default, and both that default and real values are
    // clamped, so a raw 1.3 draws as 1 and -0.2 as 0.
    return juce::jlimit(0.0f, 1.0f, getParameterValue(parameterID, layoutDefault));
}

float TalvaneVeskAudioProcessorEditor::MorphPage::advancePhase(float currentPhase, float shimmer, float frost)
{
    // Each tick adds 0.018, plus up to 0.035 for shimmer and 0.022 for frost: 0.018 to 0.075 per
    // tick. At 30 ticks a second the wrap comes after about 11170 ticks (over six minutes) at
    // rest, and after about 2680 ticks (about 90 seconds) at full shimmer and frost.
    const float next = currentPhase + 0.035f * shimmer + 0.018f + 0.022f * frost;
    // The phase restarts at exactly 0 rather than carrying the overshoot, so the wrap tick jumps
    // back instead of continuing smoothly.
    return next > phaseLimit ? 0.0f : next;
}

void TalvaneVeskAudioProcessorEditor::MorphPage::timerCallback()
{
    // While hidden, the phase does not advance at all, so the animation picks up where it stopped
    // instead of skipping ahead.
    if (!isShowing())
        return;
    // The speed uses raw, unclamped values with a fallback of 0, unlike the displays, which clamp
    // through displayValue.
    phase =
        advancePhase(phase, getParameterValue("shapeShimmer", 0.0f), getParameterValue("shapeFrost", 0.0f));
    // Runs once per tick before the repaint, passing the same table and knobs the constructor
    // bound.
    knobtable::feedModulation(processor, morphKnobs, knobs);
    // The whole page repaints because every display uses phase.
    repaint();
}

void TalvaneVeskAudioProcessorEditor::MorphPage::resized()
{
    // The first four rectangles are taken as the module areas in table order; paint only draws
    // into these stored bounds, so nothing sensible appears before the first resized.
    const auto modules = hiddenpage::layOut(getLocalBounds(), knobs);
    harmonicBounds = modules[0];
    bodyBounds = modules[1];
    materialBounds = modules[2];
    surfaceBounds = modules[3];
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paint(juce::Graphics& g)
{
    // A faint wash under everything, matching the non-opaque setting in the constructor.
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    // All four frames are drawn before any display, so each display's screen lies over its own
    // frame.
    drawModule(g, harmonicBounds, "HARMONIC ARCHITECTURE",
               "fundamental, overtone balance and spectral alignment", juce::Colour(216, 222, 236));
    drawModule(g, bodyBounds, "BODY SPECTRUM", "register weight, cavity and bass mass",
               juce::Colour(188, 198, 222));
    drawModule(g, materialBounds, "MATERIAL CHARACTER", "wood, glass, metal and crystalline surfaces",
               juce::Colour(164, 82, 104));
    drawModule(g, surfaceBounds, "SURFACE & AIR", "shimmer, breath, frost, damping and saturation",
               juce::Colour(156, 176, 210));

    paintHarmonics(g, harmonicBounds);
    paintBody(g, bodyBounds);
    paintMaterial(g, materialBounds);
    paintSurface(g, surfaceBounds);
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paintHarmonics(juce::Graphics& g,
                                                                juce::Rectangle<int> module) const
{
    // These defaults are used only when the tree lacks the parameter; inharmonicity defaults to 0,
    // so the bars sit still in that case.
    const float fundamental = displayValue("shapeFundamental", 0.5f);
    const float even = displayValue("shapeEvenHarmonics", 0.5f);
    const float odd = displayValue("shapeOddHarmonics", 0.5f);
    const float tilt = displayValue("shapeSpectralTilt", 0.5f);
    const float inharmonic = displayValue("shapeInharmonicity", 0.0f);
    const float focus = displayValue("shapeHarmonicFocus", 0.5f);

    // Intensity averages five of the six values; tilt is left out of the average.
    const auto plot = drawScreen(g, module, juce::Colour(216, 222, 236),
                                 (fundamental + even + odd + inharmonic + focus) / 5.0f);
    // Twelve equal slots, one per harmonic; bar j is centred at (j - 0.5) slots from the plot's
    // left.
    const float slot = plot.getWidth() / 12.0f;
    for (int j = 1; j <= 12; ++j)
    {
        const float harmonic = static_cast<float>(j);
        // Harmonic 1 uses the fundamental level, even harmonics the even level, and odd harmonics
        // from 3 up the odd level.
        const float base = j == 1 ? fundamental : (j % 2 == 0 ? even : odd);
        // Tilt 0.5 gives 1 for every harmonic. At tilt 1, harmonic 12 would reach 2 but is held at
        // 1.65; at tilt 0 it would fall to 0 but is held at 0.2.
        const float tiltFactor = juce::jlimit(0.2f, 1.65f, 1.0f + harmonic / 6.0f * (tilt - 0.5f));
        // The focus peak sits at harmonic 1 + 9 * focus (5.5 at focus 0.5); a bar right on it gets
        // 1.0, and bars further away sink towards 0.48.
        const float focusFactor =
            0.48f + 0.52f * std::exp(-0.24f * std::abs(harmonic - (1.0f + 9.0f * focus)));
        // The 1/sqrt(h) roll-off makes harmonic 4 with base 0.5 and neutral factors 0.25. The 0.02
        // floor keeps a stub visible for every harmonic.
        const float amplitude =
            juce::jlimit(0.02f, 1.0f, base * tiltFactor * focusFactor / std::sqrt(harmonic));

        // A full amplitude fills 86% of the plot height, leaving headroom at the top.
        const float height = 0.86f * amplitude * plot.getHeight();
        // Subtracting 0.16 slot, half of the 0.32-slot bar width, centres the bar in its slot;
        // inharmonicity then sways it by up to 0.18 slot with a different offset per harmonic.
        const float left = plot.getX() + (harmonic - 0.5f) * slot - 0.16f * slot +
                           0.18f * slot * inharmonic * std::sin(2.17f * harmonic + phase);
        const juce::Rectangle<float> bar(left, plot.getBottom() - height, 0.32f * slot, height);

        g.setColour(at(juce::Colour(216, 222, 236), 0.08f + 0.12f * amplitude));
        // A glow 2 pixels wider on each side is drawn under the bar, and its strength also grows
        // with amplitude.
        g.fillRoundedRectangle(bar.expanded(2.0f, 0.0f), 2.0f);
        // Odd and even harmonics get different base colours, each pulled 55% towards the module
        // accent.
        const auto barColour = (j % 2 == 1 ? juce::Colour(164, 82, 104) : juce::Colour(188, 198, 222))
                                   .interpolatedWith(juce::Colour(216, 222, 236), 0.55f);
        g.setColour(at(barColour, 0.24f + 0.55f * amplitude));
        g.fillRoundedRectangle(bar, 2.0f);
    }
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paintBody(juce::Graphics& g,
                                                           juce::Rectangle<int> module) const
{
    const float registers[] = {displayValue("shapeLowBody", 0.5f), displayValue("shapeMidBody", 0.5f),
                               displayValue("shapeHighBody", 0.5f)};
    const float weight = displayValue("shapeBodyWeight", 0.5f);
    const float cavity = displayValue("shapeCavity", 0.0f);
    const float density = displayValue("shapeBodyDensity", 0.5f);

    // Intensity averages all six body values.
    const auto plot =
        drawScreen(g, module, juce::Colour(188, 198, 222),
                   (registers[0] + registers[1] + registers[2] + weight + cavity + density) / 6.0f);
    // The base radius is 18% to 32% of the plot's shorter side; for a 252 x 70 plot at weight 0.5
    // that is 0.25 * 70 = 17.5.
    const float radius = (0.18f + 0.14f * weight) * juce::jmin(plot.getWidth(), plot.getHeight());
    const auto centre = plot.getCentre();
    const juce::Colour colours[] = {{132, 58, 82}, {188, 198, 222}, {216, 222, 236}};

    // Low, mid, then high: each later ellipse is larger and lies over the earlier ones, with
    // translucent fills so the inner ones stay visible.
    for (int n = 0; n < 3; ++n)
    {
        const float value = registers[n];
        const float order = static_cast<float>(n);
        // For radius 17.5, the low register at value 0.5 gives 35 * 0.72 * 1.0 = 25.2 pixels;
        // higher registers scale by 1.02 and 1.32 instead of 0.72.
        const float diameter = 2.0f * radius * (0.72f + 0.3f * order) * (0.74f + 0.52f * value);
        // Density stretches the width by up to 26%; the height is 0.72 to 0.88 of the diameter, so
        // each ring is flatter than a circle.
        const auto ellipse =
            juce::Rectangle<float>(diameter * (1.0f + 0.26f * density), diameter * (0.72f + 0.08f * order))
                .withCentre(centre);
        g.setColour(at(colours[n], 0.1f + 0.22f * value));
        g.fillEllipse(ellipse);
        g.setColour(at(colours[n].brighter(0.18f), 0.2f + 0.24f * value));
        g.drawEllipse(ellipse, 1.0f + 0.8f * density);
    }

    // The hollow is drawn last so it darkens the centre over every ring; its radius runs from 18%
    // to 90% of the base radius as cavity rises.
    const float cavityRadius = radius * (0.18f + 0.72f * cavity);
    const auto hollow = juce::Rectangle<float>(2.0f * cavityRadius, 2.0f * cavityRadius).withCentre(centre);
    g.setColour(at(juce::Colours::black, 0.35f + 0.42f * cavity));
    g.fillEllipse(hollow);
    g.setColour(at(juce::Colour(164, 82, 104), 0.1f + 0.28f * cavity));
    g.drawEllipse(hollow, 1.0f);
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paintMaterial(juce::Graphics& g,
                                                               juce::Rectangle<int> module) const
{
    // All four materials default to 0 when missing, so without the parameters the waves are faint
    // and thin.
    const float materials[] = {displayValue("shapeWood", 0.0f), displayValue("shapeGlass", 0.0f),
                               displayValue("shapeMetal", 0.0f), displayValue("shapeCrystal", 0.0f)};
    const float grain = displayValue("shapeGrain", 0.0f);
    const float edge = displayValue("shapeEdge", 0.5f);

    // Intensity averages all six material values, including edge.
    const auto plot =
        drawScreen(g, module, juce::Colour(164, 82, 104),
                   (materials[0] + materials[1] + materials[2] + materials[3] + grain + edge) / 6.0f);
    const juce::Colour colours[] = {{198, 154, 126}, {196, 224, 232}, {206, 210, 222}, {232, 236, 246}};
    // Four waves, one per material, with centre lines at 20%, 40%, 60% and 80% of the plot height.
    for (int n = 0; n < 4; ++n)
    {
        const float value = materials[n];
        const float order = static_cast<float>(n);
        // The lambda maps u to a point whose x moves across the plot with u. Amplitude is 2.5% to
        // 15.5% of the plot height with the material's value, the cycle count rises with the
        // wave's order and with edge, and each wave drifts with phase at its own rate.
        const auto curve = hiddenpage::curveThrough(
            76,
            [&](float u)
            {
                return juce::Point<float>(plot.getX() + u * plot.getWidth(),
                                          plot.getY() + (0.2f + 0.2f * order) * plot.getHeight() +
                                              (0.025f + 0.13f * value) * plot.getHeight() *
                                                  std::sin(twoPi * u * (0.8f + 0.65f * order + 0.85f * edge) +
                                                           (0.22f + 0.08f * order) * phase));
            });
        // The stroke's strength and its width, 0.8 to 2.6 pixels, both grow with the material's
        // value.
        g.setColour(at(colours[n], 0.08f + 0.42f * value));
        g.strokePath(curve, juce::PathStrokeType(0.8f + 1.8f * value, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    // From 0 to 34 dots, rounded: grain 0.5 gives 17, and grain 0 draws none.
    const int dots = juce::roundToInt(34.0f * grain);
    // Edge sets the dot diameter from 1 to 3.3 pixels, and grain sets the shared strength of all
    // the dots.
    const float diameter = 1.0f + 2.3f * edge;
    g.setColour(at(juce::Colour(164, 82, 104).brighter(0.28f), 0.06f + 0.18f * grain));
    for (int i = 0; i < dots; ++i)
    {
        const float index = static_cast<float>(i);
        // Each dot's position is a fractional part, so it always lands inside the plot; the phase
        // term makes the dots crawl slowly and wrap around.
        const float across = hiddenpage::frac(0.7548777f * index + 0.003f * phase);
        const float down = hiddenpage::frac(0.5698403f * index + 0.002f * phase);
        g.fillEllipse(
            juce::Rectangle<float>(diameter, diameter)
                .withCentre({plot.getX() + across * plot.getWidth(), plot.getY() + down * plot.getHeight()}));
    }
}

void TalvaneVeskAudioProcessorEditor::MorphPage::paintSurface(juce::Graphics& g,
                                                              juce::Rectangle<int> module) const
{
    // Air and damping default to 0.5 when missing; the other four default to 0.
    const float air = displayValue("shapeAirLayer", 0.5f);
    const float shimmer = displayValue("shapeShimmer", 0.0f);
    const float breath = displayValue("shapeBreath", 0.0f);
    const float frost = displayValue("shapeFrost", 0.0f);
    const float damping = displayValue("shapeDamping", 0.5f);
    const float drive = displayValue("shapeDrive", 0.0f);

    // Damping counts inverted, so a heavily damped surface dims its own screen.
    const auto plot = drawScreen(g, module, juce::Colour(156, 176, 210),
                                 (shimmer + air + breath + frost + drive + (1.0f - damping)) / 6.0f);
    // Four lines with centres at 22%, 40%, 58% and 76% of the plot height.
    for (int n = 0; n < 4; ++n)
    {
        const float order = static_cast<float>(n);
        const auto curve = hiddenpage::curveThrough(
            72,
            [&](float u)
            {
                // Shimmer raises the cycle count across the plot from 0.8 to 4. Air and breath add
                // amplitude, and breath also lifts each line by up to 8% of the height where the
                // sin(pi u) term peaks.
                return juce::Point<float>(
                    plot.getX() + u * plot.getWidth(),
                    plot.getY() + (0.22f + 0.18f * order) * plot.getHeight() +
                        (0.025f + 0.055f * air + 0.045f * breath) * plot.getHeight() *
                            std::sin(twoPi * u * (0.8f + 3.2f * shimmer) + (0.3f + 0.1f * order) * phase) -
                        0.08f * breath * plot.getHeight() * std::sin(juce::MathConstants<float>::pi * u));
            });
        // Damping subtracts strength: with air and shimmer at 0 and full damping, only 0.035 is
        // left.
        g.setColour(at(juce::Colour(156, 176, 210).brighter(0.04f * order),
                       0.07f + 0.1f * air + 0.12f * shimmer - 0.035f * damping));
        // The stroke is 0.8 pixels at rest, widened by shimmer and by drive.
        g.strokePath(curve, juce::PathStrokeType(0.8f + 1.2f * shimmer + 0.5f * drive));
    }

    // At least 8 particles even when frost, shimmer and breath are 0, and up to 44 at full values.
    const int particles = juce::roundToInt(12.0f * (frost + shimmer + breath)) + 8;
    // The particle diameter runs from 0.8 pixels up to 5.6 with full shimmer and frost.
    const float diameter = 0.8f + 2.0f * shimmer + 2.8f * frost;
    g.setColour(at(juce::Colours::white, 0.035f + 0.15f * shimmer + 0.18f * frost));
    for (int i = 0; i < particles; ++i)
    {
        const float index = static_cast<float>(i);
        // Breath speeds up the sideways drift; vertical drift has a fixed rate, so more breath
        // tilts the particles' path.
        const float across = hiddenpage::frac(0.6180339f * index + (0.005f + 0.006f * breath) * phase);
        const float down = hiddenpage::frac(0.4142135f * index + 0.003f * phase);
        g.fillEllipse(
            juce::Rectangle<float>(diameter, diameter)
                .withCentre({plot.getX() + across * plot.getWidth(), plot.getY() + down * plot.getHeight()}));
    }
}

void TalvaneVeskAudioProcessorEditor::MorphPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                            const juce::String& title,
                                                            const juce::String& subtitle,
                                                            juce::Colour accent) const
{
    // The frame comes from the shared panel drawer in this page's own style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::hiddenMorphPanelStyle());
}
