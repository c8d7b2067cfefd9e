/*
 * Builds a page of 24 knobs from one table, binds each to the parameter its row names, and paints
 * four module frames, each with an animated screen that draws curves or dots from the current
 * parameter values. resized lets hiddenpage::layOut place the knobs and hand back four module
 * rectangles, stored in table order. While the page shows, each timer tick feeds the knobs'
 * modulation and repaints the whole page. paint reads every display's parameters afresh through
 * the processor and takes one shared clock reading. The knobs exist before they are shown and
 * attached, and the timer stops before they are released.
 */
#include "editor/pages/EnvPage.h"

#include "editor/AnimationClock.h"
#include "editor/EditorFont.h"
#include "editor/pages/HiddenPageSupport.h"
#include "editor/pages/KnobTable.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;
using hiddenpage::at;

constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

// Four groups of six rows, in the module order section structure, player variation, stereo
// seating, cohesion, the same order in which resized names modules 0 to 3. Each row gives a label,
// three numbers, a knob style and the parameter ID it binds.
const knobtable::KnobRow legacyKnobs[] = {
    {"Section Size", 224, 228, 240, Knob::Percent, "bassCoreSize"},
    {"Low Section", 178, 190, 218, Knob::Percent, "bassLowCore"},
    {"Mid Section", 188, 198, 222, Knob::Percent, "bassMidCore"},
    {"High Section", 216, 222, 236, Knob::Percent, "bassHighCore"},
    {"Register", 164, 180, 214, Knob::Percent, "bassRegisterSpread"},
    {"Octave", 144, 68, 92, Knob::SignedPercent, "bassOctaveDistribution"},

    {"Timing", 164, 82, 104, Knob::Percent, "bassTimingDivergence"},
    {"Atk Var", 188, 198, 222, Knob::Percent, "bassAttackVariation"},
    {"Tone Var", 178, 190, 218, Knob::Percent, "bassToneVariation"},
    {"Phase", 216, 222, 236, Knob::Percent, "bassPhaseLife"},
    {"Res Var", 156, 176, 210, Knob::Percent, "bassResonanceVariation"},
    {"Detune", 132, 58, 82, Knob::Percent, "bassControlledDetune"},

    {"Section Width", 224, 228, 240, Knob::Percent, "upperSectionWidth"},
    {"Player Spread", 178, 190, 218, Knob::Percent, "upperPlayerSpread"},
    {"Center Weight", 188, 198, 222, Knob::Percent, "monoCenterWeight"},
    {"Near / Far", 164, 180, 214, Knob::Percent, "bassNearFarBalance"},
    {"Stereo Depth", 216, 222, 236, Knob::Percent, "upperStereoDepth"},
    {"Seat Random", 144, 68, 92, Knob::Percent, "bassPositionRandomness"},

    {"Cohesion", 224, 228, 240, Knob::Percent, "bassCohesion"},
    {"Foundation", 164, 180, 214, Knob::Percent, "bassFoundationMix"},
    {"Resonance", 188, 198, 222, Knob::Percent, "bassResonanceMix"},
    {"Air Layer", 216, 222, 236, Knob::Percent, "bassAirMix"},
    {"Motion", 178, 190, 218, Knob::Percent, "bassSectionMotion"},
    {"Weight", 132, 58, 82, Knob::Percent, "bassSectionWeight"},
};

// The part of a sine's argument that moves with the clock, reduced to one turn in double first, so
// the drift stays smooth however long the editor has been open.
float clockAngle(double seconds, float ratePerSecond)
{
    // Example: a rate of 0.18 after 100 s gives 18 rad, and the fmod leaves 18 − 2·2π ≈ 5.43;
    // because the result never exceeds 2π, adding it to the other float terms keeps its precision.
    return static_cast<float>(
        std::fmod(static_cast<double>(ratePerSecond) * seconds, juce::MathConstants<double>::twoPi));
}

// The dark screen under each display, tinted by the module's accent and brighter with the module's
// overall intensity; returns the plot rectangle inside it.
juce::Rectangle<float> drawScreen(juce::Graphics& g, juce::Rectangle<int> module, juce::Colour colour,
                                  float intensity)
{
    // The screen starts 16 px in from the module's left edge. It drops below the title by 11 px
    // plus up to 29 more, less on short modules: a 200-px module gets 40 px, a 30-px one 11 + 12 =
    // 23.
    const float x = static_cast<float>(module.getX() + 16);
    const float y =
        static_cast<float>(module.getY() + 11 + juce::jmin(29, juce::jmax(0, module.getHeight() - 18)));
    // Width is the module width less 32, never negative, so a 300-px module gives a 268-px screen;
    // the height is fixed at 92 whatever the module's height.
    const float width = static_cast<float>(juce::jmax(0, juce::jmax(0, module.getWidth() - 24) - 8));
    const juce::Rectangle<float> screen(x, y, width, 92.0f);

    // A soft shadow: the same rounded shape, shifted 2 px down, under the screen.
    g.setColour(juce::Colours::black.withAlpha(0.38f));
    g.fillRoundedRectangle(screen.translated(0.0f, 2.0f), 12.0f);

    // The diagonal gradient starts in the accent at a level that rises with intensity, dips
    // through two near-black stops and picks up a fainter accent near the bottom-right, so a
    // busier module reads brighter.
    juce::ColourGradient fill(at(colour, 0.052f + 0.05f * intensity), screen.getTopLeft(),
                              juce::Colour(9, 12, 18).withAlpha(0.97f), screen.getBottomRight(), false);
    fill.addColour(0.46, juce::Colour(13, 16, 24).withAlpha(0.94f));
    fill.addColour(0.82, at(colour, 0.025f + 0.035f * intensity));
    g.setGradientFill(fill);
    g.fillRoundedRectangle(screen, 12.0f);

    g.setColour(colour.withAlpha(0.22f));
    // Inset by half a pixel and shrunk by one, so the 1-px stroke lies on pixel centres inside the
    // 92-px screen.
    g.drawRoundedRectangle({x + 0.5f, y + 0.5f, juce::jmax(0.0f, width - 1.0f), 91.0f}, 12.0f, 1.0f);

    // The plot is inset 10 px at the sides and 8 px top and bottom: 92 − 16 leaves 76 px of height
    // for every display.
    return {x + 10.0f, y + 8.0f, juce::jmax(0.0f, width - 20.0f), 76.0f};
}

void drawRowLabel(juce::Graphics& g, const juce::String& text, float x, float rowY, int width,
                  float fontHeight, juce::Colour colour)
{
    g.setColour(colour);
    g.setFont(editorFont(fontHeight));
    // The 14-px text box is centred on rowY, so the label sits level with the row's curves.
    g.drawText(text, juce::roundToInt(x), juce::roundToInt(rowY - 7.0f), width, 14,
               juce::Justification::centredLeft, false);
}
} // namespace

// knobs and attachments are both built from legacyKnobs, so knob n belongs to row n of the table.
TalvaneVeskAudioProcessorEditor::EnvPage::EnvPage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , knobs(knobtable::makeKnobs(legacyKnobs))
{
    // paint lays only a faint black wash over the page, so what lies behind must show through;
    // claiming opacity would let JUCE skip painting it.
    setOpaque(false);
    knobtable::showCompact(*this, knobs);
    knobtable::attach(processor, legacyKnobs, knobs, attachments);
}

TalvaneVeskAudioProcessorEditor::EnvPage::~EnvPage()
{
    // Stopping the timer first keeps a tick from feeding modulation into knobs that are being
    // released.
    stopTimer();
    knobtable::release(attachments, knobs);
}

float TalvaneVeskAudioProcessorEditor::EnvPage::displayValue(const char* parameterID, float fallback) const
{
    // No clamping here: a display that needs a range must bound the value itself, and the fallback
    // stands in when the processor has no value for the ID.
    return processor.readParameter(parameterID, fallback);
}

void TalvaneVeskAudioProcessorEditor::EnvPage::timerCallback()
{
    // Skipping hidden ticks spares the parameter reads and the repaint while another page is up.
    if (!isShowing())
        return;
    knobtable::feedModulation(processor, legacyKnobs, knobs);
    // The whole page repaints on every tick because three of the four displays move with the
    // clock.
    repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvPage::resized()
{
    // layOut places the knobs and returns the module rectangles that paint later draws into.
    const auto modules = hiddenpage::layOut(getLocalBounds(), knobs);
    sectionBounds = modules[0];
    playerBounds = modules[1];
    seatingBounds = modules[2];
    cohesionBounds = modules[3];
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paint(juce::Graphics& g)
{
    // A faint wash only; the page stays see-through, matching setOpaque(false) in the constructor.
    g.fillAll(juce::Colours::black.withAlpha(0.08f));
    drawModule(g, sectionBounds, "SECTION STRUCTURE",
               "Register balance, section scale and octave distribution", juce::Colour(224, 228, 240));
    drawModule(g, playerBounds, "PLAYER VARIATION",
               "timing, attack, tone, phase, resonance and controlled detune", juce::Colour(164, 82, 104));
    drawModule(g, seatingBounds, "STEREO SEATING", "Width, player placement, depth and near / far balance",
               juce::Colour(178, 190, 218));
    drawModule(g, cohesionBounds, "COHESION & LAYERS",
               "Foundation, resonance and air layers with collective motion", juce::Colour(188, 198, 222));

    // One clock reading serves all three animated displays, so they move in step within a frame;
    // the frames are drawn first and the displays over them.
    const double seconds = editorAnimationSeconds();
    paintSections(g, sectionBounds, seconds);
    paintPlayers(g, playerBounds, seconds);
    // Seating takes no time: its picture changes only with the parameters.
    paintSeating(g, seatingBounds);
    paintCohesion(g, cohesionBounds, seconds);
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paintSections(juce::Graphics& g, juce::Rectangle<int> module,
                                                             double seconds) const
{
    const float coreSize = displayValue("bassCoreSize", 0.66f);
    // Listed high to low so row 0, drawn at the top, is HIGH, matching labels.
    const float registers[] = {displayValue("bassHighCore", 0.48f), displayValue("bassMidCore", 0.72f),
                               displayValue("bassLowCore", 0.55f)};
    const float spread = displayValue("bassRegisterSpread", 0.45f);
    const float octave = displayValue("bassOctaveDistribution", 0.0f);
    const char* const labels[] = {"HIGH", "MID", "LOW"};

    const auto plot = drawScreen(g, module, juce::Colour(224, 228, 240), coreSize);
    for (int n = 0; n < 3; ++n)
    {
        const float value = registers[n];
        const float order = static_cast<float>(n);
        // Rows sit at 22 %, 50 % and 78 % of the plot height: on the 76-px plot, about 17, 38 and
        // 59 px below its top.
        const float rowY = plot.getY() + (0.22f + 0.28f * order) * plot.getHeight();
        drawRowLabel(g, labels[n], plot.getX(), rowY, 34, 9.5f, juce::Colours::white.withAlpha(0.46f));

        // The bundle holds lineCount + 1 lines, since the loop runs 0..lineCount inclusive. With
        // size 0.66 and value 0.72, 5 · 0.66 · (0.35 + 0.468) ≈ 2.70 rounds to 3, so four lines;
        // at size 0 a single line still shows.
        const int lineCount = juce::roundToInt(5.0f * coreSize * (0.35f + 0.65f * value));
        // Each row drifts at its own rate, 0.18, 0.22 and 0.26 rad/s, so the rows never move as
        // one.
        const float drift = clockAngle(seconds, 0.18f + 0.04f * order);
        g.setColour(at(juce::Colour(224, 228, 240), 0.1f + 0.18f * value));
        for (int m = 0; m <= lineCount; ++m)
        {
            const float line = static_cast<float>(m);
            // As u goes from 0 to 1, x runs from 42 px in, past the 34-px label, to 6 px short of
            // the right edge. The bundle's lines stack symmetrically about rowY, spaced 1.8 to 4.6
            // px by spread. Each line waves with an amplitude of 0.7 + 1.7·value px and 1 to 3
            // cycles across by spread, shifted 0.7 rad from the line before, and the signed octave
            // tilts the row by 10·octave px from end to end.
            const auto curve = hiddenpage::curveThrough(
                54,
                [&](float u)
                {
                    return juce::Point<float>(
                        plot.getX() + 42.0f + u * (plot.getWidth() - 48.0f),
                        rowY + (line - 0.5f * static_cast<float>(lineCount)) * (1.8f + 2.8f * spread) +
                            (0.7f + 1.7f * value) *
                                std::sin(twoPi * u * (1.0f + 2.0f * spread) + drift + 0.7f * line) +
                            10.0f * octave * (u - 0.5f));
                });
            g.strokePath(curve, juce::PathStrokeType(0.8f + 0.7f * value));
        }
    }
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paintPlayers(juce::Graphics& g, juce::Rectangle<int> module,
                                                            double seconds) const
{
    const float timing = displayValue("bassTimingDivergence", 0.0f);
    const float attack = displayValue("bassAttackVariation", 0.0f);
    const float tone = displayValue("bassToneVariation", 0.0f);
    const float phaseLife = displayValue("bassPhaseLife", 1.0f);
    const float resonance = displayValue("bassResonanceVariation", 0.0f);
    const float detune = displayValue("bassControlledDetune", 0.34f);

    // The screen's brightness follows the mean of all six player parameters.
    const auto plot = drawScreen(g, module, juce::Colour(164, 82, 104),
                                 (attack + timing + tone + phaseLife + resonance + detune) / 6.0f);
    // A higher attack speeds the main wave's drift from 0.16 up to 0.5 rad/s; the resonance ripple
    // drifts at a fixed 0.11.
    const float attackDrift = clockAngle(seconds, 0.16f + 0.34f * attack);
    const float resonanceDrift = clockAngle(seconds, 0.11f);
    for (int m = 0; m < 8; ++m)
    {
        const float line = static_cast<float>(m);
        const float f = line / 7.0f;
        const auto curve = hiddenpage::curveThrough(
            64,
            [&](float u)
            {
                // Terms in y, in order: lines spaced 2 to 4 px about mid-height by phase life; the
                // main wave, taller with attack, with 1.2 to 5 cycles by tone; a fine ripple of 4
                // to 12 cycles scaled by resonance; an arch that timing opens between the top and
                // bottom lines; and a detune tilt that fans the lines, ±3.5 px at the corners for
                // the outer lines at detune 1.
                return juce::Point<float>(
                    plot.getX() + u * plot.getWidth(),
                    plot.getY() + 0.5f * plot.getHeight() + (2.0f + 2.0f * phaseLife) * (line - 3.5f) +
                        (1.1f + 2.6f * attack) *
                            std::sin(twoPi * u * (1.2f + 3.8f * tone) + 7.0f * f + attackDrift) +
                        2.2f * resonance *
                            std::sin(twoPi * u * (4.0f + 8.0f * resonance) - 4.0f * f + resonanceDrift) +
                        8.0f * timing * (f - 0.5f) * std::sin(pi * (u + 0.17f * f)) +
                        14.0f * detune * (f - 0.5f) * (u - 0.5f));
            });
        // Lower lines are brightened by up to 12 %, and attack and tone raise the alpha of every
        // line.
        g.setColour(at(juce::Colour(164, 82, 104).brighter(0.12f * f), 0.1f + 0.1f * attack + 0.07f * tone));
        g.strokePath(curve, juce::PathStrokeType(0.8f + 0.8f * resonance));
    }
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paintSeating(juce::Graphics& g,
                                                            juce::Rectangle<int> module) const
{
    const float width = displayValue("upperSectionWidth", 0.72f);
    const float playerSpread = displayValue("upperPlayerSpread", 0.66f);
    const float centreWeight = displayValue("monoCenterWeight", 0.0f);
    const float nearFar = displayValue("bassNearFarBalance", 0.5f);
    const float depth = displayValue("upperStereoDepth", 0.42f);
    const float randomness = displayValue("bassPositionRandomness", 0.0f);

    // Brightness follows the mean of width and depth.
    const auto plot = drawScreen(g, module, juce::Colour(178, 190, 218), 0.5f * width + 0.5f * depth);
    // The listener sits at the bottom centre, 4 px below the plot when near/far is 0 and 6 px
    // above its bottom when it is 1.
    const juce::Point<float> listener(plot.getX() + 0.5f * plot.getWidth(),
                                      plot.getY() + plot.getHeight() + 4.0f - 10.0f * nearFar);

    for (int n = 0; n < 3; ++n)
    {
        const float order = static_cast<float>(n);
        // The three rings widen from the inside out with order, and they scale with width (0.45 to
        // 1.1×) and with depth (0.55 to 1.2×).
        const float radiusX = (0.25f + 0.12f * order) * plot.getWidth() * (0.45f + 0.65f * width);
        const float radiusY = (0.2f + 0.11f * order) * plot.getHeight() * (0.55f + 0.65f * depth);
        g.setColour(at(juce::Colour(178, 190, 218), 0.055f + 0.018f * order));
        g.drawEllipse(juce::Rectangle<float>(2.0f * radiusX, 2.0f * radiusY).withCentre(listener), 1.0f);
    }

    // Reach of the seat arc: horizontally 28 to 46 % of the plot width with player spread,
    // vertically 42 to 60 % of its height with depth.
    const float reachX = (0.28f + 0.18f * playerSpread) * plot.getWidth();
    const float reachY = (0.42f + 0.18f * depth) * plot.getHeight();
    for (int j = 0; j < 12; ++j)
    {
        const float seat = static_cast<float>(j);
        // Twelve seats on an arc from 0.1π to 0.9π: seat 0 falls left of the listener since x
        // subtracts the cosine, and seat 11 falls right of it.
        const float angle = pi * (0.1f + 0.8f * seat / 11.0f);
        // A triangle over the seats, zero at both ends and highest in the middle. For seat 5,
        // |10/11 − 1| ≈ 0.09 gives a pull of about 0.47 × centre weight, shrinking that seat's
        // sideways reach by that share.
        const float pull = 0.52f * centreWeight * (1.0f - std::abs(2.0f * seat / 11.0f - 1.0f));
        // The randomness offsets come from sines of the seat index, not from a generator, so each
        // seat keeps the same jitter on every repaint and nothing flickers.
        const float x = listener.x - reachX * (1.0f - pull) * std::cos(angle) +
                        8.0f * randomness * std::sin(12.9898f * seat);
        // j % 3 staggers the seats into three rows at 72, 86 and 100 % of the vertical reach.
        const float y = listener.y - reachY * (0.72f + 0.14f * static_cast<float>(j % 3)) * std::sin(angle) +
                        4.0f * randomness * std::sin(7.123f * seat);
        // Seats lower in the plot and a lower near/far value both read as nearer, and jmax guards
        // a zero-height plot. At near/far 0.5, a seat halfway down gets 0.72 + 0.12 + 0.09 = 0.93,
        // a dot about 6 px across.
        const float nearness =
            0.72f + 0.24f * (1.0f - nearFar) + 0.18f * (y - plot.getY()) / juce::jmax(1.0f, plot.getHeight());
        const float diameter = 3.0f + 3.2f * nearness;
        const auto dot = juce::Rectangle<float>(diameter, diameter).withCentre({x, y});
        g.setColour(at(juce::Colour(178, 190, 218).brighter(0.18f), 0.22f + 0.36f * nearness));
        g.fillEllipse(dot);
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        g.drawEllipse(dot, 0.8f);
    }
}

void TalvaneVeskAudioProcessorEditor::EnvPage::paintCohesion(juce::Graphics& g, juce::Rectangle<int> module,
                                                             double seconds) const
{
    const float cohesion = displayValue("bassCohesion", 0.72f);
    const float layers[] = {displayValue("bassFoundationMix", 0.82f), displayValue("bassResonanceMix", 0.48f),
                            displayValue("bassAirMix", 0.22f)};
    const float motion = displayValue("bassSectionMotion", 0.22f);
    const float weight = displayValue("bassSectionWeight", 0.58f);
    const char* const labels[] = {"FOUNDATION", "RESONANCE", "AIR"};
    // One colour per layer, matched index by index with layers and labels.
    const juce::Colour colours[] = {{164, 180, 214}, {188, 198, 222}, {224, 228, 240}};

    // Brightness follows the mean of the six cohesion parameters.
    const auto plot = drawScreen(g, module, juce::Colour(188, 198, 222),
                                 (layers[1] + layers[0] + cohesion + layers[2] + motion + weight) / 6.0f);
    // Motion speeds the shared wave's drift from 0.1 up to 0.48 rad/s; the individual waves drift
    // at a fixed 0.13, subtracted so they move against it.
    const float togetherDrift = clockAngle(seconds, 0.1f + 0.38f * motion);
    const float apartDrift = clockAngle(seconds, 0.13f);
    for (int n = 0; n < 3; ++n)
    {
        const float value = layers[n];
        const float order = static_cast<float>(n);
        // Rows sit at 22 %, 51 % and 80 % of the plot height.
        const float rowY = plot.getY() + (0.22f + 0.29f * order) * plot.getHeight();
        drawRowLabel(g, labels[n], plot.getX(), rowY, 76, 9.2f, at(colours[n], 0.62f));

        const auto curve = hiddenpage::curveThrough(
            58,
            [&](float u)
            {
                // Curves start 80 px in, clear of the 76-px labels. Each row blends two sines by
                // cohesion: at 1 only the slow common wave (1, 1.7 or 2.4 cycles) with the shared
                // drift, at 0 only a faster one of its own (4, 5.8 or 7.6 cycles, offset 1.7 rad
                // per row). Amplitude grows with the layer's mix and with weight: a mix of 1 at
                // weight 1 gives 5.2 · 1.15 ≈ 6 px.
                return juce::Point<float>(
                    plot.getX() + 80.0f + u * (plot.getWidth() - 86.0f),
                    rowY + (1.2f + 4.0f * value) * (0.7f + 0.45f * weight) *
                               (cohesion * std::sin(twoPi * u * (1.0f + 0.7f * order) + togetherDrift) +
                                (1.0f - cohesion) *
                                    std::sin(twoPi * u * (4.0f + 1.8f * order) - apartDrift + 1.7f * order)));
            });
        g.setColour(at(colours[n], 0.1f + 0.25f * value));
        g.strokePath(curve, juce::PathStrokeType(0.9f + 1.1f * value));
    }

    // At or below this cohesion the vertical guides would be all but invisible, so they are
    // skipped.
    if (cohesion <= 0.05f)
        return;
    g.setColour(at(juce::Colour(188, 198, 222), 0.05f + 0.13f * cohesion));
    const float top = plot.getY() + 12.0f;
    const float bottom = plot.getBottom() - 10.0f;
    // Six guides spaced evenly from 88 px in to 10 px short of the right edge, with i = 0 and i =
    // 5 landing on those ends; rounding x keeps each 1-px bar on whole pixels.
    for (int i = 0; i < 6; ++i)
    {
        const float x =
            std::round(plot.getX() + 88.0f + static_cast<float>(i) / 5.0f * (plot.getWidth() - 98.0f));
        g.fillRect(juce::Rectangle<float>(x, top, 1.0f, juce::jmax(0.0f, bottom - top)));
    }
}

void TalvaneVeskAudioProcessorEditor::EnvPage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                          const juce::String& title,
                                                          const juce::String& subtitle,
                                                          juce::Colour accent) const
{
    // This is the hidden-legacy panel style, not the one the Env page uses.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::hiddenLegacyPanelStyle());
}
