/*
 * Builds the Env page: four envelope graphs and 24 knobs made and attached from one table. Each
 * graph is given the attack, decay, sustain and release parameter IDs that its module's first four
 * knobs also bind. resized cuts the page into a two-by-two grid and lays out each module with its
 * graph and its six knobs, found by offset into the shared knob list. The module frames paint
 * through a cached layer, while each timer tick, when the page shows, feeds the knobs' modulation
 * and repaints only the graphs.
 */
#include "editor/pages/EnvelopePage.h"

#include "editor/pages/KnobTable.h"
#include "editor/pages/PageGrid.h"
#include "editor/pages/PanelFrame.h"
#include "processor/PluginProcessor.h"

namespace
{
using Knob = TalvaneVeskAudioProcessorEditor::PageKnob;
using Graph = TalvaneVeskAudioProcessorEditor::EnvelopeGraph;

// Knob offsets follow from this: module i owns knobs 6i to 6i + 5, so the table's groups must stay
// in the amp, punch, body, growl order that resized hands out.
constexpr std::size_t knobsPerModule = 6;

// The time knobs show their raw value as a percentage: a release of 1.5 reads 150 %.
const knobtable::KnobRow envelopeKnobs[] = {
    {"Attack", 224, 228, 240, Knob::Percent, "mainAttack"},
    {"Decay", 188, 198, 222, Knob::Percent, "envAmpDecay"},
    {"Sustain", 172, 188, 220, Knob::Percent, "envAmpSustain"},
    {"Release", 216, 222, 236, Knob::Percent, "mainRelease"},
    {"Curve", 144, 68, 92, Knob::CentredPercent, "envAmpCurve"},
    {"Velocity", 164, 82, 104, Knob::Percent, "envAmpVelocity"},

    {"Attack", 224, 228, 240, Knob::Percent, "envGestureAttack"},
    {"Decay", 188, 198, 222, Knob::Percent, "envGestureDecay"},
    {"Sustain", 172, 188, 220, Knob::Percent, "envGestureSustain"},
    {"Release", 216, 222, 236, Knob::Percent, "envGestureRelease"},
    {"Amount", 144, 68, 92, Knob::SignedPercent, "envGestureAmount"},
    {"Vel Punch", 164, 82, 104, Knob::Percent, "envGestureVelocity"},

    {"Attack", 224, 228, 240, Knob::Percent, "envBodyAttack"},
    {"Decay", 188, 198, 222, Knob::Percent, "envBodyDecay"},
    {"Sustain", 172, 188, 220, Knob::Percent, "envBodySustain"},
    {"Release", 216, 222, 236, Knob::Percent, "envBodyRelease"},
    {"Amount", 82, 104, 140, Knob::SignedPercent, "envBodyAmount"},
    {"Velocity", 156, 176, 210, Knob::Percent, "envBodyVelocity"},

    {"Attack", 224, 228, 240, Knob::Percent, "envSpectralAttack"},
    {"Decay", 188, 198, 222, Knob::Percent, "envSpectralDecay"},
    {"Sustain", 172, 188, 220, Knob::Percent, "envSpectralSustain"},
    {"Release", 216, 222, 236, Knob::Percent, "envSpectralRelease"},
    {"Amount", 144, 68, 92, Knob::SignedPercent, "envSpectralAmount"},
    {"Velocity", 202, 212, 234, Knob::Percent, "envSpectralVelocity"},
};
} // namespace

// Each graph gets the same four parameter IDs as its module's Attack, Decay, Sustain and Release
// rows in the table.
TalvaneVeskAudioProcessorEditor::EnvelopePage::EnvelopePage(TalvaneVeskAudioProcessor& processorToUse)
    : processor(processorToUse)
    , ampGraph(processor, "AMP ENV", juce::Colour(220, 226, 240), Graph::Source::Amp, "mainAttack",
               "envAmpDecay", "envAmpSustain", "mainRelease")
    , punchGraph(processor, "PUNCH ENV", juce::Colour(164, 82, 104), Graph::Source::Punch, "envGestureAttack",
                 "envGestureDecay", "envGestureSustain", "envGestureRelease")
    , bodyGraph(processor, "BODY ENV", juce::Colour(174, 190, 220), Graph::Source::Body, "envBodyAttack",
                "envBodyDecay", "envBodySustain", "envBodyRelease")
    , growlGraph(processor, "GROWL ENV", juce::Colour(202, 212, 234), Graph::Source::Growl,
                 "envSpectralAttack", "envSpectralDecay", "envSpectralSustain", "envSpectralRelease")
    , knobs(knobtable::makeKnobs(envelopeKnobs))
{
    setOpaque(false);
    // The graphs are child components, so they draw themselves over the page's cached frames.
    for (auto* graph : {&ampGraph, &punchGraph, &bodyGraph, &growlGraph})
        addAndMakeVisible(*graph);
    knobtable::showCompact(*this, knobs);
    knobtable::attach(processor, envelopeKnobs, knobs, attachments);
}

TalvaneVeskAudioProcessorEditor::EnvelopePage::~EnvelopePage()
{
    stopTimer();
    knobtable::release(attachments, knobs);
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::paint(juce::Graphics& g)
{
    // The lambda draws only when the cached layer is rebuilt, so it may depend on nothing but the
    // bounds and fixed text; a parameter-driven detail drawn here would go stale.
    modules.draw(
        g, *this, getLocalBounds(),
        [this](juce::Graphics& layer)
        {
            drawModule(layer, ampEnvBounds, "AMP ENV", "final bass level, curve and velocity response",
                       juce::Colour(220, 226, 240));
            drawModule(layer, punchEnvBounds, "PUNCH ENV",
                       "transient hit, low-end snap and bass articulation", juce::Colour(164, 82, 104));
            drawModule(layer, bodyEnvBounds, "BODY ENV", "bass body, weight bloom and low resonance movement",
                       juce::Colour(174, 190, 220));
            drawModule(layer, growlEnvBounds, "GROWL ENV",
                       "growl, bite, harmonic edge and dark upper movement", juce::Colour(202, 212, 234));
        });
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::resized()
{
    // The modules are read off the grid in the same order as the knob groups, so each frame lines
    // up with its knob offset below.
    const auto grid = twoByTwoGrid(getLocalBounds(), 12);
    ampEnvBounds = grid.topLeft;
    punchEnvBounds = grid.topRight;
    bodyEnvBounds = grid.bottomLeft;
    growlEnvBounds = grid.bottomRight;

    layOutModule(ampEnvBounds, ampGraph, 0);
    layOutModule(punchEnvBounds, punchGraph, knobsPerModule);
    layOutModule(bodyEnvBounds, bodyGraph, 2 * knobsPerModule);
    layOutModule(growlEnvBounds, growlGraph, 3 * knobsPerModule);
}

// A header strip, the graph strip below it, then the row of six knobs taking what is left.
void TalvaneVeskAudioProcessorEditor::EnvelopePage::layOutModule(juce::Rectangle<int> module,
                                                                 EnvelopeGraph& graph, std::size_t firstKnob)
{
    // A 10-px margin on each side, clamped at zero so a tiny module never yields negative sizes.
    const int innerWidth = juce::jmax(module.getWidth() - 20, 0);
    const int innerHeight = juce::jmax(module.getHeight() - 20, 0);
    const auto header = splitSpan(innerHeight, 29, 0);
    const auto graphStrip = splitSpan(header.rest, 132, 4);
    // The graph strip starts below the header; the knobs start after the graph strip and its gap,
    // and they take the remaining height.
    const int graphTop = module.getY() + 10 + header.first;
    // Offset 2 px in from the inner area and shrunk 4 px each way, so the graph leaves a 2-px
    // border inside its strip.
    graph.setBounds(module.getX() + 12, graphTop + 2, juce::jmax(innerWidth - 4, 0),
                    juce::jmax(graphStrip.first - 4, 0));

    // Six knobs share the inner width less 20 px for five 4-px gaps: an inner width of 380 gives
    // 60-px knobs, and 6 · 60 + 5 · 4 fills the 380 exactly.
    const int knobWidth = juce::jmax((innerWidth - 20) / 6, 0);
    const int knobTop = graphTop + graphStrip.first + graphStrip.gap;
    // Indexing is unchecked: knobs must hold at least firstKnob + 6 entries.
    for (std::size_t j = 0; j < knobsPerModule; ++j)
        knobs[firstKnob + j]->setBounds(module.getX() + 10 + static_cast<int>(j) * (knobWidth + 4), knobTop,
                                        knobWidth, graphStrip.rest);
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::timerCallback()
{
    // While another page is up, nothing is fed or repainted.
    if (!isShowing())
        return;
    knobtable::feedModulation(processor, envelopeKnobs, knobs);
    // Only the graphs' live markers move from tick to tick: the module frames stand still and the
    // knobs repaint themselves when their indicator changes, so the rest of the page is left alone.
    for (auto* graph : {&ampGraph, &punchGraph, &bodyGraph, &growlGraph})
        graph->repaint();
}

void TalvaneVeskAudioProcessorEditor::EnvelopePage::drawModule(juce::Graphics& g, juce::Rectangle<int> bounds,
                                                               const juce::String& title,
                                                               const juce::String& subtitle,
                                                               juce::Colour accent) const
{
    // This is the Env page's own panel style.
    panelframe::drawPanel(g, bounds, title, subtitle, accent, panelframe::envPanelStyle());
}
